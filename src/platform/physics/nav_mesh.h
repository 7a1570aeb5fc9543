#pragma once
// The navigation mesh of a level: where a car can drive, built with Recast from the level's static
// scenery (solid colliders without a body; within the scene's NavMeshBounds when it has one) and queried
// with Detour. The physics system builds it when a
// scene becomes active and again, at the next query, after static scenery has been shown, hidden, added or
// removed; Build() rebuilds it at once.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics/nav_mesh_cache.h"

namespace rb {

class PhysicsSystem;
struct NavMeshData;
}  // namespace rb
class btCollisionObject;
namespace rb {

constexpr uint32_t kAllNavAreas = 0xFFFFFFFFu;

struct NavMeshSettings {
  float cellSize = 0.5f;        // horizontal resolution, metres
  float cellHeight = 0.25f;     // vertical resolution
  float agentHeight = 2.0f;     // clearance a car needs
  float agentRadius = 1.0f;     // distance kept from walls
  float agentMaxClimb = 0.6f;   // steps a car drives up
  float agentMaxSlope = 40.0f;  // degrees
  uint32_t layerMask = 0xFFFFFFFFu;  // object layers whose scenery counts
};

struct NavPath {
  std::vector<glm::vec3> corners;  // from the start to the end (or the point nearest the goal)
  bool complete = false;           // false: the goal cannot be reached, the path ends as near as it gets
};

class NavMesh {
 public:
  explicit NavMesh(PhysicsSystem& physics);
  ~NavMesh();

  NavMeshSettings settings;

  // Rebuilds from the static scenery now; false (with the reason in lastError) when there is nothing to
  // drive on or Recast cannot make a mesh of it.
  bool Build();
  // Rebuilds from given world-space triangles (tools, tests).
  bool BuildFromTriangles(const std::vector<glm::vec3>& vertices, const std::vector<int>& triangles);
  bool ready() const { return data_ != nullptr; }
  // Whether the mesh in use was taken from the cache instead of being built.
  bool reused() const { return reused_; }
  int polygonCount() const;
  const std::string& lastError() const { return lastError_; }
  // Static scenery changed: rebuild before the next query.
  void MarkStale() { stale_ = true; }
  // Where built meshes are kept between runs (empty: only the last one, in memory). A level whose scenery
  // has not changed since a mesh was kept starts with that mesh instead of a new build.
  void SetCacheFolder(std::string folder);

  // The point of the mesh nearest to `position` within `maxDistance` (over all area types by default).
  std::optional<glm::vec3> SamplePosition(const glm::vec3& position, float maxDistance,
                                          uint32_t areaMask = kAllNavAreas);
  // A path of straight segments between two points, each first moved to the mesh (within `snap`).
  std::optional<NavPath> FindPath(const glm::vec3& from, const glm::vec3& to, float snap = 5.0f);
  // Whether a car can drive straight from one point to the other without leaving the mesh.
  bool StraightLineClear(const glm::vec3& from, const glm::vec3& to);

 private:
  void EnsureBuilt();
  // Takes the scenery's copy, to let it go once it is rasterized.
  bool BuildFrom(std::vector<glm::vec3> vertices, std::vector<int> triangles,
                 const std::vector<const btCollisionObject*>& solids);
  bool Adopt(const CachedNavMesh& mesh);
  PhysicsSystem& physics_;
  std::unique_ptr<NavMeshData> data_;
  std::unique_ptr<NavMeshCache> cache_;
  struct LastBuilt {
    uint64_t key;
    CachedNavMesh mesh;
  };
  std::optional<LastBuilt> lastBuilt_;  // a level loaded again (retry, next) reuses it
  struct Bounds {
    glm::vec3 min, max;
    bool Overlaps(const glm::vec3& lo, const glm::vec3& hi) const {
      return lo.x <= max.x && hi.x >= min.x && lo.y <= max.y && hi.y >= min.y && lo.z <= max.z && hi.z >= min.z;
    }
  };
  std::optional<Bounds> bounds_;  // from the scene's NavMeshBounds, for the build under way
  std::string lastError_;
  bool stale_ = true;
  bool reused_ = false;
};

}  // namespace rb
