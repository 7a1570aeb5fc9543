/*
 * Moves, turns or scrolls an object a little in every Update, with no state shared between the
 * behaviours. The turning ones add a step to the current rotation, while Hover and OffSetOfObject
 * compute their value afresh from a clock and so gather no error.
 */
#include "ambient/motion_behaviours.h"

#include <cmath>

#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/render/mesh_renderer.h"

namespace ramblast {

void Rotator::Update() {
  // The field `time` hides the inherited time() method, hence the qualified call.
  time += Behaviour::time().deltaTime();
  float yaw = transform().eulerAngles().y;
  // The step is not scaled by frame time: a curve value of 0.5 with speed 4 adds 2 degrees each
  // frame.
  transform().SetEulerAngles({0, yaw + curve.Evaluate(time) * speed, 0});
}

void RotatingUI::Update() { transform().Rotate(glm::vec3(0, 0, 1), rotationSpeed, rb::Space::Self); }

void ObjectRotator::Update() { transform().Rotate(objectRotation * objectSpeed * time().deltaTime(), rb::Space::Self); }

void Hover::Update() {
  float t = static_cast<float>(time().realtimeSinceStartup());
  // Overwrites the whole local position, so the object's place must come from its parent. One full
  // bob takes 2π / 1.2, about 5.2 seconds.
  transform().SetLocalPosition({0, 0.1f * std::sin(1.2f * t), 0});
}

void OffSetOfObject::Update() {
  auto* renderer = GetComponent<rb::MeshRenderer>();
  if (!renderer) return;
  // The texture repeats every whole unit, so only the fraction matters; keeping it small keeps a long
  // level's scroll as smooth as its first minute.
  double t = time().time();
  // The remainder is taken in double before narrowing to float: at 7 s with ScrolX 0.5, 3.5
  // becomes 0.5.
  renderer->SetTextureOffset({static_cast<float>(std::fmod(t * ScrolX, 1.0)), static_cast<float>(std::fmod(t * ScrolY, 1.0))});
}

}  // namespace ramblast

using ramblast::Hover;
using ramblast::OffSetOfObject;
using ramblast::Rotator;
using ramblast::ObjectRotator;
using ramblast::RotatingUI;
REGISTER_BEHAVIOUR(RotatingUI, Field("rotationSpeed", &RotatingUI::rotationSpeed))
REGISTER_BEHAVIOUR(ObjectRotator, Field("objectSpeed", &ObjectRotator::objectSpeed),
                   Field("objectRotation", &ObjectRotator::objectRotation))
REGISTER_BEHAVIOUR(Hover)
REGISTER_BEHAVIOUR(Rotator, Field("curve", &Rotator::curve), Field("speed", &Rotator::speed),
                   Field("time", &Rotator::time))
REGISTER_BEHAVIOUR(OffSetOfObject, Field("ScrolX", &OffSetOfObject::ScrolX), Field("ScrolY", &OffSetOfObject::ScrolY))
