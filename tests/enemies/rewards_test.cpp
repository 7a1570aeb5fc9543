// Kill rewards, the projectile trap, path markers, and the content checks of the enemies' behaviours.
#include <map>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "enemies/ai_group.h"
#include "enemies/death_rewards.h"
#include "enemies/enemy_dead_ai.h"
#include "enemies/traps.h"
#include "enemies_test_support.h"
#include "level/game_objects_container.h"
#include "platform/core/content_error.h"
#include "platform/core/template.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "platform/weapons/damage.h"

namespace ramblast::test {
namespace {

using RewardsTest = EnemiesTest;

// Skips objects already marked destroyed, so a wreck that the world still visits does not count as
// present.
std::vector<rb::GameObject*> Named(rb::World& w, const std::string& name) {
  std::vector<rb::GameObject*> out;
  w.ForEachObject([&](rb::GameObject& o) {
    if (o.name == name && !o.destroyed()) out.push_back(&o);
  });
  return out;
}

struct ProbeCase {
  const char* name;
  float height;  // above the ground's top
  bool hitsGround;
};

class RewardProbeTest : public EnemiesTest, public ::testing::WithParamInterface<ProbeCase> {};

// Places the wreck at a given height, calls GiveReward directly and checks both outcomes of its
// downward probe: the pickup lies on the hit point, or hangs half a unit below the wreck when
// nothing was hit.
TEST_P(RewardProbeTest, DropsOnTheGroundBelowOrHalfAUnitDownOverEmptySpace) {
  const ProbeCase& c = GetParam();
  rb::GameObject* o = world().CreateObject("Wreck");
  o->transform().SetPosition({12, c.height, 7});
  auto* reward = o->AddComponent<RewardOnDeath>();
  Frames(1);
  reward->GiveReward();
  rb::GameObject* pickup = reward->rewardInstantiated.get();
  ASSERT_NE(pickup, nullptr);
  EXPECT_EQ(pickup->name, "Medkit");
  EXPECT_EQ(reward->hit.hit, c.hitsGround);
  EXPECT_LT(glm::length(reward->ray.direction - glm::vec3(0, -1, 0)), 1e-5f);
  const glm::vec3 p = pickup->transform().position();
  if (c.hitsGround) {
    EXPECT_LT(glm::length(p - glm::vec3(12, 0, 7)), 0.01f);
    // The ground is flat, so its normal is +y and the pickup's forward axis has to point straight
    // up.
    EXPECT_LT(glm::length(pickup->transform().forward() - glm::vec3(0, 1, 0)), 1e-4f) << "faces the normal";
  } else {
    // With no ground in reach the drop is measured from the wreck: from 3.2 the pickup ends at
    // 2.7, from 40 at 39.5.
    EXPECT_LT(glm::length(p - glm::vec3(12, c.height - 0.5f, 7)), 1e-4f);
    const glm::quat own = Template("templates/pickups/medkit.json")->root().transform().localRotation();
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1.
    EXPECT_GT(std::abs(glm::dot(pickup->transform().rotation(), own)), 0.99999f) << "keeps its own rotation";
  }
}

// The first two heights bracket the probe's reach: from 1.5 it still finds the ground, from 3.2 it
// no longer does.
INSTANTIATE_TEST_SUITE_P(Heights, RewardProbeTest, ::testing::Values(
    ProbeCase{"OverGround", 1.5f, true},
    ProbeCase{"JustOutOfReach", 3.2f, false},
    ProbeCase{"OverEmptySpace", 40, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardsTest, DyingEnemyDropsAKillRewardThroughItsDeathEvent) {
  // Without a start delay the group has an agent after the two frames below, which at(0) relies
  // on.
  AIGroup* g = AddGroup("Group", {30, 0, -30}, [](AIGroup& a) { a.initialWaitTimeToStart = 0; });
  Frames(2);
  rb::GameObject* enemy = g->m_AliveAgents.at(0)->gameObject();
  enemy->transform().Translate({0, 0.6f, 0}, rb::Space::World);  // on its wheels, as a car stands
  auto* reward = enemy->GetComponent<RewardOnDeath>();
  // No frame runs between the hit and the next check, so the reward has to be dropped within
  // DeliverHit itself, while the enemy still exists.
  ASSERT_TRUE(rb::DeliverHit(enemy, rb::DamageRecord{500.0f, {}}));
  ASSERT_NE(reward->rewardInstantiated.get(), nullptr);
  EXPECT_TRUE(reward->hit.hit);
  rb::GameObject* pickup = reward->rewardInstantiated.get();
  Frames(2);
  EXPECT_TRUE(enemy == nullptr || Named(world(), "DummyA").empty());
  EXPECT_FALSE(pickup->destroyed()) << "the pickup outlives the wreck";
  // A pickup parented to the enemy or its group would be removed along with that parent.
  EXPECT_EQ(pickup->parent(), nullptr);
}

TEST_F(RewardsTest, DeathRewardDropsOneOfItsFirstThreeTemplatesWhereItStands) {
  rb::GameObject* o = world().CreateObject("Chest");
  o->transform().SetPosition({5, 2, 5});
  o->transform().SetEulerAngles({0, 30, 0});
  auto* reward = o->AddComponent<EnemyDeathReward>();
  reward->SpawnObject = {Template("templates/enemies/dummy_A.json"), Template("templates/enemies/dummy_B.json"),
                         Template("templates/enemies/dummy_C.json"), Template("templates/pickups/medkit.json")};
  EXPECT_EQ(EnemyDeathReward::Instance(), reward);
  std::map<std::string, int> counts;
  // Sixty draws make a missed template very unlikely: if the three are equally likely, the chance
  // that one of them fails to appear is about 3 × (2/3)^60, below one in a billion.
  for (int i = 0; i < 60; ++i) reward->Reward();
  world().ForEachObject([&](rb::GameObject& g) {
    if (g.parent() || g.name == "Chest") return;
    // Counts root objects at the chest's own position; the chest stands there too and is left out
    // by name above. The sum of 60 checked below then shows that each call left exactly one object
    // in place.
    if (glm::length(g.transform().position() - glm::vec3(5, 2, 5)) < 1e-4f) ++counts[g.name];
  });
  EXPECT_EQ(counts["Medkit"], 0) << "the fourth template is never chosen";
  EXPECT_GT(counts["DummyA"], 0);
  EXPECT_GT(counts["DummyB"], 0);
  EXPECT_GT(counts["DummyC"], 0);
  EXPECT_EQ(counts["DummyA"] + counts["DummyB"] + counts["DummyC"], 60);
}

TEST_F(RewardsTest, DeathRewardInstanceIsFoundAgainAfterTheRegisteredOneIsDestroyed) {
  rb::GameObject* a = world().CreateObject("A");
  a->AddComponent<EnemyDeathReward>();
  rb::GameObject* b = world().CreateObject("B");
  auto* second = b->AddComponent<EnemyDeathReward>();
  // The component added first holds the registration; adding the second one does not take it over.
  ASSERT_EQ(EnemyDeathReward::Instance()->gameObject(), a);
  // The object goes at once and no frame runs before the next lookup, so Instance has to find the
  // remaining component by itself.
  world().DestroyImmediate(a);
  EXPECT_EQ(EnemyDeathReward::Instance(), second);
}

// A trap launches its projectile from its own pose along its forward axis when the player drives in.
TEST_F(RewardsTest, TrapLaunchesItsProjectileAtThePlayerOnly) {
  rb::GameObject* trap = world().CreateObject("Trap");
  // Kept inactive until the collider and launcher are filled in, so the components wake with their
  // final values.
  trap->SetActive(false);
  trap->transform().SetPosition({60, 2, 60});
  // A yaw of 90° turns the forward axis from +z to +x, which is why the shell is expected to fly
  // at (30, 0, 0).
  trap->transform().SetEulerAngles({0, 90, 0});
  auto* volume = trap->AddComponent<rb::BoxCollider>();
  volume->isTrigger = true;
  // Centred on x = 60, the volume begins at x = 57. A car starting at 50 has its front at 50.5, so
  // at 10 units per second it enters after about 0.65 seconds.
  volume->size = {6, 4, 6};
  auto* launcher = trap->AddComponent<InstantiateObjects>();
  launcher->projectile = Template("templates/pickups/shell.json");
  launcher->speed = 30;
  trap->SetActive(true);

  auto mover = [&](const std::string& tag, float x) {
    rb::GameObject* o = world().CreateObject(tag + "Car");
    o->SetActive(false);
    o->tag = tag;
    o->transform().SetPosition({x, 2, 60});
    auto* body = o->AddComponent<rb::RigidBody>();
    body->useGravity = false;
    body->mass = 1000;
    o->AddComponent<rb::BoxCollider>()->size = {1, 1, 1};
    o->SetActive(true);
    return body;
  };
  // Frames last one fixed step and the loop ends at the launch, so the shell's position can be
  // compared with the trap's before it has flown on.
  const float step = world().time().fixedDeltaTime();
  rb::RigidBody* enemy = mover("Enemy", 50);
  world().Frame(step);
  enemy->SetVelocity({10, 0, 0});
  // Running through all 100 steps is the expected result here; an early end would mean that the
  // enemy set off the trap.
  for (int i = 0; i < 100 && !launcher->lastLaunched(); ++i) world().Frame(step);
  EXPECT_EQ(launcher->lastLaunched(), nullptr) << "an enemy drove through";

  rb::RigidBody* car = mover("Player", 50);
  world().Frame(step);
  car->SetVelocity({10, 0, 0});
  for (int i = 0; i < 100 && !launcher->lastLaunched(); ++i) world().Frame(step);
  rb::GameObject* shot = launcher->lastLaunched();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->name, "Shell");
  EXPECT_LT(glm::length(shot->transform().position() - glm::vec3(60, 2, 60)), 1e-4f);
  EXPECT_LT(glm::length(shot->GetComponent<rb::RigidBody>()->velocity() - glm::vec3(30, 0, 0)), 1e-3f);
}

TEST_F(RewardsTest, WaypointHidesItsMarkerInPlay) {
  rb::GameObject* marker = world().CreateObject("Marker");
  auto* mesh = marker->AddComponent<rb::MeshRenderer>();
  marker->AddComponent<Waypoint>();
  // Adding the component leaves the mesh visible; the hiding happens during the first frame. It
  // switches off the renderer and not the object, which stays active.
  EXPECT_TRUE(mesh->enabled());
  Frames(1);
  EXPECT_FALSE(mesh->enabled());
  EXPECT_TRUE(marker->activeSelf());
}

struct ContentCase {
  const char* name;
  const char* behaviour;  // a behaviour JSON with a bad field
  const char* expected;   // part of the error message
};

class EnemiesContentTest : public EnemiesTest, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(EnemiesContentTest, BadFieldIsRefusedWithItsName) {
  const ContentCase& c = GetParam();
  // Wraps the behaviour in a scene with a single object named Spot, so the error's path can be
  // checked for "/Spot" as well as for the faulty field.
  auto file = rb::json::parse(std::string(R"({"objects": [{"name": "Spot", "behaviours": [)") + c.behaviour + "]}]}");
  try {
    world().content().BuildScene("Broken", file);
    // Reached when the bad content builds without an exception. FAIL returns from the test, so the
    // handler below is not entered.
    FAIL() << "accepted";
  } catch (const rb::ContentError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find(c.expected), std::string::npos) << what;
    EXPECT_NE(what.find("/Spot"), std::string::npos) << what;
  }
}

// An empty template list and a null entry are both refused under the field's name. Two reward
// templates are too few because the reward draws from the first three, and that case looks for the
// minimum in the message instead of the field.
INSTANTIATE_TEST_SUITE_P(Fields, EnemiesContentTest, ::testing::Values(
    ContentCase{"GroupWithoutTemplates", R"({"type": "AIGroup", "m_Prefabs": []})", "m_Prefabs"},
    ContentCase{"GroupWithNullTemplate", R"({"type": "AIGroup", "m_Prefabs": [null]})", "m_Prefabs"},
    ContentCase{"RewardWithTwoTemplates",
                R"({"type": "EnemyDeathReward", "SpawnObject": ["templates/pickups/medkit.json", "templates/pickups/medkit.json"]})",
                "at least 3"},
    ContentCase{"RamTagNotAString", R"({"type": "RammingDamage", "targetTag": 5})", "targetTag"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ramblast::test
