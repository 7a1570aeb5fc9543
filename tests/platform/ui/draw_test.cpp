// Drawing the interface with GL: a window from SDL's offscreen driver (no display needed), one frame of a
// small canvas, and the pixels read back where the panel, the filled bar, a picture and a label are.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "platform/render/window.h"
#include "ui_test_support.h"

using namespace rb;
using namespace rb::ui;
using namespace rb::ui::test;

namespace {

struct Rgb {
  int r, g, b;
};
Rgb At(const ImagePixels& p, glm::vec2 window) {
  uint32_t c = p.At(static_cast<int>(window.x), static_cast<int>(window.y));
  return {static_cast<int>(c >> 24), static_cast<int>((c >> 16) & 255), static_cast<int>((c >> 8) & 255)};
}

TEST(UiDraw, PanelsFillsPicturesAndLabelsLandWhereTheyAreLaidOut) {
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  WindowOptions wo;
  wo.hidden = true;
  wo.vsync = false;
  std::string why;
  auto window = GameWindow::Open(wo, &why);
  if (!window) GTEST_SKIP() << "no GL here: " << why;

  RunOptions options;
  options.headless = false;
  UiWorld w(options);
  w.input->SetScreenSize(1280, 720);
  GameObject* canvas = w.MakeCanvas();
  GameObject* panel = w.MakeRect("Panel", canvas, {320, 360}, {640, 720});
  panel->AddComponent<Panel>()->color = {1, 0, 0, 1};
  GameObject* bar = w.MakeRect("Bar", canvas, {960, 600}, {400, 40});  // x 760..1160
  Image* fill = bar->AddComponent<Image>();
  fill->color = {0, 0, 1, 1};
  fill->fillMethod = FillMethod::Horizontal;
  fill->SetFillAmount(0.5f);
  GameObject* pic = w.MakeRect("Picture", canvas, {960, 360}, {100, 100});
  pic->AddComponent<RawImage>()->SetTexture(Sprite::Solid(4, 4, 0x00FF00FF));
  GameObject* label = w.MakeRect("Label", canvas, {960, 150}, {400, 120});
  Text* text = label->AddComponent<Text>();
  text->text = "8888";
  text->fontSize = 80;
  text->bold = true;
  GameObject* hidden = w.MakeRect("Hidden", canvas, {960, 150}, {400, 120});
  hidden->AddComponent<Panel>()->color = {1, 1, 0, 1};
  hidden->SetActive(false);

  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  w.ui->Layout();
  w.ui->Render();
  ImagePixels shot = window->ReadPixels();
  ASSERT_EQ(shot.width, 1280);

  auto red = At(shot, UiWorld::Screen({100, 100}));
  EXPECT_GT(red.r, 200);
  EXPECT_LT(red.g, 30);
  auto filled = At(shot, UiWorld::Screen({800, 600}));
  EXPECT_GT(filled.b, 200);
  auto unfilled = At(shot, UiWorld::Screen({1100, 600}));  // past half of the bar
  EXPECT_LT(unfilled.b, 30);
  auto green = At(shot, UiWorld::Screen({960, 360}));
  EXPECT_GT(green.g, 200);
  EXPECT_LT(green.r, 30);
  // The label: some white pixels inside its rectangle, none of the hidden panel's yellow.
  int white = 0, yellow = 0;
  for (int y = 720 - 210; y < 720 - 90; y += 2)
    for (int x = 760; x < 1160; x += 2) {
      auto c = At(shot, {x, y});
      if (c.r > 200 && c.g > 200 && c.b > 200) ++white;
      if (c.r > 200 && c.g > 200 && c.b < 50) ++yellow;
    }
  EXPECT_GT(white, 50);
  EXPECT_EQ(yellow, 0);

  w.ui->Shutdown();
  window.reset();
  SDL_Quit();
}

// A rounded box leaves its corners open and casts a soft shadow below; the focused button wears a ring
// just outside its edges.
TEST(UiDraw, RoundedBoxesShadowsAndTheFocusRing) {
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  WindowOptions wo;
  wo.hidden = true;
  wo.vsync = false;
  std::string why;
  auto window = GameWindow::Open(wo, &why);
  if (!window) GTEST_SKIP() << "no GL here: " << why;

  RunOptions options;
  options.headless = false;
  UiWorld w(options);
  w.input->SetScreenSize(1280, 720);
  GameObject* canvas = w.MakeCanvas();
  GameObject* box = w.MakeRect("Box", canvas, {320, 360}, {400, 300});  // x 120..520, y 210..510
  Image* img = box->AddComponent<Image>();
  img->color = {1, 1, 1, 1};
  img->cornerRadius = 40;
  img->shadow = 20;
  Button* b = w.MakeButton("Button", canvas, {960, 360});  // x 860..1060, y 320..400
  b->GetComponent<Image>()->color = {0, 0, 1, 1};
  w.ui->SetFocus(b);

  glClearColor(0.5f, 0.5f, 0.5f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  w.ui->Layout();
  w.ui->Render();
  ImagePixels shot = window->ReadPixels();

  EXPECT_GT(At(shot, UiWorld::Screen({320, 360})).r, 240);      // the middle
  EXPECT_GT(At(shot, UiWorld::Screen({124, 360})).r, 240);      // the middle of an edge
  EXPECT_LT(At(shot, UiWorld::Screen({123, 507})).r, 200);      // a corner: no white there
  EXPECT_LT(At(shot, UiWorld::Screen({320, 200})).r, 120);      // the shadow below the box
  EXPECT_NEAR(At(shot, UiWorld::Screen({320, 560})).r, 127, 6);  // nothing far above it
  auto ring = At(shot, UiWorld::Screen({960, 405}));             // just above the button
  EXPECT_GT(ring.r, 200);
  EXPECT_GT(ring.g, 200);
  EXPECT_GT(ring.b, 200);
  EXPECT_NEAR(At(shot, UiWorld::Screen({960, 420})).r, 127, 6);  // the ring is thin

  w.ui->Shutdown();
  window.reset();
  SDL_Quit();
}

}  // namespace
