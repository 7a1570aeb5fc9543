#pragma once
// The ground of an environment as a collider: Bullet's height field over a TerrainData grid, so cars
// drive on relief, rays hit it and the navigation mesh covers it (the builder reads its triangles, as it
// reads a static triangle mesh). It is static scenery only: on an object with a body it makes no shape.
//
//   { "type": "HeightFieldCollider", "terrain": "assets/terrain/desert.json", "friction": 0.9 }
//
// The grid is centred on the object (and its `center`), as the terrain renderer draws it. The object's
// scale stretches it.
#include <memory>
#include <optional>

#include <glm/vec3.hpp>

#include "platform/physics/collider.h"

namespace rb {

class TerrainData;
class World;

class HeightFieldCollider : public Collider {
 public:
  std::shared_ptr<TerrainData> terrain;

  btCollisionShape* CreateShape(const glm::vec3& scale, bool moving, ColliderRuntime& rt) const override;

  // The ground height under a world position on this terrain, in world space (a terrain turned on its side
  // is not ground: nothing). Reads the grid, not Bullet, so it works before the first physics step.
  std::optional<float> GroundHeightAt(const glm::vec3& worldPosition) const;

  void OnEnable() override;
  void OnDisable() override;
};

// The highest terrain under a world position among the shown height-field colliders of the world.
std::optional<float> TerrainHeightAt(const World& world, const glm::vec3& worldPosition);

}  // namespace rb
