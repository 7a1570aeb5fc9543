// The compact height field made a strip of rows at a time is the one Recast makes from the whole height
// field, byte for byte: the navigation meshes kept between starts, and the AI's paths, depend on it.
#include <Recast.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/nav_compact_field.h"

using namespace rb;

namespace {

struct Scenery {
  std::vector<float> verts;
  std::vector<int> tris;
  void Quad(const float a[3], const float b[3], const float c[3], const float d[3]) {
    const int base = static_cast<int>(verts.size() / 3);
    for (const float* p : {a, b, c, d}) verts.insert(verts.end(), p, p + 3);
    tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
};

rcConfig Config() {
  rcConfig cfg{};
  cfg.cs = 0.45f;
  cfg.ch = 0.2f;
  cfg.walkableSlopeAngle = 35;
  cfg.walkableHeight = 10;
  cfg.walkableClimb = 4;
  const float bmin[3] = {-50, -4, -50}, bmax[3] = {45, 12, 47};
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  return cfg;
}

// Rolling ground with steep dunes, a bridge over it, a long thin ramp crossing many rows, and a wall; the
// ground reaches past the grid's bounds on every side (as a level clipped to its navigation bounds does).
Scenery MakeScenery() {
  Scenery s;
  const int n = 48;
  const float step = 2.5f, origin = -60.0f;
  auto height = [](float x, float z) { return 1.5f * std::sin(x * 0.21f) * std::cos(z * 0.17f) + 0.04f * x; };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      float x0 = origin + i * step, x1 = x0 + step, z0 = origin + j * step, z1 = z0 + step;
      const float a[3] = {x0, height(x0, z0), z0}, b[3] = {x0, height(x0, z1), z1};
      const float c[3] = {x1, height(x1, z1), z1}, d[3] = {x1, height(x1, z0), z0};
      s.Quad(a, b, c, d);
    }
  const float b0[3] = {-10, 3, -40}, b1[3] = {-10, 3, 40}, b2[3] = {-4, 3, 40}, b3[3] = {-4, 3, -40};
  s.Quad(b0, b1, b2, b3);  // the bridge: a second walkable layer
  const float r0[3] = {20, 0, -55}, r1[3] = {20, 6, 35}, r2[3] = {21.3f, 6, 35}, r3[3] = {21.3f, 0, -55};
  s.Quad(r0, r1, r2, r3);  // one long triangle pair over many strips
  const float w0[3] = {30, -1, -30}, w1[3] = {30, 5, -30}, w2[3] = {30, 5, 30}, w3[3] = {30, -1, 30};
  s.Quad(w0, w1, w2, w3);  // a vertical wall
  // Terraces one cell deep, each a climbable step from the next: whether a terrace is a ledge depends on
  // both neighbour rows' spans.
  const rcConfig grid = Config();
  for (int k = 0; k < 60; ++k) {
    const float z0 = grid.bmin[2] + (100 + k + 0.1f) * grid.cs, z1 = z0 + 0.8f * grid.cs, y = 5.0f + 0.5f * (k % 2);
    const float t0[3] = {-45, y, z0}, t1[3] = {-45, y, z1}, t2[3] = {-20, y, z1}, t3[3] = {-20, y, z0};
    s.Quad(t0, t1, t2, t3);
  }
  return s;
}

// Boxes standing on the ground, added column by column as solid scenery is.
struct Pillar {
  int x0, x1, z0, z1;
  unsigned short bottom, top;
};
const Pillar kPillars[] = {{10, 14, 20, 90, 0, 40}, {100, 104, 31, 33, 10, 25}, {150, 170, 63, 64, 30, 31}};

bool AddPillars(rcContext& ctx, rcHeightfield& field, int from, int to, int climb) {
  for (const Pillar& p : kPillars)
    for (int z = std::max(p.z0, from); z <= std::min(p.z1, to); ++z)
      for (int x = p.x0; x <= p.x1; ++x)
        if (!rcAddSpan(&ctx, field, x, z, p.bottom, p.top, RC_WALKABLE_AREA, climb)) return false;
  return true;
}

struct FreeChf {
  void operator()(rcCompactHeightfield* f) const { rcFreeCompactHeightfield(f); }
};
using Chf = std::unique_ptr<rcCompactHeightfield, FreeChf>;

Chf WholeField(const Scenery& s, const rcConfig& cfg, const std::vector<unsigned char>& areas) {
  rcContext ctx(false);
  rcHeightfield* solid = rcAllocHeightfield();
  EXPECT_TRUE(rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch));
  EXPECT_TRUE(rcRasterizeTriangles(&ctx, s.verts.data(), static_cast<int>(s.verts.size() / 3), s.tris.data(),
                                   areas.data(), static_cast<int>(areas.size()), *solid, cfg.walkableClimb));
  EXPECT_TRUE(AddPillars(ctx, *solid, 0, cfg.height - 1, cfg.walkableClimb));
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
  Chf chf(rcAllocCompactHeightfield());
  EXPECT_TRUE(rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf));
  rcFreeHeightField(solid);
  return chf;
}

}  // namespace

