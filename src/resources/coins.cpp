/*
 * Handles two kinds of coin that react to the player's tag. CoinsPick adds to the stored coins and
 * then runs a cycle: its trigger and mesh go off, the object is hidden, and a delayed call brings
 * it back, with OnEnable restoring its looks. CoinsTrigger reports to the game controller once and
 * destroys itself.
 */
#include "resources/coins.h"

#include "level/game_controller.h"
#include "level/sounds.h"
#include "persistence/player_prefs_handler.h"
#include "persistence/pref_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"

namespace ramblast {

void CoinsPick::Start() {
  coinsToPick = kCoinValue;
  audioSource = GetComponent<rb::AudioSource>();
  if (!audioSource) audioSource = gameObject()->AddComponent<rb::AudioSource>();
}

// Also runs when EnableGameObject brings the coin back, and there undoes what the pickup switched
// off. The collider and mesh may still be unset on the first enable, hence the checks.
void CoinsPick::OnEnable() {
  if (coinsParticleEffect) coinsParticleEffect->SetActive(false);
  if (_collider) _collider->SetEnabled(true);
  if (_meshRenderer) _meshRenderer->SetEnabled(true);
}

void CoinsPick::OnTriggerEnter(rb::Collider& other) {
  if (!other.CompareTag(PlayerPrefsHandler::playerTag)) return;
  if (!_collider) _collider = GetComponent<rb::Collider>();
  // Two parts of one vehicle may enter in the same step: a coin whose trigger is off has been taken.
  if (_collider && !_collider->enabled()) return;
  PlayerPrefsHandler::SetCoins(AddCounter(PlayerPrefsHandler::Coins(), coinsToPick));
  if (coinsParticleEffect) coinsParticleEffect->SetActive(true);
  if (rb::AudioSource* source = audioSource.get()) {
    source->SetClip(pickUpSound);
    source->Play();
  }
  // The disabled collider is also the mark that the coin is taken, which the test at the top of
  // this method reads.
  if (_collider) _collider->SetEnabled(false);
  if (!_meshRenderer) _meshRenderer = GetComponentInChildren<rb::MeshRenderer>(true);
  if (_meshRenderer) _meshRenderer->SetEnabled(false);
  // Both delays count from the pickup, so the coin is hidden from 1 s to 20 s. The second call
  // falls due while the object is inactive and relies on delayed calls outliving that.
  Invoke("DisableGameObject", kHideAfter);
  Invoke("EnableGameObject", kReturnAfter);
}

void CoinsPick::DisableGameObject() { gameObject()->SetActive(false); }
void CoinsPick::EnableGameObject() { gameObject()->SetActive(true); }

void CoinsTrigger::OnTriggerEnter(rb::Collider& other) {
  if (taken_ || !other.gameObject()->CompareTag(PlayerPrefsHandler::playerTag)) return;
  taken_ = true;
  if (GameController* controller = GameController::Instance()) controller->CoinsCollection();
  PlaySfx("Coins");
  world().Destroy(gameObject());
}

}  // namespace ramblast

using ramblast::CoinsPick;
using ramblast::CoinsTrigger;
// The two Op names match the strings passed to Invoke above, so they must be renamed together.
REGISTER_BEHAVIOUR(CoinsPick,
    Field("pickUpSound", &CoinsPick::pickUpSound),
    Field("coinsToPick", &CoinsPick::coinsToPick),
    Field("audioSource", &CoinsPick::audioSource),
    Field("coinsParticleEffect", &CoinsPick::coinsParticleEffect),
    Field("_collider", &CoinsPick::_collider),
    Field("_meshRenderer", &CoinsPick::_meshRenderer),
    Op("DisableGameObject", &CoinsPick::DisableGameObject),
    Op("EnableGameObject", &CoinsPick::EnableGameObject))
REGISTER_BEHAVIOUR(CoinsTrigger)
