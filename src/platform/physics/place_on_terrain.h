#pragma once
// Puts things on the terrain before their first frame: content places them as if the ground were the
// plane y = 0, and each one is lifted or lowered by the terrain's height under it, keeping its height
// above the ground (a coin authored at y = 1 floats 1 m over a dune or a riverbed alike). With no terrain
// under it a thing stays where it was placed.
//
//   { "type": "PlaceOnTerrain" }                       this object
//   { "type": "PlaceOnTerrain", "children": true }     each of its children instead (a group of coins)
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace rb {

class PlaceOnTerrain : public Behaviour {
 public:
  bool children = false;

  void Start() override;
  // Places them now (again after code moved them across); false when nothing had terrain under it.
  bool Place();

 private:
  struct Placed {
    Ref<GameObject> object;
    float ground = 0;  // the ground height it was last placed on
  };
  bool PlaceOne(GameObject& o);
  std::vector<Placed> placed_;
  bool started_ = false;
};

}  // namespace rb
