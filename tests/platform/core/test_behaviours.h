#pragma once
// Behaviours registered for the engine tests' content fixtures.
#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/behaviour.h"
#include "platform/core/field_codec.h"
#include "platform/core/game_event.h"
#include "platform/core/template.h"

namespace rb::test {

struct Waypoint {
  glm::vec3 point{0.0f};
  float wait = 0;
};

enum class Mode { Walk = 0, Run = 1 };

class Settings : public Asset {
 public:
  float volume = 1;
  std::string title;
};

class Probe : public Behaviour {
 public:
  int count = 0;
  float speed = 1.5f;
  bool flag = false;
  std::string label;
  glm::vec3 offset{0.0f};
  glm::quat turn{1, 0, 0, 0};
  Mode mode = Mode::Walk;
  std::vector<int> numbers;
  std::vector<Waypoint> route;
  Ref<GameObject> target;
  Ref<Probe> peer;
  std::vector<Ref<GameObject>> targets;
  TemplateRef spawn;
  std::shared_ptr<Settings> settings;
  GameEvent onHit;

  // Operations content can call.
  int calls = 0;
  float lastFloat = 0;
  std::string lastText;
  GameObject* lastObject = nullptr;
  void Bump() { ++calls; }
  void SetSpeed(float s) { lastFloat = s; ++calls; }
  void Say(std::string s) { lastText = std::move(s); ++calls; }
  void Point(GameObject* o) { lastObject = o; ++calls; }
};

// A counter with its own Update, for the templates.
class Counter : public Behaviour {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

// Knows how many of its kind are in memory, and how many there were when it woke.
class Lifespan : public Behaviour {
 public:
  Lifespan() { ++InMemory(); }
  Lifespan(const Lifespan& o) : Behaviour(o) { ++InMemory(); }
  ~Lifespan() override { --InMemory(); }
  void Awake() override { inMemoryAtAwake = InMemory(); }
  static int& InMemory() {
    static int n = 0;
    return n;
  }
  int inMemoryAtAwake = 0;
};

}  // namespace rb::test

RB_ENUM_RANGE(rb::test::Mode, rb::test::Mode::Walk, rb::test::Mode::Run)
RB_STRUCT(rb::test::Waypoint, Field("point", &rb::test::Waypoint::point), Field("wait", &rb::test::Waypoint::wait))
