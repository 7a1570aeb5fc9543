// The real "MainMenu" scene, played as a person plays it: every panel is there and wired, a new player
// buys a vehicle, chooses mode, environment and level and gets that vehicle in the level, and every panel
// can be reached with the keyboard alone and with the gamepad alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "frontend/main_menu_controller.h"
#include "frontend/main_menu_sub_manager.h"
#include "frontend/scene_loader.h"
#include "frontend/level_selection_handler.h"
#include "frontend/vehicle_selection.h"
#include "level/prefabs_container.h"
#include "platform/weapons/damage.h"
#include "level/game_objects_container.h"
#include "level/level_controller.h"
#include "persistence/player_prefs_handler.h"
#include "platform/audio/audio_system.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

using namespace ramblast;
namespace fs = std::filesystem;

namespace {

const char* const kMain = "/Canvas/Main Menu";
const char* const kShowroom = "/Showroom";
const char* const kModes = "/Canvas/Mode Selection";
const char* const kEnvironments = "/Canvas/Environment Selection";
const char* const kLevels = "/Canvas/Level Selection";
const char* const kSettings = "/Canvas/Settings";
const char* const kPrivacy = "/Canvas/Privacy Policy";
const char* const kQuit = "/Canvas/Quit";
const char* const kStore = "/Canvas/Store";
const char* const kNoCoins = "/Showroom/Canvas/Not Enough Coins";
// A new player has today's reward waiting: the daily calendar covers the menu at start.
const char* const kCalendar = "/Canvas/Daily Reward Panel";

// Keys or pad buttons only.
struct Device {
  const char* name;
  std::function<void(rb::InputSystem&, int dx, int dy, bool down)> move;
  std::function<void(rb::InputSystem&, bool down)> press, back;
};

class MenuScene : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ramblast-menu-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dataDir_ = pattern;
    rb::RunOptions o;
    o.headless = true;
    o.contentDir = std::string(RAMBLAST_SOURCE_DIR) + "/content";
    o.dataDir = dataDir_;
    world_ = std::make_unique<rb::World>(o);
    world_->InstallRegisteredSystems();
    world_->LoadSceneNow("MainMenu");
    Frames(2);
  }
  void TearDown() override {
    world_.reset();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_->Frame(1.0 / 60.0);
  }
  rb::GameObject* Find(const std::string& path) const { return world_->Find(path); }
  bool Shown(const std::string& path) const {
    rb::GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  // A click as a finger gives it: "" when it landed.
  std::string Click(const std::string& path) {
    rb::GameObject* o = Find(path);
    if (!o) return "no object " + path;
    std::string why = rb::ui::UiSystem::Of(*world_)->Click(*o);
    Frames(2);
    return why;
  }
  // Shuts the calendar that covers the menu at start, by its close button, leaving the reward for later.
  void CloseTheCalendar() {
    if (Shown(kCalendar)) { ASSERT_EQ(Click(kCalendar + std::string("/Card/Close Button")), ""); }
  }
  rb::InputSystem& input() { return *rb::InputSystem::Of(*world_); }
  rb::ui::UiSystem& ui() { return *rb::ui::UiSystem::Of(*world_); }

  void Tap(const std::function<void(bool)>& f) {
    f(true);
    Frames(1);
    f(false);
    Frames(2);
  }
  // Moves the focus onto the button at `path` as a player aims: one arrow at a time toward it.
  bool Steer(const Device& d, const std::string& path) {
    rb::GameObject* target = Find(path);
    if (!target) return false;
    for (int i = 0; i < 30; ++i) {
      rb::ui::Selectable* f = ui().focused();
      if (f && f->gameObject() == target) return true;
      int dx = 0, dy = 1;  // with no focus yet, the first key only shows it
      if (f) {
        auto from = ui().ScreenRectOf(*f->gameObject()), to = ui().ScreenRectOf(*target);
        if (!from || !to) return false;
        const glm::vec2 v = to->centre() - from->centre();
        if (std::abs(v.x) > std::abs(v.y)) dx = v.x > 0 ? 1 : -1, dy = 0;
        else dy = v.y > 0 ? 1 : -1;
      }
      Tap([&](bool down) { d.move(input(), dx, dy, down); });
    }
    return false;
  }
  bool PressWith(const Device& d, const std::string& path) {
    if (!Steer(d, path)) return false;
    Tap([&](bool down) { d.press(input(), down); });
    return true;
  }

  std::unique_ptr<rb::World> world_;
  std::string dataDir_;
};

