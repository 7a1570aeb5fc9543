/*
 * Paints small round pictures and stretches them over rectangles without distorting the corners.
 * RoundPicture makes an odd-sized square, so there is exactly one middle row and column;
 * NineSliceTriangles stretches those and must be given the same radius the picture was made with.
 * FilledPart cuts a rectangle down to its filled share, and a result of no width or height yields
 * no triangles.
 */
#include "platform/ui/rounded_rect.h"

#include <algorithm>
#include <cmath>

namespace rb::ui {

ImagePixels RoundPicture(RoundShape shape, int radius, float ring) {
  const int size = 2 * radius + 1;
  ImagePixels img{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4, 255)};
  const float c = static_cast<float>(size) * 0.5f;
  // Radius 2 gives 5 pixels a side and an outer radius of 2.5; the middle pixel of an edge lies 2
  // from the centre and gets alpha 0.5.
  const float outer = static_cast<float>(radius) + 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c);
      float a = std::clamp(outer - d, 0.0f, 1.0f);  // one pixel of smoothing at the rim
      // The second ramp cuts out the inside; a thickness of 0 leaves nothing visible.
      if (shape == RoundShape::Ring) a *= std::clamp(d - (outer - ring), 0.0f, 1.0f);
      if (shape == RoundShape::Soft) {
        const float t = std::clamp(1.0f - d / outer, 0.0f, 1.0f);
        a = t * t * (3 - 2 * t);
      }
      img.rgba[(static_cast<size_t>(y) * size + x) * 4 + 3] = static_cast<uint8_t>(std::lround(a * 255));
    }
  return img;
}

std::vector<UiVertex> NineSliceTriangles(const Rect& r, float radius, int pictureRadius) {
  std::vector<UiVertex> out;
  const glm::vec2 size = r.size();
  if (size.x <= 0 || size.y <= 0) return out;
  // A 100 by 20 rectangle asked for radius 15 gets 10, so its middle row has no height and is
  // skipped below.
  const float rad = std::clamp(radius, 0.0f, std::min(size.x, size.y) * 0.5f);
  const float n = static_cast<float>(2 * pictureRadius + 1);
  const float xs[4] = {r.min.x, r.min.x + rad, r.max.x - rad, r.max.x};
  const float ys[4] = {r.min.y, r.min.y + rad, r.max.y - rad, r.max.y};
  // For picture radius 2 the cuts are 0, 0.4, 0.6 and 1: the middle slice is the third of five
  // pixels.
  const float uv[4] = {0, static_cast<float>(pictureRadius) / n, static_cast<float>(pictureRadius + 1) / n, 1};
  out.reserve(54);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;  // a middle piece with no length
      const UiVertex a{{xs[i], ys[j]}, {uv[i], uv[j]}}, b{{xs[i + 1], ys[j]}, {uv[i + 1], uv[j]}};
      const UiVertex c{{xs[i + 1], ys[j + 1]}, {uv[i + 1], uv[j + 1]}}, d{{xs[i], ys[j + 1]}, {uv[i], uv[j + 1]}};
      out.insert(out.end(), {a, b, c, a, c, d});
    }
  return out;
}

// Other fill methods return the rectangle whole.
Rect FilledPart(const Rect& r, FillMethod method, int origin, float amount) {
  const float t = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
  Rect out = r;
  if (method == FillMethod::Horizontal) {
    const float w = r.size().x * t;
    if (origin == 1) out.min.x = r.max.x - w;
    else out.max.x = r.min.x + w;
  } else if (method == FillMethod::Vertical) {
    const float h = r.size().y * t;
    if (origin == 1) out.min.y = r.max.y - h;
    else out.max.y = r.min.y + h;
  }
  return out;
}

}  // namespace rb::ui
