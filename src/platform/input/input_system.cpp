/*
 * Gathers SDL events and scripted input and offers them to the game as keys, buttons, axes and
 * pointers. HandleEvent translates device events and sends most of them through the same Inject
 * methods that InputScript uses. Button changes stay pending until BeginFrame, which first
 * advances the script, then folds them into held, down and up, and last rebuilds the pointer list.
 * Named buttons and axes are worked out from those states when asked for. Pad axes and axis
 * overrides skip the folding and count as soon as they are set.
 */
#include "platform/input/input_system.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input_script.h"

namespace rb {

namespace {

// The position of a name is the value of its Key, since KeyName and KeyFromName cast between the
// two. The assert below compares only the number of entries, so a new key must also go in at the
// matching place.
constexpr const char* kKeyNames[] = {
    "Unknown", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Up", "Down",
    "Left", "Right", "Space", "Return", "Escape", "Tab", "Backspace", "LeftShift", "RightShift", "LeftCtrl",
    "RightCtrl", "LeftAlt", "RightAlt", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11",
    "F12"};
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count));

// Indexed by PadButton in the same way, so the order here must follow the enum.
constexpr const char* kPadButtonNames[] = {"A",          "B",          "X",           "Y",
                                           "Back",       "Guide",      "Start",       "LeftStick",
                                           "RightStick", "LeftShoulder", "RightShoulder", "DPadUp",
                                           "DPadDown",   "DPadLeft",   "DPadRight"};
static_assert(std::size(kPadButtonNames) == static_cast<size_t>(PadButton::Count));

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts to unsigned char are needed because tolower is undefined for negative values other
  // than EOF, which a plain char outside ASCII may be.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

Key KeyFromSdl(SDL_Keycode k) {
  // These ranges rely on both SDL's codes and the Key values running without gaps: SDLK_c is 2
  // past SDLK_a and so gives Key::A + 2, which is Key::C.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
    case SDLK_ESCAPE: case SDLK_AC_BACK: return Key::Escape;  // the phone's back button too
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftCtrl;
    case SDLK_RCTRL: return Key::RightCtrl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    default: return Key::Unknown;
  }
}

PadButton PadButtonFromSdl(int b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DPadRight;
    // Count is one past the last real button and stands for "none"; callers compare with it before
    // they inject anything.
    default: return PadButton::Count;
  }
}

PadAxis PadAxisFromSdl(int a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::TriggerLeft;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::TriggerRight;
    default: return PadAxis::Count;
  }
}

// Sticks rest a little off centre: values inside the dead zone read 0, the rest is rescaled to 0..1.
float DeadZone(float v, float zone = 0.15f) {
  float a = std::fabs(v);
  if (a <= zone) return 0;
  // Rescaling makes the value grow from 0 at the edge of the zone instead of jumping to 0.15. An
  // input of 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, and copysign restores the direction.
  return std::copysign(std::min(1.0f, (a - zone) / (1 - zone)), v);
}

// Compares by size without regard to sign and returns the signed value; on a tie the first
// argument wins.
float Strongest(float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; }

// Mouse movement in pixels is scaled to axis units by this factor.
constexpr float kMouseAxisScale = 0.1f;

}  // namespace

std::string_view KeyName(Key key) {
  auto i = static_cast<size_t>(key);
  return i < std::size(kKeyNames) ? kKeyNames[i] : "Unknown";
}

Key KeyFromName(std::string_view name) {
  for (size_t i = 1; i < std::size(kKeyNames); ++i)
    if (SameName(name, kKeyNames[i])) return static_cast<Key>(i);
  // A few other spellings people write in scripts.
  if (SameName(name, "Enter")) return Key::Return;
  if (SameName(name, "Esc")) return Key::Escape;
  if (SameName(name, "Shift")) return Key::LeftShift;
  if (SameName(name, "Ctrl")) return Key::LeftCtrl;
  if (SameName(name, "Alt")) return Key::LeftAlt;
  // Digits are listed as "0" to "9", and this accepts "Num7" as well, giving Key::Num0 + 7. The
  // length test comes first so that name[3] exists.
  if (name.size() == 4 && SameName(name.substr(0, 3), "Num") && std::isdigit(static_cast<unsigned char>(name[3])))
    return static_cast<Key>(static_cast<int>(Key::Num0) + (name[3] - '0'));
  return Key::Unknown;
}

std::string_view PadButtonName(PadButton b) {
  auto i = static_cast<size_t>(b);
  return i < std::size(kPadButtonNames) ? kPadButtonNames[i] : "Unknown";
}