TEST_F(MenuScene, EveryPanelIsThereAndTheMainMenuAndItsShellsShowAtStart) {
  MainMenuController* m = MainMenuController::Instance();
  ASSERT_NE(m, nullptr);
  for (const auto* ref : {&m->mainMenuPannel, &m->MainmenuCamera, &m->vehicleSelection, &m->modeSelectionPannel,
                          &m->EnviromentSelection, &m->levelSelectionPannel, &m->settingPannel,
                          &m->privacyPolicyPannel, &m->quitPannel, &m->storePanel, &m->survivalModeBtnContainerToDisable,
                          &m->freeModeBtnContainerToDisable, &m->cashModeBtnContainerToDisable,
                          &m->cashModeBtnContainerToWatchAd})
    EXPECT_TRUE(*ref);
  EXPECT_TRUE(m->sceneLoader && m->survivalModeBtn && m->freeModeBtn && m->cashModeBtn);
  MainMenuSubManager* sub = MainMenuSubManager::Instance();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->dailyRewardMainPanel.get(), Find("/Canvas/Daily Reward Panel"));
  EXPECT_EQ(sub->timeRewardMainPanel.get(), Find("/Canvas/Timed Reward Panel"));
  EXPECT_EQ(sub->timeRewardChildPanel.get(), Find("/Canvas/Timed Reward Panel/Panel"));
  EXPECT_TRUE(Shown("/Canvas/Daily Reward Panel"));
  EXPECT_TRUE(Shown("/Canvas/Timed Reward Panel"));
  EXPECT_TRUE(Shown(kMain));
  for (const char* p : {kShowroom, kModes, kEnvironments, kLevels, kSettings, kPrivacy, kQuit, kStore}) EXPECT_FALSE(Shown(p)) << p;
  EXPECT_EQ(rb::AudioSystem::Of(*world_)->currentMusic(), "Music");
  EXPECT_NE(Click(kMain + std::string("/Settings Button")), "") << "under the calendar";
  CloseTheCalendar();
  EXPECT_EQ(Click(kMain + std::string("/Settings Button")), "");
  EXPECT_GT(rb::AudioSystem::Of(*world_)->playingEffects(), 0);  // "ButtonClick"
}

// The showroom's roster is the list of vehicles a level can spawn, each with the figures of its bars, and
// the level panel has a button for every level of every environment.
TEST_F(MenuScene, TheShowroomAndTheLevelButtonsAgreeWithTheContent) {
  auto* showroom = Find(kShowroom)->GetComponent<VehicleSelection>();
  auto* levels = Find(kLevels)->GetComponent<LevelSelectionHandler>();
  ASSERT_TRUE(showroom && levels && levels->prefabsContainer);
  const PrefabsContainer& content = *levels->prefabsContainer;
  EXPECT_EQ(showroom->VehicleArray.size(), content.playerPrefabs.size());
  for (const auto& v : showroom->VehicleArray) {
    ASSERT_TRUE(v);
    EXPECT_NE(v->GetComponentInChildren<rb::DamageComponent>(true), nullptr) << v->name;
  }
  EXPECT_EQ(showroom->vehiclesPrice.front(), 0) << "the first vehicle is free";
  EXPECT_EQ(static_cast<int>(levels->levelsButtons.size()), levels->totalNoOfLevels);
  for (int env = 0; env < 3; ++env) {
    const auto* list = content.LevelsOfEnvironment(env);
    ASSERT_NE(list, nullptr) << env;
    EXPECT_LE(static_cast<int>(list->size()), levels->totalNoOfLevels) << env;
  }
}

// A new player with the coins of a few wins (the buggy's price exactly) buys the buggy and plays the first
// arcade level with it.
TEST_F(MenuScene, ANewPlayerBuysAVehicleChoosesEverythingAndPlaysIt) {
  auto* showroom = Find(kShowroom)->GetComponent<VehicleSelection>();
  ASSERT_TRUE(showroom && showroom->vehiclesPrice.size() > 1);
  PlayerPrefsHandler::SetCoins(showroom->vehiclesPrice[1]);
  CloseTheCalendar();
  const std::string c = "/Showroom/Canvas/";
  for (const std::string& path : {std::string(kMain) + "/Play Button", c + "Next Button", c + "Buy Button",
                                  c + "Select Button", std::string(kModes) + "/Arcade Button",
                                  std::string(kEnvironments) + "/Desert", std::string(kLevels) + "/Grid/Level 1/Button",
                                  std::string(kLevels) + "/Play Button"})
    ASSERT_EQ(Click(path), "") << path;
  for (int i = 0; i < 10 && world_->activeSceneName() != "GamePlay"; ++i) Frames(1);
  ASSERT_EQ(world_->activeSceneName(), "GamePlay");
  EXPECT_EQ(PlayerPrefsHandler::Coins(), 0);
  EXPECT_EQ(rb::PlayerPrefs::GetInt("VehiclePurchaseIndex1", 0), 1);
  ASSERT_TRUE(GameObjectsContainer::Instance() && GameObjectsContainer::Instance()->levelController);
  EXPECT_EQ(GameObjectsContainer::Instance()->levelController->spawnedVehicle, 1);
  EXPECT_EQ(PlayerPrefsHandler::SelectedMode(), 0);
  EXPECT_EQ(PlayerPrefsHandler::SelectedEnvironment(), 0);
}

