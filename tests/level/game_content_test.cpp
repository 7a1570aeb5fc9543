// The game's own content: every mode and environment boots with its vehicle standing on the ground, the
// menu's play path reaches the level, and the level's buttons are bound to the right operations.
#include "level/game_controller.h"
#include "level/game_objects_container.h"
#include "level/game_state_handler.h"
#include "level/level_controller.h"
#include "level/ui_objects_container.h"
#include "level_test_support.h"
#include "persistence/player_prefs_handler.h"
#include "platform/core/content_library.h"
#include "platform/store/player_prefs.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/chase_camera.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

// Boots the game's real scenes and checks them from outside, through the registries, the saved
// preferences, the labels on screen and clicks on objects found by path. Each test makes a new
// world first, then starts a level, loads the menu or validates the content. Frames run between an
// action and the checks that depend on it, because panels, scene changes and physics need time to
// take effect.
class GameContent : public LevelTest {
 protected:
  // Gives the empty string when the click went through and otherwise a text with the reason, so
  // comparing with "" prints the cause of a failure. A missing object is reported here, before it
  // would be dereferenced.
  std::string Click(const std::string& path) {
    rb::GameObject* o = Find(path);
    if (!o) return "no object " + path;
    return rb::ui::UiSystem::Of(world())->Click(*o);
  }
};

TEST_F(GameContent, EveryFileLoads) {
  NewGameWorld();
  // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
  // messages themselves.
  EXPECT_EQ(world().content().ValidateAll(), std::vector<std::string>{});
}

TEST_F(GameContent, EveryModeAndEnvironmentBootsWithTheVehicleOnTheGround) {
  // Every level template once, every vehicle, every mode.
  const Choice choices[] = {{0, 0, 0, 0}, {3, 0, 1, 1}, {0, 1, 0, 2}, {3, 2, 0, 0},
                            {1, 0, 0, 1}, {1, 1, 0, 2}, {1, 2, 0, 0}, {2, 1, 0, 1}};
  for (const Choice& c : choices) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " env " << c.environment << " level " << c.level
                                    << " vehicle " << c.vehicle);
    NewGameWorld();
    // Set before the level starts, because some rows choose vehicle 1 or 2. Vehicle 0 gets no
    // entry.
    for (int v = 1; v <= 2; ++v) rb::PlayerPrefs::SetInt("VehiclePurchaseIndex" + std::to_string(v), 1);  // all bought
    StartLevel(c);
    // Fetched again for every row, since each one builds a new world and an earlier pointer would
    // belong to the old one.
    GameObjectsContainer* registry = GameObjectsContainer::Instance();
    ASSERT_TRUE(registry->levelController);
    EXPECT_EQ(registry->levelController->spawnedVehicle, c.vehicle);
    ASSERT_TRUE(registry->playerGameObject);
    const glm::vec3 spawn = registry->levelController->playerPosition->transform().position();
    // Gives the vehicle time to drop onto its wheels and settle; the speed and tilt checks below
    // would mean little while it is still falling.
    Frames(120);
    const glm::vec3 p = registry->playerGameObject->transform().position();
    EXPECT_LT(glm::distance(p, spawn), 3.0f);
    auto* car = registry->Player_CarController_Component();
    ASSERT_NE(car, nullptr);
    // At rest on its suspension, upright, with its body box clear of the ground.
    auto* box = registry->playerGameObject->GetComponent<rb::BoxCollider>();
    // The height of the box's lower face: the object's height plus the centre's offset, less half
    // the box. At a height of 0.5 with an offset of 0.4 and a size of 1 it is 0.4.
    EXPECT_GT(p.y + box->center.y - box->size.y / 2, 0.05f);
    EXPECT_LT(car->speed(), 1.0f);
    // The up vector's y is the cosine of the tilt, so 0.99 allows about 8 degrees.
    EXPECT_GT(registry->playerGameObject->transform().up().y, 0.99f);
    EXPECT_EQ(Label("/Canvas/Hud/Top Bar/Target"), std::to_string(registry->levelController->tagetkill));
    EXPECT_TRUE(Shown("/Environment"));
  }
}

