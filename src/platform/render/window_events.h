#pragma once
// What the window itself does with an SDL event before the game sees it:
//   - the close button or SIGTERM (SDL_QUIT) ends the run;
//   - F11 toggles full screen (held down, its repeats do nothing), and the game never sees it;
//   - losing the focus or being minimised pauses the app, and it resumes only once it has both the focus
//     and its size back; events of other windows change nothing.
#include <optional>

union SDL_Event;

namespace rb {

struct WindowEventResult {
  bool quit = false;
  bool toggleFullscreen = false;
  bool consumed = false;             // not passed on to the game's input
  std::optional<bool> pauseChanged;  // the app went to the background (true) or came back (false)
};

class WindowEventFilter {
 public:
  explicit WindowEventFilter(unsigned int windowId) : windowId_(windowId) {}
  WindowEventResult Handle(const SDL_Event& event);
  bool paused() const { return focusLost_ || minimised_; }

 private:
  unsigned int windowId_;
  bool focusLost_ = false;
  bool minimised_ = false;
};

}  // namespace rb
