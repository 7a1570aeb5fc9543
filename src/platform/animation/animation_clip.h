#pragma once
// Animation content: clips of keyframed tracks over an object's transform, colour and alpha, and the
// state machines (layers of named states joined by trigger and end-of-state transitions) that play them.
//
// A controller is written inline in a behaviour field or in a file of its own (a content path):
//
//   { "layers": [ { "name": "Base", "defaultState": "Idle",
//       "states": [
//         { "name": "Idle" },
//         { "name": "Show",  "clip": { "preset": "fadeIn", "duration": 0.4 } },
//         { "name": "Beat",  "loop": true, "clip": { "preset": "pulse", "duration": 0.8, "amount": 0.1 } },
//         { "name": "Enter", "clip": { "duration": 0.5, "tracks": [
//             { "path": "Panel", "property": "position", "relative": true, "ease": "smooth",
//               "keys": [ [0, 0, -300, 0], [0.5, 0, 0, 0] ] } ] } } ],
//       "transitions": [
//         { "from": "Any", "trigger": "Animate", "to": "Beat" },
//         { "from": "Show", "to": "Idle" } ] } ] }
//
// A single layer may be written without "layers" (its "states", "transitions" and "defaultState" at the
// top). Track properties: "position", "scale" (3 numbers), "rotation" (Euler degrees), "color" (4 numbers),
// "alpha" (1 number), "active" (1 number, shown when >= 0.5). Relative tracks add to the rest position and
// rotation and multiply the rest scale, colour and alpha, taken when the animation component first binds.
// A transition without a trigger is taken when its state has played through ("exitTime", in state lengths,
// default 1). Presets: fadeIn, fadeOut, fade (from, to), pulse (amount), slideIn and slideOut (offset),
// stage (the vehicle showroom effect: a turn, a scale pop and a fade-in), each over "duration" seconds.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/field_codec.h"

namespace rb {

enum class AnimProperty { Position, Rotation, Scale, Color, Alpha, Active };
enum class AnimEase { Linear, Smooth, Step };

struct AnimKey {
  float time = 0;
  float v[4] = {0, 0, 0, 0};
};

struct AnimTrack {
  std::string path;  // child path below the animated object ("" for the object itself)
  AnimProperty property = AnimProperty::Position;
  bool relative = false;
  AnimEase ease = AnimEase::Linear;
  std::vector<AnimKey> keys;  // sorted by time
  int Components() const;
  // The value at time t (clamped to the first and last key).
  void Sample(float t, float out[4]) const;
};

struct AnimClip {
  float duration = 0;
  std::vector<AnimTrack> tracks;
};

struct AnimState {
  std::string name;
  AnimClip clip;
  bool loop = false;
  float speed = 1;
};

struct AnimTransition {
  int from = -1;  // state index; -1: any state
  int to = 0;
  std::string trigger;   // empty: taken at exitTime
  float exitTime = 1;    // in state lengths
};

struct AnimLayer {
  std::string name;
  int defaultState = 0;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  int FindState(std::string_view name) const;
};

struct AnimatorController {
  std::vector<AnimLayer> layers;
  // Throws FieldError naming the part that is wrong.
  static std::shared_ptr<const AnimatorController> Parse(const nlohmann::json& j);
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

template <>
struct FieldCodec<AnimatorControllerRef> {
  // An inline controller, or the content path of a file that holds one.
  static void Read(AnimatorControllerRef& v, const json& j, LoadContext& ctx);
};

}  // namespace rb
