#pragma once
// Ramming: a vehicle that crashes into a vehicle of its target tag damages it. How much depends on the
// vehicle's base ram damage `hitDamage`, on the angle θ between the two vehicles' headings and on which of
// the two was the faster before the impact:
//
//   band      angle            factor   rating pop-up (player, faster)   sound
//   rear-end  θ < 60°          1.0      "MAX DAMAGE"                      "Perfect"
//   side      60° ≤ θ < 120°   0.7      "GOOD HIT"                        "GoodHit"
//   head-on   θ ≥ 120°         0.3      "BAD HIT"                         "BadHit"
//
// The faster vehicle deals hitDamage × factor, the slower (or equally fast) one half of that; the amount is
// truncated toward zero and delivered to the other vehicle's damage component as a damage record without
// owner, so hit points, smoke, bent wheels, warnings and death follow from the hit handling. Each vehicle of
// a crash runs this for itself. When the player's vehicle is the faster one and the damage pop-up is
// hidden, the pop-up shows the rating and the rating's sound plays where the player is.
#include <cstdint>
#include <string>
#include <string_view>

#include "resources/vehicle_health.h"

namespace ramblast {

class RammingDamage : public VehicleHealth {
 public:
  enum class Band { RearEnd, Side, HeadOn };
  struct BandInfo {
    Band band;
    int32_t factorTenths;  // the factor in tenths: 10, 7, 3
    std::string_view rating;
    std::string_view sound;
  };
  // The band of an angle in degrees between the two headings (0 to 180).
  static const BandInfo& BandOf(float thetaDegrees);
  // The amount one vehicle deals: hitDamage × factor, halved unless it was strictly the faster, truncated
  // toward zero (worked out in whole numbers, so 25 × 0.7 = 17 and 40 × 1.0 × 0.5 = 20 exactly).
  static int32_t RamAmount(int32_t hitDamage, const BandInfo& band, bool faster);

  std::string targetTag;  // the tag of the vehicles this one damages by ramming

 protected:
  void OnRam(const rb::Collision& collision, rb::DamageComponent* other) override;
};

}  // namespace ramblast
