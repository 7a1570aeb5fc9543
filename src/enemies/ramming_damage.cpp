/*
 * Turns a collision with a vehicle of the target tag into damage. OnRam takes the angle between
 * the headings and the two speeds, BandOf turns the angle into a factor and a rating, and
 * RamAmount combines them with the base damage. The pop-up is handled before the damage is
 * delivered and does not affect the amount.
 */
#include "enemies/ramming_damage.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "level/game_objects_container.h"
#include "level/sounds.h"
#include "persistence/player_prefs_handler.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"

namespace ramblast {

namespace {
// These have static lifetime, so the reference BandOf returns stays valid.
constexpr RammingDamage::BandInfo kRearEnd{RammingDamage::Band::RearEnd, 10, "MAX DAMAGE", "Perfect"};
constexpr RammingDamage::BandInfo kSide{RammingDamage::Band::Side, 7, "GOOD HIT", "GoodHit"};
constexpr RammingDamage::BandInfo kHeadOn{RammingDamage::Band::HeadOn, 3, "BAD HIT", "BadHit"};

float AngleBetween(const glm::vec3& a, const glm::vec3& b) {
  const float la = glm::length(a), lb = glm::length(b);
  // A vector without length has no angle; 0 is returned, which falls in the rear-end band.
  if (la < 1e-6f || lb < 1e-6f) return 0;
  // Rounding can push the quotient just past 1, where acos would give NaN, hence the clamp.
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}
}  // namespace

const RammingDamage::BandInfo& RammingDamage::BandOf(float thetaDegrees) {
  if (thetaDegrees < 60) return kRearEnd;
  if (thetaDegrees < 120) return kSide;
  return kHeadOn;
}

int32_t RammingDamage::RamAmount(int32_t hitDamage, const BandInfo& band, bool faster) {
  // The product is taken in 64 bits so that a large hitDamage cannot overflow it. A base of 15 in
  // the head-on band gives 45 tenths: 4 points for the faster vehicle, 2 for the other.
  const int64_t scaled = static_cast<int64_t>(hitDamage) * band.factorTenths;  // tenths of a hit point
  return static_cast<int32_t>(faster ? scaled / 10 : scaled / 20);            // truncates toward zero
}

void RammingDamage::OnRam(const rb::Collision& collision, rb::DamageComponent* other) {
  if (!collision.gameObject || !collision.gameObject->CompareTag(targetTag)) return;
  const float theta = AngleBetween(collision.transform().forward(), transform().forward());
  // The speeds before the impact: the collision is reported after the step that resolved it.
  const float vs = glm::length(collision.velocityBefore);
  const float vo = glm::length(collision.otherVelocityBefore);
  const BandInfo& band = BandOf(theta);
  // At equal speeds neither vehicle is the faster, so both deal the half amount and no rating
  // appears.
  const bool faster = vs > vo;
  if (faster && CompareTag(PlayerPrefsHandler::playerTag)) {
    GameObjectsContainer* registry = GameObjectsContainer::Instance();
    // While the pop-up is already showing, another ram neither changes its text nor plays a sound,
    // but its damage still counts.
    if (registry && registry->ui.DamageInfoObject && !registry->ui.DamageInfoObject->activeSelf()) {
      SetShown(registry->ui.DamageInfoObject, true);
      SetText(registry->ui.DamageInfoObjectText, std::string(band.rating));
      PlaySfxAt(band.sound, transform().position());
    }
  }
  const int32_t amount = RamAmount(hitDamage, band, faster);
  // Without a damage component on the other side the rating may still have been shown, but no
  // damage is dealt.
  if (other) other->ApplyDamage(rb::DamageRecord{static_cast<float>(amount), {}});
}

}  // namespace ramblast

using ramblast::RammingDamage;
REGISTER_BEHAVIOUR(RammingDamage, Extends<ramblast::VehicleHealth>(), Field("targetTag", &RammingDamage::targetTag))
