#include "enemies/ai_group.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "enemies/enemies_shoot.h"
#include "enemies/enemy_dead_ai.h"
#include "level/game_objects_container.h"
#include "level/respawn_player.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "platform/physics/physics_system.h"
#include "platform/weapons/weapon_controller.h"

namespace ramblast {

namespace {
// Frame lengths such as 1/60 s add up in float with a small error: 300 frames may come to 4.99999 s. The
// warm-up counts as done within this much.
constexpr float kWarmUpTolerance = 1e-4f;

// A list of templates must name at least one, and no null entry.
rb::FieldSpec<AIGroup> PrefabsField() {
  rb::FieldSpec<AIGroup> f = rb::Field("m_Prefabs", &AIGroup::m_Prefabs);
  auto read = f.read;
  f.read = [read](AIGroup& g, const rb::json& j, rb::LoadContext& ctx) {
    read(g, j, ctx);
    if (g.m_Prefabs.empty()) throw rb::FieldError("an AI group needs at least one enemy template");
    for (size_t i = 0; i < g.m_Prefabs.size(); ++i)
      if (!g.m_Prefabs[i]) throw rb::FieldError("[" + std::to_string(i) + "]: expected an enemy template, got null");
  };
  return f;
}
}  // namespace

void AIGroup::Start() {
  if (m_Prefabs.empty())
    rb::log::Error("AI group '{}' has no enemy templates (m_Prefabs); it will not spawn", gameObject()->Path());
  const glm::vec3 centre = transform().position();
  rb::NavMesh& nav = rb::Navigation(world());
  for (int32_t i = 0; i < m_MaxCountAtATime; ++i) {
    const glm::vec2 c1 = random().InsideUnitCircle();
    const glm::vec2 c2 = random().InsideUnitCircle();
    const glm::vec3 p = centre + glm::vec3(c1.x, 0.0f, c2.y) * m_GroupRadius;
    const auto onMesh = nav.SamplePosition(p, kNavSampleDistance, rb::kAllNavAreas);
    m_SpawnPoints.push_back(onMesh ? *onMesh : p);
  }
  if (PlayerDead* player = PlayerDead::Instance()) m_Player = player->gameObject();
}

bool AIGroup::PlayerFacesGroup() {
  // The marker follows the player vehicle; a vehicle spawned after the group started is found here.
  if (!m_Player)
    if (PlayerDead* player = PlayerDead::Instance()) m_Player = player->gameObject();
  if (!m_Player) return false;
  const rb::Transform& player = m_Player->transform();
  const glm::vec3 d = transform().position() - player.position();
  const glm::vec3 f = player.forward();
  return glm::dot(f, d) >= kFacingCosine * glm::length(d);
}

void AIGroup::Update() {
  timeToStart += time().deltaTime();
  if (timeToStart < initialWaitTimeToStart - kWarmUpTolerance) return;
  if (!m_EnableSpawning) return;
  if (time().time() <= static_cast<double>(m_LastUpdateTime)) return;
  if (static_cast<int64_t>(m_AliveAgents.size()) >= m_MaxCountAtATime) return;
  if (!instantiateOnFacingPlayerFlag && PlayerFacesGroup()) return;
  if (maxObjectsToInstantiate >= 1) TrySpawn();
}

// The template of this spawn. The index is drawn in both modes, so a group's random draws do not depend
// on its mode.
const rb::Template* AIGroup::NextTemplate() {
  const int count = static_cast<int>(m_Prefabs.size());
  const int r = random().Int(count);
  if (count == 0) return nullptr;
  if (!m_IsSequntial) return m_Prefabs[static_cast<size_t>(r)].get();
  if (instantiatedIndex < 0 || instantiatedIndex >= count) instantiatedIndex = 0;  // authored out of range
  const rb::Template* t = m_Prefabs[static_cast<size_t>(instantiatedIndex)].get();
  instantiatedIndex = instantiatedIndex + 1 >= count ? 0 : instantiatedIndex + 1;
  return t;
}

void AIGroup::TrySpawn() {
  m_LastUpdateTime = static_cast<float>(time().time() + m_SpawnInterval);
  const int point = random().Int(static_cast<int>(m_SpawnPoints.size()));
  const glm::vec3 position =
      m_SpawnPoints.empty() ? transform().position() : m_SpawnPoints[static_cast<size_t>(point)];
  const rb::Template* tmpl = NextTemplate();
  const float heading = random().Range(-360.0f, 360.0f);
  if (!tmpl) return;
  const glm::quat rotation = glm::angleAxis(glm::radians(heading), glm::vec3(0, 1, 0));
  rb::GameObject* enemy = world().Instantiate(*tmpl, position, rotation);

  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  EnemiesShoot* shoot = enemy->GetComponent<EnemiesShoot>();
  if (!shoot) shoot = enemy->GetComponentInChildren<EnemiesShoot>(true);
  if (registry) {
    auto& live = registry->enemiesCarContainer;
    // Entries whose vehicle is gone without dying (removed some other way) are not live enemies.
    std::erase_if(live, [](const ObjectRef& o) { return !o; });
    live.push_back(enemy);
    if (live.size() == 1) {
      if (shoot) shoot->isFirstEnemy = true;
      SetShown(registry->ui.enemiesComingBar, true);
    }
  }
  if (shoot) {
    if (canShootBullets || canShootMissiles) {
      SetShown(shoot->WeaponControllerGameObject(), true);
      if (canShootBullets) SetShown(shoot->bulletGameOjectReferences, true);
    }
    if (canShootMissiles) SetShown(shoot->missileGameOjectReferences, true);
  }
  maxObjectsToInstantiate -= 1;

  EnemyDeadAI* agent = enemy->GetComponent<EnemyDeadAI>();
  if (m_MakeAgentsChildren) enemy->SetParent(gameObject(), true);
  if (agent) {
    m_AliveAgents.push_back(agent);
    rb::Ref<AIGroup> self(this);
    rb::Ref<EnemyDeadAI> who(agent);
    agent->OnDead.AddListener([self, who] {
      if (AIGroup* group = self.get()) group->On_AgentDeath(who.get());
    });
  }
}

void AIGroup::On_AgentDeath(EnemyDeadAI* agent) {
  // Only an enemy still counted as alive frees a slot; a second death event of the same enemy (or of one
  // that is gone) changes nothing, so the completion is raised at most once.
  auto it = std::find_if(m_AliveAgents.begin(), m_AliveAgents.end(),
                         [agent](const rb::Ref<EnemyDeadAI>& a) { return agent && a.get() == agent; });
  if (it == m_AliveAgents.end()) return;
  m_AliveAgents.erase(it);
  if (maxObjectsToInstantiate == 0 && m_AliveAgents.empty() && !completed_) {
    completed_ = true;
    onAiGroupTaskCompletetion.Invoke();
  }
}

}  // namespace ramblast

