#pragma once
// The registry of the grid the achievements package lays its rows out under. The first one registered
// stays; a later one loses its behaviour (its object stays).
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/singleton.h"

namespace ramblast {

class AchievementsManager : public rb::Behaviour, public rb::Singleton<AchievementsManager> {
 public:
  rb::Ref<rb::GameObject> achievementsGrid;

  void Awake() override;
};

}  // namespace ramblast
