// Colliders and bodies joining and leaving the physics world as they are enabled and disabled. What they
// change reaches Bullet at the next Sync (physics_sync.cpp).
#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/nav_mesh.h"

namespace rb {

namespace {

// The last entry takes the place of the one taken out, and learns its new place.
template <class Place>
void SwapRemove(std::vector<Place>& list, int slot) {
  if (slot < 0 || slot >= static_cast<int>(list.size())) return;
  list[slot] = list.back();
  list.pop_back();
  if (slot < static_cast<int>(list.size())) list[slot].runtime->slot = slot;
}

}  // namespace

void PhysicsSystem::ColliderEnabled(Collider& c) {
  if (c.inWorld()) return;
  *c.runtime_ = std::make_unique<ColliderRuntime>();
  ColliderRuntime& rt = c.runtime();
  rt.slot = static_cast<int>(state_->colliders.size());
  state_->colliders.push_back({&c, &rt, &c.gameObject()->transform()});
  state_->dirtyColliders.emplace_back(&c);
}

void PhysicsSystem::ColliderDisabled(Collider& c) {
  if (!c.inWorld()) return;
  ColliderRuntime& rt = c.runtime();
  if (rt.object) state_->dynamics.removeCollisionObject(rt.object.get());
  if (rt.object && rt.group == group::Static) navMesh_->MarkStale();
  if (RigidBody* b = rt.body.get())
    if (RigidBodyRuntime* brt = b->runtime()) {
      // Take the shape out of the body now: it is freed below.
      auto it = std::find(brt->colliders.begin(), brt->colliders.end(), &c);
      if (it != brt->colliders.end() && brt->compound) {
        // Bullet moves the last child into the hole; the list follows suit.
        brt->compound->removeChildShapeByIndex(static_cast<int>(it - brt->colliders.begin()));
        *it = brt->colliders.back();
        brt->colliders.pop_back();
      }
      if (!brt->dirty) {
        brt->dirty = true;
        state_->dirtyBodies.emplace_back(b);
      }
    }
  // The pairs it was in end now, in the order contacts are reported in; the other side hears of it at the next
  // delivery if this collider still exists then.
  std::vector<TouchingPair>& touching = state_->touching;
  size_t kept = 0;
  for (size_t i = 0; i < touching.size(); ++i) {
    TouchingPair& p = touching[i];
    if (p.a == c.creationSequence() || p.b == c.creationSequence())
      state_->pendingExits.push_back(p.contact);
    else if (kept++ != i)
      touching[kept - 1] = std::move(p);
  }
  touching.resize(kept);
  SwapRemove(state_->colliders, rt.slot);
  c.runtime_->reset();
}

void PhysicsSystem::BodyEnabled(RigidBody& b) {
  if (b.runtime()) return;
  *b.runtime_ = std::make_unique<RigidBodyRuntime>();
  RigidBodyRuntime& rt = *b.runtime();
  rt.slot = static_cast<int>(state_->bodies.size());
  state_->bodies.push_back({&b, &rt});
  state_->dirtyBodies.emplace_back(&b);
  // Colliders below it that were scenery become part of it.
  for (Collider* c : b.gameObject()->GetComponentsInChildren<Collider>())
    if (c->inWorld()) state_->dirtyColliders.emplace_back(c);
}

void PhysicsSystem::BodyDisabled(RigidBody& b) {
  RigidBodyRuntime* rt = b.runtime();
  if (!rt) return;
  if (rt->body) {
    b.velocity_ = ToGlm(rt->body->getLinearVelocity());
    b.angularVelocity_ = ToGlm(rt->body->getAngularVelocity());
    state_->dynamics.removeRigidBody(rt->body.get());
  }
  // Its colliders that stay enabled become scenery (or bodies of a body higher up).
  for (Collider* c : rt->colliders)
    if (c->inWorld()) {
      c->runtime().body.reset();
      state_->dirtyColliders.emplace_back(c);
    }
  for (const auto& entry : state_->colliders)
    if (entry.runtime->follows == &b) state_->dirtyColliders.emplace_back(entry.collider);
  SwapRemove(state_->bodies, rt->slot);
  b.runtime_->reset();
}

}  // namespace rb
