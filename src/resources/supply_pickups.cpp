/*
 * Credits supplies to the stored counters when the player's vehicle touches a prop. Health, bullet
 * and rocket props share one sequence in SupplyPickUp, and each subclass only chooses the constant
 * row that supplies its sound, effect, counter, amount, refresh and text. Nitro props follow a
 * shorter path of their own, with a different test of who touched them. In both paths the counter
 * is written before the display is refreshed, and the prop is hidden so that it cannot be taken
 * twice.
 */
#include "resources/supply_pickups.h"

#include "level/game_objects_container.h"
#include "level/sounds.h"
#include "persistence/player_prefs_handler.h"
#include "persistence/pref_keys.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"
#include "resources/pickups_handler.h"
#include "resources/player_supplies.h"

namespace ramblast {

namespace {
// The row is filled by position, so its order must follow the struct's fields. Both flags are true
// here: the pop-up step runs before the prop hides and tests the health pop-up.
const SupplyPickUpKind kHealthKit{"HealthPick", &PickUpsHandler::HealthPickedUpEffectTrigger,
                                  &PlayerPrefsHandler::HealthCount, &PlayerPrefsHandler::SetHealthCount, 1,
                                  &PlayerSupplies::UpdateHealthButtonUi, true, true, "HEALTH Picked UP"};
// One prop adds 25 rounds. With both flags false the prop hides first, and the pop-up step tests
// the damage pop-up instead.
const SupplyPickUpKind kBullets{"BulletPick", &PickUpsHandler::CompanionPickUpEffectTrigger,
                                &PlayerPrefsHandler::BulletCount, &PlayerPrefsHandler::SetBulletCount, 25,
                                &PlayerSupplies::UpdateShootingButtonsUi, false, false, "Bullet Picked UP"};
const SupplyPickUpKind kRockets{"RocketPick", &PickUpsHandler::CompanionPickUpEffectTrigger,
                                &PlayerPrefsHandler::MissileCount, &PlayerPrefsHandler::SetMissileCount, 10,
                                &PlayerSupplies::UpdateShootingButtonsUi, false, false, "Rocket Picked UP"};
}  // namespace

const SupplyPickUpKind& HealthPickUp::kind() const { return kHealthKit; }
const SupplyPickUpKind& BulletPickUp::kind() const { return kBullets; }
const SupplyPickUpKind& RocketPickUp::kind() const { return kRockets; }

void SupplyPickUp::OnTriggerEnter(rb::Collider& other) {
  // A hidden prop has been taken already (two parts of a vehicle may enter it in one step).
  if (!isActiveAndEnabled() || !other.CompareTag(PlayerPrefsHandler::playerTag)) return;
  const SupplyPickUpKind& k = kind();
  PlaySfxAt(k.sound, transform().position());
  if (auto* handler = other.GetComponentInParent<PickUpsHandler>()) (handler->*k.effect)();
  // Must come before the refresh, which reads the counter back from the store; the other way round
  // the display would show the old count.
  k.store(AddCounter(k.stored(), k.amount));
  if (PlayerSupplies* supplies = PlayerSupplies::Instance()) (supplies->*k.refresh)();
  if (k.popUpBeforeHiding) {
    PopUpStep(k);
    HidePropRoot();
  } else {
    HidePropRoot();
    PopUpStep(k);
  }
}

// The label is rewritten only while the tested pop-up is not visible (it or an ancestor is hidden); the
// scheduled hide is a deferred call, which runs although the prop is hidden by then.
void SupplyPickUp::PopUpStep(const SupplyPickUpKind& k) {
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  if (!registry) return;
  UI& ui = registry->ui;
  // A pop-up object that is not set counts as not visible, so the label is still written.
  const ObjectRef& tested = k.testsHealthPopUp ? ui.HealthInfoObject : ui.DamageInfoObject;
  if (tested && tested->activeInHierarchy()) return;
  SetText(ui.HealthInfoObjectText, k.popUpText);
  Invoke("DisableHealthObject", kPopUpSeconds);
}

void SupplyPickUp::DisableHealthObject() {
  if (GameObjectsContainer* registry = GameObjectsContainer::Instance()) SetShown(registry->ui.HealthInfoObject, false);
}

// The prop's root is two levels above the trigger (root, child, trigger); a shallower prop hides its top.
void SupplyPickUp::HidePropRoot() {
  rb::GameObject* root = gameObject();
  // Stops early where there is no parent: a trigger directly below the root climbs once, and one
  // without a parent hides itself.
  for (int up = 0; up < 2 && root->parent(); ++up) root = root->parent();
  root->SetActive(false);
}

void NosPickUp::OnTriggerEnter(rb::Collider& other) {
  // The prop hides itself at the end, so a second collider entering in the same step adds no
  // second charge.
  if (!isActiveAndEnabled()) return;
  rb::GameObject* part = other.gameObject();
  // Only the direct parent's tag is looked at. A collider nested deeper in the vehicle counts only
  // if its own object carries kPlayerPartTag.
  const bool accepted = (part->parent() && part->parent()->CompareTag(PlayerPrefsHandler::playerTag)) ||
                        part->CompareTag(kPlayerPartTag);
  if (!accepted) return;
  PlayerPrefsHandler::SetNosCount(AddCounter(PlayerPrefsHandler::NosCount(), 1));
  if (PlayerSupplies* supplies = PlayerSupplies::Instance()) supplies->UpdateNosButtonUi();
  if (auto* handler = part->GetComponent<PickUpsHandler>()) handler->OilPickUpEffectTrigger();
  // Hides just the trigger's own object, without the climb to the root that the other supplies
  // make.
  gameObject()->SetActive(false);
}

}  // namespace ramblast

using ramblast::BulletPickUp;
using ramblast::HealthPickUp;
using ramblast::NosPickUp;
using ramblast::RocketPickUp;
using ramblast::SupplyPickUp;
// The deferred hide is looked up by this name; the health, bullet and rocket props take it over
// through Extends.
REGISTER_BEHAVIOUR(SupplyPickUp, Op("DisableHealthObject", &SupplyPickUp::DisableHealthObject))
REGISTER_BEHAVIOUR(HealthPickUp, Extends<SupplyPickUp>())
REGISTER_BEHAVIOUR(BulletPickUp, Extends<SupplyPickUp>())
REGISTER_BEHAVIOUR(RocketPickUp, Extends<SupplyPickUp>())
REGISTER_BEHAVIOUR(NosPickUp)
