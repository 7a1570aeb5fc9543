#pragma once
// A simple stand-alone health bar and the trigger that fills it. The bar is class-wide: the image last
// started as a HealthBarScript shows `health` / its `maxHealth` every frame. Nothing else in the game reads
// this bar.
#include "platform/core/behaviour.h"
#include "platform/ui/graphic.h"

namespace ramblast {

class HealthBarScript : public rb::Behaviour {
 public:
  float maxHealth = 100;
  static inline rb::Ref<rb::ui::Image> healthBar;
  static inline float health = 0;

  void Start() override;
  void Update() override;
};

// Driven through by the player's vehicle: plays "NOs", fills the bar to 100, hides its mesh and removes
// itself 0.2 s later.
class NOSTrigger : public rb::Behaviour {
 public:
  static constexpr float kRemoveAfter = 0.2f;
  void OnTriggerEnter(rb::Collider& other) override;
};

}  // namespace ramblast
