/*
 * Turns static collision scenery into a single-tile Detour navigation mesh and answers position,
 * path and straight-line queries on it. Build gathers triangles and convex solids from the physics
 * world; BuildFrom hashes them, runs Recast's stages and hands the finished tile to Adopt, which
 * makes it live. A tile kept from the last build or found in the cache under the same key goes
 * straight to Adopt. The queries sync the physics world first and rebuild if the mesh is stale, so
 * one may take as long as a whole build. A failed build leaves no mesh, and the queries then
 * answer with nothing or false.
 */
#include "platform/physics/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <BulletCollision/CollisionShapes/btPolyhedralConvexShape.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>

#include "platform/core/log.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/nav_compact_field.h"
#include "platform/physics/nav_mesh_bounds.h"
#include "platform/physics/nav_mesh_cache.h"

namespace rb {

struct NavMeshData {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  int polygons = 0;
  // The query points into the mesh, so it goes first. Both calls accept null, which lets Adopt
  // drop a half-made object.
  ~NavMeshData() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }
};

namespace {

// Sizes the stack arrays in FindPath. A longer corridor is cut here, so its last polygon is not
// the goal's and the path counts as incomplete.
constexpr int kMaxPathPolys = 512;
// Detour's default filter passes a polygon only if it shares a flag bit with the filter's mask, so
// ground left at flags 0 would be invisible to the queries below.
constexpr unsigned short kWalkableFlag = 1;
// Rows of the grid rasterized at a time: a strip's spans stay small beside the compact field.
constexpr int kStripRows = 32;

// Sole owner of a Recast object, freed on each early return of BuildFrom. Free also runs on null,
// after reset or a failed allocation; Recast's free functions allow that.
template <class T, void (*Free)(T*)>
struct RcPtr {
  T* p;
  explicit RcPtr(T* x) : p(x) {}
  ~RcPtr() { Free(p); }
  RcPtr(const RcPtr&) = delete;
  void reset() {
    Free(p);
    p = nullptr;
  }
  T* operator->() const { return p; }
  T& operator*() const { return *p; }
};

// Solid scenery (boxes, spheres, capsules) fills the cells it covers from its bottom to its top: a block
// standing on the ground leaves no hollow floor inside it. Triangle meshes (terrain, roads) count by
// their surface.
void AppendMesh(const btTransform& w, const std::vector<btScalar>& meshVertices, const std::vector<int>& meshIndices,
                std::vector<glm::vec3>& verts, std::vector<int>& tris) {
  // Mesh indices count from the mesh's own first vertex. With 100 vertices already gathered, its
  // index 2 becomes 102.
  int base = static_cast<int>(verts.size());
  for (size_t i = 0; i + 2 < meshVertices.size(); i += 3)
    verts.push_back(ToGlm(w * btVector3(meshVertices[i], meshVertices[i + 1], meshVertices[i + 2])));
  for (int i : meshIndices) tris.push_back(base + i);
}

// Where a vertical line through (x, z) enters and leaves a solid, and the slope where it enters.
bool ColumnThrough(const btCollisionObject& o, float x, float z, float top, float bottom, float& yTop, float& yBottom,
                   float& upDot) {
  const btCollisionShape* shape = o.getCollisionShape();
  const btTransform& w = o.getWorldTransform();
  // Boxes are cut exactly, by clipping the line against the three pairs of faces in the box's own
  // frame; other shapes go through Bullet's ray test.
  if (auto* box = dynamic_cast<const btBoxShape*>(shape)) {
    btVector3 h = box->getHalfExtentsWithMargin();
    // A rigid transform keeps lengths, so t measured in the box's frame is still the world
    // distance below top.
    btVector3 from = w.invXform(btVector3(x, top, z));
    btVector3 dir = w.getBasis().transpose() * btVector3(0, -1, 0);
    float len = top - bottom, t0 = 0, t1 = len;
    // These stand only if no face raises t0, that is, if the line starts inside the box.
    int enterAxis = 1;
    float enterSign = 1;
    for (int a = 0; a < 3; ++a) {
      // A line parallel to this pair of faces would divide by almost zero. It either misses the
      // box altogether or gets no limit from this axis.
      if (std::abs(dir[a]) < 1e-6f) {
        if (from[a] < -h[a] || from[a] > h[a]) return false;
        continue;
      }
      // For an upright box from y -1 to 1 with top 2, from.y is 2 and dir.y is -1, so ta is 3 and
      // tb is 1. The swap makes the entry 1 through the +y face and the exit 3, giving yTop 1 and
      // yBottom -1.
      float ta = (-h[a] - from[a]) / dir[a], tb = (h[a] - from[a]) / dir[a];
      float sign = -1;
      if (ta > tb) {
        std::swap(ta, tb);
        sign = 1;
      }
      if (ta > t0) {
        t0 = ta;
        enterAxis = a;
        enterSign = sign;
      }
      t1 = std::min(t1, tb);
      // The line has left one pair of faces before entering another, so it passes beside the box.
      if (t0 > t1) return false;
    }
    btVector3 n(0, 0, 0);
    n[enterAxis] = enterSign;
    upDot = static_cast<float>((w.getBasis() * n).y());
    yTop = top - t0;
    yBottom = top - t1;
    return true;
  }
  // A ray reports just the first surface it meets, so a second one from below finds the underside.
  // rayTestSingle tests this object alone, so neighbouring colliders cannot stop the ray.
  btCollisionWorld::ClosestRayResultCallback down(btVector3(x, top, z), btVector3(x, bottom, z));
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), down.m_rayFromWorld),
                                  btTransform(btQuaternion::getIdentity(), down.m_rayToWorld), const_cast<btCollisionObject*>(&o), shape, w, down);
  if (!down.hasHit()) return false;
  btCollisionWorld::ClosestRayResultCallback up(btVector3(x, bottom, z), btVector3(x, top, z));
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), up.m_rayFromWorld),
                                  btTransform(btQuaternion::getIdentity(), up.m_rayToWorld), const_cast<btCollisionObject*>(&o), shape, w, up);
  yTop = static_cast<float>(down.m_hitPointWorld.y());
  // If the upward ray finds nothing, the solid counts as a bare surface, which BuildFrom still
  // makes one cell thick.
  yBottom = up.hasHit() ? static_cast<float>(up.m_hitPointWorld.y()) : yTop;
  upDot = static_cast<float>(down.m_hitNormalWorld.normalized().y());
  return true;
}

