#pragma once
// The ground of an environment as a grid of heights, with a colour per grid point: a content asset that the
// height-field collider (physics) and the terrain renderer both read, so what a car drives on is what the
// player sees.
//
//   { "type": "TerrainData", "heights": "assets/terrain/desert_height.png",
//     "colors": "assets/terrain/desert_color.png", "size": [400, 400], "heightRange": [-12, 36] }
//
// heights: a greyscale PNG, 16 bits (8 also read), one pixel per grid point; black is heightRange.x and
//          white heightRange.y metres. The top row of the picture is the +Z (north) edge, its left column
//          the -X (west) edge, as on a map.
// colors:  optional RGB(A) PNG of the same size: the ground's colour at each grid point (white without it).
// size:    metres across X and Z; the grid is centred on its object, so it spans -size/2 .. size/2.
//
// Each grid cell is two triangles split along the diagonal from its (+X, -Z) corner to its (-X, +Z)
// corner. HeightAt interpolates on those triangles, exactly as the collider and the rendered mesh lie.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/asset.h"

namespace rb {

// A decoded picture of the grid, as read from content (see the field readers in terrain_data.cpp).
struct TerrainPicture {
  std::string path;
  int width = 0;
  int height = 0;
  int channels = 0;               // 1 grey, 3 RGB, 4 RGBA
  std::vector<uint16_t> samples;  // width * height * channels, rows from the top, 0..65535
};

class TerrainData : public Asset {
 public:
  // Grids beyond this are refused (4097 points a side is 16 M heights: far past any level).
  static constexpr int kMaxSide = 4097;

  TerrainPicture heights;
  TerrainPicture colors;
  glm::vec2 size{100.0f, 100.0f};
  glm::vec2 heightRange{0.0f, 10.0f};

  void OnLoaded() override;

  // Builds the grid from heights given in code (tests, tools): `h` holds columns × rows values, row 0 at
  // -Z. Throws std::invalid_argument when the numbers cannot make a grid.
  static std::shared_ptr<TerrainData> FromHeights(int columns, int rows, std::vector<float> h, glm::vec2 size);

  int columns() const { return columns_; }  // grid points along X
  int rows() const { return rows_; }        // grid points along Z
  glm::vec2 spacing() const { return spacing_; }
  float minHeight() const { return min_; }
  float maxHeight() const { return max_; }
  // Row-major, row 0 at -Z, column 0 at -X: the layout the physics height field reads.
  const std::vector<float>& grid() const { return grid_; }
  float HeightAtPoint(int column, int row) const { return grid_[static_cast<size_t>(row) * columns_ + column]; }
  glm::vec4 ColorAtPoint(int column, int row) const;
  // The grid point's position in the terrain's own axes.
  glm::vec3 PointPosition(int column, int row) const;

  // The ground height at (x, z) in the terrain's own axes, on the grid's triangles; nothing outside it.
  std::optional<float> HeightAt(float x, float z) const;
  // The unit normal of the triangle under (x, z) (straight up outside the grid).
  glm::vec3 NormalAt(float x, float z) const;
  // Two triangles per cell, counter-clockwise seen from above, indexing points as row * columns + column.
  std::vector<int> Triangles() const;

 private:
  void Build();
  int columns_ = 0, rows_ = 0;
  glm::vec2 spacing_{1.0f};
  float min_ = 0, max_ = 0;
  std::vector<float> grid_;
  std::vector<uint8_t> rgb_;  // columns × rows × 3, same layout as grid_; empty: white
};

}  // namespace rb
