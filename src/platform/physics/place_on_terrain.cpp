/*
 * Shifts an object or its children by the change in terrain height since their last placement,
 * remembered per object in placed_, so repeated calls do not add the ground twice.
 */
#include "platform/physics/place_on_terrain.h"

#include <algorithm>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/height_field_collider.h"

namespace rb {

void PlaceOnTerrain::Start() {
  // An earlier Place call counts even if it found no terrain; Start then does nothing.
  if (!started_) Place();
}

bool PlaceOnTerrain::Place() {
  started_ = true;
  bool any = false;
  if (!children) return PlaceOne(*gameObject());
  std::vector<GameObject*> kids;
  for (const auto& c : gameObject()->children()) kids.push_back(c.get());
  // PlaceOne stands left of the ||, so it still runs for later children after one succeeds.
  for (GameObject* c : kids)
    if (c && !c->destroyed()) any = PlaceOne(*c) || any;
  return any;
}

bool PlaceOnTerrain::PlaceOne(GameObject& o) {
  Transform& t = o.transform();
  glm::vec3 p = t.position();
  std::optional<float> ground = TerrainHeightAt(world(), p);
  if (!ground) return false;
  auto it = std::find_if(placed_.begin(), placed_.end(), [&](const Placed& e) { return e.object.get() == &o; });
  if (it == placed_.end()) it = placed_.insert(placed_.end(), Placed{Ref<GameObject>(&o), 0.0f});
  // The height above the ground is kept: the first time it is the authored height over y = 0.
  p.y += *ground - it->ground;
  // The next call subtracts this: y = 1 over ground 5 becomes 6, then over ground 3 becomes 6 + 3
  // - 5 = 4.
  it->ground = *ground;
  t.SetPosition(p);
  return true;
}

}  // namespace rb

REGISTER_BEHAVIOUR_AS(rb::PlaceOnTerrain, "PlaceOnTerrain", Field("children", &rb::PlaceOnTerrain::children),
                      Op("Place", &rb::PlaceOnTerrain::Place));
