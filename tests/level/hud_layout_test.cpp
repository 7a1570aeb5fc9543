// The level's heads-up display and result panels in the game's own scene, laid out at the window sizes
// players use (16:9 to 20:9, and a small window): every piece inside the window, no two pieces on top of
// each other, every message up at once; the result panels clear the driving controls and the captions,
// leave their buttons free to press, and the captions fit the mode.
#include <string>
#include <vector>

#include "level/game_controller.h"
#include "level_test_support.h"
#include "platform/input/input_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"
#include "support/error_lines.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

struct Size {
  int w, h;
};
// 16:9 at three scales, 19.5:9 and 20:9 phones, a small window.
const Size kSizes[] = {{1280, 720}, {1920, 1080}, {2340, 1080}, {2400, 1080}, {800, 450}};

struct Piece {
  std::string path;
  rb::ui::Rect rect;
};

bool Overlap(const rb::ui::Rect& a, const rb::ui::Rect& b) {
  const float eps = 0.5f;  // touching edges are fine
  return a.min.x < b.max.x - eps && b.min.x < a.max.x - eps && a.min.y < b.max.y - eps && b.min.y < a.max.y - eps;
}
bool Inside(const rb::ui::Rect& r, const rb::ui::Rect& outer) {
  const float eps = 0.5f;
  return r.min.x >= outer.min.x - eps && r.min.y >= outer.min.y - eps && r.max.x <= outer.max.x + eps &&
         r.max.y <= outer.max.y + eps;
}
std::string Describe(const Piece& p) {
  return p.path + " [" + std::to_string(p.rect.min.x) + "," + std::to_string(p.rect.min.y) + " .. " +
         std::to_string(p.rect.max.x) + "," + std::to_string(p.rect.max.y) + "]";
}

class HudLayout : public LevelTest {
 protected:
  rb::ui::UiSystem& ui() { return *rb::ui::UiSystem::Of(world()); }

  void LayOutAt(Size s) {
    rb::InputSystem::Of(world())->SetScreenSize(s.w, s.h);
    ui().Layout();
  }
  // The shown children of an object that have a place on screen.
  std::vector<Piece> PiecesBelow(const std::string& path) {
    std::vector<Piece> out;
    rb::GameObject* parent = Find(path);
    if (!parent) {
      ADD_FAILURE() << "no " << path;
      return out;
    }
    for (const auto& child : parent->children())
      if (child->activeInHierarchy())
        if (auto r = ui().ScreenRectOf(*child)) out.push_back({child->Path(), *r});
    return out;
  }
  void ExpectApart(const std::vector<Piece>& pieces) {
    for (size_t i = 0; i < pieces.size(); ++i)
      for (size_t j = i + 1; j < pieces.size(); ++j)
        EXPECT_FALSE(Overlap(pieces[i].rect, pieces[j].rect))
            << Describe(pieces[i]) << " overlaps " << Describe(pieces[j]);
  }
  void ExpectInside(const std::vector<Piece>& pieces, const rb::ui::Rect& outer, const std::string& what) {
    for (const Piece& p : pieces) EXPECT_TRUE(Inside(p.rect, outer)) << Describe(p) << " leaves " << what;
  }
  void ShowMessages() {
    for (const char* m : {"/Canvas/Hud/Health Info", "/Canvas/Hud/Damage Info", "/Canvas/Hud/Kill PopUp",
                          "/Canvas/Hud/Enemies Coming", "/Canvas/Hud/Boss Coming"})
      Find(m)->SetActive(true);
    Find("/Canvas/Hud/Health Info/Text")->GetComponent<rb::ui::Text>()->SetText("LOW HEALTH, REFILL QUICKLY");
    Find("/Canvas/Hud/Damage Info/Text")->GetComponent<rb::ui::Text>()->SetText("BAD HIT");
  }
  // Runs frames until the object is shown (or the frames run out).
  bool FramesUntilShown(const std::string& path, int limit = 2000) {
    for (int i = 0; i < limit && !Find(path)->activeInHierarchy(); ++i) Frames(1);
    return Find(path)->activeInHierarchy();
  }
};

