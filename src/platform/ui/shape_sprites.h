#pragma once
// Icons drawn from simple shapes, made in code so they stay sharp at any size: a white shape with a dark
// outline, tinted by the image's colour (the outline stays dark, so the icon reads on any background).
#include "platform/ui/sprite.h"

namespace rb::ui {

// A triangle pointing to the right (+x) in a square picture of `size` pixels, with an outline of `outline`
// pixels. Turn the image to point it elsewhere.
SpriteRef TriangleSprite(int size = 64, float outline = 4);
// A rectangle with rounded corners of `radius` pixels and an outline, `width` by `height` pixels.
SpriteRef RoundedBoxSprite(int width, int height, float radius, float outline);

}  // namespace rb::ui
