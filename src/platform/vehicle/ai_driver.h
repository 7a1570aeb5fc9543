#pragma once
// The enemy driver: writes the controls of the CarController on its object. It follows the navigation
// mesh toward its target (the object tagged "Player" unless set), drives straight at it to ram when close
// with a clear line, backs out when stuck, puts itself back on its wheels when flipped, and asks to fire
// its launchers when the target is in range, in front and in sight. Firing itself is left to whoever
// listens (the weapon controller, through the game): this package knows nothing of weapons.
//
//   { "type": "AIDriver", "maxSpeed": 100, "aggression": 0.8,
//     "launchers": [ { "index": 0, "range": 60 }, { "index": 1, "range": 120 } ] }
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/field_codec.h"

namespace rb {

class CarController;

// A launcher of the vehicle's weapon controller, by its position in the list, and how far it reaches.
struct AILauncher {
  int index = 0;
  float range = 60.0f;
};

class AIDriver : public Behaviour {
 public:
  Ref<GameObject> target;            // empty: the first object tagged targetTag
  std::string targetTag = "Player";
  float maxSpeed = 110.0f;           // km/h on open road
  float aggression = 0.6f;           // 0: keeps its distance; 1: rams flat out with nitro
  float ramDistance = 30.0f;         // closer than this, with a clear line, it heads straight for the target
  float keepDistance = 15.0f;        // how near a cautious driver (aggression < 0.3) comes
  float arriveDistance = 3.0f;       // a target point counts as reached
  float repathInterval = 1.0f;       // seconds between path searches
  float waypointRadius = 5.0f;
  float stuckSeconds = 2.0f;
  float reverseSeconds = 1.5f;
  float flippedSeconds = 2.5f;
  std::vector<AILauncher> launchers;
  float aimAngle = 12.0f;            // degrees either side of straight ahead
  uint32_t sightMask = 0xFFFFFFFFu;  // layers that block its view

  // Raised (and the virtual called) every physics step while launcher `index` has a shot.
  Event<int> onWantsToFire;
  virtual void WantsToFire(int /*launcher*/) {}

  GameObject* currentTarget() const { return target.get() ? target.get() : found_.get(); }
  const std::vector<glm::vec3>& path() const { return path_; }
  int recoveries() const { return recoveries_; }  // times it backed out or was put upright
  bool ramming() const { return ramming_; }

  void Start() override;
  void FixedUpdate() override;

 private:
  void Repath(const glm::vec3& from, const glm::vec3& to);
  void Recover();
  bool InSight(GameObject& t);

  Ref<CarController> car_;
  Ref<GameObject> found_;
  std::vector<glm::vec3> path_;
  size_t waypoint_ = 0;
  float repathTimer_ = 0;
  float searchTimer_ = 0;
  float stuckTimer_ = 0;
  float reverseTimer_ = 0;
  float flippedTimer_ = 0;
  float sightTimer_ = 0;
  bool sightClear_ = false;
  float lastSteer_ = 0;
  int recoveries_ = 0;
  bool ramming_ = false;
};

}  // namespace rb

RB_STRUCT(rb::AILauncher, rb::Field("index", &rb::AILauncher::index), rb::Field("range", &rb::AILauncher::range))
