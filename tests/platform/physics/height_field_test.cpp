// The terrain collider: rays meet it where the grid says the ground is, bodies rest on its slopes, the
// navigation mesh covers what a car can drive (within its bounds) and leaves out what it cannot climb,
// and things placed on the terrain keep their height above it.
#include <cmath>

#include <glm/geometric.hpp>

#include "physics_fixture.h"
#include "platform/physics/height_field_collider.h"
#include "platform/physics/nav_mesh.h"
#include "platform/physics/nav_mesh_bounds.h"
#include "platform/physics/place_on_terrain.h"
#include "platform/terrain/terrain_data.h"

using namespace rb;
using rb::test::PhysicsTest;

namespace {

// 161 × 161 points over 320 m: rolling hills of a few metres, with a cliff-sided mesa in the north-east
// that no car could climb.
std::shared_ptr<TerrainData> Hills() {
  const int n = 161;
  std::vector<float> h(n * n);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      const float x = -160.0f + 2.0f * c, z = -160.0f + 2.0f * r;
      float y = 2.5f * std::sin(x / 23.0f) * std::cos(z / 31.0f) + 0.02f * x;
      if (x > 60 && x < 110 && z > 60 && z < 110) y += 25.0f;  // the mesa: walls of 25 m in one cell
      h[r * n + c] = y;
    }
  return TerrainData::FromHeights(n, n, std::move(h), {320, 320});
}

struct HeightFieldTest : PhysicsTest {
  std::shared_ptr<TerrainData> data = Hills();
  GameObject* Terrain(glm::vec3 at = glm::vec3(0)) {
    GameObject* g = world.CreateObject("Terrain");
    g->transform().SetPosition(at);
    auto* c = g->AddComponent<HeightFieldCollider>();
    c->terrain = data;
    c->Refresh();
    return g;
  }
};

}  // namespace

TEST_F(HeightFieldTest, RaysMeetTheGroundWhereTheGridSaysItIs) {
  Terrain({5, 2, -3});  // moved, so the object's pose counts too
  // Points inside cells on both of their triangles, on grid points and on cell edges.
  const glm::vec2 probes[] = {{0.3f, 0.4f}, {1.7f, 1.6f}, {-37.1f, 52.9f}, {11, 13}, {80.5f, -120.25f}, {4, 7.3f}};
  for (glm::vec2 p : probes) {
    auto hit = physics.Raycast({p.x, 100, p.y}, {0, -1, 0}, 200);
    ASSERT_TRUE(hit) << p.x << "," << p.y;
    auto ground = TerrainHeightAt(world, {p.x, 0, p.y});
    ASSERT_TRUE(ground);
    EXPECT_NEAR(hit->point.y, *ground, 0.01f) << p.x << "," << p.y;
    EXPECT_NEAR(*ground, 2.0f + *data->HeightAt(p.x - 5, p.y + 3), 1e-4f);
    EXPECT_GT(glm::dot(hit->normal, data->NormalAt(p.x - 5, p.y + 3)), 0.999f);
    EXPECT_EQ(hit->gameObject->name, "Terrain");
  }
  // A level ray across a hillside stops at the slope.
  auto side = physics.Raycast({-150, 2, 85}, {1, 0, 0}, 300);
  ASSERT_TRUE(side);
  EXPECT_LT(side->point.x, 65.0f);
  EXPECT_FALSE(TerrainHeightAt(world, {200, 0, 0}));  // past the edge of the grid
}

TEST_F(HeightFieldTest, ABodyComesToRestOnASlope) {
  Terrain();
  // A box with friction stays where it lands on the gentle slope.
  GameObject* box = Box("Crate", {-20, 10, 0}, {2, 1, 2}, 50);
  Steps(300);
  const glm::vec3 p = box->transform().position();
  EXPECT_NEAR(p.y, *data->HeightAt(p.x, p.z) + 0.5f, 0.15f);
  EXPECT_NEAR(p.x, -20.0f, 1.5f);
}

