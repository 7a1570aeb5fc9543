#pragma once
// Aids for building and debugging levels. They do nothing for a player: the markers show and the drag
// works only in runs with the debugging aids on (--debug-aids).
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/behaviour.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"

namespace ramblast {

// Marks a spot of the level (a spawn, a group's position) with a sphere of `m_GroupRadius` in
// `m_GroupColor`, drawn as a glowing marker without shadow in debugging runs only.
class PlayerPositionGizmos : public rb::Behaviour {
 public:
  glm::vec4 m_GroupColor{0, 1, 0.2f, 1};
  float m_GroupRadius = 0.5f;
  static constexpr const char* kMarkerName = "Gizmo";
  void Start() override;
  void LateUpdate() override;
  rb::GameObject* marker() const { return marker_.get(); }

 private:
  rb::Ref<rb::GameObject> marker_;
};

// Picks up a physics object with the mouse: with the pointer over it, Left Alt held and the right button
// pressed, the body floats under the mouse at its distance from the camera until the button is let go;
// Left Alt with the arrow keys (the input axes) turns it meanwhile. `Cam` is the camera that picks; the
// game sets none, a debugging run supplies the one that draws.
class Nl_DragObject : public rb::Behaviour {
 public:
  static rb::Ref<rb::Camera> Cam;
  rb::Ref<rb::RigidBody> rigidboy;
  float distanceZ = 0;
  bool isTaken = false;
  glm::vec3 offset{0.0f};
  glm::vec3 dir{0.0f};  // the pick ray's direction through the mouse

  void Start() override;
  void Update() override;

 private:
  bool PointerOverThis(glm::vec3& mousePointAtDepth);
  bool MousePoint(float depth, glm::vec3& out);
};

// Before its first frame, clears its object's tag (to "Untaggeg").
class TestScript : public rb::Behaviour {
 public:
  void Start() override;
};

}  // namespace ramblast
