/*
 * Marks the navigation mesh stale whenever a bounds box is enabled or disabled, and finds the
 * first box in the world that is active.
 */
#include "platform/physics/nav_mesh_bounds.h"

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/nav_mesh.h"
#include "platform/physics/physics_system.h"

namespace rb {

// Showing or hiding the bounds changes what the mesh covers.
void NavMeshBounds::OnEnable() { PhysicsSystem::Of(world()).navMesh().MarkStale(); }
void NavMeshBounds::OnDisable() {
  // Looked up with a null check: without a physics system there is no mesh to mark.
  if (auto* p = world().GetSystem<PhysicsSystem>()) p->navMesh().MarkStale();
}

NavMeshBounds* NavMeshBounds::Active(const World& world) {
  for (NavMeshBounds* b : world.FindObjectsOfType<NavMeshBounds>())
    if (b->isActiveAndEnabled()) return b;
  return nullptr;
}

}  // namespace rb

REGISTER_BEHAVIOUR_AS(rb::NavMeshBounds, "NavMeshBounds", Field("size", &rb::NavMeshBounds::size));
