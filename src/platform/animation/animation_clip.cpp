/*
 * Turns the JSON of an animation controller into layers, states, clips and tracks, and samples a
 * track at a given time. Parsing goes from the outside in, and each level passes down a `where`
 * text, so an error names its exact place, such as "layers[0].states[2].clip.tracks[1]: ...". A
 * mistake throws FieldError, so no half-read controller gets out. State names become indexes into
 * the layer's list while parsing, and key times are checked for order there, which Sample relies
 * on.
 */
#include "platform/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/content_library.h"

namespace rb {

namespace {

std::string At(const std::string& where, const std::string& what) { return where + ": " + what; }

// Makes a misspelt key an error where it would otherwise be ignored without notice. `j` must
// already be known to be an object, as the callers check.
void KnownKeys(const json& j, std::initializer_list<const char*> keys, const std::string& where) {
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
      throw FieldError(At(where, "unknown key '" + it.key() + "'"));
}

float Number(const json& j, const char* key, float fallback, const std::string& where) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_number()) throw FieldError(At(where, std::string("\"") + key + "\" must be a number"));
  try {
    // ReadNumber can still refuse a value that is a number; its message gets the place and the key
    // added.
    return ReadNumber<float>(j[key]);
  } catch (const FieldError& e) {
    throw FieldError(At(where, std::string("\"") + key + "\": " + e.what()));
  }
}

glm::vec3 Vec3(const json& j, const char* key, glm::vec3 fallback, const std::string& where) {
  if (!j.contains(key)) return fallback;
  try {
    glm::vec3 v;
    // Fills x, y and z through the address of x, relying on the three floats lying next to each
    // other.
    ReadFloats<3>(&v.x, j[key]);
    return v;
  } catch (const FieldError& e) {
    throw FieldError(At(where, std::string("\"") + key + "\": " + e.what()));
  }
}

AnimProperty PropertyFromName(const std::string& n, const std::string& where) {
  if (n == "position") return AnimProperty::Position;
  if (n == "rotation") return AnimProperty::Rotation;
  if (n == "scale") return AnimProperty::Scale;
  if (n == "color") return AnimProperty::Color;
  if (n == "alpha") return AnimProperty::Alpha;
  if (n == "active") return AnimProperty::Active;
  throw FieldError(At(where, "unknown property '" + n + "'; expected position, rotation, scale, color, alpha or active"));
}

// Values fill `v` from the front and the others keep their defaults. The length is not checked, so
// the list must fit in `v`.
AnimKey Key(float t, std::initializer_list<float> v) {
  AnimKey k;
  k.time = t;
  int i = 0;
  for (float x : v) k.v[i++] = x;
  return k;
}

AnimTrack Track(AnimProperty p, bool relative, AnimEase ease, std::vector<AnimKey> keys) {
  AnimTrack t;
  t.property = p;
  t.relative = relative;
  t.ease = ease;
  t.keys = std::move(keys);
  return t;
}

