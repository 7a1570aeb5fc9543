// The game in a window: SDL2 with an OpenGL 3.3 core context, the frame loop on real frame times, and the
// window's own keys and events. With no display it returns kNoDisplay and the app plays the headless demo.
//
// Each frame: every waiting SDL event goes to the input system (F11 toggles full screen and stays here),
// the window's current size goes to the input system (the renderer and the interface ask the window
// themselves), then World::Frame(real seconds since the last frame) draws the scene and the interface, then the buffers
// swap. Focus loss and minimising pause the app: systems hear SetApplicationPaused(true) (the store commits,
// audio pauses) and frames stop, so the game stands still with its time scale as the game left it; when
// the window comes back they hear false and frames go on, with the time away left out. SDL_QUIT (the close
// button, or SIGTERM, which SDL turns into SDL_QUIT) and World::Quit end the loop, and the world is
// destroyed cleanly before the window.
//
// --screenshot FILE [--at-frame N] writes a PNG of frame N (1 when not given) and exits; such runs step
// with the fixed headless frame length, so the same frame always shows the same picture.
#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>

#include "app/app_options.h"
#include "app/game_session.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "platform/render/window_events.h"

namespace rb::app {

namespace {

int RunWindowed(AppOptions& options) {
#ifdef __GLIBC__
  // A software GL driver allocates the triangles of each part of a frame it is handed and frees them once
  // drawn, a few megabytes at a time: kept at the heap's top, those pages are not given back only to be
  // faulted in again a moment later (at the default threshold that costs more system time than it saves).
  mallopt(M_TRIM_THRESHOLD, 16 * 1024 * 1024);
#endif
  WindowOptions wo;
  wo.fullscreen = options.fullscreen;
  wo.width = options.windowWidth;
  wo.height = options.windowHeight;
  const bool screenshot = !options.run.screenshotFile.empty();
  wo.vsync = !screenshot;
  if (!screenshot && options.run.screenshotFrame >= 0)
    log::Warn("--at-frame has no effect without --screenshot");

  std::string why;
  std::unique_ptr<GameWindow> window = GameWindow::Open(wo, &why);
  if (!window) {
    log::Info("{}", why);
    return kNoDisplay;
  }
  options.run.headless = false;
  std::unique_ptr<World> world = StartWorldOrExplain(options);
  if (!world) return kExitCannotStart;
  RenderSystem* render = world->GetSystem<RenderSystem>();
  if (!render || !render->AttachWindow(*window, &why)) {
    std::cerr << "ramblast: the scene cannot be drawn: " << (render ? why : "no renderer installed") << "\n";
    return kExitCannotStart;
  }
  InputSystem* input = InputSystem::Of(*world);

  const int shotFrame = std::max(1, options.run.screenshotFrame);
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  WindowEventFilter windowEvents(window->windowId());
  int frames = 0;
  int rc = kExitOk;
  bool quit = false;
  while (!quit) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      const WindowEventResult r = windowEvents.Handle(e);
      quit = quit || r.quit;
      if (r.toggleFullscreen) window->ToggleFullscreen();
      if (r.pauseChanged) world->SetApplicationPaused(*r.pauseChanged);
      if (input && !r.consumed) input->HandleEvent(e);
    }
    if (quit) break;

    const Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - last) / freq;
    last = now;
    if (windowEvents.paused() && !screenshot) {
      SDL_WaitEventTimeout(nullptr, 100);  // stand still until something happens
      last = SDL_GetPerformanceCounter();  // the time away is not a frame
      continue;
    }
    if (screenshot) dt = options.run.frameSeconds;
    if (input) {  // touch positions come in fractions of the window: they follow every resize
      int w = 0, h = 0;
      window->Size(w, h);
      input->SetScreenSize(w, h);
    }
    world->Frame(dt);
    ++frames;
    if (screenshot && frames >= shotFrame) {
      if (!WritePngFile(window->ReadPixels(), options.run.screenshotFile, &why)) {
        std::cerr << "ramblast: the screenshot cannot be saved: " << why << "\n";
        rc = kExitCannotStart;
      }
      break;
    }
    window->SwapBuffers();
    if (world->quitRequested()) break;
  }
  rc = EndWorld(std::move(world), rc);  // systems shut down (the store commits) while the GL context exists
  window.reset();
  return rc;
}

[[maybe_unused]] const bool kRegistered = RegisterWindowDriver(RunWindowed);

}  // namespace

}  // namespace rb::app
