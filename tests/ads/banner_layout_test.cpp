// The banner in the level scene of the game's own content, laid out at the window sizes players use: it sits
// at the top, inside the window, and covers none of the heads-up display or the driving controls.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "level_test_support.h"
#include "platform/ads/ad_overlay.h"
#include "platform/input/input_system.h"
#include "platform/ui/ui_system.h"

using namespace ramblast::test;

namespace {

bool Overlap(const rb::ui::Rect& a, const rb::ui::Rect& b) {
  const float eps = 0.5f;
  return a.min.x < b.max.x - eps && b.min.x < a.max.x - eps && a.min.y < b.max.y - eps && b.min.y < a.max.y - eps;
}

class BannerLayout : public LevelTest {};

TEST_F(BannerLayout, TheBannerCoversNoneOfTheHudAndNoDrivingControl) {
  NewGameWorld(/*headless=*/true, /*offline=*/false);
  rb::ads::AdsSystem::Of(world()).SetServer("");  // the house ads
  StartLevel({3, 0, 0, 0});                        // coins mode: the top bar's fullest
  rb::ads::AdBanner* banner = nullptr;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!(banner = world().FindObjectOfType<rb::ads::AdBanner>()) && std::chrono::steady_clock::now() < until) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_NE(banner, nullptr);
  for (int i = 0; i < 1200 && !Find("/Canvas/Vehicle Controls")->activeInHierarchy(); ++i) Frames(1);  // after the intro
  ASSERT_TRUE(Find("/Canvas/Vehicle Controls")->activeInHierarchy());
  auto& ui = *rb::ui::UiSystem::Of(world());
  for (auto [w, h] : std::vector<std::pair<int, int>>{{1280, 720}, {1920, 1080}, {2340, 1080}, {2400, 1080}, {800, 450}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    rb::InputSystem::Of(world())->SetScreenSize(w, h);
    ui.Layout();
    const auto strip = ui.ScreenRectOf(*banner->gameObject()->FindChild("Strip"));
    ASSERT_TRUE(strip);
    EXPECT_NEAR(strip->min.y, 0, 0.5);  // at the top edge
    EXPECT_NEAR(strip->centre().x, w / 2.0f, 0.5);
    std::vector<rb::GameObject*> pieces;
    for (const char* holder : {"/Canvas/Hud/Top Bar", "/Canvas/Hud", "/Canvas/Vehicle Controls"})
      for (const auto& child : Find(holder)->children())
        if (child->activeInHierarchy() && child->name != "Top Bar") pieces.push_back(child.get());
    ASSERT_GE(pieces.size(), 16u);
    for (rb::GameObject* p : pieces)
      if (auto r = ui.ScreenRectOf(*p)) { EXPECT_FALSE(Overlap(*strip, *r)) << "the banner covers " << p->Path(); }
  }
}

}  // namespace
