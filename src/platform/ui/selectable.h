#pragma once
// What the pointer works: buttons and sliders.
//
// The pointer (mouse or a finger) goes to the topmost graphic under it that takes the pointer; the first
// button or slider on that graphic's object or above it receives the press. Hidden objects, disabled
// behaviours and objects under a canvas group that blocks nothing are never hit. A button or slider that is
// not interactable (its own flag, or a canvas group above it) swallows the press and does nothing.
//
// A button raises onPress when pressed, onRelease when let go, and onClick when let go while the pointer
// is still over it. Content binds these to operations by name:
//
//   { "type": "Button", "onClick": [ { "target": "/Menu/Controller", "op": "PlayButtonClick" } ] }
//
// A slider takes its value (minValue..maxValue, 0..1 by default) from where the pointer is along it while
// held, and raises onValueChanged with the new value (a float) whenever the value changes.
//
// A button may name a shortcut, a named input button ("Fire", "Pause"; see InputSystem): pressing that input
// presses the button as a finger on its centre would, and letting go releases it (a click). Only a button a
// finger could reach there takes it: hidden, locked or covered buttons ignore their shortcut, so a panel in
// front (the pause panel, say) takes the key from the buttons behind it.
//
//   { "type": "Button", "shortcut": "Pause", "onClick": [ ... ] }
//
// Keyboard and gamepad: Tab (Shift+Tab back) and the pad's D-pad move the focus between the shown,
// interactable buttons and sliders; Return or the pad's A clicks the focused button; left and right on the
// D-pad move a focused slider by a tenth; Escape or the pad's B drops the focus. The focused element is
// drawn with a bright ring around it.
//
// On a menu canvas (Canvas::menuNavigation) the arrow keys work as the D-pad does; the focus goes only to
// what a finger could reach (not to buttons under a panel in front), and also to locked buttons, which it
// shows but cannot press; Escape and B leave the focus alone (they work the back buttons through their
// "Cancel" shortcut). Once the player has steered by keys or pad, the focus stays on the screen: when its
// button goes (its panel hidden), it lands on the new panel's button marked `firstFocus`, else on its first
// unlocked button. A press of the mouse or a finger hands the menu back to the pointer and hides the focus.
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/game_event.h"
#include "platform/ui/graphic.h"

namespace rb::ui {

class Selectable : public Behaviour {
 public:
  ~Selectable() override = 0;
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // tinted by the state; the object's own graphic when not set
  glm::vec4 normalColor{1, 1, 1, 1};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
  glm::vec4 highlightedColor{1.0f, 0.92f, 0.6f, 1};  // while it has the keyboard or gamepad focus
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  bool firstFocus = false;  // on a menu canvas: where the focus lands first when its panel comes up
  Ref<GameObject> lockedMark;  // shown while the element is locked (a padlock over a level button, say)

  void Awake() override;
  void SetInteractable(bool value) { interactable = value; }
  // Its own flag and every canvas group above it allow interaction.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_ && pointerOver_; }
  bool hasFocus() const { return focused_; }

  // ---- pointer routing (the UI system calls these; `local` is in the object's rectangle space) ----
  virtual void PointerDown(glm::vec2 local, const Rect& rect);
  virtual void PointerDrag(glm::vec2 local, const Rect& rect, bool over);
  virtual void PointerUp(bool over);
  virtual void PointerCancel();  // the press ended without a release (hidden, locked, destroyed)

  // Puts the state's tint on the target graphic, and shows the locked mark while locked.
  void RefreshTint();

 protected:
  bool pressed_ = false;
  bool pointerOver_ = false;

 private:
  friend class UiSystem;
  bool focused_ = false;
};

class Button : public Selectable {
 public:
  GameEvent onClick;
  GameEvent onPress;
  GameEvent onRelease;
  std::string shortcut;  // a named input button that works this button; empty: none

  void PointerDown(glm::vec2 local, const Rect& rect) override;
  void PointerUp(bool over) override;

  // A whole click from code (press, release, click), when the button is shown and interactable;
  // returns whether it happened.
  bool Click();
};

class Slider : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  float value = 0;
  bool wholeNumbers = false;
  Ref<GameObject> fillRect;    // an image filled to the value, or a rectangle stretched to it
  Ref<GameObject> handleRect;  // a rectangle moved along to the value
  GameEvent onValueChanged;    // raised with the new value (float)

  void Awake() override;
  // Clamped to the range (and rounded with wholeNumbers); raises onValueChanged when the value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float GetValue() const { return value; }
  float normalizedValue() const;

  void PointerDown(glm::vec2 local, const Rect& rect) override;
  void PointerDrag(glm::vec2 local, const Rect& rect, bool over) override;

 private:
  float Clamp(float v) const;
  void UpdateVisuals();
  void SetFromPointer(glm::vec2 local, const Rect& rect);
};

}  // namespace rb::ui
