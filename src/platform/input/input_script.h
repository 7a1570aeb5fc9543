#pragma once
// Scripted input: a JSON file of steps that press keys, buttons and the pointer and click user-interface
// objects by scene path, each at a frame or at a time. It drives the same input states as the devices,
// so menus and levels can be played headless.
//
//   { "steps": [
//       { "frame": 5,   "click": "/Canvas/MainMenu/PlayButton" },
//       { "frame": 20,  "key": "Space", "action": "press" },
//       { "frame": 50,  "key": "Space", "action": "release" },
//       { "time": 2.0,  "button": "Fire", "action": "tap" },
//       { "time": 2.5,  "pad": "A", "action": "press" },
//       { "frame": 80,  "mouse": "Left", "action": "tap", "at": [640, 360] },
//       { "frame": 90,  "pointer": [100, 200], "action": "press" },
//       { "frame": 95,  "axis": "Horizontal", "value": -1 },
//       { "frame": 120, "axis": "Horizontal", "value": null },
//       { "frame": 600, "quit": true } ] }
//
// A step happens in the first frame whose number (1 for the first frame) reaches its "frame", or whose real
// time since start (seconds) reaches its "time"; steps keep the order of the file, so a step waits for the
// ones before it. "action" is "press", "release" or "tap" (press now, release in the next frame); the
// default is "tap"; a "pointer" step may also "move" the mouse without pressing. A "click" taps the object
// at once; "press" puts a finger of its own on the object's middle and keeps it there, as a player holds an
// on-screen button, until a "release" of the same path lifts it. Pointer positions are window pixels from
// the top-left corner. The file may also be a bare array of steps.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace rb {

class GameObject;
class InputSystem;

struct ScriptStep {
  enum class Kind { Click, Key, Button, Pad, Mouse, Pointer, Axis, Quit };
  enum class Action { Press, Release, Tap, Move };
  Kind kind = Kind::Key;
  Action action = Action::Tap;
  int frame = -1;      // due at this frame number, or
  double time = -1;    // at this real time (seconds)
  std::string name;    // object path, key, button, pad button, mouse button or axis name
  int code = 0;        // the key, pad or mouse button, resolved at load
  glm::vec2 at{0, 0};  // pointer position (Mouse with "at", Pointer)
  bool hasAt = false;
  bool clearAxis = false;
  float value = 0;     // axis value
};

class InputScript {
 public:
  // Throws std::runtime_error naming the source and the step that is wrong.
  static InputScript Parse(const std::string& jsonText, const std::string& sourceName);

  const std::vector<ScriptStep>& steps() const { return steps_; }
  size_t next() const { return next_; }
  bool finished() const { return next_ >= steps_.size() && pendingReleases_.empty(); }
  const std::vector<std::string>& errors() const { return errors_; }
  const std::string& source() const { return source_; }

  // Runs the steps due at this frame (and the releases of last frame's taps).
  void Advance(InputSystem& input, int frame, double realTime);

 private:
  using Fail = std::function<void(const std::string& why)>;
  void Run(InputSystem& input, const ScriptStep& step, int frame);
  void Press(InputSystem& input, const ScriptStep& step, bool down);
  void PressClick(InputSystem& input, const ScriptStep& step, GameObject& target, const Fail& fail);
  void ReleaseClick(InputSystem& input, const ScriptStep& step, const Fail& fail);

  // Fingers of held clicks are numbered from here, clear of the ids a touch screen gives.
  static constexpr long long kFirstScriptFinger = 1LL << 40;
  struct HeldClick {
    long long finger;
    glm::vec2 at;
  };
  std::map<std::string, HeldClick> heldClicks_;  // by object path
  long long nextFinger_ = 0;

  std::string source_;
  std::vector<ScriptStep> steps_;
  size_t next_ = 0;
  std::vector<ScriptStep> pendingReleases_;
  std::vector<std::string> errors_;
};

}  // namespace rb
