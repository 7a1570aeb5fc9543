#pragma once
// A curve of one number over time that content authors: keys with a value and tangents (the slope on each
// side of the key), evaluated as a cubic Hermite spline between neighbouring keys, the way animation
// curves of game engines are. Before the first key and after the last one the curve holds, repeats or
// bounces, as its wrap modes say.
//
//   "curve": { "keys": [ [0, 0], [0.5, 1, 2, 2], [1, 0] ], "preWrap": "clamp", "postWrap": "loop" }
//
// A key is [time, value] (flat tangents) or [time, value, inTangent, outTangent]; the tangent "step"
// (or a side whose tangent is "step") holds the left key's value up to the next key. Keys must be in
// increasing time. A curve written as a plain array is its keys, clamped at both ends.
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/field_codec.h"

namespace rb {

enum class CurveWrap { Clamp, Loop, PingPong };

struct CurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  bool stepIn = false;   // the segment ending at this key holds the previous value
  bool stepOut = false;  // the segment starting at this key holds this value
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<CurveKey> keys, CurveWrap pre = CurveWrap::Clamp,
                          CurveWrap post = CurveWrap::Clamp);
  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float value);

  // 0 for a curve without keys; the key's value for a curve of one.
  float Evaluate(float time) const;

  const std::vector<CurveKey>& keys() const { return keys_; }
  CurveWrap preWrap = CurveWrap::Clamp;
  CurveWrap postWrap = CurveWrap::Clamp;

  // Throws FieldError naming the key that is wrong.
  static AnimationCurve Parse(const nlohmann::json& j);

 private:
  float Wrap(float time) const;
  std::vector<CurveKey> keys_;  // increasing time
};

template <>
struct FieldCodec<AnimationCurve> {
  static void Read(AnimationCurve& v, const json& j, LoadContext&) { v = AnimationCurve::Parse(j); }
};

}  // namespace rb
