// Keyboard and gamepad: moving the focus between buttons and sliders and working them (the rules are in
// selectable.h).
#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/ui_system.h"

namespace rb::ui {

namespace {

// An element without a canvas counts as not on a menu, since the pointer is tested before it is
// followed.
bool OnMenu(const Placement& p) { return p.canvas && p.canvas->menuNavigation; }

bool CancelPressed(const InputSystem& input) {
  return input.GetKeyDown(Key::Escape) || input.GetPadButtonDown(PadButton::B);
}

bool PointerPressed(const InputSystem& input) {
  return std::any_of(input.pointers().begin(), input.pointers().end(),
                     [](const PointerState& p) { return p.pressedThisFrame; });
}

}  // namespace

bool UiSystem::MenuShown() const {
  return std::any_of(items_.begin(), items_.end(), [](const Item& i) { return OnMenu(i.placement); });
}

// Asks the pointer's own hit test what lies at the element's centre, so one that is covered there
// or not laid out is unreachable. A locked element can still be reachable: the hit test does not
// look at IsInteractable.
bool UiSystem::Reachable(const Selectable& s) const {
  auto r = ScreenRectOf(*s.gameObject());
  return r && SelectableAt(r->centre()) == &s;
}

// The list keeps the drawing order of items_, which is the order Tab steps through.
std::vector<Selectable*> UiSystem::Focusable() const {
  std::vector<Selectable*> out;
  for (const Item& item : items_)
    for (auto* s : item.object->GetComponents<Selectable>()) {
      if (!s->isActiveAndEnabled()) continue;
      // On a menu a locked element may hold the focus as long as it is not covered; elsewhere it
      // must be unlocked, but may be covered.
      if (OnMenu(item.placement) ? Reachable(*s) : s->IsInteractable()) out.push_back(s);
    }
  return out;
}

// Needs a non-empty list, which Navigate makes sure of by returning early.
Selectable* UiSystem::FirstFocus(const std::vector<Selectable*>& all) const {
  for (Selectable* s : all)
    if (s->firstFocus && s->IsInteractable()) return s;
  // The first unlocked element that is not a way back.
  for (Selectable* s : all) {
    auto* b = dynamic_cast<Button*>(s);
    if (s->IsInteractable() && !(b && b->shortcut == "Cancel")) return s;
  }
  for (Selectable* s : all)
    if (s->IsInteractable()) return s;
  // Everything is locked, which can happen on a menu, where locked elements are listed too.
  return all.front();
}

// Keeps focus_ and the element's own focused_ flag in step. The old flag is cleared first, so
// focusing the same element again leaves it set.
void UiSystem::SetFocus(Selectable* s) {
  if (Selectable* old = focus_.get()) old->focused_ = false;
  focus_ = s;
  if (s) s->focused_ = true;
}

// Uses the layout made at the start of BeginFrame. A frame does one thing at most: Tab comes
// before a direction, and a direction before submit.
void UiSystem::Navigate() {
  auto* input = world_.GetSystem<InputSystem>();
  if (!input) return;
  const bool menu = MenuShown();
  if (!menu) steering_ = false;
  if (menu && PointerPressed(*input)) {
    steering_ = false;  // the mouse or a finger took over
    SetFocus(nullptr);
  }
  std::vector<Selectable*> all = Focusable();
  Selectable* f = focus_.get();
  // The list holds only what can take the focus now. On a menu that is being steered, FirstFocus
  // picks a replacement further down in the same frame.
  if (f && std::find(all.begin(), all.end(), f) == all.end()) {
    SetFocus(nullptr);  // hidden or locked since
    f = nullptr;
  }
  if (!menu && CancelPressed(*input)) {
    SetFocus(nullptr);
    return;
  }
  if (all.empty()) return;

  glm::vec2 dir{0, 0};  // window pixels, y down
  // Each later test overwrites the earlier ones, so dir has one axis only: with up and right
  // together, right wins. The arrow keys count on menus only, the pad everywhere.
  if (input->GetPadButtonDown(PadButton::DPadUp) || (menu && input->GetKeyDown(Key::Up))) dir = {0, -1};
  if (input->GetPadButtonDown(PadButton::DPadDown) || (menu && input->GetKeyDown(Key::Down))) dir = {0, 1};
  if (input->GetPadButtonDown(PadButton::DPadLeft) || (menu && input->GetKeyDown(Key::Left))) dir = {-1, 0};
  if (input->GetPadButtonDown(PadButton::DPadRight) || (menu && input->GetKeyDown(Key::Right))) dir = {1, 0};
  const bool tab = input->GetKeyDown(Key::Tab);
  const bool submit = input->GetKeyDown(Key::Return) || input->GetPadButtonDown(PadButton::A);
  if (menu && (tab || submit || dir != glm::vec2(0, 0) || CancelPressed(*input))) steering_ = true;
  // On a menu the focus stays on the screen: the first key only shows where it is.
  if (menu && steering_ && !f) {
    SetFocus(FirstFocus(all));
    return;
  }

  if (tab) {
    const bool shift = input->GetKey(Key::LeftShift) || input->GetKey(Key::RightShift);
    auto it = f ? std::find(all.begin(), all.end(), f) : all.end();
    // The size is added before 1 is taken off so that the unsigned index cannot drop below zero:
    // with 5 elements, going back from 0 gives (0 + 5 - 1) % 5 = 4.
    size_t i = it == all.end() ? (shift ? all.size() - 1 : 0)
               : shift         ? (static_cast<size_t>(it - all.begin()) + all.size() - 1) % all.size()
                               : (static_cast<size_t>(it - all.begin()) + 1) % all.size();
    SetFocus(all[i]);
    return;
  }

  if (dir != glm::vec2(0, 0)) {
    // Left and right work a focused slider by a tenth of its range, 5 for a range of 0 to 50. A
    // locked slider still uses up the press, so the focus leaves it by up, down or Tab.
    if (auto* slider = dynamic_cast<Slider*>(f); slider && dir.y == 0) {
      if (slider->IsInteractable())
        slider->SetValue(slider->GetValue() + dir.x * 0.1f * (slider->maxValue - slider->minValue));
      return;
    }
    if (!f) {
      SetFocus(all.front());
      return;
    }
    auto centre = [&](const Selectable* s) {
      auto r = ScreenRectOf(*s->gameObject());
      return r ? r->centre() : glm::vec2(0, 0);
    };
    glm::vec2 from = centre(f);
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : all) {
      if (s == f) continue;
      glm::vec2 d = centre(s) - from;
      float along = d.x * dir.x + d.y * dir.y;
      // Leaves out what lies behind or level with the focused element.
      if (along <= 0.5f) continue;
      float across = std::fabs(d.x * dir.y - d.y * dir.x);
      // An element 100 ahead and 40 aside scores 180 and loses to one 150 straight ahead. On equal
      // scores the one drawn earlier stays.
      float score = along + 2 * across;  // prefer what lies straight ahead
      if (!best || score < bestScore) {
        best = s;
        bestScore = score;
      }
    }
    if (best) SetFocus(best);
    return;
  }

  if (f && submit)
    if (auto* button = dynamic_cast<Button*>(f)) button->Click();  // a locked button stays unpressed
}

}  // namespace rb::ui
