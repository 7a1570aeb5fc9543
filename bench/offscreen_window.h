#pragma once
// What the drawing benchmarks share: one hidden 1280x720 window on SDL's offscreen driver (software GL
// unless SDL_VIDEODRIVER says otherwise), and the process's CPU time, the cost of a frame when software GL
// rasterises on threads of its own.
#include <sys/resource.h>

#include <cstdlib>

#include "platform/render/window.h"

namespace bench {

inline rb::GameWindow* TheWindow() {
  static rb::GameWindow* window = [] {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    rb::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    o.hidden = true;
    o.resizable = false;
    return rb::GameWindow::Open(o).release();  // kept until the process ends
  }();
  return window;
}

// CPU seconds of every thread of the process so far.
inline double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

}  // namespace bench
