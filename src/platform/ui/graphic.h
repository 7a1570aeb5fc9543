#pragma once
// What the user interface draws: panels, images (with a fill amount), pictures and text labels.
//
//   auto* gauge = ui.nosImage;                    // an rb::ui::Image
//   gauge->SetFillAmount(nitro / 100.0f);         // 0..1, horizontal, vertical or radial per content
//   label->SetText(std::to_string(coins));        // an rb::ui::Text
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/animation/color_target.h"
#include "platform/core/behaviour.h"
#include "platform/render/enum_field.h"
#include "platform/ui/canvas.h"
#include "platform/ui/sprite.h"

namespace rb::ui {

// A drawn element. Its colour multiplies its picture; the pointer hits it where it is drawn when
// `raycastTarget` is set.
class Graphic : public Behaviour, public ColorTarget {
 public:
  ~Graphic() override = 0;
  glm::vec4 color{1, 1, 1, 1};
  bool raycastTarget = true;

  void SetColor(const glm::vec4& c) { color = c; }
  glm::vec4 animatedColor() const override { return color; }
  void SetAnimatedColor(const glm::vec4& c) override { color = c; }

  // The tint a button or slider puts on its graphic for its state (pressed, not interactable).
  glm::vec4 stateTint{1, 1, 1, 1};
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// An image: a picture (or a plain colour when it has none), optionally only partly filled. Fill origins:
// horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 0 bottom, 1 right, 2 top, 3 left.
class Image : public Graphic {
 public:
  SpriteRef sprite;
  FillMethod fillMethod = FillMethod::None;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool preserveAspect = false;
  // Rounded corners of this radius (canvas units) on an image with no picture, and a soft shadow that
  // spreads this far around it (0: none). A horizontal or vertical fill keeps the rounded ends.
  float cornerRadius = 0;
  float shadow = 0;

  void Awake() override { SetFillAmount(fillAmount); }
  // Clamped to 0..1; a value that is not a number counts as 0.
  void SetFillAmount(float amount);
  float GetFillAmount() const { return fillAmount; }
  void SetSprite(SpriteRef s) { sprite = std::move(s); }
  bool hasSprite() const { return sprite != nullptr; }
};

// A picture shown as it is (downloaded pictures, ad images); the same as an image, named for its use.
class RawImage : public Image {
 public:
  void SetTexture(SpriteRef s) { SetSprite(std::move(s)); }
  const SpriteRef& texture() const { return sprite; }
};

// A screen, pop-up or bar of the interface: an image that is usually a plain translucent colour.
class Panel : public Image {
 public:
  Panel() { color = {0.08f, 0.09f, 0.12f, 0.85f}; }
};

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

// A text label drawn with the DejaVu fonts.
class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }  // labels let the pointer through to what they sit on
  std::string text;
  int fontSize = 28;  // canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  bool wrap = true;       // break lines at the rectangle's width
  bool bestFit = false;   // shrink to fit the rectangle

  void SetText(std::string t) { text = std::move(t); }
  const std::string& GetText() const { return text; }
};

// ---- geometry (no GL needed) ----

struct UiVertex {
  glm::vec2 pos;  // in the element's rectangle space
  glm::vec2 uv;   // 0..1 across the rectangle, v up
};
// Triangles (three vertices each) that cover the filled part of a rectangle.
std::vector<UiVertex> FillTriangles(const Rect& r, FillMethod method, int origin, float amount, bool clockwise);
// The area those triangles cover (for checks).
float TrianglesArea(const std::vector<UiVertex>& triangles);

}  // namespace rb::ui

RB_ENUM_NAMES(rb::ui::FillMethod, {rb::ui::FillMethod::None, "None"}, {rb::ui::FillMethod::Horizontal, "Horizontal"},
              {rb::ui::FillMethod::Vertical, "Vertical"}, {rb::ui::FillMethod::Radial360, "Radial360"})
RB_ENUM_NAMES(rb::ui::TextAnchor, {rb::ui::TextAnchor::UpperLeft, "UpperLeft"},
              {rb::ui::TextAnchor::UpperCenter, "UpperCenter"}, {rb::ui::TextAnchor::UpperRight, "UpperRight"},
              {rb::ui::TextAnchor::MiddleLeft, "MiddleLeft"}, {rb::ui::TextAnchor::MiddleCenter, "MiddleCenter"},
              {rb::ui::TextAnchor::MiddleRight, "MiddleRight"}, {rb::ui::TextAnchor::LowerLeft, "LowerLeft"},
              {rb::ui::TextAnchor::LowerCenter, "LowerCenter"}, {rb::ui::TextAnchor::LowerRight, "LowerRight"})
