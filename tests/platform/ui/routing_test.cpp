// Pointer routing: the topmost element under the pointer takes it; hidden, locked and covered buttons
// get nothing; a click needs the release over the button it started on.
#include <gtest/gtest.h>

#include <functional>

#include "ui_test_support.h"

using namespace rb;
using namespace rb::ui;
using namespace rb::ui::test;

namespace {

// One canvas holding a menu panel with the button Play in it, whose events are kept in a log. The
// constructor runs no frame, so a test can add more objects first and then call Frame before it
// sends pointer or key input.
struct Scene {
  UiWorld w;
  GameObject* canvas;
  GameObject* menu;
  Button* play;
  std::vector<std::string> log;
  Scene() {
    canvas = w.MakeCanvas();
    menu = w.MakePanel("Menu", canvas);
    play = w.MakeButton("Play", menu, {640, 360});  // x 540..740, y 320..400 in canvas units
    // No prefix is given, so Play logs bare words such as "press". Other buttons sharing this log
    // pass a prefix such as "over.", which keeps the order of events across buttons visible in one
    // string.
    Record(play, log);
  }
  glm::vec2 centre() const { return UiWorld::Screen({640, 360}); }
};

// The name becomes the end of the test's name, so it must be unique in the list and made of
// letters and digits. An empty expected string means the button hears nothing at all, not even a
// press.
struct Case {
  const char* name;
  std::function<void(Scene&)> before;  // changes to the scene before the click
  const char* expected;
};

class RoutingCase : public ::testing::TestWithParam<Case> {};

TEST_P(RoutingCase, ClickOnTheButtonsCentre) {
  Scene s;
  s.w.Frame();
  // The change comes after a frame has already run, so routing has to notice it on a live scene
  // and not only in one built that way.
  GetParam().before(s);
  // ClickAt runs its own frames, which is why the log can be read straight after it. PressAt and
  // ReleaseAt only queue input and need a Frame call.
  s.w.ClickAt(s.centre());
  EXPECT_EQ(Join(s.log), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ui, RoutingCase,
    ::testing::Values(
        Case{"Shown", [](Scene&) {}, "press release click"},
        Case{"PanelHidden", [](Scene& s) { s.menu->SetActive(false); }, ""},
        Case{"ButtonHidden", [](Scene& s) { s.play->gameObject()->SetActive(false); }, ""},
        Case{"CanvasHidden", [](Scene& s) { s.canvas->SetActive(false); }, ""},
        Case{"NotInteractable", [](Scene& s) { s.play->SetInteractable(false); }, ""},
        Case{"ButtonSwitchedOff", [](Scene& s) { s.play->SetEnabled(false); }, ""},
        Case{"GroupLocked",
             [](Scene& s) { s.menu->AddComponent<CanvasGroup>()->interactable = false; }, ""},
        Case{"CoveredByALaterImage",
             [](Scene& s) {
               // The cover spans x 615..665 and y 335..385, so it hides just the middle of Play,
               // where the click goes. It is a child of the menu and not of Play, so a hit on it
               // is not passed on to the button.
               GameObject* cover = s.w.MakeRect("Cover", s.menu, {640, 360}, {50, 50});
               cover->AddComponent<Image>();
             },
             ""},
        Case{"CoverLetsThePointerThrough",
             [](Scene& s) {
               GameObject* cover = s.w.MakeRect("Cover", s.menu, {640, 360}, {50, 50});
               cover->AddComponent<Image>()->raycastTarget = false;
             },
             "press release click"},
        Case{"GroupBlocksNothing",
             [](Scene& s) {
               GameObject* cover = s.w.MakeRect("Cover", s.menu, {640, 360}, {50, 50});
               cover->AddComponent<Image>();
               // The image still has its own raycastTarget untouched here; the group on the same
               // object is enough to let the pointer through.
               cover->AddComponent<CanvasGroup>()->blocksRaycasts = false;
             },
             "press release click"},
        Case{"LabelOnTheButton",
             [](Scene& s) {
               GameObject* label = s.w.world.CreateObject("Label", s.play->gameObject());
               label->AddComponent<Text>()->raycastTarget = true;  // hits the label, goes to its button
             },
             "press release click"},
        Case{"HigherCanvasOnTop",
             [](Scene& s) {
               GameObject* top = s.w.MakeCanvas();
               top->GetComponent<Canvas>()->sortingOrder = 5;
               s.w.MakePanel("Popup", top);
             },
             ""}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// The button that took the press still hears the release wherever it happens; only the click
// depends on the position. The point {20, 20} is given in window pixels, without going through
// Screen.
TEST(UiRouting, ReleaseAwayFromTheButtonIsNoClick) {
  Scene s;
  s.w.Frame();
  s.w.PressAt(s.centre());
  s.w.Frame();
  EXPECT_TRUE(s.play->isPressed());
  s.w.ReleaseAt({20, 20});
  s.w.Frame();
  EXPECT_EQ(Join(s.log), "press release");
}

// Hiding drops the press silently: no release is raised then, nor when the menu is shown again, so
// code that starts something on press cannot count on a release to end it.
TEST(UiRouting, HiddenWhilePressedGetsNoRelease) {
  Scene s;
  s.w.Frame();
  s.w.PressAt(s.centre());
  s.w.Frame();
  s.menu->SetActive(false);
  s.w.ReleaseAt(s.centre());
  s.w.Frame();
  s.menu->SetActive(true);
  s.w.Frame();
  EXPECT_EQ(Join(s.log), "press");
  EXPECT_FALSE(s.play->isPressed());
}

// Both edges are queued before a single Frame, so routing must handle them in order and not just
// compare the pointer's state between frames.
TEST(UiRouting, QuickTapWithinOneFrameStillClicks) {
  Scene s;
  s.w.Frame();
  s.w.PressAt(s.centre());
  s.w.ReleaseAt(s.centre());
  s.w.Frame();
  EXPECT_EQ(Join(s.log), "press release click");
}

TEST(UiRouting, FingerClicksLikeTheMouse) {
  Scene s;
  s.w.Frame();
  // The same finger id, 7, has to be used for the press and the release for them to count as one
  // touch.
  s.w.input->InjectTouch(7, s.centre(), true);
  s.w.Frame();
  s.w.input->InjectTouch(7, s.centre(), false);
  s.w.Frame();
  EXPECT_EQ(Join(s.log), "press release click");
}

TEST(UiRouting, OnlyTheTopmostOfTwoOverlappingButtonsIsClicked) {
  Scene s;
  Button* over = s.w.MakeButton("Over", s.menu, {700, 360});  // overlaps the right half of Play
  Record(over, s.log, "over.");
  s.w.Frame();
  // Over spans x 600..800 and Play 540..740. The point 720 is inside both and goes to Over alone;
  // 560 is inside Play only.
  s.w.ClickAt(UiWorld::Screen({720, 360}));
  s.w.ClickAt(UiWorld::Screen({560, 360}));
  EXPECT_EQ(Join(s.log), "over.press over.release over.click press release click");
}

// A lock during the press suppresses the release event as well as the click, unlike letting go
// away from the button, which still raises the release.
TEST(UiRouting, ButtonLockedBetweenPressAndReleaseDoesNotClick) {
  Scene s;
  s.w.Frame();
  s.w.PressAt(s.centre());
  s.w.Frame();
  s.play->SetInteractable(false);
  s.w.ReleaseAt(s.centre());
  s.w.Frame();
  EXPECT_EQ(Join(s.log), "press");
}

TEST(UiRouting, ClickHandlerThatHidesThePanelEndsRoutingCleanly) {
  Scene s;
  // The panel goes inactive while its own button's click is still being raised. The second click
  // below then finds no button and adds nothing to the log.
  s.play->onClick.AddListener([&] { s.menu->SetActive(false); });
  s.w.Frame();
  s.w.ClickAt(s.centre());
  s.w.ClickAt(s.centre());
  EXPECT_EQ(Join(s.log), "press release click");
  EXPECT_FALSE(s.menu->activeSelf());
}

TEST(UiRouting, StateTintFollowsPressAndLock) {
  Scene s;
  Image* img = s.play->GetComponent<Image>();
  s.w.Frame();
  EXPECT_EQ(img->stateTint, s.play->normalColor);
  s.w.PressAt(s.centre());
  s.w.Frame();
  EXPECT_EQ(img->stateTint, s.play->pressedColor);
  s.w.ReleaseAt(s.centre());
  // Release and lock reach the same frame, and the locked colour wins over the normal one. The
  // tint is read only after a Frame each time.
  s.play->SetInteractable(false);
  s.w.Frame();
  EXPECT_EQ(img->stateTint, s.play->disabledColor);
}

// Click raises all three events at once, with no frame in between, and returns whether it did.
TEST(UiRouting, ButtonClickFromCodeHonoursTheLock) {
  Scene s;
  EXPECT_TRUE(s.play->Click());
  s.play->SetInteractable(false);
  EXPECT_FALSE(s.play->Click());
  // Unlocked again first, so that the next refusal can only come from the hidden menu.
  s.play->SetInteractable(true);
  s.menu->SetActive(false);
  EXPECT_FALSE(s.play->Click());
  EXPECT_EQ(Join(s.log), "press release click");
}

// The buttons stand in a column at y 360, 260 and 160, with the locked one in the middle. Moving
// down from Play therefore has to skip it to reach Quit.
TEST(UiNavigation, TabAndPadMoveTheFocusOverShownInteractableButtonsAndSubmitClicks) {
  Scene s;
  Button* locked = s.w.MakeButton("Locked", s.menu, {640, 260});
  Button* quit = s.w.MakeButton("Quit", s.menu, {640, 160});
  Record(quit, s.log, "quit.");
  locked->SetInteractable(false);
  s.w.Frame();
  // Down and up each get a frame, so every call is one complete press and the next call counts as
  // a new one.
  auto key = [&](Key k) {
    s.w.input->InjectKey(k, true);
    s.w.Frame();
    s.w.input->InjectKey(k, false);
    s.w.Frame();
  };
  auto pad = [&](PadButton b) {
    s.w.input->InjectPadButton(b, true);
    s.w.Frame();
    s.w.input->InjectPadButton(b, false);
    s.w.Frame();
  };
  key(Key::Tab);
  EXPECT_EQ(s.w.ui->focused(), s.play);
  EXPECT_EQ(s.play->GetComponent<Image>()->stateTint, s.play->highlightedColor);
  pad(PadButton::DPadDown);  // passes over the locked button
  EXPECT_EQ(s.w.ui->focused(), quit);
  key(Key::Return);
  EXPECT_EQ(Join(s.log), "quit.press quit.release quit.click");
  key(Key::Tab);  // wraps round
  EXPECT_EQ(s.w.ui->focused(), s.play);
  s.menu->SetActive(false);
  // The focus is dropped in this frame, and Return afterwards has nothing to press, so the log
  // stays as it was.
  s.w.Frame();
  EXPECT_EQ(s.w.ui->focused(), nullptr);
  key(Key::Return);
  EXPECT_EQ(Join(s.log), "quit.press quit.release quit.click");
}

// A shortcut is a finger on the button's centre: held while the input is held, a click when let go, and
// only on a button a finger could reach there.
TEST(UiShortcut, HoldsPressesAndClicksLikeAFinger) {
  Scene s;
  s.play->shortcut = "Submit";  // Return
  s.w.Frame();
  s.w.input->InjectKey(Key::Return, true);
  s.w.Frame();
  EXPECT_EQ(Join(s.log), "press");
  EXPECT_TRUE(s.play->isPressed());
  // A further frame with the key still down must not press again; a repeat would show up in the
  // next check of the log.
  s.w.Frame();
  s.w.input->InjectKey(Key::Return, false);
  s.w.Frame();
  EXPECT_EQ(Join(s.log), "press release click");
  s.w.input->InjectKey(Key::Return, true);
  s.w.input->InjectKey(Key::Return, false);
  s.w.Frame();
  EXPECT_EQ(Join(s.log), "press release click press release click") << "a tap within a frame is a click";
}

TEST(UiShortcut, TheFrontmostReachableButtonTakesIt) {
  Scene s;
  s.play->shortcut = "Pause";
  GameObject* popup = s.w.MakePanel("Popup", s.canvas);
  Button* resume = s.w.MakeButton("Resume", popup, {640, 200});
  resume->shortcut = "Pause";
  // Resume has a log of its own, so the checks show both that it got the shortcut and that Play
  // got nothing.
  std::vector<std::string> resumed;
  Record(resume, resumed);
  s.w.Frame();
  s.w.input->InjectKey(Key::P, true);
  s.w.input->InjectKey(Key::P, false);
  s.w.Frame();
  EXPECT_EQ(Join(s.log), "") << "covered by the popup";
  EXPECT_EQ(Join(resumed), "press release click");
  popup->SetActive(false);
  s.w.Frame();
  // Escape and P both trigger "Pause". With the popup gone, Play is reachable again and takes the
  // same shortcut.
  s.w.input->InjectKey(Key::Escape, true);
  s.w.input->InjectKey(Key::Escape, false);
  s.w.Frame();
  EXPECT_EQ(Join(s.log), "press release click");
}

}  // namespace
