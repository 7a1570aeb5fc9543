#pragma once
// The game's window with its OpenGL 3.3 core context (SDL2; GL functions through libepoxy).
#include <memory>
#include <string>

#include "platform/render/image.h"

namespace rb::gl {
class WorkQueue;
}

struct SDL_Window;

namespace rb {

struct WindowOptions {
  std::string title = "Ramblast";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;  // the desktop's resolution, no mode change
  bool vsync = true;
  bool resizable = true;
  bool hidden = false;      // for benchmarks and tests
};

class GameWindow {
 public:
  // Opens the window and makes its context current; nothing (and the reason) when no display or no GL
  // 3.3 context can be had.
  static std::unique_ptr<GameWindow> Open(const WindowOptions& options, std::string* error = nullptr);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  SDL_Window* sdlWindow() const { return window_; }
  unsigned int windowId() const;
  // Size of the window in window pixels (those of mouse and touch positions).
  void Size(int& width, int& height) const;
  // Size in pixels of what GL draws into (can differ from the window size on high-density screens).
  void DrawableSize(int& width, int& height) const;
  bool fullscreen() const;
  // Full screen covers the window's display at the desktop's resolution; leaving it gives the window its
  // windowed size and place back.
  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!fullscreen()); }
  bool vsync() const { return vsync_; }
  // Shows the frame drawn, then waits until the GL driver has finished the frame before it, so it never
  // holds more than the one just shown while the next is made. Without a display to pace it (the offscreen
  // driver, no vsync) a software driver would otherwise queue frame after frame, each holding every
  // triangle it has binned (a level at high quality grew to 1.1 GB that way). Within a frame the renderer
  // hands its work over in parts through the window's queue (gl::WorkQueue), which bounds it further.
  void SwapBuffers();
  // The frame drawn since the last swap, rows from the top, alpha 255 everywhere.
  ImagePixels ReadPixels() const;
  // "Mesa llvmpipe ..." and the like, for logs.
  std::string rendererName() const;

 private:
  GameWindow() = default;
  struct Place {
    int x = 0, y = 0, w = 0, h = 0;
  };
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  Place windowed_;  // where the window was before it went full screen
  bool vsync_ = false;
  std::unique_ptr<gl::WorkQueue> work_;  // how far the game may get ahead of the driver
};

}  // namespace rb
