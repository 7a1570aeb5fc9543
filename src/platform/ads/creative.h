#pragma once
// One ad as the SDK shows it: texts, pictures, the address a tap opens and, for rewarded ads, the
// animation that plays as its video. Read from a creative record (JSON) of the house inventory or the
// ad server; pictures are decoded before the ad counts as loaded.
//
//   {"id": "house-rewarded-1", "headline": "...", "body": "...", "callToAction": "PLAY",
//    "advertiser": "...", "image": "images/a.png", "logo": "images/adchoices.png", "clickUrl": "https://...",
//    "video": {"frames": ["images/v1.png", "images/v2.png"], "fps": 6, "seconds": 15},
//    "reward": {"type": "coins", "amount": 1}}
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/sprite.h"

namespace rb::ads {

enum class AdFormat { Banner, Interstitial, Rewarded, Native };
const char* FormatName(AdFormat format);

// The record as written, before its pictures are fetched.
struct CreativeRecord {
  std::string id, headline, body, callToAction, advertiser, clickUrl;
  std::string image, logo;             // picture paths, relative to the inventory's root
  std::vector<std::string> videoFrames;
  float videoFps = 6;
  float videoSeconds = 15;
  std::string rewardType = "coins";
  double rewardAmount = 1;
};

// Checks and reads a record for a format; nothing, with the reason, when it is unusable (a picture the
// format needs is missing, a video without frames or of no length, a path that leaves the inventory).
std::optional<CreativeRecord> ParseCreative(std::string_view text, AdFormat format, std::string* why);

struct Creative {
  CreativeRecord record;
  ui::SpriteRef image, logo;
  std::vector<ui::SpriteRef> frames;
};
using CreativeRef = std::shared_ptr<const Creative>;

}  // namespace rb::ads
