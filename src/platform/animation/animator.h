#pragma once
// The animation component: plays the states of its controller (see animation_clip.h) on its object and the
// children its tracks name. Content and code fire named triggers (SetTrigger("Animate")) or jump to a state
// (Play("vehicleselectionplananim") restarts it from its beginning on whichever layer holds it).
//
// Each frame, after every Update, every layer advances its state's time, takes the first transition whose
// trigger is set (the trigger is used up) or whose state has played through, and writes the sampled pose.
// Transitions are immediate. A trigger nobody uses stays set until a transition takes it or ResetTrigger.
// Switching the component off (SetEnabled(false)) holds the pose where it is; switching it on resumes.
//
// Inverse kinematics: when `ikLimbs` names limbs (see inverse_kinematics.h), every frame after the pose is
// written comes the IK pass: the goals are cleared, behaviours on this object that are IkPassListeners set
// them (weights, positions, rotations), and each limb whose goal has weight is bent towards it. The pass
// starts from the pose the animation left, so a goal that is let go hands the limb back to it.
#include <array>
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/animation/animation_clip.h"
#include "platform/animation/inverse_kinematics.h"
#include "platform/core/behaviour.h"

namespace rb {

class Animator : public Behaviour {
 public:
  AnimatorControllerRef controller;
  float speed = 1;
  bool unscaledTime = false;  // play on real time, so menus animate while the game is paused
  std::vector<IkLimb> ikLimbs;

  // ---- inverse-kinematics goals, for listeners to set during the pass ----
  void SetIKPositionWeight(IkGoal goal, float weight);
  void SetIKRotationWeight(IkGoal goal, float weight);
  void SetIKPosition(IkGoal goal, const glm::vec3& position);
  void SetIKRotation(IkGoal goal, const glm::quat& rotation);
  const IkGoalState& ikGoal(IkGoal goal) const { return ikGoals_[static_cast<int>(goal)]; }

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

  // ---- operations (bindable from content) ----
  void SetTrigger(std::string name);
  void ResetTrigger(std::string name);
  // Restarts the named state from its beginning on the layer that holds it; false if no layer does.
  bool Play(std::string state);
  void PlayState(std::string state) { Play(std::move(state)); }

  // ---- queries ----
  bool IsTriggerSet(std::string_view name) const;
  bool HasState(std::string_view state) const;
  bool IsInState(std::string_view state, int layer = 0) const;
  std::string currentStateName(int layer = 0) const;
  float stateTime(int layer = 0) const;         // seconds since the state began
  float normalizedTime(int layer = 0) const;    // in state lengths (may pass 1 on looping states)
  int layerCount() const { return static_cast<int>(layers_.size()); }

  // Advances by dt seconds now and writes the pose, then runs the IK pass (the frame does this with the
  // frame time).
  void Step(float dt);

 private:
  struct Binding {
    const AnimTrack* track;
    Ref<GameObject> target;
    glm::vec3 restPosition{0}, restScale{1};
    glm::quat restRotation{1, 0, 0, 0};
    glm::vec4 restColor{1};
    bool hasColor = false;
  };
  struct LayerState {
    int state = 0;
    float time = 0;
    std::vector<Binding> bindings;  // of the current state
  };
  void Bind();
  void EnterState(int layer, int state);
  void Apply(int layer);
  bool Evaluate(int layer);  // takes one transition if one is due; true if it did

  std::vector<LayerState> layers_;
  std::unordered_set<std::string> triggers_;
  bool bound_ = false;
  AnimatorControllerRef boundController_;  // the controller the layers were built for
  // The rest pose of every object the controller animates, taken once when the component first binds.
  struct Rest {
    Ref<GameObject> target;
    std::string path;
    glm::vec3 position{0}, scale{1};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec4 color{1};
    bool hasColor = false;
  };
  std::vector<Rest> rest_;
  const Rest* RestFor(const std::string& path);

  void StepStates(float dt);
  void IkPass();
  std::array<IkGoalState, kIkGoals> ikGoals_{};
  // Each bone the IK pass turned: its local rotation before the pass and what the pass left, so the next
  // pass starts again from the animated pose unless something else has moved the bone since.
  struct IkPose {
    Ref<GameObject> bone;
    glm::quat before{1, 0, 0, 0}, after{1, 0, 0, 0};
  };
  std::vector<IkPose> ikPoses_;
  std::unordered_set<size_t> ikLimbsWarned_;  // limbs whose bones were not found, already reported
};

}  // namespace rb
