#pragma once
// The base of everything placed on a scene object. The engine calls, in this order of a life:
//   Awake      once, when the object is first active in a loaded scene (or created active);
//   OnEnable   each time the behaviour becomes enabled on an active object (right after Awake the first time);
//   Start      once, before the behaviour's first FixedUpdate or Update;
//   FixedUpdate every physics step, Update every frame, LateUpdate after every Update of the frame;
//   OnDisable  each time it stops being enabled and active (hidden, disabled, or before destruction);
//   OnDestroy  once, when destroyed, if Awake ran.
// Contacts (OnTrigger*, OnCollision*) are delivered after each physics step by the physics package.
#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/frame_phase.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace rb {

class Collider;
struct Collision;
class Time;
class Random;
struct TypeInfo;

// The bits of a behaviour class's set of stay calls it overrides (StaysOf).
constexpr uint8_t kHearsCollisionStay = 1;
constexpr uint8_t kHearsTriggerStay = 2;

class Behaviour : public Object {
 public:
  Behaviour() = default;
  // Copies (template instances) start a fresh life: no object, not awake, not started.
  Behaviour(const Behaviour& o) : Object(o), enabled_(o.enabled_) {}
  Behaviour& operator=(const Behaviour&) = delete;
  ~Behaviour() override = default;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const { return gameObject_->transform(); }
  World& world() const;
  Time& time() const;
  Random& random() const;
  const TypeInfo* typeInfo() const;
  std::string_view typeName() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }
  bool awake() const { return awoken_; }
  bool started() const { return started_; }
  bool destroyed() const { return destroyed_; }
  // Whether the class overrides OnCollisionStay / OnTriggerStay: the physics package makes those calls, one
  // for every touching pair at every step, only to behaviours that hear them.
  bool hearsCollisionStay() const { return stays_ & kHearsCollisionStay; }
  bool hearsTriggerStay() const { return stays_ & kHearsTriggerStay; }

  template <class T> T* GetComponent() const { return gameObject_->GetComponent<T>(); }
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
  }
  template <class T> T* GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
  bool CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

  // Timed routines (see routine.h). Starting one on a hidden object does nothing.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Deferred calls of one of this behaviour's registered operations, on scaled time. They run even while
  // the object is hidden, and end only when cancelled or when the behaviour is destroyed.
  void Invoke(const std::string& op, float delay);
  void InvokeRepeating(const std::string& op, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(const std::string& op);
  bool IsInvoking(const std::string& op) const;

  // Calls a registered operation of this behaviour by name; false if it has none by that name.
  bool CallOperation(std::string_view op, const std::any& arg = {});

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}

 private:
  friend class GameObject;
  friend class World;
  friend class ContentBuilder;
  friend class PhaseLists;

  GameObject* gameObject_ = nullptr;
  mutable const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;          // OnEnable has run and OnDisable has not
  bool destroyed_ = false;
  bool queuedForStart_ = false;
  uint8_t phases_ = 0;  // PhaseBit of each of Update, LateUpdate, FixedUpdate that the class overrides
  // Which of the stay calls the class overrides (StaysOf); a behaviour made some other way hears both.
  uint8_t stays_ = kHearsCollisionStay | kHearsTriggerStay;
  int32_t slot_[kFramePhaseCount] = {-1, -1, -1};  // place in its per-frame group, -1 when not in it
  int32_t group_[kFramePhaseCount] = {0, 0, 0};
};

// Which per-frame calls a behaviour class overrides, so the frame loop only visits those that need it.
// (An override the engine cannot see, being private, counts as one.)
namespace detail {
template <class T, class M>
constexpr bool Overrides(M) { return !std::is_same_v<M, void (Behaviour::*)()>; }
}  // namespace detail

// Which stay calls a behaviour class overrides (Behaviour::stays_, TypeInfo::stays). An override the
// engine cannot see, being private, counts as one.
template <class T>
constexpr uint8_t StaysOf() {
  uint8_t s = 0;
  if constexpr (requires { &T::OnCollisionStay; }) {
    if (!std::is_same_v<decltype(&T::OnCollisionStay), void (Behaviour::*)(const Collision&)>) s |= kHearsCollisionStay;
  } else {
    s |= kHearsCollisionStay;
  }
  if constexpr (requires { &T::OnTriggerStay; }) {
    if (!std::is_same_v<decltype(&T::OnTriggerStay), void (Behaviour::*)(Collider&)>) s |= kHearsTriggerStay;
  } else {
    s |= kHearsTriggerStay;
  }
  return s;
}

template <class T>
constexpr uint8_t PhasesOf() {
  uint8_t p = 0;
  if constexpr (requires { &T::Update; }) { if (detail::Overrides<T>(&T::Update)) p |= PhaseBit(FramePhase::Update); }
  else p |= PhaseBit(FramePhase::Update);
  if constexpr (requires { &T::LateUpdate; }) { if (detail::Overrides<T>(&T::LateUpdate)) p |= PhaseBit(FramePhase::LateUpdate); }
  else p |= PhaseBit(FramePhase::LateUpdate);
  if constexpr (requires { &T::FixedUpdate; }) { if (detail::Overrides<T>(&T::FixedUpdate)) p |= PhaseBit(FramePhase::FixedUpdate); }
  else p |= PhaseBit(FramePhase::FixedUpdate);
  return p;
}

}  // namespace rb

#include "platform/core/game_object_inl.h"
