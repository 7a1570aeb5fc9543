/*
 * Ties an enemy's death event to the level's live enemy list: Start makes Death a listener of
 * OnDead, and RaiseOnDead sets the listeners off.
 */
#include "enemies/enemy_dead_ai.h"

#include <vector>

#include "level/game_objects_container.h"
#include "platform/core/registry.h"

namespace ramblast {

void EnemyDeadAI::Start() {
  // A second Start must not add a second listener.
  if (subscribed_) return;
  subscribed_ = true;
  rb::Ref<EnemyDeadAI> self(this);
  OnDead.AddListener([self] {
    if (EnemyDeadAI* s = self.get()) s->Death();
  });
}

void EnemyDeadAI::Death() {
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  if (!registry) return;
  rb::GameObject* me = gameObject();
  // Entries whose object is gone are swept out in the same pass.
  std::erase_if(registry->enemiesCarContainer, [me](const ObjectRef& o) { return !o || o.get() == me; });
}

void EnemyDeadAI::RaiseOnDead() { OnDead.Invoke(); }

}  // namespace ramblast

using ramblast::EnemyDeadAI;
REGISTER_BEHAVIOUR(EnemyDeadAI,
    Field("OnDead", &EnemyDeadAI::OnDead),
    Op("Death", &EnemyDeadAI::Death),
    Op("RaiseOnDead", &EnemyDeadAI::RaiseOnDead))
