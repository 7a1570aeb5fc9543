#pragma once
// Enemy tests run the real engine headless on a small level scene (fixtures/content): the registries with
// an enemies-coming bar and the damage pop-up, a game controller, a flat ground with its navigation mesh,
// a level template with a player vehicle (kinematic, facing +z at the origin) and three dummy enemy
// templates (no car, no collider) carrying the enemies' behaviours. The store is kept in memory.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "platform/core/field_codec.h"
#include "platform/core/world.h"

namespace ramblast {
class AIGroup;
class GameObjectsContainer;
}

namespace ramblast::test {

class EnemiesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  rb::World& world() { return *world_; }
  GameObjectsContainer& registry();
  rb::GameObject* player();
  // A group at `position` under the level (as a level template places them), configured before its start.
  AIGroup* AddGroup(const std::string& name, const glm::vec3& position,
                    const std::function<void(AIGroup&)>& configure = {});
  rb::TemplateRef Template(const std::string& contentPath);
  // Turns the player about the vertical axis (degrees; 0 faces +z).
  void TurnPlayer(float yawDegrees);
  void Frames(int n);
  // Runs frames until `done` holds or `maxFrames` have passed; true if it held.
  bool RunUntil(const std::function<bool()>& done, int maxFrames);
  double Now() { return world_->time().time(); }
  static constexpr double kFrame = 1.0 / 60.0;

 private:
  std::unique_ptr<rb::World> world_;
};

// The fixture content folder.
std::string FixtureContent();

}  // namespace ramblast::test
