/*
 * Turns a few control points into one mesh: a ribbon draped over the terrain, with shoulders and
 * painted lines. The first OnEnable calls BuildMesh, where Centreline smooths the points, the
 * running length along them completes a Path, and RoadBuilder lays strips placed by distance along
 * that Path and offset to its side. The strips append to the same mesh and carry their colours per
 * vertex, so paving, shoulders and paint share one material.
 */
#include "platform/render/terrain_road.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/terrain/terrain_data.h"

namespace rb {

namespace {
constexpr float kSampleSpacing = 2.0f;  // metres between cross-sections: the terrain's grid at most
constexpr float kPaintLift = 0.015f;    // lines lie this far above the paving
constexpr float kShoulderSink = 0.08f;  // the outer edge of a shoulder goes under the ground

// Runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only bend it. The slope at p1 is (p2 - p0) / 2,
// which the segment before also ends with, so the curve has no kink at a control point.
glm::vec2 CatmullRom(const glm::vec2& p0, const glm::vec2& p1, const glm::vec2& p2, const glm::vec2& p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// The centreline sampled along its length, with the distance from the start at each sample.
struct Path {
  // Both lists have one entry per sample, and At needs at least two samples.
  std::vector<glm::vec2> p;
  std::vector<float> s;
  float length() const { return s.empty() ? 0.0f : s.back(); }
  // Position and unit direction at distance `d` along the path.
  void At(float d, glm::vec2& pos, glm::vec2& dir) const {
    d = std::clamp(d, 0.0f, length());
    size_t i = std::upper_bound(s.begin(), s.end(), d) - s.begin();
    // Keeps i - 1 and i valid at both ends. With s = 0, 2, 4, d = 3 gives i = 2 and f = 0.5, while
    // d = 4 finds 3, is clamped to 2 and gives f = 1.
    i = std::clamp<size_t>(i, 1, p.size() - 1);
    const float seg = s[i] - s[i - 1];
    const float f = seg > 1e-6f ? (d - s[i - 1]) / seg : 0.0f;
    pos = glm::mix(p[i - 1], p[i], f);
    const glm::vec2 t = p[i] - p[i - 1];
    dir = glm::length(t) > 1e-6f ? glm::normalize(t) : glm::vec2(0, 1);
  }
};

class RoadBuilder {
 public:
  RoadBuilder(const TerrainRoad& road, Mesh& mesh, Path path) : road_(road), m_(mesh), path_(std::move(path)) {}

  // A strip from distance d0 to d1 between two sideways offsets (left positive), `across` quads wide.
  // `sinkOuter` sinks the edge at offset b under the ground.
  void Strip(float d0, float d1, float a, float b, float lift, const glm::vec4& color, int across = 1,
             bool sinkOuter = false) {
    // Cross-sections stand at both ends and at the path's own samples between them, so paint bends
    // where the paving does. With samples every 2 m, a strip from 3 to 7 gets rows at 3, 4, 6 and
    // 7; the millimetre margin avoids sliver rows.
    std::vector<float> ds{d0};
    for (float s : path_.s)
      if (s > d0 + 1e-3f && s < d1 - 1e-3f) ds.push_back(s);
    ds.push_back(d1);
    const auto base = static_cast<uint32_t>(m_.positions.size());
    const int cols = across + 1;
    for (float d : ds) {
      glm::vec2 pos, dir;
      path_.At(d, pos, dir);
      const glm::vec2 left(-dir.y, dir.x);
      for (int k = 0; k < cols; ++k) {
        const float off = a + (b - a) * static_cast<float>(k) / static_cast<float>(across);
        const glm::vec2 q = pos + left * off;
        // Adding lift cancels the lift below, so the outer edge ends 0.08 under the ground
        // whatever the road's lift is.
        const float sink = sinkOuter && k == across ? kShoulderSink + lift : 0.0f;
        m_.positions.emplace_back(q.x, Ground(q) + lift - sink, q.y);
        m_.normals.push_back(road_.terrain ? road_.terrain->NormalAt(q.x, q.y) : glm::vec3(0, 1, 0));
        m_.uvs.emplace_back(off, d);
        m_.colors.push_back(color);
      }
    }
    for (size_t r = 0; r + 1 < ds.size(); ++r)
      for (int k = 0; k < across; ++k) {
        const uint32_t i0 = base + static_cast<uint32_t>(r * cols + k), i1 = i0 + 1;
        const uint32_t j0 = i0 + static_cast<uint32_t>(cols), j1 = j0 + 1;
        // Facing up whichever side is "left".
        if (b > a) m_.indices.insert(m_.indices.end(), {i0, i1, j0, j0, i1, j1});
        else m_.indices.insert(m_.indices.end(), {i0, j0, i1, i1, j0, j1});
      }
  }
  float length() const { return path_.length(); }
  // The stretches [from, to] of the road whose middle lies outside every clearing.
  std::vector<std::pair<float, float>> Painted(const std::vector<glm::vec3>& clearings, float step = 0.5f) const {
    std::vector<std::pair<float, float>> runs;
    const float len = length();
    // Negative means no run is open. On a straight 10 m road with a clearing of radius 1 at 5 m,
    // the half-metre steps give the runs 0 to 4.5 and 6 to 10.
    float from = -1;
    for (float d = 0;; d = std::min(d + step, len)) {
      glm::vec2 pos, dir;
      path_.At(d, pos, dir);
      bool clear = true;
      for (const glm::vec3& c : clearings)
        if (glm::distance(pos, glm::vec2(c.x, c.y)) < c.z) clear = false;
      if (clear && from < 0) from = d;
      if ((!clear || d >= len) && from >= 0) {
        if (d > from) runs.emplace_back(from, d);
        from = -1;
      }
      if (d >= len) break;
    }
    return runs;
  }

 private:
  float Ground(glm::vec2 q) const {
    if (!road_.terrain) return 0.0f;
    // Where the terrain gives no height, the road lies at height 0.
    return road_.terrain->HeightAt(q.x, q.y).value_or(0.0f);
  }
  const TerrainRoad& road_;
  Mesh& m_;
  Path path_;
};
}  // namespace

std::vector<glm::vec2> TerrainRoad::Centreline(float spacing) const {
  std::vector<glm::vec2> out;
  const size_t n = points.size();
  if (n < 2) return out;
  spacing = std::max(spacing, 0.1f);
  // Neighbours beyond the ends: a loop wraps, so with 4 points -1 gives 3 and 4 gives 0 (n is
  // added because % keeps a negative sign), while an open road repeats its end point.
  auto at = [&](long i) {
    if (closed) return points[static_cast<size_t>((i % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n))];
    return points[static_cast<size_t>(std::clamp<long>(i, 0, static_cast<long>(n) - 1))];
  };
  const long segments = closed ? static_cast<long>(n) : static_cast<long>(n) - 1;
  for (long i = 0; i < segments; ++i) {
    const glm::vec2 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    // The straight distance sets the count: 5 m at a spacing of 2 gives 3 steps, at t = 0, 1/3 and
    // 2/3. Coinciding points still get one.
    const int steps = std::max(1, static_cast<int>(std::ceil(glm::length(p2 - p1) / spacing)));
    for (int k = 0; k < steps; ++k) out.push_back(CatmullRom(p0, p1, p2, p3, static_cast<float>(k) / steps));
  }
  // Segments leave out their own end, since the next one starts there, so the last point is added
  // here. A loop repeats its first point to close the ribbon.
  out.push_back(closed ? points.front() : points.back());
  return out;
}

std::shared_ptr<Mesh> TerrainRoad::BuildMesh() const {
  auto mesh = std::make_shared<Mesh>();
  Path path;
  path.p = Centreline(kSampleSpacing);
  if (path.p.size() < 2) return mesh;
  float s = 0;
  for (size_t i = 0; i < path.p.size(); ++i) {
    if (i > 0) s += glm::length(path.p[i] - path.p[i - 1]);
    path.s.push_back(s);
  }
  RoadBuilder b(*this, *mesh, std::move(path));
  const float half = std::max(width, 0.1f) * 0.5f, len = b.length();
  // Quads at most 2.5 m wide let the paving follow the ground's sideways slope: a width of 10
  // gives 4.
  const int across = std::max(1, static_cast<int>(std::ceil(width / 2.5f)));
  b.Strip(0, len, -half, half, lift, color, across);
  if (shoulder > 0) {
    // The outer edge must be the second offset, the one Strip sinks. On the right that makes b
    // less than a, and Strip turns the winding over to match.
    b.Strip(0, len, half, half + shoulder, lift, shoulderColor, 1, true);
    b.Strip(0, len, -half, -half - shoulder, lift, shoulderColor, 1, true);
  }
  const float paint = lift + kPaintLift;
  const float c = std::max(centerWidth, 0.02f) * 0.5f;
  for (const auto& [from, to] : b.Painted(clearings)) {
    if (edgeLine > 0) {
      // With a width of 10 and an edgeLine of 0.2 the line covers 4.6 to 4.8, leaving 0.2 of
      // paving outside it.
      const float in = half - edgeLine * 2.0f;  // a line's width in from the edge
      b.Strip(from, to, in, in + edgeLine, paint, edgeColor);
      b.Strip(from, to, -in - edgeLine, -in, paint, edgeColor);
    }
    if (centerLine == RoadLine::Solid) b.Strip(from, to, -c, c, paint, centerColor);
    // Each run starts with half a gap: a dash of 3 and a gap of 4 from 0 paint 2 to 5, then 9 to
    // 12, the last cut off at the run's end. A dash of 0 is refused because with no gap the loop
    // would never advance.
    if (centerLine == RoadLine::Dashed && dash > 0)
      for (float d = from + gap * 0.5f; d < to; d += dash + std::max(gap, 0.0f))
        b.Strip(d, std::min(d + dash, to), -c, c, paint, centerColor);
  }
  mesh->MarkChanged();
  return mesh;
}

void TerrainRoad::OnEnable() {
  if (built_) return;
  // Set before the checks, so enabling again neither rebuilds the road nor repeats the error.
  built_ = true;
  if (world().options().headless) return;  // nothing is drawn
  if (points.size() < 2) {
    log::Error("TerrainRoad on '{}' needs at least two points", gameObject()->Path());
    return;
  }
  auto* mr = gameObject()->GetComponent<MeshRenderer>();
  if (!mr) mr = gameObject()->AddComponent<MeshRenderer>();
  mr->SetMesh(BuildMesh());
  mr->material.specular = 0.06f;
  mr->material.texture = texture;
  mr->material.tiling = tiling;
  mr->castShadows = false;
}

}  // namespace rb

REGISTER_BEHAVIOUR_AS(rb::TerrainRoad, "TerrainRoad",
    Field("terrain", &rb::TerrainRoad::terrain),
    Field("points", &rb::TerrainRoad::points),
    Field("closed", &rb::TerrainRoad::closed),
    Field("width", &rb::TerrainRoad::width),
    Field("shoulder", &rb::TerrainRoad::shoulder),
    Field("lift", &rb::TerrainRoad::lift),
    Field("color", &rb::TerrainRoad::color),
    Field("shoulderColor", &rb::TerrainRoad::shoulderColor),
    Field("edgeLine", &rb::TerrainRoad::edgeLine),
    Field("edgeColor", &rb::TerrainRoad::edgeColor),
    Field("centerLine", &rb::TerrainRoad::centerLine),
    Field("centerWidth", &rb::TerrainRoad::centerWidth),
    Field("centerColor", &rb::TerrainRoad::centerColor),
    Field("dash", &rb::TerrainRoad::dash),
    Field("gap", &rb::TerrainRoad::gap),
    Field("clearings", &rb::TerrainRoad::clearings),
    Field("texture", &rb::TerrainRoad::texture),
    Field("tiling", &rb::TerrainRoad::tiling));
