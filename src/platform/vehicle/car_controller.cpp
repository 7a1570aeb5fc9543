#include "platform/vehicle/car_controller.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/geometric.hpp>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/render/mesh_renderer.h"

namespace rb {

namespace {

// Wheel rays see solid scenery and other bodies, never triggers nor the car itself.
class CarRaycaster : public btVehicleRaycaster {
 public:
  CarRaycaster(btDynamicsWorld& world, const btCollisionObject* self) : world_(world), self_(self) {}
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
    world_.rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }

 private:
  btDynamicsWorld& world_;
  const btCollisionObject* self_;
};

Ref<CarController>& ActivePlayerSlot() {
  static Ref<CarController> slot;
  return slot;
}

float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

struct DentedPart {
  Ref<MeshRenderer> renderer;
  std::vector<glm::vec3> original;  // positions before the first dent
};

struct CarRuntime {
  PhysicsSystem* physics = nullptr;
  btRigidBody* chassis = nullptr;
  btRaycastVehicle::btVehicleTuning tuning;
  std::unique_ptr<CarRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  std::vector<DentedPart> parts;
  bool partsFound = false;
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
  rt->vehicle = std::make_unique<btRaycastVehicle>(rt->tuning, chassis, rt->raycaster.get());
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
  PlaceWheelModels();
  AfterFrameUpdate();
  onFrame.Invoke(*this);
}

void CarController::PlaceWheelModels() {
  CarRuntime* rt = runtime_->get();
  if (!rt || !rt->vehicle) return;
  for (int i = 0; i < 4 && i < static_cast<int>(wheelModels.size()); ++i) {
    GameObject* model = wheelModels[i].get();
    if (!model) continue;
    // Placing a wheel recomputes its ray and clears its contact flag; the contact of the last step stands.
    bool inContact = rt->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
    rt->vehicle->updateWheelTransform(i, false);
    rt->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact = inContact;
    const btTransform& t = rt->vehicle->getWheelInfo(i).m_worldTransform;
    model->transform().SetPositionAndRotation(ToGlm(t.getOrigin()), ToGlm(t.getRotation()));
  }
}

// ---------------------------------------------------------------- dents

void CarController::OnCollisionEnter(const Collision& c) {
  if (c.impulse <= dentThreshold) return;
  float depth = std::min(maxDent, (c.impulse - dentThreshold) * dentPerImpulse);
  if (depth > 0) Dent(c.point, c.normal, depth);
}

namespace {

// Splits every triangle into four until no edge is longer than `maxEdge`, so a dent has vertices to move
// even on a body made of a few large faces. Shared edges share their new vertex: the surface stays closed.
void Refine(Mesh& mesh, float maxEdge, const glm::vec3& scale) {
  constexpr size_t kMaxVertices = 20000;
  for (int pass = 0; pass < 6; ++pass) {
    float longest = 0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
      for (int e = 0; e < 3; ++e) {
        glm::vec3 a = mesh.positions[mesh.indices[t + e]], b = mesh.positions[mesh.indices[t + (e + 1) % 3]];
        longest = std::max(longest, glm::length((a - b) * scale));
      }
    if (longest <= maxEdge || mesh.positions.size() * 4 > kMaxVertices) return;
    bool hasNormals = mesh.normals.size() == mesh.positions.size();
    bool hasUvs = mesh.uvs.size() == mesh.positions.size();
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> midpoints;
    auto mid = [&](uint32_t a, uint32_t b) {
      auto key = std::minmax(a, b);
      auto [it, fresh] = midpoints.try_emplace({key.first, key.second}, 0);
      if (fresh) {
        it->second = static_cast<uint32_t>(mesh.positions.size());
        mesh.positions.push_back((mesh.positions[a] + mesh.positions[b]) * 0.5f);
        if (hasNormals) mesh.normals.push_back(glm::normalize(mesh.normals[a] + mesh.normals[b] + glm::vec3(1e-6f)));
        if (hasUvs) mesh.uvs.push_back((mesh.uvs[a] + mesh.uvs[b]) * 0.5f);
      }
      return it->second;
    };
    std::vector<uint32_t> out;
    out.reserve(mesh.indices.size() * 4);
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
      uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
      uint32_t ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
      out.insert(out.end(), {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca});
    }
    mesh.indices = std::move(out);
  }
}

}  // namespace

