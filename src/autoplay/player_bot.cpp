#include "autoplay/player_bot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include <glm/geometric.hpp>

#include "level/game_controller.h"
#include "level/game_objects_container.h"
#include "level/game_state_handler.h"
#include "level/level_result.h"
#include "level/ui_objects_container.h"
#include "persistence/player_prefs_handler.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/height_field_collider.h"
#include "platform/ui/selectable.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/car_user_control.h"
#include "platform/weapons/damage.h"
#include "platform/weapons/weapon_controller.h"

namespace ramblast {

namespace {
constexpr const char* kMarkerTag = "BotTarget";
constexpr const char* kGamePlay = "GamePlay";
constexpr const char* kMainMenu = "MainMenu";
constexpr double kPressSpacing = 0.5;     // real seconds between two button presses
constexpr double kPanelReadTime = 0.75;   // a panel is looked at this long before its button is pressed
constexpr double kStuckSeconds = 10;
constexpr float kPatrolRadius = 45;
constexpr int kPatrolPoints = 8;
constexpr float kLowHealth = 0.35f;       // share of the hit points at which a kit is used
constexpr float kHurt = 0.5f;             // share at which a health pickup is worth a detour

// An enemy well under the ground it is over (fallen through, or off the edge of the level) cannot be
// reached; with no terrain the ground is the plane y = 0. Height alone says nothing: a hill or a ditch
// between the bot and an enemy is still a way there.
bool OutOfReach(const rb::World& world, const glm::vec3& p) {
  const float ground = rb::TerrainHeightAt(world, p).value_or(0.0f);
  return p.y < ground - 4.5f;
}

// Pickups by the names of their behaviours, so the bot needs none of their headers.
enum class PickupKind { None, Health, Ammo, Coin };
PickupKind KindOf(const rb::GameObject& o) {
  for (const auto& b : o.behaviours()) {
    if (b->destroyed() || !b->enabled()) continue;
    const std::string_view t = b->typeName();
    if (t == "HealthPickUp") return PickupKind::Health;
    if (t == "BulletPickUp" || t == "RocketPickUp") return PickupKind::Ammo;
    if (t == "CoinsPick" || t == "CoinsTrigger") return PickupKind::Coin;
  }
  return PickupKind::None;
}

bool Shown(const rb::Ref<rb::GameObject>& o) { return o && o->activeInHierarchy(); }

float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

PlayerBot::PlayerBot(rb::World& world) : world_(world), menu_(world) {}

double PlayerBot::RealNow() const { return world_.time().realtimeSinceStartup(); }

void PlayerBot::SceneChanged(rb::Scene&) {
  menu_.Reset();
  goal_ = Goal::None;
  target_.reset();
  marker_.reset();
  driver_.reset();
  drivenCar_.reset();
  patrolStep_ = 0;
  nextThink_ = 0;
  wantGunUntil_ = -1;
  missileHeldUntil_ = -1;
  panelSeen_ = -1;
  stuckSince_ = -1;
  nextControlsCheck_ = 0;
}

void PlayerBot::BeginFrame() {
  const std::string scene = world_.activeSceneName();
  if (scene == kMainMenu) {
    PlayMainMenu();
    return;
  }
  if (scene != kGamePlay) return;
  GameStateHandler* state = GameStateHandler::Instance();
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  if (state && registry) PlayLevel(*state, *registry);
}

bool PlayerBot::Press(const std::string& op) {
  const double now = RealNow();
  if (lastPress_ >= 0 && now - lastPress_ < kPressSpacing) return false;
  for (rb::ui::Button* button : world_.FindObjectsOfType<rb::ui::Button>()) {
    const auto& bindings = button->onClick.bindings();
    if (std::none_of(bindings.begin(), bindings.end(), [&](const auto& b) { return b.op == op; })) continue;
    if (button->Click()) {
      lastPress_ = now;
      ++buttonsPressed_;
      rb::log::Info("autoplay: pressed '{}' ({})", button->gameObject()->Path(), op);
      return true;
    }
  }
  return false;
}

void PlayerBot::Send(GameObjectsContainer& registry, const std::string& op) {
  if (GameController* controller = registry.gameController.get()) controller->gameObject()->SendMessage(op);
}

void PlayerBot::PlayMainMenu() {
  if (menu_.Step(RealNow())) ++buttonsPressed_;
}

// Panels that wait for the player: the result, the recovery offer, the respawn offer, the pause and
// rate-us panels. True while one of them has the bot's attention (no driving then).
bool PlayerBot::HandlePanels(GameStateHandler& state, GameObjectsContainer& registry) {
  const double now = RealNow();
  auto waited = [&] {
    if (panelSeen_ < 0) panelSeen_ = now;
    return now - panelSeen_ >= kPanelReadTime;
  };
  UiObjectsContainer* panels = UiObjectsContainer::Instance();
  if (state.isLevelWinCalledFlag || state.isLevelFailedCalledFlag) {
    ReleaseButtons(state, registry);
    if (driver_) driver_->target = nullptr;
    // As a player would, it reads the result panel to the end (the count-up has paid) before leaving it.
    if (waited() && IsLevelResultSettled(world_)) {
      if (state.isLevelWinCalledFlag && Shown(registry.ui.nextButton)) Press("NextButtonPressed");
      else if (Shown(registry.ui.gameOverPanel) || Shown(registry.ui.gameOverSurvivalMode)) Press("RestartButtonPressed");
    }
    return true;
  }
  if (state.recoveryHealthPanelPopUpFlag) {
    ReleaseButtons(state, registry);
    if (waited()) {
      // No video to watch: a stored kit repairs the car, then the offer is declined.
      rb::DamageComponent* damage = registry.Player_Damage_Component();
      if (damage && damage->HP < damage->maxHitPoints() && PlayerPrefsHandler::HealthCount() > 0)
        Send(registry, "RecoverHealth");
      if (!Press("CancelHealthFill") && registry.ui.recoverHealthPannel && lastPress_ < now - kPressSpacing) {
        registry.ui.recoverHealthPannel->SendMessage("CancelHealthFill");
        lastPress_ = now;
      }
    }
    return true;
  }
  if (panels && Shown(panels->respawnPanel)) {
    ReleaseButtons(state, registry);
    if (waited()) Press("RespawnPlayerPosition");
    return true;
  }
  if (panels && Shown(panels->pausePanel)) {
    if (waited()) Press("ResumeButtonPressed");
    return true;
  }
  if (panels && Shown(panels->rateusPanel)) {
    if (waited()) Press("RateUsClose");
    return true;
  }
  panelSeen_ = -1;
  return false;
}

void PlayerBot::PlayLevel(GameStateHandler& state, GameObjectsContainer& registry) {
  if (HandlePanels(state, registry)) {
    stuckSince_ = -1;  // time behind a panel does not count as being stuck
    return;
  }
  rb::CarController* car = registry.Player_CarController_Component();
  if (!car || !car->gameObject()->activeInHierarchy()) return;
  // The bot has the wheel: the human's driving controls stay off.
  if (RealNow() >= nextControlsCheck_) {
    nextControlsCheck_ = RealNow() + 1.0;
    for (rb::CarUserControl* hands : world_.FindObjectsOfType<rb::CarUserControl>(true))
      if (hands->enabled()) hands->SetEnabled(false);
  }
  // While an intro keeps the driving controls hidden a player can only watch, and so does the bot.
  UiObjectsContainer* panels = UiObjectsContainer::Instance();
  rb::AIDriver* driver = DriverOf(*car);
  if (panels && panels->vehicleControlsCanvas && !Shown(panels->vehicleControlsCanvas)) {
    ReleaseButtons(state, registry);
    if (driver->enabled()) driver->SetEnabled(false);
    car->controls = rb::CarControls{};
    stuckSince_ = -1;
    return;
  }
  if (!driver->enabled()) driver->SetEnabled(true);
  Drive(state, registry, *car);
}

rb::GameObject* PlayerBot::PatrolMarker() {
  if (!marker_) {
    rb::GameObject* m = world_.CreateObject("Autoplay Target");
    m->tag = kMarkerTag;
    marker_ = m;
  }
  return marker_.get();
}

rb::AIDriver* PlayerBot::DriverOf(rb::CarController& car) {
  if (driver_ && drivenCar_.get() == &car) return driver_.get();
  rb::AIDriver* driver = car.GetComponent<rb::AIDriver>();
  if (!driver) driver = car.gameObject()->AddComponent<rb::AIDriver>();
  driver->targetTag = kMarkerTag;  // with no target of its own it heads for the bot's marker
  driver->aggression = 0.8f;
  driver->maxSpeed = std::min(car.maxSpeed * 0.85f, 130.0f);
  driver->launchers.clear();
  auto* weapons = car.gameObject()->GetComponentInChildren<rb::WeaponController>(true);
  if (weapons)
    for (size_t i = 0; i < weapons->launchers.size(); ++i)
      driver->launchers.push_back(rb::AILauncher{
          static_cast<int>(i), weapons->launchers[i].kind == rb::LauncherKind::Missile ? kMissileRange : kGunRange});
  rb::Ref<rb::WeaponController> weaponsRef(weapons);
  driver->onWantsToFire.Subscribe([this, weaponsRef](int index) {
    rb::WeaponController* w = weaponsRef.get();
    if (!w || index < 0 || static_cast<size_t>(index) >= w->launchers.size()) return;
    const double until = RealNow() + 0.15;
    if (w->launchers[static_cast<size_t>(index)].kind == rb::LauncherKind::Missile) wantMissileUntil_ = until;
    else wantGunUntil_ = until;
  });
  driver_ = driver;
  drivenCar_ = &car;
  patrolCentre_ = car.transform().position();
  return driver;
}

void PlayerBot::Think(GameObjectsContainer& registry, rb::CarController& car) {
  const glm::vec3 here = car.transform().position();
  float health = 1;
  if (rb::DamageComponent* damage = registry.Player_Damage_Component())
    if (damage->maxHitPoints() > 0) health = damage->HP / damage->maxHitPoints();
  const double now = RealNow();
  if (health < kLowHealth && PlayerPrefsHandler::HealthCount() > 0 && now >= nextKit_) {
    Send(registry, "RecoverHealth");
    nextKit_ = now + 2.0;
  }
  const int bullets = PlayerPrefsHandler::BulletCount();
  const int missiles = PlayerPrefsHandler::MissileCount();

  rb::GameObject* nearest[4] = {nullptr, nullptr, nullptr, nullptr};
  float best[4] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                   std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  world_.ForEachObject(
      [&](rb::GameObject& o) {
        if (o.destroyed() || !o.activeInHierarchy()) return;
        const PickupKind kind = KindOf(o);
        if (kind == PickupKind::None) return;
        const int k = static_cast<int>(kind);
        const float d = Flat(o.transform().position(), here);
        if (d < best[k]) best[k] = d, nearest[k] = &o;
      },
      false);
  rb::GameObject* enemy = nullptr;
  float enemyDistance = std::numeric_limits<float>::max();
  for (const ObjectRef& e : registry.enemiesCarContainer) {
    if (!e || !e->activeInHierarchy()) continue;
    if (OutOfReach(world_, e->transform().position())) continue;  // gone over an edge or through the ground
    if (rb::DamageComponent* d = rb::DamageComponent::Of(e.get()); d && d->dead()) continue;
    const float dist = glm::length(e->transform().position() - here);
    if (dist < enemyDistance) enemyDistance = dist, enemy = e.get();
  }

  const int H = static_cast<int>(PickupKind::Health), A = static_cast<int>(PickupKind::Ammo),
            C = static_cast<int>(PickupKind::Coin);
  Goal goal = Goal::Patrol;
  rb::GameObject* target = nullptr;
  if (health < kHurt && nearest[H] && best[H] < 150) goal = Goal::Health, target = nearest[H];
  else if (bullets == 0 && missiles == 0 && nearest[A] && best[A] < 200) goal = Goal::Ammo, target = nearest[A];
  else if (enemy) goal = Goal::Enemy, target = enemy;
  else if ((bullets < 10 || missiles < 4) && nearest[A] && best[A] < 90) goal = Goal::Ammo, target = nearest[A];
  else if (nearest[C] && best[C] < 150) goal = Goal::Coin, target = nearest[C];

  // An enemy on the car's tail cannot be shot: drive on straight until it has fallen back, then turn.
  if (goal == Goal::Enemy) {
    const glm::vec3 local = glm::inverse(car.transform().rotation()) * (enemy->transform().position() - here);
    const bool behind = std::abs(glm::degrees(std::atan2(local.x, local.z))) > 110;
    if (goal_ == Goal::Extend && now < extendUntil_ && enemyDistance < 45) {
      goal = Goal::Extend;
    } else if (goal_ != Goal::Extend && behind && enemyDistance < 30) {
      goal = Goal::Extend;
      extendUntil_ = now + 5.0;
      glm::vec3 ahead = here + car.transform().forward() * 70.0f;
      ahead.x = std::clamp(ahead.x, -130.0f, 130.0f);
      ahead.z = std::clamp(ahead.z, -130.0f, 130.0f);
      PatrolMarker()->transform().SetPosition(ahead);
    }
    if (goal == Goal::Extend) target = PatrolMarker();
  }
  if (goal == Goal::Patrol) {
    rb::GameObject* marker = PatrolMarker();
    if (goal_ != Goal::Patrol || Flat(marker->transform().position(), here) < 12) {
      if (goal_ == Goal::Patrol) ++patrolStep_;
      const float a = glm::radians(360.0f / kPatrolPoints * static_cast<float>(patrolStep_ % kPatrolPoints));
      marker->transform().SetPosition(patrolCentre_ + glm::vec3(std::sin(a), 0, std::cos(a)) * kPatrolRadius);
    }
    target = marker;
  }
  if (now >= nextReport_) {
    nextReport_ = now + 5.0;
    rb::log::Debug("autoplay: t={:.0f} s, health {:.0f} %, bullets {}, missiles {}, enemies {}, at ({:.0f}, {:.0f}, {:.0f})",
                   world_.time().time(), health * 100, bullets, missiles, registry.enemiesCarContainer.size(), here.x,
                   here.y, here.z);
  }
  if (goal != goal_ || target != target_.get())
    rb::log::Debug("autoplay: heading for {} ({:.0f} m)", target ? target->name : "nothing",
                   target ? glm::length(target->transform().position() - here) : 0.0f);
  goal_ = goal;
  target_ = target;
}

void PlayerBot::Drive(GameStateHandler& state, GameObjectsContainer& registry, rb::CarController& car) {
  rb::AIDriver* driver = DriverOf(car);
  const double now = RealNow();
  if (now >= nextThink_ || !target_ || !target_->activeInHierarchy()) {
    nextThink_ = now + kThinkInterval;
    Think(registry, car);
  }
  driver->target = target_.get();
  Shoot(state, registry, car);
  CheckStuck(registry, car);
}

void PlayerBot::Shoot(GameStateHandler& state, GameObjectsContainer& registry, rb::CarController& car) {
  if (goal_ != Goal::Enemy || !target_) {
    ReleaseButtons(state, registry);
    return;
  }
  const double now = RealNow();
  const bool gun = wantGunUntil_ > now && PlayerPrefsHandler::BulletCount() > 0;
  if (gun != state.ShootBulletInputFlag) Send(registry, gun ? "GetButtonDownShootBullet" : "GetButtonUpShootBullet");

  // A missile now and then, not the whole rack at the first enemy.
  if (state.ShootMissileInputFlag) {
    if (now >= missileHeldUntil_) Send(registry, "GetButtonUpShootMissile");
  } else if (wantMissileUntil_ > now && now >= nextMissile_ && PlayerPrefsHandler::MissileCount() > 0) {
    Send(registry, "GetButtonDownShootMissile");
    missileHeldUntil_ = now + 0.1;
    nextMissile_ = now + 1.5;
  }

  // Nitro for a ram from a distance.
  const float distance = glm::length(target_->transform().position() - car.transform().position());
  const bool nitro = driver_ && driver_->ramming() && distance > 10 && distance < 60 &&
                     (car.nitroGauge > 5 || PlayerPrefsHandler::NosCount() > 0);
  if (nitro != state.isNosAvailable) Send(registry, nitro ? "GetButtonDownNOSGas" : "GetButtonUpNOSGas");
}

void PlayerBot::ReleaseButtons(GameStateHandler& state, GameObjectsContainer& registry) {
  if (state.ShootBulletInputFlag) Send(registry, "GetButtonUpShootBullet");
  if (state.ShootMissileInputFlag) Send(registry, "GetButtonUpShootMissile");
  if (state.isNosAvailable) Send(registry, "GetButtonUpNOSGas");
}

// A car that has not moved for a long while, or has left the ground of the level, goes back to its last
// checkpoint through the respawn button's operation.
void PlayerBot::CheckStuck(GameObjectsContainer& registry, rb::CarController& car) {
  const double now = RealNow();
  const glm::vec3 here = car.transform().position();
  const bool fallen = here.y < -5;
  if (!fallen && (stuckSince_ < 0 || glm::length(here - stuckFrom_) > 4)) {
    stuckSince_ = now;
    stuckFrom_ = here;
    return;
  }
  if (fallen || now - stuckSince_ > kStuckSeconds) {
    rb::log::Info("autoplay: the car is stuck; back to the last checkpoint");
    Send(registry, "RespawnPlayerPosition");
    ++buttonsPressed_;
    stuckSince_ = now;
    stuckFrom_ = here;
  }
}

}  // namespace ramblast

REGISTER_SYSTEM("autoplay", 20, [](rb::World& world, const rb::RunOptions& options) -> std::unique_ptr<rb::WorldSystem> {
  if (!options.autoplay) return nullptr;
  return std::make_unique<ramblast::PlayerBot>(world);
})