TEST_F(HeightFieldTest, TheNavigationMeshCoversTheHillsAndLeavesOutTheMesa) {
  Terrain();
  NavMesh& nav = physics.navMesh();
  ASSERT_TRUE(nav.Build()) << nav.lastError();
  // Across the rolling ground the mesh lies on the terrain.
  for (float x = -140; x <= 140; x += 35)
    for (float z = -140; z <= 40; z += 30) {
      auto p = nav.SamplePosition({x, *data->HeightAt(x, z), z}, 2.0f);
      ASSERT_TRUE(p) << x << "," << z;
      EXPECT_NEAR(p->y, *data->HeightAt(p->x, p->z), 1.0f) << x << "," << z;  // Recast's detail mesh
    }
  // A path over the hills reaches its end; one onto the mesa cannot (its walls are cliffs).
  auto over = nav.FindPath({-140, *data->HeightAt(-140, -100), -100}, {140, *data->HeightAt(140, 20), 20});
  ASSERT_TRUE(over);
  EXPECT_TRUE(over->complete);
  auto up = nav.FindPath({0, *data->HeightAt(0, 0), 0}, {85, *data->HeightAt(85, 85), 85});
  ASSERT_TRUE(up);
  EXPECT_FALSE(up->complete);
}

TEST_F(HeightFieldTest, BoundsKeepTheMeshToTheDrivableMiddle) {
  Terrain();
  GameObject* b = world.CreateObject("Bounds");
  b->transform().SetPosition({-20, 0, -20});
  b->AddComponent<NavMeshBounds>()->size = {200, 80, 200};
  NavMesh& nav = physics.navMesh();
  ASSERT_TRUE(nav.Build()) << nav.lastError();
  EXPECT_TRUE(nav.SamplePosition({-100, *data->HeightAt(-100, -100), -100}, 2.0f));
  EXPECT_FALSE(nav.SamplePosition({140, *data->HeightAt(140, 0), 0}, 2.0f));  // past the bounds
  // Hiding the bounds is a change of scenery: the next query builds again, over everything.
  b->SetActive(false);
  EXPECT_TRUE(nav.SamplePosition({140, *data->HeightAt(140, 0), 0}, 2.0f));
}

TEST_F(HeightFieldTest, PlacedThingsKeepTheirHeightAboveTheGround) {
  Terrain();
  GameObject* coin = world.CreateObject("Coin");
  coin->transform().SetPosition({33, 1, -47});
  coin->AddComponent<PlaceOnTerrain>();
  GameObject* far = world.CreateObject("Far");
  far->transform().SetPosition({500, 1, 0});
  far->AddComponent<PlaceOnTerrain>();
  Steps(1);
  EXPECT_NEAR(coin->transform().position().y, *data->HeightAt(33, -47) + 1, 1e-4f);
  EXPECT_FLOAT_EQ(far->transform().position().y, 1.0f);  // no terrain under it: left alone
  // Moved across and placed again, it follows the ground.
  coin->transform().SetPosition({-60, coin->transform().position().y, 12});
  ASSERT_TRUE(coin->GetComponent<PlaceOnTerrain>()->Place());
  EXPECT_NEAR(coin->transform().position().y, *data->HeightAt(-60, 12) + 1, 1e-4f);

  // A group places each of its children and stays where it is.
  GameObject* group = world.CreateObject("Coins");
  group->transform().SetPosition({10, 0, 10});
  for (float z : {0.0f, 20.0f}) world.CreateObject("Coin", group)->transform().SetLocalPosition({0, 2, z});
  group->AddComponent<PlaceOnTerrain>()->children = true;
  Steps(1);
  EXPECT_FLOAT_EQ(group->transform().position().y, 0.0f);
  for (const auto& c : group->children())
    EXPECT_NEAR(c->transform().position().y, *data->HeightAt(10, c->transform().position().z) + 2, 1e-4f);
}

TEST(TerrainGrid, RefusesNumbersThatMakeNoGrid) {
  EXPECT_THROW(TerrainData::FromHeights(1, 4, std::vector<float>(4), {10, 10}), std::invalid_argument);
  EXPECT_THROW(TerrainData::FromHeights(3, 3, std::vector<float>(8), {10, 10}), std::invalid_argument);
  EXPECT_THROW(TerrainData::FromHeights(2, 2, std::vector<float>(4), {0, 10}), std::invalid_argument);
  EXPECT_THROW(TerrainData::FromHeights(2, 2, {0, 0, NAN, 0}, {10, 10}), std::invalid_argument);
}
