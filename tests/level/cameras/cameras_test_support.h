#pragma once
// A bare stage for the level's cameras: the registries the cameras reach (the driving controls, the boss
// bar) and nothing else; the tests place vehicles, zones and cameras in code and drive them through the
// real physics.
#include <string>

#include <glm/vec3.hpp>

#include "level/level_test_support.h"

namespace rb {
class CarController;
class GameObject;
}  // namespace rb

namespace ramblast {
class CutSceneCameraController;
class CutSceneCameraInit;
}  // namespace ramblast

namespace ramblast::test {

class CameraStage : public LevelTest {
 protected:
  void SetUp() override;

  // A floating car (no gravity) with a box body and a car controller, moving at `velocity` m/s.
  rb::GameObject* Vehicle(const std::string& name, const std::string& tag, const glm::vec3& position,
                          const glm::vec3& velocity = glm::vec3(0));
  // An enemy car: a vehicle tagged "Enemy" with the boss and first-enemy marks.
  rb::GameObject* Enemy(const std::string& name, const glm::vec3& position, const glm::vec3& velocity, bool boss,
                        bool first);
  // A cut-scene zone: a trigger box of `size` at `position` with its shot camera (hidden) above it.
  CutSceneCameraInit* Zone(const glm::vec3& position, const glm::vec3& size);
  CutSceneCameraController* ShotOf(CutSceneCameraInit& zone);

  rb::GameObject* Controls() { return Find("/Canvas/Vehicle Controls"); }
  float Scale() { return world().time().timeScale(); }
  float Step() { return world().time().fixedDeltaTime(); }
  // Runs frames until `done` holds or `limit` frames have passed; the frames run.
  template <class F>
  int FramesUntil(F done, int limit) {
    int n = 0;
    while (!done() && n < limit) {
      Frames(1);
      ++n;
    }
    return n;
  }
};

}  // namespace ramblast::test
