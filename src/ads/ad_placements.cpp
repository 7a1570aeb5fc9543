/*
 * Passes requests from panels and buttons on to the ad facade and the audio source. Every ad
 * request first asks InitializedFacade and quietly ends when it returns null. The reward
 * identifier travels through the static Data_Container, not as an argument, so the last value
 * written before a video is the one in force. The registrations at the end tie names to the fields
 * and operations.
 */
#include "ads/ad_placements.h"

#include "ads/varnix_admob.h"
#include "persistence/data_container.h"
#include "persistence/pref_keys.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace ramblast {

namespace {
// Tests the static flag first, so Instance() is not touched before initialisation. The result may
// still be null, and callers must check it.
Varnix_AdMob* InitializedFacade() {
  if (!Varnix_AdMob::isAdmobInitialized) return nullptr;
  return Varnix_AdMob::Instance();
}
}  // namespace

void ShowInterstitialAd::OnEnable() {
  Varnix_AdMob* facade = InitializedFacade();
  if (facade && facade->showAdsFlag) facade->ShowInterstitialAd();
}

void ShowRewardedAd::OnEnable() {
  // Unlike interstitials, rewarded videos do not depend on showAdsFlag.
  if (Varnix_AdMob* facade = InitializedFacade()) {
    Data_Container::currentRewardedAdId = rewardedAdId;
    facade->ShowRewardedAd();
  }
}

void AdCaller::ShowStaticAd() {
  Varnix_AdMob* facade = InitializedFacade();
  if (facade && facade->showAdsFlag) facade->ShowInterstitialAd();
}

void AdCaller::ShowRewardedAd() {
  if (Varnix_AdMob* facade = InitializedFacade()) facade->ShowRewardedAd();
}

void AdCaller::ShowRewardedAdWithNo(int rewardedAdId) {
  if (Varnix_AdMob* facade = InitializedFacade()) {
    // Written only once a facade is there, so a request that goes nowhere leaves the previous
    // identifier in place.
    Data_Container::currentRewardedAdId = rewardedAdId;
    facade->ShowRewardedAd();
  }
}

void SoundManagerAdsCaller::btnClickSound() {
  if (rb::AudioSource* s = btnSoundSource.get()) {
    s->PlayOneShot(btnSoundClip);
  }
}

void SoundManagerAdsCaller::btnGOSound() {
  if (rb::AudioSource* s = btnSoundSource.get()) {
    s->PlayOneShot(btnSoundClip2);
  }
}

// Static and backed by the stored preference, so the count can be read and set without a live
// container.
int AdsIdsContainerVarnix::adsCount() { return GetIntPref(prefkey::adsCount); }
void AdsIdsContainerVarnix::SetAdsCount(int value) { SetIntPref(prefkey::adsCount, value); }

void AdsIdsContainerVarnix::Awake() { Register(this, rb::Duplicates::DestroyNewcomerObjectAtOnce); }

void AdsIdsContainerVarnix::Start() { world().DontDestroyOnLoad(gameObject()); }

REGISTER_BEHAVIOUR(ShowInterstitialAd)
REGISTER_BEHAVIOUR(ShowRewardedAd, Field("rewardedAdId", &ShowRewardedAd::rewardedAdId))
REGISTER_BEHAVIOUR(AdCaller, Op("ShowStaticAd", &AdCaller::ShowStaticAd), Op("ShowRewardedAd", &AdCaller::ShowRewardedAd),
                   Op("ShowRewardedAdWithNo", &AdCaller::ShowRewardedAdWithNo))
REGISTER_BEHAVIOUR(SoundManagerAdsCaller, Field("btnSoundSource", &SoundManagerAdsCaller::btnSoundSource),
                   Field("btnSoundClip", &SoundManagerAdsCaller::btnSoundClip),
                   Field("btnSoundClip2", &SoundManagerAdsCaller::btnSoundClip2),
                   Op("btnClickSound", &SoundManagerAdsCaller::btnClickSound),
                   Op("btnGOSound", &SoundManagerAdsCaller::btnGOSound))
REGISTER_BEHAVIOUR(AdsIdsContainerVarnix)

}  // namespace ramblast
