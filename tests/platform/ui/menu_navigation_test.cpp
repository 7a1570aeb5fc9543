// Menus played with keys and a pad: on a menu canvas the arrows move the focus, locked buttons take it but
// cannot be pressed, buttons under a panel in front never take it, and the focus stays on the screen as
// panels change. Off menus (the level's HUD) the arrows are the car's and leave the focus alone.
#include <gtest/gtest.h>

#include "ui_test_support.h"

using namespace rb;
using namespace rb::ui;
using namespace rb::ui::test;

namespace {

struct Menu {
  UiWorld w;
  GameObject* canvas;
  GameObject* main;
  GameObject* modes;
  Button* play;
  Button* settings;
  Button* locked;
  Button* arcade;
  Button* back;
  std::vector<std::string> log;
  explicit Menu(bool menuCanvas = true) {
    canvas = w.MakeCanvas();
    canvas->GetComponent<Canvas>()->menuNavigation = menuCanvas;
    main = w.MakePanel("Main", canvas);
    play = w.MakeButton("Play", main, {640, 460});
    settings = w.MakeButton("Settings", main, {640, 260});
    locked = w.MakeButton("Locked", main, {940, 260});
    locked->SetInteractable(false);
    modes = w.MakePanel("Modes", canvas);
    back = w.MakeButton("Back", modes, {140, 660});
    back->shortcut = "Cancel";
    w.MakeButton("Survival", modes, {440, 360});
    arcade = w.MakeButton("Arcade", modes, {840, 360});
    arcade->firstFocus = true;
    modes->SetActive(false);
    Record(play, log, "play.");
    Record(locked, log, "locked.");
    play->onClick.AddListener([this] {
      main->SetActive(false);
      modes->SetActive(true);
    });
    back->onClick.AddListener([this] {
      modes->SetActive(false);
      main->SetActive(true);
    });
    w.Frame();
  }
  void Key(rb::Key k) {
    w.input->InjectKey(k, true);
    w.Frame();
    w.input->InjectKey(k, false);
    w.Frame();
  }
  void Pad(PadButton b) {
    w.input->InjectPadButton(b, true);
    w.Frame();
    w.input->InjectPadButton(b, false);
    w.Frame();
  }
  Selectable* focus() const { return w.ui->focused(); }
};

TEST(MenuNavigation, ArrowsReachLockedButtonsWhichCannotBePressed) {
  Menu m;
  m.Key(Key::Down);  // the first key shows the focus on the first unlocked button
  EXPECT_EQ(m.focus(), m.play);
  m.Key(Key::Down);
  EXPECT_EQ(m.focus(), m.settings);
  m.Key(Key::Right);
  EXPECT_EQ(m.focus(), m.locked);
  m.Key(Key::Return);
  m.Pad(PadButton::A);
  EXPECT_EQ(Join(m.log), "");
  m.Key(Key::Left);
  m.Key(Key::Up);
  EXPECT_EQ(m.focus(), m.play);
}

TEST(MenuNavigation, TheFocusFollowsThePanelsAndEscapeGoesBackOnePanel) {
  Menu m;
  m.Pad(PadButton::DPadDown);
  m.Pad(PadButton::A);  // play: the main panel goes, the modes come
  EXPECT_EQ(Join(m.log), "play.press play.release play.click");
  m.w.Frame();
  EXPECT_EQ(m.focus(), m.arcade);  // the panel's first focus
  m.Key(Key::Escape);              // the back button's shortcut, and the focus stays on screen
  m.w.Frame();
  EXPECT_TRUE(m.main->activeSelf());
  EXPECT_EQ(m.focus(), m.play);
}

TEST(MenuNavigation, ButtonsUnderAPanelInFrontNeverTakeTheFocus) {
  Menu m;
  GameObject* cover = m.w.MakePanel("Quit", m.canvas);  // over the main panel, with one button
  Button* no = m.w.MakeButton("No", cover, {340, 100});
  m.w.Frame();
  m.Key(Key::Down);
  EXPECT_EQ(m.focus(), no);
  for (rb::Key k : {Key::Up, Key::Right, Key::Tab}) {
    m.Key(k);
    EXPECT_EQ(m.focus(), no);
  }
}

TEST(MenuNavigation, APointerPressHidesTheFocus) {
  Menu m;
  m.Key(Key::Down);
  ASSERT_EQ(m.focus(), m.play);
  m.w.ClickAt(UiWorld::Screen({100, 100}));  // on the panel, away from any button
  EXPECT_EQ(m.focus(), nullptr);
  m.w.Frame();
  EXPECT_EQ(m.focus(), nullptr);
}

TEST(MenuNavigation, OffMenusTheArrowsLeaveTheFocusAlone) {
  Menu m(false);
  m.Key(Key::Down);
  m.Key(Key::Right);
  EXPECT_EQ(m.focus(), nullptr);
  m.Pad(PadButton::DPadDown);
  EXPECT_EQ(m.focus(), m.play);
  m.Pad(PadButton::DPadRight);  // a locked button is passed over off menus
  EXPECT_EQ(m.focus(), m.play);
}

}  // namespace
