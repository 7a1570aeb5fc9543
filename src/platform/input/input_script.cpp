/*
 * Parses a JSON list of input steps and plays them into an InputSystem frame by frame. Parse
 * checks each step and resolves key, pad and mouse names to codes, so mistakes of form stop the
 * load. Advance then walks the steps in order with next_, and Run sends each one to the injection
 * methods, the click router or the world. Taps wait in pendingReleases_ for the next Advance, and
 * held clicks stay in heldClicks_ until their release step. Problems met while running are logged
 * and collected in errors_, and the script goes on.
 */
#include "platform/input/input_script.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/json_numbers.h"
#include "platform/core/json_reader.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"

namespace rb {

namespace {

using json = nlohmann::json;

// The order must match ScriptStep::Kind, because ParseStep casts the index to it: "pad" at index 3
// becomes Kind::Pad.
const char* kStepKinds[] = {"click", "key", "button", "pad", "mouse", "pointer", "axis", "quit"};

// The result is cast to MouseButton when the step is played; -1 marks an unknown name, which
// ParseStep rejects.
int MouseButtonFromName(std::string_view n) {
  if (n == "Left" || n == "left") return 0;
  if (n == "Right" || n == "right") return 1;
  if (n == "Middle" || n == "middle") return 2;
  return -1;
}

glm::vec2 ReadPoint(const json& j, const std::string& what) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    throw std::runtime_error(what + " must be [x, y] in window pixels");
  try {
    return {ReadNumber<float>(j[0]), ReadNumber<float>(j[1])};
  } catch (const FieldError& e) {
    throw std::runtime_error(what + ": " + e.what());
  }
}

ScriptStep ParseStep(const json& j) {
  if (!j.is_object()) throw std::runtime_error("a step must be an object");
  ScriptStep s;
  static const std::vector<std::string> known = {"frame", "time", "action", "at", "value", "click", "key",
                                                 "button", "pad", "mouse", "pointer", "axis", "quit"};
  // Without this check a misspelt key such as "acton" would be ignored and the step would quietly
  // run as a tap.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::find(known.begin(), known.end(), it.key()) == known.end())
      throw std::runtime_error("unknown key '" + it.key() + "'");

  // The two tests are equal both when neither key is there and when both are, so one comparison
  // refuses either case.
  if (j.contains("frame") == j.contains("time")) throw std::runtime_error("give exactly one of \"frame\" and \"time\"");
  if (j.contains("frame")) {
    // The upper bound keeps the number within an int, so the narrowing below loses nothing.
    if (!j["frame"].is_number_integer() || j["frame"].get<long long>() < 0 ||
        j["frame"].get<long long>() > 1'000'000'000)
      throw std::runtime_error("\"frame\" must be a whole number from 0");
    s.frame = j["frame"].get<int>();
  } else {
    if (!j["time"].is_number() || !(j["time"].get<double>() >= 0))
      throw std::runtime_error("\"time\" must be a number of seconds from 0");
    s.time = j["time"].get<double>();
  }

  int kinds = 0;
  for (size_t k = 0; k < std::size(kStepKinds); ++k)
    if (j.contains(kStepKinds[k])) {
      ++kinds;
      // With several kinds present the last one stays in s.kind, but the count below then refuses
      // the step.
      s.kind = static_cast<ScriptStep::Kind>(k);
    }
  if (kinds != 1)
    throw std::runtime_error("a step needs exactly one of click, key, button, pad, mouse, pointer, axis, quit");

  if (j.contains("action")) {
    if (!j["action"].is_string()) throw std::runtime_error("\"action\" must be press, release or tap");
    std::string a = j["action"].get<std::string>();
    if (a == "press") s.action = ScriptStep::Action::Press;
    else if (a == "release") s.action = ScriptStep::Action::Release;
    else if (a == "tap") s.action = ScriptStep::Action::Tap;
    else if (a == "move" && j.contains("pointer")) s.action = ScriptStep::Action::Move;
    else throw std::runtime_error("\"action\" must be press, release or tap, not '" + a + "'");
  }
  if (j.contains("at")) {
    s.at = ReadPoint(j["at"], "\"at\"");
    s.hasAt = true;
  }

  auto name = [&](const char* key) {
    if (!j[key].is_string() || j[key].get<std::string>().empty())
      throw std::runtime_error(std::string("\"") + key + "\" must be a name");
    s.name = j[key].get<std::string>();
  };
  // Codes are resolved here so that a wrong key or button name fails at load. Bindings and scene
  // objects can change while the game runs, so "button" and "click" names are looked up in Run.
  switch (s.kind) {
    case ScriptStep::Kind::Click:
      name("click");
      // The lambda has refused an empty name, so front() is valid. The leading slash matters
      // later: FindByPath drops the first character without looking at it.
      if (s.name.front() != '/') throw std::runtime_error("\"click\" must be a scene path such as /Canvas/Button");
      break;
    case ScriptStep::Kind::Key:
      name("key");
      s.code = static_cast<int>(KeyFromName(s.name));
      if (s.code == static_cast<int>(Key::Unknown)) throw std::runtime_error("unknown key '" + s.name + "'");
      break;
    case ScriptStep::Kind::Button:
      name("button");
      break;
    case ScriptStep::Kind::Pad:
      name("pad");
      s.code = static_cast<int>(PadButtonFromName(s.name));
      if (s.code == static_cast<int>(PadButton::Count))
        throw std::runtime_error("unknown gamepad button '" + s.name + "'");
      break;
    case ScriptStep::Kind::Mouse:
      name("mouse");
      s.code = MouseButtonFromName(s.name);
      if (s.code < 0) throw std::runtime_error("unknown mouse button '" + s.name + "' (Left, Right, Middle)");
      break;
    case ScriptStep::Kind::Pointer:
      // The step's own point replaces one given by "at".
      s.at = ReadPoint(j["pointer"], "\"pointer\"");
      s.hasAt = true;
      break;
    case ScriptStep::Kind::Axis:
      name("axis");
      if (!j.contains("value")) throw std::runtime_error("an axis step needs a \"value\" (a number, or null to clear)");
      if (j["value"].is_null()) s.clearAxis = true;
      else if (j["value"].is_number()) s.value = ReadNumber<float>(j["value"]);
      else throw std::runtime_error("an axis \"value\" must be a number or null");
      break;
    case ScriptStep::Kind::Quit:
      if (!j["quit"].is_boolean() || !j["quit"].get<bool>()) throw std::runtime_error("\"quit\" must be true");
      break;
  }
  return s;
}

// ", step 3: \"time\"" for the keys and indexes down to a bad value.
std::string PlaceInScript(std::vector<std::string> where) {
  // Both file forms then start with the step's index. The keys steps, 3, at, 0 give: , step 3:
  // "at"[0].
  if (!where.empty() && where.front() == "steps") where.erase(where.begin());
  if (where.empty()) return "";
  std::string s = ", step " + where.front();
  if (where.size() > 1) s += ": \"" + where[1] + "\"";
  for (size_t i = 2; i < where.size(); ++i) s += "[" + where[i] + "]";
  return s;
}

GameObject* FindByPath(World& world, const std::string& path) {
  if (GameObject* g = world.Find(path)) return g;
  // Objects that survive scene changes are found by the same kind of path.
  std::string_view rest(path);
  // For "/Root/A/B" the root name is "Root" and FindChild gets "A/B"; for "/Root" the root itself
  // is the answer. If one root lacks the child, the search goes on to other roots of the same
  // name.
  rest.remove_prefix(1);
  std::string_view rootName = rest.substr(0, rest.find('/'));
  for (const auto& root : world.persistentScene().roots()) {
    if (root->destroyed() || root->name != rootName) continue;
    if (rootName.size() == rest.size()) return root.get();
    if (GameObject* g = root->FindChild(rest.substr(rootName.size() + 1))) return g;
  }
  return nullptr;
}

}  // namespace

InputScript InputScript::Parse(const std::string& jsonText, const std::string& sourceName) {
  InputScript script;
  script.source_ = sourceName;
  json j;
  try {
    j = ReadJsonText(jsonText);
  } catch (const JsonReadError& e) {
    if (e.kind == JsonReadError::Kind::Syntax)
      throw std::runtime_error("input script '" + sourceName + "' is not valid JSON: " + e.what());
    throw std::runtime_error("input script '" + sourceName + "'" + PlaceInScript(e.where) + ": " + e.what());
  }
  const json* steps = &j;
  if (j.is_object()) {
    // The object form may hold nothing but "steps", so stray settings beside it are refused.
    if (!j.contains("steps") || j.size() != 1)
      throw std::runtime_error("input script '" + sourceName + "' must be {\"steps\": [...]} or an array of steps");
    steps = &j["steps"];
  }
  if (!steps->is_array())
    throw std::runtime_error("input script '" + sourceName + "': \"steps\" must be an array");
  for (size_t i = 0; i < steps->size(); ++i) {
    try {
      script.steps_.push_back(ParseStep((*steps)[i]));
    } catch (const std::runtime_error& e) {
      // ParseStep knows neither the source nor its position, so both are added here; steps are
      // counted from 0.
      throw std::runtime_error("input script '" + sourceName + "', step " + std::to_string(i) + ": " + e.what());
    }
  }
  return script;
}

void InputScript::Advance(InputSystem& input, int frame, double realTime) {
  // Last frame's taps let go now, before this frame's steps.
  auto releases = std::move(pendingReleases_);
  // A moved-from vector has no guaranteed contents, so it is cleared before this frame's taps are
  // added to it.
  pendingReleases_.clear();
  for (const auto& s : releases) Press(input, s, false);

  while (next_ < steps_.size()) {
    const ScriptStep& s = steps_[next_];
    // A frame of -1 marks a timed step. The small margin absorbs rounding, so a step at 2.0 is due
    // at 1.9999999995.
    bool due = s.frame >= 0 ? frame >= s.frame : realTime + 1e-9 >= s.time;
    if (!due) break;
    // Moved on before the step runs, so a step that fails is reported once and not tried again.
    ++next_;
    Run(input, s, frame);
  }
}

void InputScript::Press(InputSystem& input, const ScriptStep& s, bool down) {
  switch (s.kind) {
    case ScriptStep::Kind::Key: input.InjectKey(static_cast<Key>(s.code), down); break;
    case ScriptStep::Kind::Button: input.InjectButton(s.name, down); break;
    case ScriptStep::Kind::Pad: input.InjectPadButton(static_cast<PadButton>(s.code), down); break;
    case ScriptStep::Kind::Mouse:
      // The move comes first so that the button changes at the step's own position.
      if (s.hasAt) input.InjectMouseMove(s.at);
      input.InjectMouseButton(static_cast<MouseButton>(s.code), down);
      break;
    case ScriptStep::Kind::Pointer:
      input.InjectMouseMove(s.at);
      input.InjectMouseButton(MouseButton::Left, down);
      break;
    default: break;
  }
}

// A held click is a finger of its own put down on the object's middle and kept there until its release,
// so the object sees what a finger does (pressed, held, let go over it) and other input goes on meanwhile.
void InputScript::PressClick(InputSystem& input, const ScriptStep& s, GameObject& target, const Fail& fail) {
  if (heldClicks_.contains(s.name)) return fail("'" + s.name + "' is pressed already");
  if (!input.pressPointFinder()) return fail("no user interface to press '" + s.name + "'");
  glm::vec2 at{0, 0};
  // The finder fills in the point and returns an empty string, or returns the reason why the
  // object can't be pressed.
  if (std::string why = input.pressPointFinder()(target, at); !why.empty())
    return fail("press on '" + s.name + "': " + why);
  // The counter only grows, so pressing the same path again gets a new finger even if the old one
  // is still in the touch list.
  const long long finger = kFirstScriptFinger + nextFinger_++;
  input.InjectTouch(finger, at, true);
  heldClicks_[s.name] = HeldClick{finger, at};
}

void InputScript::ReleaseClick(InputSystem& input, const ScriptStep& s, const Fail& fail) {
  auto held = heldClicks_.find(s.name);
  if (held == heldClicks_.end()) return fail("'" + s.name + "' is not pressed (no press step before this release)");
  // The finger is lifted where it was put down. The object isn't looked up again, so the release
  // works even when it has moved or gone.
  input.InjectTouch(held->second.finger, held->second.at, false);
  heldClicks_.erase(held);
}

void InputScript::Run(InputSystem& input, const ScriptStep& s, int frame) {
  const Fail fail = [&](const std::string& why) {
    // The step's number comes from its address, so Run must be given an element of steps_, not a
    // copy.
    std::string line = "step " + std::to_string(&s - steps_.data()) + " (frame " + std::to_string(frame) + "): " + why;
    log::Warn("input script '{}': {}", source_, line);
    errors_.push_back(std::move(line));
  };
  switch (s.kind) {
    case ScriptStep::Kind::Click: {
      if (s.action == ScriptStep::Action::Release) return ReleaseClick(input, s, fail);
      GameObject* target = FindByPath(input.world(), s.name);
      if (!target) return fail("no object at '" + s.name + "'");
      if (s.action == ScriptStep::Action::Press) return PressClick(input, s, *target, fail);
      if (!input.clickRouter()) return fail("no user interface to click '" + s.name + "'");
      // A tap click is finished in this one call, so it leaves no release for the next frame.
      std::string why = input.clickRouter()(*target);
      if (!why.empty()) fail("click on '" + s.name + "': " + why);
      return;
    }
    case ScriptStep::Kind::Button:
      // Checked here because Press ignores the result of InjectButton, and an unknown name would
      // otherwise pass unnoticed.
      if (!input.FindBinding(s.name)) return fail("no button named '" + s.name + "'");
      break;
    case ScriptStep::Kind::Axis:
      // The override stays in force over later frames until a step with a null value clears it.
      if (s.clearAxis) input.ClearAxisOverride(s.name);
      else input.SetAxisOverride(s.name, s.value);
      return;
    case ScriptStep::Kind::Quit:
      input.world().Quit();
      return;
    default:
      break;
  }
  if (s.action == ScriptStep::Action::Move) {
    input.InjectMouseMove(s.at);
    return;
  }
  Press(input, s, s.action != ScriptStep::Action::Release);
  // The step is copied, and the next Advance passes it to Press with down false before any new
  // step runs.
  if (s.action == ScriptStep::Action::Tap) pendingReleases_.push_back(s);
}

}  // namespace rb