// Bump when the build below changes what it makes from the same scenery: old cache entries then miss.
constexpr int kBuilderVersion = 1;

// Everything BuildFrom reads, so equal keys give equal meshes.
uint64_t SceneryKey(const NavMeshSettings& settings, const std::vector<glm::vec3>& vertices,
                    const std::vector<int>& triangles, const std::vector<const btCollisionObject*>& solids) {
  NavMeshKey k;
  k.AddValue(kBuilderVersion);
  // The layer mask is left out because it acts only through which colliders are gathered, and
  // those are hashed below. BuildFrom mixes the bounds in afterwards.
  k.AddValue(settings.cellSize);
  k.AddValue(settings.cellHeight);
  k.AddValue(settings.agentHeight);
  k.AddValue(settings.agentRadius);
  k.AddValue(settings.agentMaxClimb);
  k.AddValue(settings.agentMaxSlope);
  // Counts go in before their data, so the same bytes divided differently between the lists do not
  // form the same input.
  k.AddValue(vertices.size());
  if (!vertices.empty()) k.Add(vertices.data(), vertices.size() * sizeof(glm::vec3));
  k.AddValue(triangles.size());
  if (!triangles.empty()) k.Add(triangles.data(), triangles.size() * sizeof(int));
  k.AddValue(solids.size());
  for (const btCollisionObject* o : solids) {
    const btCollisionShape* shape = o->getCollisionShape();
    k.AddValue(shape->getShapeType());
    btScalar matrix[16];
    o->getWorldTransform().getOpenGLMatrix(matrix);
    k.Add(matrix, sizeof matrix);
    btVector3 lo, hi;
    // Taken without the world transform, so this describes the shape's size while the matrix above
    // describes its placement.
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    k.AddValue(lo);
    k.AddValue(hi);
    k.AddValue(shape->getMargin());
    btVector3 scale = shape->getLocalScaling();
    k.AddValue(scale);
    // Two hulls can share a bounding box and still differ, so their corners are hashed too.
    if (shape->isPolyhedral()) {
      const auto* poly = static_cast<const btPolyhedralConvexShape*>(shape);
      for (int i = 0; i < poly->getNumVertices(); ++i) {
        btVector3 v;
        poly->getVertex(i, v);
        k.AddValue(v);
      }
    }
  }
  return k.value();
}

}  // namespace

