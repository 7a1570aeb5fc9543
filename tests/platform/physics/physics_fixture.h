#pragma once
// A small world for physics tests: ground, boxes, spheres, triggers, and a behaviour that writes down
// every contact it hears about.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"

namespace rb::test {

// Writes "<call>:<other object's name>" for each contact call, plus the last collision record.
class ContactLog : public Behaviour {
 public:
  std::vector<std::string> calls;
  std::vector<Collision> collisions;
  bool logStay = false;
  void OnTriggerEnter(Collider& c) override { calls.push_back("TriggerEnter:" + c.gameObject()->name); }
  void OnTriggerStay(Collider& c) override {
    if (logStay) calls.push_back("TriggerStay:" + c.gameObject()->name);
  }
  void OnTriggerExit(Collider& c) override { calls.push_back("TriggerExit:" + c.gameObject()->name); }
  void OnCollisionEnter(const Collision& c) override {
    calls.push_back("CollisionEnter:" + c.gameObject->name);
    collisions.push_back(c);
  }
  void OnCollisionStay(const Collision& c) override {
    if (logStay) calls.push_back("CollisionStay:" + c.gameObject->name);
  }
  void OnCollisionExit(const Collision& c) override { calls.push_back("CollisionExit:" + c.gameObject->name); }
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }
};

struct PhysicsTest : ::testing::Test {
  World world;
  PhysicsSystem& physics = PhysicsSystem::Of(world);

  GameObject* Ground(float size = 200.0f) {
    GameObject* g = world.CreateObject("Ground");
    g->transform().SetPosition({0, -0.5f, 0});
    g->AddComponent<BoxCollider>()->size = {size, 1, size};
    RefreshAll(g);
    return g;
  }
  // A box with a body of `mass` (no body when mass is 0).
  GameObject* Box(const std::string& name, glm::vec3 pos, glm::vec3 size = glm::vec3(1), float mass = 1.0f,
                  GameObject* parent = nullptr) {
    GameObject* o = world.CreateObject(name, parent);
    o->transform().SetPosition(pos);
    o->AddComponent<BoxCollider>()->size = size;
    if (mass > 0) o->AddComponent<RigidBody>()->mass = mass;
    RefreshAll(o);
    return o;
  }
  GameObject* Trigger(const std::string& name, glm::vec3 pos, glm::vec3 size) {
    GameObject* o = world.CreateObject(name);
    o->transform().SetPosition(pos);
    auto* c = o->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = true;
    c->Refresh();
    return o;
  }
  // Shape fields are set after AddComponent (which already put the collider in the world).
  static void RefreshAll(GameObject* o) {
    for (Collider* c : o->GetComponents<Collider>()) c->Refresh();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Frame(world.time().fixedDeltaTime());
  }
};

}  // namespace rb::test
