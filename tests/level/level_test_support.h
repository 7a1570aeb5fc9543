#pragma once
// Level tests run the real engine headless on a small level scene (fixtures/content): registries, a
// heads-up display of text labels, result panels, a game controller; level templates for every mode and
// two player vehicles. The store lives in a scratch folder, fresh for every test.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "level/level_hooks.h"
#include "platform/core/world.h"

namespace ramblast::test {

// Stand-ins for the enemies' behaviours: they answer what the level asks of an AI group and of an enemy's
// death event (level_hooks.h), under names of their own.
class TestAIGroup : public rb::Behaviour, public LevelAiGroup {};
class TestDeathMarker : public rb::Behaviour, public EnemyDeathEvent {
 public:
  int raised = 0;
  void RaiseOnDead() override { ++raised; }
};
// And for the resources' player supplies.
class TestSupplies : public rb::Behaviour, public SuppliesDisplay {
 public:
  int shown = 0;
  void ShowSuppliesOnTheHud() override { ++shown; }
};

struct Choice {
  int mode = 0;
  int environment = 0;
  int level = 0;
  int vehicle = 0;
};

class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A world on the fixture content with a store in the scratch folder; nothing loaded yet.
  rb::World& NewWorld(const std::string& contentDir = "");
  // A world on the game's own content with every system the game installs (store in the scratch folder);
  // not headless, it draws once a window is attached to its renderer. Offline: nothing goes to the network.
  // `offline` false lets the ad SDK serve its house ads (it asks no network for them).
  rb::World& NewGameWorld(bool headless = true, bool offline = true);
  // Stores the choices the front end would leave, then loads "GamePlay".
  rb::World& StartLevel(const Choice& c);
  void Frames(int n, double dt = 1.0 / 60.0);
  // Runs frames until the level's intro has handed the driving controls over (at most `limit` frames);
  // false if it never did.
  bool PastTheIntro(int limit = 900);

  rb::World& world() { return *world_; }
  rb::GameObject* Find(const std::string& path) const;
  bool Shown(const std::string& path) const;  // active in the hierarchy
  std::string Label(const std::string& path) const;
  static std::string FixtureContent();
  const std::string& dataDir() const { return dataDir_; }

 private:
  std::string dataDir_;
  std::unique_ptr<rb::World> world_;
};

}  // namespace ramblast::test