PadButton PadButtonFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kPadButtonNames); ++i)
    if (SameName(name, kPadButtonNames[i])) return static_cast<PadButton>(i);
  return PadButton::Count;
}

InputSystem::InputSystem(World& world, const RunOptions& options) : world_(world) {
  // The right trigger is the gas pedal, so the machine gun sits on the right shoulder alone.
  BindButton("Fire", {{Key::Space, Key::LeftCtrl}, {}, {PadButton::RightShoulder}, {}});
  BindButton("Missile", {{Key::M, Key::RightCtrl}, {}, {PadButton::Y}, {}});
  BindButton("Nitro", {{Key::LeftShift, Key::N}, {}, {PadButton::X}, {}});
  BindButton("Brake", {{Key::B}, {}, {PadButton::LeftShoulder}, {PadAxis::TriggerLeft}});
  BindButton("Handbrake", {{Key::H}, {}, {PadButton::B}, {}});
  BindButton("Repair", {{Key::R}, {}, {PadButton::Back}, {}});
  BindButton("Submit", {{Key::Return}, {}, {PadButton::A}, {}});
  BindButton("Cancel", {{Key::Escape, Key::Backspace}, {}, {PadButton::B}, {}});
  BindButton("Pause", {{Key::Escape, Key::P}, {}, {PadButton::Start}, {}});
  // A headless run leaves SDL's controllers alone. The flag records that this object started the
  // subsystem, so the destructor stops it only in that case.
  if (!options.headless && SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
      ownsControllerSubsystem_ = true;
      for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
          if (auto* c = SDL_GameControllerOpen(i)) controllers_.push_back(c);
      padCount_ = static_cast<int>(controllers_.size());
    } else {
      // Gamepads are optional, so a failure here is logged and the other devices go on working.
      log::Warn("input: no gamepad support: {}", SDL_GetError());
    }
  }
  if (!options.scriptFile.empty()) LoadScriptFile(options.scriptFile);
}

