// The three environments on the game's own content: each level shows its own environment's scenery (its
// ground, sky, light, fog and grading), the car stands on that ground, the navigation mesh covers the
// roads and joins the level's places to the spawn, and a car that cannot go on is offered a way back.
#include <cmath>
#include <set>

#include <glm/geometric.hpp>

#include "level/environment_scenery.h"
#include "level/game_objects_container.h"
#include "level/level_controller.h"
#include "level/respawn_offer.h"
#include "level/ui_objects_container.h"
#include "level_test_support.h"
#include "platform/core/template.h"
#include "platform/input/input_system.h"
#include "platform/physics/height_field_collider.h"
#include "platform/physics/nav_mesh.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/lighting.h"
#include "platform/render/terrain_renderer.h"
#include "platform/render/terrain_road.h"
#include "platform/terrain/terrain_data.h"
#include "platform/vehicle/car_controller.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

class Environments : public LevelTest {
 protected:
  rb::GameObject* player() { return GameObjectsContainer::Instance()->playerGameObject.get(); }
  rb::NavMesh& nav() { return rb::Navigation(world()); }
  float Ground(const glm::vec3& p) { return rb::TerrainHeightAt(world(), p).value_or(-1000.0f); }
  // A point of the mesh joined to the spawn by a whole path.
  bool Reachable(const glm::vec3& from, const glm::vec3& to) {
    auto path = nav().FindPath(from, to, 10.0f);
    return path && path->complete;
  }
};

// Everything the level shows comes from one environment: its behaviours are under its scenery.
template <class T>
bool UnderScenery(rb::World& w, rb::GameObject* scenery) {
  T* active = T::Active(w);
  return active && active->transform().IsChildOf(&scenery->transform());
}

}  // namespace

TEST_F(Environments, EachLevelShowsItsEnvironmentWithItsGroundSkyAndLight) {
  // Arcade and survival levels of each environment, and free mode played in each.
  const Choice choices[] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 2, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 0, 0},
                            {2, 0, 0, 0}, {2, 1, 0, 0}, {2, 2, 0, 0}};
  std::set<std::string> sceneries;
  for (const Choice& c : choices) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " environment " << c.environment);
    NewGameWorld();
    StartLevel(c);
    Frames(90);
    auto* env = Find("/Environment")->GetComponent<EnvironmentScenery>();
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->shownEnvironment(), c.environment);
    rb::GameObject* scenery = env->scenery();
    ASSERT_NE(scenery, nullptr);
    sceneries.insert(scenery->name);
    EXPECT_TRUE(UnderScenery<rb::Sky>(world(), scenery));
    EXPECT_TRUE(UnderScenery<rb::Fog>(world(), scenery));
    EXPECT_TRUE(UnderScenery<rb::ColorGrading>(world(), scenery));
    EXPECT_TRUE(UnderScenery<rb::DirectionalLight>(world(), scenery));
    const auto terrains = world().FindObjectsOfType<rb::HeightFieldCollider>();
    ASSERT_EQ(terrains.size(), 1u);
    EXPECT_NE(terrains[0]->gameObject()->GetComponent<rb::TerrainRenderer>(), nullptr);
    // The ground has relief: not a flat board.
    const auto* data = terrains[0]->terrain.get();
    EXPECT_GT(data->maxHeight() - data->minHeight(), 10.0f);
    // The car rests on its wheels on that ground, upright.
    rb::GameObject* car = player();
    ASSERT_NE(car, nullptr);
    const glm::vec3 p = car->transform().position();
    EXPECT_GT(p.y - Ground(p), -0.2f);
    EXPECT_LT(p.y - Ground(p), 1.5f);
    EXPECT_GT(car->transform().up().y, 0.95f);
    EXPECT_EQ(car->GetComponent<rb::CarController>()->wheelsOnGround(), 4);
  }
  EXPECT_EQ(sceneries.size(), 3u);  // three environments that look different
}

TEST_F(Environments, TheNavigationMeshCoversTheRoadsAndReachesTheLevelsPlaces) {
  for (int e = 0; e < 3; ++e) {
    SCOPED_TRACE(testing::Message() << "environment " << e);
    NewGameWorld();
    StartLevel({0, e, 0, 0});
    Frames(2);
    ASSERT_TRUE(nav().ready()) << nav().lastError();
    const glm::vec3 spawn =
        GameObjectsContainer::Instance()->levelController->playerPosition->transform().position();
    auto start = nav().SamplePosition(spawn, 3.0f);
    ASSERT_TRUE(start) << "the spawn is off the mesh";
    // Along every road, inside the drivable area, the mesh lies on the road and joins the spawn.
    int samples = 0, joined = 0;
    for (rb::TerrainRoad* road : world().FindObjectsOfType<rb::TerrainRoad>()) {
      const std::vector<glm::vec2> line = road->Centreline(12.0f);
      for (size_t i = 0; i < line.size(); ++i) {
        const glm::vec2 q = line[i];
        if (std::abs(q.x) > 136 || std::abs(q.y) > 136) continue;
        const glm::vec3 at(q.x, Ground({q.x, 0, q.y}), q.y);
        auto on = nav().SamplePosition(at, 2.5f);
        EXPECT_TRUE(on) << road->gameObject()->name << " at " << q.x << ", " << q.y;
        ++samples;
        if (on && i % 3 == 0) {
          EXPECT_TRUE(Reachable(*start, *on)) << road->gameObject()->name << " at " << q.x << ", " << q.y;
          ++joined;
        }
      }
    }
    EXPECT_GT(samples, 60);
    EXPECT_GT(joined, 15);
  }
}

