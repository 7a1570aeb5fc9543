// The window's own handling of events: quit, F11, and the pause on focus loss and minimising.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/render/window_events.h"

using namespace rb;

namespace {

SDL_Event WindowEvent(Uint8 what, Uint32 window = 7) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = window;
  e.window.event = what;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

TEST(WindowEvents, FocusLossAndMinimisingPauseUntilBothAreOver) {
  struct Step {
    Uint8 event;
    std::optional<bool> change;  // what the systems hear
  };
  const Step steps[] = {
      {SDL_WINDOWEVENT_FOCUS_LOST, true},
      {SDL_WINDOWEVENT_MINIMIZED, std::nullopt},  // already paused: nothing more to say
      {SDL_WINDOWEVENT_FOCUS_GAINED, std::nullopt},  // still minimised
      {SDL_WINDOWEVENT_RESTORED, false},
      {SDL_WINDOWEVENT_MINIMIZED, true},
      {SDL_WINDOWEVENT_RESTORED, false},
      {SDL_WINDOWEVENT_FOCUS_GAINED, std::nullopt},  // had it already
      {SDL_WINDOWEVENT_RESIZED, std::nullopt},
  };
  WindowEventFilter f(7);
  int i = 0;
  for (const Step& s : steps) {
    WindowEventResult r = f.Handle(WindowEvent(s.event));
    EXPECT_EQ(r.pauseChanged, s.change) << "step " << i;
    EXPECT_FALSE(r.consumed) << "step " << i;  // the input system hears about the window too
    ++i;
  }
  EXPECT_FALSE(f.paused());
}

TEST(WindowEvents, AnotherWindowsEventsChangeNothing) {
  WindowEventFilter f(7);
  EXPECT_FALSE(f.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, 8)).pauseChanged);
  EXPECT_FALSE(f.paused());
}

TEST(WindowEvents, F11TogglesFullScreenOncePerPressAndTheGameNeverSeesIt) {
  WindowEventFilter f(7);
  WindowEventResult down = f.Handle(Key(SDL_KEYDOWN, SDLK_F11));
  EXPECT_TRUE(down.toggleFullscreen);
  EXPECT_TRUE(down.consumed);
  WindowEventResult held = f.Handle(Key(SDL_KEYDOWN, SDLK_F11, true));
  EXPECT_FALSE(held.toggleFullscreen);
  EXPECT_TRUE(held.consumed);
  EXPECT_TRUE(f.Handle(Key(SDL_KEYUP, SDLK_F11)).consumed);
  WindowEventResult other = f.Handle(Key(SDL_KEYDOWN, SDLK_SPACE));
  EXPECT_FALSE(other.toggleFullscreen);
  EXPECT_FALSE(other.consumed);
}

TEST(WindowEvents, QuitEndsTheRun) {
  WindowEventFilter f(7);
  SDL_Event e{};
  e.type = SDL_QUIT;
  EXPECT_TRUE(f.Handle(e).quit);
  EXPECT_FALSE(f.Handle(Key(SDL_KEYDOWN, SDLK_ESCAPE)).quit);  // Escape is the game's (pause menu)
}

}  // namespace
