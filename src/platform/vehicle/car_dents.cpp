#include "platform/vehicle/car_dents.h"

#include <algorithm>
#include <map>
#include <memory>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/core/class_wide.h"
#include "platform/core/world.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/car_controller.h"

namespace rb {

namespace {

// Vertices the dents of all cars may handle in one frame. The first dent of a frame goes whatever it costs,
// so every dent is made in the end.
constexpr size_t kVertexWorkPerFrame = 40000;
// Dents waiting on one car; a further hit joins the nearest of them.
constexpr size_t kMostQueued = 8;

struct FrameBudget {
  const World* world = nullptr;
  int frame = -1;
  size_t spent = 0;
  bool any = false;
};
FrameBudget& Budget() {
  static FrameBudget budget;
  return budget;
}

// Splits every triangle into four until no edge is longer than `maxEdge`, so a dent has vertices to move
// even on a body made of a few large faces. Shared edges share their new vertex: the surface stays closed.
void Refine(Mesh& mesh, float maxEdge, const glm::vec3& scale) {
  constexpr size_t kMaxVertices = 20000;
  for (int pass = 0; pass < 6; ++pass) {
    float longest = 0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
      for (int e = 0; e < 3; ++e) {
        glm::vec3 a = mesh.positions[mesh.indices[t + e]], b = mesh.positions[mesh.indices[t + (e + 1) % 3]];
        longest = std::max(longest, glm::length((a - b) * scale));
      }
    if (longest <= maxEdge || mesh.positions.size() * 4 > kMaxVertices) return;
    bool hasNormals = mesh.normals.size() == mesh.positions.size();
    bool hasUvs = mesh.uvs.size() == mesh.positions.size();
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> midpoints;
    auto mid = [&](uint32_t a, uint32_t b) {
      auto key = std::minmax(a, b);
      auto [it, fresh] = midpoints.try_emplace({key.first, key.second}, 0);
      if (fresh) {
        it->second = static_cast<uint32_t>(mesh.positions.size());
        mesh.positions.push_back((mesh.positions[a] + mesh.positions[b]) * 0.5f);
        if (hasNormals) mesh.normals.push_back(glm::normalize(mesh.normals[a] + mesh.normals[b] + glm::vec3(1e-6f)));
        if (hasUvs) mesh.uvs.push_back((mesh.uvs[a] + mesh.uvs[b]) * 0.5f);
      }
      return it->second;
    };
    std::vector<uint32_t> out;
    out.reserve(mesh.indices.size() * 4);
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
      uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
      uint32_t ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
      out.insert(out.end(), {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca});
    }
    mesh.indices = std::move(out);
  }
}

}  // namespace

// What the parts subdivided from alike meshes share: the triangles of each vertex (those of vertex v are
// faces[firstFace[v] .. firstFace[v + 1]], in the mesh's order) and the undamaged shape's normals as
// Mesh::RecalculateNormals works them out (each vertex averaging the area-weighted normals of its triangles).
struct DentTopology {
  std::vector<uint32_t> firstFace, faces;
  std::vector<glm::vec3> normals;
};

namespace {

std::shared_ptr<const DentTopology> TopologyOf(const Mesh& mesh) {
  auto top = std::make_shared<DentTopology>();
  const size_t n = mesh.positions.size();
  auto valid = [&](size_t t) { return mesh.indices[t] < n && mesh.indices[t + 1] < n && mesh.indices[t + 2] < n; };
  std::vector<uint32_t> count(n, 0);
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
    if (valid(t))
      for (int k = 0; k < 3; ++k) ++count[mesh.indices[t + k]];
  top->firstFace.assign(n + 1, 0);
  for (size_t v = 0; v < n; ++v) top->firstFace[v + 1] = top->firstFace[v] + count[v];
  top->faces.resize(top->firstFace[n]);
  std::vector<uint32_t> fill(top->firstFace.begin(), top->firstFace.end() - 1);
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
    if (valid(t))
      for (int k = 0; k < 3; ++k) top->faces[fill[mesh.indices[t + k]]++] = static_cast<uint32_t>(t);
  Mesh whole(mesh);
  whole.RecalculateNormals();
  top->normals = std::move(whole.normals);
  return top;
}

// Subdivided copies of the meshes dented so far, by what they were made from (the vertices and triangles,
// the edge length and the scale): the cars of one model are drawn from alike meshes, so each of their
// parts is subdivided once per run, not once per car.
struct Refined {
  uint64_t hash;
  float maxEdge;
  glm::vec3 scale;
  std::vector<glm::vec3> fromPositions, fromNormals;
  std::vector<glm::vec2> fromUvs;
  std::vector<uint32_t> fromIndices;
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec2> uvs;
  std::vector<uint32_t> indices;
  std::shared_ptr<const DentTopology> topology;
};
constexpr size_t kMostRefined = 64;
std::vector<Refined>& RefinedMeshes() {
  static std::vector<Refined> meshes;
  return meshes;
}
[[maybe_unused]] const bool resetRefined = ResetWithWorld([] { RefinedMeshes().clear(); });

template <class T>
void HashBytes(uint64_t& h, const std::vector<T>& v) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(v.data());
  for (size_t i = 0; i < v.size() * sizeof(T); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  h = (h ^ v.size()) * 1099511628211ull;
}

// Makes the renderer's own mesh the subdivided copy of what it draws; returns the vertices handled.
size_t Subdivide(MeshRenderer& r, float maxEdge, const glm::vec3& scale, std::shared_ptr<const DentTopology>& topology) {
  Mesh& mesh = r.MakeMeshUnique();
  uint64_t hash = 1469598103934665603ull;
  HashBytes(hash, mesh.positions);
  HashBytes(hash, mesh.normals);
  HashBytes(hash, mesh.uvs);
  HashBytes(hash, mesh.indices);
  auto& cache = RefinedMeshes();
  for (const Refined& c : cache)
    if (c.hash == hash && c.maxEdge == maxEdge && c.scale == scale && c.fromPositions == mesh.positions &&
        c.fromNormals == mesh.normals && c.fromUvs == mesh.uvs && c.fromIndices == mesh.indices) {
      mesh.positions = c.positions;
      mesh.normals = c.normals;
      mesh.uvs = c.uvs;
      mesh.indices = c.indices;
      topology = c.topology;
      return mesh.positions.size();
    }
  Refined entry{hash, maxEdge, scale, mesh.positions, mesh.normals, mesh.uvs, mesh.indices, {}, {}, {}, {}, nullptr};
  Refine(mesh, maxEdge, scale);
  entry.positions = mesh.positions;
  entry.normals = mesh.normals;
  entry.uvs = mesh.uvs;
  entry.indices = mesh.indices;
  entry.topology = topology = TopologyOf(mesh);
  if (cache.size() >= kMostRefined) cache.erase(cache.begin());
  cache.push_back(std::move(entry));
  return mesh.positions.size() * 8;  // the subdividing is the dear part
}

}  // namespace

