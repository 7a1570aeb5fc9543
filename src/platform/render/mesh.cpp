#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/geometric.hpp>

namespace rb {

namespace {
constexpr float kPi = 3.14159265358979f;

uint64_t NextMeshId() {
  static uint64_t next = 0;
  return ++next;
}

// Adds a flat convex polygon facing away from `inside` (a point inside the solid).
void AddFlat(Mesh& m, std::vector<glm::vec3> pts, std::vector<glm::vec2> uv, const glm::vec3& inside) {
  glm::vec3 centre(0.0f);
  for (const auto& p : pts) centre += p;
  centre /= static_cast<float>(pts.size());
  glm::vec3 n = glm::normalize(glm::cross(pts[1] - pts[0], pts[2] - pts[0]));
  if (glm::dot(n, centre - inside) < 0) {
    std::reverse(pts.begin(), pts.end());
    std::reverse(uv.begin(), uv.end());
    n = -n;
  }
  const auto base = static_cast<uint32_t>(m.positions.size());
  for (size_t i = 0; i < pts.size(); ++i) {
    m.positions.push_back(pts[i]);
    m.normals.push_back(n);
    m.uvs.push_back(uv[i]);
  }
  for (uint32_t i = 1; i + 1 < pts.size(); ++i) {
    m.indices.push_back(base);
    m.indices.push_back(base + i);
    m.indices.push_back(base + i + 1);
  }
}

const std::vector<glm::vec2> kQuadUv{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

void BuildBox(Mesh& m, const glm::vec3& h) {
  // Each face: its normal axis and two axes across it.
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a)
    for (float sign : {1.0f, -1.0f}) {
      glm::vec3 n = axes[a] * sign, u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
      glm::vec3 c = n * h, du = u * h, dv = v * h;
      AddFlat(m, {c - du - dv, c + du - dv, c + du + dv, c - du + dv}, kQuadUv, glm::vec3(0.0f));
    }
}

void BuildWedge(Mesh& m, const glm::vec3& h) {
  const glm::vec3 inside(0, -h.y / 3, -h.z / 3);
  const glm::vec3 bl(-h.x, -h.y, -h.z), br(h.x, -h.y, -h.z), fl(-h.x, -h.y, h.z), fr(h.x, -h.y, h.z);
  const glm::vec3 tl(-h.x, h.y, -h.z), tr(h.x, h.y, -h.z);
  AddFlat(m, {bl, br, fr, fl}, kQuadUv, inside);  // bottom
  AddFlat(m, {bl, br, tr, tl}, kQuadUv, inside);  // back
  AddFlat(m, {fl, fr, tr, tl}, kQuadUv, inside);  // slope
  AddFlat(m, {bl, fl, tl}, {{0, 0}, {1, 0}, {0, 1}}, inside);
  AddFlat(m, {br, fr, tr}, {{0, 0}, {1, 0}, {0, 1}}, inside);
}

void BuildPlane(Mesh& m, const glm::vec3& h, int tiles) {
  tiles = std::max(1, tiles);
  for (int j = 0; j <= tiles; ++j)
    for (int i = 0; i <= tiles; ++i) {
      float s = static_cast<float>(i) / tiles, t = static_cast<float>(j) / tiles;
      m.positions.emplace_back(-h.x + 2 * h.x * s, 0.0f, -h.z + 2 * h.z * t);
      m.normals.emplace_back(0, 1, 0);
      m.uvs.emplace_back(s, t);
    }
  auto at = [&](int i, int j) { return static_cast<uint32_t>(j * (tiles + 1) + i); };
  for (int j = 0; j < tiles; ++j)
    for (int i = 0; i < tiles; ++i) {
      // Seen from above: +Z then +X keeps the cross product pointing up.
      m.indices.insert(m.indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1)});
      m.indices.insert(m.indices.end(), {at(i, j), at(i + 1, j + 1), at(i + 1, j)});
    }
}

