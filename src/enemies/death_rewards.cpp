/*
 * Places a randomly drawn pickup in the world when a death is reported. GiveReward draws from the
 * registry's shared prefab list and probes for ground to settle position and facing, while Reward
 * draws from its own content list and uses its own transform. That list is checked as it loads, so
 * a short list or a null entry fails then and not at a death.
 */
#include "enemies/death_rewards.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "level/game_objects_container.h"
#include "level/prefabs_container.h"
#include "platform/core/registry.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace ramblast {

void RewardOnDeath::GiveReward() {
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  const PrefabsContainer* prefabs = registry ? registry->prefabsContainer.get() : nullptr;
  const int count = prefabs ? static_cast<int>(prefabs->rewardsOnKill.size()) : 0;
  // The index is used only when count is above 0, which also proves that prefabs is not null where
  // it is dereferenced below.
  const int index = random().Int(count);

  ray.origin = transform().position();
  ray.direction = -transform().up();
  // The vehicle's own colliders (and triggers) are not the ground it stands on.
  hit = ProbeHit{};
  // The first hit outside this vehicle ends the search, so the order in which RaycastAll returns
  // its hits decides what counts as the ground.
  for (const rb::RaycastHit& h : rb::Physics(world()).RaycastAll(ray.origin, ray.direction, kProbeLength)) {
    if (h.gameObject && h.transform().IsChildOf(&transform())) continue;
    hit = ProbeHit{true, h.point, h.normal, h.distance, h.gameObject};
    break;
  }

  const rb::Template* tmpl = count > 0 ? prefabs->rewardsOnKill[static_cast<size_t>(index)].get() : nullptr;
  if (!tmpl) return;  // no kill rewards in this game's content: nothing drops
  const glm::quat own = tmpl->root().transform().localRotation();
  rb::GameObject* pickup = nullptr;
  if (hit.hit) {
    pickup = world().Instantiate(*tmpl, hit.point, own);
    // A normal shorter than about 1e-6 gives no direction to face, so the pickup then keeps the
    // template's rotation.
    if (glm::dot(hit.normal, hit.normal) > 1e-12f) pickup->transform().SetRotation(rb::Transform::LookRotation(hit.normal));
  } else {
    // The offset follows the world's vertical, unlike the probe: from a vehicle at height 4 the
    // pickup appears at 3.5.
    pickup = world().Instantiate(*tmpl, ray.origin - glm::vec3(0, kDropBelowWithoutGround, 0), own);
  }
  rewardInstantiated = pickup;
}

void EnemyDeathReward::Reward() {
  // With five templates the draw covers the first three, with two it covers both, and an empty
  // list drops nothing.
  const int choices = std::min(kChoices, static_cast<int>(SpawnObject.size()));
  if (choices <= 0) return;
  const rb::Template* tmpl = SpawnObject[static_cast<size_t>(random().Int(choices))].get();
  if (!tmpl) return;
  world().Instantiate(*tmpl, transform().position(), transform().rotation());
}

namespace {
// At least three pickup templates, none of them null.
rb::FieldSpec<EnemyDeathReward> SpawnObjectField() {
  rb::FieldSpec<EnemyDeathReward> f = rb::Field("SpawnObject", &EnemyDeathReward::SpawnObject);
  // The original reader is copied before f.read is replaced, and captured by value because the
  // returned spec outlives this function.
  auto read = f.read;
  f.read = [read](EnemyDeathReward& r, const rb::json& j, rb::LoadContext& ctx) {
    read(r, j, ctx);
    if (r.SpawnObject.size() < EnemyDeathReward::kChoices)
      throw rb::FieldError("expected at least 3 pickup templates, got " + std::to_string(r.SpawnObject.size()));
    for (size_t i = 0; i < r.SpawnObject.size(); ++i)
      if (!r.SpawnObject[i]) throw rb::FieldError("[" + std::to_string(i) + "]: expected a pickup template, got null");
  };
  return f;
}
}  // namespace

}  // namespace ramblast

using ramblast::EnemyDeathReward;
using ramblast::RewardOnDeath;
REGISTER_BEHAVIOUR(RewardOnDeath, Op("GiveReward", &RewardOnDeath::GiveReward))
REGISTER_BEHAVIOUR(EnemyDeathReward, ramblast::SpawnObjectField(), Op("Reward", &EnemyDeathReward::Reward))
