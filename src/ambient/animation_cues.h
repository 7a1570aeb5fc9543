#pragma once
// Behaviours that cue animations: a repeated "Animate" trigger, a prop whose animation starts when the
// player drives into it, and a driver figure whose hands and feet stay on the wheel and pedals.
#include "platform/animation/animator.h"
#include "platform/animation/inverse_kinematics.h"
#include "platform/core/behaviour.h"

namespace ramblast {

// Fires the trigger "Animate" of `_animator` (the object's own when unset) first `waitTime` seconds after
// its first frame, then every `repeateTime` seconds, whenever the animated object is shown at that moment.
class WaitAndAnimate : public rb::Behaviour {
 public:
  rb::Ref<rb::Animator> _animator;
  float waitTime = 0;
  float repeateTime = 0;
  void Awake() override;
  void Start() override;
  void Animate();
};

// Holds the animation of `objectAnim` until an object tagged "Player" enters this trigger volume.
class PropsAnimationHandler : public rb::Behaviour {
 public:
  rb::Ref<rb::GameObject> objectAnim;
  void Start() override;
  void OnTriggerEnter(rb::Collider& other) override;
};

// In every inverse-kinematics pass of the figure's animation, pins the left foot, right foot, right hand
// and left hand (in that order) to their target objects with the same position and rotation weights for
// each. A goal without a target is left to the animation.
class HandsHandling : public rb::Behaviour, public rb::IkPassListener {
 public:
  float leftFootPositionWeight = 1;
  float leftFootRotationWeight = 1;
  rb::Ref<rb::GameObject> leftFootObj, rightFootobj, lefthandPos, rightHandPos;
  rb::Ref<rb::Animator> animator;
  void Start() override;
  void OnAnimatorIK(rb::Animator& pass) override;
};

}  // namespace ramblast
