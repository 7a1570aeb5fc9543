/*
 * Plays a controller's layers on an object and its children, then bends limbs towards goals on top
 * of that pose. Each LateUpdate advances every layer's clock, applies its state's tracks and
 * follows transitions, and the inverse kinematics pass comes last. Layers run in order and share
 * the rest poses and the trigger set, so a later layer overwrites what an earlier one wrote to the
 * same property, and a trigger used by one layer is gone for the next. Bind has to run before
 * layer states are read, so stepping and Play bind again when the controller has changed.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/color_target.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"

namespace rb {

namespace {

ColorTarget* ColorTargetOf(GameObject& go) {
  for (const auto& b : go.behaviours())
    if (auto* c = dynamic_cast<ColorTarget*>(b.get())) return c;
  return nullptr;
}

// How far short of its exit time (in state lengths) a state may be and still count as there.
constexpr float kPlayedThroughSlack = 1e-6f;

// A state that has no clip, or a clip of length 0, counts as played through at once.
float Length(const AnimState& s) { return s.clip.duration; }

}  // namespace

void Animator::Awake() { Bind(); }

// With bound_ still set, enabling again resumes the current states and clocks instead of
// restarting them.
void Animator::OnEnable() {
  if (!bound_) Bind();
}

// The rest pose is captured when a path is first asked for and reused afterwards, so relative
// tracks do not pile up: with a rest x of 10 and a track ending at +5, entering the state again
// still adds to 10, not 15. The pointer is good only until the next call, which may change rest_;
// EnterState therefore copies the values out.
const Animator::Rest* Animator::RestFor(const std::string& path) {
  for (auto& r : rest_)
    if (r.path == path) {
      if (!r.target) break;  // the object went away; look again
      return &r;
    }
  GameObject* go = path.empty() ? gameObject() : gameObject()->FindChild(path);
  if (!go) return nullptr;
  Rest r;
  r.target = go;
  r.path = path;
  r.position = go->transform().localPosition();
  r.rotation = go->transform().localRotation();
  r.scale = go->transform().localScale();
  if (ColorTarget* c = ColorTargetOf(*go)) {
    r.color = c->animatedColor();
    r.hasColor = true;
  }
  // An entry whose target has gone is replaced here, leaving one entry per path.
  std::erase_if(rest_, [&](const Rest& x) { return x.path == path; });
  rest_.push_back(r);
  return &rest_.back();
}

// rest_ is kept across a rebind, so a new controller measures from the same rest poses as the old
// one.
void Animator::Bind() {
  bound_ = true;
  boundController_ = controller;
  layers_.clear();
  if (!controller) return;
  layers_.resize(controller->layers.size());
  // All layers enter before any is applied, so no rest pose captured here already contains another
  // layer's first pose.
  for (size_t l = 0; l < layers_.size(); ++l) EnterState(static_cast<int>(l), boundController_->layers[l].defaultState);
  for (size_t l = 0; l < layers_.size(); ++l) Apply(static_cast<int>(l));
}

// The clock starts at 0 with no time carried over from the previous state, and entering the
// current state restarts it. A track whose child is missing is skipped with a warning while the
// others still play.
void Animator::EnterState(int layer, int state) {
  LayerState& ls = layers_[layer];
  ls.state = state;
  ls.time = 0;
  ls.bindings.clear();
  const AnimState& s = boundController_->layers[layer].states[state];
  for (const auto& t : s.clip.tracks) {
    const Rest* r = RestFor(t.path);
    if (!r) {
      log::Warn("animation on '{}': no child '{}' for state '{}'", gameObject()->name, t.path, s.name);
      continue;
    }
    Binding b;
    // This points into the bound controller's clip, so that controller must outlive the bindings.
    b.track = &t;
    b.target = r->target;
    b.restPosition = r->position;
    b.restRotation = r->rotation;
    b.restScale = r->scale;
    b.restColor = r->color;
    b.hasColor = r->hasColor;
    ls.bindings.push_back(b);
  }
}

void Animator::Apply(int layer) {
  LayerState& ls = layers_[layer];
  const AnimState& s = boundController_->layers[layer].states[ls.state];
  float len = Length(s);
  float t = ls.time;
  // Only the sample time is wrapped: with length 0.8, a clock of 2.5 samples at 0.1. ls.time
  // itself keeps growing.
  if (s.loop && len > 0) t = std::fmod(t, len);
  // A state counts as played through within a hair of its length (frame times do not add up exactly), and
  // then shows its last pose: a final key is never skipped by a hand-over that comes a hair early.
  else if (len > 0 && t / len + kPlayedThroughSlack >= 1.0f) t = len;
  for (const Binding& b : ls.bindings) {
    GameObject* go = b.target.get();
    if (!go) continue;
    float v[4] = {0, 0, 0, 0};
    b.track->Sample(t, v);
    Transform& tr = go->transform();
    const bool rel = b.track->relative;
    switch (b.track->property) {
      case AnimProperty::Position: {
        glm::vec3 p(v[0], v[1], v[2]);
        tr.SetLocalPosition(rel ? b.restPosition + p : p);
        break;
      }
      case AnimProperty::Rotation: {
        glm::quat q = Transform::QuatFromEuler({v[0], v[1], v[2]});
        // The track's turn goes on the right, so it happens about the axes of the rest
        // orientation.
        tr.SetLocalRotation(rel ? b.restRotation * q : q);
        break;
      }
      case AnimProperty::Scale: {
        glm::vec3 sc(v[0], v[1], v[2]);
        tr.SetLocalScale(rel ? b.restScale * sc : sc);
        break;
      }
      case AnimProperty::Color:
        if (ColorTarget* c = ColorTargetOf(*go)) {
          glm::vec4 col(v[0], v[1], v[2], v[3]);
          // Without a colour captured at rest there is nothing to multiply, so a relative track
          // acts as an absolute one.
          c->SetAnimatedColor(rel && b.hasColor ? b.restColor * col : col);
        }
        break;
      case AnimProperty::Alpha:
        if (ColorTarget* c = ColorTargetOf(*go)) {
          // Starting from the current colour keeps the red, green and blue set by earlier tracks.
          // A Color track later in the list overwrites this alpha with its own fourth number.
          glm::vec4 col = c->animatedColor();
          col.a = rel && b.hasColor ? b.restColor.a * v[0] : v[0];
          c->SetAnimatedColor(col);
        }
        break;
      case AnimProperty::Active:
        // The animated object itself is left alone, so a clip cannot switch off the object its
        // animator sits on.
        if (go != gameObject()) go->SetActive(v[0] >= 0.5f);
        break;
    }
  }
}

// Takes at most one transition, the first in list order that is ready, and reports whether it did.
// A transition with a trigger ignores exitTime.
bool Animator::Evaluate(int layer) {
  LayerState& ls = layers_[layer];
  const AnimLayer& L = boundController_->layers[layer];
  const AnimState& s = L.states[ls.state];
  float len = Length(s);
  // For a looping state this counts laps, so an exitTime of 3 leaves after three of them. A state
  // without length reads as 1 and passes the default exitTime at once.
  float normalized = len > 0 ? ls.time / len : 1.0f;
  for (const AnimTransition& tr : L.transitions) {
    if (tr.from >= 0 && tr.from != ls.state) continue;
    if (!tr.trigger.empty()) {
      auto it = triggers_.find(tr.trigger);
      if (it == triggers_.end()) continue;
      // Taking the transition uses the trigger up. One that no current state listens for stays set
      // and can fire later.
      triggers_.erase(it);
    } else if (normalized + kPlayedThroughSlack < tr.exitTime) {
      continue;
    }
    EnterState(layer, tr.to);
    return true;
  }
  return false;
}

// Limbs are solved after the states, on the finished pose, and also when there is no controller.
void Animator::Step(float dt) {
  if (controller) StepStates(dt);
  if (!ikLimbs.empty()) IkPass();
}

void Animator::StepStates(float dt) {
  if (!bound_ || controller != boundController_) Bind();
  for (size_t l = 0; l < layers_.size(); ++l) {
    int layer = static_cast<int>(l);
    const AnimState& s = boundController_->layers[l].states[layers_[l].state];
    layers_[l].time += dt * speed * s.speed;
    // The state shows its pose at the new time (its last one when it has played through) before it may
    // hand over, so a fade that ends this frame ends fully faded.
    Apply(layer);
    // A chain of immediate transitions is followed, but never round forever.
    bool moved = false;
    // Two states without clips that lead to each other would otherwise spin here forever. After 8
    // hops the chain goes on in the next step.
    for (int hops = 0; hops < 8 && Evaluate(layer); ++hops) moved = true;
    // The new state's first pose replaces the old one within the same step.
    if (moved) Apply(layer);
  }
}

void Animator::LateUpdate() {
  Step(unscaledTime ? time().unscaledDeltaTime() : time().deltaTime());
}

void Animator::SetTrigger(std::string name) {
  // An empty name marks an exit-time transition, so it cannot serve as a trigger.
  if (!name.empty()) triggers_.insert(std::move(name));
}

void Animator::ResetTrigger(std::string name) { triggers_.erase(name); }

bool Animator::IsTriggerSet(std::string_view name) const { return triggers_.count(std::string(name)) > 0; }

// This looks in the assigned controller, which may not be bound yet.
bool Animator::HasState(std::string_view state) const {
  if (!controller) return false;
  for (const auto& l : controller->layers)
    if (l.FindState(state) >= 0) return true;
  return false;
}

// Only the first layer that has the state switches to it, and the other layers carry on. The pose
// is applied immediately, without waiting for the next step.
bool Animator::Play(std::string state) {
  if (!controller) return false;
  if (!bound_ || controller != boundController_) Bind();
  for (size_t l = 0; l < boundController_->layers.size(); ++l) {
    int s = boundController_->layers[l].FindState(state);
    if (s < 0) continue;
    EnterState(static_cast<int>(l), s);
    Apply(static_cast<int>(l));
    return true;
  }
  log::Warn("animation on '{}': no state '{}'", gameObject() ? gameObject()->name : "?", state);
  return false;
}

// An invalid layer has an empty name, so no named state matches it.
bool Animator::IsInState(std::string_view state, int layer) const { return currentStateName(layer) == state; }

std::string Animator::currentStateName(int layer) const {
  if (!boundController_ || layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  return boundController_->layers[layer].states[layers_[layer].state].name;
}

float Animator::stateTime(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
  return layers_[layer].time;
}

float Animator::normalizedTime(int layer) const {
  if (!boundController_ || layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
  float len = Length(boundController_->layers[layer].states[layers_[layer].state]);
  return len > 0 ? layers_[layer].time / len : 1.0f;
}

// ---- inverse kinematics ----

namespace {
// A quaternion and its negation are the same rotation, hence the absolute value of the dot
// product.
bool Same(const glm::quat& a, const glm::quat& b) { return std::fabs(glm::dot(a, b)) > 1 - 1e-7f; }
}  // namespace

void Animator::SetIKPositionWeight(IkGoal goal, float weight) {
  // clamp would let NaN through, so a weight that is not finite counts as 0.
  ikGoals_[static_cast<int>(goal)].positionWeight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0;
}
void Animator::SetIKRotationWeight(IkGoal goal, float weight) {
  ikGoals_[static_cast<int>(goal)].rotationWeight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0;
}
void Animator::SetIKPosition(IkGoal goal, const glm::vec3& position) { ikGoals_[static_cast<int>(goal)].position = position; }
void Animator::SetIKRotation(IkGoal goal, const glm::quat& rotation) {
  ikGoals_[static_cast<int>(goal)].rotation = glm::normalize(rotation);
}

// The last pass is undone first, since bones that no clip moves would otherwise bend further each
// frame. Bones that have been given another rotation since then keep it.
void Animator::IkPass() {
  // Back to the animated pose: a bone still as the last pass left it gets its rotation from before it.
  for (auto& p : ikPoses_)
    if (p.bone && Same(p.bone->transform().localRotation(), p.after)) p.bone->transform().SetLocalRotation(p.before);
  ikPoses_.clear();
  // Goals last for one pass, so listeners have to set their weights and targets again every time.
  ikGoals_ = {};
  for (const auto& b : gameObject()->behaviours())
    if (auto* l = CachedCast<IkPassListener>(b.get()); l && b->enabled()) l->OnAnimatorIK(*this);
  for (size_t li = 0; li < ikLimbs.size(); ++li) {
    const IkLimb& limb = ikLimbs[li];
    const IkGoalState& g = ikGoals_[static_cast<int>(limb.goal)];
    if (!(g.positionWeight > 0) && !(g.rotationWeight > 0)) continue;
    GameObject* upper = gameObject()->FindChild(limb.upper);
    GameObject* middle = gameObject()->FindChild(limb.middle);
    GameObject* end = gameObject()->FindChild(limb.end);
    if (!upper || !middle || !end || !middle->transform().IsChildOf(&upper->transform()) ||
        !end->transform().IsChildOf(&middle->transform())) {
      // Once per limb: the pass runs every frame, and one line says what is wrong.
      if (ikLimbsWarned_.insert(li).second)
        log::Warn("animation on '{}': the {} limb is not three bones one below the other", gameObject()->name,
                  IkGoalName(limb.goal));
      continue;
    }
    size_t first = ikPoses_.size();
    for (GameObject* bone : {upper, middle, end}) ikPoses_.push_back({bone, bone->transform().localRotation(), {}});
    SolveTwoBone(upper->transform(), middle->transform(), end->transform(), g.position, g.positionWeight,
                 transform().forward());
    // The end bone turns after the solve, because rotating the two bones above it carries it
    // along.
    if (g.rotationWeight > 0)
      end->transform().SetRotation(glm::slerp(end->transform().rotation(), g.rotation, g.rotationWeight));
    // The result is read back only once the limb is finished, so the next pass can recognise bones
    // that nothing else has touched.
    for (size_t i = first; i < ikPoses_.size(); ++i) ikPoses_[i].after = ikPoses_[i].bone->transform().localRotation();
  }
}

REGISTER_BEHAVIOUR(Animator,
    Field("controller", &Animator::controller),
    Field("speed", &Animator::speed),
    Field("unscaledTime", &Animator::unscaledTime),
    Field("ikLimbs", &Animator::ikLimbs),
    Op("SetTrigger", &Animator::SetTrigger),
    Op("ResetTrigger", &Animator::ResetTrigger),
    Op("Play", &Animator::PlayState));

}  // namespace rb