void CarDents::Queue(const glm::vec3& point, const glm::vec3& push, float depth) {
  if (queue_.size() < kMostQueued) {
    queue_.push_back({point, push, depth});
    return;
  }
  auto nearest = std::min_element(queue_.begin(), queue_.end(), [&](const Queued& a, const Queued& b) {
    return glm::length(a.point - point) < glm::length(b.point - point);
  });
  if (depth > nearest->depth) *nearest = {point, push, depth};
}

int CarDents::Apply(CarController& car) {
  if (queue_.empty()) return 0;
  FrameBudget& budget = Budget();
  const World* world = &car.world();
  const int frame = car.world().time().frameCount();
  if (budget.world != world || budget.frame != frame) budget = {world, frame, 0, false};
  int made = 0;
  size_t done = 0;
  while (done < queue_.size() && (!budget.any || budget.spent < kVertexWorkPerFrame)) {
    budget.any = true;
    made += Bend(car, queue_[done++], budget.spent) ? 1 : 0;
  }
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(done));
  return made;
}

void CarDents::FindParts(CarController& car) {
  partsFound_ = true;
  std::vector<MeshRenderer*> renderers;
  if (!car.bodyParts.empty()) {
    for (auto& p : car.bodyParts)
      if (GameObject* o = p.get())
        for (MeshRenderer* r : o->GetComponents<MeshRenderer>()) renderers.push_back(r);
  } else {
    for (MeshRenderer* r : car.gameObject()->GetComponentsInChildren<MeshRenderer>(true)) {
      bool wheel = false;
      for (auto& w : car.wheelModels)
        if (w.get() && r->transform().IsChildOf(&w.get()->transform())) wheel = true;
      if (!wheel) renderers.push_back(r);
    }
  }
  for (MeshRenderer* r : renderers) parts_.emplace_back().renderer = r;
}

