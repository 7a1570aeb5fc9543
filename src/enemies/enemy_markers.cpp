/*
 * Keeps a set of screen markers in step with the live enemies and moves them once a frame.
 * LateUpdate first lets Sync build and drop markers, then asks shown() whether to display them,
 * and then places them. Placement works out one Mapping for the frame, projects a point above the
 * enemy with Place, and shows either the bar at that point or the arrow where EdgePoint puts it.
 * Awake must run before the first Sync, because Build uses the sprites and the parent layer made
 * there.
 */
#include "enemies/enemy_markers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "level/game_objects_container.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/shape_sprites.h"
#include "platform/ui/ui_system.h"
#include "platform/weapons/damage.h"

namespace ramblast {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr glm::vec2 kOverSize{64, 42};    // chevron over a bar
constexpr glm::vec2 kChevronSize{24, 24};
constexpr glm::vec2 kBarSize{60, 10};
constexpr glm::vec2 kArrowSize{34, 34};
constexpr float kCoveredShare = 0.9f;     // another camera drawn over this much of the screen hides them

// Both anchors sit at one point, so size is the rectangle's full size and does not stretch with
// the parent.
rb::ui::RectTransform& Rect(rb::GameObject& o, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 size) {
  auto* r = o.AddComponent<rb::ui::RectTransform>();
  r->SetAnchors(anchor, anchor);
  r->pivot = pivot;
  r->sizeDelta = size;
  return *r;
}

rb::ui::Image& Picture(rb::GameObject& o, const rb::ui::SpriteRef& sprite, glm::vec4 colour) {
  auto* image = o.AddComponent<rb::ui::Image>();
  image->sprite = sprite;
  image->color = colour;
  image->raycastTarget = false;  // markers never take a tap meant for the controls under them
  return *image;
}

// An enemy without a damage component counts as alive for as long as its object is active.
bool Alive(const rb::GameObject* enemy) {
  if (!enemy || enemy->destroyed() || !enemy->activeInHierarchy()) return false;
  const rb::DamageComponent* d = rb::DamageComponent::Of(enemy);
  return !d || !d->dead();
}
}  // namespace

// ---- screen geometry ----

EnemyMarkers::Mapping EnemyMarkers::MappingFor(const rb::Camera& camera, glm::vec2 size) {
  // The aspect is that of the camera's own part of the canvas: on 1280 x 720 a full rectangle
  // gives 1.78 and a half-width one 0.89. The mapping keeps a pointer to the camera, so it must
  // not outlive it.
  const rb::ViewportRect& r = camera.rect;
  const float aspect = r.height > 0 && size.y > 0 ? (r.width * size.x) / (r.height * size.y) : 1.0f;
  const rb::Transform& t = camera.transform();
  return {&camera, size, camera.Mapping(aspect), glm::inverse(t.rotation()), t.position()};
}

EnemyMarkers::ScreenPlace EnemyMarkers::Place(const rb::Camera& camera, glm::vec2 size, const glm::vec3& point,
                                              float margin) {
  return Place(MappingFor(camera, size), point, margin);
}

EnemyMarkers::ScreenPlace EnemyMarkers::Place(const Mapping& mapping, const glm::vec3& point, float margin) {
  ScreenPlace out;
  const rb::Camera& camera = *mapping.camera;
  const glm::vec2 size = mapping.canvasSize;
  const rb::ViewportRect& r = camera.rect;
  const glm::vec3 vp = mapping.viewport.ToViewport(point);
  // The viewport position is a share of the camera's picture, so it is first fitted into the
  // camera's rectangle and then scaled to the canvas. With r.x 0, r.width 0.5 and vp.x 0.5 on a
  // canvas 1280 wide, x is 320.
  out.position = {(r.x + vp.x * r.width) * size.x, (r.y + vp.y * r.height) * size.y};
  // The depth test is needed because a point behind the camera can still project to a position
  // within the canvas.
  out.inside = vp.z > camera.nearClipPlane && out.position.x >= margin && out.position.x <= size.x - margin &&
               out.position.y >= margin && out.position.y <= size.y - margin;
  // A point in front lies toward (x, y) of the camera's own axes from the picture's centre. One behind
  // the camera is shown at the bottom, toward the side the player must turn to, and straight down when it
  // is right behind (its height above the camera must not send the arrow up).
  const glm::vec3 local = mapping.toCamera * (point - mapping.cameraPosition);
  glm::vec2 across(local.x, local.y);
  // For a point at (3, 2, -4) in camera axes, across becomes (3, -4) and toward (0.6, -0.8): right
  // and down, although the point is above the camera.
  if (local.z <= 0) across.y = std::min(local.y, 0.0f) + local.z;
  const float length = glm::length(across);
  out.toward = length > 1e-4f ? across / length : glm::vec2(0.0f, -1.0f);
  return out;
}