TEST(NavCompactField, StripsOfAnySizeGiveRecastsOwnField) {
  UseMallocForRecast();
  const Scenery s = MakeScenery();
  const rcConfig cfg = Config();
  const int nv = static_cast<int>(s.verts.size() / 3), nt = static_cast<int>(s.tris.size() / 3);
  std::vector<unsigned char> areas(nt, 0);
  rcContext ctx(false);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, s.verts.data(), nv, s.tris.data(), nt, areas.data());
  const Chf whole = WholeField(s, cfg, areas);
  ASSERT_GT(whole->spanCount, cfg.width * cfg.height / 2);

  for (int stripRows : {1, 2, 3, 7, 32, cfg.height - 1, cfg.height + 5}) {
    SCOPED_TRACE("strips of " + std::to_string(stripRows) + " rows");
    TriangleRows rows(s.verts.data(), s.tris.data(), areas.data(), nt, nv, cfg.walkableClimb);
    auto rasterize = [&](rcHeightfield& field, int from, int to, std::string& error) {
      if (!rows.Rasterize(ctx, field, from, to) || !AddPillars(ctx, field, from, to, cfg.walkableClimb)) {
        error = "rasterizing failed";
        return false;
      }
      return true;
    };
    Chf strips(rcAllocCompactHeightfield());
    std::string error;
    ASSERT_TRUE(BuildCompactFieldInStrips(ctx, cfg, stripRows, rasterize, *strips, error)) << error;
    ASSERT_EQ(strips->width, whole->width);
    ASSERT_EQ(strips->height, whole->height);
    ASSERT_EQ(strips->spanCount, whole->spanCount);
    EXPECT_EQ(strips->walkableHeight, whole->walkableHeight);
    EXPECT_EQ(strips->walkableClimb, whole->walkableClimb);
    EXPECT_EQ(strips->borderSize, whole->borderSize);
    EXPECT_EQ(strips->maxRegions, whole->maxRegions);
    EXPECT_EQ(0, std::memcmp(strips->bmin, whole->bmin, sizeof whole->bmin));
    EXPECT_EQ(0, std::memcmp(strips->bmax, whole->bmax, sizeof whole->bmax));
    EXPECT_EQ(strips->cs, whole->cs);
    EXPECT_EQ(strips->ch, whole->ch);
    const size_t cells = size_t(whole->width) * whole->height, spans = size_t(whole->spanCount);
    EXPECT_EQ(0, std::memcmp(strips->cells, whole->cells, cells * sizeof(rcCompactCell)));
    EXPECT_EQ(0, std::memcmp(strips->spans, whole->spans, spans * sizeof(rcCompactSpan)));
    EXPECT_EQ(0, std::memcmp(strips->areas, whole->areas, spans));
  }
}
