#pragma once
// Rounded rectangles for the interface, drawn as nine pieces of one small round picture: the corners take
// its quarters, the edges and the middle stretch its middle row and column, so the corners stay round at
// any size. The pictures are a disc (filled boxes), a ring (the focus outline) and a soft disc (shadows).
#include <vector>

#include "platform/render/image.h"
#include "platform/ui/graphic.h"

namespace rb::ui {

enum class RoundShape { Disc, Ring, Soft };

// The round picture: (2 * radius + 1) pixels square, white, with the shape in its alpha. `ring` is the
// ring's thickness in pixels.
ImagePixels RoundPicture(RoundShape shape, int radius, float ring = 0);

// Triangles covering `r` with corners of `radius` (clamped to half the shorter side), with texture
// coordinates into a round picture of `pictureRadius` pixels.
std::vector<UiVertex> NineSliceTriangles(const Rect& r, float radius, int pictureRadius);

// The part of `r` that a horizontal or vertical fill of `amount` (0..1) covers from its origin.
Rect FilledPart(const Rect& r, FillMethod method, int origin, float amount);

}  // namespace rb::ui
