#include "platform/vehicle/car_controller.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btSubSimplexConvexCast.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/vehicle/car_dents.h"

namespace rb {

namespace {

// Wheel rays see solid scenery and other bodies, never triggers nor the car itself.
//
// Each wheel's ray would walk both broadphase trees from the root; instead the car asks the trees once a
// step for what lies around its four rays, and each ray then tests those few in the order the trees'
// walk gives them, with Bullet's own box-against-ray test and ray test, so every wheel sees exactly what a
// walk of the whole broadphase would have shown it.
class CarRaycaster : public btVehicleRaycaster {
 public:
  CarRaycaster(btDynamicsWorld& world, const btCollisionObject* self)
      : world_(world), self_(self), trees_(dynamic_cast<btDbvtBroadphase*>(world.getBroadphase())) {}

  // Before the wheels' rays of a step: what lies in the box around all of them.
  void Gather(const btVector3& lo, const btVector3& hi) {
    near_.clear();
    gathered_ = trees_ != nullptr;
    if (!gathered_) return;
    struct Collect : btDbvt::ICollide {
      std::vector<const btDbvtNode*>* out;
      void Process(const btDbvtNode* leaf) override { out->push_back(leaf); }
    } collect;
    collect.out = &near_;
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    for (btDbvt& tree : trees_->m_sets) tree.collideTV(tree.m_root, box, collect);  // as the ray test walks them
  }

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Closest : btCollisionWorld::ClosestRayResultCallback {
      using ClosestRayResultCallback::ClosestRayResultCallback;
      const btCollisionObject* self = nullptr;
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != self && o->hasContactResponse() && (proxy->m_collisionFilterGroup & ~group::Query) != 0;
      }
    } cb(from, to);
    cb.self = self_;
    cb.m_collisionFilterGroup = group::Query;
    cb.m_collisionFilterMask = -1;
    if (gathered_) TestGathered(from, to, cb);
    else world_.rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }

 private:
  // What btCollisionWorld::rayTest does with each leaf of the trees, for the gathered leaves alone.
  void TestGathered(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb) const {
    btVector3 dir = to - from;
    dir.normalize();
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i) {
      inverse[i] = dir[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
      signs[i] = inverse[i] < 0.0;
    }
    const btScalar lambdaMax = dir.dot(to - from);
    btTransform fromTrans, toTrans;
    fromTrans.setIdentity();
    fromTrans.setOrigin(from);
    toTrans.setIdentity();
    toTrans.setOrigin(to);
    for (const btDbvtNode* leaf : near_) {
      const btVector3 bounds[2] = {leaf->volume.Mins(), leaf->volume.Maxs()};
      btScalar tmin = 1, lambdaMin = 0;
      if (!btRayAabb2(from, inverse, signs, bounds, tmin, lambdaMin, lambdaMax)) continue;
      if (cb.m_closestHitFraction == btScalar(0.f)) return;
      auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
      auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (!cb.needsCollision(object->getBroadphaseHandle())) continue;
      const btCollisionShape* shape = object->getCollisionShape();
      if (shape->isConvex()) TestConvex(fromTrans, toTrans, object, static_cast<const btConvexShape*>(shape), cb);
      else btCollisionWorld::rayTestSingle(fromTrans, toTrans, object, shape, object->getWorldTransform(), cb);
    }
  }

  // A ray against one convex shape (the ground's box, a bare car's), step for step as Bullet's ray test
  // does it: the convex cast of a point onto the shape. The point is Bullet's sphere of radius 0, whose
  // support is the origin whatever the direction; this one says so without working out the direction's
  // length each time the cast asks.
  struct Point : btSphereShape {
    Point() : btSphereShape(0) { setMargin(0); }
    btVector3 localGetSupportingVertex(const btVector3&) const override { return btVector3(0, 0, 0); }
  };
  static void TestConvex(const btTransform& fromTrans, const btTransform& toTrans, const btCollisionObject* object,
                         const btConvexShape* shape, btCollisionWorld::RayResultCallback& cb) {
    static const Point point;
    btConvexCast::CastResult result;
    result.m_fraction = cb.m_closestHitFraction;
    btVoronoiSimplexSolver simplex;
    btSubsimplexConvexCast cast(&point, shape, &simplex);
    const btTransform& at = object->getWorldTransform();
    if (!cast.calcTimeOfImpact(fromTrans, toTrans, at, at, result)) return;
    if (result.m_normal.length2() <= btScalar(0.0001) || result.m_fraction >= cb.m_closestHitFraction) return;
    result.m_normal = fromTrans.getBasis() * result.m_normal;
    result.m_normal.normalize();
    btCollisionWorld::LocalRayResult hit(object, nullptr, result.m_normal, result.m_fraction);
    cb.addSingleResult(hit, true);
  }

