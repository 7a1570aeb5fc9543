#pragma once
// The car: a Bullet raycast vehicle on the object's RigidBody, with four wheels on suspension, engine
// force, brakes, steering and handbrake, driven by one control record that the player's input, the AI
// driver, the bot and scripted input all write. A nitro gauge (0..100) drains while boost and throttle are
// applied and the gauge is above 5, and recovers slowly without boost. Hits on the body dent the meshes of
// its parts; a repair request restores them.
//
// Game code extends a car by deriving from it (the player car's shooting step and nitro refill) and
// overriding AfterDriveStep / AfterFrameUpdate, or by listening to onDriveStep / onFrame.
//
//   { "type": "CarController", "maxEngineForce": 3000, "maxSpeed": 160, "wheelRadius": 0.4,
//     "wheelModels": ["/Car/WheelFL", "/Car/WheelFR", "/Car/WheelRL", "/Car/WheelRR"] }
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/enum_range.h"
#include "platform/core/event.h"
#include "platform/physics/not_copied.h"

namespace rb {

class RigidBody;
class MeshRenderer;
struct CarRuntime;

// What the driver asks for this step. Values outside their ranges are clamped when read.
struct CarControls {
  float throttle = 0;  // 0..1
  float brake = 0;     // 0..1; held at a standstill it reverses
  float steer = 0;     // -1 (left) .. 1 (right)
  bool boost = false;  // nitro
  bool handbrake = false;
};

enum class DriveWheels { Rear = 0, Front = 1, All = 2 };

class CarController : public Behaviour {
 public:
  CarController();
  // A copy (a template's instance) takes every setting and starts with no run-time state (below).
  CarController(const CarController& o);
  ~CarController() override;

  // ---- the control record (written by whoever drives) ----
  CarControls controls;

  // ---- authored settings ----
  float maxEngineForce = 2500;    // newtons per driven wheel at full throttle
  float maxBrakeForce = 5000;     // newtons per wheel
  float handbrakeForce = 12000;   // newtons on each rear wheel
  float rollingBrake = 300;       // newtons per wheel with no pedal pressed: the car coasts to a stop
  float maxSteerAngle = 32;       // degrees at a standstill
  float highSpeedSteerFactor = 0.35f;  // share of the steering left at top speed
  float steerSpeed = 160;         // degrees per second the wheels turn
  float maxSpeed = 160;           // km/h forward
  float maxReverseSpeed = 35;     // km/h
  DriveWheels driveWheels = DriveWheels::Rear;
  float downforce = 0.05f;        // newtons per (km/h)², keeps fast cars on the road
  // Wheels: positions relative to the body (x right, y up, z forward), radius and suspension.
  float trackWidth = 1.6f;        // between left and right wheels
  float frontAxle = 1.35f;
  float rearAxle = -1.3f;
  float wheelHeight = 0.0f;       // where the suspension is attached
  float wheelRadius = 0.38f;
  float suspensionRestLength = 0.35f;
  float suspensionStiffness = 28;  // per kilogram of the car
  float suspensionDamping = 3.2f;  // relaxation; compression is a little firmer
  float suspensionCompression = 4.2f;
  float frictionSlip = 2.2f;
  float rollInfluence = 0.08f;
  std::vector<Ref<GameObject>> wheelModels;  // front left, front right, rear left, rear right (optional)
  // Nitro.
  float nitroGauge = 100;          // 0..100
  float nitroDrainPerSecond = 20;
  float nitroRecoverPerSecond = 2;
  float nitroForceFactor = 1.6f;   // engine force multiplier while boosting
  float nitroExtraSpeed = 40;      // km/h above maxSpeed while boosting
  // Dents.
  std::vector<Ref<GameObject>> bodyParts;  // parts whose meshes dent (empty: every mesh except the wheels)
  float dentThreshold = 6000;      // impulse (N·s) below which a hit leaves no mark
  float dentPerImpulse = 0.00001f; // metres of dent per N·s above the threshold
  float dentRadius = 0.8f;
  float maxDent = 0.25f;

  // Set once a cut-scene has shown this vehicle; never cleared by the package.
  bool cutSceneFlag = false;
  // Raised by the damage component; the next frame restores the body and lowers it.
  bool repairRequested = false;

  // ---- state ----
  float speed() const;         // km/h, whatever the direction
  float forwardSpeed() const;  // km/h along the car's forward axis (negative when reversing)
  bool boosting() const { return drive_->boosting; }
  float steerAngle() const { return drive_->steerAngle; }  // degrees, current front-wheel angle
  int wheelsOnGround() const;
  RigidBody* body() const;
  // Deepest dent on the body now (metres), and the number of hits that dented it since the last repair.
  float dentDepth() const;
  int dents() const { return drive_->dents; }
  // Restores the body now (the repair request does this on the next frame).
  void Repair();
  void RequestRepair() { repairRequested = true; }

  // ---- the player's car ----
  static CarController* ActivePlayer();
  static void SetActivePlayer(CarController* car);

  // ---- extension points ----
  // Every physics step, after the car has applied its controls (the game's shooting step).
  virtual void AfterDriveStep() {}
  // Every frame, after the car's own per-frame work (the game's nitro refill).
  virtual void AfterFrameUpdate() {}
  Event<CarController&> onDriveStep;
  Event<CarController&> onFrame;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDisable() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  bool EnsureVehicle();
  void DestroyVehicle();
  void PlaceWheelModels();

  // Run-time state, which a copy does not take; everything else is copied.
  struct DriveState {
    bool boosting = false;
    float steerAngle = 0;
    int dents = 0;
  };
  NotCopied<DriveState> drive_;
  mutable NotCopied<std::unique_ptr<CarRuntime>> runtime_;
};

}  // namespace rb

RB_ENUM_RANGE(rb::DriveWheels, rb::DriveWheels::Rear, rb::DriveWheels::All)