// The named effects content uses most, built from their few parameters.
AnimClip Preset(const json& j, const std::string& where) {
  std::string name = j["preset"].get<std::string>();
  float d = Number(j, "duration", 0.5f, where);
  // Written as a negation so that a NaN is refused too.
  if (!(d > 0)) throw FieldError(At(where, "\"duration\" must be above 0"));
  AnimClip c;
  c.duration = d;
  if (name == "fadeIn" || name == "fadeOut" || name == "fade") {
    // Each preset checks its own keys, so an "amount" on a fade is an error.
    KnownKeys(j, {"preset", "duration", "from", "to"}, where);
    // The three names differ only in defaults: fadeOut goes from 1 to 0, fadeIn and fade from 0 to
    // 1.
    float from = Number(j, "from", name == "fadeOut" ? 1.0f : 0.0f, where);
    float to = Number(j, "to", name == "fadeOut" ? 0.0f : 1.0f, where);
    c.tracks.push_back(Track(AnimProperty::Alpha, false, AnimEase::Linear, {Key(0, {from}), Key(d, {to})}));
  } else if (name == "pulse") {
    KnownKeys(j, {"preset", "duration", "amount"}, where);
    // The amount is what is added to 1. With the defaults the scale is 1 at 0 s, 1.1 at 0.25 s and
    // 1 again at 0.5 s.
    float a = 1 + Number(j, "amount", 0.1f, where);
    c.tracks.push_back(Track(AnimProperty::Scale, true, AnimEase::Smooth,
                             {Key(0, {1, 1, 1}), Key(d / 2, {a, a, a}), Key(d, {1, 1, 1})}));
  } else if (name == "slideIn" || name == "slideOut") {
    KnownKeys(j, {"preset", "duration", "offset"}, where);
    glm::vec3 o = Vec3(j, "offset", {0, -200, 0}, where);
    // Both keys start at time 0 and the one that comes last is moved to the end. slideIn runs from
    // the offset to zero, slideOut from zero to the offset; the list below is put in the same
    // order because Sample needs rising times.
    AnimKey away = Key(0, {o.x, o.y, o.z}), home = Key(0, {0, 0, 0});
    if (name == "slideIn") home.time = d;
    else away.time = d;
    c.tracks.push_back(Track(AnimProperty::Position, true, AnimEase::Smooth,
                             name == "slideIn" ? std::vector<AnimKey>{away, home} : std::vector<AnimKey>{home, away}));
  } else if (name == "stage") {
    // The showroom platform when a vehicle is chosen: a full turn, a pop of the scale and a fade-in.
    KnownKeys(j, {"preset", "duration", "amount"}, where);
    float a = 1 + Number(j, "amount", 0.08f, where);
    // The angles are interpolated as plain numbers, so 0 to 360 passes through 180 at the middle
    // and makes a whole turn, although both ends are the same orientation.
    c.tracks.push_back(Track(AnimProperty::Rotation, true, AnimEase::Smooth, {Key(0, {0, 0, 0}), Key(d, {0, 360, 0})}));
    // With the default duration of 0.5 s the scale goes from 0.85 to 1.08 at 0.3 s and settles at
    // 1. The alpha below reaches 1 at 0.15 s, and Sample holds that last key for the remaining
    // time.
    c.tracks.push_back(Track(AnimProperty::Scale, true, AnimEase::Smooth,
                             {Key(0, {0.85f, 0.85f, 0.85f}), Key(d * 0.6f, {a, a, a}), Key(d, {1, 1, 1})}));
    c.tracks.push_back(Track(AnimProperty::Alpha, true, AnimEase::Linear, {Key(0, {0}), Key(d * 0.3f, {1})}));
  } else {
    throw FieldError(At(where, "unknown preset '" + name + "'; expected fadeIn, fadeOut, fade, pulse, slideIn, slideOut or stage"));
  }
  return c;
}

AnimTrack ParseTrack(const json& j, const std::string& where) {
  if (!j.is_object()) throw FieldError(At(where, "a track must be an object"));
  KnownKeys(j, {"path", "property", "relative", "ease", "keys"}, where);
  AnimTrack t;
  if (j.contains("path")) {
    if (!j["path"].is_string()) throw FieldError(At(where, "\"path\" must be a child path"));
    t.path = j["path"].get<std::string>();
  }
  if (!j.contains("property") || !j["property"].is_string()) throw FieldError(At(where, "a track needs a \"property\""));
  // The property must be known before the keys are read, since it decides how many values each key
  // has.
  t.property = PropertyFromName(j["property"].get<std::string>(), where);
  if (j.contains("relative")) {
    if (!j["relative"].is_boolean()) throw FieldError(At(where, "\"relative\" must be true or false"));
    t.relative = j["relative"].get<bool>();
  }
  if (j.contains("ease")) {
    // A value that is not a string becomes empty and ends in the same error as an unknown name.
    std::string e = j["ease"].is_string() ? j["ease"].get<std::string>() : "";
    if (e == "linear") t.ease = AnimEase::Linear;
    else if (e == "smooth") t.ease = AnimEase::Smooth;
    else if (e == "step") t.ease = AnimEase::Step;
    else throw FieldError(At(where, "\"ease\" must be linear, smooth or step"));
  }
  if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
    throw FieldError(At(where, "a track needs \"keys\": [[time, values...], ...]"));
  const int n = t.Components();
  float last = -1;
  for (size_t i = 0; i < j["keys"].size(); ++i) {
    const json& k = j["keys"][i];
    std::string kw = where + ".keys[" + std::to_string(i) + "]";
    // A key is its time followed by the values: five numbers for a color, two for alpha or active,
    // four for the others.
    if (!k.is_array() || static_cast<int>(k.size()) != n + 1)
      throw FieldError(At(kw, "expected [time, " + std::to_string(n) + " value(s)]"));
    AnimKey key;
    for (int c = 0; c <= n; ++c) {
      if (!k[c].is_number()) throw FieldError(At(kw, "expected numbers"));
      try {
        (c == 0 ? key.time : key.v[c - 1]) = ReadNumber<float>(k[c]);
      } catch (const FieldError& e) {
        throw FieldError(At(kw + "[" + std::to_string(c) + "]", e.what()));
      }
    }
    // Equal times are allowed and make a jump. With alpha keys [0, 0], [1, 0], [1, 1], [2, 1] the
    // value is 0 until just before 1 and is 1 from there on.
    if (key.time < 0 || key.time < last) throw FieldError(At(kw, "key times must start at 0 or later and not go back"));
    last = key.time;
    t.keys.push_back(key);
  }
  return t;
}

