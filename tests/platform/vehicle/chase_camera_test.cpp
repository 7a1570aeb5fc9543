// The chase camera behind the player car, its speed-dependent view, and the game's hook.
#include <glm/geometric.hpp>

#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/chase_camera.h"
#include "vehicle_fixture.h"

using namespace rb;
using rb::test::VehicleTest;

namespace {
struct ChaseCameraTest : VehicleTest {
  CarController* player = nullptr;
  ChaseCamera* cam = nullptr;
  void SetUp() override {
    Ground(2000);
    player = Car("Player", {0, 1.2f, -900});
    player->gameObject()->tag = "Player";
    GameObject* o = world.CreateObject("ChaseCamera");
    o->AddComponent<Camera>();
    cam = o->AddComponent<ChaseCamera>();
    Seconds(0.5f);
  }
};
}  // namespace

TEST_F(ChaseCameraTest, SitsBehindAndAboveTheActivePlayerCarAndLooksAtIt) {
  glm::vec3 car = player->transform().position();
  glm::vec3 p = cam->transform().position();
  EXPECT_NEAR(p.z, car.z - cam->distance, 0.5f);
  EXPECT_NEAR(p.y, car.y + cam->height, 0.5f);
  glm::vec3 toCar = glm::normalize(car - p);
  EXPECT_GT(glm::dot(cam->transform().forward(), toCar), 0.95f);
}

TEST_F(ChaseCameraTest, FollowsWithALagAndWidensTheViewWithSpeed) {
  player->controls.throttle = 1;
  Seconds(8);
  glm::vec3 car = player->transform().position();
  float behind = car.z - cam->transform().position().z;
  EXPECT_GT(behind, cam->distance);          // it trails a moving car a little
  EXPECT_LT(behind, cam->distance + 10.0f);  // but keeps up
  EXPECT_GT(cam->targetFieldOfView, cam->minimumFieldOfView + 5);
  EXPECT_LE(cam->targetFieldOfView, cam->maximumFieldOfView);
  EXPECT_GT(cam->fieldOfView, cam->minimumFieldOfView);
  EXPECT_FLOAT_EQ(cam->GetComponent<Camera>()->fieldOfView, cam->fieldOfView);
}

TEST_F(ChaseCameraTest, HookReplacesTheTargetViewBeforeTheViewEasesTowardIt) {
  int calls = 0;
  cam->onThirdPersonUpdate.Subscribe([&](ChaseCamera& c) {
    ++calls;
    c.targetFieldOfView = c.maximumFieldOfView + 15;
  });
  Seconds(3);
  EXPECT_EQ(calls, 180);
  EXPECT_GT(cam->fieldOfView, cam->maximumFieldOfView + 10);
}

// A car up to the reference size keeps the authored place; a bigger one is framed from farther back and
// higher up in proportion to its size, measured again when the camera snaps (a respawn may bring another).
TEST_F(ChaseCameraTest, StandsFartherBackAndHigherForABiggerVehicle) {
  MeshRenderer* body = player->gameObject()->FindChild("Body")->GetComponent<MeshRenderer>();
  const glm::vec3 familyCar = body->size;
  struct Case {
    float size;   // of the family car's body
    float scale;  // expected share of the authored distance and height
  };
  for (const Case c : {Case{0.6f, 1.0f}, Case{1.0f, 1.0f}, Case{2.0f, 4.62f / 2.8f}, Case{6.0f, 3.0f}}) {
    SCOPED_TRACE(c.size);
    body->size = familyCar * c.size;
    cam->Snap();
    Seconds(0.1f);
    const glm::vec3 car = player->transform().position(), p = cam->transform().position();
    EXPECT_NEAR(cam->sizeScale(), c.scale, 0.01f);
    EXPECT_NEAR(car.z - p.z, cam->distance * c.scale, 0.3f);
    EXPECT_NEAR(p.y - car.y, cam->height * c.scale, 0.3f);
    EXPECT_GT(glm::dot(cam->transform().forward(), glm::normalize(car - p)), 0.9f) << "and still looks at it";
  }
}
