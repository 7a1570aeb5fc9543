// The loading screen: held activation, the progress text and bar frame by frame, the scene name, and the
// float format of its progress text.
#include <gtest/gtest.h>

#include "frontend/number_text.h"
#include "frontend/scene_loader.h"
#include "platform/core/world.h"
#include "platform/ui/graphic.h"
#include "support/error_lines.h"

using namespace ramblast;

namespace {

struct TextCase {
  float value;
  const char* text;
};

// The cases pin down seven significant digits and the switch to an exponent: 1234567 stays plain
// while 12345678 rounds to 1.234568E+07, and 0.0001 stays plain while 0.00001 becomes 1E-05.
TEST(FloatText, WritesTheShortDefaultFormat) {
  const TextCase cases[] = {
      {90.0f, "90"},       {0.45f * 100.0f, "45"}, {0.9f * 100.0f, "90"},  {0.0f, "0"},
      {12.5f, "12.5"},     {-2.5f, "-2.5"},        {1.0f / 3.0f, "0.3333333"}, {20.0f, "20"},
      {1234567.0f, "1234567"}, {12345678.0f, "1.234568E+07"}, {0.00001f, "1E-05"}, {0.0001f, "0.0001"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatText(c.value), c.text) << c.value;
}

// Takes its objects from the "Start" fixture scene, so the paths looked up in the constructor must
// match that scene.
class Loading : public ::testing::Test {
 protected:
  Loading() {
    rb::RunOptions o;
    o.contentDir = std::string(RAMBLAST_TEST_DATA) + "/frontend/fixtures/content";
    world = std::make_unique<rb::World>(o);
    world->LoadSceneNow("Start");
    panel = world->Find("/LoadingPanel");
    loader = panel->GetComponent<SceneLoader>();
    value = world->Find("/LoadingPanel/Value")->GetComponent<rb::ui::Text>();
    bar = world->Find("/LoadingPanel/Bar")->GetComponent<rb::ui::Image>();
    world->DontDestroyOnLoad(panel);  // so the screen can be read after the scene it loads has come in
  }
  void Frame() { world->Frame(1.0 / 60.0); }

  std::unique_ptr<rb::World> world;
  // These four pointers are borrowed from the world. The text and the bar are children of the
  // panel, so keeping the panel across the scene change keeps them readable too.
  rb::GameObject* panel;
  SceneLoader* loader;
  rb::ui::Text* value;
  rb::ui::Image* bar;
};

// Each Frame call is one step of the routine, so the counts matter: after LoadScene the first
// frame shows 0%, the second 45%, and the third empties the label and brings "Target" in.
TEST_F(Loading, ShowsProgressFromTheNextFrameAndLetsTheSceneInAtNinetyPercent) {
  Frame();
  loader->LoadScene();
  EXPECT_EQ(value->GetText(), "?");  // nothing in the frame it starts
  Frame();
  EXPECT_EQ(value->GetText(), "LOADING... 0%");  // the same frame the load begins
  EXPECT_FLOAT_EQ(bar->GetFillAmount(), 0.0f);
  EXPECT_EQ(world->activeSceneName(), "Start");
  Frame();
  EXPECT_EQ(value->GetText(), "LOADING... 45%");
  EXPECT_FLOAT_EQ(bar->GetFillAmount(), 0.45f);
  EXPECT_EQ(world->activeSceneName(), "Start");  // held
  Frame();  // the load is at 0.9 when this frame's step runs: the label empties, activation is allowed
  EXPECT_EQ(value->GetText(), "");
  EXPECT_FLOAT_EQ(bar->GetFillAmount(), 0.9f);
  EXPECT_EQ(world->activeSceneName(), "Target");
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(value->GetText(), "");
  EXPECT_FLOAT_EQ(bar->GetFillAmount(), 0.9f);
  EXPECT_EQ(world->routines().count(), 0u);  // the routine ended with the load
}

TEST_F(Loading, TheArgumentReplacesTheStoredSceneName) {
  // Starts with a different name, so finding "Menu" afterwards proves that the argument overwrote
  // the field.
  loader->sceneName_s = "GamePlay";
  loader->LoadScene("Menu");
  EXPECT_EQ(loader->sceneName_s, "Menu");
  // Four frames are one more than the three a load takes in the progress test.
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(world->activeSceneName(), "Menu");
}

TEST_F(Loading, OperationsByNameWithAndWithoutTheSceneName) {
  EXPECT_TRUE(loader->CallOperation("LoadScene", std::string("Menu")));
  EXPECT_EQ(loader->sceneName_s, "Menu");
  // The call above has already started a load of "Menu". It is stopped so that only the second
  // operation decides which scene comes in.
  loader->StopAllRoutines();
  loader->sceneName_s = "Target";
  EXPECT_TRUE(loader->CallOperation("LoadScene"));
  EXPECT_EQ(loader->sceneName_s, "Target");
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(world->activeSceneName(), "Target");
}

TEST_F(Loading, ASceneThatCannotBeLoadedEndsTheRoutineAndKeepsTheCurrentScene) {
  // Announced before the load that causes the error line.
  rb::test::ExpectErrorLine("scene 'NoSuchScene' not loaded");
  loader->LoadScene("NoSuchScene");
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(world->activeSceneName(), "Start");
  // The label stays at the first step's text, and the routine count of zero shows that the loader
  // gave up instead of waiting on.
  EXPECT_EQ(value->GetText(), "LOADING... 0%");
  EXPECT_EQ(world->routines().count(), 0u);
}

// Five frames would be enough for a load to finish, so still being in "Start" means that none
// began while the panel was inactive.
TEST_F(Loading, HiddenScreenStartsNothing) {
  panel->SetActive(false);
  loader->LoadScene();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(world->activeSceneName(), "Start");
}

// Uses its own world because the load must come from the "AutoStart" scene itself: nothing here
// calls LoadScene.
TEST(LoadingOnItsOwn, ExecuteInStartLoadsBeforeTheFirstFrame) {
  rb::RunOptions o;
  o.contentDir = std::string(RAMBLAST_TEST_DATA) + "/frontend/fixtures/content";
  rb::World w(o);
  w.LoadSceneNow("AutoStart");
  for (int i = 0; i < 4; ++i) w.Frame(1.0 / 60.0);
  EXPECT_EQ(w.activeSceneName(), "Target");
}

}  // namespace
