/*
 * Draws icons from signed distance functions. Each public function builds a function giving a
 * pixel's distance to the shape's edge, negative inside, and Paint turns that into brightness and
 * alpha. Adding a shape therefore takes only a new distance function that keeps this sign and
 * measures in pixels.
 */
#include "platform/ui/shape_sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace rb::ui {

namespace {
// Paints a picture from a signed distance (pixels, negative inside): white inside, dark in the outline
// band just inside the edge, smooth over one pixel at both borders.
SpriteRef Paint(int w, int h, float outline, const std::function<float(glm::vec2)>& distance) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float d = distance({x + 0.5f, y + 0.5f});
      // Alpha is 1 from half a pixel inside the edge, 0.5 on it and 0 from half a pixel outside.
      // The brightness below does the same around the outline's inner border, going from 30 up to
      // 255.
      const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      const float light = std::clamp(-d - outline + 0.5f, 0.0f, 1.0f);  // 1 well inside the outline
      const auto v = static_cast<uint8_t>(std::lround(30 + 225 * light));
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = p[1] = p[2] = v;
      p[3] = static_cast<uint8_t>(std::lround(255 * cover));
    }
  return std::make_shared<Sprite>(w, h, std::move(px));
}

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  // Clamping keeps the nearest point on the segment. The ends must differ, or this divides by
  // zero.
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t));
}
}  // namespace

SpriteRef TriangleSprite(int size, float outline) {
  // The margin leaves room for the smoothed edge inside the picture.
  const float s = static_cast<float>(size), m = 1.5f;
  const glm::vec2 a{m, m}, b{s - m, s * 0.5f}, c{m, s - m};  // rows run top to bottom; symmetric anyway
  return Paint(size, size, outline, [=](glm::vec2 p) {
    const float d = std::min({SegmentDistance(p, a, b), SegmentDistance(p, b, c), SegmentDistance(p, c, a)});
    auto side = [](glm::vec2 u, glm::vec2 v, glm::vec2 q) { return (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x); };
    const float s1 = side(a, b, p), s2 = side(b, c, p), s3 = side(c, a, p);
    // A point is inside when it lies on the same side of all three edges; accepting both signs
    // makes the corner order irrelevant.
    const bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
    return inside ? -d : d;
  });
}

SpriteRef RoundedBoxSprite(int width, int height, float radius, float outline) {
  const glm::vec2 half{width * 0.5f, height * 0.5f};
  const float r = std::min({radius, half.x, half.y});
  return Paint(width, height, outline, [=](glm::vec2 p) {
    const glm::vec2 q = glm::abs(p - half) - (half - glm::vec2(r));
    // The first term measures outside the inner box of corner centres, the second inside it. For
    // 40 by 20 with radius 5, the centre gives q = (-15, -5) and a distance of -10.
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
  });
}

}  // namespace rb::ui
