// Input folded per frame: held, pressed and released this frame; axes; named buttons; pointers; the
// script's steps at frames and times, and its errors.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>

#include "platform/core/world.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"

using namespace rb;

namespace {

// Key events and injected input go straight into the system, but the key, axis and pointer reads
// reflect them only after Frame() has folded them in. Tests therefore queue input, step one frame,
// then read.
struct Fixture {
  World world;
  // Borrowed: AddSystem takes the unique_ptr, so the world owns the system and this pointer is
  // good for as long as the fixture lives.
  InputSystem* input;
  Fixture() { input = static_cast<InputSystem*>(world.AddSystem(std::make_unique<InputSystem>(world), 10)); }
  // Steps a sixtieth of a second, so six calls make 0.1 s. The timed script step below depends on
  // that ratio.
  void Frame() { world.Frame(1.0 / 60); }
  // Packs the three Space reads into one string, in the order held, down, up, with a dash for
  // false. A fresh press reads "HD-" and a release "--U", so a run of frames compares as one list.
  std::string Space() const {
    return std::string(input->GetKey(Key::Space) ? "H" : "-") + (input->GetKeyDown(Key::Space) ? "D" : "-") +
           (input->GetKeyUp(Key::Space) ? "U" : "-");
  }
};

// Zeroes the event first, then sets just the type, the keycode and the repeat flag. The scancode
// and modifiers stay zero, so these tests exercise the system's use of the keycode.
SDL_Event KeyEvent(SDL_Keycode k, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

TEST(Input, KeyEdgesLastOneFrameAndAQuickTapIsNotLost) {
  Fixture f;
  std::vector<std::string> seen;
  f.input->HandleEvent(KeyEvent(SDLK_SPACE, true));
  f.Frame();
  seen.push_back(f.Space());
  f.input->HandleEvent(KeyEvent(SDLK_SPACE, true, true));  // key repeat is not a new press
  f.Frame();
  seen.push_back(f.Space());
  f.input->HandleEvent(KeyEvent(SDLK_SPACE, false));
  f.Frame();
  seen.push_back(f.Space());
  f.Frame();
  seen.push_back(f.Space());
  // Both events land before one Frame(), so the key has already gone up when the frame reads it.
  // The expected "-DU" says it is not held, yet both edges still show; a fold that looked at the
  // final state alone would give "---".
  f.input->HandleEvent(KeyEvent(SDLK_SPACE, true));  // down and up between two frames
  f.input->HandleEvent(KeyEvent(SDLK_SPACE, false));
  f.Frame();
  seen.push_back(f.Space());
  EXPECT_EQ(seen, (std::vector<std::string>{"HD-", "H--", "--U", "---", "-DU"}));
}

// One row of the axis table: act injects the input, a single frame passes, then both axes are
// compared. The name becomes the test's suffix, so it has to be unique and made of letters, digits
// or underscores.
struct AxisCase {
  const char* name;
  std::function<void(InputSystem&)> act;
  float horizontal, vertical;
};

class Axes : public ::testing::TestWithParam<AxisCase> {};

TEST_P(Axes, CombineKeysAndTheStick) {
  Fixture f;
  // Must come before the frame, since injected keys and stick values are folded in there.
  GetParam().act(*f.input);
  f.Frame();
  EXPECT_NEAR(f.input->GetAxis("Horizontal"), GetParam().horizontal, 1e-5);
  EXPECT_NEAR(f.input->GetAxis("Vertical"), GetParam().vertical, 1e-5);
}

// Where devices disagree, the rows fix who wins. Left and D give -1 and +1, which cancel to 0. A
// stick at 0.5 with A held gives -1, not the sum -0.5, so the larger deflection counts. An
// override of 0.3 stands even though D alone would give 1. The pad's Y is negative upward, so -1
// becomes +1 on Vertical, and a left trigger at 0.5 becomes -0.5.
INSTANTIATE_TEST_SUITE_P(
    Input, Axes,
    ::testing::Values(
        AxisCase{"Nothing", [](InputSystem&) {}, 0, 0},
        AxisCase{"ArrowsAndWasd", [](InputSystem& i) { i.InjectKey(Key::Right, true); i.InjectKey(Key::W, true); }, 1, 1},
        AxisCase{"OppositeKeysCancel", [](InputSystem& i) { i.InjectKey(Key::Left, true); i.InjectKey(Key::D, true); }, 0, 0},
        AxisCase{"StickInsideDeadZone", [](InputSystem& i) { i.InjectPadAxis(PadAxis::LeftX, 0.1f); }, 0, 0},
        AxisCase{"StickUpIsForward", [](InputSystem& i) { i.InjectPadAxis(PadAxis::LeftY, -1); }, 0, 1},
        AxisCase{"TriggersDriveAndBrake", [](InputSystem& i) { i.InjectPadAxis(PadAxis::TriggerLeft, 0.5f); }, 0, -0.5f},
        AxisCase{"KeyBeatsASmallerStick",
                 [](InputSystem& i) { i.InjectPadAxis(PadAxis::LeftX, 0.5f); i.InjectKey(Key::A, true); }, -1, 0},
        AxisCase{"Override", [](InputSystem& i) { i.SetAxisOverride("Horizontal", 0.3f); i.InjectKey(Key::D, true); }, 0.3f, 0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Input, MouseAxesFollowTheMovementOfTheFrameWithYUp) {
  Fixture f;
  // Sets the starting point, so the next move is measured from a known place. From (100, 100) to
  // (130, 80) is +30 across and -20 down the screen; the axes read a tenth of that with Y flipped,
  // hence 3 and 2.
  f.input->InjectMouseMove({100, 100});
  f.Frame();
  f.input->InjectMouseMove({130, 80});
  f.Frame();
  EXPECT_FLOAT_EQ(f.input->GetAxis("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(f.input->GetAxis("Mouse Y"), 2.0f);
  // A frame without movement must read 0 again: the axis is the movement of one frame, not a
  // position that stays.
  f.Frame();
  EXPECT_FLOAT_EQ(f.input->GetAxis("Mouse X"), 0.0f);
}

TEST(Input, NamedButtonsReadEveryDeviceBoundToThem) {
  Fixture f;
  // Nitro is never pressed by name here: the pad's X reaches it through the default bindings,
  // which is what scripts and game code rely on.
  f.input->InjectPadButton(PadButton::X, true);
  f.Frame();
  EXPECT_TRUE(f.input->GetButtonDown("Nitro"));
  EXPECT_FALSE(f.input->GetButton("Fire"));
  f.input->InjectPadAxis(PadAxis::TriggerRight, 0.9f);  // the gas pedal, not the gun
  f.Frame();
  EXPECT_FALSE(f.input->GetButton("Fire"));
  f.input->InjectPadAxis(PadAxis::TriggerLeft, 0.9f);
  f.Frame();
  EXPECT_TRUE(f.input->GetButton("Brake"));
  f.input->InjectPadButton(PadButton::RightShoulder, true);
  f.Frame();
  EXPECT_TRUE(f.input->GetButton("Fire"));
  // Replaces the whole binding instead of adding to it. The right shoulder is still held from the
  // step above, but the new binding no longer lists it, so Fire reads false at once, without a
  // frame in between.
  f.input->BindButton("Fire", {{Key::F}, {MouseButton::Left}, {}, {}});
  EXPECT_FALSE(f.input->GetButton("Fire"));
  // An unknown name reads as not pressed and does not throw, so a misspelt button in game code
  // fails silently.
  EXPECT_FALSE(f.input->GetButton("NoSuchButton"));
}

TEST(Input, TheFirstFingerIsThePointerWhileItIsDown) {
  Fixture f;
  f.input->InjectMouseMove({10, 10});
  f.Frame();
  EXPECT_EQ(f.input->pointer().id, PointerState::kMousePointer);
  // The finger takes over from the mouse as the pointer, keeping its own id 3, while the mouse
  // stays in the list behind it.
  f.input->InjectTouch(3, {200, 300}, true);
  f.Frame();
  EXPECT_EQ(f.input->pointer().id, 3);
  EXPECT_TRUE(f.input->pointerPressedThisFrame());
  EXPECT_EQ(f.input->pointerPosition(), glm::vec2(200, 300));
  // The lifted finger must survive for the one frame that reports the release, otherwise nobody
  // could see it end. That is why pointers() still has two entries below, the mouse and the
  // finger, and drops to one a frame later.
  f.input->InjectTouch(3, {210, 300}, false);
  f.Frame();
  EXPECT_TRUE(f.input->pointerReleasedThisFrame());
  EXPECT_EQ(f.input->pointers().size(), 2u);
  f.Frame();
  EXPECT_EQ(f.input->pointers().size(), 1u);  // the lifted finger is gone
  EXPECT_EQ(f.input->pointer().id, PointerState::kMousePointer);
}

TEST(Input, GoingToTheBackgroundLetsGoOfEverything) {
  Fixture f;
  f.input->InjectKey(Key::W, true);
  f.Frame();
  // No key-up event for W is ever sent here; the pause itself has to release it. The release also
  // shows as an edge, so code waiting for GetKeyUp is not left hanging.
  f.world.SetApplicationPaused(true);
  f.Frame();
  EXPECT_FALSE(f.input->GetKey(Key::W));
  EXPECT_TRUE(f.input->GetKeyUp(Key::W));
}

TEST(InputScript, StepsRunAtTheirFramesAndTimesInOrderAndTapsLetGoNextFrame) {
  Fixture f;
  // The first Frame() after loading counts as frame 1. Key names match whatever their case, as
  // "Space" and "space" show. A step without an action is a tap, and a null axis value ends the
  // override set one frame earlier.
  f.input->LoadScriptText(R"({ "steps": [
      { "frame": 2, "key": "Space", "action": "press" },
      { "frame": 4, "key": "space", "action": "release" },
      { "time": 0.1, "button": "Nitro" },
      { "frame": 3, "pad": "A", "action": "press" },
      { "frame": 8, "axis": "Vertical", "value": 0.5 },
      { "frame": 9, "axis": "Vertical", "value": null } ] })");
  std::vector<std::string> space;
  std::vector<int> nitroDown, padHeld;
  // Reads are taken after each frame, so entry n-1 of the list belongs to frame n. The press at
  // frame 2 is the second entry, and the release at frame 4 is the fourth.
  for (int frame = 1; frame <= 9; ++frame) {
    f.Frame();
    space.push_back(f.Space());
    if (f.input->GetButtonDown("Nitro")) nitroDown.push_back(frame);
    if (f.input->GetPadButton(PadButton::A)) padHeld.push_back(frame);
    if (frame == 8) {
      EXPECT_FLOAT_EQ(f.input->GetAxis("Vertical"), 0.5f);
    }
  }
  EXPECT_EQ(space, (std::vector<std::string>{"---", "HD-", "H--", "--U", "---", "---", "---", "---", "---"}));
  EXPECT_EQ(nitroDown, std::vector<int>{6});  // 0.1 s is frame 6
  // The pad step comes after the timed one in the file, so it waits for it although its frame came first.
  EXPECT_EQ(padHeld, (std::vector<int>{6, 7, 8, 9}));
  // The null step at frame 9 has removed the 0.5 seen at frame 8. It is also the last step, so the
  // script counts as finished after this same frame.
  EXPECT_FLOAT_EQ(f.input->GetAxis("Vertical"), 0.0f);
  EXPECT_TRUE(f.input->scriptFinished());
  EXPECT_TRUE(f.input->scriptErrors().empty());
}

// The script may also be a bare array, without the "steps" object. A button nobody bound is
// recorded as an error while the script goes on, so the quit step two frames later still runs.
TEST(InputScript, QuitStepEndsTheRunAndUnknownButtonsAreReported) {
  Fixture f;
  f.input->LoadScriptText(R"([ { "frame": 1, "button": "Jump" }, { "frame": 3, "quit": true } ])");
  int frames = 0;
  // The limit of 10 turns a quit that never comes into a failed count instead of an endless loop.
  while (!f.world.quitRequested() && frames < 10) {
    f.Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 3);
  // ASSERT, because the next line indexes the first error and needs it to exist.
  ASSERT_EQ(f.input->scriptErrors().size(), 1u);
  EXPECT_NE(f.input->scriptErrors()[0].find("no button named 'Jump'"), std::string::npos);
}

// The message is a fragment that must occur somewhere in the error, so the wording around it may
// change freely.
struct BadScript {
  const char* text;
  const char* message;
};

class BadScripts : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScripts, AreRefusedNamingTheStep) {
  try {
    InputScript::Parse(GetParam().text, "play.json");
    // Reached when Parse did not throw. FAIL() returns from the test, so the catch below sees
    // errors from Parse alone; an exception of another type is not caught here and fails the test
    // as well.
    FAIL() << "accepted";
  } catch (const std::runtime_error& e) {
    std::string m = e.what();
    EXPECT_NE(m.find("play.json"), std::string::npos) << m;
    EXPECT_NE(m.find(GetParam().message), std::string::npos) << m;
  }
}

// Step numbers count from 0, so the second step is reported as "step 1". The two sizes of number
// fail for different reasons: 1e400 is beyond a double, whose largest value is about 1.8e308,
// while 1e39 fits a double but exceeds a float's 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Input, BadScripts,
    ::testing::Values(BadScript{"{", "not valid JSON"},
                      BadScript{R"({"step": []})", "must be {\"steps\""},
                      BadScript{R"([{"frame": 1}])", "step 0: a step needs exactly one of"},
                      BadScript{R"([{"frame": 1, "key": "Space"}, {"key": "Space"}])", "step 1: give exactly one of"},
                      BadScript{R"([{"frame": 1, "time": 2, "key": "Space"}])", "give exactly one of"},
                      BadScript{R"([{"frame": -1, "key": "Space"}])", "\"frame\" must be a whole number"},
                      BadScript{R"([{"frame": 1, "key": "Hyperspace"}])", "unknown key 'Hyperspace'"},
                      BadScript{R"([{"frame": 1, "pad": "Z"}])", "unknown gamepad button 'Z'"},
                      BadScript{R"([{"frame": 1, "key": "A", "action": "mash"}])", "\"action\" must be"},
                      BadScript{R"([{"frame": 1, "click": "Canvas/Button"}])", "scene path"},
                      BadScript{R"([{"frame": 1, "pointer": [1]}])", "[x, y]"},
                      BadScript{R"([{"frame": 1, "axis": "Horizontal"}])", "needs a \"value\""},
                      BadScript{R"([{"frame": 1, "key": "A", "colour": 1}])", "unknown key 'colour'"},
                      // Numbers that no number type holds, or that a float cannot.
                      BadScript{R"([{"time": 1e400, "key": "Space"}])", "step 0: \"time\": the number 1e400 is out of range"},
                      BadScript{R"({"steps": [{"frame": 1, "key": "A"}, {"frame": 2, "pointer": [1e400, 0]}]})",
                                "step 1: \"pointer\"[0]: the number 1e400 is out of range"},
                      BadScript{R"([{"frame": 1, "pointer": [1e39, 0]}])", "step 0: \"pointer\": the number 1e+39 is too large"},
                      BadScript{R"([{"frame": 1, "axis": "Horizontal", "value": -1e39}])",
                                "step 0: the number -1e+39 is too large"}));

TEST(InputScript, MissingFileIsNamed) {
  Fixture f;
  EXPECT_THROW(
      {
        try {
          f.input->LoadScriptFile("/nonexistent/steps.json");
        } catch (const std::runtime_error& e) {
          EXPECT_NE(std::string(e.what()).find("/nonexistent/steps.json"), std::string::npos);
          // Rethrown so that the surrounding EXPECT_THROW still sees it; the inner catch exists
          // just to check that the message names the path.
          throw;
        }
      },
      std::runtime_error);
}

// The names that scripts, bindings and the README use, each on its own key: a round trip alone would pass
// with two names swapped.
TEST(Input, KeyNamesAreTheOnesScriptsUse) {
  const std::pair<const char*, Key> keys[] = {
      {"A", Key::A},           {"B", Key::B},           {"D", Key::D},          {"H", Key::H},
      {"M", Key::M},           {"N", Key::N},           {"P", Key::P},          {"R", Key::R},
      {"S", Key::S},           {"W", Key::W},           {"Z", Key::Z},
      {"0", Key::Num0},        {"9", Key::Num9},        {"Up", Key::Up},        {"Down", Key::Down},
      {"Left", Key::Left},     {"Right", Key::Right},   {"Space", Key::Space},  {"Return", Key::Return},
      {"Escape", Key::Escape}, {"Tab", Key::Tab},       {"Backspace", Key::Backspace},
      {"LeftShift", Key::LeftShift}, {"RightShift", Key::RightShift}, {"LeftCtrl", Key::LeftCtrl},
      {"RightCtrl", Key::RightCtrl}, {"LeftAlt", Key::LeftAlt},       {"RightAlt", Key::RightAlt},
      {"F1", Key::F1},         {"F11", Key::F11},       {"F12", Key::F12}};
  // Checks both directions against the literal, so neither lookup can hide a mistake in the other.
  for (const auto& [name, key] : keys) {
    EXPECT_EQ(KeyName(key), name);
    EXPECT_EQ(KeyFromName(name), key) << name;
  }
  const std::pair<const char*, PadButton> pad[] = {
      {"A", PadButton::A},         {"B", PadButton::B},         {"X", PadButton::X},
      {"Y", PadButton::Y},         {"Back", PadButton::Back},   {"Start", PadButton::Start},
      {"LeftShoulder", PadButton::LeftShoulder}, {"RightShoulder", PadButton::RightShoulder},
      {"DPadUp", PadButton::DPadUp},   {"DPadDown", PadButton::DPadDown},
      {"DPadLeft", PadButton::DPadLeft}, {"DPadRight", PadButton::DPadRight}};
  for (const auto& [name, button] : pad) {
    EXPECT_EQ(PadButtonName(button), name);
    EXPECT_EQ(PadButtonFromName(name), button) << name;
  }
}

// Walks the enum by value up to Count, so a key added without a name of its own, or with the name
// of another key, fails here.
TEST(Input, KeyNamesRoundTrip) {
  for (int k = 1; k < static_cast<int>(Key::Count); ++k)
    EXPECT_EQ(KeyFromName(KeyName(static_cast<Key>(k))), static_cast<Key>(k)) << KeyName(static_cast<Key>(k));
  // An alias works one way: "enter" is accepted on input, while KeyName gives "Return".
  EXPECT_EQ(KeyFromName("enter"), Key::Return);
  EXPECT_EQ(KeyFromName(""), Key::Unknown);
}

}  // namespace
