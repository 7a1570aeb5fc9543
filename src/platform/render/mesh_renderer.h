#pragma once
// Draws a mesh on its object with a material. A vehicle or prop is a tree of objects, each with a
// MeshRenderer for one part (body, cabin, wheels):
//
//   { "name": "Body", "position": [0, 0.6, 0],
//     "behaviours": [ { "type": "MeshRenderer", "shape": "box", "size": [1.8, 0.6, 4],
//                       "color": [0.8, 0.1, 0.1, 1] } ] }
//
// Fields: shape (box, cylinder, plane, wedge, sphere), size (full extents), segments, bevel, taper and
// slant (see ShapeDetail: chamfered edges, a narrower or moved top face), color (RGBA 0..1),
// texture (an image under content/, tinted by the colour), tiling, offset (added to the texture coordinates
// after tiling: scrolling water, belts, screens), specular (0..1), emission (0 lit, 1 glows in its own
// colour), castShadows.
#include <memory>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/behaviour.h"
#include "platform/render/mesh.h"

namespace rb {

struct Material {
  glm::vec4 color{1.0f};
  std::string texture;  // content path of an image; empty for none
  glm::vec2 tiling{1.0f};
  glm::vec2 offset{0.0f};  // the main texture's offset
  float specular = 0.15f;
  float emission = 0.0f;
};

class MeshRenderer : public Behaviour {
 public:
  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer& other);  // an instance gets its own copy of a mesh of its own

  PrimitiveShape shape = PrimitiveShape::Box;
  glm::vec3 size{1.0f};
  int segments = 16;
  ShapeDetail detail;
  Material material;
  bool castShadows = true;
  // 0..1 towards plain white, drawn unlit; set by code for a moment (the hit flash), never by content.
  float flash = 0;
  // A cheaper stand-in with the same outline (fewer triangles), drawn instead at the quality levels that
  // ask for coarse meshes; set by code (the ground's chunks), nullptr draws mesh() at every level.
  std::shared_ptr<const Mesh> coarseMesh;
  // Part of the ground (set by code: the terrain's chunks); the quality levels that ask for it draw the
  // ground after the parts that stand on it.
  bool ground = false;

  // What is drawn: the mesh set with SetMesh or made unique, else the shared primitive of the fields above.
  std::shared_ptr<const Mesh> mesh() const;
  // A mesh of this renderer's own, copied from what it draws now, whose vertices the caller may change
  // (call Mesh::MarkChanged after). Later calls return the same mesh.
  Mesh& MakeMeshUnique();
  bool hasOwnMesh() const { return own_ != nullptr; }
  // Draws this mesh instead (shared with the caller, who may change it); nullptr goes back to the primitive.
  void SetMesh(std::shared_ptr<Mesh> mesh);

  void SetColor(glm::vec4 color) { material.color = color; }
  void SetTextureOffset(glm::vec2 offset) { material.offset = offset; }

 private:
  std::shared_ptr<Mesh> own_;
  mutable std::shared_ptr<const Mesh> primitive_;
  mutable PrimitiveShape builtShape_ = PrimitiveShape::Box;
  mutable glm::vec3 builtSize_{0.0f};
  mutable int builtSegments_ = 0;
  mutable ShapeDetail builtDetail_;
};

// The box around the shown parts (the active mesh renderers) of an object and everything below it, in the
// object's own axes. The chase camera frames a car by it; markers float above it.
struct VisibleBounds {
  glm::vec3 min{0.0f}, max{0.0f};
  bool empty = true;  // nothing shown
  float radius() const { return empty ? 0.0f : glm::length(max - min) * 0.5f; }
};
VisibleBounds VisibleBoundsOf(const GameObject& object);

}  // namespace rb
