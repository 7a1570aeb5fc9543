// Scripted input plays a small menu scene headless, through the same routing as the pointer: clicks on
// objects by path land only on shown, uncovered, interactable buttons; pointer taps move the slider.
#include <gtest/gtest.h>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/input_script.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

using namespace rb;

namespace {

class MenuProbe : public Behaviour {
 public:
  Ref<GameObject> menu, settings;
  float volume = -1;
  std::vector<std::string> calls;
  void OpenSettings() {
    calls.push_back("open");
    menu->SetActive(false);
    settings->SetActive(true);
  }
  void CloseSettings() {
    calls.push_back("close");
    settings->SetActive(false);
    menu->SetActive(true);
  }
  void SetVolume(float v) {
    calls.push_back("volume");
    volume = v;
  }
  void Count(std::string what) { calls.push_back(what); }
};

}  // namespace

REGISTER_BEHAVIOUR(MenuProbe,
    Field("menu", &MenuProbe::menu),
    Field("settings", &MenuProbe::settings),
    Op("OpenSettings", &MenuProbe::OpenSettings),
    Op("CloseSettings", &MenuProbe::CloseSettings),
    Op("SetVolume", &MenuProbe::SetVolume),
    Op("Count", &MenuProbe::Count));

namespace {

std::string Fixtures() { return std::string(RAMBLAST_SOURCE_DIR) + "/tests/platform/ui/fixtures"; }

TEST(UiScript, PlaysTheMenuHeadlessAndReportsClicksThatCannotLand) {
  RunOptions options;
  options.contentDir = Fixtures() + "/content";
  options.scriptFile = Fixtures() + "/menu_script.json";
  World world(options);
  world.InstallRegisteredSystems();  // as the game does: input reads --script, the UI routes its clicks
  world.LoadSceneNow("Menu");
  auto* probe = world.FindObjectOfType<MenuProbe>();
  ASSERT_NE(probe, nullptr);

  int frames = 0;
  while (!world.quitRequested() && frames < 100) {
    world.Frame(options.frameSeconds);
    ++frames;
    if (frames == 7) {
      // The tap at a quarter of the bar has set the volume through the slider's bound event.
      EXPECT_FLOAT_EQ(probe->volume, 0.25f);
      EXPECT_TRUE(world.Find("/Canvas/Settings")->activeSelf());
    }
  }
  EXPECT_EQ(frames, 20);
  auto* input = InputSystem::Of(world);
  EXPECT_TRUE(input->scriptFinished());
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"open", "volume", "close"}));
  EXPECT_TRUE(world.Find("/Canvas/Main")->activeSelf());

  const auto& errors = input->scriptErrors();
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_NE(errors[0].find("not interactable"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("hidden"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("hidden"), std::string::npos) << errors[2];
  EXPECT_NE(errors[3].find("no object at '/Canvas/Nowhere'"), std::string::npos) << errors[3];
}

TEST(UiScript, ClickOnACoveredButtonDoesNotLand) {
  RunOptions options;
  options.contentDir = Fixtures() + "/content";
  World world(options);
  world.InstallRegisteredSystems();
  world.LoadSceneNow("Menu");
  // A pop-up over the whole menu.
  GameObject* popup = world.CreateObject("Popup", world.Find("/Canvas"));
  popup->AddComponent<ui::RectTransform>()->Stretch();
  popup->AddComponent<ui::Panel>();
  InputSystem::Of(world)->LoadScriptText(R"([{ "frame": 1, "click": "/Canvas/Main/Play" }])");
  world.Frame(options.frameSeconds);
  ASSERT_EQ(InputSystem::Of(world)->scriptErrors().size(), 1u);
  EXPECT_NE(InputSystem::Of(world)->scriptErrors()[0].find("covered by '/Canvas/Popup'"), std::string::npos);
  EXPECT_TRUE(world.FindObjectOfType<MenuProbe>()->calls.empty());
}

}  // namespace

namespace {

// A held click is a finger kept on the button: pressed until its release, and the click lands only then;
// other steps go on meanwhile. A release with no press before it, or a press on a hidden button, is an error.
TEST(UiScript, AClickCanBeHeldAsAFingerHoldsAButton) {
  RunOptions options;
  options.contentDir = Fixtures() + "/content";
  World world(options);
  world.InstallRegisteredSystems();
  world.LoadSceneNow("Menu");
  auto* button = world.Find("/Canvas/Main/Play")->GetComponent<ui::Button>();
  int pressed = 0, released = 0;
  button->onPress.AddListener([&] { ++pressed; });
  button->onRelease.AddListener([&] { ++released; });
  auto* probe = world.FindObjectOfType<MenuProbe>();
  auto* input = InputSystem::Of(world);
  input->LoadScriptText(R"([
    { "frame": 2, "click": "/Canvas/Main/Play", "action": "press" },
    { "frame": 4, "key": "Space" },
    { "frame": 30, "click": "/Canvas/Main/Play", "action": "release" },
    { "frame": 31, "click": "/Canvas/Main/Play", "action": "release" },
    { "frame": 32, "click": "/Canvas/Main/Play", "action": "press" }
  ])");
  for (int frame = 1; frame <= 29; ++frame) {
    world.Frame(options.frameSeconds);
    EXPECT_EQ(button->isPressed(), frame >= 2) << "frame " << frame;
  }
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(released, 0);
  EXPECT_TRUE(probe->calls.empty());  // a click lands when the finger is lifted over the button
  world.Frame(options.frameSeconds);
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(released, 1);
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"open"}));  // the menu is hidden now
  for (int i = 0; i < 3; ++i) world.Frame(options.frameSeconds);
  ASSERT_EQ(input->scriptErrors().size(), 2u);
  EXPECT_NE(input->scriptErrors()[0].find("'/Canvas/Main/Play' is not pressed"), std::string::npos)
      << input->scriptErrors()[0];
  EXPECT_NE(input->scriptErrors()[1].find("hidden"), std::string::npos) << input->scriptErrors()[1];
  EXPECT_EQ(pressed, 1);
}

}  // namespace
