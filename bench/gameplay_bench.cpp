// One headless frame (1/60 s) of the "GamePlay" scene of the game's content with 20, 100 and 500 live
// enemies: AI groups keep them coming (they spawn the replacements of the ones that die), the enemies drive
// on the navigation mesh after the player, ram and shoot, and die of each other's fire now and then.
//
// Baselines measured in the same run:
//   BM_GamePlayFrame/0  the same level with no enemy at all: what a frame costs before any enemy;
//   BM_BareCarsFrame/N  the same enemy vehicles with the game's behaviours taken off (no weapons, groups,
//                       health, ramming or death event): car physics and the AI driver only.
// The per_enemy counter is the frame time divided by the number of enemies; (GamePlay/N - GamePlay/0) / N
// is what one enemy costs, and GamePlay/N against BareCars/N what the game's logic adds to the cars.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "enemies/ai_group.h"
#include "enemies/death_rewards.h"
#include "enemies/enemies_shoot.h"
#include "enemies/enemy_dead_ai.h"
#include "enemies/ramming_damage.h"
#include "level/game_objects_container.h"
#include "level/game_state_handler.h"
#include "level/level_controller.h"
#include "persistence/player_prefs_handler.h"
#include "platform/core/log.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/car_controller.h"
#include "platform/weapons/damage.h"
#include "platform/weapons/weapon_controller.h"

using namespace ramblast;

namespace {

constexpr double kFrame = 1.0 / 60.0;
const char* const kEnemies[] = {"templates/enemies/raider.json", "templates/enemies/gunner.json",
                                "templates/enemies/brute.json"};

enum class Kind { Game, Bare };

// The level scene of the first arcade level, with the bench's own enemies instead of the level's groups.
struct Arena {
  std::unique_ptr<rb::World> world;
  rb::GameObject* player = nullptr;
  std::vector<AIGroup*> groups;
  int enemies = 0;

  Arena(int n, Kind kind) {
    static const bool quiet = (rb::log::Configure("error"), true);
    (void)quiet;
    rb::RunOptions o;
    o.contentDir = std::string(RAMBLAST_SOURCE_DIR) + "/content";
    o.seed = 5;
    world = std::make_unique<rb::World>(o);
    world->InstallRegisteredSystems();
    world->LoadSceneNow("GamePlay");
    GameObjectsContainer* registry = GameObjectsContainer::Instance();
    player = registry->playerGameObject.get();
    rb::GameObject* level = registry->levelController->gameObject();
    if (rb::GameObject* own = level->FindChild("AIGroups")) own->SetActive(false);
    GameStateHandler::Instance()->totalEnimiesToKill = 1 << 30;  // kills never end the level here
    // The player cannot die here (no recovery offer slows the run) and drives a wide circle, moved by code.
    if (auto* damage = player->GetComponent<rb::DamageComponent>()) damage->HP = 1e9f;
    player->GetComponent<rb::RigidBody>()->isKinematic = true;

    // Groups of at most 20 around the player, spawning fast, all armed.
    const int perGroup = 20;
    const int groupCount = (n + perGroup - 1) / perGroup;
    for (int g = 0; g < groupCount; ++g) {
      const float a = 6.2831853f * static_cast<float>(g) / static_cast<float>(std::max(groupCount, 1));
      rb::GameObject* o = world->CreateObject("Bench Group " + std::to_string(g), level);
      o->transform().SetPosition({std::sin(a) * 90.0f, 0, std::cos(a) * 90.0f});
      auto* group = o->AddComponent<AIGroup>();
      for (const char* t : kEnemies) group->m_Prefabs.push_back(world->content().LoadTemplate(t));
      group->m_MaxCountAtATime = std::min(perGroup, n - g * perGroup);
      group->m_GroupRadius = 35;
      group->maxObjectsToInstantiate = 1000000;
      group->m_SpawnInterval = 0.05f;
      group->initialWaitTimeToStart = 0;
      group->instantiateOnFacingPlayerFlag = true;
      group->canShootBullets = true;
      group->canShootMissiles = true;
      groups.push_back(group);
    }
    // Fill up to n alive, then let them settle and close in.
    for (int f = 0; f < 60 * 30 && Alive() < n; ++f) Step();
    for (int f = 0; f < 240; ++f) Step();
    if (kind == Kind::Bare) StripGame();
    enemies = Alive();
  }

  int Alive() const {
    int alive = 0;
    for (const AIGroup* g : groups) alive += static_cast<int>(g->m_AliveAgents.size());
    return alive;
  }

  // The cars keep their bodies, car controllers and AI drivers; everything of the game goes, the groups too.
  void StripGame() {
    std::vector<rb::GameObject*> cars;
    for (AIGroup* g : groups)
      for (const auto& a : g->m_AliveAgents)
        if (a) cars.push_back(a->gameObject());
    for (AIGroup* g : groups) {
      for (rb::GameObject* car : cars)
        if (car->parent() == g->gameObject()) car->SetParent(nullptr, true);
      world->DestroyImmediate(g->gameObject());
    }
    groups.clear();
    for (rb::GameObject* car : cars) {
      for (rb::Behaviour* b : std::vector<rb::Behaviour*>{car->GetComponent<EnemiesShoot>(), car->GetComponent<RammingDamage>(),
                                                          car->GetComponent<EnemyDeadAI>(), car->GetComponent<RewardOnDeath>()})
        if (b) world->DestroyImmediate(b);
      if (auto* weapons = car->GetComponentInChildren<rb::WeaponController>(true)) world->DestroyImmediate(weapons->gameObject());
    }
    bareCars = static_cast<int>(cars.size());
  }

  void Step() {
    const double t = world->time().time();
    player->transform().SetPosition({60.0f * static_cast<float>(std::sin(t * 0.15)), 0.6f,
                                     60.0f * static_cast<float>(std::cos(t * 0.15))});
    player->transform().SetEulerAngles({0, static_cast<float>(std::fmod(t * 0.15 * 57.29578 + 90.0, 360.0)), 0});
    world->Frame(kFrame);
  }

  int bareCars = 0;
};

void Report(benchmark::State& state, const Arena& arena, int enemies) {
  state.counters["enemies"] = enemies;
  if (enemies > 0)
    state.counters["per_enemy"] =
        benchmark::Counter(enemies, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  if (!arena.groups.empty()) {
    long spawned = 0;
    for (const AIGroup* g : arena.groups) spawned += 1000000 - g->maxObjectsToInstantiate;
    state.counters["spawned"] = static_cast<double>(spawned);
  }
}

void BM_GamePlayFrame(benchmark::State& state) {
  Arena arena(static_cast<int>(state.range(0)), Kind::Game);
  for (auto _ : state) arena.Step();
  Report(state, arena, arena.Alive());
}

void BM_BareCarsFrame(benchmark::State& state) {
  Arena arena(static_cast<int>(state.range(0)), Kind::Bare);
  for (auto _ : state) arena.Step();
  Report(state, arena, arena.bareCars);
}

}  // namespace

BENCHMARK(BM_GamePlayFrame)->Arg(0)->Arg(20)->Arg(100)->Arg(500)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCarsFrame)->Arg(20)->Arg(100)->Arg(500)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