TEST_F(HudLayout, EveryPieceInsideTheWindowAndNoneOverAnother) {
  // Arcade shows the kill count, coins mode also the pickup score.
  for (int mode : {0, 3}) {
    NewGameWorld();
    StartLevel({mode, 0, 0, 0});
    ASSERT_TRUE(PastTheIntro());
    Frames(2);
    ShowMessages();
    EXPECT_EQ(Shown("/Canvas/Hud/Top Bar/Coin Score"), mode == 3);
    for (Size s : kSizes) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " at " << s.w << "x" << s.h);
      LayOutAt(s);
      const rb::ui::Rect screen{{0, 0}, {static_cast<float>(s.w), static_cast<float>(s.h)}};
      // The top bar's labels sit apart inside the bar.
      const auto bar = ui().ScreenRectOf(*Find("/Canvas/Hud/Top Bar"));
      ASSERT_TRUE(bar);
      const std::vector<Piece> barPieces = PiecesBelow("/Canvas/Hud/Top Bar");
      EXPECT_GE(barPieces.size(), 7u);
      ExpectInside(barPieces, *bar, "the top bar");
      ExpectApart(barPieces);
      // Everything else of the HUD and the driving controls: inside the window, apart from each other.
      std::vector<Piece> pieces = PiecesBelow("/Canvas/Hud");
      for (const Piece& p : PiecesBelow("/Canvas/Vehicle Controls")) pieces.push_back(p);
      EXPECT_GE(pieces.size(), 16u);
      ExpectInside(pieces, screen, "the window");
      ExpectApart(pieces);
      // The pieces inside buttons and pop-ups stay inside them.
      for (const char* holder : {"/Canvas/Hud/Kill PopUp", "/Canvas/Hud/Bullet Button", "/Canvas/Hud/Missile Button",
                                 "/Canvas/Hud/Nitro Button", "/Canvas/Hud/Health Button"}) {
        const auto r = ui().ScreenRectOf(*Find(holder));
        ASSERT_TRUE(r) << holder;
        ExpectInside(PiecesBelow(holder), *r, holder);
      }
    }
  }
}

struct ResultCase {
  int mode;
  bool win;
  const char* caption;       // the caption object shown before the panel
  const char* wording;       // its wording in this mode
  const char* panel;
  std::vector<std::string> buttons;
};

TEST_F(HudLayout, AResultPanelClearsThePlayScreenAndItsButtonsArePressable) {
  rb::test::ExpectErrorLine("Level Fail Called");
  const ResultCase cases[] = {
      {0, true, "/Canvas/Captions/Survived", "LEVEL COMPLETE", "/Canvas/Win Panel",
       {"Main Menu Button", "Retry Button", "Next Button"}},
      {1, true, "/Canvas/Captions/Survived", "YOU SURVIVED", "/Canvas/Win Panel",
       {"Main Menu Button", "Retry Button", "Next Button"}},
      {0, false, "/Canvas/Captions/Failed To Survive", "WRECKED", "/Canvas/Game Over Arcade",
       {"Main Menu Button", "Retry Button"}},
      {1, false, "/Canvas/Captions/Failed To Survive", "FAILED TO SURVIVE", "/Canvas/Game Over Survival",
       {"Main Menu Button", "Retry Button"}},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.win ? " win" : " fail"));
    NewGameWorld();
    StartLevel({c.mode, 0, 0, 0});
    ASSERT_TRUE(PastTheIntro());
    Frames(2);
    ASSERT_TRUE(Shown("/Canvas/Vehicle Controls"));
    if (c.win) GameController::Instance()->LevelWin();
    else GameController::Instance()->LevelFail();
    ASSERT_TRUE(FramesUntilShown(c.caption));
    EXPECT_EQ(Label(c.caption), c.wording);
    ASSERT_TRUE(FramesUntilShown(std::string(c.panel) + "/" + c.buttons.back()));
    Frames(1);
    EXPECT_FALSE(Shown("/Canvas/Vehicle Controls"));
    for (const char* caption : {"/Canvas/Captions/Congratulations", "/Canvas/Captions/Survived",
                                "/Canvas/Captions/Failed To Survive", "/Canvas/Captions/Try Again"})
      EXPECT_FALSE(Shown(caption)) << caption << " shows through the panel";
    if (c.win) { EXPECT_EQ(Label("/Canvas/Win Panel/Title"), c.mode == 1 ? "SURVIVED" : "LEVEL COMPLETE"); }
    for (Size s : kSizes) {
      SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
      LayOutAt(s);
      const auto panel = ui().ScreenRectOf(*Find(c.panel));
      ASSERT_TRUE(panel);
      EXPECT_TRUE(Inside(*panel, {{0, 0}, {static_cast<float>(s.w), static_cast<float>(s.h)}}));
      const std::vector<Piece> pieces = PiecesBelow(c.panel);
      ExpectInside(pieces, *panel, c.panel);
      ExpectApart(pieces);
      for (const std::string& b : c.buttons) {
        rb::GameObject* button = Find(std::string(c.panel) + "/" + b);
        const auto r = ui().ScreenRectOf(*button);
        ASSERT_TRUE(r) << b;
        const rb::ui::Selectable* hit = ui().SelectableAt(r->centre());
        EXPECT_TRUE(hit && hit->gameObject() == button) << b << " is covered";
      }
    }
  }
}

}  // namespace
