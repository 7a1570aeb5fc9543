// Canvas scaling across phone aspects, anchors and the Transform on top of them, image fill amounts,
// and the slider's value and change event.
#include <gtest/gtest.h>

#include <cmath>

#include "ui_test_support.h"

using namespace rb;
using namespace rb::ui;
using namespace rb::ui::test;

namespace {

// ---- canvas scaling ----

struct Aspect {
  glm::ivec2 screen;
  float scale;        // window pixels per canvas unit
  glm::vec2 canvas;   // canvas size in units
};

class CanvasScale : public ::testing::TestWithParam<Aspect> {};

TEST_P(CanvasScale, KeepsTheReferenceHeightAndTheAspectOfEveryElement) {
  UiWorld w;
  w.input->SetScreenSize(GetParam().screen.x, GetParam().screen.y);
  GameObject* canvas = w.MakeCanvas();
  // A 100x50 button pinned 20 units inside the top-right corner.
  GameObject* corner = w.world.CreateObject("Corner", canvas);
  auto* rt = corner->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
  rt->anchoredPosition = {-20, -20};
  rt->sizeDelta = {100, 50};
  corner->AddComponent<Image>();
  w.Frame();

  const float s = GetParam().scale;
  EXPECT_NEAR(canvas->GetComponent<Canvas>()->ScaleFor(GetParam().screen), s, 1e-4);
  glm::vec2 size = canvas->GetComponent<Canvas>()->SizeFor(GetParam().screen);
  EXPECT_NEAR(size.x, GetParam().canvas.x, 0.01);
  EXPECT_NEAR(size.y, GetParam().canvas.y, 0.01);
  auto r = w.ui->ScreenRectOf(*corner);
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->size().x, 100 * s, 0.01);  // not stretched: the same factor on both axes
  EXPECT_NEAR(r->size().y, 50 * s, 0.01);
  EXPECT_NEAR(r->max.x, GetParam().screen.x - 20 * s, 0.01);
  EXPECT_NEAR(r->min.y, 20 * s, 0.01);  // window y grows downwards
}

INSTANTIATE_TEST_SUITE_P(Ui, CanvasScale,
                         ::testing::Values(Aspect{{1280, 720}, 1.0f, {1280, 720}},
                                           Aspect{{1920, 1080}, 1.5f, {1280, 720}},
                                           Aspect{{2400, 1080}, 1.5f, {1600, 720}},   // 20:9
                                           Aspect{{2340, 1080}, 1.5f, {1560, 720}},   // 19.5:9
                                           Aspect{{960, 720}, 1.0f, {960, 720}}));    // 4:3 tablet

TEST(UiLayout, MatchingTheWidthKeepsTheReferenceWidth) {
  Canvas c;
  c.matchWidthOrHeight = 0;
  EXPECT_NEAR(c.ScaleFor({2400, 1080}), 2400.0f / 1280.0f, 1e-4);
  c.matchWidthOrHeight = 0.5f;  // halfway in log space: the geometric mean of the two
  EXPECT_NEAR(c.ScaleFor({2560, 720}), std::sqrt(2.0f), 1e-4);
}

TEST(UiLayout, StretchedChildFollowsItsParentAndTheTransformMovesScalesAndTurnsIt) {
  UiWorld w;
  GameObject* canvas = w.MakeCanvas();
  GameObject* box = w.MakeRect("Box", canvas, {640, 360}, {200, 100});
  GameObject* inner = w.world.CreateObject("Inner", box);
  auto* rt = inner->AddComponent<RectTransform>();
  rt->Stretch();
  rt->sizeDelta = {-20, -20};  // 10 units inside each edge
  inner->AddComponent<Image>();
  w.Frame();
  auto r = w.ui->ScreenRectOf(*inner);
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->min.x, 550, 0.01);
  EXPECT_NEAR(r->max.x, 730, 0.01);

  box->transform().SetLocalPosition({100, 0, 0});
  box->transform().SetLocalScale({2, 2, 1});
  w.Frame();
  r = w.ui->ScreenRectOf(*inner);
  EXPECT_NEAR(r->min.x, 740 - 180, 0.01);
  EXPECT_NEAR(r->max.x, 740 + 180, 0.01);

  // A quarter turn about the pivot: the wide box stands upright, and the pointer hits it there.
  box->transform().SetLocalScale({1, 1, 1});
  box->transform().SetLocalPosition({0, 0, 0});
  box->transform().SetLocalEulerAngles({0, 0, 90});
  w.Frame();
  r = w.ui->ScreenRectOf(*inner);
  EXPECT_NEAR(r->size().x, 80, 0.01);
  EXPECT_NEAR(r->size().y, 180, 0.01);
  EXPECT_EQ(w.ui->GraphicAt(UiWorld::Screen({640, 440})), inner->GetComponent<Image>());
  EXPECT_EQ(w.ui->GraphicAt(UiWorld::Screen({720, 360})), nullptr);
}