TEST_F(Environments, EveryLevelsPlacesAreOnTheMeshAndReachableFromTheSpawn) {
  // Arcade levels by environment, each survival level, free mode in each environment.
  std::vector<Choice> choices = {{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 2, 0, 0},
                                 {1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 0, 0}, {2, 0, 0, 0}, {2, 1, 0, 0}, {2, 2, 0, 0}};
  for (const Choice& c : choices) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " environment " << c.environment << " level " << c.level);
    NewGameWorld();
    StartLevel(c);
    Frames(2);
    rb::GameObject* level = GameObjectsContainer::Instance()->levelController->gameObject();
    const glm::vec3 spawn = GameObjectsContainer::Instance()->levelController->playerPosition->transform().position();
    auto start = nav().SamplePosition(spawn, 3.0f);
    ASSERT_TRUE(start);
    for (const char* group : {"Coins", "Pickups", "Checkpoints", "AIGroups"}) {
      rb::GameObject* g = level->transform().Find(group) ? level->transform().Find(group)->gameObject() : nullptr;
      if (!g) continue;
      for (const auto& child : g->children()) {
        const glm::vec3 p = child->transform().position();
        // Pickups float a little over the ground; groups spawn within ten metres of their place.
        auto on = nav().SamplePosition({p.x, Ground(p), p.z}, 6.0f);
        ASSERT_TRUE(on) << group << "/" << child->name << " at " << p.x << ", " << p.z;
        EXPECT_TRUE(Reachable(*start, *on)) << group << "/" << child->name << " at " << p.x << ", " << p.z;
        if (std::string(group) != "AIGroups") {
          EXPECT_GT(p.y, Ground(p) - 0.3f) << group << "/" << child->name << " is under the ground";
        }
      }
    }
  }
}

TEST_F(Environments, ACarThatCannotGoOnIsOfferedTheWayBack) {
  NewGameWorld();
  StartLevel({0, 0, 0, 0});
  ASSERT_TRUE(PastTheIntro());
  rb::GameObject* panel = UiObjectsContainer::Instance()->respawnPanel.get();
  auto* offer = Find("/GameController")->GetComponent<RespawnOffer>();
  ASSERT_NE(offer, nullptr);
  rb::GameObject* car = player();
  auto* body = car->GetComponent<rb::RigidBody>();
  const glm::vec3 start = car->transform().position();
  EXPECT_FALSE(panel->activeInHierarchy());

  // On its roof: the offer comes up after a few seconds, and its button puts the car back on its wheels.
  body->Teleport(start + glm::vec3(0, 1.5f, 0), rb::Transform::QuatFromEuler({0, 0, 180}));
  Frames(60);
  EXPECT_FALSE(panel->activeInHierarchy());  // not at once: it may still roll back
  Frames(180);
  ASSERT_TRUE(panel->activeInHierarchy());
  EXPECT_STREQ(offer->reason(), "flipped");
  Find("/GameController")->SendMessage("RespawnPlayerPosition");
  Frames(60);
  EXPECT_FALSE(panel->activeInHierarchy());
  EXPECT_GT(car->transform().up().y, 0.95f);

  // Held in one place while the player drives on: the offer comes up; once free and moving it goes away.
  rb::InputSystem& input = *rb::InputSystem::Of(world());
  body->isKinematic = true;
  input.InjectKey(rb::Key::Up, true);
  Frames(60 * 5);
  EXPECT_FALSE(panel->activeInHierarchy());  // a moment's wait is not being stuck
  Frames(60 * 5);
  ASSERT_TRUE(panel->activeInHierarchy());
  EXPECT_STREQ(offer->reason(), "stuck");
  body->isKinematic = false;
  Frames(60 * 3);
  EXPECT_FALSE(panel->activeInHierarchy());
  input.InjectKey(rb::Key::Up, false);

  // Under the ground (a fall through it, or off its edge): at once.
  const glm::vec3 here = car->transform().position();
  body->Teleport({here.x, Ground(here) - 12, here.z}, car->transform().rotation());
  Frames(2);
  ASSERT_TRUE(panel->activeInHierarchy());
  EXPECT_STREQ(offer->reason(), "lost");
}
