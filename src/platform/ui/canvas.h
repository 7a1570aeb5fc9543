#pragma once
// The screen the user interface lives on.
//
// A Canvas is the root of a tree of UI objects. It is laid out at a reference resolution and scaled to the
// window with one factor for both axes, so nothing is stretched: with `matchWidthOrHeight` 1 (the default)
// the canvas keeps the reference height and grows or shrinks sideways with the window's aspect (phones are
// 16:9 to 20:9), with 0 it keeps the width, and between the two it blends them.
//
// Canvas units have their origin at the bottom-left corner, x to the right and y up. Each UI object is
// placed in the rectangle of its parent by its RectTransform (anchors, pivot, position, size, as below);
// an object without one fills its parent's rectangle. The object's Transform adds to that: its local x, y
// move it, its local scale scales it and its rotation about z turns it, about the pivot. That is what
// animations and code that move, pulse or spin UI objects change.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/animation/color_target.h"
#include "platform/core/behaviour.h"

namespace rb::ui {

struct Rect {
  glm::vec2 min{0, 0}, max{0, 0};
  glm::vec2 size() const { return max - min; }
  glm::vec2 centre() const { return (min + max) * 0.5f; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class Canvas : public Behaviour {
 public:
  glm::vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 1;  // 0: keep the width, 1: keep the height
  int sortingOrder = 0;          // canvases with a higher order are drawn over, and take the pointer first
  // A menu screen (see UiSystem's keyboard and gamepad rules): the arrow keys move the focus too, locked
  // buttons can take it, and it stays on the screen while panels come and go.
  bool menuNavigation = false;

  void OnEnable() override;

  // Window pixels per canvas unit for a window of this size.
  float ScaleFor(glm::ivec2 screen) const;
  // The canvas size in canvas units for a window of this size.
  glm::vec2 SizeFor(glm::ivec2 screen) const;
};

// Anchors and size of a UI object inside its parent's rectangle (all in canvas units):
//   the anchors mark fractions of the parent (0,0 bottom-left .. 1,1 top-right); with both anchors at one
//   point the object has the size `sizeDelta`; with anchors apart the object stretches between them and
//   `sizeDelta` is added to that span. `anchoredPosition` moves the pivot away from the anchors' reference
//   point; `pivot` is the object's own point (0..1) that is placed there and that it scales and turns about.
class RectTransform : public Behaviour {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0, 0};
  glm::vec2 sizeDelta{100, 100};

  // The rectangle of this object within a parent rectangle (before the Transform's move, scale and turn).
  Rect RectIn(const Rect& parent) const;
  // The pivot point within a parent rectangle.
  glm::vec2 PivotIn(const Rect& parent) const;

  void SetAnchors(glm::vec2 min, glm::vec2 max) { anchorMin = min; anchorMax = max; }
  void Stretch() { anchorMin = {0, 0}; anchorMax = {1, 1}; sizeDelta = {0, 0}; }
};

// Fades, locks or lets the pointer through a whole tree of UI objects.
class CanvasGroup : public Behaviour, public ColorTarget {
 public:
  float alpha = 1;
  bool interactable = true;    // false: buttons and sliders below ignore the pointer
  bool blocksRaycasts = true;  // false: the pointer passes through everything below

  glm::vec4 animatedColor() const override { return {1, 1, 1, alpha}; }
  void SetAnimatedColor(const glm::vec4& c) override { alpha = c.a; }
};

}  // namespace rb::ui
