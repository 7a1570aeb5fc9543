#include "platform/physics/nav_compact_field.h"

#include <Recast.h>
#include <RecastAlloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace rb {

namespace {

void* RcMalloc(size_t size, rcAllocHint) { return std::malloc(size); }
void RcFree(void* p) { std::free(p); }

template <class T>
bool Grow(T*& array, size_t count) {
  void* p = std::realloc(array, std::max<size_t>(count, 1) * sizeof(T));
  if (!p) return false;
  array = static_cast<T*>(p);
  return true;
}

struct FreeField {
  void operator()(rcHeightfield* f) const { rcFreeHeightField(f); }
};

// The neighbour links of every span, exactly as rcBuildCompactHeightfield makes them: they read only the
// compact field, so they are made once every strip is in.
void Connect(rcCompactHeightfield& chf) {
  const int w = chf.width, h = chf.height;
  const int maxLayers = RC_NOT_CONNECTED - 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const rcCompactCell& c = chf.cells[x + y * w];
      for (int i = static_cast<int>(c.index), ni = static_cast<int>(c.index + c.count); i < ni; ++i) {
        rcCompactSpan& s = chf.spans[i];
        for (int dir = 0; dir < 4; ++dir) {
          rcSetCon(s, dir, RC_NOT_CONNECTED);
          const int nx = x + rcGetDirOffsetX(dir), ny = y + rcGetDirOffsetY(dir);
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const rcCompactCell& nc = chf.cells[nx + ny * w];
          for (int k = static_cast<int>(nc.index), nk = static_cast<int>(nc.index + nc.count); k < nk; ++k) {
            const rcCompactSpan& ns = chf.spans[k];
            const int bot = rcMax(s.y, ns.y);
            const int top = rcMin(s.y + s.h, ns.y + ns.h);
            if ((top - bot) >= chf.walkableHeight && rcAbs(static_cast<int>(ns.y) - static_cast<int>(s.y)) <= chf.walkableClimb) {
              const int layer = k - static_cast<int>(nc.index);
              if (layer < 0 || layer > maxLayers) continue;  // too many layers to name: left unlinked
              rcSetCon(s, dir, layer);
              break;
            }
          }
        }
      }
    }
}

}  // namespace

void UseMallocForRecast() {
  static std::once_flag once;
  std::call_once(once, [] { rcAllocSetCustom(&RcMalloc, &RcFree); });
}

