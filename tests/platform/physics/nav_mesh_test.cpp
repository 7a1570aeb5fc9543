// The navigation mesh built from a level's static scenery: nearest points and paths, and meshes kept
// between starts.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

// ---------------------------------------------------------------- meshes kept between starts

namespace {
struct NavMeshCacheTest : NavMeshTest {
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("rb-navcache-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { std::filesystem::remove_all(folder); }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::vector<std::filesystem::path> Entries() const {
    std::vector<std::filesystem::path> out;
    if (std::filesystem::exists(folder))
      for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path());
    return out;
  }
  // A new start: another mesh on the same folder, as the next run of the game has.
  bool BuildAsANewStart(int* polygons = nullptr) {
    NavMesh next(physics);
    next.SetCacheFolder(folder.string());
    EXPECT_TRUE(next.Build()) << next.lastError();
    if (polygons) *polygons = next.polygonCount();
    auto path = next.FindPath({-40, 0, 0}, {40, 0, 0});
    EXPECT_TRUE(path && path->complete && path->corners.size() >= 3u);
    return next.reused();
  }
};
}  // namespace

TEST_F(NavMeshCacheTest, TheNextStartUsesTheKeptMeshAndItIsTheSameMesh) {
  Level();
  nav.SetCacheFolder(folder.string());
  ASSERT_TRUE(nav.Build());
  EXPECT_FALSE(nav.reused());
  ASSERT_EQ(Entries().size(), 1u);
  int polygons = 0;
  EXPECT_TRUE(BuildAsANewStart(&polygons));
  EXPECT_EQ(polygons, nav.polygonCount());
  ASSERT_TRUE(nav.Build());  // the same level loaded again in this run
  EXPECT_TRUE(nav.reused());
}

TEST_F(NavMeshCacheTest, ChangedSceneryIsBuiltAnew) {
  Level();
  nav.SetCacheFolder(folder.string());
  ASSERT_TRUE(nav.Build());
  Box("Another block", {40, 2, 40}, {6, 4, 6}, 0);
  ASSERT_TRUE(nav.Build());
  EXPECT_FALSE(nav.reused());
  EXPECT_FALSE(nav.SamplePosition({40, 0, 40}, 1.0f));  // the new block is in the mesh
  EXPECT_EQ(Entries().size(), 2u);
}

TEST_F(NavMeshCacheTest, ADamagedEntryIsIgnoredAndReplaced) {
  struct Case {
    const char* name;
    void (*damage)(std::string&);
  };
  const Case cases[] = {
      {"truncated", [](std::string& b) { b.resize(b.size() / 2); }},
      {"a flipped byte in the mesh", [](std::string& b) { b[b.size() - 7] ^= 0x40; }},
      {"not a mesh", [](std::string& b) { b = "hello"; }},
      {"bytes after the mesh", [](std::string& b) { b += "xyz"; }},
      {"empty", [](std::string& b) { b.clear(); }},
  };
  Level();
  nav.SetCacheFolder(folder.string());
  ASSERT_TRUE(nav.Build());
  const std::filesystem::path entry = Entries().at(0);
  std::string good;
  {
    std::ifstream in(entry, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  for (const Case& c : cases) {
    std::string bytes = good;
    c.damage(bytes);
    std::ofstream(entry, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_FALSE(BuildAsANewStart()) << c.name;  // built again, and still a good mesh
    EXPECT_TRUE(BuildAsANewStart()) << c.name;   // the entry was replaced by a good one
  }
}
