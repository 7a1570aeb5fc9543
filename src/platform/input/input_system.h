#pragma once
// Player input: keyboard, mouse, touch and gamepad, folded once per frame into held / pressed-this-frame /
// released-this-frame states, named axes and named buttons, and a pointer (mouse or first touch).
//
// The window driver passes every SDL event to HandleEvent before the frame; BeginFrame (the first call of
// the frame) turns what arrived since the last frame into this frame's states. A press and a release that
// arrive in the same frame count as both pressed and released this frame, so a quick tap is never lost.
//
// Scripted input (`--script FILE`, see input_script.h) feeds the same states, headless too, and can click
// user-interface objects by scene path through the click router the UI installs.
//
// This header includes no SDL header, so game code may use it.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/system.h"

union SDL_Event;

namespace rb {

class World;
class GameObject;
class InputScript;

// Keys the game uses (and a few more). Names (for scripts and bindings) are those of KeyName().
enum class Key : int {
  Unknown = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Up, Down, Left, Right,
  Space, Return, Escape, Tab, Backspace,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};
std::string_view KeyName(Key key);        // "A", "Up", "Space", "LeftShift", ...
Key KeyFromName(std::string_view name);   // case-insensitive; Key::Unknown when not a key

enum class MouseButton : int { Left = 0, Right = 1, Middle = 2, Count };

// Gamepad buttons and axes (SDL game controller layout: A is the bottom face button).
enum class PadButton : int {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DPadUp, DPadDown, DPadLeft, DPadRight, Count
};
std::string_view PadButtonName(PadButton b);
PadButton PadButtonFromName(std::string_view name);  // PadButton::Count when unknown
enum class PadAxis : int { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

// One pointer: the mouse (id kMousePointer) or a finger (id = the touch finger id).
struct PointerState {
  static constexpr long long kMousePointer = -1;
  long long id = kMousePointer;
  glm::vec2 position{0, 0};  // window pixels, origin top-left, y down
  glm::vec2 delta{0, 0};     // movement during the last frame
  bool held = false;
  bool pressedThisFrame = false;
  bool releasedThisFrame = false;
};

class InputSystem : public WorldSystem {
 public:
  explicit InputSystem(World& world, const RunOptions& options = {});
  ~InputSystem() override;

  // The input system of a world (nullptr if it has none).
  static InputSystem* Of(World& world);

  // ---- events (window driver) ----
  void HandleEvent(const SDL_Event& event);
  // The size of the window in pixels: touch positions (given 0..1) are scaled by it.
  void SetScreenSize(int width, int height);
  glm::ivec2 screenSize() const { return screen_; }

  // ---- keyboard ----
  bool GetKey(Key key) const;
  bool GetKeyDown(Key key) const;  // pressed this frame
  bool GetKeyUp(Key key) const;    // released this frame

  // ---- mouse ----
  bool GetMouseButton(MouseButton b) const;
  bool GetMouseButtonDown(MouseButton b) const;
  bool GetMouseButtonUp(MouseButton b) const;
  glm::vec2 mousePosition() const { return mouse_.position; }

  // ---- gamepad (the first connected controller) ----
  bool GetPadButton(PadButton b) const;
  bool GetPadButtonDown(PadButton b) const;
  bool GetPadButtonUp(PadButton b) const;
  float GetPadAxis(PadAxis a) const;  // -1..1 (triggers 0..1), dead zone applied
  bool gamepadConnected() const { return padCount_ > 0; }

  // ---- named axes ----
  // "Horizontal" and "Vertical": -1..1 from the arrow keys / WASD and the left stick (the larger wins);
  // "Mouse X" and "Mouse Y": the mouse (or first finger) movement of this frame, in units of 1/20 of the
  // window height, y up. Unknown names give 0.
  float GetAxis(std::string_view name) const;
  // Sets an axis from code or script; it overrides the devices until cleared with ClearAxisOverride.
  void SetAxisOverride(const std::string& name, float value);
  void ClearAxisOverride(const std::string& name);

  // ---- named buttons ----
  // Game buttons bound to keys, mouse and pad buttons: "Fire" (Space, Left Ctrl, pad right shoulder), "Missile" (M, Right Ctrl, pad Y), "Nitro" (Left Shift, N, pad X), "Brake" (B, pad left
  // shoulder, left trigger; S/Down brake through the "Vertical" axis), "Handbrake" (H, pad B), "Repair"
  // (R, pad Back), "Submit" (Return, pad A), "Cancel" (Escape, Backspace, pad B), "Pause" (Escape, P, pad
  // Start). On-screen buttons name these as their shortcut (see ui::Button).
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  struct ButtonBinding {
    std::vector<Key> keys;
    std::vector<MouseButton> mouse;
    std::vector<PadButton> pad;
    std::vector<PadAxis> padTriggers;  // counted as held beyond half travel
  };
  void BindButton(const std::string& name, ButtonBinding binding);  // replaces the binding of that name
  const ButtonBinding* FindBinding(std::string_view name) const;

