#pragma once
// The chase camera: follows a car (the active player car unless `target` is set) from behind and above,
// easing toward its place, and looks at it. In its third-person mode the field of view widens with the
// car's speed between `minimumFieldOfView` and `maximumFieldOfView`: each frame it picks a target field of
// view, runs the extension point (the game's nitro effect may replace the target), then eases the view
// toward the target. A Camera on the same object gets the field of view each frame.
//
// The distance, height and look height are those for a car of up to `referenceRadius` (the radius of the
// box around its visible parts; a family car with its guns is about 2.8 m). With `fitToVehicle` the camera
// measures the car it follows whenever that car changes, and for a bigger one scales the three by its size
// (up to three times), so a big truck is framed as whole as a family car instead of filling the screen.
//
//   { "type": "ChaseCamera", "distance": 6.5, "height": 2.4, "minimumFieldOfView": 55, "maximumFieldOfView": 72 }
#include "platform/core/behaviour.h"
#include "platform/core/enum_range.h"
#include "platform/core/event.h"

namespace rb {

class CarController;

enum class ChaseMode { ThirdPerson = 0, Fixed = 1 };

class ChaseCamera : public Behaviour {
 public:
  Ref<GameObject> target;        // the car followed; empty: the active player car
  ChaseMode mode = ChaseMode::ThirdPerson;
  float distance = 6.5f;         // behind the car
  float height = 2.4f;           // above it
  float lookHeight = 1.0f;       // the point looked at, above the car's origin
  float positionDamping = 6.0f;  // 1/s: higher follows more tightly
  float rotationDamping = 4.0f;  // 1/s, for turning behind the car
  float minimumFieldOfView = 55.0f;
  float maximumFieldOfView = 72.0f;
  float fieldOfViewDamping = 3.0f;
  float speedForMaximumView = 150.0f;  // km/h at which the view is widest
  bool fitToVehicle = true;      // scale distance, height and look height by the followed car's size
  float referenceRadius = 2.8f;  // metres: the size the distance, height and look height are meant for

  float targetFieldOfView = 55.0f;
  float fieldOfView = 55.0f;     // what the camera shows now

  CarController* followed() const;
  // The factor the distance, height and look height are scaled by for the car followed now (1 without
  // fitting or without a car).
  float sizeScale() const { return fitToVehicle ? scale_ : 1.0f; }
  // The distance and height the camera keeps from the car followed now.
  float fittedDistance() const { return distance * sizeScale(); }
  float fittedHeight() const { return height * sizeScale(); }

  // Puts the camera at its place behind the car at once (after a respawn or a cut).
  void Snap();

  // After the camera has placed itself and chosen its target field of view, before the view eases
  // toward it (the game's nitro effect).
  virtual void AfterThirdPersonUpdate() {}
  Event<ChaseCamera&> onThirdPersonUpdate;

  void Start() override;
  void LateUpdate() override;

 private:
  void Place(float blend);
  void Measure(const GameObject* car);
  Ref<GameObject> measured_;
  float scale_ = 1.0f;
  float yaw_ = 0;
  bool placed_ = false;
};

}  // namespace rb

RB_ENUM_RANGE(rb::ChaseMode, rb::ChaseMode::ThirdPerson, rb::ChaseMode::Fixed)
