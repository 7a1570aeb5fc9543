#pragma once
// Ads tests run the real engine headless on the game's content (the SDK's screens and the house ads),
// with a store in a scratch folder; scenes are built in code. Where a test needs the publisher's server it
// starts a real ramblast-adserver on 127.0.0.1.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "support/scratch_dir.h"

namespace ramblast {
class Varnix_AdMob;
}
namespace rb::ads {
class AdOverlay;
}

namespace ramblast::test {

class AdsTest : public ::testing::Test {
 protected:
  void TearDown() override { world_.reset(); }

  // A fresh world with the store and the ad SDK; `server` empty: the house ads.
  rb::World& NewWorld(const std::string& server = "", bool offline = false);
  // A facade object in the active scene, as the scenes carry it.
  Varnix_AdMob* AddFacade(bool showAdsFlag = true, bool showCustomNativeAdsFlag = true);
  // Runs frames until `done` (the SDK and the network work beside them), at most 20 real seconds.
  bool Until(const std::function<bool()>& done);
  void Frames(int n);
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  // Frames until the facade has initialised the SDK and its interstitial and rewarded slots are loaded.
  void WaitForAdsLoaded();
  rb::ads::AdOverlay* Overlay() const;

  rb::World& world() { return *world_; }
  ScratchDir data_{"ramblast-ads"};
  std::unique_ptr<rb::World> world_;
};

}  // namespace ramblast::test
