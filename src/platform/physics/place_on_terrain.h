#pragma once
// Puts its object on the terrain before its first frame: content places things as if the ground were the
// plane y = 0, and each one is lifted or lowered by the terrain's height under it, keeping its height
// above the ground (a coin authored at y = 1 floats 1 m over a dune or a riverbed alike). With no terrain
// under it the object stays where it was placed.
//
//   { "type": "PlaceOnTerrain" }
#include "platform/core/behaviour.h"

namespace rb {

class PlaceOnTerrain : public Behaviour {
 public:
  void Start() override;
  // Moves the object now (again after code moved it across); false with no terrain under it.
  bool Place();

 private:
  bool placed_ = false;
  float lastGround_ = 0;  // the ground height it was last placed on
};

}  // namespace rb