// Rows of a surface of revolution around Y, from the top row (0) down; each row repeats its first vertex
// at the end so the texture wraps.
void StitchRows(Mesh& m, uint32_t base, int rows, int seg, bool skipPoles) {
  auto at = [&](int r, int k) { return base + static_cast<uint32_t>(r * (seg + 1) + k); };
  for (int r = 0; r + 1 < rows; ++r)
    for (int k = 0; k < seg; ++k) {
      uint32_t t0 = at(r, k), t1 = at(r, k + 1), b0 = at(r + 1, k), b1 = at(r + 1, k + 1);
      if (!(skipPoles && r == 0)) m.indices.insert(m.indices.end(), {b0, t0, t1});
      if (!(skipPoles && r + 2 == rows)) m.indices.insert(m.indices.end(), {b0, t1, b1});
    }
}

// One band of a surface of revolution: a ring at `top` (y and the radii across X and Z) joined to a ring at
// `bottom`, every vertex with the same kind of normal: `tilt` mixes the radial direction with up (+1) or
// down (-1), 0 for a straight side.
void AddBand(Mesh& m, int seg, glm::vec3 top, glm::vec3 bottom, float tilt, const glm::vec3& h) {
  const auto base = static_cast<uint32_t>(m.positions.size());
  for (const glm::vec3& ring : {top, bottom}) {  // x, z: radii; y: height
    for (int k = 0; k <= seg; ++k) {
      float a = 2 * kPi * k / seg, c = std::cos(a), s = std::sin(a);
      m.positions.emplace_back(ring.x * c, ring.y, ring.z * s);
      glm::vec3 radial = glm::normalize(glm::vec3(c / h.x, 0, s / h.z));
      m.normals.push_back(glm::normalize(radial + glm::vec3(0, tilt, 0)));
      m.uvs.emplace_back(static_cast<float>(k) / seg, ring.y > 0 ? 1.0f : 0.0f);
    }
  }
  StitchRows(m, base, 2, seg, false);
}

void AddCap(Mesh& m, int seg, float y, float rx, float rz) {
  std::vector<glm::vec3> ring;
  std::vector<glm::vec2> uv;
  for (int k = 0; k < seg; ++k) {
    float a = 2 * kPi * k / seg, c = std::cos(a), s = std::sin(a);
    ring.emplace_back(rx * c, y, rz * s);
    uv.emplace_back(0.5f + 0.5f * c, 0.5f + 0.5f * s);
  }
  AddFlat(m, ring, uv, glm::vec3(0.0f));
}

// A cylinder whose rims are chamfered by `b` (0: sharp rims): a tyre's rounded shoulder.
void BuildCylinder(Mesh& m, const glm::vec3& h, int seg, float b) {
  if (b <= 0) {
    AddBand(m, seg, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, 0, h);
    AddCap(m, seg, h.y, h.x, h.z);
    AddCap(m, seg, -h.y, h.x, h.z);
    return;
  }
  const float ix = h.x - b, iz = h.z - b, y = h.y - b;
  AddBand(m, seg, {ix, h.y, iz}, {h.x, y, h.z}, 1, h);
  if (y > 0) AddBand(m, seg, {h.x, y, h.z}, {h.x, -y, h.z}, 0, h);
  AddBand(m, seg, {h.x, -y, h.z}, {ix, -h.y, iz}, -1, h);
  AddCap(m, seg, h.y, ix, iz);
  AddCap(m, seg, -h.y, ix, iz);
}

