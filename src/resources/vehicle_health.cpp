// Hits, repair, damage visuals, the low-health warning and the near-death offer of every vehicle.
#include "resources/vehicle_health.h"

#include <algorithm>

#include "level/game_objects_container.h"
#include "level/game_state_handler.h"
#include "persistence/player_prefs_handler.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/vehicle/car_controller.h"
#include "resources/death_reward.h"
#include "resources/player_supplies.h"

namespace ramblast {

namespace {
constexpr float kDamagedShare = 0.25f;       // smoke and bent wheels below a quarter of the hit points
constexpr float kBentWheelYaw = 10.0f;       // degrees

void RefreshSlider() {
  if (PlayerSupplies* s = PlayerSupplies::Instance()) s->UpdateHealthSlider();
}

void OpenRecoveryOffer() {
  if (PlayerSupplies* s = PlayerSupplies::Instance()) s->IsNearToDieDangerHealthZone();
}

bool LevelWinStarted() {
  GameStateHandler* state = GameStateHandler::Instance();
  return state && state->isLevelWinCalledFlag;
}
}  // namespace

bool VehicleHealth::isPlayer() const { return CompareTag(PlayerPrefsHandler::playerTag); }

void VehicleHealth::Awake() {
  VehicleDamage::Awake();
  maxXp = static_cast<int>(HP);
  smokeDamage = HP * kDamagedShare;
  tyresDamages = HP * kDamagedShare;
  carController = GetComponent<rb::CarController>();
  SetMaxHitPoints(static_cast<float>(maxXp));  // repairs and the slider measure against maxXp
}

void VehicleHealth::OnEnable() {
  HP = static_cast<float>(maxXp);
  VehicleDamage::OnEnable();
}

// A death reward on the same vehicle drops its reward when the death event is raised.
void VehicleHealth::Start() {
  for (const auto& b : gameObject()->behaviours()) {
    if (b->destroyed() || !dynamic_cast<DeathReward*>(b.get())) continue;
    rb::Ref<rb::Behaviour> reward(b.get());
    onDeath.AddListener([reward] {
      if (rb::Behaviour* r = reward.get()) dynamic_cast<DeathReward*>(r)->GiveReward();
    });
    break;
  }
}

void VehicleHealth::UpdateDamageVisuals() {
  for (const auto& wheel : tyre) {
    rb::GameObject* w = wheel.get();
    if (w && w->activeInHierarchy() && HP < tyresDamages) w->transform().SetLocalEulerAngles({0, kBentWheelYaw, 0});
  }
  if (smokeGameObject) smokeGameObject->SetActive(HP < smokeDamage);
}

// A vehicle already dead (it may have died at exactly 0) takes no further hits: a hit must not open the
// recovery offer for a player whose death has already failed the level.
void VehicleHealth::OnHit(const rb::DamageRecord& hit) {
  if (HP < 0 || dead()) return;
  RefreshSlider();
  HP -= hit.amount;
  lastHitter = hit.owner;
  UpdateDamageVisuals();
  RefreshSlider();
  const bool player = isPlayer();
  if (player) {
    GameObjectsContainer* registry = GameObjectsContainer::Instance();
    if (registry) {
      UI& ui = registry->ui;
      const bool shown = ui.HealthInfoObject && ui.HealthInfoObject->activeInHierarchy();
      if (HP > lowHealthLevel()) {
        if (shown) ui.HealthInfoObject->SetActive(false);
      } else if (!shown) {
        SetShown(ui.HealthInfoObject, true);
        SetText(ui.HealthInfoObjectText, kLowHealthText);
      }
    }
  }
  const double now = time().time();
  if (player && HP <= nearDeathLevel() && now > lastTimeHealthPannelShown + kOfferSpacing) {
    lastTimeHealthPannelShown = static_cast<float>(now);
    OpenRecoveryOffer();
    return;
  }
  if (HP <= 0) Die();
}

void VehicleHealth::OnBareHit(int amount) {
  if (HP < 0 || dead()) return;
  HP -= static_cast<float>(amount);
  RefreshSlider();
  if (isPlayer() && HP <= nearDeathLevel()) {
    OpenRecoveryOffer();
    return;
  }
  if (HP <= 0 && !LevelWinStarted()) Die();
}

void VehicleHealth::OnRepair(float fraction) {
  VehicleDamage::OnRepair(fraction);  // HP = min(HP + maxXp x fraction, maxXp)
  if (HP >= tyresDamages)
    for (const auto& wheel : tyre)
      if (rb::GameObject* w = wheel.get()) {
        w->SetActive(true);
        w->transform().SetLocalEulerAngles({0, 0, 0});
      }
  if (smokeGameObject) smokeGameObject->SetActive(HP <= smokeDamage);
  RefreshSlider();
  if (carController) carController->RequestRepair();
}

}  // namespace ramblast

using ramblast::VehicleHealth;
REGISTER_BEHAVIOUR(VehicleHealth, Extends<ramblast::VehicleDamage>(),
    Field("smokeGameObject", &VehicleHealth::smokeGameObject),
    Field("tyre", &VehicleHealth::tyre))
