/*
 * Cues animators from three kinds of event: a repeating timer, an object entering a trigger
 * volume, and the animator's inverse-kinematics pass. Each behaviour finds its animator through a
 * reference or on its own object and quietly does nothing, or falls back, when there is none. The
 * registrations at the end publish the fields and the timer's method by name.
 */
#include "ambient/animation_cues.h"

#include "platform/core/registry.h"
#include "platform/physics/collider.h"

namespace ramblast {

namespace {
constexpr const char* kPlayerTag = "Player";
}

void WaitAndAnimate::Awake() {
  // An animator assigned beforehand is kept; the object's own only fills the gap.
  if (!_animator) _animator = GetComponent<rb::Animator>();
}

// The method is given as a string that the compiler does not check, so it has to stay in step with
// the Op name registered below.
void WaitAndAnimate::Start() { InvokeRepeating("Animate", waitTime, repeateTime); }

void WaitAndAnimate::Animate() {
  // The timer is not cancelled while the animated object is hidden; such a tick is just skipped.
  // The check is on the animator's object, which may be a different one from this.
  if (_animator && _animator->gameObject()->activeInHierarchy()) _animator->SetTrigger("Animate");
}

void PropsAnimationHandler::Start() {
  if (!objectAnim) return;
  if (auto* anim = objectAnim->GetComponent<rb::Animator>()) anim->SetEnabled(false);
}

void PropsAnimationHandler::OnTriggerEnter(rb::Collider& other) {
  if (!other.CompareTag(kPlayerTag) || !objectAnim) return;
  // Entering again merely enables it once more, and nothing here turns it off when the player
  // leaves.
  if (auto* anim = objectAnim->GetComponent<rb::Animator>()) anim->SetEnabled(true);
}

// Overwrites whatever the registered field held. If the object has no animator, OnAnimatorIK uses
// the one that runs the pass.
void HandsHandling::Start() { animator = GetComponent<rb::Animator>(); }

void HandsHandling::OnAnimatorIK(rb::Animator& pass) {
  rb::Animator& a = animator ? *animator : pass;
  const std::pair<rb::IkGoal, rb::GameObject*> goals[] = {{rb::IkGoal::LeftFoot, leftFootObj.get()},
                                                          {rb::IkGoal::RightFoot, rightFootobj.get()},
                                                          {rb::IkGoal::RightHand, rightHandPos.get()},
                                                          {rb::IkGoal::LeftHand, lefthandPos.get()}};
  for (const auto& [goal, target] : goals) {
    // Skips before the weights are touched, so nothing at all is written for a goal without a
    // target.
    if (!target) continue;
    a.SetIKPositionWeight(goal, leftFootPositionWeight);
    a.SetIKRotationWeight(goal, leftFootRotationWeight);
    a.SetIKPosition(goal, target->transform().position());
    a.SetIKRotation(goal, target->transform().rotation());
  }
}

}  // namespace ramblast

using ramblast::HandsHandling;
using ramblast::PropsAnimationHandler;
using ramblast::WaitAndAnimate;
REGISTER_BEHAVIOUR(WaitAndAnimate, Field("_animator", &WaitAndAnimate::_animator),
                   Field("waitTime", &WaitAndAnimate::waitTime), Field("repeateTime", &WaitAndAnimate::repeateTime),
                   Op("Animate", &WaitAndAnimate::Animate))
REGISTER_BEHAVIOUR(PropsAnimationHandler, Field("objectAnim", &PropsAnimationHandler::objectAnim))
REGISTER_BEHAVIOUR(HandsHandling, Field("leftFootPositionWeight", &HandsHandling::leftFootPositionWeight),
                   Field("leftFootRotationWeight", &HandsHandling::leftFootRotationWeight),
                   Field("leftFootObj", &HandsHandling::leftFootObj), Field("rightFootobj", &HandsHandling::rightFootobj),
                   Field("lefthandPos", &HandsHandling::lefthandPos), Field("rightHandPos", &HandsHandling::rightHandPos),
                   Field("animator", &HandsHandling::animator))
