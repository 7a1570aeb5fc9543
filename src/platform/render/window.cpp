#include "platform/render/window.h"

#include <epoxy/gl.h>
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/core/log.h"
#include "platform/render/gl_work_queue.h"

namespace rb {

namespace {
// The work goes to the driver in parts of about this many triangles, each waiting for the part before it:
// the driver draws one part while the game makes the next. A level frame at the high quality is two to
// three parts (its shadow pass included). With software GL at 1280x720 a level run's peak memory falls
// from about 270 MB to about 180 MB. Smaller parts save a few MB more but wake the driver's threads more
// often (30 000 triangles waiting two back: 2-4 % more CPU per frame); larger ones hold more.
constexpr uint64_t kPartTriangles = 60000;
constexpr size_t kLagParts = 1;
}  // namespace

std::unique_ptr<GameWindow> GameWindow::Open(const WindowOptions& o, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return nullptr;
  };
  // Wayland needs its runtime folder; without one, probing it only prints an alarming line on stderr.
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("XDG_RUNTIME_DIR") && !std::getenv("WAYLAND_DISPLAY"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no display: ") + SDL_GetError());
  std::unique_ptr<GameWindow> w(new GameWindow());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                o.width > 0 ? o.width : 1280, o.height > 0 ? o.height : 720, flags);
  if (!w->window_) {
    std::string why = std::string("the window cannot be opened: ") + SDL_GetError();
    w.reset();
    return fail(why);
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    std::string why = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
    w.reset();
    return fail(why);
  }
  if (o.fullscreen) w->SetFullscreen(true);
  SDL_GL_MakeCurrent(w->window_, w->context_);
  if (epoxy_gl_version() < 33) {
    std::string why = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                      std::to_string(epoxy_gl_version() % 10);
    w.reset();
    return fail(why);
  }
  if (o.vsync) w->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  else SDL_GL_SetSwapInterval(0);
  w->work_ = std::make_unique<gl::WorkQueue>(kPartTriangles, kLagParts);
  gl::WorkQueue::SetCurrent(w->work_.get());
  log::Info("window: {} ({})", w->rendererName(), w->vsync_ ? "vsync" : "no vsync");
  return w;
}

GameWindow::~GameWindow() {
  work_.reset();  // its fences go with the context
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

unsigned int GameWindow::windowId() const { return SDL_GetWindowID(window_); }

void GameWindow::Size(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

void GameWindow::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

bool GameWindow::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

// Not every desktop makes a window as large as its screen when asked: an X server without a window
// manager leaves it at its old size while SDL reports the screen's, and GL then draws the frame into the
// old corner. So the window is first placed over its whole display here, and the request for full screen
// comes on top of that.
void GameWindow::SetFullscreen(bool on) {
  if (on == fullscreen()) return;
  if (on) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect screen;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetDisplayBounds(display, &screen) == 0) {
      SDL_SetWindowPosition(window_, screen.x, screen.y);
      SDL_SetWindowSize(window_, screen.w, screen.h);
    }
  }
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::Warn("full screen cannot be {}: {}", on ? "entered" : "left", SDL_GetError());
    return;
  }
  if (!on && windowed_.w > 0 && windowed_.h > 0) {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
}

void GameWindow::SwapBuffers() {
  SDL_GL_SwapWindow(window_);
  if (work_) work_->EndFrame();
}

ImagePixels GameWindow::ReadPixels() const {
  ImagePixels img;
  DrawableSize(img.width, img.height);
  if (img.width <= 0 || img.height <= 0) return {};
  std::vector<uint8_t> raw(static_cast<size_t>(img.width) * img.height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  img.rgba.resize(raw.size());
  const size_t row = static_cast<size_t>(img.width) * 4;
  for (int y = 0; y < img.height; ++y)  // GL's rows start at the bottom
    std::memcpy(&img.rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(img.height - 1 - y) * row], row);
  // Blending can leave alpha below 1 in the window's buffer; a screenshot is opaque.
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  return img;
}

std::string GameWindow::rendererName() const {
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(r ? r : "?") + ", GL " + (v ? v : "?");
}

}  // namespace rb