InputSystem::~InputSystem() {
  // The controllers are closed while their subsystem is still running, so this loop must stay
  // ahead of the shutdown.
  for (void* c : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
  if (ownsControllerSubsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

InputSystem* InputSystem::Of(World& world) { return world.GetSystem<InputSystem>(); }

void InputSystem::SetScreenSize(int width, int height) {
  // A size of zero or less is ignored and the last good one kept, because finger positions are
  // multiplied by it.
  if (width > 0 && height > 0) screen_ = {width, height};
}

// ---- events ----

void InputSystem::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // The system's auto-repeat of a held key is not a new press.
      if (e.key.repeat) break;
      Key k = KeyFromSdl(e.key.keysym.sym);
      if (k != Key::Unknown) InjectKey(k, e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers come as touch events
      pendingMouse_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
      // A frame can bring several motion events, so their movements are summed here until
      // BeginFrame takes the total.
      mouseMotion_ += glm::vec2(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      pendingMouse_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      int b = e.button.button == SDL_BUTTON_LEFT    ? 0
              : e.button.button == SDL_BUTTON_RIGHT ? 1
              : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                     : -1;
      if (b >= 0) InjectMouseButton(static_cast<MouseButton>(b), e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // SDL reports fingers as fractions of the window, so 0.5 across a width of 1280 becomes 640
      // pixels, the same units as the mouse.
      glm::vec2 p{e.tfinger.x * static_cast<float>(screen_.x), e.tfinger.y * static_cast<float>(screen_.y)};
      auto id = static_cast<long long>(e.tfinger.fingerId);
      if (e.type == SDL_FINGERMOTION) {
        // Motion only moves a finger that is already known; it neither adds a touch nor changes
        // whether one is held.
        for (auto& t : touches_)
          if (t.id == id) t.position = p;
      } else {
        InjectTouch(id, p, e.type == SDL_FINGERDOWN);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_IsGameController(e.cdevice.which))
        if (auto* c = SDL_GameControllerOpen(e.cdevice.which)) {
          controllers_.push_back(c);
          padCount_ = static_cast<int>(controllers_.size());
        }
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      // On removal SDL gives an instance id, whereas an added event carries a device index, so the
      // controller has to be looked up by that id. If it isn't open the lookup returns null, which
      // is not in the list, and nothing is closed.
      SDL_GameController* gone = SDL_GameControllerFromInstanceID(e.cdevice.which);
      auto it = std::find(controllers_.begin(), controllers_.end(), static_cast<void*>(gone));
      if (it != controllers_.end()) {
        SDL_GameControllerClose(gone);
        controllers_.erase(it);
      }
      padCount_ = static_cast<int>(controllers_.size());
      // All pads write to one shared state. When the last one goes, its buttons are let go and its
      // axes centred, or a button held at that moment would stay held.
      if (padCount_ == 0) {
        for (auto& b : padButtons_) b.Set(false);
        padAxes_.fill(0);
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      PadButton b = PadButtonFromSdl(e.cbutton.button);
      if (b != PadButton::Count) InjectPadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      PadAxis a = PadAxisFromSdl(e.caxis.axis);
      // SDL's range is -32768 to 32767, so the lowest value comes out slightly below -1 and
      // InjectPadAxis clamps it.
      if (a != PadAxis::Count) InjectPadAxis(a, static_cast<float>(e.caxis.value) / 32767.0f);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
        SetScreenSize(e.window.data1, e.window.data2);
      break;
    default:
      break;
  }
}

// ---- injection ----

void InputSystem::InjectKey(Key key, bool down) {
  auto i = static_cast<size_t>(key);
  if (key != Key::Unknown && i < keys_.size()) keys_[i].Set(down);
}

void InputSystem::InjectMouseButton(MouseButton b, bool down) {
  auto i = static_cast<size_t>(b);
  if (i < mouseButtons_.size()) mouseButtons_[i].Set(down);
}

void InputSystem::InjectMouseMove(glm::vec2 position) {
  // The movement is taken from the old position, so it must be added before that position is
  // overwritten. A script's jump thus shows up in the delta like movement of a real mouse.
  mouseMotion_ += position - pendingMouse_;
  pendingMouse_ = position;
}

void InputSystem::InjectTouch(long long finger, glm::vec2 position, bool down) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == finger; });
  if (it == touches_.end()) {
    if (!down) return;  // a finger we never saw go down
    Touch t;
    t.id = finger;
    // Both positions start equal, so a new finger has no movement from before it touched.
    t.position = t.framePosition = position;
    touches_.push_back(t);
    // push_back may move the vector's storage, so the iterator is taken again.
    it = touches_.end() - 1;
  }
  it->position = position;
  it->edge.Set(down);
}

void InputSystem::InjectPadButton(PadButton b, bool down) {
  auto i = static_cast<size_t>(b);
  if (i < padButtons_.size()) padButtons_[i].Set(down);
}

void InputSystem::InjectPadAxis(PadAxis a, float value) {
  auto i = static_cast<size_t>(a);
  // A clamp would let NaN through, so values that aren't finite are dropped and the last good one
  // stays.
  if (i < padAxes_.size() && std::isfinite(value)) padAxes_[i] = std::clamp(value, -1.0f, 1.0f);
}

bool InputSystem::InjectButton(std::string_view name, bool down) {
  const ButtonBinding* b = FindBinding(name);
  if (!b) return false;
  // Only one input is driven: the first key if there is one, else the first mouse button, else the
  // first pad button. An unknown name, or a binding with triggers alone, returns false.
  if (!b->keys.empty()) InjectKey(b->keys.front(), down);
  else if (!b->mouse.empty()) InjectMouseButton(b->mouse.front(), down);
  else if (!b->pad.empty()) InjectPadButton(b->pad.front(), down);
  else return false;
  return true;
}

// ---- frame ----

void InputSystem::BeginFrame() {
  // The script's steps of this frame act like device events that arrived before it.
  if (script_) script_->Advance(*this, world_.time().frameCount(), world_.time().realtimeSinceStartup());

  // Folding comes after the script has advanced, so a step's press is seen in the frame in which
  // it is due.
  for (auto& k : keys_) k.Fold();
  for (auto& b : mouseButtons_) b.Fold();
  for (auto& b : padButtons_) b.Fold();

  mouse_.delta = mouseMotion_;
  mouse_.position = pendingMouse_;
  // Reset once copied, so the next delta holds only what arrives after this point.
  mouseMotion_ = {0, 0};
  const Edge& left = mouseButtons_[0];
  mouse_.held = left.held;
  mouse_.pressedThisFrame = left.down;
  mouse_.releasedThisFrame = left.up;

  // Fingers lifted last frame are gone; the rest fold like buttons.
  std::erase_if(touches_, [](const Touch& t) {
    // This must run before the fold. A finger lifted now is folded below and reported as released
    // for this frame; at the next BeginFrame it has nothing held or pending and is removed. The
    // pending tests keep a finger that came and went between two frames.
    return !t.edge.held && !t.edge.pendingHeld && !t.edge.pendingDown && !t.edge.pendingUp;
  });
  for (auto& t : touches_) t.edge.Fold();
  RebuildPointers();
}

void InputSystem::RebuildPointers() {
  pointers_.clear();
  // The mouse is always entry 0 and the fingers follow, which pointer() relies on when it starts
  // its search at 1.
  pointers_.push_back(mouse_);
  for (auto& t : touches_) {
    PointerState p;
    p.id = t.id;
    p.position = t.position;
    // The delta covers the whole frame: a finger that went from 100 to 110 and then to 130 reports
    // 30. framePosition then moves up to serve as the start of the next frame.
    p.delta = t.position - t.framePosition;
    t.framePosition = t.position;
    p.held = t.edge.held;
    p.pressedThisFrame = t.edge.down;
    p.releasedThisFrame = t.edge.up;
    pointers_.push_back(p);
  }
}

const PointerState& InputSystem::pointer() const {
  // The first finger on the screen (or lifted this frame) stands for the pointer; else the mouse.
  for (size_t i = 1; i < pointers_.size(); ++i)
    if (pointers_[i].held || pointers_[i].pressedThisFrame || pointers_[i].releasedThisFrame) return pointers_[i];
  // Before the first BeginFrame the list is empty, and mouse_ itself is returned. Otherwise the
  // reference points into a list that is rebuilt every frame, so callers should not keep it.
  return pointers_.empty() ? mouse_ : pointers_.front();
}

void InputSystem::ApplicationPaused(bool paused) {
  if (!paused) return;
  // Releases that happen while the application is paused may not be delivered, so everything is
  // let go here. Buttons and fingers go through Set, and the change shows at the next fold; the
  // axes are zeroed at once.
  for (auto& k : keys_) k.Set(false);
  for (auto& b : mouseButtons_) b.Set(false);
  for (auto& b : padButtons_) b.Set(false);
  for (auto& t : touches_) t.edge.Set(false);
  padAxes_.fill(0);
}

// ---- queries ----

bool InputSystem::GetKey(Key key) const {
  auto i = static_cast<size_t>(key);
  return i < keys_.size() && key != Key::Unknown && keys_[i].held;
}
bool InputSystem::GetKeyDown(Key key) const {
  auto i = static_cast<size_t>(key);
  return i < keys_.size() && key != Key::Unknown && keys_[i].down;
}
bool InputSystem::GetKeyUp(Key key) const {
  auto i = static_cast<size_t>(key);
  return i < keys_.size() && key != Key::Unknown && keys_[i].up;
}
bool InputSystem::GetMouseButton(MouseButton b) const {
  auto i = static_cast<size_t>(b);
  return i < mouseButtons_.size() && mouseButtons_[i].held;
}
bool InputSystem::GetMouseButtonDown(MouseButton b) const {
  auto i = static_cast<size_t>(b);
  return i < mouseButtons_.size() && mouseButtons_[i].down;
}
bool InputSystem::GetMouseButtonUp(MouseButton b) const {
  auto i = static_cast<size_t>(b);
  return i < mouseButtons_.size() && mouseButtons_[i].up;
}
bool InputSystem::GetPadButton(PadButton b) const {
  auto i = static_cast<size_t>(b);
  return i < padButtons_.size() && padButtons_[i].held;
}
bool InputSystem::GetPadButtonDown(PadButton b) const {
  auto i = static_cast<size_t>(b);
  return i < padButtons_.size() && padButtons_[i].down;
}
bool InputSystem::GetPadButtonUp(PadButton b) const {
  auto i = static_cast<size_t>(b);
  return i < padButtons_.size() && padButtons_[i].up;
}
float InputSystem::GetPadAxis(PadAxis a) const {
  auto i = static_cast<size_t>(a);
  if (i >= padAxes_.size()) return 0;
  // Triggers read 0 to 1 and get no dead zone; the stick axes pass through DeadZone.
  if (a == PadAxis::TriggerLeft || a == PadAxis::TriggerRight) return std::clamp(padAxes_[i], 0.0f, 1.0f);
  return DeadZone(padAxes_[i]);
}

float InputSystem::DeviceAxis(std::string_view name) const {
  auto key = [&](Key k) { return GetKey(k) ? 1.0f : 0.0f; };
  if (name == "Horizontal") {
    // Opposite keys cancel out. Right and D together make 2, which the clamp at the end brings
    // back to 1.
    float keys = key(Key::Right) + key(Key::D) - key(Key::Left) - key(Key::A);
    float pad = GetPadAxis(PadAxis::LeftX);
    // The D-pad replaces the stick's value, and left wins when both directions are down.
    if (GetPadButton(PadButton::DPadRight)) pad = 1;
    if (GetPadButton(PadButton::DPadLeft)) pad = -1;
    // Keys are the first argument and so win a tie: Right held against a stick fully left gives 1.
    // With no keys, a pad value of 0.6 passes through.
    return std::clamp(Strongest(keys, pad), -1.0f, 1.0f);
  }
  if (name == "Vertical") {
    float keys = key(Key::Up) + key(Key::W) - key(Key::Down) - key(Key::S);
    // SDL's stick y grows downwards; the game's "Vertical" grows upwards (forward).
    float pad = Strongest(-GetPadAxis(PadAxis::LeftY),
                          GetPadAxis(PadAxis::TriggerRight) - GetPadAxis(PadAxis::TriggerLeft));
    if (GetPadButton(PadButton::DPadUp)) pad = 1;
    if (GetPadButton(PadButton::DPadDown)) pad = -1;
    return std::clamp(Strongest(keys, pad), -1.0f, 1.0f);
  }
  if (name == "Mouse X") return pointer().delta.x * kMouseAxisScale;
  // Window y grows downwards, so the sign is turned: moving up 20 pixels is a delta of -20 and
  // reads as 2.
  if (name == "Mouse Y") return -pointer().delta.y * kMouseAxisScale;
  return 0;
}

float InputSystem::GetAxis(std::string_view name) const {
  // An override hides the devices completely, even when its value is 0, until it is cleared.
  for (const auto& [n, v] : axisOverrides_)
    if (n == name) return v;
  return DeviceAxis(name);
}

void InputSystem::SetAxisOverride(const std::string& name, float value) {
  // A value that isn't finite is ignored and leaves an earlier override as it was.
  if (std::isfinite(value)) axisOverrides_[name] = value;
}
void InputSystem::ClearAxisOverride(const std::string& name) { axisOverrides_.erase(name); }

// ---- named buttons ----

void InputSystem::BindButton(const std::string& name, ButtonBinding binding) { bindings_[name] = std::move(binding); }

const InputSystem::ButtonBinding* InputSystem::FindBinding(std::string_view name) const {
  auto it = bindings_.find(std::string(name));
  return it == bindings_.end() ? nullptr : &it->second;
}

// The argument which selects the question: 0 for held, 1 for pressed this frame, anything else for
// released this frame. Each bound input is tested on its own, so with Space and LeftCtrl both
// down, letting go of Space makes "Fire" report a release while it is still held.
bool InputSystem::AnyBinding(std::string_view name, int which) const {
  const ButtonBinding* b = FindBinding(name);
  if (!b) return false;
  for (Key k : b->keys)
    if (which == 0 ? GetKey(k) : which == 1 ? GetKeyDown(k) : GetKeyUp(k)) return true;
  for (MouseButton m : b->mouse)
    if (which == 0 ? GetMouseButton(m) : which == 1 ? GetMouseButtonDown(m) : GetMouseButtonUp(m)) return true;
  for (PadButton p : b->pad)
    if (which == 0 ? GetPadButton(p) : which == 1 ? GetPadButtonDown(p) : GetPadButtonUp(p)) return true;
  // A trigger counts as held above half its travel. It has no edges, so it adds nothing to the
  // pressed and released questions.
  if (which == 0)
    for (PadAxis a : b->padTriggers)
      if (GetPadAxis(a) > 0.5f) return true;
  return false;
}

bool InputSystem::GetButton(std::string_view name) const { return AnyBinding(name, 0); }
bool InputSystem::GetButtonDown(std::string_view name) const { return AnyBinding(name, 1); }
bool InputSystem::GetButtonUp(std::string_view name) const { return AnyBinding(name, 2); }

// ---- scripts ----

void InputSystem::LoadScriptFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("input script '" + path + "' cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  // The path doubles as the source name, so messages about a bad step point to the file.
  LoadScriptText(text.str(), path);
}

void InputSystem::LoadScriptText(const std::string& jsonText, const std::string& sourceName) {
  // Parse finishes before script_ is replaced, so if it throws, the script loaded earlier stays in
  // place. A new script starts from its first step.
  script_ = std::make_unique<InputScript>(InputScript::Parse(jsonText, sourceName));
}

// Having no script counts as finished, so a caller waiting for the end doesn't wait for ever.
bool InputSystem::scriptFinished() const { return !script_ || script_->finished(); }

const std::vector<std::string>& InputSystem::scriptErrors() const {
  // Static, so the returned reference stays valid when there is no script to own a list.
  static const std::vector<std::string> none;
  return script_ ? script_->errors() : none;
}

// Input comes first in the frame.
namespace {
std::unique_ptr<WorldSystem> MakeInputSystem(World& world, const RunOptions& options) {
  return std::make_unique<InputSystem>(world, options);
}
}  // namespace
REGISTER_SYSTEM("input", 10, MakeInputSystem)

}  // namespace rb
