#pragma once
// How the game's ad SDK is set up (content/assets/AdSdkSettings.json). The ad server can also be given
// with the environment variable RAMBLAST_AD_SERVER, which wins over the file: an address such as
// "http://127.0.0.1:8765". With none the house inventory serves.
#include <string>

#include "platform/core/asset.h"

namespace rb::ads {

class AdSdkSettings : public Asset {
 public:
  std::string server;                            // base address of ramblast-adserver; empty: house ads
  std::string houseInventory = "ads/house";      // content folder of the house ads
  std::string interstitialTemplate = "templates/ads/interstitial.json";
  std::string rewardedTemplate = "templates/ads/rewarded_player.json";
  std::string bannerTemplate = "templates/ads/banner.json";
};

}  // namespace rb::ads