AnimClip ParseClip(const json& j, const std::string& where) {
  if (!j.is_object()) throw FieldError(At(where, "a clip must be an object"));
  // A preset takes the place of tracks: Preset refuses a "tracks" key beside it.
  if (j.contains("preset")) {
    if (!j["preset"].is_string()) throw FieldError(At(where, "\"preset\" must be a name"));
    return Preset(j, where);
  }
  KnownKeys(j, {"duration", "tracks"}, where);
  AnimClip c;
  if (!j.contains("tracks") || !j["tracks"].is_array()) throw FieldError(At(where, "a clip needs \"tracks\" or a \"preset\""));
  for (size_t i = 0; i < j["tracks"].size(); ++i)
    c.tracks.push_back(ParseTrack(j["tracks"][i], where + ".tracks[" + std::to_string(i) + "]"));
  // Without a "duration" the clip lasts until its latest key: tracks that end at 0.4 and 1.2 give
  // 1.2. Calling back() is valid because ParseTrack refuses a track without keys. An empty
  // "tracks" array is accepted and gives 0.
  float end = 0;
  for (const auto& t : c.tracks) end = std::max(end, t.keys.back().time);
  c.duration = Number(j, "duration", end, where);
  if (c.duration < 0) throw FieldError(At(where, "\"duration\" must not be negative"));
  return c;
}

AnimLayer ParseLayer(const json& j, const std::string& where) {
  if (!j.is_object()) throw FieldError(At(where, "a layer must be an object"));
  KnownKeys(j, {"name", "defaultState", "states", "transitions"}, where);
  AnimLayer layer;
  if (j.contains("name")) {
    if (!j["name"].is_string()) throw FieldError(At(where, "\"name\" must be a string"));
    layer.name = j["name"].get<std::string>();
  }
  if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
    throw FieldError(At(where, "a layer needs at least one state in \"states\""));
  // States are read before defaultState and the transitions, which look them up by name in the
  // finished list.
  for (size_t i = 0; i < j["states"].size(); ++i) {
    const json& s = j["states"][i];
    std::string sw = where + ".states[" + std::to_string(i) + "]";
    if (!s.is_object()) throw FieldError(At(sw, "a state must be an object"));
    KnownKeys(s, {"name", "clip", "loop", "speed"}, sw);
    AnimState st;
    if (!s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
      throw FieldError(At(sw, "a state needs a \"name\""));
    st.name = s["name"].get<std::string>();
    // FindState returns the first match, so a second state of the same name could never be reached
    // by name.
    if (layer.FindState(st.name) >= 0) throw FieldError(At(sw, "a second state named '" + st.name + "'"));
    if (s.contains("clip")) st.clip = ParseClip(s["clip"], sw + ".clip");
    if (s.contains("loop")) {
      if (!s["loop"].is_boolean()) throw FieldError(At(sw, "\"loop\" must be true or false"));
      st.loop = s["loop"].get<bool>();
    }
    st.speed = Number(s, "speed", 1, sw);
    if (st.speed < 0) throw FieldError(At(sw, "\"speed\" must not be negative"));
    layer.states.push_back(std::move(st));
  }
  if (j.contains("defaultState")) {
    if (!j["defaultState"].is_string()) throw FieldError(At(where, "\"defaultState\" must be a state name"));
    layer.defaultState = layer.FindState(j["defaultState"].get<std::string>());
    if (layer.defaultState < 0)
      throw FieldError(At(where, "no state named '" + j["defaultState"].get<std::string>() + "'"));
  }
  if (j.contains("transitions")) {
    if (!j["transitions"].is_array()) throw FieldError(At(where, "\"transitions\" must be an array"));
    for (size_t i = 0; i < j["transitions"].size(); ++i) {
      const json& t = j["transitions"][i];
      std::string tw = where + ".transitions[" + std::to_string(i) + "]";
      if (!t.is_object()) throw FieldError(At(tw, "a transition must be an object"));
      KnownKeys(t, {"from", "to", "trigger", "exitTime"}, tw);
      AnimTransition tr;
      // Turns a state name into its index. "Any" gives -1, and only as "from"; as "to" it is
      // looked up like an ordinary name.
      auto state = [&](const char* key) {
        if (!t.contains(key) || !t[key].is_string()) throw FieldError(At(tw, std::string("needs \"") + key + "\""));
        std::string n = t[key].get<std::string>();
        if (std::string(key) == "from" && n == "Any") return -1;
        int s = layer.FindState(n);
        if (s < 0) throw FieldError(At(tw, "no state named '" + n + "'"));
        return s;
      };
      tr.from = state("from");
      tr.to = state("to");
      if (t.contains("trigger")) {
        if (!t["trigger"].is_string() || t["trigger"].get<std::string>().empty())
          throw FieldError(At(tw, "\"trigger\" must be a name"));
        tr.trigger = t["trigger"].get<std::string>();
      }
      // A transition from a named state may leave the trigger out; one from Any may not.
      if (tr.from < 0 && tr.trigger.empty()) throw FieldError(At(tw, "a transition from Any needs a \"trigger\""));
      tr.exitTime = Number(t, "exitTime", 1, tw);
      layer.transitions.push_back(std::move(tr));
    }
  }
  return layer;
}

// Maps the fraction of the way between two keys, 0 to 1, to the share of the change applied.
// Smooth starts and ends slowly: 0.25 gives 0.15625 and 0.5 gives 0.5. Step gives 0, which holds
// the earlier key until the time of the next one.
float Ease(AnimEase e, float u) {
  switch (e) {
    case AnimEase::Smooth: return u * u * (3 - 2 * u);
    case AnimEase::Step: return 0;
    default: return u;
  }
}

}  // namespace

