#pragma once
// A road or a track laid over a terrain: a smooth ribbon through the centreline's points that follows the
// ground, with shoulders that sink into it at their outer edge, and painted lines on top. Drawn only (the
// terrain under it is what cars drive on); the environment's generator levels the ground under its roads.
//
//   { "type": "TerrainRoad", "terrain": "assets/terrain/desert.json", "points": [[0, -150], [0, 0], [30, 90]],
//     "width": 10, "shoulder": 1.5, "color": [0.2, 0.2, 0.22, 1], "edgeLine": 0.2, "centerLine": "dashed" }
//
// The points are in the road object's own axes, which must be the terrain's (place the road at the
// terrain's origin, unturned). The centreline runs through every point (a Catmull-Rom curve).
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/behaviour.h"
#include "platform/render/enum_field.h"

namespace rb {

class TerrainData;
class Mesh;

enum class RoadLine { None, Dashed, Solid };

class TerrainRoad : public Behaviour {
 public:
  std::shared_ptr<TerrainData> terrain;
  std::vector<glm::vec2> points;  // centreline, x and z
  bool closed = false;            // a loop back to the first point
  float width = 10;               // the paved part
  float shoulder = 1.5f;          // each side, fading into the ground
  float lift = 0.06f;             // above the ground, so the ground never shows through
  glm::vec4 color{0.22f, 0.22f, 0.24f, 1.0f};
  glm::vec4 shoulderColor{0.45f, 0.42f, 0.36f, 1.0f};
  float edgeLine = 0;             // width of the side lines (0: none)
  glm::vec4 edgeColor{0.92f, 0.92f, 0.88f, 1.0f};
  RoadLine centerLine = RoadLine::None;
  float centerWidth = 0.18f;
  glm::vec4 centerColor{0.95f, 0.78f, 0.2f, 1.0f};
  float dash = 3.0f;              // dashed line: paint and gap lengths
  float gap = 4.0f;
  std::vector<glm::vec3> clearings;  // [x, z, radius]: no lines painted there (the middle of a junction)
  std::string texture;            // a detail picture over the road (content path; empty for none)
  glm::vec2 tiling{0.25f};        // repeats per metre across and along the road

  void OnEnable() override;
  // The smoothed centreline, a point every `spacing` metres or less (x and z).
  std::vector<glm::vec2> Centreline(float spacing) const;
  std::shared_ptr<Mesh> BuildMesh() const;

 private:
  bool built_ = false;
};

}  // namespace rb

RB_ENUM_NAMES(rb::RoadLine, {rb::RoadLine::None, "none"}, {rb::RoadLine::Dashed, "dashed"},
              {rb::RoadLine::Solid, "solid"})
