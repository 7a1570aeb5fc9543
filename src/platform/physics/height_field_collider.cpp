#include "platform/physics/height_field_collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/enabled_list.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/terrain/terrain_data.h"

namespace rb {

namespace {
// Bullet reads the heights in place: the shape keeps the grid alive for as long as it exists.
class TerrainShape : public btHeightfieldTerrainShape {
 public:
  TerrainShape(std::shared_ptr<const TerrainData> t, float bound)
      : btHeightfieldTerrainShape(t->columns(), t->rows(), t->grid().data(), -bound, bound, 1, false),
        terrain_(std::move(t)) {}

 private:
  std::shared_ptr<const TerrainData> terrain_;
};
}  // namespace

btCollisionShape* HeightFieldCollider::CreateShape(const glm::vec3& scale, bool moving, ColliderRuntime& rt) const {
  const std::string where = gameObject() ? gameObject()->Path() : std::string("?");
  if (!terrain || terrain->grid().empty()) {
    log::Error("HeightFieldCollider on '{}' has no terrain", where);
    return nullptr;
  }
  if (moving) {
    log::Error("HeightFieldCollider on '{}' is under a moving body; terrain is static scenery only", where);
    return nullptr;
  }
  // Bounds symmetric about zero put Bullet's origin of the heights at 0, so the grid's heights are heights
  // in the object's own axes, as the renderer and the navigation mesh take them.
  const float bound = std::max({std::abs(terrain->minHeight()), std::abs(terrain->maxHeight()), 1.0f});
  auto* shape = new TerrainShape(terrain, bound);
  const glm::vec3 s = glm::abs(scale);
  shape->setLocalScaling(btVector3(terrain->spacing().x * s.x, s.y, terrain->spacing().y * s.z));
  // Rays over a large grid walk only the chunks whose heights they can meet.
  shape->buildAccelerator();

  // The same triangles for the navigation mesh, made when it is built.
  rt.meshVertices.clear();
  rt.meshIndices.clear();
  rt.navigationTriangles = [terrain = terrain, s](std::vector<btScalar>& vertices, std::vector<int>& indices) {
    vertices.clear();
    vertices.reserve(terrain->grid().size() * 3);
    for (int r = 0; r < terrain->rows(); ++r)
      for (int c = 0; c < terrain->columns(); ++c) {
        const glm::vec3 p = terrain->PointPosition(c, r) * s;
        vertices.insert(vertices.end(), {p.x, p.y, p.z});
      }
    indices = terrain->Triangles();
  };
  return shape;
}

std::optional<float> HeightFieldCollider::GroundHeightAt(const glm::vec3& worldPosition) const {
  if (!terrain || !gameObject()) return std::nullopt;
  const Transform& t = transform();
  const glm::quat q = t.rotation();
  if ((q * glm::vec3(0, 1, 0)).y < 0.99f) return std::nullopt;
  glm::vec3 s = glm::abs(t.lossyScale());
  s = glm::max(s, glm::vec3(1e-6f));
  const glm::vec3 origin = t.position() + q * (center * t.lossyScale());
  const glm::vec3 local = (glm::inverse(q) * (worldPosition - origin)) / s;
  std::optional<float> h = terrain->HeightAt(local.x, local.z);
  if (!h) return std::nullopt;
  return (origin + q * (glm::vec3(local.x, *h, local.z) * s)).y;
}

void HeightFieldCollider::OnEnable() {
  Collider::OnEnable();
  EnabledList<HeightFieldCollider>::Join(*this);
}

void HeightFieldCollider::OnDisable() {
  EnabledList<HeightFieldCollider>::Leave(*this);
  Collider::OnDisable();
}

// From the list of the shown terrains (a car asks every frame), not a walk of the level.
std::optional<float> TerrainHeightAt(const World& world, const glm::vec3& worldPosition) {
  std::optional<float> best;
  for (HeightFieldCollider* c : EnabledList<HeightFieldCollider>::Of(world))
    if (c->isActiveAndEnabled() && !c->isTrigger)
      if (std::optional<float> h = c->GroundHeightAt(worldPosition); h && (!best || *h > *best)) best = h;
  return best;
}

}  // namespace rb

REGISTER_BEHAVIOUR_AS(rb::HeightFieldCollider, "HeightFieldCollider", Extends<rb::Collider>(),
    Field("terrain", &rb::HeightFieldCollider::terrain));