NavMesh::NavMesh(PhysicsSystem& physics) : physics_(physics), cache_(std::make_unique<NavMeshCache>()) {}
// Defined below NavMeshData, because destroying data_ needs the complete type.
NavMesh::~NavMesh() = default;

int NavMesh::polygonCount() const { return data_ ? data_->polygons : 0; }

bool NavMesh::Build() {
  physics_.Sync();
  std::vector<glm::vec3> verts;
  std::vector<int> tris;
  std::vector<const btCollisionObject*> solids;
  bounds_.reset();
  if (NavMeshBounds* b = NavMeshBounds::Active(physics_.world())) {
    // A negative size would swap min and max. With centre 10 and size -4 on an axis, the half size
    // is 2 and the range 8 to 12.
    const glm::vec3 c = b->transform().position(), h = glm::abs(b->size) * 0.5f;
    bounds_ = Bounds{c - h, c + h};
  }
  for (const auto& entry : physics_.state().colliders) {
    const Collider* c = entry.collider;
    const ColliderRuntime& rt = *entry.runtime;
    if (c->isTrigger || rt.group != group::Static) continue;
    if (!rt.object || !rt.shape) continue;
    int layer = c->gameObject()->layer;
    // The mask has 32 bits, so a layer outside 0 to 31 is not filtered, and the range test keeps
    // the shift valid.
    if (layer >= 0 && layer < 32 && !(settings.layerMask & (1u << layer))) continue;
    if (bounds_) {
      btVector3 lo, hi;
      rt.object->getCollisionShape()->getAabb(rt.object->getWorldTransform(), lo, hi);
      if (!bounds_->Overlaps(ToGlm(lo), ToGlm(hi))) continue;
    }
    // Triangles win over the convex test: a collider that supplies them counts by its surface even
    // if its shape is convex. One that has neither triangles nor a convex shape adds nothing.
    if (!rt.meshIndices.empty()) {
      AppendMesh(rt.object->getWorldTransform(), rt.meshVertices, rt.meshIndices, verts, tris);
    } else if (rt.navigationTriangles) {
      std::vector<btScalar> meshVertices;
      std::vector<int> meshIndices;
      rt.navigationTriangles(meshVertices, meshIndices);
      AppendMesh(rt.object->getWorldTransform(), meshVertices, meshIndices, verts, tris);
    } else if (rt.shape->isConvex()) {
      solids.push_back(rt.object.get());
    }
  }
  if (bounds_) {
    // Only the triangles that reach into the bounds are read.
    std::vector<int> inside;
    inside.reserve(tris.size());
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      const glm::vec3 &a = verts[tris[i]], &b = verts[tris[i + 1]], &c = verts[tris[i + 2]];
      if (bounds_->Overlaps(glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c))))
        inside.insert(inside.end(), {tris[i], tris[i + 1], tris[i + 2]});
    }
    // Vertices that no triangle uses any more stay in verts, so the remaining indices still point
    // at the right ones.
    tris = std::move(inside);
  }
  return BuildFrom(std::move(verts), std::move(tris), solids);
}

bool NavMesh::BuildFromTriangles(const std::vector<glm::vec3>& vertices, const std::vector<int>& triangles) {
  // Bounds left by an earlier Build would otherwise clip this mesh. A later query that finds the
  // mesh stale replaces it with one built from the physics world.
  bounds_.reset();
  return BuildFrom(vertices, triangles, {});
}

