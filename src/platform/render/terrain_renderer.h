#pragma once
// Draws a TerrainData grid as the ground: one mesh per square chunk of the grid (so the camera's view
// leaves out the chunks behind it), coloured at each grid point from the terrain's colour picture, where
// the environment's palette and its baked shading (darker creases and wall feet) already are.
//
//   { "type": "TerrainRenderer", "terrain": "assets/terrain/desert.json", "chunkCells": 32, "step": 1,
//     "texture": "textures/sand_detail.png", "tiling": [160, 160] }
//
// step: grid points per mesh vertex (1 every point; 2 every other one, a quarter of the triangles, for
// cheap quality levels). The chunks are child objects made when the terrain is first shown; nothing is
// made in a headless run, which draws nothing.
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include <glm/vec4.hpp>

#include "platform/core/behaviour.h"

namespace rb {

class TerrainData;
class Mesh;

class TerrainRenderer : public Behaviour {
 public:
  std::shared_ptr<TerrainData> terrain;
  int chunkCells = 32;      // grid cells along each side of a chunk
  int step = 1;
  glm::vec4 color{1.0f};    // multiplies the colour picture
  std::string texture;      // a detail picture tiled over the ground (content path; empty for none)
  glm::vec2 tiling{1.0f};   // times the detail picture repeats across the whole grid
  float specular = 0.04f;
  bool castShadows = true;

  void OnEnable() override;
  int chunkCount() const { return chunks_; }

  // The mesh of the chunk starting at grid point (column, row): `cells` cells a side at `step`, clipped
  // to the grid. Positions are in the terrain's own axes.
  static std::shared_ptr<Mesh> BuildChunk(const TerrainData& t, int column, int row, int cells, int step);
  // The same chunk at `step` for the low quality, its points lowered where the coarser surface would rise
  // above the full grid's (so the ground never covers a road or a prop's foot), with no cracks between
  // chunks; nullptr when the chunks or the grid do not divide into whole cells of `step`.
  static std::shared_ptr<Mesh> BuildCoarseChunk(const TerrainData& t, int column, int row, int cells, int step);

 private:
  void Build();
  bool built_ = false;
  int chunks_ = 0;
};

}  // namespace rb
