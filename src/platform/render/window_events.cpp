/*
 * Maps one SDL event to a result for the caller to act on. Only the two flags behind paused() last
 * between calls, so events must arrive in order.
 */
#include "platform/render/window_events.h"

#include <SDL.h>

namespace rb {

WindowEventResult WindowEventFilter::Handle(const SDL_Event& e) {
  WindowEventResult r;
  if (e.type == SDL_QUIT) {
    r.quit = true;
  } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
    r.toggleFullscreen = !e.key.repeat;
    r.consumed = true;
  } else if (e.type == SDL_KEYUP && e.key.keysym.sym == SDLK_F11) {
    r.consumed = true;
  } else if (e.type == SDL_WINDOWEVENT && e.window.windowID == windowId_) {
    const bool before = paused();
    switch (e.window.event) {
      case SDL_WINDOWEVENT_FOCUS_LOST: focusLost_ = true; break;
      case SDL_WINDOWEVENT_FOCUS_GAINED: focusLost_ = false; break;
      case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
      default: break;
    }
    // Comparing before and after reports only real changes: focus lost, then minimised gives true
    // once, and restoring without focus gives nothing.
    if (paused() != before) r.pauseChanged = paused();
  }
  return r;
}

}  // namespace rb