glm::vec2 EnemyMarkers::EdgePoint(glm::vec2 size, glm::vec2 toward, float margin) {
  const glm::vec2 centre = size * 0.5f;
  // A margin larger than half the canvas gives 0 here instead of a negative reach, which would put
  // the arrow on the opposite side.
  const glm::vec2 half = glm::max(centre - glm::vec2(margin), glm::vec2(0.0f));
  float t = std::numeric_limits<float>::max();
  // The nearer border limits the step. On 1280 x 720 with margin 44, half is (596, 316); toward
  // (0.6, -0.8) allows 993 across and 395 down, so t is 395 and the point is (877, 44). A
  // component near zero is skipped to avoid dividing by it.
  if (std::abs(toward.x) > 1e-6f) t = std::min(t, half.x / std::abs(toward.x));
  if (std::abs(toward.y) > 1e-6f) t = std::min(t, half.y / std::abs(toward.y));
  // Neither component was usable, so the result is the centre.
  if (t == std::numeric_limits<float>::max()) t = 0;
  return centre + toward * t;
}

// ---- the markers ----

void EnemyMarkers::Awake() {
  triangle_ = rb::ui::TriangleSprite(64, 6);
  barBack_ = rb::ui::RoundedBoxSprite(60, 10, 3, 1.5f);
  layer_ = world().CreateObject("Markers", gameObject());
}

// The result points into markers_, so it must not be kept past the next Sync, which may add or
// erase elements.
const EnemyMarkers::Marker* EnemyMarkers::MarkerOf(const rb::GameObject* enemy) const {
  for (const Marker& m : markers_)
    if (m.enemy.get() == enemy) return &m;
  return nullptr;
}

glm::vec2 EnemyMarkers::CanvasSize() const {
  const rb::ui::UiSystem* ui = rb::ui::UiSystem::Of(const_cast<rb::World&>(world()));
  // Without a UI system a 1280 x 720 screen is assumed; without a parent canvas the screen size
  // itself serves as the canvas size.
  const glm::ivec2 screen = ui ? ui->screenSize() : glm::ivec2(1280, 720);
  if (const auto* canvas = gameObject()->GetComponentInParent<rb::ui::Canvas>()) return canvas->SizeFor(screen);
  return glm::vec2(screen);
}

bool EnemyMarkers::shown() const {
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  // A missing registry or an unset display reference does not hide the markers; an inactive
  // display does.
  if (registry && registry->ui.gamePlayHud && !registry->ui.gamePlayHud->activeInHierarchy()) return false;
  const std::vector<rb::Camera*> cameras = rb::Camera::DrawOrder(world());
  auto main = std::find_if(cameras.begin(), cameras.end(), [](rb::Camera* c) { return c->CompareTag("MainCamera"); });
  if (main == cameras.end()) return false;
  // Cameras after the main one in draw order are drawn over its picture. An inset of 0.5 x 0.5
  // covers 0.25 and leaves the markers shown.
  for (auto it = main + 1; it != cameras.end(); ++it)
    if ((*it)->rect.width * (*it)->rect.height >= kCoveredShare) return false;
  return true;
}

EnemyMarkers::Marker EnemyMarkers::Build(rb::GameObject* enemy) {
  Marker m;
  m.enemy = enemy;
  const rb::VisibleBounds bounds = rb::VisibleBoundsOf(*enemy);
  // Measured once, when the marker is built; an enemy with no visible bounds keeps the default
  // top.
  if (!bounds.empty) m.top = bounds.max.y;

  rb::GameObject* over = world().CreateObject("Over " + enemy->name, layer_.get());
  // Anchored at the canvas's lower left corner, so the position from Place can be used unchanged;
  // the pivot sets the box's bottom centre on that point.
  m.overRect = &Rect(*over, {0, 0}, {0.5f, 0}, kOverSize);
  rb::GameObject* chevron = world().CreateObject("Chevron", over);
  // The chevron's top is flush with the box's top: it spans heights 18 to 42, which leaves 8 units
  // above the bar's 0 to 10.
  Rect(*chevron, {0.5f, 1}, {0.5f, 0.5f}, kChevronSize).anchoredPosition = {0, -kChevronSize.y * 0.5f};
  chevron->transform().SetLocalEulerAngles({0, 0, -90});  // the triangle points down at the enemy
  Picture(*chevron, triangle_, foeColor);
  rb::GameObject* back = world().CreateObject("Bar", over);
  Rect(*back, {0.5f, 0}, {0.5f, 0}, kBarSize);
  Picture(*back, barBack_, {0.1f, 0.1f, 0.12f, 0.85f});
  rb::GameObject* fill = world().CreateObject("Fill", back);
  rb::ui::RectTransform& fr = Rect(*fill, {0, 0}, {0.5f, 0.5f}, {-4, -4});
  // Rect pinned both anchors to one point, so they are spread over the bar afterwards; the size of
  // -4 then means 4 less than the bar, 56 x 6.
  fr.SetAnchors({0, 0}, {1, 1});
  rb::ui::Image& bar = Picture(*fill, nullptr, foeColor);
  bar.fillMethod = rb::ui::FillMethod::Horizontal;
  bar.fillOrigin = 0;
  m.over = over;
  m.fill = &bar;

  rb::GameObject* arrow = world().CreateObject("Arrow " + enemy->name, layer_.get());
  m.arrowRect = &Rect(*arrow, {0, 0}, {0.5f, 0.5f}, kArrowSize);
  Picture(*arrow, triangle_, foeColor);
  arrow->SetActive(false);
  m.arrow = arrow;
  return m;
}