  btDynamicsWorld& world_;
  const btCollisionObject* self_;
  btDbvtBroadphase* trees_;
  std::vector<const btDbvtNode*> near_;
  bool gathered_ = false;
};

// The raycast vehicle, gathering what is around its wheels before it casts their rays.
class CarVehicle : public btRaycastVehicle {
 public:
  CarVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, CarRaycaster* raycaster)
      : btRaycastVehicle(tuning, chassis, raycaster), raycaster_(raycaster) {}

  void updateAction(btCollisionWorld* world, btScalar step) override {
    // The rays as the step will cast them: from each wheel's mount down its suspension and radius.
    const btTransform& chassis = getChassisWorldTransform();
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int i = 0; i < getNumWheels(); ++i) {
      const btWheelInfo& w = getWheelInfo(i);
      const btVector3 a = chassis(w.m_chassisConnectionPointCS);
      const btVector3 b = a + (chassis.getBasis() * w.m_wheelDirectionCS) * (w.getSuspensionRestLength() + w.m_wheelsRadius);
      lo.setMin(a);
      lo.setMin(b);
      hi.setMax(a);
      hi.setMax(b);
    }
    const btVector3 slack(0.05f, 0.05f, 0.05f);  // rounding of the rays' ends
    raycaster_->Gather(lo - slack, hi + slack);
    btRaycastVehicle::updateAction(world, step);
  }

 private:
  CarRaycaster* raycaster_;
};

Ref<CarController>& ActivePlayerSlot() {
  static Ref<CarController> slot;
  return slot;
}

float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

struct CarRuntime {
  PhysicsSystem* physics = nullptr;
  btRigidBody* chassis = nullptr;
  btRaycastVehicle::btVehicleTuning tuning;
  std::unique_ptr<CarRaycaster> raycaster;
  std::unique_ptr<CarVehicle> vehicle;
  CarDents dents;
};

CarController::CarController() = default;
CarController::CarController(const CarController& o) = default;
CarController::~CarController() { DestroyVehicle(); }

CarController* CarController::ActivePlayer() { return ActivePlayerSlot().get(); }
void CarController::SetActivePlayer(CarController* car) { ActivePlayerSlot() = car; }

RigidBody* CarController::body() const { return gameObject() ? GetComponent<RigidBody>() : nullptr; }

float CarController::forwardSpeed() const {
  if (RigidBody* b = body()) return glm::dot(b->velocity(), transform().forward()) * 3.6f;
  return 0;
}

float CarController::speed() const {
  RigidBody* b = body();
  return b ? b->speed() * 3.6f : 0.0f;
}

int CarController::wheelsOnGround() const {
  const CarRuntime* rt = runtime_->get();
  if (!rt || !rt->vehicle) return 0;
  int n = 0;
  for (int i = 0; i < rt->vehicle->getNumWheels(); ++i) n += rt->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
  return n;
}

void CarController::Awake() { *runtime_ = std::make_unique<CarRuntime>(); }

void CarController::OnEnable() {
  if (!*runtime_) *runtime_ = std::make_unique<CarRuntime>();
  EnsureVehicle();
}

void CarController::Start() {
  if (CompareTag("Player") && !ActivePlayer()) SetActivePlayer(this);
}

void CarController::OnDisable() { DestroyVehicle(); }