using ramblast::AIGroup;
REGISTER_BEHAVIOUR(AIGroup,
    Field("onAiGroupTaskCompletetion", &AIGroup::onAiGroupTaskCompletetion),
    Field("m_GroupColor", &AIGroup::m_GroupColor),
    Field("m_EnableSpawning", &AIGroup::m_EnableSpawning),
    Field("m_MakeAgentsChildren", &AIGroup::m_MakeAgentsChildren),
    Field("m_IsSequntial", &AIGroup::m_IsSequntial),
    ramblast::PrefabsField(),
    Field("maxObjectsToInstantiate", &AIGroup::maxObjectsToInstantiate),
    Field("m_GroupRadius", &AIGroup::m_GroupRadius),
    Field("m_MaxCountAtATime", &AIGroup::m_MaxCountAtATime),
    Field("m_SpawnInterval", &AIGroup::m_SpawnInterval),
    Field("m_LastUpdateTime", &AIGroup::m_LastUpdateTime),
    Field("instantiateOnFacingPlayerFlag", &AIGroup::instantiateOnFacingPlayerFlag),
    Field("initialWaitTimeToStart", &AIGroup::initialWaitTimeToStart),
    Field("timeToStart", &AIGroup::timeToStart),
    Field("canShootBullets", &AIGroup::canShootBullets),
    Field("canShootMissiles", &AIGroup::canShootMissiles),
    Field("instantiatedIndex", &AIGroup::instantiatedIndex),
    Op("TrySpawn", &AIGroup::TrySpawn))
