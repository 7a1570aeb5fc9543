/*
 * Holds the press, focus and value state of buttons and sliders and turns pointer calls into
 * events. Selectable records whether a press is held and still over the element; Button raises its
 * events around that record, and Slider converts the pointer's position into a value. Pointer
 * calls don't touch the tint, which changes only when RefreshTint runs. Slider values pass through
 * Clamp before they are stored by its methods.
 */
#include "platform/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "platform/core/registry.h"

namespace rb::ui {

Selectable::~Selectable() = default;

void Selectable::Awake() {
  // A graphic set beforehand is kept. The choice must precede RefreshTint, which has nothing to
  // tint without it.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  RefreshTint();
}

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  // The walk starts at the element's own object, so a group there counts too; disabled groups are
  // ignored.
  for (GameObject* o = gameObject(); o; o = o->parent())
    for (auto* g : o->GetComponents<CanvasGroup>())
      if (g->enabled() && !g->interactable) return false;
  return true;
}

void Selectable::PointerDown(glm::vec2, const Rect&) {
  pressed_ = true;
  pointerOver_ = true;
}

// The press itself is kept when the pointer strays, so isPressed() turns true again when it comes
// back.
void Selectable::PointerDrag(glm::vec2, const Rect&, bool over) { pointerOver_ = over; }

void Selectable::PointerUp(bool) {
  pressed_ = false;
  pointerOver_ = false;
}

void Selectable::PointerCancel() {
  pressed_ = false;
  pointerOver_ = false;
}

void Selectable::RefreshTint() {
  // The mark is handled before the early return, so it works on an element with no graphic.
  if (GameObject* mark = lockedMark.get()) mark->SetActive(!IsInteractable());
  Graphic* g = targetGraphic.get();
  if (!g) return;
  // The order sets the priority: locked beats pressed, and pressed beats focused.
  g->stateTint = !IsInteractable() ? disabledColor
                : isPressed()       ? pressedColor
                : focused_          ? highlightedColor
                                    : normalColor;
}

// ---- Button ----

void Button::PointerDown(glm::vec2 local, const Rect& rect) {
  // The base call goes first so that handlers of onPress already see the button as pressed.
  Selectable::PointerDown(local, rect);
  onPress.Invoke();
}

void Button::PointerUp(bool over) {
  // Remembered because the base call clears it. A release after PointerCancel, or with no press
  // before it, raises no event.
  bool wasPressed = pressed_;
  Selectable::PointerUp(over);
  if (!wasPressed) return;
  onRelease.Invoke();
  // A handler of onRelease may have hidden or locked the button; then there is no click.
  if (over && isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

bool Button::Click() {
  if (!isActiveAndEnabled() || !IsInteractable()) return false;
  // Button never uses the position, so a zero point and an empty rectangle will do.
  PointerDown({0, 0}, Rect{});
  PointerUp(true);
  return true;
}

// ---- Slider ----

void Slider::Awake() {
  Selectable::Awake();
  // A range of 10..2 becomes 2..10. This has to come before normalizedValue, which returns 0 for a
  // reversed range.
  if (!(maxValue >= minValue)) std::swap(minValue, maxValue);
  value = Clamp(value);
  UpdateVisuals();
}

float Slider::Clamp(float v) const {
  if (std::isnan(v)) v = minValue;
  // The bounds are sorted again because the fields are public and can be reversed at other times,
  // and std::clamp requires ordered bounds.
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::normalizedValue() const {
  float span = maxValue - minValue;
  return span > 0 ? (value - minValue) / span : 0;
}

void Slider::SetValueWithoutNotify(float v) {
  value = Clamp(v);
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  float nv = Clamp(v);
  // Compared after clamping, so pushing a slider at its maximum further up raises nothing. The
  // visuals are still redrawn, in case `value` was written directly.
  if (nv == value) {
    UpdateVisuals();
    return;
  }
  value = nv;
  UpdateVisuals();
  // Raised last, so handlers find the value and the bar up to date. The payload is a float, and
  // std::any_cast must ask for exactly that type.
  onValueChanged.Invoke(std::any(value));
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  if (GameObject* fill = fillRect.get()) {
    Image* img = fill->GetComponent<Image>();
    if (img && img->fillMethod != FillMethod::None) {
      img->SetFillAmount(n);
    } else if (auto* rt = fill->GetComponent<RectTransform>()) {
      // Without a fill method the rectangle itself is stretched, from the left end to the value.
      rt->anchorMin.x = 0;
      rt->anchorMax.x = n;
    }
  }
  if (GameObject* handle = handleRect.get())
    if (auto* rt = handle->GetComponent<RectTransform>()) rt->anchorMin.x = rt->anchorMax.x = n;
}

void Slider::SetFromPointer(glm::vec2 local, const Rect& rect) {
  float w = rect.size().x;
  if (w <= 0) return;
  float n = std::clamp((local.x - rect.min.x) / w, 0.0f, 1.0f);
  // On a bar from -100 to 100 with range 0..10, a pointer at 50 gives 0.75 and so 7.5, or 8 with
  // wholeNumbers.
  SetValue(minValue + n * (maxValue - minValue));
}

void Slider::PointerDown(glm::vec2 local, const Rect& rect) {
  Selectable::PointerDown(local, rect);
  SetFromPointer(local, rect);
}

void Slider::PointerDrag(glm::vec2 local, const Rect& rect, bool over) {
  Selectable::PointerDrag(local, rect, over);
  // A held slider follows the pointer even when it strays off the bar.
  SetFromPointer(local, rect);
}

REGISTER_BEHAVIOUR(Selectable,
    Field("interactable", &Selectable::interactable),
    Field("targetGraphic", &Selectable::targetGraphic),
    Field("normalColor", &Selectable::normalColor),
    Field("pressedColor", &Selectable::pressedColor),
    Field("highlightedColor", &Selectable::highlightedColor),
    Field("disabledColor", &Selectable::disabledColor),
    Field("firstFocus", &Selectable::firstFocus),
    Field("lockedMark", &Selectable::lockedMark),
    Op("SetInteractable", &Selectable::SetInteractable));

REGISTER_BEHAVIOUR(Button,
    Extends<Selectable>(),
    Field("onClick", &Button::onClick),
    Field("onPress", &Button::onPress),
    Field("onRelease", &Button::onRelease),
    Field("shortcut", &Button::shortcut));

REGISTER_BEHAVIOUR(Slider,
    Extends<Selectable>(),
    Field("minValue", &Slider::minValue),
    Field("maxValue", &Slider::maxValue),
    Field("value", &Slider::value),
    Field("wholeNumbers", &Slider::wholeNumbers),
    Field("fillRect", &Slider::fillRect),
    Field("handleRect", &Slider::handleRect),
    Field("onValueChanged", &Slider::onValueChanged),
    Op("SetValue", &Slider::SetValue));

}  // namespace rb::ui
