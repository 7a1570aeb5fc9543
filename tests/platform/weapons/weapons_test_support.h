#pragma once
// Small scenes for weapon tests: a world reading the fixture content, boxes that can be shot, and a
// damage component that writes down which form of hit it got.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/weapons/damage.h"

namespace rb::test {

// Counts the deaths it hears of (bound to a death event in content). Registered in damage_test.cpp.
class DeathCounter : public Behaviour {
 public:
  static inline int count = 0;
  void Count() { ++count; }
};

// A damage component that keeps every hit it gets ("record 12.5" / "bare 30") and then handles it the
// default way. Registered in damage_test.cpp with Extends<DamageComponent>().
class HitLog : public DamageComponent {
 public:
  std::vector<std::string> hits;

 protected:
  void OnHit(const DamageRecord& hit) override {
    hits.push_back("record " + Trim(hit.amount));
    DamageComponent::OnHit(hit);
  }
  void OnBareHit(int amount) override {
    hits.push_back("bare " + std::to_string(amount));
    DamageComponent::OnBareHit(amount);
  }

 private:
  static std::string Trim(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);  // to the thousandth
    std::string s = buf;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  }
};

inline RunOptions FixtureOptions() {
  RunOptions o;
  o.contentDir = std::string(RAMBLAST_TEST_DATA) + "/platform/weapons/fixtures";
  return o;
}

struct WeaponsWorld : ::testing::Test {
  World world{FixtureOptions()};

  void SetUp() override { DeathCounter::count = 0; }

  // A box of `size` at `position`; with `mass` > 0 a free body that gravity leaves alone.
  GameObject* Box(const std::string& name, const glm::vec3& position, const glm::vec3& size, float mass = 0,
                  GameObject* parent = nullptr) {
    GameObject* o = world.CreateObject(name, parent);
    o->transform().SetPosition(position);
    if (mass > 0) {
      auto* body = o->AddComponent<RigidBody>();
      body->mass = mass;
      body->useGravity = false;
    }
    o->AddComponent<BoxCollider>()->size = size;
    return o;
  }

  // A box that can be shot, with `hp` hit points.
  template <class D = DamageComponent>
  D* Target(const std::string& name, const glm::vec3& position, float hp = 100, float mass = 0) {
    GameObject* o = Box(name, position, {2, 1, 4}, mass);
    auto* d = o->AddComponent<D>();
    d->HP = hp;
    d->SetMaxHitPoints(hp);
    return d;
  }

  void Run(float seconds, float frame = 1.0f / 50.0f) {
    for (float t = 0; t < seconds - 1e-6f; t += frame) world.Frame(frame);
  }
};

}  // namespace rb::test
