/*
 * Saves a checkpoint's position and Euler angles as six float preferences when its trigger is
 * entered, and reads them back to move the object there. OnTriggerEnter and PlayerNewPosision
 * share nothing but those six keys, so a change to one must be made in the other. PlayerDead keeps
 * one shared reference, which the latest OnEnable overwrites.
 */
#include "level/respawn_player.h"

#include "persistence/pref_keys.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"

namespace ramblast {

void RespawnPlayer::Awake() { Register(this, rb::Duplicates::DestroyNewcomerObjectAtOnce); }

void RespawnPlayer::OnTriggerEnter(rb::Collider& other) {
  if (!other.CompareTag(kCheckpointTag)) return;
  // The checkpoint's own pose is stored, not the vehicle's, so its placement decides where and
  // which way the vehicle returns.
  const rb::Transform& checkpoint = other.transform();
  const glm::vec3 p = checkpoint.position();
  const glm::vec3 r = checkpoint.eulerAngles();
  SetFloatPref(prefkey::posX, p.x);
  SetFloatPref(prefkey::posY, p.y);
  SetFloatPref(prefkey::posZ, p.z);
  SetFloatPref(prefkey::rotX, r.x);
  SetFloatPref(prefkey::rotY, r.y);
  SetFloatPref(prefkey::rotZ, r.z);
}

void RespawnPlayer::PlayerNewPosision() {
  transform().SetPosition({GetFloatPref(prefkey::posX), GetFloatPref(prefkey::posY), GetFloatPref(prefkey::posZ)});
  transform().SetEulerAngles({GetFloatPref(prefkey::rotX), GetFloatPref(prefkey::rotY), GetFloatPref(prefkey::rotZ)});
}

namespace {
rb::Ref<PlayerDead>& LastActive() {
  static rb::Ref<PlayerDead> last;
  return last;
}
}  // namespace

PlayerDead* PlayerDead::Instance() { return LastActive().get(); }
void PlayerDead::OnEnable() { LastActive() = this; }

}  // namespace ramblast

using ramblast::PlayerDead;
using ramblast::RespawnPlayer;
REGISTER_BEHAVIOUR(RespawnPlayer, Op("PlayerNewPosision", &RespawnPlayer::PlayerNewPosision))
REGISTER_BEHAVIOUR(PlayerDead)