// Locked cards and level buttons stay shut to a finger.
TEST_F(MenuScene, LockedModesEnvironmentsAndLevelsOpenNothing) {
  CloseTheCalendar();
  ASSERT_EQ(Click(kMain + std::string("/Modes Button")), "");
  EXPECT_NE(Click(kModes + std::string("/Survival Button")), "");
  ASSERT_EQ(Click(kModes + std::string("/Arcade Button")), "");
  EXPECT_NE(Click(kEnvironments + std::string("/Snowfield")), "");
  ASSERT_EQ(Click(kEnvironments + std::string("/Desert")), "");
  EXPECT_TRUE(Shown(kLevels));
  EXPECT_NE(Click(kLevels + std::string("/Grid/Level 2/Button")), "");
  EXPECT_TRUE(Shown(kLevels + std::string("/Grid/Level 2/Button/Locked")));
  EXPECT_FALSE(Shown(kLevels + std::string("/Grid/Level 1/Button/Locked")));
}

const Device kKeyboard{
    "Keyboard",
    [](rb::InputSystem& in, int dx, int dy, bool down) {
      in.InjectKey(dx < 0 ? rb::Key::Left : dx > 0 ? rb::Key::Right : dy < 0 ? rb::Key::Up : rb::Key::Down, down);
    },
    [](rb::InputSystem& in, bool down) { in.InjectKey(rb::Key::Return, down); },
    [](rb::InputSystem& in, bool down) { in.InjectKey(rb::Key::Escape, down); }};
const Device kGamepad{
    "Gamepad",
    [](rb::InputSystem& in, int dx, int dy, bool down) {
      in.InjectPadButton(dx < 0   ? rb::PadButton::DPadLeft
                         : dx > 0 ? rb::PadButton::DPadRight
                         : dy < 0 ? rb::PadButton::DPadUp
                                  : rb::PadButton::DPadDown,
                         down);
    },
    [](rb::InputSystem& in, bool down) { in.InjectPadButton(rb::PadButton::A, down); },
    [](rb::InputSystem& in, bool down) { in.InjectPadButton(rb::PadButton::B, down); }};

class MenuByDevice : public MenuScene, public ::testing::WithParamInterface<Device> {};

// Each panel is opened with the device alone and left again with its back key.
TEST_P(MenuByDevice, ReachesEveryPanelAndGoesBackOnePanelAtATime) {
  const Device& d = GetParam();
  auto back = [&] { Tap([&](bool down) { d.back(input(), down); }); };
  struct Hop {
    std::string button;  // pressed on the panel shown
    const char* opens;
  };
  const std::string m = kMain, c = "/Showroom/Canvas/";
  ASSERT_TRUE(Shown(kCalendar));
  back();  // the calendar's close button is the frontmost back button
  EXPECT_FALSE(Shown(kCalendar));
  const Hop sideTrips[] = {{m + "/Settings Button", kSettings}, {m + "/Privacy Button", kPrivacy},
                           {m + "/Store Button", kStore}, {m + "/Quit Button", kQuit}};
  for (const Hop& h : sideTrips) {
    ASSERT_TRUE(PressWith(d, h.button)) << h.button;
    EXPECT_TRUE(Shown(h.opens)) << h.opens;
    back();
    EXPECT_FALSE(Shown(h.opens)) << h.opens;
    EXPECT_TRUE(Shown(kMain)) << "after " << h.opens;
  }
  // Into the showroom, onto a locked vehicle and its not-enough-coins message, and back out.
  ASSERT_TRUE(PressWith(d, m + "/Play Button"));
  EXPECT_TRUE(Shown(kShowroom));
  ASSERT_TRUE(PressWith(d, c + "Next Button"));
  ASSERT_TRUE(PressWith(d, c + "Buy Button"));
  EXPECT_TRUE(Shown(kNoCoins));
  back();
  EXPECT_FALSE(Shown(kNoCoins));
  ASSERT_TRUE(PressWith(d, c + "Previous Button"));
  // Mode, environment and level, each left with back and entered again.
  const Hop route[] = {{c + "Select Button", kModes},
                       {std::string(kModes) + "/Arcade Button", kEnvironments},
                       {std::string(kEnvironments) + "/Desert", kLevels}};
  for (const Hop& h : route) {
    ASSERT_TRUE(PressWith(d, h.button)) << h.button;
    ASSERT_TRUE(Shown(h.opens)) << h.opens;
  }
  back();
  EXPECT_TRUE(Shown(kEnvironments));
  back();
  EXPECT_TRUE(Shown(kModes));
  back();
  EXPECT_TRUE(Shown(kShowroom));
  back();
  EXPECT_TRUE(Shown(kMain));
  // The focus ring never left the screen on the way.
  EXPECT_NE(ui().focused(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Devices, MenuByDevice, ::testing::Values(kKeyboard, kGamepad),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
