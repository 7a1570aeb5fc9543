#include "platform/render/terrain_renderer.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/terrain/terrain_data.h"

namespace rb {

namespace {
// The smooth normal at a grid point, from its neighbours `step` points away on each side.
glm::vec3 PointNormal(const TerrainData& t, int c, int r, int step) {
  const int c0 = std::max(c - step, 0), c1 = std::min(c + step, t.columns() - 1);
  const int r0 = std::max(r - step, 0), r1 = std::min(r + step, t.rows() - 1);
  const float dx = static_cast<float>(c1 - c0) * t.spacing().x, dz = static_cast<float>(r1 - r0) * t.spacing().y;
  const float sx = (t.HeightAtPoint(c1, r) - t.HeightAtPoint(c0, r)) / std::max(dx, 1e-6f);
  const float sz = (t.HeightAtPoint(c, r1) - t.HeightAtPoint(c, r0)) / std::max(dz, 1e-6f);
  return glm::normalize(glm::vec3(-sx, 1.0f, -sz));
}

// How far the coarse grid (every `s`-th point) lies above the full grid at worst within the coarse cell
// whose lowest corner is (c0, r0), with the chunks' diagonal: 0 where it lies nowhere above.
float CellExcess(const TerrainData& t, int c0, int r0, int s) {
  const float h00 = t.HeightAtPoint(c0, r0), h10 = t.HeightAtPoint(c0 + s, r0);
  const float h01 = t.HeightAtPoint(c0, r0 + s), h11 = t.HeightAtPoint(c0 + s, r0 + s);
  float worst = 0;
  for (int j = 0; j <= s; ++j)
    for (int i = 0; i <= s; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(s), v = static_cast<float>(j) / static_cast<float>(s);
      const float coarse = u + v <= 1 ? h00 + u * (h10 - h00) + v * (h01 - h00)
                                      : h11 + (1 - u) * (h01 - h11) + (1 - v) * (h10 - h11);
      worst = std::max(worst, coarse - t.HeightAtPoint(c0 + i, r0 + j));
    }
  return worst;
}

// How far the coarse grid's point (c, r) is lowered: by the worst excess of the coarse cells around it,
// so the coarse ground never rises above the full one (a road cut into a slope would vanish under it).
// It depends only on the grid, so the chunks on either side of an edge lower their shared points alike.
float CoarseSink(const TerrainData& t, int c, int r, int s) {
  float sink = 0;
  for (int dc : {-s, 0})
    for (int dr : {-s, 0}) {
      const int c0 = c + dc, r0 = r + dr;
      if (c0 < 0 || r0 < 0 || c0 + s > t.columns() - 1 || r0 + s > t.rows() - 1) continue;
      sink = std::max(sink, CellExcess(t, c0, r0, s));
    }
  return sink;
}
}  // namespace

std::shared_ptr<Mesh> TerrainRenderer::BuildCoarseChunk(const TerrainData& t, int column, int row, int cells,
                                                        int step) {
  step = std::max(step, 1);
  // Only where every chunk and the grid itself divide into whole coarse cells: then the coarse points
  // form one even grid over the whole ground and the chunks meet on it.
  if (cells % step != 0 || (t.columns() - 1) % step != 0 || (t.rows() - 1) % step != 0) return nullptr;
  auto m = BuildChunk(t, column, row, cells, step);
  if (step == 1) return m;
  const int w = static_cast<int>(std::min(column + cells, t.columns() - 1) - column) / step + 1;
  for (size_t k = 0; k < m->positions.size(); ++k) {
    const int c = column + static_cast<int>(k % static_cast<size_t>(w)) * step;
    const int r = row + static_cast<int>(k / static_cast<size_t>(w)) * step;
    m->positions[k].y -= CoarseSink(t, c, r, step);
  }
  m->MarkChanged();
  return m;
}

std::shared_ptr<Mesh> TerrainRenderer::BuildChunk(const TerrainData& t, int column, int row, int cells, int step) {
  step = std::max(step, 1);
  auto m = std::make_shared<Mesh>();
  // Grid points of the chunk at `step`, always ending on its far edge (or the grid's).
  auto points = [step](int from, int cells, int last) {
    std::vector<int> v;
    const int end = std::min(from + cells, last);
    for (int i = from; i < end; i += step) v.push_back(i);
    v.push_back(end);
    return v;
  };
  const std::vector<int> cs = points(column, cells, t.columns() - 1), rs = points(row, cells, t.rows() - 1);
  const int w = static_cast<int>(cs.size()), h = static_cast<int>(rs.size());
  m->positions.reserve(static_cast<size_t>(w) * h);
  for (int r : rs)
    for (int c : cs) {
      m->positions.push_back(t.PointPosition(c, r));
      m->normals.push_back(PointNormal(t, c, r, step));
      m->uvs.emplace_back(static_cast<float>(c) / static_cast<float>(t.columns() - 1),
                          static_cast<float>(r) / static_cast<float>(t.rows() - 1));
      m->colors.push_back(t.ColorAtPoint(c, r));
    }
  m->indices.reserve(static_cast<size_t>(w - 1) * (h - 1) * 6);
  for (int j = 0; j + 1 < h; ++j)
    for (int i = 0; i + 1 < w; ++i) {
      // The same diagonal as the collider's triangles.
      const auto i00 = static_cast<uint32_t>(j * w + i), i10 = i00 + 1, i01 = i00 + static_cast<uint32_t>(w),
                 i11 = i01 + 1;
      m->indices.insert(m->indices.end(), {i00, i01, i10, i10, i01, i11});
    }
  m->MarkChanged();
  return m;
}

void TerrainRenderer::OnEnable() {
  if (!built_) Build();
}

void TerrainRenderer::Build() {
  built_ = true;
  if (world().options().headless) return;  // nothing is drawn
  if (!terrain || terrain->grid().empty()) {
    log::Error("TerrainRenderer on '{}' has no terrain", gameObject()->Path());
    return;
  }
  const int cells = std::max(chunkCells, 1);
  for (int r = 0; r + 1 < terrain->rows(); r += cells)
    for (int c = 0; c + 1 < terrain->columns(); c += cells) {
      GameObject* chunk = world().CreateObject("Terrain Chunk " + std::to_string(c) + "," + std::to_string(r),
                                               gameObject());
      auto* mr = chunk->AddComponent<MeshRenderer>();
      mr->SetMesh(BuildChunk(*terrain, c, r, cells, step));
      // The low quality's ground: every other point of the grid, a quarter of the triangles.
      mr->coarseMesh = BuildCoarseChunk(*terrain, c, r, cells, std::max(step, 1) * 2);
      mr->ground = true;
      mr->material.color = color;
      mr->material.texture = texture;
      mr->material.tiling = tiling;
      mr->material.specular = specular;
      mr->castShadows = castShadows;
      ++chunks_;
    }
}

}  // namespace rb

REGISTER_BEHAVIOUR_AS(rb::TerrainRenderer, "TerrainRenderer",
    Field("terrain", &rb::TerrainRenderer::terrain),
    Field("chunkCells", &rb::TerrainRenderer::chunkCells),
    Field("step", &rb::TerrainRenderer::step),
    Field("color", &rb::TerrainRenderer::color),
    Field("texture", &rb::TerrainRenderer::texture),
    Field("tiling", &rb::TerrainRenderer::tiling),
    Field("specular", &rb::TerrainRenderer::specular),
    Field("castShadows", &rb::TerrainRenderer::castShadows));