void CarController::DestroyVehicle() {
  CarRuntime* rt = runtime_->get();
  if (!rt || !rt->vehicle) return;
  if (rt->physics) RemovePreStepAction(*rt->physics, rt->vehicle.get());
  rt->vehicle.reset();
  rt->raycaster.reset();
  rt->chassis = nullptr;
}

// The vehicle follows the body's Bullet object: it is made when the body is in the world and made again
// when the body was rebuilt (hidden and shown).
bool CarController::EnsureVehicle() {
  CarRuntime* rt = runtime_->get();
  RigidBody* rb = body();
  if (!rt || !rb || !rb->isActiveAndEnabled()) {
    if (rt && !rb) log::Error("CarController on '{}' needs a RigidBody on the same object", gameObject()->Path());
    return false;
  }
  PhysicsSystem& physics = PhysicsSystem::Of(world());
  physics.Sync();
  btRigidBody* chassis = BulletBody(*rb);
  if (!chassis) return false;
  if (rt->vehicle && rt->chassis == chassis) return true;
  DestroyVehicle();
  rt->physics = &physics;
  rt->chassis = chassis;
  btDiscreteDynamicsWorld& dyn = BulletWorld(physics);
  chassis->setActivationState(DISABLE_DEACTIVATION);
  rt->raycaster = std::make_unique<CarRaycaster>(dyn, chassis);
  rt->tuning = btRaycastVehicle::btVehicleTuning();
  rt->tuning.m_suspensionStiffness = suspensionStiffness;
  rt->tuning.m_suspensionCompression = suspensionCompression;
  rt->tuning.m_suspensionDamping = suspensionDamping;
  rt->tuning.m_frictionSlip = frictionSlip;
  rt->tuning.m_maxSuspensionTravelCm = suspensionRestLength * 100.0f;
  rt->tuning.m_maxSuspensionForce = std::max(rb->mass, 1.0f) * 9.81f * 4.0f;
  rt->vehicle = std::make_unique<CarVehicle>(rt->tuning, chassis, rt->raycaster.get());
  rt->vehicle->setCoordinateSystem(0, 1, 2);
  // Wheel mounts are given in the object's axes; Bullet measures from the centre of mass.
  glm::vec3 com = rb->centerOfMass * transform().lossyScale();
  const glm::vec3 mounts[4] = {{-trackWidth / 2, wheelHeight, frontAxle},
                               {trackWidth / 2, wheelHeight, frontAxle},
                               {-trackWidth / 2, wheelHeight, rearAxle},
                               {trackWidth / 2, wheelHeight, rearAxle}};
  for (int i = 0; i < 4; ++i) {
    btWheelInfo& w = rt->vehicle->addWheel(ToBt(mounts[i] - com), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                           suspensionRestLength, wheelRadius, rt->tuning, i < 2);
    w.m_rollInfluence = rollInfluence;
  }
  AddPreStepAction(physics, rt->vehicle.get());
  return true;
}

