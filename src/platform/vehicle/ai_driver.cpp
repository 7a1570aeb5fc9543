/*
 * Turns a target's position into throttle, brake, steer and boost values once per physics step.
 * FixedUpdate works as a chain of early exits: no target, tipped over and backing out each write
 * the controls and return, so the steering and firing code runs only when none of them applies.
 * Path searches and sight tests run on their own countdowns, and the steps between reuse the
 * stored path and the last sight result. Recover and the stuck check change later steps only
 * through the shared timers.
 */
#include "platform/vehicle/ai_driver.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/car_controller.h"

namespace rb {

void AIDriver::Start() {
  car_ = GetComponent<CarController>();
  // Spread the path searches of many drivers over the steps.
  repathTimer_ = random().Range(0.0f, std::max(repathInterval, 0.02f));
  sightTimer_ = random().Range(0.0f, 0.2f);
}

// The old path is dropped first, so a failed search leaves it empty and FixedUpdate steers
// straight at the goal. With two or more corners the first is skipped.
void AIDriver::Repath(const glm::vec3& from, const glm::vec3& to) {
  path_.clear();
  waypoint_ = 0;
  if (auto p = Navigation(world()).FindPath(from, to, 8.0f)) {
    path_ = std::move(p->corners);
    waypoint_ = path_.size() > 1 ? 1 : 0;
  }
}

// Back on its wheels, facing the way it was heading, on the nearest drivable ground.
void AIDriver::Recover() {
  ++recoveries_;
  glm::vec3 p = transform().position();
  // Without a navigation point nearby, the car is righted where it stands.
  if (auto q = Navigation(world()).SamplePosition(p, 10.0f)) p = *q;
  glm::vec3 f = transform().forward();
  // Only the heading survives, pitch and roll are dropped: a forward of (1, 0, 0) gives a yaw of
  // 90.
  float yaw = glm::degrees(std::atan2(f.x, f.z));
  if (RigidBody* rb = GetComponent<RigidBody>()) rb->Teleport(p + glm::vec3(0, 1.0f, 0), Transform::QuatFromEuler({0, yaw, 0}));
  flippedTimer_ = stuckTimer_ = reverseTimer_ = 0;
  // Zero makes the next step that reaches the path code search again from the new place.
  repathTimer_ = 0;
}

bool AIDriver::InSight(GameObject& t) {
  glm::vec3 eye = transform().position() + transform().up() * 1.0f;
  glm::vec3 to = t.transform().position() + glm::vec3(0, 0.5f, 0);
  glm::vec3 d = to - eye;
  float len = glm::length(d);
  if (len < 1e-3f) return true;
  // The eye sits above the roof, so the nearest hit is nearly always something else: ask for that alone,
  // and for everything along the line only when the car's own body is in the way.
  PhysicsSystem& physics = Physics(world());
  const auto nearest = physics.Raycast(eye, d, len, sightMask);
  if (!nearest) return true;
  if (!nearest->transform().IsChildOf(&transform())) return nearest->transform().IsChildOf(&t.transform());
  auto hits = physics.RaycastAll(eye, d, len, sightMask);
  // The first hit outside the car's own body decides, so the result depends on the order of the
  // hits.
  for (const RaycastHit& h : hits) {
    if (h.transform().IsChildOf(&transform())) continue;  // its own body
    return h.transform().IsChildOf(&t.transform());
  }
  return true;
}

void AIDriver::FixedUpdate() {
  CarController* car = car_.get();
  if (!car) {
    car_ = GetComponent<CarController>();
    if (!(car = car_.get())) return;
  }
  const float dt = time().deltaTime();
  CarControls& c = car->controls;
  GameObject* t = currentTarget();
  // The timer runs only while there is no target, which limits the tag search to about once a
  // second.
  if (!t && (searchTimer_ -= dt) <= 0) {
    searchTimer_ = 1.0f;
    found_ = world().FindWithTag(targetTag);
    t = found_.get();
  }
  if (!t || !t->activeInHierarchy()) {
    c = CarControls{};
    // CarController treats brake as reverse at 2 km/h or less, so it is released there to keep the
    // car from backing away.
    c.brake = car->forwardSpeed() > 2 ? 1.0f : 0.0f;
    return;
  }

  const Transform& self = transform();
  glm::vec3 pos = self.position();
  glm::vec3 goal = t->transform().position();
  float dist = glm::length(goal - pos);

  // Upside down or on its side for a while: put it back.
  if (self.up().y < 0.3f) {
    if ((flippedTimer_ += dt) > flippedSeconds) Recover();
    c = CarControls{};
    return;
  }
  flippedTimer_ = 0;

  // Backing out of a wall, wheels turned the other way.
  if (reverseTimer_ > 0) {
    reverseTimer_ -= dt;
    c = CarControls{};
    // Full brake first stops a rolling car, then drives it backwards.
    c.brake = 1;
    c.steer = -lastSteer_;
    return;
  }

  if ((repathTimer_ -= dt) <= 0) {
    repathTimer_ = repathInterval;
    Repath(pos, goal);
  }
  while (waypoint_ + 1 < path_.size() && glm::length(path_[waypoint_] - pos) < waypointRadius) ++waypoint_;

  if ((sightTimer_ -= dt) <= 0) {
    sightTimer_ = 0.2f;
    sightClear_ = InSight(*t);
  }
  ramming_ = aggression >= 0.3f && dist < ramDistance && sightClear_;
  glm::vec3 aim = ramming_ || path_.empty() ? goal : path_[waypoint_];

  // In the car's own axes, an aim point 10 to the right and 10 ahead gives 45 degrees, which is
  // full lock if maxSteerAngle is 30.
  glm::vec3 local = glm::inverse(self.rotation()) * (aim - pos);
  float angle = glm::degrees(std::atan2(local.x, local.z));
  float steer = std::clamp(angle / std::max(car->maxSteerAngle, 1.0f), -1.0f, 1.0f);

  float desired = maxSpeed;
  if (std::abs(angle) > 45) desired = maxSpeed * 0.45f;                 // slow for a sharp turn
  bool finalLeg = path_.empty() || waypoint_ + 1 >= path_.size();
  // Slows toward the goal: at a distance of 13 with arriveDistance 3 the limit is 60 km/h, and it
  // reaches 0 at 3.
  if (!ramming_ && finalLeg) desired = std::min(desired, std::max(dist - arriveDistance, 0.0f) * 6.0f);
  if (aggression < 0.3f && dist < keepDistance) desired = 0;
  float kmh = car->forwardSpeed();

  c = CarControls{};
  c.steer = steer;
  // Wanting 60 at 55 km/h gives 0.5. Up to 10 km/h above the wanted speed the car just coasts.
  if (kmh < desired) c.throttle = std::clamp((desired - kmh) / 10.0f, 0.3f, 1.0f);
  else if (kmh > desired + 10) c.brake = 1;
  c.boost = ramming_ && aggression >= 0.7f && std::abs(angle) < 10;
  lastSteer_ = steer;

  // Stuck: pushing but not moving.
  if (c.throttle > 0.3f && std::abs(kmh) < 3) {
    if ((stuckTimer_ += dt) > stuckSeconds) {
      stuckTimer_ = 0;
      reverseTimer_ = reverseSeconds;
      ++recoveries_;
    }
  } else {
    stuckTimer_ = 0;
  }

  // Fire when the target is ahead, in range and in sight.
  glm::vec3 toTarget = glm::inverse(self.rotation()) * (goal - pos);
  float targetAngle = std::abs(glm::degrees(std::atan2(toTarget.x, toTarget.z)));
  if (targetAngle <= aimAngle && sightClear_)
    for (const AILauncher& l : launchers)
      if (dist <= l.range) {
        WantsToFire(l.index);
        onWantsToFire.Invoke(l.index);
      }
}

}  // namespace rb

REGISTER_BEHAVIOUR_AS(rb::AIDriver, "AIDriver",
    Field("target", &rb::AIDriver::target),
    Field("targetTag", &rb::AIDriver::targetTag),
    Field("maxSpeed", &rb::AIDriver::maxSpeed),
    Field("aggression", &rb::AIDriver::aggression),
    Field("ramDistance", &rb::AIDriver::ramDistance),
    Field("keepDistance", &rb::AIDriver::keepDistance),
    Field("arriveDistance", &rb::AIDriver::arriveDistance),
    Field("repathInterval", &rb::AIDriver::repathInterval),
    Field("waypointRadius", &rb::AIDriver::waypointRadius),
    Field("stuckSeconds", &rb::AIDriver::stuckSeconds),
    Field("reverseSeconds", &rb::AIDriver::reverseSeconds),
    Field("flippedSeconds", &rb::AIDriver::flippedSeconds),
    Field("launchers", &rb::AIDriver::launchers),
    Field("aimAngle", &rb::AIDriver::aimAngle),
    Field("sightMask", &rb::AIDriver::sightMask));