// ---- fill amounts ----

struct Fill {
  FillMethod method;
  int origin;
  float amount;
  float area;  // fraction of the rectangle covered
};

class FillArea : public ::testing::TestWithParam<Fill> {};

TEST_P(FillArea, CoversTheFractionOfTheRectangle) {
  Rect r{{10, 20}, {210, 120}};  // 200 x 100: radial fills work on a stretched square
  auto t = FillTriangles(r, GetParam().method, GetParam().origin, GetParam().amount, true);
  EXPECT_NEAR(TrianglesArea(t) / (200 * 100), GetParam().area, 1e-4);
  for (const auto& v : t) {
    EXPECT_TRUE(r.Contains(v.pos));
    EXPECT_GE(v.uv.x, -1e-5f);
    EXPECT_LE(v.uv.x, 1 + 1e-5f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ui, FillArea,
    ::testing::Values(Fill{FillMethod::None, 0, 1, 1}, Fill{FillMethod::None, 0, 0, 0},
                      Fill{FillMethod::Horizontal, 0, 0.3f, 0.3f}, Fill{FillMethod::Horizontal, 1, 0.3f, 0.3f},
                      Fill{FillMethod::Vertical, 0, 0.75f, 0.75f}, Fill{FillMethod::Horizontal, 0, 1.7f, 1},
                      Fill{FillMethod::Horizontal, 0, -0.5f, 0}, Fill{FillMethod::Horizontal, 0, NAN, 0},
                      Fill{FillMethod::Radial360, 0, 0.125f, 0.125f}, Fill{FillMethod::Radial360, 2, 0.25f, 0.25f},
                      Fill{FillMethod::Radial360, 1, 0.5f, 0.5f}, Fill{FillMethod::Radial360, 3, 0.875f, 0.875f},
                      Fill{FillMethod::Radial360, 0, 1, 1}, Fill{FillMethod::Radial360, 0, 0, 0}));

TEST(UiFill, HorizontalFillGrowsFromItsOrigin) {
  Rect r{{0, 0}, {100, 10}};
  for (auto v : FillTriangles(r, FillMethod::Horizontal, 0, 0.4f, true)) EXPECT_LE(v.pos.x, 40 + 1e-4);
  for (auto v : FillTriangles(r, FillMethod::Horizontal, 1, 0.4f, true)) EXPECT_GE(v.pos.x, 60 - 1e-4);
}

TEST(UiFill, RadialFillSweepsClockwiseOrCounterClockwiseFromTheTop) {
  Rect r{{-1, -1}, {1, 1}};
  // A quarter from the top, clockwise, is the top-right quarter; counter-clockwise the top-left one.
  for (auto v : FillTriangles(r, FillMethod::Radial360, 2, 0.25f, true)) {
    EXPECT_GE(v.pos.x, -1e-5);
    EXPECT_GE(v.pos.y, -1e-5);
  }
  for (auto v : FillTriangles(r, FillMethod::Radial360, 2, 0.25f, false)) {
    EXPECT_LE(v.pos.x, 1e-5);
    EXPECT_GE(v.pos.y, -1e-5);
  }
}

TEST(UiFill, ImageFillAmountIsKeptBetweenZeroAndOne) {
  Image img;
  for (auto [in, out] : std::vector<std::pair<float, float>>{{0.42f, 0.42f}, {1.3f, 1}, {-2, 0}, {NAN, 0}}) {
    img.SetFillAmount(in);
    EXPECT_EQ(img.GetFillAmount(), out) << in;
  }
}

// ---- slider ----

struct SliderScene {
  UiWorld w;
  Slider* slider;
  Image* fill;
  std::vector<float> events;
  SliderScene() {
    GameObject* canvas = w.MakeCanvas();
    GameObject* bar = w.MakeRect("Volume", canvas, {640, 360}, {400, 40});  // x 440..840
    bar->AddComponent<Image>();
    GameObject* fillObject = w.world.CreateObject("Fill", bar);
    fillObject->AddComponent<RectTransform>()->Stretch();
    fill = fillObject->AddComponent<Image>();
    fill->fillMethod = FillMethod::Horizontal;
    fill->raycastTarget = false;
    slider = bar->AddComponent<Slider>();
    slider->fillRect = fillObject;
    slider->SetValueWithoutNotify(1);
    slider->onValueChanged.AddListener([this] { events.push_back(slider->GetValue()); });
  }
};

TEST(UiSlider, PointerSetsTheValueAlongTheBarAndRaisesTheEventWithIt) {
  SliderScene s;
  s.w.Frame();
  s.w.PressAt(UiWorld::Screen({540, 360}));  // a quarter along
  s.w.Frame();
  EXPECT_FLOAT_EQ(s.slider->GetValue(), 0.25f);
  EXPECT_FLOAT_EQ(s.fill->GetFillAmount(), 0.25f);
  s.w.input->InjectMouseMove(UiWorld::Screen({2000, 360}));  // dragged past the end
  s.w.Frame();
  EXPECT_FLOAT_EQ(s.slider->GetValue(), 1.0f);
  s.w.ReleaseAt(UiWorld::Screen({2000, 360}));
  s.w.Frame();
  s.w.Frame();
  ASSERT_EQ(s.events.size(), 2u);  // 0.25, then 1; no event while the value stays
  EXPECT_FLOAT_EQ(s.events[0], 0.25f);
  EXPECT_FLOAT_EQ(s.events[1], 1.0f);
}

TEST(UiSlider, SetValueClampsAndNotifiesOnlyOnChange) {
  SliderScene s;
  s.slider->SetValue(0.5f);
  s.slider->SetValue(0.5f);
  s.slider->SetValue(7);
  s.slider->SetValue(NAN);
  s.slider->SetValueWithoutNotify(0.3f);
  EXPECT_EQ(s.events, (std::vector<float>{0.5f, 1.0f, 0.0f}));
  EXPECT_FLOAT_EQ(s.slider->GetValue(), 0.3f);
  EXPECT_FLOAT_EQ(s.fill->GetFillAmount(), 0.3f);
}

TEST(UiSlider, LockedSliderIgnoresThePointer) {
  SliderScene s;
  s.slider->SetInteractable(false);
  s.w.Frame();
  s.w.ClickAt(UiWorld::Screen({540, 360}));
  EXPECT_FLOAT_EQ(s.slider->GetValue(), 1.0f);
  EXPECT_TRUE(s.events.empty());
}

}  // namespace

// A picture from a file is held as the file's bytes until it is drawn: its size is known at once, and its
// pixels, when asked for, are the file's.
TEST(Sprites, APictureFromAFileGivesTheFilesPixelsWhenAskedFor) {
  const std::string path = std::string(RAMBLAST_SOURCE_DIR) + "/content/ads/house/images/adchoices.png";
  const auto decoded = LoadImageFile(path);
  ASSERT_TRUE(decoded.has_value());
  const SpriteRef sprite = Sprite::LoadFile(path);
  EXPECT_EQ(sprite->width(), decoded->width);
  EXPECT_EQ(sprite->height(), decoded->height);
  EXPECT_EQ(sprite->pixels(), decoded->rgba);
  EXPECT_EQ(sprite->image().width, decoded->width);
  EXPECT_THROW(Sprite::KeepEncoded("", ImagePixels{}), std::invalid_argument);
}
