/*
 * Works out the canvas scale and places UI rectangles inside their parents. SizeFor divides the
 * window by ScaleFor's factor, and RectIn hangs the rectangle on the point from PivotIn, so both
 * must read the anchors alike. The registrations at the end tie field names to members.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

namespace rb::ui {

void Canvas::OnEnable() {
  if (UiSystem* ui = UiSystem::Of(world())) ui->AddCanvas(this);
}

float Canvas::ScaleFor(glm::ivec2 screen) const {
  // A zero extent would break the divisions and logarithms; the factor 1 also lets SizeFor divide
  // by it.
  if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // Blend the two axes' scales in log space, so that halving one and doubling the other cancel out.
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  float w = std::log2(static_cast<float>(screen.x) / referenceResolution.x);
  float h = std::log2(static_cast<float>(screen.y) / referenceResolution.y);
  // For 2560x720 against 1280x720, w is 1 and h is 0: a match of 0 gives 2, 0.5 gives about 1.41
  // and 1 gives 1.
  return std::exp2(w + (h - w) * m);
}

glm::vec2 Canvas::SizeFor(glm::ivec2 screen) const {
  float s = ScaleFor(screen);
  return {static_cast<float>(screen.x) / s, static_cast<float>(screen.y) / s};
}

Rect RectTransform::RectIn(const Rect& parent) const {
  glm::vec2 psize = parent.size();
  glm::vec2 aMin = parent.min + anchorMin * psize;
  glm::vec2 aMax = parent.min + anchorMax * psize;
  glm::vec2 size = (aMax - aMin) + sizeDelta;
  glm::vec2 p = PivotIn(parent);
  Rect r;
  // In a 1280x720 parent at the origin the default fields put the pivot at (640, 360) and min at
  // (590, 310).
  r.min = p - size * pivot;
  r.max = r.min + size;
  return r;
}

glm::vec2 RectTransform::PivotIn(const Rect& parent) const {
  glm::vec2 psize = parent.size();
  glm::vec2 aMin = parent.min + anchorMin * psize;
  glm::vec2 aMax = parent.min + anchorMax * psize;
  return aMin + (aMax - aMin) * pivot + anchoredPosition;
}

REGISTER_BEHAVIOUR(Canvas,
    Field("referenceResolution", &Canvas::referenceResolution),
    Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight),
    Field("sortingOrder", &Canvas::sortingOrder),
    Field("menuNavigation", &Canvas::menuNavigation));

REGISTER_BEHAVIOUR(RectTransform,
    Field("anchorMin", &RectTransform::anchorMin),
    Field("anchorMax", &RectTransform::anchorMax),
    Field("pivot", &RectTransform::pivot),
    Field("anchoredPosition", &RectTransform::anchoredPosition),
    Field("sizeDelta", &RectTransform::sizeDelta));

REGISTER_BEHAVIOUR(CanvasGroup,
    Field("alpha", &CanvasGroup::alpha),
    Field("interactable", &CanvasGroup::interactable),
    Field("blocksRaycasts", &CanvasGroup::blocksRaycasts));

}  // namespace rb::ui
