#pragma once
// The part of a level the navigation mesh covers: a box on the scenery (centred on its object, along the
// world's axes). Ground beyond it (cliff tops, the far side of a wall, the sea floor) is left out, so a
// large environment costs no more to build than its drivable middle. With none in the scene the mesh
// covers all the static scenery.
//
//   { "type": "NavMeshBounds", "size": [304, 80, 304] }
#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"

namespace rb {

class NavMeshBounds : public Behaviour {
 public:
  glm::vec3 size{100.0f};
  void OnEnable() override;
  void OnDisable() override;
  // The first shown bounds of the world's scenes, or nullptr.
  static NavMeshBounds* Active(const World& world);
};

}  // namespace rb
