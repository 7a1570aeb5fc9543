/*
 * Bends a limb by turning two of its transforms; no joint is moved directly. SolveTwoBone reads
 * the three joint positions, finds where the middle one must sit, then turns the upper and the
 * middle bone with FromToRotation. The upper turn comes first, since the second is aimed from the
 * positions it leaves. Nothing is kept between calls.
 */
#include "platform/animation/inverse_kinematics.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/transform.h"

namespace rb {

namespace {
constexpr const char* kGoalNames[kIkGoals] = {"LeftFoot", "RightFoot", "LeftHand", "RightHand"};

// Expects a unit vector. The axis is switched once v lies near x, so the cross product cannot
// shrink to nothing: (1, 0, 0) takes the y axis and gives (0, 0, 1).
glm::vec3 AnyPerpendicular(const glm::vec3& v) {
  glm::vec3 axis = std::fabs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  return glm::normalize(glm::cross(v, axis));
}
}  // namespace

const char* IkGoalName(IkGoal goal) { return kGoalNames[static_cast<int>(goal)]; }

void FieldCodec<IkGoal>::Read(IkGoal& v, const json& j, LoadContext&) {
  if (j.is_string())
    for (int i = 0; i < kIkGoals; ++i)
      if (j.get<std::string>() == kGoalNames[i]) {
        v = static_cast<IkGoal>(i);
        return;
      }
  // Reached for values that are not strings as well as for unknown names; the match is
  // case-sensitive.
  throw FieldError("expected \"LeftFoot\", \"RightFoot\", \"LeftHand\" or \"RightHand\"");
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
  float lf = glm::length(from), lt = glm::length(to);
  if (lf < 1e-6f || lt < 1e-6f) return {1, 0, 0, 0};
  glm::vec3 f = from / lf, t = to / lt;
  float c = glm::dot(f, t);
  if (c > 1 - 1e-6f) return {1, 0, 0, 0};
  // Opposite directions have a zero cross product and so no axis of their own; any perpendicular
  // one gives the half turn.
  if (c < -1 + 1e-6f) return glm::angleAxis(3.14159265f, AnyPerpendicular(f));
  glm::vec3 axis = glm::cross(f, t);
  // s is twice the cosine of the half angle, which saves the trigonometry. For a quarter turn c =
  // 0 and s = 1.414, so w = 0.707 and the axis part has length 1 / 1.414 = 0.707.
  float s = std::sqrt((1 + c) * 2);
  return glm::normalize(glm::quat(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
}

void SolveTwoBone(Transform& upper, Transform& middle, Transform& end, const glm::vec3& target, float weight,
                  const glm::vec3& hint) {
  weight = std::clamp(weight, 0.0f, 1.0f);
  // Written as !(weight > 0) so that a NaN weight leaves too; the sum is not finite if any
  // coordinate is not.
  if (!(weight > 0) || !std::isfinite(target.x + target.y + target.z)) return;
  const glm::vec3 a = upper.position(), b = middle.position(), c = end.position();
  const glm::vec3 t = c + (target - c) * weight;
  const float l1 = glm::length(b - a), l2 = glm::length(c - b);
  if (l1 < 1e-5f || l2 < 1e-5f) return;
  glm::vec3 toTarget = t - a;
  float d = glm::length(toTarget);
  if (d < 1e-5f) return;
  const glm::vec3 dir = toTarget / d;
  // Out of reach, the limb stretches straight towards the target; too close, it folds as far as it can.
  d = std::clamp(d, std::fabs(l1 - l2) + 1e-4f, l1 + l2 - 1e-4f);
  // The bend keeps the side the middle joint is on now; a straight limb bends towards the hint.
  glm::vec3 bend = (b - a) - dir * glm::dot(b - a, dir);
  if (glm::length(bend) < 1e-4f * l1) bend = hint - dir * glm::dot(hint, dir);
  if (glm::length(bend) < 1e-6f) bend = AnyPerpendicular(dir);
  bend = glm::normalize(bend);
  // Law of cosines for the angle at the upper joint. With both bones 1 long and d = 1.414, cosA
  // and sinA are 0.707: the middle goes 0.707 along dir and 0.707 out along bend. The clamped d is
  // above zero even for equal bones, so the division holds.
  const float cosA = std::clamp((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d), -1.0f, 1.0f);
  const float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
  const glm::vec3 newMiddle = a + dir * (l1 * cosA) + bend * (l1 * sinA);
  upper.SetRotation(FromToRotation(b - a, newMiddle - a) * upper.rotation());
  // Read again because turning the upper bone has carried both joints along.
  const glm::vec3 b2 = middle.position(), c2 = end.position();
  middle.SetRotation(FromToRotation(c2 - b2, a + dir * d - b2) * middle.rotation());
}

}  // namespace rb
