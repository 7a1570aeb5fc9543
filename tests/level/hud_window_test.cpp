// The level in a real window on an X display: resizing the window and switching full screen on and off
// reach the 3D view and the interface every time. After each change the picture is the window's size with
// the 3D view over all of it (no black part that no camera drew), the interface is laid out for that size,
// and every piece of the HUD and the driving controls is inside the window.
//
// A virtual X server (Xvfb, 1920x1080, no window manager) is started for the test when the machine has
// one; without it the test is skipped. Without a window manager nothing but the game itself makes the
// window cover the screen, which is where full screen used to leave the game in a 1280x720 corner.
#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "level_test_support.h"
#include "platform/input/input_system.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

using namespace ramblast::test;

namespace {

// A virtual X server of its own for the test's windows.
class VirtualDisplay {
 public:
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The display name (":N"), or "" when no server could be started.
  std::string Start(int width, int height) {
    std::string server;
    std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin");
    for (std::string dir; std::getline(path, dir, ':');)
      if (access((dir + "/Xvfb").c_str(), X_OK) == 0) {
        server = dir + "/Xvfb";
        break;
      }
    if (server.empty()) return "";
    int fds[2];
    if (pipe(fds) != 0) return "";
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      if (!freopen("/dev/null", "w", stderr)) _exit(127);
      const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
      const std::string fd = std::to_string(fds[1]);
      execl(server.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 20000) > 0) {
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    return number.empty() ? "" : ":" + number;
  }

 private:
  pid_t pid_ = -1;
};

class HudWindow : public LevelTest {
 protected:
  void TearDown() override {
    LevelTest::TearDown();
    window_.reset();  // after the world, whose renderer uses the window's context
  }
  // A frame as the window driver runs it: the window's events, the frame, the swap.
  void Frames(int n) {
    rb::InputSystem* input = rb::InputSystem::Of(world());
    for (int i = 0; i < n; ++i) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) input->HandleEvent(e);
      world().Frame(1.0 / 60.0);
      if (i + 1 < n) window_->SwapBuffers();
    }
  }
  // After the last frame (not yet swapped): the picture, the interface's size and the HUD's place.
  void ExpectFills(int w, int h) {
    int ww = 0, wh = 0;
    window_->Size(ww, wh);
    ASSERT_EQ(ww, w);
    ASSERT_EQ(wh, h);
    auto& ui = *rb::ui::UiSystem::Of(world());
    EXPECT_EQ(ui.screenSize(), glm::ivec2(w, h));
    const rb::ImagePixels img = window_->ReadPixels();
    ASSERT_EQ(img.width, w);
    ASSERT_EQ(img.height, h);
    int black = 0, samples = 0;
    for (int y = 0; y < h; y += 7)
      for (int x = 0; x < w; x += 7, ++samples) {
        const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
        if (p[0] < 4 && p[1] < 4 && p[2] < 4) ++black;
      }
    EXPECT_LT(black, samples / 100) << black << " of " << samples << " samples are black: the view does not fill "
                                    << w << "x" << h;
    int pieces = 0;
    for (const char* root : {"/Canvas/Hud", "/Canvas/Vehicle Controls"})
      for (const auto& child : Find(root)->children()) {
        if (!child->activeInHierarchy()) continue;
        auto r = ui.ScreenRectOf(*child);
        ASSERT_TRUE(r) << child->Path();
        ++pieces;
        EXPECT_TRUE(r->min.x >= -0.5f && r->min.y >= -0.5f && r->max.x <= w + 0.5f && r->max.y <= h + 0.5f)
            << child->Path() << " leaves the " << w << "x" << h << " window";
      }
    EXPECT_GE(pieces, 10);
  }

  VirtualDisplay display_;
  std::unique_ptr<rb::GameWindow> window_;
};

TEST_F(HudWindow, ResizesAndFullScreenReachTheViewAndTheHud) {
  const std::string name = display_.Start(1920, 1080);
  if (name.empty()) GTEST_SKIP() << "no X server (Xvfb) on this machine";
  setenv("DISPLAY", name.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  rb::WindowOptions wo;
  wo.vsync = false;
  std::string why;
  window_ = rb::GameWindow::Open(wo, &why);
  if (!window_) GTEST_SKIP() << "no GL window: " << why;

  NewGameWorld(/*headless=*/false);
  ASSERT_TRUE(world().GetSystem<rb::RenderSystem>()->AttachWindow(*window_, &why)) << why;
  StartLevel({0, 0, 0, 0});
  // Past the level's intro, which hides the driving controls.
  rb::GameObject* controls = Find("/Canvas/Vehicle Controls");
  Frames(2);  // the intro starts a hundredth of a second in
  for (int i = 0; i < 900 && !controls->activeInHierarchy(); ++i) Frames(1);
  ASSERT_TRUE(controls->activeInHierarchy());
  Frames(3);
  ExpectFills(1280, 720);

  SDL_SetWindowSize(window_->sdlWindow(), 800, 450);
  Frames(3);
  ExpectFills(800, 450);

  window_->SetFullscreen(true);
  Frames(3);
  ExpectFills(1920, 1080);

  window_->SetFullscreen(false);
  Frames(3);
  ExpectFills(800, 450);
}

}  // namespace