TEST_F(GameContent, TheLevelSceneFillsEveryRegistryReference) {
  NewGameWorld();
  StartLevel({0, 0, 0, 0});
  const GameObjectsContainer& r = *GameObjectsContainer::Instance();
  const UI& ui = r.ui;
  // A failure prints the position in this list, counted from 0: "reference 3" is
  // healthRecoveryButton.
  const bool objects[] = {
      bool(ui.enemiesComingBar), bool(ui.bulletShootingButton), bool(ui.missileShootingButton),
      bool(ui.healthRecoveryButton), bool(ui.VeradidNosButton), bool(ui.nosImage), bool(ui.healthCountText),
      bool(ui.bulletsCountText), bool(ui.missilesCountText), bool(ui.nosCountText), bool(ui.HealthInfoObject),
      bool(ui.HealthInfoObjectText), bool(ui.DamageInfoObject), bool(ui.DamageInfoObjectText),
      bool(ui.totalKillText), bool(ui.targetKillText), bool(ui.rewardKillText), bool(ui.totalRewardGainText),
      bool(ui.coinsText), bool(ui.gameOverSurvivalMode), bool(ui.gameOverPanel), bool(ui.gameWinPanel),
      bool(ui.playerControlsPanel), bool(ui.gamePlayHud), bool(ui.killPopUp), bool(ui.killPopUpText),
      bool(ui.recoverHealthPannel), bool(ui.bossComingBar), bool(ui.healthSlider), bool(ui.CameraParticle),
      bool(ui.levelFailEffectsContainer), bool(ui.filedToSurvivedTextGameObject), bool(ui.tryAgainTextGameObject),
      bool(ui.levelWinEffectsContainer), bool(ui.survivedTextGameObject), bool(ui.congratulationsTextGameObject),
      bool(ui.mainMenuButton), bool(ui.retryButton), bool(ui.nextButton), bool(r.gameController),
      bool(r.environment), bool(r.prefabsContainer), bool(r.chaseCamera)};
  for (size_t i = 0; i < std::size(objects); ++i) EXPECT_TRUE(objects[i]) << "reference " << i;
  EXPECT_EQ(r.cutScenesGamesObjects.size(), 3u);
  EXPECT_EQ(r.CoinsModeCoins.size(), 3u);
  const UiObjectsContainer& panels = *UiObjectsContainer::Instance();
  // Pointers are listed so that the references are checked in place, not copied. A braced list in
  // a loop needs one common type, so a panel of another type cannot simply be added.
  for (const auto* p : {&panels.pausePanel, &panels.levelFailPanel, &panels.respawnPanel, &panels.rateusPanel,
                        &panels.loadingPanel, &panels.vehicleControlsCanvas})
    EXPECT_TRUE(*p);
}

TEST_F(GameContent, TheMenusPlayPathLoadsTheLevel) {
  NewGameWorld();
  // Starts from the menu instead of StartLevel, so the level can be reached only through the
  // buttons below.
  world().LoadSceneNow("MainMenu");
  Frames(1);
  // A new player's daily calendar covers the menu first: closed, its reward left for later.
  for (const char* path : {"/Canvas/Daily Reward Panel/Card/Close Button", "/Canvas/Main Menu/Play Button",
                           "/Showroom/Canvas/Select Button",
                           "/Canvas/Mode Selection/Arcade Button", "/Canvas/Environment Selection/Desert",
                           "/Canvas/Level Selection/Play Button"}) {
    // The paths are in the order a player meets the screens, and the frame after each click lets
    // the next screen open before it is pressed.
    EXPECT_EQ(Click(path), "") << path;
    Frames(1);
  }
  // The scene may take a few frames to change. The limit turns a load that never comes into a
  // failed comparison instead of an endless loop.
  for (int i = 0; i < 10 && world().activeSceneName() != "GamePlay"; ++i) Frames(1);
  EXPECT_EQ(world().activeSceneName(), "GamePlay");
  EXPECT_TRUE(GameObjectsContainer::Instance()->levelController);
}

TEST_F(GameContent, LevelButtonsAreBoundToTheController) {
  NewGameWorld();
  StartLevel({0, 0, 0, 0});
  Frames(1);
  EXPECT_EQ(Click("/Canvas/Hud/Top Bar/Pause Button"), "");
  Frames(1);
  // A paused level runs at a tiny scale, not at zero, so a check for 0 would fail here.
  EXPECT_FLOAT_EQ(world().time().timeScale(), 0.0001f);
  EXPECT_TRUE(Shown("/Canvas/Pause Panel"));
  EXPECT_EQ(Click("/Canvas/Pause Panel/Resume Button"), "");
  Frames(1);
  EXPECT_FLOAT_EQ(world().time().timeScale(), 1.0f);

  // Three kills win this level. The panel comes up only after the win flow has played, hence the
  // long wait for its button.
  for (int i = 0; i < 3; ++i) GameController::Instance()->EnemyKilled();
  for (int i = 0; i < 1000 && !Shown("/Canvas/Win Panel/Next Button"); ++i) Frames(1);
  ASSERT_TRUE(Shown("/Canvas/Win Panel/Next Button"));
  // This value counts levels from one, while the selected level checked further down is an index
  // from zero: 2 here and 1 there both mean the second level.
  EXPECT_EQ(PlayerPrefsHandler::GetSelectedUnlockedLevelWRTEnvFunc(0), 2);
  for (int i = 0; i < 200; ++i) Frames(1);  // the win panel's count-up
  EXPECT_EQ(Click("/Canvas/Win Panel/Next Button"), "");
  // The flag clears once the next level has taken over. Instance() is asked again on every pass,
  // so no pointer is kept across the change.
  for (int i = 0; i < 10 && GameStateHandler::Instance()->isLevelWinCalledFlag; ++i) Frames(1);
  EXPECT_EQ(PlayerPrefsHandler::SelectedLevelWRTEnv(), 1);
  EXPECT_EQ(GameObjectsContainer::Instance()->levelController->gameObject()->name, "ENV1Level2");  // the second level
  // The win had slowed the game down; the next level must not inherit that speed.
  EXPECT_FLOAT_EQ(world().time().timeScale(), 1.0f);
}

}  // namespace
