/*
 * Carries the game's ad requests to the SDK and brings the SDK's notifications back through
 * OnFrame. Start initialises the SDK, and InitializationComplete then makes the first requests for
 * the banner, the interstitial and both rewarded slots. From there the listeners added in Start
 * refill what was used: a closed interstitial loads the next one, and an earned reward runs
 * ReloadCheck over both rewarded slots. Those listeners do not retry a failed load; a later show
 * request or ReloadCheck does.
 */
#include "ads/varnix_admob.h"

#include <cmath>
#include <exception>
#include <sstream>

#include "persistence/data_container.h"
#include "platform/ads/banner_view.h"
#include "platform/ads/full_screen_ad.h"
#include "platform/ads/mobile_ads.h"
#include "platform/core/class_wide.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/store/player_prefs.h"

namespace ramblast {

namespace {
// The flag is a class-wide static and outlives any one facade, so it is tied to the world here;
// otherwise a new world would start with the old true.
[[maybe_unused]] const bool reset = rb::ResetValueWithWorld(Varnix_AdMob::isAdmobInitialized);

// Runs `work` on the facade on the frame, if the facade still lives then.
void OnFrame(rb::Ref<Varnix_AdMob> facade, std::function<void(Varnix_AdMob&)> work) {
  rb::ads::MobileAdsEventExecutor::ExecuteInUpdate([facade, work = std::move(work)] {
    if (Varnix_AdMob* f = facade.get()) work(*f);
  });
}

// For log text only. The stream's default precision is six significant digits, so 1234567 would
// read "1.23457e+06".
std::string AmountText(double amount) {
  std::ostringstream s;
  s << amount;  // 1 -> "1", 2.5 -> "2.5"
  return s.str();
}
}  // namespace

rb::ads::AdSize ToSdkSize(BannerSize size) {
  switch (size) {
    case BannerSize::Banner: return rb::ads::AdSize::Banner;
    case BannerSize::SmartBanner: return rb::ads::AdSize::SmartBanner;
    case BannerSize::MediumRectangle: return rb::ads::AdSize::MediumRectangle;
    case BannerSize::IABBanner: return rb::ads::AdSize::IABBanner;
    case BannerSize::Leaderboard: return rb::ads::AdSize::Leaderboard;
  }
  // Placed after the switch rather than in a default label, so compilers that check enum switches
  // can still report an enumerator without a case.
  return rb::ads::AdSize::SmartBanner;
}

rb::ads::AdPosition ToSdkPosition(BannerPosition position) {
  switch (position) {
    case BannerPosition::Bottom: return rb::ads::AdPosition::Bottom;
    case BannerPosition::Top: return rb::ads::AdPosition::Top;
    case BannerPosition::TopLeft: return rb::ads::AdPosition::TopLeft;
    case BannerPosition::TopRight: return rb::ads::AdPosition::TopRight;
    case BannerPosition::BottomLeft: return rb::ads::AdPosition::BottomLeft;
    case BannerPosition::BottomRight: return rb::ads::AdPosition::BottomRight;
    case BannerPosition::Center: return rb::ads::AdPosition::Center;
  }
  // A stored 7 matches no case and ends here. This differs from the field's own default, which is
  // Bottom.
  return rb::ads::AdPosition::Top;
}

// ---------------------------------------------------------------- creation and start

void Varnix_AdMob::Awake() {
  // A refused newcomer leaves before DontDestroyOnLoad, so only the registered facade is carried
  // from scene to scene.
  if (!Register(this, rb::Duplicates::DestroyNewcomerObjectAtOnce)) return;
  world().DontDestroyOnLoad(gameObject());
  adPosition = ToSdkPosition(_bannerPosition);
  adSize = ToSdkSize(_bannerSize);
}

void Varnix_AdMob::Start() {
  rb::ads::MobileAds::SetiOSAppPauseOnBackground(true);
  rb::ads::RequestConfiguration configuration;
  configuration.testDeviceIds = {"SIMULATOR", _appId};
  configuration.childDirected = rb::ads::ChildDirectedTreatment::Unspecified;
  rb::ads::MobileAds::SetRequestConfiguration(configuration);
  // The SDK's callback may come after the facade is gone, so it holds a Ref that OnFrame checks,
  // not a bare this.
  rb::Ref<Varnix_AdMob> self(this);
  rb::ads::MobileAds::Initialize([self](rb::ads::InitializationStatus) {
    OnFrame(self, [](Varnix_AdMob& f) { f.InitializationComplete(); });
  });
  // Capturing this is enough for these listeners, because the events are members and go with the
  // facade. Either reward event checks both slots.
  OnMainMenuUserEarnedRewardEvent.AddListener([this] { ReloadCheck(); });
  OnGamePlayUserEarnedRewardEvent.AddListener([this] { ReloadCheck(); });
  OnInterstitialAdClosedEvent.AddListener([this] { RequestAndLoadInterstitialAd(); });
  // Loaded and failed both end the wait. If the flag stayed true after a failure,
  // ShowInterstitialAd would go on treating the load as under way and never request another.
  OnInterstitialAdLoadedEvent.AddListener([this] { isInterstitialInProgress = false; });
  OnInterstitialAdFailedToLoadEvent.AddListener([this] { isInterstitialInProgress = false; });
}

// An answer already stored is passed on before the first ad requests go out. If there is none yet,
// the requests go out all the same and Update sends the consent later.
void Varnix_AdMob::InitializationComplete() {
  isAdmobInitialized = true;
  TrySendConsent();
  RequestBannerAd();
  RequestAndLoadInterstitialAd();
  RequestAndLoadRewardedAd();
}

// Looks for the answer each frame, as the player may give it long after initialisation; once
// consentSent_ is set this costs two flag tests.
void Varnix_AdMob::Update() {
  if (isAdmobInitialized && !consentSent_) TrySendConsent();
}

// The partner network hears what the player answered on the privacy panel, and nothing until then.
void Varnix_AdMob::TrySendConsent() {
  // HasKey keeps "not answered" apart from "refused": GetInt alone would give 0 for both. A later
  // change of the stored answer is not sent, because consentSent_ stays true.
  if (consentSent_ || !rb::PlayerPrefs::HasKey(kPrivacyAnswerKey)) return;
  consentSent_ = true;
  const bool consent = rb::PlayerPrefs::GetInt(kPrivacyAnswerKey, 0) == 1;
  rb::ads::PartnerNetworkConsent::SetGdprConsent(consent);
  rb::log::Line(std::string("GDPR consent sent: ") + (consent ? "given" : "refused"));
}

// Built afresh for every load, so a change of targetingKeyword reaches only the ads requested
// after it.
rb::ads::AdRequest Varnix_AdMob::BuildRequest() const {
  return rb::ads::AdRequest::Builder()
      .AddTestDevice("SIMULATOR")
      .AddTestDevice(kTestDevice)
      .AddKeyword(targetingKeyword)
      .TagForChildDirectedTreatment(false)
      .AddExtra("color_bg", "9B30FF")
      .Build();
}

// ---------------------------------------------------------------- banner

void Varnix_AdMob::RequestBannerAd() {
  // The old view goes first, so a repeated request replaces the banner instead of stacking a
  // second one. The new view takes the adSize and adPosition that Awake resolved, so changing
  // _bannerSize later has no effect on it.
  DestroyBannerAd();
  bannerView = std::make_shared<rb::ads::BannerView>(_bannerID, adSize, adPosition);
  bannerView->LoadAd(BuildRequest());
}

void Varnix_AdMob::DestroyBannerAd() {
  if (bannerView) bannerView->Destroy();
  bannerView.reset();
}

// ---------------------------------------------------------------- interstitial

void Varnix_AdMob::RequestAndLoadInterstitialAd() {
  // Set before LoadAd, so that a show request arriving during the load finds it true.
  isInterstitialInProgress = true;
  DestroyInterstitialAd();
  interstitialAd = std::make_shared<rb::ads::InterstitialAd>(_interstitialID);
  rb::Ref<Varnix_AdMob> self(this);
  // Serves only as an identity to compare with the current ad; it is never dereferenced, as the ad
  // may be gone when the queued work runs.
  const rb::ads::InterstitialAd* ad = interstitialAd.get();
  // A notification of an interstitial that has since been replaced is dropped.
  auto raise = [self, ad](rb::GameEvent Varnix_AdMob::*event) {
    OnFrame(self, [ad, event](Varnix_AdMob& f) {
      if (f.interstitialAd.get() == ad) (f.*event).Invoke();
    });
  };
  interstitialAd->OnAdLoaded += [raise] { raise(&Varnix_AdMob::OnInterstitialAdLoadedEvent); };
  interstitialAd->OnAdFailedToLoad += [raise](rb::ads::AdError) { raise(&Varnix_AdMob::OnInterstitialAdFailedToLoadEvent); };
  interstitialAd->OnAdClosed += [raise] { raise(&Varnix_AdMob::OnInterstitialAdClosedEvent); };
  interstitialAd->LoadAd(BuildRequest());
}

// Shows only an ad that is already loaded. With no ad, or after a failed load, the call starts a
// load and shows nothing itself; the loaded ad then waits for the next call.
void Varnix_AdMob::ShowInterstitialAd() {
  if (interstitialAd && interstitialAd->IsLoaded()) {
    interstitialAd->Show();
  } else if (interstitialAd && isInterstitialInProgress) {
    // a load is on its way: this request shows nothing
  } else {
    RequestAndLoadInterstitialAd();
  }
}

void Varnix_AdMob::DestroyInterstitialAd() {
  if (interstitialAd) interstitialAd->Destroy();
  interstitialAd.reset();
}

// ---------------------------------------------------------------- rewarded

std::shared_ptr<rb::ads::RewardedAd> Varnix_AdMob::CreateAndLoadRewardedAd(const std::string& adUnitId) {
  // Adds the handlers common to both rewarded slots; the callers add their own failure and reward
  // handlers to the same ad, so one earned reward leads both to PayOut and to the slot's event.
  auto ad = std::make_shared<rb::ads::RewardedAd>(adUnitId);
  rb::Ref<Varnix_AdMob> self(this);
  ad->OnAdLoaded += [self] {
    OnFrame(self, [](Varnix_AdMob&) { rb::log::Line("HandleRewardedAdLoaded event received"); });
  };
  // The reward is copied into the queued work, since that runs after this handler has returned.
  ad->OnUserEarnedReward += [self](rb::ads::Reward r) {
    OnFrame(self, [r](Varnix_AdMob& f) { f.PayOut(r.amount, r.type); });
  };
  const rb::ads::RewardedAd* raw = ad.get();
  ad->OnAdClosed += [self, raw] {
    OnFrame(self, [raw](Varnix_AdMob& f) {
      rb::log::Line("HandleRewardedAdClosed event received");
      // Finds something only for an ad that Replace moved aside. An ad that closes while still in
      // its slot is not in retiring_ and stays where it is.
      std::erase_if(f.retiring_, [raw](const auto& a) { return a.get() == raw; });
    });
  };
  ad->OnAdFailedToLoad += [self](rb::ads::AdError e) {
    OnFrame(self, [e](Varnix_AdMob&) {
      rb::log::Line("HandleRewardedAdFailedToLoad event received with message: " + e.message);
    });
  };
  ad->LoadAd(BuildRequest());
  return ad;
}

// The amount and type are only logged: a reward of 10 still makes one RewardedAdWatched call, not
// ten.
void Varnix_AdMob::PayOut(double amount, const std::string& type) {
  Data_Container::RewardedAdWatched();
  rb::log::Line("HandleRewardedAdRewarded event received for " + AmountText(amount) + " " + type);
}

// A slot's old ad goes; one that is still on the screen stays until it has closed, so its close is heard.
void Varnix_AdMob::Replace(std::shared_ptr<rb::ads::RewardedAd>& slot) {
  if (!slot) return;
  // retiring_ takes its own share of the ad, so the reset below empties the slot without ending
  // the ad's life.
  if (slot->IsShowing()) retiring_.push_back(slot);
  else slot->Destroy();
  slot.reset();
}

void Varnix_AdMob::RequestAndLoadMainMenuRewardedAd() {
  // Replace empties the slot before the new ad is made. If making it throws, the slot stays null,
  // which ShowRewardedAd and ReloadCheck both take as a reason to request again.
  try {
    Replace(mainMenuRewardedAd);
    mainMenuRewardedAd = CreateAndLoadRewardedAd(_rewarded_id);
    rb::Ref<Varnix_AdMob> self(this);
    mainMenuRewardedAd->OnAdFailedToLoad += [self](rb::ads::AdError) {
      OnFrame(self, [](Varnix_AdMob& f) { f.OnMainMenuRewardedAdFailedToLoadEvent.Invoke(); });
    };
    mainMenuRewardedAd->OnUserEarnedReward += [self](rb::ads::Reward) {
      OnFrame(self, [](Varnix_AdMob& f) { f.OnMainMenuUserEarnedRewardEvent.Invoke(); });
    };
  } catch (const std::exception& e) {
    rb::log::Error("{}", e.what());
  }
}

// Uses the same ad unit as the main menu slot; the two differ only in the slot they fill and the
// events they raise.
void Varnix_AdMob::RequestAndLoadGamePlayRewardedAd() {
  try {
    Replace(gamePlayRewardedAd);
    gamePlayRewardedAd = CreateAndLoadRewardedAd(_rewarded_id);
    rb::Ref<Varnix_AdMob> self(this);
    gamePlayRewardedAd->OnAdFailedToLoad += [self](rb::ads::AdError) {
      OnFrame(self, [](Varnix_AdMob& f) { f.OnGamePlayRewardedAdFailedToLoadEvent.Invoke(); });
    };
    gamePlayRewardedAd->OnUserEarnedReward += [self](rb::ads::Reward) {
      OnFrame(self, [](Varnix_AdMob& f) { f.OnGamePlayUserEarnedRewardEvent.Invoke(); });
    };
  } catch (const std::exception& e) {
    rb::log::Error("{}", e.what());
  }
}

// Each of the two calls catches its own standard exceptions, so a failure in the main menu slot
// does not keep the game play slot from loading.
void Varnix_AdMob::RequestAndLoadRewardedAd() {
  try {
    RequestAndLoadMainMenuRewardedAd();
    RequestAndLoadGamePlayRewardedAd();
  } catch (const std::exception& e) {
    rb::log::Error("{}", e.what());
  }
}

// Either slot can serve the request, the main menu one first. If that slot was empty and its new
// ad is still loading, a loaded game play ad is shown instead. The null tests are repeated after
// the requests because a request that threw leaves its slot empty.
void Varnix_AdMob::ShowRewardedAd() {
  if (!mainMenuRewardedAd) RequestAndLoadMainMenuRewardedAd();
  if (!gamePlayRewardedAd) RequestAndLoadGamePlayRewardedAd();
  if (mainMenuRewardedAd && mainMenuRewardedAd->IsLoaded()) {
    mainMenuRewardedAd->Show();
  } else if (gamePlayRewardedAd && gamePlayRewardedAd->IsLoaded()) {
    gamePlayRewardedAd->Show();
  } else {
    RequestAndLoadRewardedAd();  // nothing shows for this request, and nothing is paid for it
  }
}

// Runs after a reward from either slot. A loaded ad is kept and anything else is replaced; if the
// ad that just paid is still on the screen, Replace sets it aside until it closes.
void Varnix_AdMob::ReloadCheck() {
  if (!mainMenuRewardedAd || !mainMenuRewardedAd->IsLoaded()) RequestAndLoadMainMenuRewardedAd();
  if (!gamePlayRewardedAd || !gamePlayRewardedAd->IsLoaded()) RequestAndLoadGamePlayRewardedAd();
}

// The strings are the names the fields and operations are registered under, so they have to stay
// in step with the scene data. Run-time state such as the ad slots and isInterstitialInProgress is
// left out.
REGISTER_BEHAVIOUR(Varnix_AdMob, Field("_appId", &Varnix_AdMob::_appId),
                   Field("_bannerID", &Varnix_AdMob::_bannerID),
                   Field("_interstitialID", &Varnix_AdMob::_interstitialID),
                   Field("_rewarded_id", &Varnix_AdMob::_rewarded_id),
                   Field("nativeAdsID", &Varnix_AdMob::nativeAdsID),
                   Field("_bannerSize", &Varnix_AdMob::_bannerSize),
                   Field("_bannerPosition", &Varnix_AdMob::_bannerPosition),
                   Field("showAdsFlag", &Varnix_AdMob::showAdsFlag),
                   Field("showCustomNativeAdsFlag", &Varnix_AdMob::showCustomNativeAdsFlag),
                   Field("targetingKeyword", &Varnix_AdMob::targetingKeyword),
                   Field("OnInterstitialAdLoadedEvent", &Varnix_AdMob::OnInterstitialAdLoadedEvent),
                   Field("OnInterstitialAdFailedToLoadEvent", &Varnix_AdMob::OnInterstitialAdFailedToLoadEvent),
                   Field("OnInterstitialAdClosedEvent", &Varnix_AdMob::OnInterstitialAdClosedEvent),
                   Field("OnMainMenuRewardedAdFailedToLoadEvent", &Varnix_AdMob::OnMainMenuRewardedAdFailedToLoadEvent),
                   Field("OnGamePlayRewardedAdFailedToLoadEvent", &Varnix_AdMob::OnGamePlayRewardedAdFailedToLoadEvent),
                   Field("OnMainMenuUserEarnedRewardEvent", &Varnix_AdMob::OnMainMenuUserEarnedRewardEvent),
                   Field("OnGamePlayUserEarnedRewardEvent", &Varnix_AdMob::OnGamePlayUserEarnedRewardEvent),
                   Op("RequestBannerAd", &Varnix_AdMob::RequestBannerAd),
                   Op("DestroyBannerAd", &Varnix_AdMob::DestroyBannerAd),
                   Op("RequestAndLoadInterstitialAd", &Varnix_AdMob::RequestAndLoadInterstitialAd),
                   Op("ShowInterstitialAd", &Varnix_AdMob::ShowInterstitialAd),
                   Op("DestroyInterstitialAd", &Varnix_AdMob::DestroyInterstitialAd),
                   Op("RequestAndLoadRewardedAd", &Varnix_AdMob::RequestAndLoadRewardedAd),
                   Op("RequestAndLoadMainMenuRewardedAd", &Varnix_AdMob::RequestAndLoadMainMenuRewardedAd),
                   Op("RequestAndLoadGamePlayRewardedAd", &Varnix_AdMob::RequestAndLoadGamePlayRewardedAd),
                   Op("ShowRewardedAd", &Varnix_AdMob::ShowRewardedAd))

}  // namespace ramblast