bool NavMesh::BuildFrom(std::vector<glm::vec3> vertices, std::vector<int> triangles,
                        const std::vector<const btCollisionObject*>& solids) {
  const auto started = std::chrono::steady_clock::now();
  auto ms = [&] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  };
  // Cleared before anything can fail, so a level that cannot be built is not tried again on every
  // query, only once something marks it stale.
  stale_ = false;
  reused_ = false;
  data_.reset();
  auto fail = [&](std::string why) {
    lastError_ = std::move(why);
    log::Warn("navigation mesh not built: {}", lastError_);
    return false;
  };
  if ((triangles.empty() || vertices.empty()) && solids.empty()) return fail("the level has no static scenery");
  if (triangles.size() % 3 != 0) return fail("triangles need three indices each");
  // The hash does not care about bad indices, but Recast would read past the vertex array.
  for (int i : triangles)
    if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return fail("a triangle points past the vertices");

  std::vector<float> v;
  v.reserve(vertices.size() * 3);
  // Inverted limits, so the first point replaces both.
  float bmin[3] = {1e30f, 1e30f, 1e30f}, bmax[3] = {-1e30f, -1e30f, -1e30f};
  auto grow = [&](const glm::vec3& p) {
    for (int k = 0; k < 3; ++k) {
      bmin[k] = std::min(bmin[k], p[k]);
      bmax[k] = std::max(bmax[k], p[k]);
    }
  };
  for (const glm::vec3& p : vertices) {
    grow(p);
    v.insert(v.end(), {p.x, p.y, p.z});
  }
  for (const btCollisionObject* o : solids) {
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    grow(ToGlm(lo));
    grow(ToGlm(hi));
  }
  if (bounds_) {
    // The bounds can only shrink the box: scenery from -50 to 200 with bounds from 0 to 100 gives
    // 0 to 100. Height is not tested for emptiness, since flat ground has equal bottom and top.
    for (int k = 0; k < 3; ++k) {
      bmin[k] = std::max(bmin[k], bounds_->min[k]);
      bmax[k] = std::min(bmax[k], bounds_->max[k]);
    }
    if (bmin[0] >= bmax[0] || bmin[2] >= bmax[2]) return fail("no scenery inside the navigation bounds");
  }
  uint64_t key = SceneryKey(settings, vertices, triangles, solids);
  if (bounds_) {
    // The same scenery cut by another box gives another grid, so it needs another key.
    NavMeshKey k;
    k.AddValue(key);
    k.AddValue(bounds_->min);
    k.AddValue(bounds_->max);
    key = k.value();
  }
  // The result is assigned and returned in one go. If Adopt fails here the build ends, whereas a
  // cached tile that fails below falls through to a full build.
  if (lastBuilt_ && lastBuilt_->key == key) return reused_ = Adopt(lastBuilt_->mesh);  // the same level again
  if (std::optional<CachedNavMesh> cached = cache_->Load(key)) {
    if (Adopt(*cached)) {
      log::Info("navigation mesh taken from the cache in {:.0f} ms ({} polygons)", ms(), cached->polygons);
      // Adopt has made its own copy and the log line has read the count, so the tile can be moved.
      lastBuilt_ = LastBuilt{key, std::move(*cached)};
      return reused_ = true;
    }
  }
  lastBuilt_.reset();  // another level's mesh: this build's replaces it, and it need not be held meanwhile
  const int nv = static_cast<int>(vertices.size());
  const int nt = static_cast<int>(triangles.size() / 3);

  rcConfig cfg{};
  // Large levels get a coarser grid, so the single-tile mesh stays within Detour's limits.
  float extent = std::max(bmax[0] - bmin[0], bmax[2] - bmin[2]);
  // A level 3000 m across gets cells of at least 1.5 m, which holds its longer side to about 2000
  // cells.
  cfg.cs = std::max(settings.cellSize, extent / 2000.0f);
  cfg.ch = std::max(settings.cellHeight, 0.05f);
  cfg.walkableSlopeAngle = settings.agentMaxSlope;
  // Height and radius round up and climb rounds down, so rounding never favours the agent. With ch
  // 0.2, a height of 1.5 becomes 8 cells (1.6) and a climb of 0.5 becomes 2 cells (0.4).
  cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Region areas are in cells, so they grow with the grid: 64 cells cover 16 square metres at a
  // cell size of 0.5.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  cfg.bmax[1] += settings.agentHeight;
  // Must come after cs and the box are final. Width counts cells along x and height along z,
  // rounded to the nearest: 100.2 at 0.5 gives 200.
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  // The key is made: the vertices are in `v` as well, and only it is read from here on.
  std::vector<glm::vec3>().swap(vertices);
  UseMallocForRecast();
  rcContext ctx(false);
  // Triangles start as unwalkable and the next call marks only the gentle ones. Steep ones are
  // still rasterized, so they limit the headroom above ground beneath them.
  std::vector<unsigned char> areas(nt, 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, v.data(), nv, triangles.data(), nt, areas.data());
  // Keeps pointers into v, triangles and areas, so none of them may be resized or released before
  // the strips are done.
  TriangleRows triangleRows(v.data(), triangles.data(), areas.data(), nt, nv, cfg.walkableClimb);
  // The least upward part of a surface normal that still counts as ground: a 45 degree limit gives
  // about 0.707. Solids are judged by it, triangles by rcMarkWalkableTriangles.
  const float minUp = std::cos(cfg.walkableSlopeAngle * 3.14159265f / 180.0f);
  // Runs once per strip. Triangles go in before solids each time, so spans merge in the same order
  // whichever strip a column falls in.
  auto rasterize = [&](rcHeightfield& field, int from, int to, std::string& error) {
    if (!triangleRows.Rasterize(ctx, field, from, to)) {
      error = "could not rasterize the scenery";
      return false;
    }
    for (const btCollisionObject* o : solids) {
      btVector3 lo, hi;
      o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
      // Cells the solid's box touches, cut to the grid and to this strip's rows. With cs 0.5 and
      // the grid starting at 0, x from 1.2 to 2.9 gives cells 2 to 5. A solid wholly past the far
      // edge gives an empty range.
      int x0 = std::max(0, static_cast<int>((lo.x() - cfg.bmin[0]) / cfg.cs));
      int x1 = std::min(cfg.width - 1, static_cast<int>((hi.x() - cfg.bmin[0]) / cfg.cs));
      int z0 = std::max(from, static_cast<int>((lo.z() - cfg.bmin[2]) / cfg.cs));
      int z1 = std::min(to, static_cast<int>((hi.z() - cfg.bmin[2]) / cfg.cs));
      for (int iz = z0; iz <= z1; ++iz)
        for (int ix = x0; ix <= x1; ++ix) {
          // A cell is filled only if the vertical line through its centre meets the solid.
          float x = cfg.bmin[0] + (ix + 0.5f) * cfg.cs, z = cfg.bmin[2] + (iz + 0.5f) * cfg.cs;
          float yTop, yBottom, upDot;
          // The extra unit at each end starts the line outside the solid, so it enters through a
          // real face.
          if (!ColumnThrough(*o, x, z, static_cast<float>(hi.y()) + 1, static_cast<float>(lo.y()) - 1, yTop, yBottom,
                             upDot))
            continue;
          // Bottom rounds down and top rounds up. With the grid's floor at 0 and ch 0.2, a solid
          // from 0.3 to 1.1 gives 1 and 6. The smin + 1 limit keeps a flat hit one cell thick, and
          // the upper limit is the highest value a span can hold.
          int smin = std::clamp(static_cast<int>(std::floor((yBottom - cfg.bmin[1]) / cfg.ch)), 0, RC_SPAN_MAX_HEIGHT);
          int smax = std::clamp(static_cast<int>(std::ceil((yTop - cfg.bmin[1]) / cfg.ch)), smin + 1, RC_SPAN_MAX_HEIGHT);
          unsigned char area = upDot >= minUp ? RC_WALKABLE_AREA : RC_NULL_AREA;
          // The last argument is the merge threshold, the same as for the triangles: where
          // overlapping spans have tops within a climb of each other, the walkable area wins.
          if (!rcAddSpan(&ctx, field, ix, iz, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax),
                         area, cfg.walkableClimb)) {
            error = "out of memory for the height field";
            return false;
          }
        }
    }
    return true;
  };
  RcPtr<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  std::string stripError;
  if (!chf.p || !BuildCompactFieldInStrips(ctx, cfg, kStripRows, rasterize, *chf, stripError))
    return fail(stripError.empty() ? "could not build the compact height field" : stripError);
  // The scenery is in the compact field now: its copies go before the larger stages are made.
  std::vector<int>().swap(triangles);
  // Swapping with an empty vector releases the memory, which clear would keep. triangleRows points
  // at freed data from here on and must not be used again.
  std::vector<float>().swap(v);
  std::vector<unsigned char>().swap(areas);
  // Each stage below reads only the one before it: the contours are let go as soon as they are read, so a
  // large level's build holds a stage or two at a time.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("could not erode the walkable area");
  // The regions are grown from these distances, so this comes before them, and after the erosion
  // that moves the walkable edge.
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("could not build the distance field");
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("could not build regions");
  RcPtr<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
  if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return fail("could not build contours");
  RcPtr<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
  if (!rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) return fail("could not build polygons");
  contours.reset();
  // Samples ground heights from the compact field again, so chf has to outlive the contour and
  // polygon stages.
  RcPtr<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return fail("could not build the detail mesh");
  // Checked before dtCreateNavMeshData, which also refuses an empty mesh and would have it
  // reported as too large.
  if (pmesh->npolys == 0) return fail("no drivable ground in the scenery");

  for (int i = 0; i < pmesh->npolys; ++i)
    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->flags[i] = kWalkableFlag;

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // Detour takes these in world units, not in the cell counts held by cfg.
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentMaxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* navData = nullptr;
  int navDataSize = 0;
  // Vertex indices are 16 bits wide, so a mesh of 65535 vertices or more is refused.
  if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) return fail("the mesh is too large for one tile");
  CachedNavMesh built;
  built.tile.assign(navData, navData + navDataSize);
  built.polygons = pmesh->npolys;
  dtFree(navData);
  // Adopting comes before saving, so only a tile that Detour has accepted reaches the cache. The
  // move into lastBuilt_ comes last because it empties built.
  if (!Adopt(built)) return false;
  log::Info("navigation mesh built in {:.0f} ms ({} polygons over {:.0f} m)", ms(), built.polygons, extent);
  cache_->Save(key, built);
  lastBuilt_ = LastBuilt{key, std::move(built)};
  return true;
}