// Both ParseTrack and Sample count on this number, so a property with a different number of values
// needs its case here.
int AnimTrack::Components() const {
  switch (property) {
    case AnimProperty::Color: return 4;
    case AnimProperty::Alpha: case AnimProperty::Active: return 1;
    default: return 3;
  }
}

// Writes only the first Components() values of `out`, and none when there are no keys. Times
// outside the keys get the nearest end's values. Between linear keys of 0 at time 0 and 10 at time
// 2, time 0.5 gives 2.5.
void AnimTrack::Sample(float t, float out[4]) const {
  const int n = Components();
  if (keys.empty()) return;
  if (t <= keys.front().time) {
    std::copy_n(keys.front().v, n, out);
    return;
  }
  if (t >= keys.back().time) {
    std::copy_n(keys.back().v, n, out);
    return;
  }
  // The time now lies strictly between the first and last keys, so the first later key exists and
  // has one before it. Of several keys at the same time, the last becomes `a`.
  auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const AnimKey& k) { return x < k.time; });
  const AnimKey& b = *next;
  const AnimKey& a = *(next - 1);
  float span = b.time - a.time;
  float u = span > 0 ? Ease(ease, (t - a.time) / span) : 1;
  for (int c = 0; c < n; ++c) out[c] = a.v[c] + (b.v[c] - a.v[c]) * u;
}

int AnimLayer::FindState(std::string_view n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::Parse(const json& j) {
  if (!j.is_object()) throw FieldError("an animation controller must be an object, got " + JsonKind(j));
  auto c = std::make_shared<AnimatorController>();
  // Two forms are accepted: an object with "layers", which then may hold no other key, or a single
  // layer written directly as the controller.
  if (j.contains("layers")) {
    KnownKeys(j, {"layers"}, "controller");
    if (!j["layers"].is_array() || j["layers"].empty()) throw FieldError("\"layers\" must be a non-empty array");
    for (size_t i = 0; i < j["layers"].size(); ++i)
      c->layers.push_back(ParseLayer(j["layers"][i], "layers[" + std::to_string(i) + "]"));
  } else {
    c->layers.push_back(ParseLayer(j, "controller"));
  }
  return c;
}

// Takes null for no controller, a string as the path of a JSON file, or the controller written in
// place. The field is assigned only after parsing succeeds, so an error leaves its old value. Two
// fields that name the same file get separate controllers.
void FieldCodec<AnimatorControllerRef>::Read(AnimatorControllerRef& v, const json& j, LoadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (j.is_string()) {
    std::string path = j.get<std::string>();
    json file;
    try {
      file = ctx.library().ReadJson(path);
    } catch (const std::exception& e) {
      // Whatever exception the reading throws becomes a FieldError that names the file, the kind
      // the rest of the parsing uses.
      throw FieldError("animation controller '" + path + "' cannot be read: " + e.what());
    }
    try {
      v = AnimatorController::Parse(file);
    } catch (const FieldError& e) {
      throw FieldError("in '" + path + "': " + e.what());
    }
    return;
  }
  v = AnimatorController::Parse(j);
}

}  // namespace rb
