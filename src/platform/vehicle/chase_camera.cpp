#include "platform/vehicle/chase_camera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/car_controller.h"

namespace rb {

CarController* ChaseCamera::followed() const {
  if (GameObject* t = target.get()) return t->GetComponent<CarController>();
  return CarController::ActivePlayer();
}

void ChaseCamera::Start() {
  fieldOfView = targetFieldOfView = minimumFieldOfView;
  Snap();
}

void ChaseCamera::Snap() {
  placed_ = false;
  measured_ = nullptr;  // a respawn may bring another car
  Place(1.0f);
}

// A car up to the reference size keeps the authored distance; a bigger one pushes the camera back and up
// in proportion, up to three times as far (a car with nothing visible keeps the authored place).
void ChaseCamera::Measure(const GameObject* car) {
  if (measured_.get() == car) return;
  measured_ = const_cast<GameObject*>(car);
  const float r = car ? VisibleBoundsOf(*car).radius() : 0.0f;
  scale_ = r > 0 && referenceRadius > 0 ? std::clamp(r / referenceRadius, 1.0f, 3.0f) : 1.0f;
}

// Behind the car along its heading on the ground plane, so a car on its roof or in the air does not
// swing the camera around.
void ChaseCamera::Place(float blend) {
  GameObject* t = target.get();
  if (!t)
    if (CarController* c = CarController::ActivePlayer()) t = c->gameObject();
  if (!t) return;
  Measure(t);
  const float k0 = sizeScale();
  const Transform& car = t->transform();
  glm::vec3 f = car.forward();
  f.y = 0;
  float carYaw = glm::length(f) > 1e-3f ? std::atan2(f.x, f.z) : yaw_;
  if (!placed_) {
    yaw_ = carYaw;
    placed_ = true;
    blend = 1.0f;
  }
  float dt = time().deltaTime();
  float turn = std::remainder(carYaw - yaw_, glm::two_pi<float>());
  yaw_ += turn * (blend >= 1.0f ? 1.0f : 1.0f - std::exp(-rotationDamping * dt));
  glm::vec3 back(std::sin(yaw_), 0, std::cos(yaw_));
  glm::vec3 wanted = car.position() - back * (distance * k0) + glm::vec3(0, height * k0, 0);
  float k = blend >= 1.0f ? 1.0f : 1.0f - std::exp(-positionDamping * dt);
  glm::vec3 p = glm::mix(transform().position(), wanted, k);
  transform().SetPosition(p);
  glm::vec3 look = car.position() + glm::vec3(0, lookHeight * k0, 0);
  if (glm::length(look - p) > 1e-3f) transform().LookAt(look);
}

void ChaseCamera::LateUpdate() {
  if (mode != ChaseMode::ThirdPerson) return;
  Place(0.0f);
  CarController* car = followed();
  float kmh = car ? car->speed() : 0.0f;
  float t = std::clamp(kmh / std::max(speedForMaximumView, 1.0f), 0.0f, 1.0f);
  targetFieldOfView = minimumFieldOfView + (maximumFieldOfView - minimumFieldOfView) * t;
  AfterThirdPersonUpdate();
  onThirdPersonUpdate.Invoke(*this);
  float k = 1.0f - std::exp(-fieldOfViewDamping * time().deltaTime());
  fieldOfView += (targetFieldOfView - fieldOfView) * k;
  if (Camera* cam = GetComponent<Camera>()) cam->fieldOfView = fieldOfView;
}

}  // namespace rb

REGISTER_BEHAVIOUR_AS(rb::ChaseCamera, "ChaseCamera",
    Field("target", &rb::ChaseCamera::target),
    Field("mode", &rb::ChaseCamera::mode),
    Field("distance", &rb::ChaseCamera::distance),
    Field("height", &rb::ChaseCamera::height),
    Field("lookHeight", &rb::ChaseCamera::lookHeight),
    Field("positionDamping", &rb::ChaseCamera::positionDamping),
    Field("rotationDamping", &rb::ChaseCamera::rotationDamping),
    Field("minimumFieldOfView", &rb::ChaseCamera::minimumFieldOfView),
    Field("maximumFieldOfView", &rb::ChaseCamera::maximumFieldOfView),
    Field("fieldOfViewDamping", &rb::ChaseCamera::fieldOfViewDamping),
    Field("speedForMaximumView", &rb::ChaseCamera::speedForMaximumView),
    Field("fitToVehicle", &rb::ChaseCamera::fitToVehicle),
    Field("referenceRadius", &rb::ChaseCamera::referenceRadius),
    Op("Snap", &rb::ChaseCamera::Snap));
