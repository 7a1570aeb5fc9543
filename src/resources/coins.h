#pragma once
// Coins lying in the levels.
//
// CoinsPick: every coin is worth 100, whatever the scene says. Taking it adds to the stored "Coins" (the
// heads-up label shows it at its next refresh), shows the coin burst, plays the pickup sound, turns the
// coin's trigger and mesh off (it cannot be taken twice), hides the coin 1 s later and brings it back
// 20 s after the pickup, trigger and mesh on and the burst hidden.
//
// CoinsTrigger: a collectible of coins mode. Touched by the player's vehicle it counts toward the level's
// target through the game controller, plays "Coins" and is destroyed. The store is not touched.
#include <string>

#include "platform/core/behaviour.h"

namespace rb {
class AudioSource;
class Collider;
class MeshRenderer;
}  // namespace rb

namespace ramblast {

class CoinsPick : public rb::Behaviour {
 public:
  static constexpr int kCoinValue = 100;
  static constexpr float kHideAfter = 1.0f;
  static constexpr float kReturnAfter = 20.0f;

  std::string pickUpSound;                 // clip name played when taken
  int coinsToPick = kCoinValue;
  rb::Ref<rb::AudioSource> audioSource;    // on the coin's object; added before the first frame if missing
  rb::Ref<rb::GameObject> coinsParticleEffect;
  rb::Ref<rb::Collider> _collider;         // the coin's trigger, found at the first pickup
  rb::Ref<rb::MeshRenderer> _meshRenderer; // the coin's mesh (on it or below), found at the first pickup

  void Start() override;
  void OnEnable() override;
  void OnTriggerEnter(rb::Collider& other) override;
  void DisableGameObject();
  void EnableGameObject();
};

class CoinsTrigger : public rb::Behaviour {
 public:
  void OnTriggerEnter(rb::Collider& other) override;

 private:
  bool taken_ = false;  // destruction waits for the end of the frame: count a collectible once
};

}  // namespace ramblast