bool BuildCompactFieldInStrips(rcContext& ctx, const rcConfig& cfg, int stripRows, const RasterizeRows& rasterize,
                               rcCompactHeightfield& chf, std::string& error) {
  UseMallocForRecast();
  const int w = cfg.width, h = cfg.height;
  stripRows = std::max(1, stripRows);
  chf.width = w;
  chf.height = h;
  chf.spanCount = 0;
  chf.walkableHeight = cfg.walkableHeight;
  chf.walkableClimb = cfg.walkableClimb;
  chf.maxRegions = 0;
  rcVcopy(chf.bmin, cfg.bmin);
  rcVcopy(chf.bmax, cfg.bmax);
  chf.bmax[1] += cfg.walkableHeight * cfg.ch;
  chf.cs = cfg.cs;
  chf.ch = cfg.ch;
  chf.cells = static_cast<rcCompactCell*>(std::calloc(std::max<size_t>(size_t(w) * h, 1), sizeof(rcCompactCell)));
  if (!chf.cells || !Grow(chf.spans, 0) || !Grow(chf.areas, 0)) {
    error = "out of memory for the compact height field";
    return false;
  }
  // A window onto a strip's rows for the filters; it owns no spans (they only change the spans' areas).
  std::unique_ptr<rcHeightfield, FreeField> view(rcAllocHeightfield());
  if (!view) {
    error = "out of memory for the height field";
    return false;
  }
  size_t capacity = 0, count = 0;
  for (int first = 0; first < h; first += stripRows) {
    const int last = std::min(h - 1, first + stripRows - 1);
    const int from = std::max(0, first - 1), to = std::min(h - 1, last + 1);
    // Two rows past `to` leave room for a triangle the row test lets in by a rounding: every triangle
    // Recast is given then starts inside the field, as it does in the whole grid.
    const int rows = std::min(h, to + 3);
    std::unique_ptr<rcHeightfield, FreeField> field(rcAllocHeightfield());
    if (!field) {
      error = "out of memory for the height field";
      return false;
    }
    field->width = w;
    field->height = rows;
    rcVcopy(field->bmin, cfg.bmin);
    rcVcopy(field->bmax, cfg.bmax);
    field->cs = cfg.cs;
    field->ch = cfg.ch;
    field->spans = static_cast<rcSpan**>(std::calloc(size_t(w) * rows, sizeof(rcSpan*)));
    if (!field->spans) {
      error = "out of memory for the height field";
      return false;
    }
    if (!rasterize(*field, from, to, error)) return false;
    // The filters see rows `from` up only: below them lie just the starts of triangles reaching in. The
    // ledge filter takes the view's first row for the grid's edge, which only misjudges row `from`, a
    // neighbour row that is not kept.
    view->width = w;
    view->height = rows - from;
    view->spans = field->spans + size_t(from) * w;
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *view);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *view);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *view);
    view->spans = nullptr;

    size_t stripSpans = 0;
    for (int y = first; y <= last; ++y)
      for (int x = 0; x < w; ++x)
        for (const rcSpan* s = field->spans[x + y * w]; s; s = s->next)
          if (s->area != RC_NULL_AREA) ++stripSpans;
    if (count + stripSpans > capacity) {
      capacity = std::max(count + stripSpans, capacity + capacity / 2);
      if (!Grow(chf.spans, capacity) || !Grow(chf.areas, capacity)) {
        error = "out of memory for the compact height field";
        return false;
      }
    }
    constexpr int kTop = 0xffff;
    for (int y = first; y <= last; ++y)
      for (int x = 0; x < w; ++x) {
        const rcSpan* s = field->spans[x + y * w];
        if (!s) continue;  // an empty column keeps index 0, count 0
        rcCompactCell& c = chf.cells[x + y * w];
        c.index = static_cast<unsigned int>(count);
        c.count = 0;
        for (; s; s = s->next) {
          if (s->area == RC_NULL_AREA) continue;
          const int bot = static_cast<int>(s->smax);
          const int top = s->next ? static_cast<int>(s->next->smin) : kTop;
          rcCompactSpan& out = chf.spans[count];
          out.y = static_cast<unsigned short>(rcClamp(bot, 0, 0xffff));
          out.reg = 0;
          out.con = 0;
          out.h = static_cast<unsigned char>(rcClamp(top - bot, 0, 0xff));
          chf.areas[count] = s->area;
          ++count;
          c.count = c.count + 1;
        }
      }
  }
  if (count < capacity && (!Grow(chf.spans, count) || !Grow(chf.areas, count))) {
    error = "out of memory for the compact height field";
    return false;
  }
  chf.spanCount = static_cast<int>(count);
  Connect(chf);
  return true;
}

TriangleRows::TriangleRows(const float* verts, const int* tris, const unsigned char* areas, int triangleCount, int nv,
                           int flagMergeThreshold)
    : verts_(verts), tris_(tris), areas_(areas), nt_(triangleCount), nv_(nv), mergeThreshold_(flagMergeThreshold) {}

bool TriangleRows::Rasterize(rcContext& ctx, rcHeightfield& field, int from, int to) {
  // The rows a triangle starts and ends in, by Recast's own sums; one row of slack either way.
  const float ics = 1.0f / field.cs;
  stripTris_.clear();
  stripAreas_.clear();
  for (int t = 0; t < nt_; ++t) {
    const int* tri = tris_ + t * 3;
    float zmin = verts_[tri[0] * 3 + 2], zmax = zmin;
    for (int k = 1; k < 3; ++k) {
      const float z = verts_[tri[k] * 3 + 2];
      zmin = rcMin(zmin, z);
      zmax = rcMax(zmax, z);
    }
    const int r0 = static_cast<int>((zmin - field.bmin[2]) * ics);
    const int r1 = static_cast<int>((zmax - field.bmin[2]) * ics);
    if (r0 > to + 1 || r1 < from - 1) continue;
    stripTris_.insert(stripTris_.end(), tri, tri + 3);
    stripAreas_.push_back(areas_[t]);
  }
  if (stripAreas_.empty()) return true;
  return rcRasterizeTriangles(&ctx, verts_, nv_, stripTris_.data(), stripAreas_.data(),
                              static_cast<int>(stripAreas_.size()), field, mergeThreshold_);
}

}  // namespace rb
