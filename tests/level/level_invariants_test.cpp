// Every level of every mode and environment, loaded in the game's own scene: the player starts on the
// navigation mesh, every group stands where it can spawn and its enemies can drive to the player, the groups
// can make up the kill target, one zone the player drives into wakes them all, every fifth arcade level has
// a boss, and checkpoints, zones, drops and pickups lie inside the drivable area.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "enemies/ai_group.h"
#include "enemies/enemies_shoot.h"
#include "level/cameras/cut_scene_camera_init.h"
#include "level/cameras/slow_mo.h"
#include "level/game_objects_container.h"
#include "level/level_controller.h"
#include "level/prefabs_container.h"
#include "level_test_support.h"
#include "platform/core/template.h"
#include "platform/physics/nav_mesh.h"
#include "platform/physics/physics_system.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

constexpr float kBounds = 150.0f;       // the drivable area reaches this far from the centre, each way
constexpr float kOnMesh = 1.5f;         // a spawn this close (sideways) to the mesh stands on it
constexpr float kGroupSample = 10.0f;   // how far a group looks for the mesh around its spawn points

bool SpawnsABoss(const AIGroup& group) {
  for (const auto& t : group.m_Prefabs)
    for (const auto& b : t->root().behaviours())
      if (const auto* marks = dynamic_cast<const EnemiesShoot*>(b.get()); marks && marks->isBoss) return true;
  return false;
}

template <class F> void Walk(rb::GameObject& o, const F& f) {
  for (const auto& c : o.children()) {
    f(*c);
    Walk(*c, f);
  }
}

bool Inside(const glm::vec3& p) { return std::abs(p.x) <= kBounds && std::abs(p.z) <= kBounds; }

class LevelInvariants : public LevelTest {
 protected:
  // Checks the level built for the choice; `boss` says whether it must have a boss group.
  void CheckLevel(const Choice& c, bool boss) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " environment " << c.environment << " level " << c.level);
    NewGameWorld();
    StartLevel(c);
    GameObjectsContainer* registry = GameObjectsContainer::Instance();
    ASSERT_TRUE(registry && registry->levelController) << "no level was built";
    ASSERT_TRUE(registry->playerGameObject) << "no player vehicle";
    rb::GameObject* level = registry->levelController->gameObject();
    rb::NavMesh& nav = rb::Navigation(world());

    const glm::vec3 spawn = registry->levelController->playerPosition->transform().position();
    const auto start = nav.SamplePosition(spawn, 3.0f);
    ASSERT_TRUE(start) << "the player's spawn " << spawn.x << "," << spawn.z << " is off the navigation mesh";
    EXPECT_LT(glm::distance(glm::vec2(start->x, start->z), glm::vec2(spawn.x, spawn.z)), kOnMesh);
    EXPECT_TRUE(Inside(spawn));

    std::set<const AIGroup*> woken;
    for (CutSceneCameraInit* zone : level->GetComponentsInChildren<CutSceneCameraInit>(true)) {
      EXPECT_TRUE(Inside(zone->transform().position())) << zone->gameObject()->Path();
      for (const auto& g : zone->EnemyInstantiatorToEnable) woken.insert(g.get());
    }
    int reachable = 0;
    bool hasBoss = false;
    for (AIGroup* group : level->GetComponentsInChildren<AIGroup>(true)) {
      const std::string path = group->gameObject()->Path();
      EXPECT_TRUE(woken.count(group)) << path << " is woken by no zone";
      EXPECT_FALSE(group->m_Prefabs.empty()) << path;
      const glm::vec3 at = group->transform().position();
      EXPECT_TRUE(Inside(at)) << path;
      const auto onMesh = nav.SamplePosition(at, kGroupSample);
      EXPECT_TRUE(onMesh) << path << " spawns off the navigation mesh";
      if (!onMesh) continue;
      const auto route = nav.FindPath(*onMesh, *start);
      EXPECT_TRUE(route && route->complete) << path << " cannot drive to the player";
      if (route && route->complete) reachable += group->maxObjectsToInstantiate;
      hasBoss = hasBoss || SpawnsABoss(*group);
    }
    EXPECT_GE(reachable, registry->levelController->tagetkill) << "the groups cannot make up the kill target";
    EXPECT_EQ(hasBoss, boss);

    for (SlowMo* zone : level->GetComponentsInChildren<SlowMo>(true))
      EXPECT_TRUE(Inside(zone->transform().position())) << zone->gameObject()->Path();
    int checkpoints = 0;
    Walk(*level, [&](rb::GameObject& o) {
      const std::string& tag = o.tag;
      if (tag != "Respawn" && tag != "Paachute" && o.parent() && o.parent()->name != "Pickups" &&
          o.parent()->name != "Coins")
        return;
      if (tag == "Respawn") {
        ++checkpoints;
        const auto on = nav.SamplePosition(o.transform().position(), 3.0f);
        EXPECT_TRUE(on) << o.Path() << " is off the navigation mesh";
      }
      EXPECT_TRUE(Inside(o.transform().position())) << o.Path();
    });
    EXPECT_GE(checkpoints, 1);
  }
};

TEST_F(LevelInvariants, EveryArcadeLevelOfEveryEnvironment) {
  NewGameWorld();
  auto prefabs = world().content().LoadAsset<PrefabsContainer>("PrefabsContainer");
  ASSERT_TRUE(prefabs);
  for (int env = 0; env < 3; ++env) {
    const int count = static_cast<int>(prefabs->LevelsOfEnvironment(env)->size());
    EXPECT_EQ(count, 20);
    for (int level = 0; level < count; ++level) CheckLevel({0, env, level, 0}, level % 5 == 4);
  }
}

TEST_F(LevelInvariants, SurvivalInEveryEnvironmentAndTheFreeArena) {
  for (int env = 0; env < 3; ++env) CheckLevel({1, env, 0, 0}, true);
  CheckLevel({2, 0, 0, 0}, false);
}

// Coins mode plays the arcade lists with the environment's coin set shown: every coin lies on the ground
// a car drives on, inside the area.
TEST_F(LevelInvariants, CoinsModeShowsTheEnvironmentsCoinSetWithinReach) {
  for (int env = 0; env < 3; ++env) {
    SCOPED_TRACE(testing::Message() << "environment " << env);
    NewGameWorld();
    StartLevel({3, env, 0, 0});
    GameObjectsContainer* registry = GameObjectsContainer::Instance();
    ASSERT_EQ(registry->CoinsModeCoins.size(), 3u);
    rb::GameObject* set = registry->CoinsModeCoins[env].get();
    ASSERT_TRUE(set && set->activeInHierarchy());
    int coins = 0;
    Walk(*set, [&](rb::GameObject& o) {
      if (o.name.rfind("Coin ", 0) != 0) return;
      ++coins;
      EXPECT_TRUE(Inside(o.transform().position())) << o.Path();
      EXPECT_TRUE(rb::Navigation(world()).SamplePosition(o.transform().position(), 3.0f)) << o.Path();
    });
    EXPECT_GE(coins, 5);
  }
}

}  // namespace
