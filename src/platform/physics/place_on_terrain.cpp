#include "platform/physics/place_on_terrain.h"

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/height_field_collider.h"

namespace rb {

void PlaceOnTerrain::Start() {
  if (!placed_) Place();
}

bool PlaceOnTerrain::Place() {
  Transform& t = transform();
  glm::vec3 p = t.position();
  std::optional<float> ground = TerrainHeightAt(world(), p);
  if (!ground) return false;
  // The height above the ground is kept: the first time it is the authored height over y = 0.
  p.y += *ground - lastGround_;
  lastGround_ = *ground;
  t.SetPosition(p);
  placed_ = true;
  return true;
}

}  // namespace rb

REGISTER_BEHAVIOUR_AS(rb::PlaceOnTerrain, "PlaceOnTerrain", Op("Place", &rb::PlaceOnTerrain::Place));
