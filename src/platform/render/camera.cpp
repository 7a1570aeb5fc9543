/*
 * Turns a camera's settings and its object's transform into pixel rectangles, matrices, viewport
 * points and rays, and lists the enabled cameras in drawing order. Projecting a point and casting
 * a ray are inverse paths that must agree on field of view and axes. Nothing is cached: each call
 * reads the fields and transform afresh, and the only shared state is the list that OnEnable and
 * OnDisable keep.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/enabled_list.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace rb {

namespace {
constexpr float kDeg = 3.14159265358979f / 180.0f;

// Rounds an edge and not a width, so two rectangles that share an edge get the same pixel for it.
int Edge(float v, int size) {
  return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * static_cast<float>(size)));
}

}  // namespace

PixelRect Camera::PixelRectIn(int w, int h) const {
  // Written as a negated comparison so that a NaN size is rejected too.
  if (w <= 0 || h <= 0 || !(rect.width > 0) || !(rect.height > 0)) return {};
  // The rectangle { 0.375, 0.6, 0.25, 0.25 } in 1280 by 720 has edges 480 to 800 and 432 to 612,
  // giving 320 by 180 pixels.
  int x0 = Edge(rect.x, w), x1 = Edge(rect.x + rect.width, w);
  int y0 = Edge(rect.y, h), y1 = Edge(rect.y + rect.height, h);
  // Clamping collapses a rectangle that lies wholly outside the target, and rounding can collapse
  // one thinner than a pixel.
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

float Camera::AspectIn(int w, int h) const {
  PixelRect r = PixelRectIn(w, h);
  return r.empty() ? 1.0f : static_cast<float>(r.width) / static_cast<float>(r.height);
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  glm::mat4 world = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  // The game's axes are +Z forward and +X right; GL's view space looks down -Z. Mirroring Z maps one
  // onto the other (and turns the winding of triangles round, see the renderer).
  return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  float fov = std::clamp(fieldOfView, 1.0f, 179.0f) * kDeg;
  // A perspective matrix needs a positive near plane and a far plane beyond it, or it divides by
  // zero. Near 0.3 with far 0.1 gives far 0.3003.
  float n = std::max(nearClipPlane, 1e-3f);
  float f = std::max(farClipPlane, n * 1.001f);
  return glm::perspective(fov, aspect > 0 ? aspect : 1.0f, n, f);
}

glm::vec3 ViewportMapping::ToViewport(const glm::vec3& p) const {
  glm::vec4 inView = view * glm::vec4(p, 1.0f);
  glm::vec4 clip = projection * inView;
  float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -inView.z};
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& p, float aspect) const { return Mapping(aspect).ToViewport(p); }

CameraRay Camera::ViewportPointToRay(const glm::vec2& vp, float aspect) const {
  // Uses the same clamp as ProjectionMatrix; if they differed, rays would miss the points drawn
  // under them.
  float tanHalf = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * kDeg * 0.5f);
  // Built in the object's own axes, where forward is +Z, so the mirroring of ViewMatrix is not
  // needed. At 90 degrees and aspect 2, viewport point (1, 0.5) gives (2, 0, 1) before
  // normalizing.
  glm::vec3 local((vp.x * 2 - 1) * tanHalf * aspect, (vp.y * 2 - 1) * tanHalf, 1.0f);
  const Transform& t = transform();
  return {t.position(), glm::normalize(t.rotation() * local)};
}

void Camera::OnEnable() { EnabledList<Camera>::Join(*this); }
void Camera::OnDisable() { EnabledList<Camera>::Leave(*this); }

std::vector<Camera*> Camera::DrawOrder(const World& world) {
  // In the order of a walk of the scenes, then by depth (a stable sort keeps the walk's order where
  // depths are equal).
  std::vector<Camera*> cams = EnabledList<Camera>::InWalkOrder(world);
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return cams;
}

Camera* Camera::Main(const World& world) {
  // When several cameras carry the tag, the one drawn first wins, which is the one of lowest
  // depth.
  for (Camera* c : DrawOrder(world))
    if (c->CompareTag("MainCamera")) return c;
  return nullptr;
}

}  // namespace rb

REGISTER_BEHAVIOUR(Camera,
    Field("fieldOfView", &Camera::fieldOfView),
    Field("nearClipPlane", &Camera::nearClipPlane),
    Field("farClipPlane", &Camera::farClipPlane),
    Field("rect", &Camera::rect),
    Field("depth", &Camera::depth),
    Field("clearFlags", &Camera::clearFlags),
    Field("backgroundColor", &Camera::backgroundColor),
    Field("cullingMask", &Camera::cullingMask));
