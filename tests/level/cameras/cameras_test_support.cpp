/*
 * Builds the stage and the actors that the camera tests drive through the physics. SetUp must run
 * first, since it loads the scene into which the other methods create their objects. Enemy adds
 * its marks to a plain Vehicle, so both kinds meet a zone with the same body and collider. Zone
 * returns the trigger component, and ShotOf leads from it to the shot on the hidden child camera.
 */
#include "cameras_test_support.h"

#include "enemies/enemies_shoot.h"
#include "level/cameras/cut_scene_camera_controller.h"
#include "level/cameras/cut_scene_camera_init.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/look_at_constraint.h"
#include "platform/vehicle/car_controller.h"

namespace ramblast::test {

void CameraStage::SetUp() {
  LevelTest::SetUp();
  rb::World& w = NewWorld(std::string(RAMBLAST_TEST_DATA) + "/level/cameras/fixtures/content");
  w.AddSystem(std::make_unique<rb::InputSystem>(w), 0);
  w.LoadSceneNow("Stage");
}

rb::GameObject* CameraStage::Vehicle(const std::string& name, const std::string& tag, const glm::vec3& position,
                                     const glm::vec3& velocity) {
  rb::GameObject* car = world().CreateObject(name);
  car->tag = tag;
  car->transform().SetPosition(position);
  auto* body = car->AddComponent<rb::RigidBody>();
  body->mass = 800;
  body->useGravity = false;
  // The body reaches 2 m ahead of its position and 1 m to each side, which decides when a moving
  // car first touches a zone.
  car->AddComponent<rb::BoxCollider>()->size = {2, 1, 4};
  car->AddComponent<rb::CarController>();
  body->SetVelocity(velocity);
  return car;
}

rb::GameObject* CameraStage::Enemy(const std::string& name, const glm::vec3& position, const glm::vec3& velocity,
                                   bool boss, bool first) {
  rb::GameObject* car = Vehicle(name, "Enemy", position, velocity);
  auto* marks = car->AddComponent<EnemiesShoot>();
  marks->isBoss = boss;
  marks->isFirstEnemy = first;
  return car;
}

CutSceneCameraInit* CameraStage::Zone(const glm::vec3& position, const glm::vec3& size) {
  rb::GameObject* zone = world().CreateObject("Zone");
  zone->transform().SetPosition(position);
  auto* box = zone->AddComponent<rb::BoxCollider>();
  box->isTrigger = true;
  box->size = size;
  rb::GameObject* camera = world().CreateObject("Shot Camera", zone);
  // Hidden before its components are added, so that no shot starts while the zone is still being
  // put together.
  camera->SetActive(false);
  camera->transform().SetLocalPosition({0, 8, 0});
  camera->AddComponent<rb::Camera>();
  auto* aim = camera->AddComponent<rb::LookAtConstraint>();
  camera->AddComponent<CutSceneCameraController>()->lookAtConstraint = aim;
  auto* init = zone->AddComponent<CutSceneCameraInit>();
  init->cameraObject = camera;
  return init;
}

CutSceneCameraController* CameraStage::ShotOf(CutSceneCameraInit& zone) {
  // The zone must have its cameraObject set, as Zone leaves it; there is no check for null.
  return zone.cameraObject->GetComponent<CutSceneCameraController>();
}

}  // namespace ramblast::test
