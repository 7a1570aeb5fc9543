// The navigation mesh built from a level's static scenery: nearest points and paths.
#include <glm/geometric.hpp>

#include "physics_fixture.h"
#include "platform/physics/nav_mesh.h"

using namespace rb;
using rb::test::PhysicsTest;

namespace {
struct NavMeshTest : PhysicsTest {
  NavMesh& nav = physics.navMesh();
  // 200 m square ground with a 20 × 4 × 20 m block in the middle.
  void Level() {
    Ground(200);
    Box("Block", {0, 2, 0}, {20, 4, 20}, 0);
  }
};
}  // namespace

TEST_F(NavMeshTest, BuildsFromTheStaticSceneryAndIgnoresBodiesAndTriggers) {
  Level();
  Box("Crate", {50, 0.5f, 50}, glm::vec3(10), 5.0f);  // a body: not scenery
  Trigger("Zone", {-50, 1, -50}, glm::vec3(10));
  ASSERT_TRUE(nav.Build()) << nav.lastError();
  EXPECT_GT(nav.polygonCount(), 0);
  // Ground under the body and the trigger is drivable.
  EXPECT_TRUE(nav.SamplePosition({50, 0, 50}, 1.0f));
  EXPECT_TRUE(nav.SamplePosition({-50, 0, -50}, 1.0f));
}

TEST_F(NavMeshTest, NearestPointWithinTheRadiusAndNoneOutsideIt) {
  Level();
  struct Case { glm::vec3 probe; float radius; bool found; };
  const Case cases[] = {
      {{30, 0, 30}, 2.0f, true},     // on open ground
      {{30, 5, 30}, 6.0f, true},     // above it, the ground is within reach
      {{30, 5, 30}, 3.0f, false},    // ... but not within 3 m
      {{0, 0, 0}, 3.0f, false},      // inside the block: its top is 4 m up, the ground 11 m away
      {{0, 0, 0}, 15.0f, true},
      {{150, 0, 0}, 10.0f, false},   // off the edge of the level
  };
  for (const Case& c : cases) {
    auto p = nav.SamplePosition(c.probe, c.radius);
    EXPECT_EQ(p.has_value(), c.found) << c.probe.x << "," << c.probe.y << "," << c.probe.z << " r=" << c.radius;
    if (p) {
      EXPECT_LE(glm::length(*p - c.probe), c.radius);
    }
  }
  auto p = nav.SamplePosition({30, 3, 30}, 5.0f);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->y, 0.0f, 0.3f);
}

TEST_F(NavMeshTest, PathGoesAroundTheBlock) {
  Level();
  auto path = nav.FindPath({-40, 0, 0}, {40, 0, 0});
  ASSERT_TRUE(path);
  EXPECT_TRUE(path->complete);
  ASSERT_GE(path->corners.size(), 3u);  // not a straight line
  EXPECT_NEAR(path->corners.back().x, 40.0f, 0.5f);
  for (size_t i = 0; i + 1 < path->corners.size(); ++i) {
    // No segment crosses the block (|x| < 10 and |z| < 10), checked at 20 points along it.
    for (int k = 0; k <= 20; ++k) {
      glm::vec3 q = glm::mix(path->corners[i], path->corners[i + 1], k / 20.0f);
      EXPECT_FALSE(std::abs(q.x) < 10 && std::abs(q.z) < 10) << q.x << "," << q.z;
    }
  }
  EXPECT_FALSE(nav.StraightLineClear({-40, 0, 0}, {40, 0, 0}));
  EXPECT_TRUE(nav.StraightLineClear({-40, 0, 30}, {40, 0, 30}));
}

TEST_F(NavMeshTest, UnreachableGoalGivesAPartialPathAndNoMeshGivesNone) {
  EXPECT_FALSE(nav.SamplePosition({0, 0, 0}, 10));  // nothing built: no ground at all
  EXPECT_FALSE(nav.FindPath({0, 0, 0}, {10, 0, 0}));
  Ground(100);
  // An island of ground ringed by nothing: 30 m away across a gap.
  Box("Island", {0, -0.5f, 100}, {20, 1, 20}, 0);
  auto path = nav.FindPath({0, 0, 0}, {0, 0, 100}, 5.0f);
  ASSERT_TRUE(path);
  EXPECT_FALSE(path->complete);
  EXPECT_LT(path->corners.back().z, 50.0f);
}

TEST_F(NavMeshTest, ShowingNewSceneryRebuildsBeforeTheNextQuery) {
  Ground(100);
  ASSERT_TRUE(nav.SamplePosition({20, 0, 20}, 1.0f));
  GameObject* wall = Box("Wall", {20, 2, 20}, {10, 4, 10}, 0);
  EXPECT_FALSE(nav.SamplePosition({20, 0, 20}, 1.0f));
  wall->SetActive(false);
  EXPECT_TRUE(nav.SamplePosition({20, 0, 20}, 1.0f));
}
