/*
 * Provides a visible marker for level positions and a mouse drag for physics bodies, both tied to
 * the debugging option. The marker is built once at the start and then follows its fields every
 * frame. The drag runs as a small state machine in Update: PointerOverThis decides whether a press
 * picks the body up, and MousePoint turns the mouse into a world point, leaving the ray's
 * direction in `dir` for the raycast. `Cam` is static, so all draggable objects share one camera,
 * and without it Update does nothing.
 */
#include "ambient/editing_aids.h"

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/render/mesh_renderer.h"

namespace ramblast {

// ---- PlayerPositionGizmos ----

void PlayerPositionGizmos::Start() {
  // Returning here leaves `marker_` empty, which is what makes LateUpdate idle in normal runs.
  if (!world().options().debugAids) return;
  rb::GameObject* m = world().CreateObject(kMarkerName, gameObject());
  auto* r = m->AddComponent<rb::MeshRenderer>();
  r->shape = rb::PrimitiveShape::Sphere;
  r->castShadows = false;
  r->material.emission = 1;
  marker_ = m;
  // Gives the new marker its size and colour at once instead of waiting for the next LateUpdate.
  LateUpdate();
}

void PlayerPositionGizmos::LateUpdate() {
  if (!marker_) return;
  auto* r = marker_->GetComponent<rb::MeshRenderer>();
  // The size is the full width, hence twice the radius: 0.5 gives a sphere 1 across. Copying it
  // each frame lets changes to the fields show while running.
  r->size = glm::vec3(2 * m_GroupRadius);
  r->material.color = m_GroupColor;
}

// ---- Nl_DragObject ----

rb::Ref<rb::Camera> Nl_DragObject::Cam;

void Nl_DragObject::Start() { rigidboy = GetComponent<rb::RigidBody>(); }

// Returns false, leaving `out` unset, when there is no camera or input, the screen or viewport is
// empty, or the ray runs nearly sideways to the view.
bool Nl_DragObject::MousePoint(float depth, glm::vec3& out) {
  auto* input = rb::InputSystem::Of(world());
  if (!Cam || !input) return false;
  glm::ivec2 screen = input->screenSize();
  if (screen.x <= 0 || screen.y <= 0) return false;
  glm::vec2 px = input->mousePosition();
  const rb::ViewportRect& vr = Cam->rect;
  // Written as a negated test so that NaN is refused along with zero and negative sizes.
  if (!(vr.width > 0) || !(vr.height > 0)) return false;
  // Goes from pixels to a fraction of the window, then to a fraction of the camera's rectangle,
  // with y flipped. In an 800 by 600 window with a full rectangle, the mouse at (200, 150) gives
  // (0.25, 0.75).
  glm::vec2 vp{(px.x / screen.x - vr.x) / vr.width, (1 - px.y / screen.y - vr.y) / vr.height};
  rb::CameraRay ray = Cam->ViewportPointToRay(vp, Cam->AspectIn(screen.x, screen.y));
  dir = ray.direction;
  // A point at `depth` in front of the camera, measured along its view axis as screen depths are.
  float along = glm::dot(ray.direction, Cam->transform().forward());
  // Guards the division below. With `along` at 0.8, a depth of 10 becomes 12.5 along the ray; near
  // zero the point would fly off.
  if (along < 1e-4f) return false;
  out = ray.origin + ray.direction * (depth / along);
  return true;
}

bool Nl_DragObject::PointerOverThis(glm::vec3& point) {
  glm::vec3 unused;
  // The depth of 1 is arbitrary: the call is made for its side effect of setting `dir`, which the
  // raycast needs.
  if (!MousePoint(1, unused)) return false;
  auto hit = rb::Physics(world()).Raycast(Cam->transform().position(), dir, Cam->farClipPlane);
  if (!hit || !hit->gameObject) return false;
  // A hit on a child's collider counts too, so a body made of several parts can be picked by any
  // of them.
  if (hit->gameObject != gameObject() && !hit->gameObject->transform().IsChildOf(&transform())) return false;
  point = hit->point;
  return true;
}

void Nl_DragObject::Update() {
  // The first instance to update fills the shared camera, and the others then find it set.
  if (!Cam && world().options().debugAids) Cam = rb::Camera::Main(world());
  auto* input = rb::InputSystem::Of(world());
  if (!input || !Cam || !rigidboy) return;
  const bool alt = input->GetKey(rb::Key::LeftAlt);
  glm::vec3 hitPoint;
  if (!isTaken && alt && input->GetMouseButtonDown(rb::MouseButton::Right) && PointerOverThis(hitPoint)) {
    isTaken = true;
    distanceZ = glm::distance(Cam->transform().position(), transform().position());
    glm::vec3 mouse;
    if (!MousePoint(distanceZ, mouse)) mouse = transform().position();
    // Measured at the same depth the drag uses, so the body keeps its place under the pointer
    // instead of jumping its centre to it. If no mouse point was found, the fallback makes the
    // offset zero.
    offset = rigidboy->transform().position() - mouse;
    rigidboy->SetVelocity({0, 0, 0});
    rigidboy->useGravity = false;
    rigidboy->freezeRotation = true;
  }
  if (!isTaken) return;
  // Alt is needed to pick up and to turn, not to hold: only releasing the right button ends the
  // drag.
  if (input->GetMouseButton(rb::MouseButton::Right)) {
    glm::vec3 mouse;
    if (MousePoint(distanceZ, mouse)) rigidboy->transform().SetPosition(mouse + offset);
  } else {
    rigidboy->useGravity = true;
    rigidboy->freezeRotation = false;
    isTaken = false;
  }
  if (alt) {
    float dt = time().deltaTime();
    // Full axis deflection turns 100 degrees a second, so a frame of 0.02 s turns 2 degrees.
    transform().Rotate(glm::vec3(0, 1, 0), 100 * dt * input->GetAxis("Horizontal"), rb::Space::Self);
    transform().Rotate(glm::vec3(1, 0, 0), 100 * dt * input->GetAxis("Vertical"), rb::Space::Self);
  }
}

// ---- TestScript ----

void TestScript::Start() { gameObject()->tag = "Untaggeg"; }

}  // namespace ramblast

using ramblast::Nl_DragObject;
using ramblast::PlayerPositionGizmos;
using ramblast::TestScript;
REGISTER_BEHAVIOUR(PlayerPositionGizmos, Field("m_GroupColor", &PlayerPositionGizmos::m_GroupColor),
                   Field("m_GroupRadius", &PlayerPositionGizmos::m_GroupRadius))
REGISTER_BEHAVIOUR(Nl_DragObject, Field("distanceZ", &Nl_DragObject::distanceZ),
                   Field("isTaken", &Nl_DragObject::isTaken), Field("offset", &Nl_DragObject::offset))
REGISTER_BEHAVIOUR(TestScript)