void CarController::FixedUpdate() {
  if (!EnsureVehicle()) return;
  CarRuntime& rt = **runtime_;
  btRaycastVehicle& v = *rt.vehicle;
  const float dt = time().deltaTime();
  const float throttle = Clamp01(controls.throttle);
  const float brake = Clamp01(controls.brake);
  const float steer = std::isfinite(controls.steer) ? std::clamp(controls.steer, -1.0f, 1.0f) : 0.0f;
  const float fwd = forwardSpeed();
  const float kmh = std::abs(fwd);

  // A body at rest may have been put to sleep (Bullet does that to resting bodies, and rebuilding a body
  // resets its activation); a sleeping chassis ignores the wheels' forces. Whatever the driver asks for
  // wakes it, so a parked car always answers the pedals and the wheel.
  if ((throttle > 0 || brake > 0 || steer != 0 || controls.handbrake || controls.boost) && !rt.chassis->isActive())
    rt.chassis->activate(true);

  // Nitro: drains while boost and throttle are applied above 5, recovers without boost.
  drive_->boosting = controls.boost && throttle > 0 && nitroGauge > 5;
  if (drive_->boosting) nitroGauge = std::max(0.0f, nitroGauge - nitroDrainPerSecond * dt);
  else if (!controls.boost) nitroGauge = std::min(100.0f, nitroGauge + nitroRecoverPerSecond * dt);

  // Engine and brakes. Bullet takes brakes as an impulse per step: forces are scaled by the step.
  float engine = 0, brakeForce = 0;
  float top = maxSpeed + (drive_->boosting ? nitroExtraSpeed : 0.0f);
  if (throttle > 0 && fwd < top) engine = maxEngineForce * throttle * (drive_->boosting ? nitroForceFactor : 1.0f);
  if (brake > 0) {
    if (fwd > 2.0f) brakeForce = maxBrakeForce * brake;   // moving forward: brake
    else if (fwd > -maxReverseSpeed) engine = -maxEngineForce * 0.6f * brake;  // stopped or reversing: back up
    if (throttle > 0 && fwd > 2.0f) engine = 0;
  }
  if (engine == 0 && brakeForce == 0) brakeForce = rollingBrake;
  const bool front[4] = {true, true, false, false};
  for (int i = 0; i < 4; ++i) {
    bool driven = driveWheels == DriveWheels::All || (driveWheels == DriveWheels::Front) == front[i];
    int drivenCount = driveWheels == DriveWheels::All ? 4 : 2;
    v.applyEngineForce(driven ? engine * 2.0f / drivenCount : 0.0f, i);
    float b = brakeForce;
    if (controls.handbrake && !front[i]) b = std::max(b, handbrakeForce);
    v.setBrake(b * dt, i);
  }

  // Steering: less lock at speed, and the wheels turn at a finite rate.
  float lock = maxSteerAngle * (1.0f - (1.0f - highSpeedSteerFactor) * std::clamp(kmh / std::max(maxSpeed, 1.0f), 0.0f, 1.0f));
  float wanted = steer * lock;
  float stepMax = steerSpeed * dt;
  drive_->steerAngle += std::clamp(wanted - drive_->steerAngle, -stepMax, stepMax);
  for (int i = 0; i < 2; ++i) v.setSteeringValue(glm::radians(drive_->steerAngle), i);

  // Downforce, growing with the square of the speed.
  if (downforce > 0 && wheelsOnGround() > 0) {
    glm::vec3 down = -transform().up() * downforce * kmh * kmh;
    rt.chassis->applyCentralForce(ToBt(down));
  }

  AfterDriveStep();
  onDriveStep.Invoke(*this);
}

void CarController::Update() {
  if (repairRequested) {
    repairRequested = false;
    Repair();
  }
  if (CarRuntime* rt = runtime_->get()) drive_->dents += rt->dents.Apply(*this);
  PlaceWheelModels();
  AfterFrameUpdate();
  onFrame.Invoke(*this);
}

// Each wheel model takes its wheel's pose as Bullet's wheel transform has it (the chassis frame, the mount
// moved down the suspension, the steering turn about the car's up axis and the spin about its axle),
// composed here without touching the vehicle, so the contacts of the last step stand. Wheel models under
// one parent share the one conversion into its axes.
void CarController::PlaceWheelModels() {
  CarRuntime* rt = runtime_->get();
  if (!rt || !rt->vehicle) return;
  const btTransform& chassis = rt->vehicle->getChassisWorldTransform();
  const glm::quat body = ToGlm(chassis.getRotation());
  const Transform* lastParent = nullptr;
  glm::mat4 toParent(1.0f);
  glm::quat fromParent(1, 0, 0, 0);
  for (int i = 0; i < 4 && i < static_cast<int>(wheelModels.size()) && i < rt->vehicle->getNumWheels(); ++i) {
    GameObject* model = wheelModels[i].get();
    if (!model) continue;
    const btWheelInfo& w = rt->vehicle->getWheelInfo(i);
    const glm::vec3 position = ToGlm(chassis(w.m_chassisConnectionPointCS + w.m_wheelDirectionCS * w.m_raycastInfo.m_suspensionLength));
    const glm::quat rotation = body * glm::angleAxis(static_cast<float>(w.m_steering), glm::vec3(0, 1, 0)) *
                               glm::angleAxis(static_cast<float>(w.m_rotation), glm::vec3(1, 0, 0));
    Transform& t = model->transform();
    const Transform* parent = t.parent();
    if (!parent) {
      t.SetPositionAndRotation(position, rotation);
      continue;
    }
    if (parent != lastParent) {
      lastParent = parent;
      toParent = parent->worldToLocalMatrix();
      fromParent = glm::inverse(parent->rotation());
    }
    t.SetLocalPosition(glm::vec3(toParent * glm::vec4(position, 1.0f)));
    t.SetLocalRotation(fromParent * rotation);
  }
}

