#pragma once

#include <functional>
#include <string>
#include <vector>

struct rcCompactHeightfield;
struct rcConfig;
struct rcContext;
struct rcHeightfield;

namespace rb {

// Recast allocates with malloc and frees with free unless told otherwise; saying so makes it ours to rely
// on: a strip's cells come from calloc (a fresh large block is never touched where no span lands) and the
// compact field's span arrays grow with realloc. Called before anything of Recast's is allocated.
void UseMallocForRecast();

// Adds the scenery that reaches into grid rows [from, to] to a height field of the full grid's width, its
// bounds and cells, and rows 0 up to its own height (a few rows past `to`). Scenery outside those rows
// may be added or left out; it is never read.
using RasterizeRows = std::function<bool(rcHeightfield& field, int from, int to, std::string& error)>;

// Recast's walkable-span filters and compact height field, made a strip of `stripRows` rows at a time:
// each strip is rasterized with its neighbour rows (the ledge filter looks one cell around), filtered,
// and its columns appended to the compact field, so the whole grid's spans never exist at once (on a
// large level they are twice the compact field). The result is the same field, byte for byte, as
// rasterizing everything and running rcBuildCompactHeightfield over it.
bool BuildCompactFieldInStrips(rcContext& ctx, const rcConfig& cfg, int stripRows, const RasterizeRows& rasterize,
                               rcCompactHeightfield& chf, std::string& error);

// A RasterizeRows for triangle soup: of the triangles it adds only those that can reach into the rows, in
// their order, so each column receives the same spans in the same order as from all of them.
class TriangleRows {
 public:
  TriangleRows(const float* verts, const int* tris, const unsigned char* areas, int triangleCount, int nv,
               int flagMergeThreshold);
  bool Rasterize(rcContext& ctx, rcHeightfield& field, int from, int to);

 private:
  const float* verts_;
  const int* tris_;
  const unsigned char* areas_;
  int nt_, nv_, mergeThreshold_;
  std::vector<int> stripTris_;
  std::vector<unsigned char> stripAreas_;
};

}  // namespace rb
