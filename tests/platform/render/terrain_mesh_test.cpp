// The drawn ground and roads: the terrain's chunks lie exactly on its grid and together cover it once, and
// a road's ribbon faces up, follows the ground and stays within its width; the low quality's coarser
// chunks meet without cracks and never rise above the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include <glm/geometric.hpp>

#include "platform/core/world.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/terrain_renderer.h"
#include "platform/render/terrain_road.h"
#include "platform/terrain/terrain_data.h"

using namespace rb;

namespace {
std::shared_ptr<TerrainData> Bumps() {
  const int n = 41;
  std::vector<float> h(n * n);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) h[r * n + c] = 2.0f * std::sin(c * 0.4f) + 1.5f * std::cos(r * 0.3f);
  return TerrainData::FromHeights(n, n, std::move(h), {80, 80});
}

glm::vec3 Face(const Mesh& m, size_t t) {
  const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
  return glm::cross(b - a, c - a);
}
}  // namespace

TEST(TerrainMesh, ChunksLieOnTheGridFaceUpAndCoverItOnce) {
  auto t = Bumps();
  for (int step : {1, 2}) {
    float area = 0;
    for (int r = 0; r + 1 < t->rows(); r += 16)
      for (int c = 0; c + 1 < t->columns(); c += 16) {
        auto m = TerrainRenderer::BuildChunk(*t, c, r, 16, step);
        ASSERT_TRUE(m->Valid());
        ASSERT_EQ(m->colors.size(), m->positions.size());
        for (const glm::vec3& p : m->positions) {
          if (step == 1) { EXPECT_NEAR(p.y, *t->HeightAt(p.x, p.z), 1e-4f); }
        }
        for (size_t k = 0; k < m->indices.size(); k += 3) {
          const glm::vec3 f = Face(*m, k);
          EXPECT_GT(f.y, 0.0f);
          area += f.y * 0.5f;  // the triangle's area seen from above
        }
      }
    EXPECT_NEAR(area, 80.0f * 80.0f, 0.5f) << "step " << step;
  }
}

TEST(TerrainMesh, ARoadFollowsTheGroundWithinItsWidth) {
  TerrainRoad road;
  road.terrain = Bumps();
  road.points = {{-30, -30}, {0, -5}, {10, 25}};
  road.width = 8;
  road.shoulder = 1;
  road.edgeLine = 0.2f;
  road.centerLine = RoadLine::Dashed;
  auto m = road.BuildMesh();
  ASSERT_TRUE(m->Valid());
  ASSERT_GT(m->triangleCount(), 50);
  for (size_t k = 0; k < m->indices.size(); k += 3) EXPECT_GT(Face(*m, k).y, 0.0f);
  const std::vector<glm::vec2> line = road.Centreline(0.5f);
  EXPECT_EQ(line.front(), road.points.front());
  EXPECT_EQ(line.back(), road.points.back());
  for (const glm::vec3& p : m->positions) {
    const float ground = *road.terrain->HeightAt(p.x, p.z);
    EXPECT_NEAR(p.y, ground, 0.2f);  // on the ground, the shoulders' outer edge just under it
    float nearest = 1e9f;
    for (const glm::vec2& q : line) nearest = std::min(nearest, glm::distance(q, glm::vec2(p.x, p.z)));
    EXPECT_LT(nearest, road.width / 2 + road.shoulder + 0.3f);
  }
  // Where another road crosses, the lines stop: no paint within the clearing.
  road.clearings = {{0, -5, 6}};
  auto cleared = road.BuildMesh();
  int painted = 0;
  for (const glm::vec3& p : cleared->positions) {
    const bool paint = p.y > *road.terrain->HeightAt(p.x, p.z) + road.lift + 0.01f;
    painted += paint;
    if (paint) { EXPECT_GT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(0, -5)), 6.0f - road.width / 2 - 0.6f); }
  }
  EXPECT_GT(painted, 20);
  EXPECT_LT(cleared->triangleCount(), m->triangleCount());
}

TEST(TerrainMesh, EachChunkCarriesACoarserStandInThatNeverRisesAboveTheGroundNorCracks) {
  RunOptions o;
  o.headless = false;
  World world(o);
  GameObject* ground = world.CreateObject("ground");
  ground->SetActive(false);  // the chunks are made when it is first shown
  auto* tr = ground->AddComponent<TerrainRenderer>();
  tr->terrain = Bumps();
  tr->chunkCells = 16;
  ground->SetActive(true);
  ASSERT_GT(tr->chunkCount(), 0);
  const TerrainData& t = *tr->terrain;
  std::map<std::pair<int, int>, float> shared;  // the height of each coarse point, by its place
  float lowest = 0;
  for (const MeshRenderer* r : ground->GetComponentsInChildren<MeshRenderer>()) {
    ASSERT_NE(r->coarseMesh, nullptr);
    const Mesh &fine = *r->mesh(), &coarse = *r->coarseMesh;
    ASSERT_TRUE(coarse.Valid());
    EXPECT_LE(coarse.indices.size() * 3, fine.indices.size());  // about a quarter of the triangles
    for (const glm::vec3& p : coarse.positions) {
      const auto key =
          std::make_pair(static_cast<int>(std::lround(p.x * 100)), static_cast<int>(std::lround(p.z * 100)));
      auto [it, added] = shared.emplace(key, p.y);
      if (!added) { EXPECT_FLOAT_EQ(it->second, p.y) << "a crack at " << p.x << "," << p.z; }
    }
    // Wherever a grid point lies on a coarse triangle, the coarse ground there is not above it.
    for (size_t k = 0; k < coarse.indices.size(); k += 3) {
      const glm::vec3 a = coarse.positions[coarse.indices[k]], b = coarse.positions[coarse.indices[k + 1]],
                      c = coarse.positions[coarse.indices[k + 2]];
      for (const glm::vec3& q : fine.positions) {
        const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        const float wa = ((b.z - c.z) * (q.x - c.x) + (c.x - b.x) * (q.z - c.z)) / d;
        const float wb = ((c.z - a.z) * (q.x - c.x) + (a.x - c.x) * (q.z - c.z)) / d;
        const float wc = 1 - wa - wb;
        if (wa < -1e-4f || wb < -1e-4f || wc < -1e-4f) continue;
        const float y = wa * a.y + wb * b.y + wc * c.y;
        EXPECT_LE(y, q.y + 1e-3f) << q.x << "," << q.z;
        lowest = std::min(lowest, y - q.y);
      }
    }
  }
  EXPECT_LT(lowest, -0.01f);  // the bumps' hollows were lowered, so the check above had work to do
  // A grid the chunks do not divide into whole coarse cells gets no stand-in (drawn in full instead).
  EXPECT_EQ(TerrainRenderer::BuildCoarseChunk(t, 0, 0, 15, 2), nullptr);
}
