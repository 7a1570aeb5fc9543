#pragma once
// Pickups dropped where something died.
//
// RewardOnDeath (on an enemy vehicle; the damage component calls GiveReward at its death event): one of
// the content asset's kill rewards, chosen uniformly, dropped on the ground below the vehicle (a probe of
// 3 units straight down its own down axis), turned so that its forward axis is the ground's normal; over
// empty space it drops half a unit below the vehicle instead, in the template's own rotation.
//
// EnemyDeathReward (on a scene object, Reward bound by content): drops one of its first three templates,
// chosen uniformly, at its own position and rotation.
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/field_codec.h"
#include "platform/core/object.h"
#include "platform/core/singleton.h"
#include "resources/death_reward.h"

namespace ramblast {

// A ray: where it starts and which way it points (unit length).
struct ProbeRay {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, -1.0f, 0.0f};
};

// What a probe met.
struct ProbeHit {
  bool hit = false;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0;
  rb::Ref<rb::GameObject> object;
};

class RewardOnDeath : public rb::Behaviour, public DeathReward {
 public:
  static constexpr float kProbeLength = 3.0f;
  static constexpr float kDropBelowWithoutGround = 0.5f;

  ProbeRay ray;                               // the last ground probe
  ProbeHit hit;                               // what it met
  rb::Ref<rb::GameObject> rewardInstantiated; // the pickup it last dropped

  void GiveReward() override;
};

class EnemyDeathReward : public rb::Behaviour, public rb::Singleton<EnemyDeathReward> {
 public:
  static constexpr int kChoices = 3;

  std::vector<rb::TemplateRef> SpawnObject;  // pickup templates, at least 3

  void Reward();
};

}  // namespace ramblast