// Detour takes its own copy of the tile (it frees it with the mesh).
bool NavMesh::Adopt(const CachedNavMesh& mesh) {
  data_.reset();
  // The mesh will release this block with dtFree, so it has to come from dtAlloc.
  auto* tile = static_cast<unsigned char*>(dtAlloc(static_cast<int>(mesh.tile.size()), DT_ALLOC_PERM));
  if (!tile) {
    lastError_ = "out of memory for the navigation mesh";
    log::Warn("navigation mesh not built: {}", lastError_);
    return false;
  }
  std::memcpy(tile, mesh.tile.data(), mesh.tile.size());
  auto data = std::make_unique<NavMeshData>();
  data->mesh = dtAllocNavMesh();
  if (!data->mesh || dtStatusFailed(data->mesh->init(tile, static_cast<int>(mesh.tile.size()), DT_TILE_FREE_DATA))) {
    // A failed init has not taken the tile over, so it is freed here. After success it belongs to
    // the mesh, and the later failure path frees it through data.
    dtFree(tile);
    lastError_ = "Detour refused the mesh";
    log::Warn("navigation mesh not built: {}", lastError_);
    return false;
  }
  data->query = dtAllocNavMeshQuery();
  // 4096 is the most nodes one search may use. A path search that runs out ends with a partial
  // result.
  if (!data->query || dtStatusFailed(data->query->init(data->mesh, 4096))) {
    lastError_ = "no memory for path queries";
    log::Warn("navigation mesh not built: {}", lastError_);
    return false;
  }
  data->polygons = mesh.polygons;
  // Set only once mesh and query both work, so the queries see a complete object or null.
  data_ = std::move(data);
  lastError_.clear();
  return true;
}

