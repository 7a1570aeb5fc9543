// Mode, environment and level locks, and where each choice leads: the fresh store, the unlock counts,
// more unlocked levels than buttons, modes that start at once, play without a level button, and level
// buttons past the environment's list.
#include <gtest/gtest.h>

#include "frontend/enviroment_selection_ui_handle.h"
#include "frontend/level_selection_handler.h"
#include "frontend/main_menu_controller.h"
#include "frontend/scene_loader.h"
#include "level/prefabs_container.h"
#include "menu_test_support.h"
#include "platform/core/log.h"
#include "support/error_lines.h"

using namespace ramblast;

namespace {

// Builds the menu's panels in code, with no scene content for them. Menu(), Environments() and
// Levels() put the component on a hidden object and fill its fields while it is still hidden,
// because activation is what makes it read the store. A test therefore writes its stored values
// first and activates the panel, or calls Menu(), afterwards.
class Selection : public test::MenuTest {
 protected:
  // Returns a menu whose mode locks are already set. Activation and the frame at the end run
  // Start, so a LevelsCompleted written after this call comes too late for the locks.
  MainMenuController* Menu() {
    rb::GameObject* o = Object("Menu", nullptr, false);
    auto* m = o->AddComponent<MainMenuController>();
    m->mainMenuPannel = Object("Main", nullptr);
    m->modeSelectionPannel = Object("Modes", nullptr, false);
    m->EnviromentSelection = Object("Environments", nullptr, false);
    m->levelSelectionPannel = Object("Levels", nullptr, false);
    m->vehicleSelection = Object("Showroom", nullptr, false);
    m->MainmenuCamera = Object("Camera", nullptr);
    // The loading panel is looked up in the world, not built here. It is hidden so that a test can
    // tell when play shows it.
    m->sceneLoader = world->Find("/LoadingPanel")->GetComponent<SceneLoader>();
    m->sceneLoader->gameObject()->SetActive(false);
    m->survivalModeBtn = ButtonObject("Survival");
    m->survivalModeBtnContainerToDisable = Object("Survival Lock");
    m->freeModeBtn = ButtonObject("Free");
    m->freeModeBtnContainerToDisable = Object("Free Lock");
    m->cashModeBtn = ButtonObject("Cash");
    m->cashModeBtnContainerToDisable = Object("Cash Lock");
    m->cashModeBtnContainerToWatchAd = Object("Cash Watch Ad", nullptr, false);
    o->SetActive(true);
    Frame();  // Start: the mode locks
    return m;
  }
  // Makes one count label and one button per environment, but no lock for environment 0, which is
  // open from the start. lockImages[k] thus belongs to environment k + 1: three environments give
  // three buttons and two locks. The panel is returned hidden, and the test activates it.
  EnviromentSelectionUiHandle* Environments(int count) {
    rb::GameObject* o = Object("Environment Panel", nullptr, false);
    auto* e = o->AddComponent<EnviromentSelectionUiHandle>();
    for (int i = 0; i < count; ++i) {
      e->levelsCountTExt.emplace_back(Object("Count", o)->AddComponent<rb::ui::Text>());
      e->environmentSelectionBtns.emplace_back(ButtonObject("Env " + std::to_string(i), o));
      if (i > 0) e->lockImages.emplace_back(Object("Lock " + std::to_string(i), o, false));
    }
    return e;
  }
  // The number of buttons made and totalNoOfLevels are separate arguments, so a short button list
  // can be tried with a matching total. Each button gets a glow image at the same index. The panel
  // comes back hidden, so the test can still assign prefabsContainer before the locks are worked
  // out.
  LevelSelectionHandler* Levels(int buttons, int totalNoOfLevels = LevelSelectionHandler::kDefaultLevelButtons) {
    rb::GameObject* o = Object("Level Panel", nullptr, false);
    auto* l = o->AddComponent<LevelSelectionHandler>();
    l->totalNoOfLevels = totalNoOfLevels;
    for (int i = 0; i < buttons; ++i) {
      l->levelsButtons.emplace_back(ButtonObject("Level " + std::to_string(i), o)->gameObject());
      l->glowImages_levelsButtons.emplace_back(Object("Glow " + std::to_string(i), o, false));
    }
    l->previousPannel = Object("Back To", nullptr, false);
    return l;
  }
  static bool Open(const rb::Ref<rb::GameObject>& button) {
    return button->GetComponent<rb::ui::Button>()->interactable;
  }
};

// Completed levels open the modes one after another: survival is closed at 3 and open at 4, free
// mode is closed at 5 and open at 6, and cash mode is closed at 6 and open at 8. With 5 completed,
// survival can be clicked while the other two still show their lock.
TEST_F(Selection, ModesOpenWithCompletedLevels) {
  struct Case { int completed; bool survival, free, cash; };
  const Case cases[] = {{0, false, false, false}, {3, false, false, false}, {4, true, false, false},
                        {5, true, false, false},  {6, true, true, false},   {8, true, true, true}};
  for (const Case& c : cases) {
    SetInt("LevelsCompleted", c.completed);
    MainMenuController* m = Menu();
    EXPECT_EQ(m->survivalModeBtn->interactable, c.survival) << c.completed;
    EXPECT_EQ(m->survivalModeBtnContainerToDisable->activeSelf(), !c.survival) << c.completed;
    EXPECT_EQ(m->freeModeBtn->interactable, c.free) << c.completed;
    EXPECT_EQ(m->freeModeBtnContainerToDisable->activeSelf(), !c.free) << c.completed;
    EXPECT_EQ(m->cashModeBtn->interactable, c.cash) << c.completed;
    EXPECT_EQ(m->cashModeBtnContainerToDisable->activeSelf(), !c.cash) << c.completed;
    EXPECT_EQ(m->cashModeBtnContainerToWatchAd->activeSelf(), c.cash) << c.completed;
    // Every row needs a menu that runs Start against its own stored count, so the old one is
    // removed at once.
    world->DestroyImmediate(m->gameObject());
  }
}

// An environment looks at the count of the one just before it, not at the whole chain. In the last
// row environment 0 has 1 unlocked level and environment 1 has 9, so environment 2 is open
// although environment 1 is still locked.
TEST_F(Selection, EnvironmentsOpenAtFourUnlockedLevelsOfThePreviousOne) {
  struct Case { int env0, env1; bool open1, open2; };
  const Case cases[] = {{1, 1, false, false}, {3, 1, false, false}, {4, 1, true, false},
                        {4, 3, true, false},  {4, 4, true, true},   {1, 9, false, true}};
  for (const Case& c : cases) {
    SetInt("UnlockLevelWRTEnv0", c.env0);
    SetInt("UnlockLevelWRTEnv1", c.env1);
    EnviromentSelectionUiHandle* e = Environments(3);
    e->gameObject()->SetActive(true);  // the locks come every time the panel is shown
    EXPECT_TRUE(e->environmentSelectionBtns[0]->interactable);
    EXPECT_EQ(e->environmentSelectionBtns[1]->interactable, c.open1) << c.env0;
    // Index 0 of the locks goes with button 1, since the first environment has no lock image.
    EXPECT_EQ(e->lockImages[0]->activeSelf(), !c.open1) << c.env0;
    EXPECT_EQ(e->environmentSelectionBtns[2]->interactable, c.open2) << c.env1;
    EXPECT_EQ(e->lockImages[1]->activeSelf(), !c.open2) << c.env1;
    world->DestroyImmediate(e->gameObject());
  }
}

// The glow sits on the last open button, at min(unlocked, buttons) - 1. With 25 unlocked and 20
// buttons that is 19, and with 9 unlocked and 5 buttons it is 4, so a count above the list must
// not index past its end. The stored selection is 0 in every row, which shows that the glow
// follows the newest level and not the selected one.
TEST_F(Selection, LevelButtonsOpenUpToTheUnlockedCountAndTheNewestGlows) {
  struct Case { int unlocked, buttons, total, glowing; };
  const Case cases[] = {{1, 20, 20, 0}, {5, 20, 20, 4}, {25, 20, 20, 19}, {3, 5, 5, 2}, {9, 5, 5, 4}};
  for (const Case& c : cases) {
    // The level keys end in the environment's number, so the selected environment decides which of
    // them the panel reads. All three are written before the panel is activated.
    SetInt("SelectedEnvironment", 1);
    SetInt("UnlockLevelWRTEnv1", c.unlocked);
    SetInt("SelectedLevelWRTEnv1", 0);
    LevelSelectionHandler* l = Levels(c.buttons, c.total);
    l->gameObject()->SetActive(true);
    for (int i = 0; i < c.buttons; ++i) {
      EXPECT_EQ(Open(l->levelsButtons[i]), i < c.unlocked) << c.unlocked << " level " << i;
      EXPECT_EQ(l->glowImages_levelsButtons[i]->activeSelf(), i == c.glowing) << c.unlocked << " level " << i;
    }
    EXPECT_EQ(GetInt("SelectedLevelWRTEnv1"), 0);  // opening the panel selects nothing
    world->DestroyImmediate(l->gameObject());
  }
}

// Modes 1 and 2 have no level to choose, so picking an environment leads straight to GamePlay.
// Modes 0 and 3 stop at the level panel and stay in the Start scene. The mode and the environment
// are stored on both paths.
TEST_F(Selection, ModesOneAndTwoStartAtOnceTheOthersGoToLevels) {
  struct Case { int mode; bool levelPanel; };
  const Case cases[] = {{0, true}, {1, false}, {2, false}, {3, true}};
  for (const Case& c : cases) {
    MainMenuController* m = Menu();
    m->ModeSelectionButtonClick();
    m->SelectMode(c.mode);
    EXPECT_TRUE(m->EnviromentSelection->activeSelf());
    m->SelectEnvironment(1);
    EXPECT_EQ(GetInt("SelectedMode"), c.mode);
    EXPECT_EQ(GetInt("SelectedEnvironment"), 1);
    EXPECT_FALSE(m->EnviromentSelection->activeSelf());
    EXPECT_EQ(m->levelSelectionPannel->activeSelf(), c.levelPanel) << c.mode;
    Frame();
    EXPECT_EQ(world->activeSceneName(), c.levelPanel ? "Start" : "GamePlay") << c.mode;
    if (!c.levelPanel) {
      // The next row may expect to be in Start still, as mode 3 does, so the scene is put back
      // before it.
      world->LoadSceneNow("Start");  // the menu went with its scene
    } else {
      world->DestroyImmediate(m->gameObject());
    }
  }
}

// Play takes the stored level 2 although the glow is on index 4, the newest of the 5 unlocked.
// Reaching GamePlay must leave the stored 2 as it was.
TEST_F(Selection, PlayWithoutALevelButtonPlaysTheStoredLevel) {
  MainMenuController* m = Menu();
  SetInt("SelectedEnvironment", 0);
  SetInt("UnlockLevelWRTEnv0", 5);
  SetInt("SelectedLevelWRTEnv0", 2);
  LevelSelectionHandler* l = Levels(20);
  l->gameObject()->SetActive(true);
  EXPECT_TRUE(l->glowImages_levelsButtons[4]->activeSelf());  // the glow marks the newest level
  rb::log::Capture log;
  l->Play();
  EXPECT_TRUE(m->sceneLoader->gameObject()->activeSelf());  // the loading screen is shown
  Frame();
  EXPECT_EQ(world->activeSceneName(), "GamePlay");
  EXPECT_EQ(GetInt("SelectedLevelWRTEnv0"), 2);
}

// Two limits apply to a level button: the unlocked count and the length of the environment's level
// list. Here 6 are unlocked but the list holds 2, so buttons 0 and 1 open and button 2 stays
// closed. The same list also guards SelectLevel and Play.
TEST_F(Selection, ALevelButtonPastTheEnvironmentsListOpensNothing) {
  rb::test::ExpectErrorLine("level 4 of environment 0 does not exist");
  auto prefabs = std::make_shared<PrefabsContainer>();
  // The field names count environments from 1 and the stored numbers from 0, so ENV_1_levels is
  // the list for environment 0.
  prefabs->ENV_1_levels.resize(2);  // environment 0 has two levels
  SetInt("SelectedEnvironment", 0);
  SetInt("UnlockLevelWRTEnv0", 6);
  SetInt("SelectedLevelWRTEnv0", 1);
  LevelSelectionHandler* l = Levels(20);
  // The container has to be in place before activation, which sets the buttons. The other tests
  // here assign none, and their buttons follow the unlocked count alone.
  l->prefabsContainer = prefabs;
  l->gameObject()->SetActive(true);
  EXPECT_TRUE(Open(l->levelsButtons[1]));
  EXPECT_FALSE(Open(l->levelsButtons[2]));  // unlocked, but there is no such level
  // A refused selection must leave the stored level 1 untouched.
  l->SelectLevel(4);
  EXPECT_EQ(GetInt("SelectedLevelWRTEnv0"), 1);
  // Writing the key directly goes round the check in SelectLevel, so Play has to check the stored
  // level itself and stay in Start.
  SetInt("SelectedLevelWRTEnv0", 4);  // as a store written by hand would have it
  l->Play();
  Frame();
  EXPECT_EQ(world->activeSceneName(), "Start");
  // A refusal must not leave the panel stuck: a valid level can still be chosen afterwards. The
  // glow moves to the chosen button and is not on index 5, the last of the six unlocked.
  l->SelectLevel(0);
  EXPECT_EQ(GetInt("SelectedLevelWRTEnv0"), 0);
  EXPECT_TRUE(l->glowImages_levelsButtons[0]->activeSelf());
  EXPECT_FALSE(l->glowImages_levelsButtons[5]->activeSelf());
}

// Leaving the mode panel leads to the showroom, with the main menu's camera off, and leaving the
// environment panel leads back to the modes.
TEST_F(Selection, BackButtonsRetraceTheFlow) {
  MainMenuController* m = Menu();
  m->ModeSelectionButtonClick();
  m->BackFromModeSelection();
  EXPECT_TRUE(m->vehicleSelection->activeSelf());
  EXPECT_FALSE(m->MainmenuCamera->activeSelf());
  EXPECT_FALSE(m->modeSelectionPannel->activeSelf());
  // The showroom is still visible from the step before, so the checks below also prove that it is
  // hidden again by the time the modes return.
  m->SelectMode(0);
  m->BackFromEviromentSelection();
  EXPECT_TRUE(m->modeSelectionPannel->activeSelf());
  EXPECT_FALSE(m->vehicleSelection->activeSelf());
  LevelSelectionHandler* l = Levels(3);
  l->gameObject()->SetActive(true);
  // The level panel has no fixed target to go back to: it hides itself and shows whatever
  // previousPannel refers to.
  l->Back();
  EXPECT_FALSE(l->gameObject()->activeSelf());
  EXPECT_TRUE(l->previousPannel->activeSelf());
}

}  // namespace
