#pragma once
// Triangle meshes kept on the CPU: the primitives the game's vehicles and props are built from, and meshes
// whose vertices change while the game runs (dents). The renderer uploads a mesh when it first draws it and
// again whenever its version has moved on; nothing here needs a GL context.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/enum_field.h"

namespace rb {

enum class PrimitiveShape { Box, Cylinder, Plane, Wedge, Sphere, Cone };

// What turns a plain primitive into a part a player looks at (vehicle bodies, cabins, tyres):
//   bevel: a chamfer of this many metres on every edge of a box and on the rims of a cylinder, so the edges
//          catch the light (clamped to just under half the smallest extent);
//   taper: the top face of a box as a share of the bottom one, across X and Z (a cabin narrower at the roof);
//   slant: how far the top face of a box is moved across X and Z, in metres (a raked windscreen).
// Other shapes ignore what does not apply to them.
struct ShapeDetail {
  float bevel = 0;
  glm::vec2 taper{1.0f};
  glm::vec2 slant{0.0f};
  bool operator==(const ShapeDetail&) const = default;
};

class Mesh {
 public:
  Mesh();
  Mesh(const Mesh& other);             // a copy is a separate mesh with a version of its own
  Mesh& operator=(const Mesh&) = delete;

  // One entry per vertex in each of these; three indices per triangle, counter-clockwise seen from the
  // side the normals point to (right-handed: the cross product of the first two edges points outwards).
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  // Optional, one per vertex when given: multiplies the material's colour (terrain, roads, baked shading).
  std::vector<glm::vec4> colors;
  std::vector<uint32_t> indices;

  // Call after changing the vertices; the renderer uploads them again before the next draw.
  void MarkChanged();
  // Smooth normals from the triangles (each vertex averages the faces that use it), then MarkChanged.
  void RecalculateNormals();
  uint64_t version() const { return version_; }
  uint64_t id() const { return id_; }

  int vertexCount() const { return static_cast<int>(positions.size()); }
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  // False when the arrays disagree in length (colours may be absent) or an index points past the vertices.
  bool Valid() const;

  // Bounds in the mesh's own space, updated by MarkChanged and the builders.
  glm::vec3 boundsMin() const { return min_; }
  glm::vec3 boundsMax() const { return max_; }
  glm::vec3 boundsCentre() const { return (min_ + max_) * 0.5f; }
  float boundsRadius() const;

  void RecalculateBounds();

 private:
  uint64_t id_;
  uint64_t version_ = 1;
  glm::vec3 min_{0.0f}, max_{0.0f};
};

// Primitives, centred on the origin and filling a box of `size` (full extents along X, Y, Z):
//   box; cylinder standing on the Y axis (size.x and size.z its diameters, size.y its height);
//   plane facing up (+Y) across X and Z, split into `segments` x `segments` tiles (size.y unused);
//   wedge, a ramp rising from the front edge (+Z, height 0) to the back (-Z, full height);
//   sphere (size: its diameters); cone standing on the Y axis like the cylinder, with flat sides meeting at
//   the top. `segments` is the number of sides of round shapes (at least 3).
// A tapered or slanted box still stands on the same bottom face; its top face moves as `detail` says.
std::shared_ptr<Mesh> BuildPrimitive(PrimitiveShape shape, const glm::vec3& size, int segments = 16,
                                     const ShapeDetail& detail = {});

// The same primitive shared by every renderer that asks for it: never change its vertices (copy it first).
std::shared_ptr<const Mesh> SharedPrimitive(PrimitiveShape shape, const glm::vec3& size, int segments = 16,
                                            const ShapeDetail& detail = {});

}  // namespace rb

RB_ENUM_NAMES(rb::PrimitiveShape, {rb::PrimitiveShape::Box, "box"}, {rb::PrimitiveShape::Cylinder, "cylinder"},
              {rb::PrimitiveShape::Plane, "plane"}, {rb::PrimitiveShape::Wedge, "wedge"},
              {rb::PrimitiveShape::Sphere, "sphere"}, {rb::PrimitiveShape::Cone, "cone"})
