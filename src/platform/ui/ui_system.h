#pragma once
// The user interface's part of the frame: lays out every canvas of the loaded scenes, routes the pointers
// of the input system to buttons and sliders (at the start of the frame, after input), and draws the
// canvases over the 3D scene (Render, in the window only). Layout and routing need no GL.
//
// It also lets scripted input click UI objects by path: the click goes to the middle of the object on
// screen, and only lands when the object is shown, not covered by another element, and interactable.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "platform/core/system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace rb {
class World;
}

namespace rb::ui {

class UiRenderer;

// Where a UI object is this frame.
struct Placement {
  const Canvas* canvas = nullptr;
  Rect rect;                 // in the object's own rectangle space
  glm::mat3 toScreen{1.0f};  // rectangle space -> window pixels (origin top-left, y down)
  float alpha = 1;           // product of the canvas groups above
  bool interactable = true;  // every canvas group above allows interaction
  bool blocksRaycasts = true;
  float scale = 1;           // window pixels per rectangle unit (for text size)
};

class UiSystem : public WorldSystem {
 public:
  explicit UiSystem(World& world, const RunOptions& options = {});
  ~UiSystem() override;
  static UiSystem* Of(World& world);

  // The window size the canvases are laid out for, asked afresh every frame so that every resize and full
  // screen switch reaches them: the drawn window's, else the input system's, else the one set here.
  glm::ivec2 screenSize() const;
  void SetScreenSize(glm::ivec2 size) { screen_ = size; }

  // Lays out every canvas now (the frame does this before routing and before drawing).
  void Layout();
  // Canvases make themselves known when they are shown, so a frame need not search the scene for them.
  void AddCanvas(Canvas* canvas);
  // Where an object was placed by the last layout (nullptr if it is not on a shown canvas).
  const Placement* PlacementOf(const GameObject& object) const;
  // The object's bounds in window pixels.
  std::optional<Rect> ScreenRectOf(const GameObject& object) const;
  // The topmost graphic that takes the pointer at a window position, and the button or slider it belongs to.
  const Graphic* GraphicAt(glm::vec2 windowPos) const;
  Selectable* SelectableAt(glm::vec2 windowPos) const;

  // A click on an object, as scripted input does it. Returns "" when it landed, else why not.
  std::string Click(GameObject& target);
  // Where a finger would press the object (its middle, in window pixels): "" when it can be pressed there,
  // else why not, as for Click.
  std::string PressPoint(GameObject& target, glm::vec2& at);

  // The button or slider that has the keyboard and gamepad focus (nullptr: none).
  Selectable* focused() const { return focus_.get(); }
  void SetFocus(Selectable* s);

  void BeginFrame() override;
  void Render() override;
  void SceneChanged(Scene&) override;
  void Shutdown() override;

 private:
  struct Item {
    GameObject* object;
    const Graphic* graphic;  // may be null for objects that only hold others
    Placement placement;
  };
  // The button or slider of `target` and the middle of it on screen, or why it cannot be pressed.
  std::string Aim(GameObject& target, Selectable*& sel, const Placement*& pl, glm::vec2& at);
  void Visit(GameObject& object, const Placement& parent, const Rect& parentRect);
  void Route();
  void RouteShortcuts();
  void Navigate();
  void RefreshTints();
  std::vector<Selectable*> Focusable() const;
  // Keyboard and gamepad on menu canvases (ui_navigation.cpp).
  bool MenuShown() const;
  bool Reachable(const Selectable& s) const;
  Selectable* FirstFocus(const std::vector<Selectable*>& all) const;

  World& world_;
  std::vector<Ref<Canvas>> canvases_;  // every canvas seen, in the order they were first shown
  glm::ivec2 screen_{1280, 720};
  bool headless_;
  std::vector<Item> items_;  // in drawing order
  mutable std::unordered_map<const GameObject*, size_t> index_;  // item of each object, once asked for
  mutable bool indexed_ = false;
  std::vector<Ref<Selectable>> tinted_;  // the buttons and sliders of the items, for RefreshTints
  struct Capture {
    long long pointer;
    Ref<Selectable> target;
  };
  std::vector<Capture> captures_;
  struct ShortcutCapture {
    std::string input;
    Ref<Button> target;
  };
  std::vector<ShortcutCapture> shortcutCaptures_;  // buttons held down by their shortcut
  Ref<Selectable> focus_;
  bool steering_ = false;  // the player moves through a menu by keys or pad (not by pointer)
  std::unique_ptr<UiRenderer> renderer_;
  bool rendererFailed_ = false;
};

// Placement helpers.
glm::vec2 ToScreen(const Placement& p, glm::vec2 local);
std::optional<glm::vec2> ToLocal(const Placement& p, glm::vec2 screen);

}  // namespace rb::ui
