#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_renderer.h"

namespace rb::ui {

namespace {

glm::mat3 Translate(glm::vec2 t) {
  glm::mat3 m(1.0f);
  m[2] = glm::vec3(t, 1);
  return m;
}
glm::mat3 Scale(glm::vec2 s) {
  glm::mat3 m(1.0f);
  m[0][0] = s.x;
  m[1][1] = s.y;
  return m;
}
glm::mat3 Rotate(float radians) {
  glm::mat3 m(1.0f);
  float c = std::cos(radians), s = std::sin(radians);
  m[0][0] = c;
  m[0][1] = s;
  m[1][0] = -s;
  m[1][1] = c;
  return m;
}

// The turn of a UI object about the screen's axis (z), in radians, counter-clockwise.
float ZAngle(const glm::quat& q) { return 2.0f * std::atan2(q.z, q.w); }

bool HasCanvasAbove(const GameObject& o) {
  for (GameObject* p = o.parent(); p; p = p->parent())
    if (p->GetComponent<Canvas>()) return true;
  return false;
}

}  // namespace

glm::vec2 ToScreen(const Placement& p, glm::vec2 local) {
  glm::vec3 s = p.toScreen * glm::vec3(local, 1);
  return {s.x, s.y};
}

std::optional<glm::vec2> ToLocal(const Placement& p, glm::vec2 screen) {
  float det = glm::determinant(p.toScreen);
  if (std::fabs(det) < 1e-12f) return std::nullopt;  // scaled to nothing
  glm::vec3 l = glm::inverse(p.toScreen) * glm::vec3(screen, 1);
  return glm::vec2(l.x, l.y);
}

UiSystem::UiSystem(World& world, const RunOptions& options) : world_(world), headless_(options.headless) {
  if (auto* input = world.GetSystem<InputSystem>()) {
    input->SetClickRouter([this](GameObject& target) { return Click(target); });
    input->SetPressPointFinder([this](GameObject& target, glm::vec2& at) { return PressPoint(target, at); });
  }
  for (Canvas* c : world.FindObjectsOfType<Canvas>(true)) AddCanvas(c);  // those shown before this system
}

void UiSystem::AddCanvas(Canvas* canvas) {
  for (const auto& c : canvases_)
    if (c.get() == canvas) return;
  canvases_.emplace_back(canvas);
}

// The world destroys its systems in turn, so by now the input system may be gone: Shutdown, which runs
// while every system still exists, has taken the click router back.
UiSystem::~UiSystem() = default;

UiSystem* UiSystem::Of(World& world) { return world.GetSystem<UiSystem>(); }

glm::ivec2 UiSystem::screenSize() const {
  if (auto* render = world_.GetSystem<RenderSystem>()) {
    int w = 0, h = 0;
    render->WindowSize(w, h);
    if (w > 0 && h > 0) return {w, h};
  }
  if (auto* input = world_.GetSystem<InputSystem>()) return input->screenSize();
  return screen_;
}

// ---- layout ----

void UiSystem::Layout() {
  items_.clear();
  indexed_ = false;
  tinted_.clear();
  const glm::ivec2 screen = screenSize();
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  std::vector<Canvas*> canvases;
  for (const auto& ref : canvases_)
    if (Canvas* c = ref.get(); c->isActiveAndEnabled() && !HasCanvasAbove(*c->gameObject())) canvases.push_back(c);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (Canvas* c : canvases) {
    float s = c->ScaleFor(screen);
    Placement root;
    root.canvas = c;
    root.rect = Rect{{0, 0}, c->SizeFor(screen)};
    // Canvas units are y up from the bottom; window pixels are y down from the top.
    root.toScreen = Translate({0, static_cast<float>(screen.y)}) * Scale({s, -s});
    root.scale = s;
    GameObject& go = *c->gameObject();
    if (auto* g = go.GetComponent<CanvasGroup>(); g && g->enabled()) {
      root.alpha = g->alpha;
      root.interactable = g->interactable;
      root.blocksRaycasts = g->blocksRaycasts;
    }
    const Graphic* graphic = go.GetComponent<Graphic>();
    for (Selectable* sel : go.GetComponents<Selectable>()) tinted_.emplace_back(sel);
    items_.push_back({&go, graphic && graphic->isActiveAndEnabled() ? graphic : nullptr, root});
    for (const auto& child : go.children()) Visit(*child, root, root.rect);
  }
  RefreshTints();
}

// The buttons and sliders of the laid-out objects, in drawing order.
void UiSystem::RefreshTints() {
  for (const Ref<Selectable>& ref : tinted_)
    if (Selectable* sel = ref.get(); sel && !sel->destroyed()) sel->RefreshTint();
}

void UiSystem::Visit(GameObject& object, const Placement& parent, const Rect& parentRect) {
  if (!object.activeInHierarchy() || object.destroyed()) return;
  Placement p = parent;
  // One pass over the object's behaviours for all the layout needs of them: its rectangle, the canvas
  // groups (in order), the first shown graphic, and its buttons and sliders for the tints.
  RectTransform* rt = nullptr;
  const Graphic* graphic = nullptr;
  for (const auto& owned : object.behaviours()) {
    Behaviour* b = owned.get();
    if (b->destroyed()) continue;
    if (!rt) rt = CachedCast<RectTransform>(b);
    if (auto* g = CachedCast<CanvasGroup>(b); g && g->enabled()) {
      p.alpha *= g->alpha;
      p.interactable = p.interactable && g->interactable;
      p.blocksRaycasts = p.blocksRaycasts && g->blocksRaycasts;
    }
    if (!graphic)
      if (auto* g = CachedCast<Graphic>(b); g && g->isActiveAndEnabled()) graphic = g;
    if (auto* sel = CachedCast<Selectable>(b)) tinted_.emplace_back(sel);
  }
  glm::vec2 pivot;
  if (rt) {
    p.rect = rt->RectIn(parentRect);
    pivot = rt->PivotIn(parentRect);
  } else {
    p.rect = parentRect;
    pivot = parentRect.centre();
  }
  const Transform& t = object.transform();
  glm::vec2 move{t.localPosition().x, t.localPosition().y};
  glm::vec2 scale{t.localScale().x, t.localScale().y};
  glm::mat3 local = Translate(pivot + move) * Rotate(ZAngle(t.localRotation())) * Scale(scale) * Translate(-pivot);
  p.toScreen = parent.toScreen * local;
  p.scale = parent.scale * std::sqrt(std::fabs(scale.x * scale.y));
  items_.push_back({&object, graphic, p});
  for (const auto& child : object.children()) Visit(*child, p, p.rect);
}

const Placement* UiSystem::PlacementOf(const GameObject& object) const {
  // Most frames ask no object where it is (no pointer is down, no shortcut pressed): the index of the
  // laid-out objects is made when first asked after a layout.
  if (!indexed_) {
    index_.clear();
    for (size_t i = 0; i < items_.size(); ++i) index_[items_[i].object] = i;
    indexed_ = true;
  }
  auto it = index_.find(&object);
  return it == index_.end() ? nullptr : &items_[it->second].placement;
}

std::optional<Rect> UiSystem::ScreenRectOf(const GameObject& object) const {
  const Placement* p = PlacementOf(object);
  if (!p) return std::nullopt;
  glm::vec2 corners[4] = {ToScreen(*p, p->rect.min), ToScreen(*p, p->rect.max),
                          ToScreen(*p, {p->rect.min.x, p->rect.max.y}), ToScreen(*p, {p->rect.max.x, p->rect.min.y})};
  Rect r{corners[0], corners[0]};
  for (auto& c : corners) {
    r.min = glm::min(r.min, c);
    r.max = glm::max(r.max, c);
  }
  return r;
}

// ---- hit testing ----

const Graphic* UiSystem::GraphicAt(glm::vec2 windowPos) const {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    const Item& item = *it;
    if (!item.graphic || !item.graphic->raycastTarget || !item.placement.blocksRaycasts) continue;
    if (!item.graphic->isActiveAndEnabled()) continue;  // hidden since the layout
    auto local = ToLocal(item.placement, windowPos);
    if (local && item.placement.rect.Contains(*local)) return item.graphic;
  }
  return nullptr;
}

