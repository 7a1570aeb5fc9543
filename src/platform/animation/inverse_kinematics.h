#pragma once
// Inverse kinematics for limbs of a character: the goals an animation component pins a limb's end to
// (feet and hands), and the two-bone solver that bends a limb (upper bone, middle bone, end) so its end
// reaches a point. A limb is named in the animation component's content by the paths of its three bones:
//
//   "ikLimbs": [ { "goal": "LeftHand", "upper": "Body/ArmL", "middle": "Body/ArmL/ForearmL",
//                  "end": "Body/ArmL/ForearmL/HandL" } ]
#include <array>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/field_codec.h"

namespace rb {

class Animator;
class Transform;

enum class IkGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
constexpr int kIkGoals = 4;
const char* IkGoalName(IkGoal goal);

// Where one goal wants its limb's end this pass, and how much (0: the animated pose, 1: on the goal).
struct IkGoalState {
  float positionWeight = 0;
  float rotationWeight = 0;
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
};

struct IkLimb {
  IkGoal goal = IkGoal::LeftHand;
  std::string upper, middle, end;  // child paths below the animated object
};

// Behaviours on the animation component's object that implement this are called in every
// inverse-kinematics pass, after the animated pose is written, to set the goals of that pass.
class IkPassListener {
 public:
  virtual ~IkPassListener() = default;
  virtual void OnAnimatorIK(Animator& animator) = 0;
};

// The shortest rotation that turns direction `from` onto direction `to`.
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);

// Bends the limb upper → middle → end so that its end comes as close to `target` as its bone lengths
// allow, keeping the plane it bends in (or bending towards `hint` when the limb is straight). `weight`
// blends between the pose as it is (0) and the reached target (1). The middle must be below the upper
// bone and the end below the middle, as in any skeleton.
void SolveTwoBone(Transform& upper, Transform& middle, Transform& end, const glm::vec3& target, float weight,
                  const glm::vec3& hint = glm::vec3(0, 0, 1));

template <>
struct FieldCodec<IkGoal> {
  static void Read(IkGoal& v, const json& j, LoadContext&);
};

}  // namespace rb

RB_STRUCT(rb::IkLimb, rb::Field("goal", &rb::IkLimb::goal), rb::Field("upper", &rb::IkLimb::upper),
          rb::Field("middle", &rb::IkLimb::middle), rb::Field("end", &rb::IkLimb::end))
