#pragma once
// A headless world with input and UI, and helpers to build small canvases in code and to press the pointer.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace rb::ui::test {

struct UiWorld {
  World world;
  InputSystem* input;
  UiSystem* ui;

  explicit UiWorld(const RunOptions& options = {}) : world(options) {
    input = static_cast<InputSystem*>(world.AddSystem(std::make_unique<InputSystem>(world, options), 10));
    ui = static_cast<UiSystem*>(world.AddSystem(std::make_unique<UiSystem>(world, options), 200));
  }

  void Frame() { world.Frame(1.0 / 60.0); }

  GameObject* MakeCanvas(glm::vec2 reference = {1280, 720}) {
    GameObject* o = world.CreateObject("Canvas");
    o->AddComponent<Canvas>()->referenceResolution = reference;
    return o;
  }
  // A UI object with a rectangle of `size` whose pivot sits at `at` (canvas units from the bottom-left).
  GameObject* MakeRect(const std::string& name, GameObject* parent, glm::vec2 at, glm::vec2 size) {
    GameObject* o = world.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    return o;
  }
  Button* MakeButton(const std::string& name, GameObject* parent, glm::vec2 at, glm::vec2 size = {200, 80}) {
    GameObject* o = MakeRect(name, parent, at, size);
    o->AddComponent<Image>();
    return o->AddComponent<Button>();
  }
  GameObject* MakePanel(const std::string& name, GameObject* parent) {
    GameObject* o = world.CreateObject(name, parent);
    o->AddComponent<RectTransform>()->Stretch();
    o->AddComponent<Panel>();
    return o;
  }

  // Window pixels (y down) of a canvas point (y up) on a 1280x720 window with a 1280x720 canvas.
  static glm::vec2 Screen(glm::vec2 canvas) { return {canvas.x, 720 - canvas.y}; }

  void PressAt(glm::vec2 window) {
    input->InjectMouseMove(window);
    input->InjectMouseButton(MouseButton::Left, true);
  }
  void ReleaseAt(glm::vec2 window) {
    input->InjectMouseMove(window);
    input->InjectMouseButton(MouseButton::Left, false);
  }
  // A click at a window position: pressed in one frame, let go in the next.
  void ClickAt(glm::vec2 window) {
    PressAt(window);
    Frame();
    ReleaseAt(window);
    Frame();
  }
};

// Writes a button's events into a list ("press", "release", "click").
inline void Record(Button* b, std::vector<std::string>& log, const std::string& prefix = "") {
  b->onPress.AddListener([&log, prefix] { log.push_back(prefix + "press"); });
  b->onRelease.AddListener([&log, prefix] { log.push_back(prefix + "release"); });
  b->onClick.AddListener([&log, prefix] { log.push_back(prefix + "click"); });
}

inline std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

}  // namespace rb::ui::test