void CarController::Dent(const glm::vec3& point, const glm::vec3& normal, float depth) {
  CarRuntime* rt = runtime_->get();
  if (!rt) return;
  if (!rt->partsFound) {
    rt->partsFound = true;
    std::vector<MeshRenderer*> renderers;
    if (!bodyParts.empty()) {
      for (auto& p : bodyParts)
        if (GameObject* o = p.get())
          for (MeshRenderer* r : o->GetComponents<MeshRenderer>()) renderers.push_back(r);
    } else {
      for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(true)) {
        bool wheel = false;
        for (auto& w : wheelModels)
          if (w.get() && r->transform().IsChildOf(&w.get()->transform())) wheel = true;
        if (!wheel) renderers.push_back(r);
      }
    }
    for (MeshRenderer* r : renderers) rt->parts.push_back({r, {}});
  }
  bool any = false;
  for (DentedPart& part : rt->parts) {
    MeshRenderer* r = part.renderer.get();
    if (!r) continue;
    Mesh& mesh = r->MakeMeshUnique();
    const Transform& t = r->transform();
    if (part.original.empty()) {
      Refine(mesh, dentRadius * 0.5f, glm::abs(t.lossyScale()));
      mesh.MarkChanged();
      part.original = mesh.positions;
    }
    glm::vec3 local = t.InverseTransformPoint(point);
    glm::vec3 push = t.InverseTransformDirection(normal);  // from the other car into this one
    glm::vec3 scale = t.lossyScale();
    scale = glm::max(glm::abs(scale), glm::vec3(1e-4f));
    push = glm::normalize(push / scale) * (depth / std::max({scale.x, scale.y, scale.z}));
    bool changed = false;
    for (size_t i = 0; i < mesh.positions.size() && i < part.original.size(); ++i) {
      glm::vec3 worldOffset = (mesh.positions[i] - local) * scale;
      float d = glm::length(worldOffset);
      if (d >= dentRadius) continue;
      glm::vec3 moved = mesh.positions[i] + push * (1.0f - d / dentRadius);
      // A dent never goes deeper than maxDent from the undamaged shape.
      glm::vec3 total = (moved - part.original[i]) * scale;
      float len = glm::length(total);
      if (len > maxDent) moved = part.original[i] + (total / len * maxDent) / scale;
      mesh.positions[i] = moved;
      changed = true;
    }
    if (changed) {
      mesh.RecalculateNormals();
      any = true;
    }
  }
  if (any) ++drive_->dents;
}

float CarController::dentDepth() const {
  const CarRuntime* rt = runtime_->get();
  if (!rt) return 0;
  float deepest = 0;
  for (const DentedPart& part : rt->parts) {
    MeshRenderer* r = part.renderer.get();
    if (!r || !r->hasOwnMesh() || part.original.empty()) continue;
    const Mesh& mesh = *r->mesh();
    glm::vec3 scale = glm::abs(r->transform().lossyScale());
    for (size_t i = 0; i < mesh.positions.size() && i < part.original.size(); ++i)
      deepest = std::max(deepest, glm::length((mesh.positions[i] - part.original[i]) * scale));
  }
  return deepest;
}

void CarController::Repair() {
  CarRuntime* rt = runtime_->get();
  drive_->dents = 0;
  if (!rt) return;
  for (DentedPart& part : rt->parts) {
    MeshRenderer* r = part.renderer.get();
    if (!r || !r->hasOwnMesh() || part.original.empty()) continue;
    Mesh& mesh = r->MakeMeshUnique();
    if (mesh.positions.size() == part.original.size()) {
      mesh.positions = part.original;
      mesh.RecalculateNormals();
    }
  }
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
