#pragma once
// An AI group: one spot of a level that spawns enemy vehicles around itself. The level wakes it (shows its
// object); after a warm-up it spawns at most one enemy per interval, never keeps more than a set number of
// its enemies alive, optionally only while the player is not looking its way, until its allowance is used
// up. When every enemy it spawned has died it raises its completion event, once.
//
// Frame by frame, while active:
//   timeToStart += scaled frame time; nothing before initialWaitTimeToStart, nor with spawning off, nor
//   while the game time is not past m_LastUpdateTime, nor with m_MaxCountAtATime of its enemies alive;
//   unless instantiateOnFacingPlayerFlag, nothing while the group lies in the player's forward cone
//   (f . d >= 0.6 |d|, d = group - player, f the player's forward); then TrySpawn if allowance is left.
// TrySpawn draws, in this order, a spawn point, a template index (drawn even in sequential mode, where it
// is ignored) and a heading in [-360, 360] degrees about the vertical.
//
//   { "type": "AIGroup", "m_Prefabs": ["templates/enemies/raider.json"], "maxObjectsToInstantiate": 6,
//     "canShootBullets": true,
//     "onAiGroupTaskCompletetion": [ { "target": "/Level/Gate", "op": "Open" } ] }
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "level/level_hooks.h"
#include "platform/core/behaviour.h"
#include "platform/core/field_codec.h"
#include "platform/core/game_event.h"
#include "platform/core/object.h"

namespace ramblast {

class EnemyDeadAI;

class AIGroup : public rb::Behaviour, public LevelAiGroup {
 public:
  // Cosine of the half-angle of the player's forward cone in which the group does not spawn (about 53.13°).
  static constexpr float kFacingCosine = 0.6f;
  // How far from a random point of the spawn area a spawn point may lie on the navigation mesh.
  static constexpr float kNavSampleDistance = 10.0f;

  // ---- content fields, in declaration order ----
  rb::GameEvent onAiGroupTaskCompletetion;         // allowance spawned and all of those enemies dead
  glm::vec4 m_GroupColor{0.2f, 0.2f, 0.2f, 0.5f};  // editing tools draw the radius in it; no effect in play
  bool m_EnableSpawning = true;
  bool m_MakeAgentsChildren = true;                // spawned enemies go under the group
  bool m_IsSequntial = false;                      // templates in list order instead of at random
  std::vector<rb::TemplateRef> m_Prefabs;          // the pool of enemy templates (not empty)
  int32_t maxObjectsToInstantiate = 20;            // enemies still to spawn
  float m_GroupRadius = 10;                        // spawn area around the group
  int32_t m_MaxCountAtATime = 3;                   // most alive at once; also the number of spawn points
  float m_SpawnInterval = 30;                      // least game seconds between two spawns
  float m_LastUpdateTime = 0;                      // earliest game time of the next spawn (strictly later)
  std::vector<glm::vec3> m_SpawnPoints;            // built when the group starts
  std::vector<rb::Ref<EnemyDeadAI>> m_AliveAgents; // its enemies that have not died
  rb::Ref<rb::GameObject> m_Player;                // the player vehicle, whose heading the cone test uses
  bool instantiateOnFacingPlayerFlag = false;      // true: spawn even while the player faces the group
  float initialWaitTimeToStart = 5;                // scaled seconds of activity before the first spawn
  float timeToStart = 0;                           // scaled seconds of activity so far
  bool canShootBullets = false;                    // its enemies get their machine guns
  bool canShootMissiles = false;                   // its enemies get their missile launchers
  int32_t instantiatedIndex = 0;                   // next template in sequential mode

  // Builds the spawn points (once, at the first activation) and finds the player.
  void Start() override;
  // The spawn decision.
  void Update() override;
  // Spawns one enemy.
  void TrySpawn();
  // The enemy's death event: it leaves the alive list; the last death of a spent group completes it.
  void On_AgentDeath(EnemyDeadAI* agent);

  // Whether the group lies in the player's forward cone, where it does not spawn (no player: it does not).
  bool PlayerFacesGroup();
  bool completed() const { return completed_; }

 private:
  const rb::Template* NextTemplate();
  bool completed_ = false;
};

}  // namespace ramblast
