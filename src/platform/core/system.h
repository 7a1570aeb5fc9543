#pragma once
// A part of the engine that joins the frame: input, physics, audio, rendering, the store.
// The frame calls them at fixed points (see World::Frame).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/macros.h"

namespace rb {

class Scene;
class World;

class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void BeginFrame() {}             // 1. before anything else (input)
  virtual void FixedStep(float /*dt*/) {}  // 2. after FixedUpdate of every behaviour (physics, contacts)
  virtual void Render() {}                 // 6. after LateUpdate, skipped headless
  virtual void EndFrame() {}               // 9. after destruction and scene switches (store commit)
  virtual void SceneChanged(Scene&) {}     // a new scene has become active
  // The app went to the background, was minimised or lost focus (true), or came back (false).
  virtual void ApplicationPaused(bool /*paused*/) {}
  virtual void Shutdown() {}               // before the world's objects are destroyed
};

// How the game runs: the app fills this from the command line; systems read what they need.
struct RunOptions {
  bool headless = true;
  std::string contentDir = "content";
  std::string dataDir;        // where the store lives (the app resolves the platform default)
  bool offline = false;       // no network requests
  unsigned seed = 1;
  bool autoplay = false;      // a bot plays the player's part
  bool untilResult = false;   // end the run once the level is won or lost
  std::string scriptFile;     // scripted input
  std::string screenshotFile; // PNG of the window at frame `screenshotFrame`
  int screenshotFrame = -1;
  double frameSeconds = 1.0 / 60.0;  // headless frame length
  bool debugAids = false;     // level-editing and debugging aids show and work (off for players)
};

// Systems that install themselves into a world when the app asks for them (REGISTER_SYSTEM).
struct SystemFactory {
  std::string name;
  int order = 0;  // lower first: also the order of their frame calls
  std::function<std::unique_ptr<WorldSystem>(World&, const RunOptions&)> make;
};
bool RegisterSystemFactory(SystemFactory factory);
const std::vector<SystemFactory>& SystemFactories();

}  // namespace rb

#define REGISTER_SYSTEM(NAME, ORDER, MAKE)                                               \
  namespace {                                                                            \
  [[maybe_unused]] const bool RB_CONCAT(rb_system_, __LINE__) =                          \
      ::rb::RegisterSystemFactory(::rb::SystemFactory{NAME, ORDER, MAKE});               \
  }
