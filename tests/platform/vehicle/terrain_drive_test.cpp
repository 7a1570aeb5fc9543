// Driving on a height field: a car settles on a slope and keeps its wheels on rolling hills at speed.
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/physics/height_field_collider.h"
#include "platform/terrain/terrain_data.h"
#include "vehicle_fixture.h"

using namespace rb;
using rb::test::VehicleTest;

namespace {
// 600 m long, 80 m wide: swells of up to 2 m every 40 m along the track, and a gentle side slope.
std::shared_ptr<TerrainData> Swells() {
  const int cols = 41, rows = 301;
  std::vector<float> h(cols * rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const float x = -40.0f + 2.0f * c, z = -300.0f + 2.0f * r;
      h[r * cols + c] = 1.0f + std::sin(z / 6.4f) + 0.04f * x;
    }
  return TerrainData::FromHeights(cols, rows, std::move(h), {80, 600});
}

struct TerrainDriveTest : VehicleTest {
  std::shared_ptr<TerrainData> data = Swells();
  void Terrain() {
    GameObject* g = world.CreateObject("Terrain");
    auto* c = g->AddComponent<HeightFieldCollider>();
    c->terrain = data;
    c->friction = 0.9f;
    c->Refresh();
  }
  float GroundUnder(CarController* car) { return *data->HeightAt(car->transform().position().x, car->transform().position().z); }
};
}  // namespace

TEST_F(TerrainDriveTest, ACarSettlesOnASlopeOnItsWheels) {
  Terrain();
  CarController* car = Car("Car", {10, 4.5f, -250});
  Seconds(3);
  EXPECT_EQ(car->wheelsOnGround(), 4);
  EXPECT_LT(car->speed(), 1.0f);
  const float clearance = car->transform().position().y - GroundUnder(car);
  EXPECT_GT(clearance, 0.2f);  // on its suspension, not sunk into the ground
  EXPECT_LT(clearance, 1.2f);
}

TEST_F(TerrainDriveTest, ACarDrivesOverTheSwellsWithoutFallingThrough) {
  Terrain();
  CarController* car = Car("Car", {0, 4, -280});
  Seconds(1);
  car->controls.throttle = 1;
  float lowest = 10;
  int upright = 0, frames = 0;
  for (int i = 0; i < 20 * 10; ++i) {
    Seconds(0.1f);
    lowest = std::min(lowest, car->transform().position().y - GroundUnder(car));
    upright += car->transform().up().y > 0.8f;
    ++frames;
  }
  EXPECT_GT(car->transform().position().z, -80.0f);  // 200 m of swells in 20 s
  EXPECT_GT(lowest, -0.3f);                          // never below the surface
  EXPECT_EQ(upright, frames);                        // and never rolled over
  EXPECT_LT(std::abs(car->transform().position().x), 20.0f);
}
