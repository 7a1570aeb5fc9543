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

// Subdivided copies of shared meshes, by the mesh (its id and version), the edge length and the scale:
// the cars of one model are drawn from the same shared meshes, so each of their parts is subdivided once.
struct RefinedKey {
  uint64_t mesh, version;
  float maxEdge;
  float scale[3];
  auto operator<=>(const RefinedKey&) const = default;
};
struct Refined {
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec2> uvs;
  std::vector<uint32_t> indices;
};
constexpr size_t kMostRefined = 64;
std::map<RefinedKey, Refined>& RefinedMeshes() {
  static std::map<RefinedKey, Refined> meshes;
  return meshes;
}
[[maybe_unused]] const bool resetRefined = ResetWithWorld([] { RefinedMeshes().clear(); });

// Makes the renderer's own mesh the subdivided copy of what it draws; returns the vertices handled.
size_t Subdivide(MeshRenderer& r, float maxEdge, const glm::vec3& scale) {
  std::shared_ptr<const Mesh> shared = r.hasOwnMesh() ? nullptr : r.mesh();
  Mesh& mesh = r.MakeMeshUnique();
  if (!shared) {
    Refine(mesh, maxEdge, scale);
    return mesh.positions.size();
  }
  const RefinedKey key{shared->id(), shared->version(), maxEdge, {scale.x, scale.y, scale.z}};
  auto& cache = RefinedMeshes();
  auto it = cache.find(key);
  if (it == cache.end()) {
    Refine(mesh, maxEdge, scale);
    if (cache.size() >= kMostRefined) cache.clear();
    cache.emplace(key, Refined{mesh.positions, mesh.normals, mesh.uvs, mesh.indices});
    return mesh.positions.size() * 4;  // the subdividing is the dear part
  }
  mesh.positions = it->second.positions;
  mesh.normals = it->second.normals;
  mesh.uvs = it->second.uvs;
  mesh.indices = it->second.indices;
  return mesh.positions.size();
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
  for (MeshRenderer* r : renderers) parts_.push_back({r, {}});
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
      work += Subdivide(*r, radius * 0.5f, glm::abs(scale));
      Mesh& mesh = r->MakeMeshUnique();
      mesh.MarkChanged();
      part.original = mesh.positions;
    }
    Mesh& mesh = r->MakeMeshUnique();
    glm::vec3 push = t.InverseTransformDirection(normal);  // from the other car into this one
    scale = glm::max(glm::abs(scale), glm::vec3(1e-4f));
    push = glm::normalize(push / scale) * (dent.depth / std::max({scale.x, scale.y, scale.z}));
    bool changed = false;
    work += mesh.positions.size();
    for (size_t i = 0; i < mesh.positions.size() && i < part.original.size(); ++i) {
      glm::vec3 worldOffset = (mesh.positions[i] - local) * scale;
      float d = glm::length(worldOffset);
      if (d >= radius) continue;
      glm::vec3 moved = mesh.positions[i] + push * (1.0f - d / radius);
      // A dent never goes deeper than maxDent from the undamaged shape.
      glm::vec3 total = (moved - part.original[i]) * scale;
      float len = glm::length(total);
      if (len > car.maxDent) moved = part.original[i] + (total / len * car.maxDent) / scale;
      mesh.positions[i] = moved;
      changed = true;
    }
    if (changed) {
      mesh.RecalculateNormals();
      any = true;
    }
  }
  return any;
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
      mesh.RecalculateNormals();
    }
  }
}

}  // namespace rb
