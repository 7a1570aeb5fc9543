#include "platform/ads/mobile_ads.h"

#include <atomic>

#include "platform/ads/full_screen_ad.h"
#include "platform/ads/sdk_core.h"
#include "platform/core/world.h"

namespace rb::ads {

namespace {
std::atomic<bool> pauseOnBackground{false};
}

// Sizes in canvas units of a 1280 x 720 canvas; the smart banner spans the screen's width.
const AdSize AdSize::Banner{AdSize::Type::Banner, 320, 50};
const AdSize AdSize::SmartBanner{AdSize::Type::SmartBanner, 0, 50};
const AdSize AdSize::MediumRectangle{AdSize::Type::MediumRectangle, 300, 250};
const AdSize AdSize::IABBanner{AdSize::Type::IABBanner, 468, 60};
const AdSize AdSize::Leaderboard{AdSize::Type::Leaderboard, 728, 90};

void MobileAds::Initialize(std::function<void(InitializationStatus)> done) {
  World* w = World::Current();
  if (!w) return;
  AdsSystem& ads = AdsSystem::Of(*w);
  if (auto core = ads.core()) core->Initialize(ads.ChosenServer(), ads.HouseRoot(), std::move(done));
}

void MobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
  if (auto core = AdsSystem::CurrentCore()) core->SetConfiguration(configuration);
}

RequestConfiguration MobileAds::GetRequestConfiguration() {
  auto core = AdsSystem::CurrentCore();
  return core ? core->configuration() : RequestConfiguration{};
}

void MobileAds::SetiOSAppPauseOnBackground(bool pause) { pauseOnBackground = pause; }
bool MobileAds::iOSAppPauseOnBackground() { return pauseOnBackground; }

std::string ResolveServerAddress(const std::string& address) {
  if (address.empty() || address[0] != '/') return address;
  World* w = World::Current();
  const std::string server = w ? AdsSystem::Of(*w).ChosenServer() : std::string();
  return server.empty() ? std::string() : server + address;
}

// Called from the SDK's own thread (its listeners), from the frame or from any other thread: none of them
// touches the world or takes a share in the SDK, which only the frame thread may end.
void MobileAdsEventExecutor::ExecuteInUpdate(std::function<void()> task) {
  if (SdkCore* own = SdkCore::OnSdkThread()) own->PostToMain(std::move(task));
  else SdkCore::CurrentGate()->PostToMain(std::move(task));
}

void PartnerNetworkConsent::SetGdprConsent(bool consent) {
  if (auto core = AdsSystem::CurrentCore()) core->SetConsent(consent);
}

}  // namespace rb::ads
