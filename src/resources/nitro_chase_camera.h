#pragma once
// The chase camera with the game's nitro effect, after the camera has placed itself each frame. While the
// nitro button is held and the player's gauge is above 5: the speed lines play, the player's car gets full
// throttle and, below 50 m/s, a push of 10 along its heading and a wider view, Lerp(minimum, maximum + 15,
// speed / 70). Otherwise the view follows the speed, Lerp(minimum, maximum, speed / 150), and the speed
// lines stop. The speed in the views is the followed car's (km/h).
#include "platform/vehicle/chase_camera.h"

namespace ramblast {

// Lerp with t held to 0..1.
float ClampedLerp(float a, float b, float t);

class NitroChaseCamera : public rb::ChaseCamera {
 public:
  static constexpr float kNitroPush = 10.0f;       // force along the car's heading
  static constexpr float kNitroTopSpeed = 50.0f;   // m/s of its body, at and above which it is not pushed
  static constexpr float kNitroExtraView = 15.0f;  // degrees beyond the maximum view
  static constexpr float kNitroViewSpeed = 70.0f;
  static constexpr float kNormalViewSpeed = 150.0f;

 protected:
  void AfterThirdPersonUpdate() override;
};

}  // namespace ramblast
