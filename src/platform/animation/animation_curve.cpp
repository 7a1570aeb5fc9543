/*
 * Reads authored curves from JSON and evaluates them as cubic Hermite segments. Parse takes a bare
 * key array or an object and admits strictly increasing times; Evaluate's segment search and its
 * division by the segment length rely on that order. Evaluate first brings the time into the key
 * range through Wrap, then blends the two keys around it. The constructor takes its keys as given,
 * so code that builds a curve directly must supply them in order.
 */
#include "platform/animation/animation_curve.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace rb {

namespace {

CurveWrap WrapFromJson(const json& j, const char* key) {
  if (!j.contains(key)) return CurveWrap::Clamp;
  const json& w = j[key];
  if (w.is_string()) {
    std::string s = w.get<std::string>();
    if (s == "clamp") return CurveWrap::Clamp;
    if (s == "loop") return CurveWrap::Loop;
    if (s == "pingPong") return CurveWrap::PingPong;
  }
  throw FieldError(std::string(key) + ": expected \"clamp\", \"loop\" or \"pingPong\"");
}

float FiniteNumber(const json& j, const std::string& where) {
  if (!j.is_number() || !std::isfinite(j.get<double>())) throw FieldError(where + " must be a number");
  return j.get<float>();
}

// A tangent is a number, or "step" for a side that holds its value.
void Tangent(const json& j, float& slope, bool& step, const std::string& where) {
  // The slope keeps its default of 0 here, and the flag alone decides the segment.
  if (j.is_string() && j.get<std::string>() == "step") {
    step = true;
    return;
  }
  if (!j.is_number() || !std::isfinite(j.get<double>())) throw FieldError(where + " must be a number or \"step\"");
  slope = j.get<float>();
}

CurveKey KeyFromJson(const json& j, const std::string& where) {
  if (!j.is_array() || (j.size() != 2 && j.size() != 4))
    throw FieldError(where + ": expected [time, value] or [time, value, inTangent, outTangent]");
  CurveKey k;
  k.time = FiniteNumber(j[0], where + " time");
  k.value = FiniteNumber(j[1], where + " value");
  if (j.size() == 4) {
    Tangent(j[2], k.inTangent, k.stepIn, where + " inTangent");
    Tangent(j[3], k.outTangent, k.stepOut, where + " outTangent");
  }
  return k;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<CurveKey> keys, CurveWrap pre, CurveWrap post)
    : preWrap(pre), postWrap(post), keys_(std::move(keys)) {}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal end tangents at the chord's slope make the cubic collapse to a straight line. Equal
  // times would divide by zero, so they get slope 0.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float value) { return AnimationCurve({{0, value, 0, 0}}); }

// With keys from 0 to 2, time 2.5 loops to 0.5 and ping-pongs to 1.5; time -0.5 loops to 1.5 and
// ping-pongs to 0.5.
float AnimationCurve::Wrap(float t) const {
  const float first = keys_.front().time, last = keys_.back().time;
  const float span = last - first;
  // The last key's own time is returned as it is, so a looping curve still reaches its final value
  // there.
  if (!(span > 0) || (t >= first && t <= last)) return t;
  CurveWrap mode = t < first ? preWrap : postWrap;
  if (mode == CurveWrap::Clamp) return t < first ? first : last;
  float u = std::fmod(t - first, span);
  // fmod keeps the sign of its dividend, so times before the first key come out negative.
  if (u < 0) u += span;
  if (mode == CurveWrap::Loop) return first + u;
  // Ping-pong: every other span runs backwards.
  float lap = std::floor((t - first) / span);
  bool backwards = std::fmod(std::fabs(lap), 2.0f) >= 1.0f;
  return backwards ? last - u : first + u;
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  // An infinite or NaN time would turn into NaN in Wrap's fmod, so it gets the first value.
  if (keys_.size() == 1 || !std::isfinite(time)) return keys_.front().value;
  float t = Wrap(time);
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // The search needs no bounds check: t lies strictly between the first and last key times here.
  size_t i = 1;
  while (keys_[i].time < t) ++i;
  const CurveKey& a = keys_[i - 1];
  const CurveKey& b = keys_[i];
  if (a.stepOut || b.stepIn) return a.value;
  const float dt = b.time - a.time;
  const float s = (t - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt. Between
  // flat keys (0, 0) and (0.5, 1), time 0.25 gives s = 0.5 and the value 0.5.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

AnimationCurve AnimationCurve::Parse(const json& j) {
  const json* keys = &j;
  AnimationCurve c;
  if (j.is_object()) {
    // A misspelled wrap key would otherwise silently mean clamp.
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "keys" && it.key() != "preWrap" && it.key() != "postWrap")
        throw FieldError("unknown key '" + it.key() + "'; a curve has keys, preWrap and postWrap");
    if (!j.contains("keys")) throw FieldError("a curve needs \"keys\"");
    keys = &j["keys"];
    c.preWrap = WrapFromJson(j, "preWrap");
    c.postWrap = WrapFromJson(j, "postWrap");
  }
  if (!keys->is_array()) throw FieldError("expected a curve: an array of keys or { \"keys\": [...] }");
  for (size_t i = 0; i < keys->size(); ++i) {
    std::string where = "key " + std::to_string(i);
    CurveKey k = KeyFromJson((*keys)[i], where);
    // Duplicate times fail as well, which keeps every segment's length above zero.
    if (!c.keys_.empty() && !(k.time > c.keys_.back().time))
      throw FieldError(where + ": times must increase from key to key");
    c.keys_.push_back(k);
  }
  return c;
}

}  // namespace rb
