#pragma once
// A short white flash over every part of an object, so a player sees at once that it took a hit. The
// damage component starts one on each hit that costs hit points; content may place it with its own
// length. The flash fades out over `seconds` of real time (slow motion and the pause do not stretch it),
// and a new hit during a flash starts it again at full strength.
//
//   { "type": "HitFlash", "seconds": 0.12, "strength": 0.85 }
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace rb {

class MeshRenderer;

class HitFlash : public Behaviour {
 public:
  float seconds = 0.12f;   // "seconds" the flash takes to fade
  float strength = 0.85f;  // "strength": 0..1 towards white at its start

  // "Flash": starts (or restarts) the flash on the parts shown now.
  void Flash();
  bool flashing() const { return left_ > 0; }
  // How far towards white the parts are now (0 when not flashing).
  float amount() const;

  // The object's flash, added on first use.
  static HitFlash& On(GameObject& object);

  void Update() override;
  void OnDisable() override;

 private:
  void Apply(float amount);
  std::vector<Ref<MeshRenderer>> parts_;
  float left_ = 0;
};

}  // namespace rb