  // ---- pointer: the mouse, or the first finger while one is down ----
  const PointerState& pointer() const;
  glm::vec2 pointerPosition() const { return pointer().position; }
  bool pointerHeld() const { return pointer().held; }
  bool pointerPressedThisFrame() const { return pointer().pressedThisFrame; }
  bool pointerReleasedThisFrame() const { return pointer().releasedThisFrame; }
  // Every pointer of this frame: the mouse first, then fingers (including those lifted this frame).
  const std::vector<PointerState>& pointers() const { return pointers_; }

  // ---- injection: what a device would do, for scripts, bots and tests (applied at the next BeginFrame) ----
  void InjectKey(Key key, bool down);
  void InjectMouseButton(MouseButton b, bool down);
  void InjectMouseMove(glm::vec2 position);
  void InjectTouch(long long finger, glm::vec2 position, bool down);  // window pixels
  void InjectPadButton(PadButton b, bool down);
  void InjectPadAxis(PadAxis a, float value);
  // A named button press: presses (or releases) every key of its binding.
  bool InjectButton(std::string_view name, bool down);

  // ---- scripted input ----
  // Clicks on UI objects by scene path go to this router (installed by the UI); it returns an empty string
  // on success or the reason the click could not be delivered.
  using ClickRouter = std::function<std::string(GameObject& target)>;
  void SetClickRouter(ClickRouter router) { clickRouter_ = std::move(router); }
  const ClickRouter& clickRouter() const { return clickRouter_; }
  // Where a finger goes to press a UI object and hold it (installed by the UI): sets `at` (window pixels)
  // and returns "", or returns why the object cannot be pressed (hidden, covered, not a button).
  using PressPointFinder = std::function<std::string(GameObject& target, glm::vec2& at)>;
  void SetPressPointFinder(PressPointFinder finder) { pressPointFinder_ = std::move(finder); }
  const PressPointFinder& pressPointFinder() const { return pressPointFinder_; }
  // Loads a script (replacing any running one); throws std::runtime_error naming the file and the step.
  void LoadScriptFile(const std::string& path);
  void LoadScriptText(const std::string& jsonText, const std::string& sourceName = "script");
  const InputScript* script() const { return script_.get(); }
  bool scriptFinished() const;
  // Failures of the running script (a click on a missing or hidden object): "step 3 (frame 40): ...".
  const std::vector<std::string>& scriptErrors() const;

  // ---- frame ----
  void BeginFrame() override;
  void ApplicationPaused(bool paused) override;  // releases everything held, so no key sticks

  World& world() const { return world_; }

 private:
  struct Edge {
    bool held = false;
    bool down = false;  // pressed this frame
    bool up = false;    // released this frame
    bool pendingDown = false, pendingUp = false;
    bool pendingHeld = false;
    void Set(bool d) {
      if (d && !pendingHeld) pendingDown = true;
      if (!d && pendingHeld) pendingUp = true;
      pendingHeld = d;
    }
    void Fold() {
      down = pendingDown;
      up = pendingUp;
      held = pendingHeld;
      pendingDown = pendingUp = false;
    }
  };
  struct Touch {
    long long id;
    glm::vec2 position{0, 0};
    glm::vec2 framePosition{0, 0};  // at the last fold
    Edge edge;
  };
  float DeviceAxis(std::string_view name) const;
  bool AnyBinding(std::string_view name, int which) const;
  void RebuildPointers();

  World& world_;
  glm::ivec2 screen_{1280, 720};
  std::array<Edge, static_cast<size_t>(Key::Count)> keys_{};
  std::array<Edge, static_cast<size_t>(MouseButton::Count)> mouseButtons_{};
  std::array<Edge, static_cast<size_t>(PadButton::Count)> padButtons_{};
  std::array<float, static_cast<size_t>(PadAxis::Count)> padAxes_{};
  int padCount_ = 0;
  PointerState mouse_;
  glm::vec2 pendingMouse_{0, 0};
  glm::vec2 mouseMotion_{0, 0};        // relative motion since the last fold
  std::vector<Touch> touches_;
  std::vector<PointerState> pointers_;
  std::unordered_map<std::string, float> axisOverrides_;
  std::unordered_map<std::string, ButtonBinding> bindings_;
  ClickRouter clickRouter_;
  PressPointFinder pressPointFinder_;
  std::unique_ptr<InputScript> script_;
  std::vector<void*> controllers_;     // SDL_GameController handles opened by this system
  bool ownsControllerSubsystem_ = false;
};

}  // namespace rb
