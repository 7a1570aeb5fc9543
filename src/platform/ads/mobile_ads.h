#pragma once
// The game's ad SDK, as the game calls it:
//
//   rb::ads::MobileAds::SetRequestConfiguration(config);
//   rb::ads::MobileAds::Initialize([](rb::ads::InitializationStatus s) {   // on the SDK's thread
//     rb::ads::MobileAdsEventExecutor::ExecuteInUpdate([] { ... });       // back on the frame
//   });
//   auto ad = std::make_unique<rb::ads::InterstitialAd>(unitId);
//   ad->OnAdLoaded += [] { ... };                                           // on the SDK's thread
//   ad->LoadAd(rb::ads::AdRequest::Builder().AddKeyword("cars").Build());
//   if (ad->IsLoaded()) ad->Show();
//
// Each world has its SDK (AdsSystem). Its notifications arrive on a thread of its own, as a real SDK's do:
// listeners that touch the game move their work to the frame with the executor.
#include <functional>
#include <string>

#include "platform/ads/ad_types.h"

namespace rb::ads {

class MobileAds {
 public:
  // Starts the SDK; `done` is called on the SDK's thread once it is ready (also offline: ads then fail to load).
  static void Initialize(std::function<void(InitializationStatus)> done);
  static void SetRequestConfiguration(const RequestConfiguration& configuration);
  static RequestConfiguration GetRequestConfiguration();
  // Whether the app pauses while a full-screen ad covers it on iOS; kept, with no effect on the desktop.
  static void SetiOSAppPauseOnBackground(bool pause);
  static bool iOSAppPauseOnBackground();
};

// Where the publisher's records and pictures are: an address that starts with "/" names a file of the
// ad server the SDK loads from (nothing when none is configured); an absolute address stays as it is.
std::string ResolveServerAddress(const std::string& address);

// Runs a task on the frame thread at the start of the next frame.
class MobileAdsEventExecutor {
 public:
  static void ExecuteInUpdate(std::function<void()> task);
};

// The consent that the SDK passes to its partner network under the GDPR, sent with every ad request
// once given (and not at all before).
class PartnerNetworkConsent {
 public:
  static void SetGdprConsent(bool consent);
};

}  // namespace rb::ads
