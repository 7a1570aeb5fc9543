#pragma once
// Player-resource tests run the real engine headless on a small level scene (fixtures/content): the
// registries with a heads-up display, the game controller with the player's supplies, the recovery offer
// panel, a nitro chase camera, and one player vehicle with a machine gun and a missile launcher. The store
// lives in a scratch folder, fresh for every test.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "level/game_objects_container.h"
#include "platform/core/world.h"

namespace rb {
class RigidBody;
class WeaponController;
}  // namespace rb

namespace ramblast {
class GameStateHandler;
class PlayerCarController;
class PlayerSupplies;
class VehicleHealth;
}  // namespace ramblast

namespace ramblast::test {

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A fresh world on another content folder (the store folder stays).
  void UseContent(const std::string& contentDir);
  // Loads the level scene (arcade, environment 0, level 0, vehicle 0) and runs its first frame.
  void StartLevel();
  void Frames(int n);
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

  rb::World& world() { return *world_; }
  rb::GameObject* Find(const std::string& path) const;
  bool Shown(const std::string& path) const;  // active in the hierarchy
  std::string Label(const std::string& path) const;
  // Raises a heads-up button's press, release or click event, as a pointer would.
  void Press(const std::string& path);
  void Release(const std::string& path);
  void Click(const std::string& path);

  UI& ui() const;
  rb::GameObject* Player() const;
  VehicleHealth* Health() const;
  PlayerCarController* Car() const;
  rb::RigidBody* Body() const;
  rb::WeaponController* Weapons() const;
  GameStateHandler* State() const;
  PlayerSupplies* Supplies() const;

  // A body tagged `tag` (no gravity) with a box collider of `size`, at `position`.
  rb::GameObject* Probe(const std::string& name, const std::string& tag, const glm::vec3& position,
                        const glm::vec3& size = glm::vec3(1.0f));
  // A trigger box tagged `tag` at `position`.
  rb::GameObject* TriggerBox(const std::string& name, const std::string& tag, const glm::vec3& position,
                             const glm::vec3& size = glm::vec3(2.0f));

 private:
  std::string dataDir_;
  std::unique_ptr<rb::World> world_;
};

}  // namespace ramblast::test
