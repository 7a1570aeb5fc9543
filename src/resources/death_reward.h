#pragma once
// A reward a vehicle drops where it dies (the enemies' RewardOnDeath implements it). A vehicle's health
// gives the first one on its object when its death event is raised, so it finds it by type, never by a
// type or operation name.
namespace ramblast {

class DeathReward {
 public:
  virtual ~DeathReward() = default;
  virtual void GiveReward() = 0;
};

}  // namespace ramblast
