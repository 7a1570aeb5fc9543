/*
 * Gives vehicle tests a seeded world with physics and helpers that put ground, obstacles and
 * drivable cars into it. A test places its objects, sets the controls on the returned car, and
 * then calls Seconds, which is what moves time forward.
 */
#pragma once
// A flat test track and a car built in code, as a vehicle template would build it.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/car_controller.h"

namespace rb::test {

struct VehicleTest : ::testing::Test {
  World world{[] {
    RunOptions o;
    o.seed = 7;
    return o;
  }()};
  // Declared after world because members are initialised in declaration order and this one needs a
  // finished world.
  PhysicsSystem& physics = PhysicsSystem::Of(world);

  GameObject* Ground(float size = 400.0f) {
    GameObject* g = world.CreateObject("Ground");
    // The box is 1 high, so a centre at -0.5 puts the driving surface exactly at y = 0.
    g->transform().SetPosition({0, -0.5f, 0});
    auto* c = g->AddComponent<BoxCollider>();
    c->size = {size, 1, size};
    c->Refresh();
    return g;
  }
  GameObject* Block(const std::string& name, glm::vec3 pos, glm::vec3 size) {
    GameObject* g = world.CreateObject(name);
    g->transform().SetPosition(pos);
    auto* c = g->AddComponent<BoxCollider>();
    c->size = size;
    c->Refresh();
    return g;
  }
  // A 1200 kg car with a body mesh, facing +Z.
  template <class Controller = CarController>
  Controller* Car(const std::string& name, glm::vec3 pos, float yawDegrees = 0) {
    GameObject* car = world.CreateObject(name);
    car->transform().SetPosition(pos);
    car->transform().SetEulerAngles({0, yawDegrees, 0});
    auto* rb = car->AddComponent<RigidBody>();
    rb->mass = 1200;
    rb->centerOfMass = {0, -0.25f, 0};
    rb->angularDrag = 0.1f;
    auto* box = car->AddComponent<BoxCollider>();
    box->size = {1.8f, 0.7f, 4.2f};
    // Half of the 0.7 height, so the box's underside lies level with the car's origin; the visible
    // body below uses the same offset and size.
    box->center = {0, 0.35f, 0};
    box->Refresh();
    GameObject* shell = world.CreateObject("Body", car);
    shell->transform().SetLocalPosition({0, 0.35f, 0});
    auto* mesh = shell->AddComponent<MeshRenderer>();
    mesh->shape = PrimitiveShape::Box;
    mesh->size = {1.8f, 0.7f, 4.2f};
    mesh->segments = 8;
    return car->AddComponent<Controller>();
  }
  void Seconds(float s) {
    // Rounding keeps float error from losing a frame: 0.1 s gives 6 frames. Less than half a frame
    // runs nothing.
    int frames = static_cast<int>(std::lround(s * 60.0f));
    for (int i = 0; i < frames; ++i) world.Frame(1.0 / 60.0);
  }
};

}  // namespace rb::test
