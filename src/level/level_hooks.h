#pragma once
// What the level asks of behaviours that live in the folders built on it (the resources and the enemies).
// The level declares each question here and the folder that owns the behaviour implements it, so the level
// finds them by type, never by an operation or type name that nothing may answer.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace ramblast {

// An AI group of the level (the enemies' AIGroup): the level hides every one when the level is lost, so no
// enemy spawns or drives on under the result.
class LevelAiGroup {
 public:
  virtual ~LevelAiGroup() = default;
};

// The player's supplies on the game controller's object (the resources' PlayerSupplies): shown on the
// heads-up display when the level starts, in this order: ammunition, health kits, the health slider,
// nitro.
class SuppliesDisplay {
 public:
  virtual ~SuppliesDisplay() = default;
  virtual void ShowSuppliesOnTheHud() = 0;
};

// An enemy's own death event (the enemies' EnemyDeadAI): raised when the enemy's vehicle dies, before the
// level counts the kill.
class EnemyDeathEvent {
 public:
  virtual ~EnemyDeathEvent() = default;
  virtual void RaiseOnDead() = 0;
};

// Calls `call` on each behaviour of `o` that implements `Hook`, in the object's order; one destroyed by an
// earlier call is skipped.
template <class Hook>
void CallHook(const rb::GameObject& o, void (Hook::*call)()) {
  std::vector<rb::Ref<rb::Behaviour>> found;
  for (const auto& b : o.behaviours())
    if (!b->destroyed() && dynamic_cast<Hook*>(b.get())) found.emplace_back(b.get());
  for (const auto& ref : found)
    if (rb::Behaviour* b = ref.get(); b && !b->destroyed()) (dynamic_cast<Hook*>(b)->*call)();
}

}  // namespace ramblast