// A box with every edge chamfered by `b`: six faces shrunk by b, a slanted strip along each of the twelve
// edges and a triangle at each of the eight corners.
void BuildBevelBox(Mesh& m, const glm::vec3& h, float b) {
  const glm::vec3 in = h - glm::vec3(b);
  const glm::vec3 zero(0.0f);
  for (int a = 0; a < 3; ++a)
    for (float s : {1.0f, -1.0f}) {
      const int u = (a + 1) % 3, v = (a + 2) % 3;
      std::vector<glm::vec3> pts(4);
      const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
      for (int k = 0; k < 4; ++k) {
        pts[k][a] = s * h[a];
        pts[k][u] = su[k] * in[u];
        pts[k][v] = sv[k] * in[v];
      }
      AddFlat(m, pts, kQuadUv, zero);
    }
  for (int a = 0; a < 3; ++a)
    for (int c = a + 1; c < 3; ++c) {
      const int d = 3 - a - c;
      for (float sa : {1.0f, -1.0f})
        for (float sc : {1.0f, -1.0f}) {
          std::vector<glm::vec3> pts(4);
          const float sd[4] = {-1, 1, 1, -1};
          for (int k = 0; k < 4; ++k) {
            const bool onA = k < 2;  // the first two corners lie on the face across axis a
            pts[k][a] = sa * (onA ? h[a] : in[a]);
            pts[k][c] = sc * (onA ? in[c] : h[c]);
            pts[k][d] = sd[k] * in[d];
          }
          AddFlat(m, pts, kQuadUv, zero);
        }
    }
  for (float sx : {1.0f, -1.0f})
    for (float sy : {1.0f, -1.0f})
      for (float sz : {1.0f, -1.0f}) {
        const glm::vec3 s(sx, sy, sz);
        AddFlat(m, {s * glm::vec3(h.x, in.y, in.z), s * glm::vec3(in.x, h.y, in.z), s * glm::vec3(in.x, in.y, h.z)},
                {{0, 0}, {1, 0}, {0, 1}}, zero);
      }
}

// Narrows and moves the top of a box (see ShapeDetail): every vertex moves by its height above the bottom
// face, so the bottom face stays where it was and straight edges stay straight.
void Reshape(Mesh& m, const glm::vec3& h, const ShapeDetail& d) {
  if (d.taper == glm::vec2(1.0f) && d.slant == glm::vec2(0.0f)) return;
  const glm::vec2 taper = glm::max(d.taper, glm::vec2(0.01f));
  for (glm::vec3& p : m.positions) {
    const float t = (p.y + h.y) / (2 * h.y);
    p.x = p.x * (1 + (taper.x - 1) * t) + d.slant.x * t;
    p.z = p.z * (1 + (taper.y - 1) * t) + d.slant.y * t;
  }
  // Faces are not shared between corners, so smoothing over the triangles gives each face its own normal.
  m.RecalculateNormals();
}

// Faceted: each side is a flat triangle, the low-poly look of pines, roofs and traffic cones.
void BuildCone(Mesh& m, const glm::vec3& h, int seg) {
  const glm::vec3 apex(0, h.y, 0);
  for (int k = 0; k < seg; ++k) {
    float a0 = 2 * kPi * k / seg, a1 = 2 * kPi * (k + 1) / seg;
    glm::vec3 p0(h.x * std::cos(a0), -h.y, h.z * std::sin(a0)), p1(h.x * std::cos(a1), -h.y, h.z * std::sin(a1));
    AddFlat(m, {p0, p1, apex}, {{0, 0}, {1, 0}, {0.5f, 1}}, glm::vec3(0, -h.y * 0.5f, 0));
  }
  std::vector<glm::vec3> ring;
  std::vector<glm::vec2> uv;
  for (int k = 0; k < seg; ++k) {
    float a = 2 * kPi * k / seg, c = std::cos(a), s = std::sin(a);
    ring.emplace_back(h.x * c, -h.y, h.z * s);
    uv.emplace_back(0.5f + 0.5f * c, 0.5f + 0.5f * s);
  }
  AddFlat(m, ring, uv, glm::vec3(0.0f));
}

void BuildSphere(Mesh& m, const glm::vec3& h, int seg) {
  int rows = std::max(3, seg / 2 + 1);
  for (int r = 0; r < rows; ++r) {
    float phi = kPi * r / (rows - 1);
    for (int k = 0; k <= seg; ++k) {
      float a = 2 * kPi * k / seg;
      glm::vec3 unit(std::sin(phi) * std::cos(a), std::cos(phi), std::sin(phi) * std::sin(a));
      m.positions.push_back(unit * h);
      m.normals.push_back(glm::normalize(unit / h));
      m.uvs.emplace_back(static_cast<float>(k) / seg, 1.0f - static_cast<float>(r) / (rows - 1));
    }
  }
  StitchRows(m, 0, rows, seg, true);
}
}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}