bool CarDents::Bend(CarController& car, const Queued& dent, size_t& work) {
  if (!partsFound_) FindParts(car);
  const Transform& body = car.transform();
  const glm::vec3 point = body.TransformPoint(dent.point);
  const glm::vec3 normal = body.TransformDirection(dent.push);
  const float radius = car.dentRadius;
  bool any = false;
  for (Part& part : parts_) {
    MeshRenderer* r = part.renderer.get();
    if (!r) continue;
    const Transform& t = r->transform();
    const glm::vec3 local = t.InverseTransformPoint(point);
    glm::vec3 scale = t.lossyScale();
    // Out of reach: no vertex of the part lies within the radius. Dents move a vertex at most maxDent
    // from where it was, so the undamaged bounds grown by that much hold every vertex.
    if (!part.bounded) {
      std::shared_ptr<const Mesh> shown = r->mesh();
      if (!shown || shown->positions.empty()) continue;
      part.lo = part.hi = shown->positions.front();
      for (const glm::vec3& v : shown->positions) {
        part.lo = glm::min(part.lo, v);
        part.hi = glm::max(part.hi, v);
      }
      part.bounded = true;
      work += shown->positions.size();
    }
    const glm::vec3 grow = car.maxDent / glm::max(glm::abs(scale), glm::vec3(1e-4f));
    const glm::vec3 nearest = glm::clamp(local, part.lo - grow, part.hi + grow);
    if (glm::length((nearest - local) * scale) >= radius) continue;
    if (part.original.empty()) {
      work += Subdivide(*r, radius * 0.5f, glm::abs(scale), part.topology);
      Mesh& mesh = r->MakeMeshUnique();
      mesh.MarkChanged();
      part.original = mesh.positions;
    }
    Mesh& mesh = r->MakeMeshUnique();
    glm::vec3 push = t.InverseTransformDirection(normal);  // from the other car into this one
    scale = glm::max(glm::abs(scale), glm::vec3(1e-4f));
    push = glm::normalize(push / scale) * (dent.depth / std::max({scale.x, scale.y, scale.z}));
    std::vector<uint32_t> moved;
    work += mesh.positions.size();
    for (size_t i = 0; i < mesh.positions.size() && i < part.original.size(); ++i) {
      glm::vec3 worldOffset = (mesh.positions[i] - local) * scale;
      float d = glm::length(worldOffset);
      if (d >= radius) continue;
      glm::vec3 moved_to = mesh.positions[i] + push * (1.0f - d / radius);
      // A dent never goes deeper than maxDent from the undamaged shape.
      glm::vec3 total = (moved_to - part.original[i]) * scale;
      float len = glm::length(total);
      if (len > car.maxDent) moved_to = part.original[i] + (total / len * car.maxDent) / scale;
      mesh.positions[i] = moved_to;
      moved.push_back(static_cast<uint32_t>(i));
    }
    if (!moved.empty()) {
      RenewNormals(part, mesh, moved, work);
      any = true;
    }
  }
  return any;
}

// Only the vertices that share a triangle with a moved one get new normals, summed over their triangles in
// the mesh's order from the undamaged shape's: the normals come out exactly as recalculating the whole
// mesh would make them.
void CarDents::RenewNormals(Part& part, Mesh& mesh, const std::vector<uint32_t>& moved, size_t& work) {
  const size_t n = mesh.positions.size();
  const DentTopology* top = part.topology.get();
  if (!top || top->firstFace.size() != n + 1) {  // changed by someone else since
    mesh.RecalculateNormals();
    work += n;
    return;
  }
  if (mesh.normals.size() != n || part.original.empty() || part.firstDent) {
    mesh.normals = top->normals;
    part.firstDent = false;
  }
  static thread_local std::vector<uint32_t> seen;  // the pass that last touched each vertex
  static thread_local uint32_t pass = 0;
  if (seen.size() < n) seen.resize(n, 0);
  if (++pass == 0) {  // wrapped round: start the marks afresh
    std::fill(seen.begin(), seen.end(), 0);
    pass = 1;
  }
  std::vector<uint32_t> touched;
  for (uint32_t v : moved)
    for (uint32_t f = top->firstFace[v]; f < top->firstFace[v + 1]; ++f)
      for (int k = 0; k < 3; ++k)
        if (uint32_t u = mesh.indices[top->faces[f] + k]; seen[u] != pass) {
          seen[u] = pass;
          touched.push_back(u);
        }
  for (uint32_t u : touched) {
    glm::vec3 acc(0.0f);
    for (uint32_t f = top->firstFace[u]; f < top->firstFace[u + 1]; ++f) {
      const uint32_t t = top->faces[f];
      const glm::vec3& a = mesh.positions[mesh.indices[t]];
      acc += glm::cross(mesh.positions[mesh.indices[t + 1]] - a, mesh.positions[mesh.indices[t + 2]] - a);
    }
    const float len = glm::length(acc);
    mesh.normals[u] = len > 1e-12f ? acc / len : glm::vec3(0, 1, 0);
  }
  work += touched.size() * 6;
  mesh.MarkChanged();
}

float CarDents::Depth() const {
  float deepest = 0;
  for (const Part& part : parts_) {
    MeshRenderer* r = part.renderer.get();
    if (!r || !r->hasOwnMesh() || part.original.empty()) continue;
    const Mesh& mesh = *r->mesh();
    glm::vec3 scale = glm::abs(r->transform().lossyScale());
    for (size_t i = 0; i < mesh.positions.size() && i < part.original.size(); ++i)
      deepest = std::max(deepest, glm::length((mesh.positions[i] - part.original[i]) * scale));
  }
  return deepest;
}

void CarDents::Restore() {
  queue_.clear();
  for (Part& part : parts_) {
    MeshRenderer* r = part.renderer.get();
    if (!r || !r->hasOwnMesh() || part.original.empty()) continue;
    Mesh& mesh = r->MakeMeshUnique();
    if (mesh.positions.size() == part.original.size()) {
      mesh.positions = part.original;
      if (part.topology && part.topology->normals.size() == mesh.positions.size()) {
        mesh.normals = part.topology->normals;
        mesh.MarkChanged();
      } else {
        mesh.RecalculateNormals();
      }
    }
  }
}

}  // namespace rb
