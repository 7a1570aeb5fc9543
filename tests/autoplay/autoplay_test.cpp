// The player bot on the game's own content, in this process: it takes the wheel, answers the panels that
// wait for a press (recovery offer, respawn offer, result), and starts the level from the main menu.
#include <unistd.h>

#include <filesystem>
#include <memory>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "autoplay/player_bot.h"
#include "level/game_controller.h"
#include "level/game_objects_container.h"
#include "level/game_state_handler.h"
#include "level/ui_objects_container.h"
#include "persistence/player_prefs_handler.h"
#include "platform/daily/daily_record.h"
#include "platform/core/world.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/car_user_control.h"
#include "platform/weapons/damage.h"
#include "support/error_lines.h"

namespace ramblast::test {
namespace {

namespace fs = std::filesystem;

class AutoplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ramblast-autoplay-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dataDir_ = pattern;
    rb::RunOptions o;
    o.contentDir = (fs::path(RAMBLAST_SOURCE_DIR) / "content").string();
    o.dataDir = dataDir_;
    o.autoplay = true;
    world_ = std::make_unique<rb::World>(o);
    world_->InstallRegisteredSystems();
    bot_ = world_->GetSystem<PlayerBot>();
    ASSERT_NE(bot_, nullptr);
  }
  void TearDown() override {
    world_.reset();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }
  void StartLevel() {
    world_->LoadSceneNow("GamePlay");
    ASSERT_NE(player(), nullptr);
  }
  void Seconds(double s) {
    for (int i = 0, n = static_cast<int>(s * 60); i < n; ++i) world_->Frame(1.0 / 60.0);
  }
  bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
    for (int i = 0, n = static_cast<int>(maxSeconds * 60); i < n && !done(); ++i) world_->Frame(1.0 / 60.0);
    return done();
  }
  GameStateHandler& state() { return *GameStateHandler::Instance(); }
  GameObjectsContainer& registry() { return *GameObjectsContainer::Instance(); }
  rb::GameObject* player() { return GameObjectsContainer::Instance()->playerGameObject.get(); }
  rb::DamageComponent& damage() { return *registry().Player_Damage_Component(); }
  void OpenRecoveryOffer() { registry().gameController->gameObject()->SendMessage("IsNearToDieDangerHealthZone"); }

  std::string dataDir_;
  std::unique_ptr<rb::World> world_;
  PlayerBot* bot_ = nullptr;
};

TEST(AutoplayOff, NoBotWithoutTheOption) {
  rb::RunOptions o;
  o.contentDir = std::string(RAMBLAST_SOURCE_DIR) + "/content";
  rb::World world(o);
  world.InstallRegisteredSystems();
  EXPECT_EQ(world.GetSystem<PlayerBot>(), nullptr);
}

TEST_F(AutoplayTest, TakesTheWheelAndDrivesOnTheNavigationMesh) {
  StartLevel();
  const glm::vec3 start = player()->transform().position();
  // The level's intro keeps the driving controls hidden: the bot waits it out, as a player must.
  rb::GameObject* controls = UiObjectsContainer::Instance()->vehicleControlsCanvas.get();
  Seconds(1);
  ASSERT_FALSE(controls->activeInHierarchy());
  ASSERT_TRUE(RunUntil([&] { return controls->activeInHierarchy(); }, 15));
  EXPECT_LT(glm::length(player()->transform().position() - start), 1.0f) << "the bot drove during the intro";
  // Six seconds of play (the player's cut-scene shot on the way slows the game for a while).
  const double playFrom = world_->time().time();
  ASSERT_TRUE(RunUntil([&] { return world_->time().time() >= playFrom + 6; }, 30));
  auto* driver = player()->GetComponent<rb::AIDriver>();
  ASSERT_NE(driver, nullptr);
  EXPECT_NE(bot_->target(), nullptr);
  EXPECT_GT(glm::length(player()->transform().position() - start), 20.0f);
  for (auto* hands : world_->FindObjectsOfType<rb::CarUserControl>(true)) EXPECT_FALSE(hands->enabled());
}

TEST_F(AutoplayTest, UsesAStoredKitThenDeclinesTheRecoveryOffer) {
  StartLevel();
  Seconds(1);
  PlayerPrefsHandler::SetHealthCount(2);
  damage().HP = 5;
  OpenRecoveryOffer();
  ASSERT_TRUE(state().recoveryHealthPanelPopUpFlag);
  ASSERT_TRUE(RunUntil([&] { return !state().recoveryHealthPanelPopUpFlag; }, 3));
  EXPECT_EQ(PlayerPrefsHandler::HealthCount(), 1);
  EXPECT_EQ(damage().HP, damage().maxHitPoints());
  EXPECT_FLOAT_EQ(world_->time().timeScale(), 1.0f);
  EXPECT_FALSE(state().isLevelFailedCalledFlag);
}

TEST_F(AutoplayTest, DecliningBelowZeroLosesThenTheBotPressesRetry) {
  rb::test::ExpectErrorLine("Level Fail Called");
  StartLevel();
  Seconds(1);
  PlayerPrefsHandler::SetHealthCount(0);
  damage().HP = -20;
  OpenRecoveryOffer();
  ASSERT_TRUE(RunUntil([&] { return state().isLevelFailedCalledFlag; }, 3));
  // The fail flow ends on the arcade game-over panel, whose retry button reloads the level.
  rb::Ref<GameStateHandler> failedRun(&state());
  ASSERT_TRUE(RunUntil([&] { return !failedRun && GameStateHandler::Instance(); }, 20));
  ASSERT_TRUE(RunUntil([&] { return player() != nullptr; }, 10));
  EXPECT_FALSE(state().isLevelFailedCalledFlag);
  EXPECT_GE(bot_->buttonsPressed(), 2);  // decline, retry
}

TEST_F(AutoplayTest, PressesTheRespawnButtonWhenOffered) {
  StartLevel();
  Seconds(2);  // the start checkpoint is stored
  UiObjectsContainer* panels = UiObjectsContainer::Instance();
  ASSERT_NE(panels, nullptr);
  panels->respawnPanel->SetActive(true);
  const int pressed = bot_->buttonsPressed();
  ASSERT_TRUE(RunUntil([&] { return !panels->respawnPanel->activeSelf(); }, 3));
  EXPECT_EQ(bot_->buttonsPressed(), pressed + 1);
}

// Through the real panels: a vehicle never bought and a locked mode, stored earlier, are browsed past and
// chosen anew, and the level starts with an owned vehicle in arcade mode.
TEST_F(AutoplayTest, StartsTheLevelFromTheMainMenuThroughItsPanels) {
  rb::test::ExpectErrorLine("Dialy reward call back day : 1");  // today's reward, claimed on the way
  PlayerPrefsHandler::SetPlayerSelected(1);
  PlayerPrefsHandler::SetSelectedMode(1);
  world_->LoadSceneNow("MainMenu");
  ASSERT_TRUE(RunUntil([&] { return world_->activeSceneName() == "GamePlay"; }, 20));
  EXPECT_EQ(PlayerPrefsHandler::SelectedMode(), 0);
  EXPECT_EQ(PlayerPrefsHandler::PlayerSelected(), 0);  // browsed on to the free vehicle
  EXPECT_EQ(rb::daily::LoadCalendar().claimedDays, 1) << "the calendar that covered the menu was answered";
  ASSERT_TRUE(RunUntil([&] { return player() != nullptr; }, 5));
}

}  // namespace
}  // namespace ramblast::test
