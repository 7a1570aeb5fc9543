/*
 * Turns a partly filled rectangle into a triangle list and registers the drawn element classes
 * under the names content uses. FillTriangles cleans the amount, then emits one quad for a
 * straight fill or a fan around the centre for a radial one. Its helpers compute texture
 * coordinates against the whole rectangle, so a partial fill reveals part of the picture instead
 * of squeezing it. TrianglesArea reads the same three-vertices-per-triangle layout back.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/core/registry.h"

namespace rb::ui {

Graphic::~Graphic() = default;

void Image::SetFillAmount(float amount) {
  // The test for not-a-number comes first because std::clamp would pass such a value straight
  // through.
  fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

namespace {

// A side of zero length gets coordinate 0 instead of a division by zero.
UiVertex Vertex(const Rect& r, glm::vec2 p) {
  glm::vec2 s = r.size();
  return {p, {s.x > 0 ? (p.x - r.min.x) / s.x : 0, s.y > 0 ? (p.y - r.min.y) / s.y : 0}};
}

// `a` is the corner with the smaller coordinates and `b` the opposite one; the two triangles share
// the diagonal from `a` to `b`.
void Quad(std::vector<UiVertex>& out, const Rect& r, glm::vec2 a, glm::vec2 b) {
  UiVertex v00 = Vertex(r, a), v11 = Vertex(r, b);
  UiVertex v10 = Vertex(r, {b.x, a.y}), v01 = Vertex(r, {a.x, b.y});
  out.insert(out.end(), {v00, v10, v11, v00, v11, v01});
}

// The point where a ray from the centre at `angle` (radians, 0 to the right, counter-clockwise) leaves the
// rectangle. Angles are those of the unit square the rectangle is stretched from, so corners sit at 45°.
glm::vec2 OnBoundary(const Rect& r, float angle) {
  glm::vec2 d{std::cos(angle), std::sin(angle)};
  float m = std::max(std::fabs(d.x), std::fabs(d.y));
  // Dividing by the larger component pushes the point from the unit circle out to the unit square:
  // at 45° (0.707, 0.707) becomes (1, 1), a corner. The divisor is at least about 0.707, so it
  // can't be zero.
  d /= m;
  return r.centre() + d * (r.size() * 0.5f);
}

}  // namespace

std::vector<UiVertex> FillTriangles(const Rect& r, FillMethod method, int origin, float amount, bool clockwise) {
  std::vector<UiVertex> out;
  float f = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
  if (f <= 0) return out;
  const glm::vec2 lo = r.min, hi = r.max, size = r.size();
  switch (method) {
    case FillMethod::None:
      Quad(out, r, lo, hi);
      break;
    case FillMethod::Horizontal:
      if (origin == 1) Quad(out, r, {hi.x - size.x * f, lo.y}, hi);
      else Quad(out, r, lo, {lo.x + size.x * f, hi.y});
      break;
    case FillMethod::Vertical:
      if (origin == 1) Quad(out, r, {lo.x, hi.y - size.y * f}, hi);
      else Quad(out, r, lo, {hi.x, lo.y + size.y * f});
      break;
    case FillMethod::Radial360: {
      if (f >= 1) {
        Quad(out, r, lo, hi);
        break;
      }
      constexpr float kPi = 3.14159265358979f;
      // Origin 0 bottom, 1 right, 2 top, 3 left.
      const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};
      float start = starts[std::clamp(origin, 0, 3)];
      // A clockwise sweep is negative. With origin 2, amount 0.25 and clockwise, the fan starts at
      // 90° and ends at 0°, passing the corner at 45°, which gives two triangles.
      float sweep = f * 2 * kPi * (clockwise ? -1.0f : 1.0f);
      // The fan's edge runs straight between corners, so its points are the start, the corners passed, the end.
      std::vector<float> angles{start};
      for (int k = -8; k <= 8; ++k) {
        float corner = kPi / 4 + k * kPi / 2;
        // Dividing by the signed sweep makes the same 0..1 test work in both directions. Corners
        // at either end are dropped, as they would only add a triangle with no area.
        float along = (corner - start) / sweep;  // 0..1 inside the sweep
        if (along > 1e-6f && along < 1 - 1e-6f) angles.push_back(corner);
      }
      angles.push_back(start + sweep);
      // Corners were found in rising angle, which is backwards for a clockwise sweep. The first
      // and last entries stay in place.
      std::sort(angles.begin() + 1, angles.end() - 1,
                [&](float a, float b) { return (a - start) / sweep < (b - start) / sweep; });
      UiVertex c = Vertex(r, r.centre());
      for (size_t i = 0; i + 1 < angles.size(); ++i) {
        UiVertex a = Vertex(r, OnBoundary(r, angles[i]));
        UiVertex b = Vertex(r, OnBoundary(r, angles[i + 1]));
        out.insert(out.end(), {c, a, b});
      }
      break;
    }
  }
  return out;
}

float TrianglesArea(const std::vector<UiVertex>& t) {
  float area = 0;
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    glm::vec2 a = t[i + 1].pos - t[i].pos, b = t[i + 2].pos - t[i].pos;
    // The absolute value makes the winding irrelevant, so clockwise fans count as positive area
    // too.
    area += std::fabs(a.x * b.y - a.y * b.x) * 0.5f;
  }
  return area;
}

REGISTER_BEHAVIOUR(Graphic,
    Field("color", &Graphic::color),
    Field("raycastTarget", &Graphic::raycastTarget));

REGISTER_BEHAVIOUR(Image,
    Extends<Graphic>(),
    Field("sprite", &Image::sprite),
    Field("fillMethod", &Image::fillMethod),
    Field("fillOrigin", &Image::fillOrigin),
    Field("fillAmount", &Image::fillAmount),
    Field("fillClockwise", &Image::fillClockwise),
    Field("preserveAspect", &Image::preserveAspect),
    Field("cornerRadius", &Image::cornerRadius),
    Field("shadow", &Image::shadow),
    Op("SetFillAmount", &Image::SetFillAmount));

REGISTER_BEHAVIOUR(RawImage,
    Extends<Image>(),
    Field("texture", &RawImage::sprite));

REGISTER_BEHAVIOUR(Panel, Extends<Image>());

REGISTER_BEHAVIOUR(Text,
    Extends<Graphic>(),
    Field("text", &Text::text),
    Field("fontSize", &Text::fontSize),
    Field("alignment", &Text::alignment),
    Field("bold", &Text::bold),
    Field("wrap", &Text::wrap),
    Field("bestFit", &Text::bestFit),
    Op("SetText", &Text::SetText));

}  // namespace rb::ui