Mesh::Mesh(const Mesh& o)
    : positions(o.positions), normals(o.normals), uvs(o.uvs), colors(o.colors), indices(o.indices), id_(NextMeshId()),
      min_(o.min_), max_(o.max_) {}

void Mesh::MarkChanged() {
  ++version_;
  RecalculateBounds();
}

bool Mesh::Valid() const {
  if (normals.size() != positions.size() || uvs.size() != positions.size() || indices.size() % 3 != 0) return false;
  if (!colors.empty() && colors.size() != positions.size()) return false;
  for (uint32_t i : indices)
    if (i >= positions.size()) return false;
  return true;
}

void Mesh::RecalculateBounds() {
  if (positions.empty()) {
    min_ = max_ = glm::vec3(0.0f);
    return;
  }
  min_ = max_ = positions[0];
  for (const auto& p : positions) {
    min_ = glm::min(min_, p);
    max_ = glm::max(max_, p);
  }
}

float Mesh::boundsRadius() const { return glm::length(max_ - min_) * 0.5f; }

void Mesh::RecalculateNormals() {
  std::vector<glm::vec3> acc(positions.size(), glm::vec3(0.0f));
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);  // area-weighted
    acc[a] += n;
    acc[b] += n;
    acc[c] += n;
  }
  normals.resize(positions.size());
  for (size_t i = 0; i < acc.size(); ++i) {
    float len = glm::length(acc[i]);
    normals[i] = len > 1e-12f ? acc[i] / len : glm::vec3(0, 1, 0);
  }
  MarkChanged();
}

std::shared_ptr<Mesh> BuildPrimitive(PrimitiveShape shape, const glm::vec3& size, int segments,
                                     const ShapeDetail& detail) {
  auto m = std::make_shared<Mesh>();
  // A flat or zero extent would give no normals: keep every half extent a little above zero.
  glm::vec3 h = glm::max(glm::abs(size) * 0.5f, glm::vec3(1e-4f));
  int seg = std::clamp(segments, 3, 256);
  // A chamfer leaves a face of at least a tenth of the extent, however large it was asked for.
  const float bevel = std::clamp(detail.bevel, 0.0f, 0.9f * std::min({h.x, h.y, h.z}));
  switch (shape) {
    case PrimitiveShape::Box:
      if (bevel > 0) BuildBevelBox(*m, h, bevel);
      else BuildBox(*m, h);
      Reshape(*m, h, detail);
      break;
    case PrimitiveShape::Cylinder: BuildCylinder(*m, h, seg, bevel); break;
    case PrimitiveShape::Plane: BuildPlane(*m, h, std::clamp(segments, 1, 256)); break;
    case PrimitiveShape::Wedge: BuildWedge(*m, h); break;
    case PrimitiveShape::Sphere: BuildSphere(*m, h, seg); break;
    case PrimitiveShape::Cone: BuildCone(*m, h, seg); break;
  }
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<const Mesh> SharedPrimitive(PrimitiveShape shape, const glm::vec3& size, int segments,
                                            const ShapeDetail& detail) {
  using Key = std::tuple<int, float, float, float, int, float, float, float, float, float>;
  static std::map<Key, std::weak_ptr<const Mesh>> cache;
  Key key{static_cast<int>(shape), size.x, size.y, size.z, segments, detail.bevel,
          detail.taper.x, detail.taper.y, detail.slant.x, detail.slant.y};
  if (auto it = cache.find(key); it != cache.end())
    if (auto m = it->second.lock()) return m;
  std::shared_ptr<const Mesh> m = BuildPrimitive(shape, size, segments, detail);
  cache[key] = m;
  if (cache.size() > 4096) std::erase_if(cache, [](const auto& e) { return e.second.expired(); });
  return m;
}

}  // namespace rb
