#pragma once
// Small behaviours that hide or remove their object after a while, or keep it across scene changes.
#include "platform/core/behaviour.h"

namespace ramblast {

// Each time the object becomes active, hides it again `waitTime` seconds later.
class DisableAfterTime : public rb::Behaviour {
 public:
  float waitTime = 0;
  void OnEnable() override;
  void DisableThisObject();
};

// Before its first frame, destroys its own object `time` seconds later.
class DisableObject : public rb::Behaviour {
 public:
  float time = 0;
  void Start() override;
};

// The "loading ad" panel: each time it becomes active, it is destroyed 0.3 seconds later.
class DestroyAdsLoadPannel : public rb::Behaviour {
 public:
  void OnEnable() override;
};

// Its object survives scene changes.
class DontDestroyOnLoadInstance : public rb::Behaviour {
 public:
  void Awake() override;
};

}  // namespace ramblast
