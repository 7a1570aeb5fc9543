#pragma once
// A stand-alone nitro button: while held (pointerDown until pointerUp) it pushes the player's vehicle along
// its heading with `value` every frame below `maxVelocity` (m/s of its body) and widens the chase camera's
// view, Lerp(minimum, maximum + 15, car speed / 70); on release the view follows the speed again,
// Lerp(minimum, maximum, car speed / 150). It spends no nitro charges.
#include "platform/core/behaviour.h"

namespace rb {
class ChaseCamera;
}

namespace ramblast {

class NosHandler : public rb::Behaviour {
 public:
  float value = 10;
  float maxVelocity = 50;
  bool isNosAvailable = false;
  rb::Ref<rb::GameObject> playerCar;      // the object tagged "Player", found before the first frame
  rb::Ref<rb::ChaseCamera> chaseCamera;   // found before the first frame

  void Start() override;
  void Update() override;
  void pointerDown();
  void pointerUp();

 private:
  float CarSpeed() const;
};

}  // namespace ramblast
