#include "ambient/motion_behaviours.h"

#include <cmath>

#include "platform/core/registry.h"
#include "platform/core/time.h"

namespace ramblast {

void RotatingUI::Update() { transform().Rotate(glm::vec3(0, 0, 1), rotationSpeed, rb::Space::Self); }

void ObjectRotator::Update() { transform().Rotate(objectRotation * objectSpeed * time().deltaTime(), rb::Space::Self); }

void Hover::Update() {
  float t = static_cast<float>(time().realtimeSinceStartup());
  transform().SetLocalPosition({0, 0.1f * std::sin(1.2f * t), 0});
}

}  // namespace ramblast

using ramblast::Hover;
using ramblast::ObjectRotator;
using ramblast::RotatingUI;
REGISTER_BEHAVIOUR(RotatingUI, Field("rotationSpeed", &RotatingUI::rotationSpeed))
REGISTER_BEHAVIOUR(ObjectRotator, Field("objectSpeed", &ObjectRotator::objectSpeed),
                   Field("objectRotation", &ObjectRotator::objectRotation))
REGISTER_BEHAVIOUR(Hover)
