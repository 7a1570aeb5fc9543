#pragma once
// The small behaviours on panels and buttons that ask the facade for ads, and the ids container.
//
//   ShowInterstitialAd    shows an interstitial whenever its object becomes active (result panels)
//   ShowRewardedAd        offers a rewarded video whenever its object becomes active, for `rewardedAdId`
//   AdCaller              button operations: ShowStaticAd, ShowRewardedAd, ShowRewardedAdWithNo(id)
//   SoundManagerAdsCaller button sounds: btnClickSound, btnGOSound
//
// All of them do nothing before the SDK has reported its initialisation; interstitials also need the
// facade's showAdsFlag. A rewarded placement that selects a reward sets Data_Container::currentRewardedAdId
// just before it asks for the video.
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/singleton.h"

namespace ramblast {

class ShowInterstitialAd : public rb::Behaviour {
 public:
  void OnEnable() override;
};

class ShowRewardedAd : public rb::Behaviour {
 public:
  int rewardedAdId = 0;
  void OnEnable() override;
};

class AdCaller : public rb::Behaviour {
 public:
  void ShowStaticAd();
  void ShowRewardedAd();  // leaves the reward identifier as it is
  void ShowRewardedAdWithNo(int rewardedAdId);
};

class SoundManagerAdsCaller : public rb::Behaviour {
 public:
  rb::Ref<rb::AudioSource> btnSoundSource;
  std::string btnSoundClip;
  std::string btnSoundClip2;
  void btnClickSound();
  void btnGOSound();
};

// Keeps the stored "adsCount" (default 0) as a class property; one live instance, kept across scenes.
class AdsIdsContainerVarnix : public rb::Behaviour, public rb::Singleton<AdsIdsContainerVarnix> {
 public:
  static int adsCount();
  static void SetAdsCount(int value);
  void Awake() override;
  void Start() override;
};

}  // namespace ramblast
