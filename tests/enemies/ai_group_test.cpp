// AI groups: the spawn timeline, the facing cone, template order and random draws, spawn points on the
// navigation mesh, the first-enemy mark, the weapons an enemy gets, and the completion event.
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "enemies/ai_group.h"
#include "enemies/enemies_shoot.h"
#include "enemies/enemy_dead_ai.h"
#include "enemies_test_support.h"
#include "level/game_objects_container.h"
#include "level/game_state_handler.h"
#include "platform/core/random.h"
#include "platform/core/template.h"
#include "platform/physics/physics_system.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/weapons/damage.h"
#include "platform/weapons/weapon_controller.h"

namespace ramblast::test {
namespace {

using AIGroupTest = EnemiesTest;

void Kill(rb::GameObject* enemy) { ASSERT_TRUE(rb::DeliverHit(enemy, rb::DamageRecord{1000.0f, {}})); }

std::vector<rb::GameObject*> Alive(AIGroup& g) {
  std::vector<rb::GameObject*> out;
  for (const auto& a : g.m_AliveAgents)
    if (a) out.push_back(a->gameObject());
  return out;
}

// Defaults throughout: 5 s warm-up, one spawn per 30 s at most, 3 alive at most, 20 in all; the group lies
// behind the player, outside the forward cone.
TEST_F(AIGroupTest, DefaultTimelineWarmsUpSpacesSpawnsKeepsThreeAliveAndStopsAtTwenty) {
  AIGroup* g = AddGroup("Group", {0, 0, -100});
  int completions = 0;
  g->onAiGroupTaskCompletetion.AddListener([&] { ++completions; });
  std::vector<double> spawnTimes;
  auto step = [&] {
    const int before = g->maxObjectsToInstantiate;
    Frames(1);
    if (g->maxObjectsToInstantiate != before) spawnTimes.push_back(Now());
  };
  // The earliest next spawn is kept in a float, like the game time it is compared with: a spawn may come
  // this much before the exact end of the interval.
  constexpr double kFloatTime = 1e-3;
  auto runTo = [&](double t) {
    while (Now() < t - 1e-9) step();
  };

  for (int frame = 1; frame < 300; ++frame) step();  // up to 4.983 s
  EXPECT_TRUE(spawnTimes.empty());
  step();  // 5.0 s
  ASSERT_EQ(spawnTimes.size(), 1u);
  EXPECT_NEAR(spawnTimes[0], 5.0, 1e-6);

  runTo(100);  // spawns at about 35 and 65; at 95 three are alive, so none
  ASSERT_EQ(spawnTimes.size(), 3u);
  EXPECT_GT(spawnTimes[1], spawnTimes[0] + 30.0 - kFloatTime);
  EXPECT_LE(spawnTimes[1], spawnTimes[0] + 30.0 + 1.5 * kFrame);
  EXPECT_GT(spawnTimes[2], spawnTimes[1] + 30.0 - kFloatTime);
  EXPECT_LE(spawnTimes[2], spawnTimes[1] + 30.0 + 1.5 * kFrame);
  EXPECT_EQ(g->m_AliveAgents.size(), 3u);
  EXPECT_EQ(registry().enemiesCarContainer.size(), 3u);

  // A freed slot lets the group spawn at once, the interval having long passed.
  Kill(Alive(*g)[0]);
  step();
  ASSERT_EQ(spawnTimes.size(), 4u);
  EXPECT_NEAR(spawnTimes[3], 100.0 + kFrame, 1e-6);
  for (rb::GameObject* e : Alive(*g)) Kill(e);

  // From now on every enemy dies as it comes, up to the 17th; the last three stay: one spawn per
  // interval until the allowance is spent.
  while (Now() < 620) {
    const size_t before = spawnTimes.size();
    step();
    if (spawnTimes.size() != before && spawnTimes.size() <= 17) Kill(Alive(*g).back());
  }
  EXPECT_EQ(completions, 0) << "an earlier enemy's death completed the group";
  ASSERT_EQ(spawnTimes.size(), 20u);
  for (size_t i = 4; i < spawnTimes.size(); ++i) {
    EXPECT_GT(spawnTimes[i], spawnTimes[i - 1] + 30.0 - kFloatTime) << i;
    EXPECT_LE(spawnTimes[i], spawnTimes[i - 1] + 30.0 + 1.5 * kFrame) << i;
  }
  EXPECT_EQ(g->maxObjectsToInstantiate, 0);
  ASSERT_EQ(g->m_AliveAgents.size(), 3u);

  // Only the death of the last of them completes the group, once, whatever comes after.
  const auto last = Alive(*g);
  for (size_t i = 0; i < last.size(); ++i) {
    Kill(last[i]);
    EXPECT_EQ(completions, i + 1 == last.size() ? 1 : 0) << i;
  }
  last.back()->SendMessage("RaiseOnDead");
  Frames(120);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(g->completed());
  EXPECT_EQ(spawnTimes.size(), 20u);
  EXPECT_EQ(GameStateHandler::Instance()->enemiesKilled, 20);
}

struct FacingCase {
  const char* name;
  float playerYaw;     // degrees; the group lies 100 units straight ahead of yaw 0
  bool spawnWhileFacing;
  bool spawns;
};

class FacingTest : public EnemiesTest, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(FacingTest, GroupInsideThePlayersForwardConeDoesNotSpawn) {
  const FacingCase& c = GetParam();
  TurnPlayer(c.playerYaw);
  const glm::vec3 p = player()->transform().position();
  AIGroup* g = AddGroup("Group", p + glm::vec3(0, 0, 100), [&](AIGroup& a) {
    a.initialWaitTimeToStart = 0;
    a.instantiateOnFacingPlayerFlag = c.spawnWhileFacing;
  });
  Frames(30);
  EXPECT_EQ(g->maxObjectsToInstantiate, c.spawns ? 19 : 20);
  EXPECT_EQ(g->PlayerFacesGroup(), c.playerYaw < 53.5f);
}

INSTANTIATE_TEST_SUITE_P(Cone, FacingTest, ::testing::Values(
    FacingCase{"StraightAhead", 0, false, false},       // f . d = 100 >= 60
    FacingCase{"JustInsideAt53", 53, false, false},     // 60.2 >= 60
    FacingCase{"JustOutsideAt54", 54, false, true},     // 58.8 < 60
    FacingCase{"TurnedAway60", 60, false, true},        // 50 < 60
    FacingCase{"AheadButAllowed", 0, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AIGroupTest, SequentialGroupSpawnsTemplatesInListOrder) {
  AIGroup* g = AddGroup("Group", {0, 0, 50}, [&](AIGroup& a) {
    a.m_Prefabs = {Template("templates/enemies/dummy_A.json"), Template("templates/enemies/dummy_B.json"),
                   Template("templates/enemies/dummy_C.json")};
    a.m_IsSequntial = true;
    a.initialWaitTimeToStart = 0;
    a.m_SpawnInterval = 0;
    a.m_MaxCountAtATime = 10;
    a.instantiateOnFacingPlayerFlag = true;
  });
  Frames(5);
  std::vector<std::string> names;
  for (const auto& a : g->m_AliveAgents) names.push_back(a->gameObject()->name);
  EXPECT_EQ(names, (std::vector<std::string>{"DummyA", "DummyB", "DummyC", "DummyA", "DummyB"}));
}

// The draws of one spawn come in the order spawn point, template index, heading, in both modes (the
// sequential mode draws the index and ignores it).
class DrawOrderTest : public EnemiesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DrawOrderTest, SpawnPointThenTemplateThenHeading) {
  const bool sequential = GetParam();
  AIGroup* g = AddGroup("Group", {20, 0, 20}, [&](AIGroup& a) {
    a.m_Prefabs = {Template("templates/enemies/dummy_A.json"), Template("templates/enemies/dummy_B.json"),
                   Template("templates/enemies/dummy_C.json")};
    a.m_IsSequntial = sequential;
    a.m_EnableSpawning = false;  // only the calls below spawn
  });
  Frames(2);
  ASSERT_EQ(g->m_SpawnPoints.size(), 3u);
  for (int i = 0; i < 4; ++i) {
    rb::Random replay = world().random();
    const int point = replay.Int(3);
    const int index = replay.Int(3);
    const float heading = replay.Range(-360.0f, 360.0f);
    g->TrySpawn();
    rb::GameObject* e = g->m_AliveAgents.back()->gameObject();
    EXPECT_EQ(e->name, g->m_Prefabs[static_cast<size_t>(sequential ? i % 3 : index)]->root().name) << i;
    const glm::vec3 pos = e->transform().position();
    EXPECT_LT(glm::length(pos - g->m_SpawnPoints[static_cast<size_t>(point)]), 1e-4f) << i;
    const glm::quat expected = glm::angleAxis(glm::radians(heading), glm::vec3(0, 1, 0));
    EXPECT_GT(std::abs(glm::dot(e->transform().rotation(), expected)), 0.99999f) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, DrawOrderTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Sequential" : "Random"); });

struct SpawnAreaCase {
  const char* name;
  glm::vec3 position;
  bool overGround;
};

class SpawnPointsTest : public EnemiesTest, public ::testing::WithParamInterface<SpawnAreaCase> {};

// Points are drawn in the group's radius and moved to the navigation mesh within 10 units; where there is
// no mesh near, the drawn point itself is kept.
TEST_P(SpawnPointsTest, OnePointPerAliveSlotNearTheGroup) {
  const SpawnAreaCase& c = GetParam();
  AIGroup* g = AddGroup("Group", c.position, [](AIGroup& a) {
    a.m_MaxCountAtATime = 5;
    a.m_GroupRadius = 8;
    a.m_EnableSpawning = false;
  });
  Frames(2);
  ASSERT_EQ(g->m_SpawnPoints.size(), 5u);
  rb::NavMesh& nav = rb::Navigation(world());
  for (const glm::vec3& p : g->m_SpawnPoints) {
    // The x of one random point in the unit circle and the y of another: a square of side 2 × radius.
    EXPECT_LE(std::abs(p.x - c.position.x), 8.0f + 0.5f);
    EXPECT_LE(std::abs(p.z - c.position.z), 8.0f + 0.5f);
    if (c.overGround) {
      auto onMesh = nav.SamplePosition(p, 0.5f);
      ASSERT_TRUE(onMesh.has_value());
      EXPECT_LT(std::abs(p.y), 0.5f);  // the ground's top
    } else {
      EXPECT_EQ(p.y, c.position.y);
    }
  }
  // Hiding and showing the group keeps its points.
  const auto points = g->m_SpawnPoints;
  g->gameObject()->SetActive(false);
  g->gameObject()->SetActive(true);
  Frames(2);
  EXPECT_EQ(g->m_SpawnPoints, points);
}

INSTANTIATE_TEST_SUITE_P(Areas, SpawnPointsTest, ::testing::Values(
    SpawnAreaCase{"OverTheGround", {30, 3, -30}, true},
    SpawnAreaCase{"FarFromAnyGround", {1000, 2, 1000}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AIGroupTest, FirstEnemyOnAnEmptyFieldIsMarkedAndShowsTheWarningAgain) {
  auto config = [](AIGroup& a) {
    a.initialWaitTimeToStart = 0;
    a.instantiateOnFacingPlayerFlag = true;
    a.m_SpawnInterval = 1000;
  };
  AIGroup* a = AddGroup("A", {40, 0, 0}, config);
  AIGroup* b = AddGroup("B", {-40, 0, 0}, config);
  rb::GameObject* bar = registry().ui.enemiesComingBar.get();
  Frames(2);
  ASSERT_EQ(a->m_AliveAgents.size(), 1u);
  ASSERT_EQ(b->m_AliveAgents.size(), 1u);
  rb::GameObject* first = a->m_AliveAgents[0]->gameObject();
  rb::GameObject* second = b->m_AliveAgents[0]->gameObject();
  EXPECT_TRUE(first->GetComponent<EnemiesShoot>()->isFirstEnemy);
  EXPECT_FALSE(second->GetComponent<EnemiesShoot>()->isFirstEnemy);
  EXPECT_TRUE(bar->activeSelf());

  bar->SetActive(false);  // the scene hides it after a while
  Kill(first);
  Frames(1);
  EXPECT_FALSE(bar->activeSelf()) << "another enemy is still on the field";
  Kill(second);
  Frames(1);
  EXPECT_TRUE(registry().enemiesCarContainer.empty());

  b->TrySpawn();
  rb::GameObject* next = b->m_AliveAgents.back()->gameObject();
  EXPECT_TRUE(next->GetComponent<EnemiesShoot>()->isFirstEnemy);
  EXPECT_TRUE(bar->activeSelf());
  EXPECT_EQ(registry().enemiesCarContainer.size(), 1u);
}

TEST_F(AIGroupTest, SpawnedEnemiesJoinTheGroupAndHideWithIt) {
  AIGroup* g = AddGroup("Group", {0, 0, -60}, [](AIGroup& a) { a.initialWaitTimeToStart = 0; });
  AIGroup* loose = AddGroup("Loose", {0, 0, -60}, [](AIGroup& a) {
    a.initialWaitTimeToStart = 0;
    a.m_MakeAgentsChildren = false;
  });
  Frames(2);
  rb::GameObject* child = g->m_AliveAgents.at(0)->gameObject();
  rb::GameObject* free = loose->m_AliveAgents.at(0)->gameObject();
  EXPECT_EQ(child->parent(), g->gameObject());
  EXPECT_EQ(free->parent(), nullptr);
  // The fail flow hides every group of the level; their enemies stop with them.
  g->gameObject()->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(free->activeInHierarchy());
}

struct WeaponsCase {
  const char* name;
  bool bullets, missiles;
};

class EnemyWeaponsTest : public EnemiesTest, public ::testing::WithParamInterface<WeaponsCase> {};

// The group decides which weapon parts its enemies show; the enemy fires what the driver asks for only
// with the weapon controller and that launcher's parts shown.
TEST_P(EnemyWeaponsTest, GroupShowsWeaponPartsAndDriverWishFiresOnlyThose) {
  const WeaponsCase& c = GetParam();
  AIGroup* g = AddGroup("Group", {0, 0, -60}, [&](AIGroup& a) {
    a.initialWaitTimeToStart = 0;
    a.canShootBullets = c.bullets;
    a.canShootMissiles = c.missiles;
  });
  Frames(2);
  rb::GameObject* e = g->m_AliveAgents.at(0)->gameObject();
  auto* shoot = e->GetComponent<EnemiesShoot>();
  EXPECT_EQ(shoot->WeaponControllerGameObject()->activeSelf(), c.bullets || c.missiles);
  EXPECT_EQ(shoot->bulletGameOjectReferences->activeSelf(), c.bullets);
  EXPECT_EQ(shoot->missileGameOjectReferences->activeSelf(), c.missiles);

  auto* driver = e->GetComponent<rb::AIDriver>();
  driver->onWantsToFire.Invoke(0);
  driver->onWantsToFire.Invoke(1);
  const auto& launchers = shoot->weaponController->launchers;
  EXPECT_EQ(launchers[0].roundsInClip, c.bullets ? 49 : 50);
  EXPECT_EQ(launchers[1].roundsInClip, c.missiles ? 9 : 10);
  EXPECT_EQ(shoot->shotsFired(), (c.bullets ? 1 : 0) + (c.missiles ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Flags, EnemyWeaponsTest, ::testing::Values(
    WeaponsCase{"Unarmed", false, false}, WeaponsCase{"GunsOnly", true, false},
    WeaponsCase{"MissilesOnly", false, true}, WeaponsCase{"Both", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// An enemy without a death event counts against the allowance but holds no slot and cannot hold up the
// group's completion.
TEST_F(AIGroupTest, EnemyWithoutDeathEventTakesNoSlotAndDoesNotBlockCompletion) {
  AIGroup* g = AddGroup("Group", {0, 0, -60}, [&](AIGroup& a) {
    a.m_Prefabs = {Template("templates/enemies/wreck.json"), Template("templates/enemies/dummy_A.json")};
    a.m_IsSequntial = true;
    a.maxObjectsToInstantiate = 2;
    a.m_MaxCountAtATime = 1;
    a.m_SpawnInterval = 0;
    a.initialWaitTimeToStart = 0;
  });
  int completions = 0;
  g->onAiGroupTaskCompletetion.AddListener([&] { ++completions; });
  Frames(3);
  EXPECT_EQ(g->maxObjectsToInstantiate, 0) << "the wreck left its slot free for the next one";
  ASSERT_EQ(g->m_AliveAgents.size(), 1u);
  EXPECT_EQ(g->m_AliveAgents[0]->gameObject()->name, "DummyA");
  Kill(g->m_AliveAgents[0]->gameObject());
  EXPECT_EQ(completions, 1);
}

TEST_F(AIGroupTest, SpawnsNothingWhileSpawningIsOffOrAfterTheAllowance) {
  AIGroup* off = AddGroup("Off", {0, 0, -60}, [](AIGroup& a) {
    a.initialWaitTimeToStart = 0;
    a.m_EnableSpawning = false;
  });
  AIGroup* spent = AddGroup("Spent", {0, 0, -60}, [](AIGroup& a) {
    a.initialWaitTimeToStart = 0;
    a.maxObjectsToInstantiate = 0;
  });
  int completions = 0;
  spent->onAiGroupTaskCompletetion.AddListener([&] { ++completions; });
  Frames(60);
  EXPECT_TRUE(off->m_AliveAgents.empty());
  EXPECT_EQ(off->maxObjectsToInstantiate, 20);
  EXPECT_TRUE(spent->m_AliveAgents.empty());
  EXPECT_EQ(completions, 0) << "a group that never spawned has no last death to complete on";
}

TEST_F(AIGroupTest, WarmUpCountsOnlyScaledTimeWhileActive) {
  AIGroup* g = AddGroup("Group", {0, 0, -60});
  g->gameObject()->SetActive(false);
  Frames(600);  // ten seconds hidden: nothing counts
  EXPECT_EQ(g->timeToStart, 0.0f);
  g->gameObject()->SetActive(true);
  world().time().SetTimeScale(0.5f);
  Frames(540);  // nine real seconds at half speed: 4.5 scaled seconds
  EXPECT_EQ(g->maxObjectsToInstantiate, 20);
  Frames(61);
  EXPECT_EQ(g->maxObjectsToInstantiate, 19);
}

}  // namespace
}  // namespace ramblast::test