void NavMesh::SetCacheFolder(std::string folder) { cache_->SetFolder(std::move(folder)); }

void NavMesh::EnsureBuilt() {
  physics_.Sync();  // scenery that joined or left since the last step marks the mesh stale
  if (stale_) Build();
}

std::optional<glm::vec3> NavMesh::SamplePosition(const glm::vec3& position, float maxDistance, uint32_t areaMask) {
  EnsureBuilt();
  // Written this way round so that a NaN distance is turned down too.
  if (!data_ || !(maxDistance > 0)) return std::nullopt;
  dtQueryFilter filter;
  filter.setIncludeFlags(0xffff);
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  // Finding nothing in the box is a success with ref 0, so both are tested. Passing &position.x
  // relies on the three floats lying side by side.
  if (dtStatusFailed(data_->query->findNearestPoly(&position.x, extents, &filter, &ref, nearest)) || !ref)
    return std::nullopt;
  unsigned char area = 0;
  data_->mesh->getPolyArea(ref, &area);
  // Recast marks plain ground with its own walkable value; it counts as area 0 here.
  int index = area == RC_WALKABLE_AREA ? 0 : area;
  // Without the mapping to 0, plain ground's value of 63 would fail the range test. Only the
  // nearest polygon is considered: if its area is masked out, no farther one is tried.
  if (areaMask != kAllNavAreas && !(index < 32 && (areaMask & (1u << index)))) return std::nullopt;
  // With maxDistance 2, a point 2 away along both x and y is inside the cube but about 2.83 away,
  // so it is refused.
  glm::vec3 p(nearest[0], nearest[1], nearest[2]);
  // The search box is a cube; the answer must lie within the radius.
  if (glm::length(p - position) > maxDistance) return std::nullopt;
  return p;
}