// ---------------------------------------------------------------- dents

// The hit is only noted here, inside the physics step's contact delivery; Update makes the dent.
void CarController::OnCollisionEnter(const Collision& c) {
  if (c.impulse <= dentThreshold) return;
  float depth = std::min(maxDent, (c.impulse - dentThreshold) * dentPerImpulse);
  CarRuntime* rt = runtime_->get();
  if (depth > 0 && rt)
    rt->dents.Queue(transform().InverseTransformPoint(c.point), transform().InverseTransformDirection(c.normal), depth);
}

float CarController::dentDepth() const {
  const CarRuntime* rt = runtime_->get();
  return rt ? rt->dents.Depth() : 0.0f;
}

void CarController::Repair() {
  drive_->dents = 0;
  if (CarRuntime* rt = runtime_->get()) rt->dents.Restore();
}

}  // namespace rb

REGISTER_BEHAVIOUR_AS(rb::CarController, "CarController",
    Field("maxEngineForce", &rb::CarController::maxEngineForce),
    Field("maxBrakeForce", &rb::CarController::maxBrakeForce),
    Field("handbrakeForce", &rb::CarController::handbrakeForce),
    Field("rollingBrake", &rb::CarController::rollingBrake),
    Field("maxSteerAngle", &rb::CarController::maxSteerAngle),
    Field("highSpeedSteerFactor", &rb::CarController::highSpeedSteerFactor),
    Field("steerSpeed", &rb::CarController::steerSpeed),
    Field("maxSpeed", &rb::CarController::maxSpeed),
    Field("maxReverseSpeed", &rb::CarController::maxReverseSpeed),
    Field("driveWheels", &rb::CarController::driveWheels),
    Field("downforce", &rb::CarController::downforce),
    Field("trackWidth", &rb::CarController::trackWidth),
    Field("frontAxle", &rb::CarController::frontAxle),
    Field("rearAxle", &rb::CarController::rearAxle),
    Field("wheelHeight", &rb::CarController::wheelHeight),
    Field("wheelRadius", &rb::CarController::wheelRadius),
    Field("suspensionRestLength", &rb::CarController::suspensionRestLength),
    Field("suspensionStiffness", &rb::CarController::suspensionStiffness),
    Field("suspensionDamping", &rb::CarController::suspensionDamping),
    Field("suspensionCompression", &rb::CarController::suspensionCompression),
    Field("frictionSlip", &rb::CarController::frictionSlip),
    Field("rollInfluence", &rb::CarController::rollInfluence),
    Field("wheelModels", &rb::CarController::wheelModels),
    Field("nitroGauge", &rb::CarController::nitroGauge),
    Field("nitroDrainPerSecond", &rb::CarController::nitroDrainPerSecond),
    Field("nitroRecoverPerSecond", &rb::CarController::nitroRecoverPerSecond),
    Field("nitroForceFactor", &rb::CarController::nitroForceFactor),
    Field("nitroExtraSpeed", &rb::CarController::nitroExtraSpeed),
    Field("bodyParts", &rb::CarController::bodyParts),
    Field("dentThreshold", &rb::CarController::dentThreshold),
    Field("dentPerImpulse", &rb::CarController::dentPerImpulse),
    Field("dentRadius", &rb::CarController::dentRadius),
    Field("maxDent", &rb::CarController::maxDent),
    Field("cutSceneFlag", &rb::CarController::cutSceneFlag),
    Field("repairRequested", &rb::CarController::repairRequested),
    Op("Repair", &rb::CarController::Repair),
    Op("RequestRepair", &rb::CarController::RequestRepair));