void EnemyMarkers::Drop(Marker& m) {
  if (rb::GameObject* o = m.over.get()) world().Destroy(o);
  if (rb::GameObject* o = m.arrow.get()) world().Destroy(o);
  // An empty over is what tells Sync to erase the marker from the list.
  m.over = m.arrow = nullptr;
}

// One marker per live enemy of the registry's list, in the list's order. (Sets, not searches of the lists:
// this runs every frame for every enemy.)
void EnemyMarkers::Sync() {
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  // Mostly the enemies are those of the last frame, in the same order, each with its marker: nothing to do.
  live_.clear();
  if (registry)
    for (const ObjectRef& e : registry->enemiesCarContainer)
      if (Alive(e.get())) live_.push_back(e.get());
  // An enemy listed twice makes the sizes differ, so the full pass below runs each frame, but it
  // still yields one marker for that enemy.
  bool same = live_.size() == markers_.size();
  for (size_t i = 0; same && i < live_.size(); ++i) same = markers_[i].enemy.get() == live_[i] && markers_[i].over;
  if (same) return;

  std::vector<rb::GameObject*> live;
  std::unordered_set<const rb::GameObject*> alive;
  for (rb::GameObject* e : live_)
    if (alive.insert(e).second) live.push_back(e);
  std::unordered_set<const rb::GameObject*> marked;
  for (Marker& m : markers_) {
    // A marker whose enemy reference has become empty is dropped too, since live_ holds no null.
    if (!alive.count(m.enemy.get())) Drop(m);
    else marked.insert(m.enemy.get());
  }
  std::erase_if(markers_, [](const Marker& m) { return !m.over; });
  // Markers that stay keep their order, and those for new enemies go at the end.
  for (rb::GameObject* e : live)
    if (marked.insert(e).second) markers_.push_back(Build(e));
}

void EnemyMarkers::LateUpdate() {
  // Runs even while the markers are hidden, so those of dead enemies do not reappear when the
  // layer is shown again.
  Sync();
  const bool show = shown();
  if (rb::GameObject* layer = layer_.get()) layer->SetActive(show);
  if (!show) return;
  const rb::Camera* camera = rb::Camera::Main(world());
  if (!camera) return;
  const Mapping mapping = MappingFor(*camera, CanvasSize());
  const glm::vec2 size = mapping.canvasSize;
  for (Marker& m : markers_) {
    rb::GameObject* enemy = m.enemy.get();
    rb::GameObject* over = m.over.get();
    rb::GameObject* arrow = m.arrow.get();
    if (!enemy || !over || !arrow) continue;
    // The lift is added in the world before projection, so the gap on screen shrinks as the enemy
    // gets farther away.
    const glm::vec3 point = enemy->transform().position() + glm::vec3(0, m.top + markerLift, 0);
    const ScreenPlace place = Place(mapping, point, 0);
    over->SetActive(place.inside);
    arrow->SetActive(!place.inside);
    if (place.inside) {
      if (rb::ui::RectTransform* rect = m.overRect.get()) rect->anchoredPosition = place.position;
      if (rb::ui::Image* fill = m.fill.get()) {
        const rb::DamageComponent* d = rb::DamageComponent::Of(enemy);
        const float max = d ? d->maxHitPoints() : 0.0f;
        // max is 0 when there is no damage component, so d is not dereferenced then and the bar
        // shows full. 30 of 120 hit points fill 0.25 of it.
        fill->SetFillAmount(max > 0 ? d->HP / max : 1.0f);
      }
    } else {
      if (rb::ui::RectTransform* rect = m.arrowRect.get()) rect->anchoredPosition = EdgePoint(size, place.toward, edgeMargin);
      // The triangle points right when unrotated, so the angle from the x axis is used as it is:
      // toward (0, -1) gives -90 degrees.
      arrow->transform().SetLocalEulerAngles({0, 0, std::atan2(place.toward.y, place.toward.x) * 180.0f / kPi});
    }
  }
}

}  // namespace ramblast

using ramblast::EnemyMarkers;
REGISTER_BEHAVIOUR(EnemyMarkers,
    Field("foeColor", &EnemyMarkers::foeColor),
    Field("markerLift", &EnemyMarkers::markerLift),
    Field("edgeMargin", &EnemyMarkers::edgeMargin))