Selectable* UiSystem::SelectableAt(glm::vec2 windowPos) const {
  const Graphic* g = GraphicAt(windowPos);
  if (!g) return nullptr;
  for (GameObject* o = g->gameObject(); o; o = o->parent()) {
    for (auto* s : o->GetComponents<Selectable>())
      if (s->isActiveAndEnabled()) return s;
    if (o->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

// ---- routing ----

void UiSystem::BeginFrame() {
  Layout();
  Route();
  RouteShortcuts();
  Navigate();
  RefreshTints();  // the states the routing has just changed
}

void UiSystem::Route() {
  auto* input = world_.GetSystem<InputSystem>();
  if (!input) return;
  auto usable = [](Selectable* s) { return s && s->isActiveAndEnabled() && s->IsInteractable(); };
  for (const PointerState& p : input->pointers()) {
    auto cap = std::find_if(captures_.begin(), captures_.end(), [&](const Capture& c) { return c.pointer == p.id; });
    if (p.pressedThisFrame) {
      if (cap != captures_.end()) {
        if (Selectable* old = cap->target.get()) old->PointerCancel();
        captures_.erase(cap);
      }
      Selectable* s = SelectableAt(p.position);
      // The topmost element takes the press; when it is locked the press ends there.
      if (usable(s)) {
        if (const Placement* pl = PlacementOf(*s->gameObject())) {
          if (auto local = ToLocal(*pl, p.position)) {
            captures_.push_back({p.id, s});
            s->PointerDown(*local, pl->rect);
          }
        }
      }
      cap = std::find_if(captures_.begin(), captures_.end(), [&](const Capture& c) { return c.pointer == p.id; });
    }
    if (cap == captures_.end()) continue;
    Selectable* s = cap->target.get();
    if (!usable(s)) {
      if (s) s->PointerCancel();
      captures_.erase(cap);
      continue;
    }
    const Placement* pl = PlacementOf(*s->gameObject());
    auto local = pl ? ToLocal(*pl, p.position) : std::nullopt;
    bool over = SelectableAt(p.position) == s;
    if (pl && local && (p.held || p.releasedThisFrame) && !p.pressedThisFrame) s->PointerDrag(*local, pl->rect, over);
    if (p.releasedThisFrame) {
      captures_.erase(cap);
      s->PointerUp(over);
    }
  }
  // Presses of pointers that went away (a finger lifted while the window was in the background).
  std::erase_if(captures_, [&](const Capture& c) {
    for (const auto& p : input->pointers())
      if (p.id == c.pointer) return false;
    if (Selectable* s = c.target.get()) s->PointerCancel();
    return true;
  });
}

// Shortcuts act as a finger on the button's centre: it takes the press only where a finger would land on it.
void UiSystem::RouteShortcuts() {
  auto* input = world_.GetSystem<InputSystem>();
  if (!input) return;
  auto reachable = [&](Button* b) {
    if (!b || !b->isActiveAndEnabled() || !b->IsInteractable()) return false;
    auto r = ScreenRectOf(*b->gameObject());
    return r && SelectableAt(r->centre()) == b;
  };
  auto release = [&](size_t i, bool over) {
    Ref<Button> target = shortcutCaptures_[i].target;
    shortcutCaptures_.erase(shortcutCaptures_.begin() + static_cast<std::ptrdiff_t>(i));
    if (Button* b = target.get()) b->PointerUp(over);
  };
  // Held buttons: let go when the input is, let go without a click when the button went out of reach.
  for (size_t i = shortcutCaptures_.size(); i-- > 0;) {
    ShortcutCapture& c = shortcutCaptures_[i];
    Button* b = c.target.get();
    if (!b || !b->isActiveAndEnabled() || !b->IsInteractable()) {
      Ref<Button> gone = c.target;
      shortcutCaptures_.erase(shortcutCaptures_.begin() + static_cast<std::ptrdiff_t>(i));
      if (Button* held = gone.get()) held->PointerCancel();
    } else if (!input->GetButton(c.input)) {
      release(i, reachable(b));
    }
  }
  // New presses: the frontmost reachable button of each input pressed this frame.
  std::vector<std::string> taken;
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    for (auto* b : it->object->GetComponents<Button>()) {
      if (b->shortcut.empty() || !input->GetButtonDown(b->shortcut)) continue;
      if (std::find(taken.begin(), taken.end(), b->shortcut) != taken.end()) continue;
      bool held = std::any_of(shortcutCaptures_.begin(), shortcutCaptures_.end(),
                              [&](const ShortcutCapture& c) { return c.input == b->shortcut; });
      if (held || !reachable(b)) continue;
      taken.push_back(b->shortcut);
      const Placement* pl = PlacementOf(*b->gameObject());
      shortcutCaptures_.push_back({b->shortcut, b});
      b->PointerDown(pl->rect.centre(), pl->rect);
      // A tap (pressed and let go within the frame) is a whole click now.
      if (!input->GetButton(b->shortcut)) release(shortcutCaptures_.size() - 1, reachable(b));
    }
}

std::string UiSystem::Click(GameObject& target) {
  Selectable* sel = nullptr;
  const Placement* pl = nullptr;
  glm::vec2 at{0, 0};
  if (std::string why = Aim(target, sel, pl, at); !why.empty()) return why;
  sel->PointerDown(pl->rect.centre(), pl->rect);
  sel->PointerUp(true);
  return {};
}

std::string UiSystem::PressPoint(GameObject& target, glm::vec2& at) {
  Selectable* sel = nullptr;
  const Placement* pl = nullptr;
  return Aim(target, sel, pl, at);
}

std::string UiSystem::Aim(GameObject& target, Selectable*& sel, const Placement*& pl, glm::vec2& at) {
  if (!target.activeInHierarchy()) return "it is hidden";
  Layout();
  sel = nullptr;
  for (GameObject* o = &target; o && !sel; o = o->parent())
    for (auto* s : o->GetComponents<Selectable>())
      if (s->enabled()) {
        sel = s;
        break;
      }
  if (!sel) return "it is not a button or slider";
  pl = PlacementOf(*sel->gameObject());
  if (!pl) return "it is not on a shown canvas";
  at = ToScreen(*pl, pl->rect.centre());
  Selectable* hit = SelectableAt(at);
  if (hit != sel) {
    const Graphic* g = GraphicAt(at);
    if (!g) return "nothing there takes the pointer";
    return "it is covered by '" + g->gameObject()->Path() + "'";
  }
  if (!sel->IsInteractable()) return "it is not interactable";
  return {};
}

void UiSystem::SceneChanged(Scene&) {
  SetFocus(nullptr);
  captures_.clear();
  shortcutCaptures_.clear();
  items_.clear();
  index_.clear();
  indexed_ = false;
}

// ---- drawing ----

void UiSystem::Render() {
  if (headless_ || rendererFailed_) return;
  Layout();
  if (!renderer_) {
    try {
      renderer_ = std::make_unique<UiRenderer>();
    } catch (const std::exception& e) {
      log::Error("ui: cannot draw the interface: {}", e.what());
      rendererFailed_ = true;
      return;
    }
  }
  std::vector<DrawItem> draw;
  draw.reserve(items_.size());
  for (const Item& item : items_)
    if (item.graphic) draw.push_back({item.graphic, item.placement});
  FocusRing ring;
  const Placement* focused = focus_ ? PlacementOf(*focus_->gameObject()) : nullptr;
  if (focused) ring.placement = *focused;
  renderer_->Draw(draw, screenSize(), focused ? &ring : nullptr);
}

void UiSystem::Shutdown() {
  if (auto* input = world_.GetSystem<InputSystem>()) {
    input->SetClickRouter(nullptr);
    input->SetPressPointFinder(nullptr);
  }
  renderer_.reset();
  captures_.clear();
  shortcutCaptures_.clear();
  items_.clear();
  index_.clear();
  indexed_ = false;
}

namespace {
std::unique_ptr<WorldSystem> MakeUiSystem(World& world, const RunOptions& options) {
  return std::make_unique<UiSystem>(world, options);
}
}  // namespace
// After input (which it reads) and after the 3D renderer (whose picture it draws over).
REGISTER_SYSTEM("ui", 200, MakeUiSystem)

}  // namespace rb::ui