std::optional<NavPath> NavMesh::FindPath(const glm::vec3& from, const glm::vec3& to, float snap) {
  EnsureBuilt();
  if (!data_) return std::nullopt;
  dtQueryFilter filter;
  const float extents[3] = {snap, snap, snap};
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  if (dtStatusFailed(data_->query->findNearestPoly(&from.x, extents, &filter, &startRef, start)) || !startRef)
    return std::nullopt;
  if (dtStatusFailed(data_->query->findNearestPoly(&to.x, extents, &filter, &endRef, end)) || !endRef)
    return std::nullopt;
  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  dtStatus st = data_->query->findPath(startRef, endRef, start, end, &filter, polys, &npolys, kMaxPathPolys);
  if (dtStatusFailed(st) || npolys == 0) return std::nullopt;
  float target[3] = {end[0], end[1], end[2]};
  // A search that cannot reach the goal still succeeds, with a corridor to the polygon it found
  // nearest to it, so both the last polygon and the partial flag are checked.
  bool complete = polys[npolys - 1] == endRef && !dtStatusDetail(st, DT_PARTIAL_RESULT);
  // The goal lies outside an incomplete corridor, so the path ends at the point of its last
  // polygon closest to the goal.
  if (!complete) data_->query->closestPointOnPoly(polys[npolys - 1], end, target, nullptr);
  float straight[kMaxPathPolys * 3];
  int ncorners = 0;
  // Pulls the corridor tight into corners: the start, each turn and the target.
  data_->query->findStraightPath(start, target, polys, npolys, straight, nullptr, nullptr, &ncorners, kMaxPathPolys);
  NavPath path;
  path.complete = complete;
  for (int i = 0; i < ncorners; ++i) path.corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
  if (path.corners.empty()) return std::nullopt;
  return path;
}

bool NavMesh::StraightLineClear(const glm::vec3& from, const glm::vec3& to) {
  EnsureBuilt();
  if (!data_) return false;
  dtQueryFilter filter;
  // Half sizes: the start may lie up to 2 from the mesh sideways and 4 in height. The end is not
  // snapped.
  const float extents[3] = {2, 4, 2};
  dtPolyRef startRef = 0;
  float start[3];
  if (dtStatusFailed(data_->query->findNearestPoly(&from.x, extents, &filter, &startRef, start)) || !startRef)
    return false;
  float t = 0, normal[3];
  dtPolyRef path[64];
  int n = 0;
  if (dtStatusFailed(data_->query->raycast(startRef, start, &to.x, &filter, &t, normal, path, &n, 64))) return false;
  // Detour sets t to the fraction of the way at which a mesh edge stops the ray, or to a huge
  // value if none does. A wall halfway gives 0.5 and false. Crossing more than 64 polygons
  // shortens only the unused path list, not t.
  return t >= 1.0f;
}

}  // namespace rb
