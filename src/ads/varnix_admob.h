#pragma once
// The one way the game reaches its advertising: a persistent facade over the ad SDK. It initialises the
// SDK once per run, keeps one banner, one interstitial and two rewarded slots loaded, and raises named
// events that scenes and the facade itself listen to. Placements (ad_placements.h) ask it to show ads; a
// paid-out rewarded video calls the reward dispatch Data_Container::RewardedAdWatched on the frame thread.
//
// The SDK's notifications arrive on its own thread; every one is moved to the frame before it is handled,
// so the facade's state and the rewards are touched only there.
//
// Operations other features call (the watch-video store among them):
//   Varnix_AdMob::Instance()             the registered facade (or the first live one, then registered)
//   Varnix_AdMob::isAdmobInitialized     true once the SDK has reported its initialisation
//   ShowInterstitialAd()  ShowRewardedAd()  RequestBannerAd()  DestroyBannerAd()
//   RequestAndLoadInterstitialAd()  DestroyInterstitialAd()
//   RequestAndLoadRewardedAd()  RequestAndLoadMainMenuRewardedAd()  RequestAndLoadGamePlayRewardedAd()
//   showAdsFlag, showCustomNativeAdsFlag, nativeAdsID (public fields)
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ad_types.h"
#include "platform/core/behaviour.h"
#include "platform/core/field_codec.h"
#include "platform/core/game_event.h"
#include "platform/core/singleton.h"

namespace rb::ads {
class BannerView;
class InterstitialAd;
class RewardedAd;
}

namespace ramblast {

// Stored in scenes as these numbers.
enum class BannerSize { Banner = 0, SmartBanner = 1, MediumRectangle = 2, IABBanner = 3, Leaderboard = 4 };
enum class BannerPosition { Bottom = 0, Top = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

// The SDK's size and position of the same name; a value outside the enumeration gives the smart banner and
// the SDK's top position. (The SDK numbers top 0 and bottom 1: the mapping is by name, never by number.)
rb::ads::AdSize ToSdkSize(BannerSize size);
rb::ads::AdPosition ToSdkPosition(BannerPosition position);

class Varnix_AdMob : public rb::Behaviour, public rb::Singleton<Varnix_AdMob> {
 public:
  // The native unit the panel loads when the scene gives none: the house inventory's test unit.
  static constexpr const char* kNativeTestUnit = "house-native-test";
  static constexpr const char* kTestDevice = "0123456789ABCDEF0123456789ABCDEF";

  // ---- configuration (scene values) ----
  std::string _appId;
  std::string _bannerID;
  std::string _interstitialID;
  std::string _rewarded_id;
  std::string nativeAdsID = kNativeTestUnit;
  BannerSize _bannerSize = BannerSize::SmartBanner;
  BannerPosition _bannerPosition = BannerPosition::Bottom;
  bool showAdsFlag = true;              // interstitials and the native panel
  bool showCustomNativeAdsFlag = true;  // the rotating promotion strip
  std::string targetingKeyword;         // the one keyword of every ad request

  // ---- run time ----
  std::shared_ptr<rb::ads::BannerView> bannerView;
  std::shared_ptr<rb::ads::InterstitialAd> interstitialAd;
  std::shared_ptr<rb::ads::RewardedAd> mainMenuRewardedAd;
  std::shared_ptr<rb::ads::RewardedAd> gamePlayRewardedAd;
  rb::ads::AdSize adSize = rb::ads::AdSize::SmartBanner;
  rb::ads::AdPosition adPosition = rb::ads::AdPosition::Top;
  bool isInterstitialInProgress = false;
  // False until the SDK has reported that it is initialised, then true for the rest of the run.
  static inline bool isAdmobInitialized = false;

  rb::GameEvent OnInterstitialAdLoadedEvent;
  rb::GameEvent OnInterstitialAdFailedToLoadEvent;
  rb::GameEvent OnInterstitialAdClosedEvent;
  rb::GameEvent OnMainMenuRewardedAdFailedToLoadEvent;
  rb::GameEvent OnGamePlayRewardedAdFailedToLoadEvent;
  rb::GameEvent OnMainMenuUserEarnedRewardEvent;
  rb::GameEvent OnGamePlayUserEarnedRewardEvent;

  static Varnix_AdMob* Instance() { return Singleton::Instance(); }

  void Awake() override;   // registration, persistence, the banner's size and position
  void Start() override;   // the SDK's options, initialisation and the facade's own listeners
  void Update() override;  // passes the player's privacy answer on once it is given

  void RequestBannerAd();
  void DestroyBannerAd();
  void RequestAndLoadInterstitialAd();
  void ShowInterstitialAd();
  void DestroyInterstitialAd();
  void RequestAndLoadRewardedAd();
  void RequestAndLoadMainMenuRewardedAd();
  void RequestAndLoadGamePlayRewardedAd();
  void ShowRewardedAd();

  bool consentSent() const { return consentSent_; }
  // The store key under which the front end keeps the privacy answer (1 accepted, 0 declined).
  static constexpr const char* kPrivacyAnswerKey = "PrivacyPolicyAccepted";

 private:
  std::shared_ptr<rb::ads::RewardedAd> CreateAndLoadRewardedAd(const std::string& adUnitId);
  rb::ads::AdRequest BuildRequest() const;
  void InitializationComplete();
  void TrySendConsent();
  void PayOut(double amount, const std::string& type);
  void ReloadCheck();

  void Replace(std::shared_ptr<rb::ads::RewardedAd>& slot);

  bool consentSent_ = false;
  // Rewarded ads replaced while still on the screen: kept until they report their close.
  std::vector<std::shared_ptr<rb::ads::RewardedAd>> retiring_;
};

}  // namespace ramblast

// Banner sizes and positions are stored as numbers, and a number outside the enumeration is kept (it
// resolves to the smart banner or the top position), so these read any whole number.
template <>
struct rb::FieldCodec<ramblast::BannerSize> {
  static void Read(ramblast::BannerSize& v, const json& j, LoadContext&) {
    v = static_cast<ramblast::BannerSize>(ReadWholeNumber<int>(j));
  }
};
template <>
struct rb::FieldCodec<ramblast::BannerPosition> {
  static void Read(ramblast::BannerPosition& v, const json& j, LoadContext&) {
    v = static_cast<ramblast::BannerPosition>(ReadWholeNumber<int>(j));
  }
};
