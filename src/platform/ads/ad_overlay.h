#pragma once
// The SDK's screens, laid out in content (templates/ads/*.json) and driven from here.
//
// AdOverlay covers the whole screen. An interstitial shows its picture and texts, and its close button
// appears after `closeDelay` seconds. A rewarded ad plays its video (the creative's frames, looped at its
// rate) under a countdown and a progress bar; the close button is there from `closeDelay` on (0: at once).
// Closing before the countdown has run out pays nothing; at the end the reward is paid once and the close
// button stays. The clock is real time: pausing or slowing the game does not stretch a video.
//
// AdBanner is a strip at its size and position (in a 1280 x 720 canvas) over the game and the menus.
// A tap on either opens the ad's address.
#include <memory>

#include "platform/ads/ad_types.h"
#include "platform/ads/creative.h"
#include "platform/ads/sdk_core.h"
#include "platform/core/behaviour.h"
#include "platform/ui/graphic.h"

namespace rb::ads {

class AdOverlay : public Behaviour {
 public:
  Ref<ui::RawImage> picture;
  Ref<ui::RawImage> logo;
  Ref<ui::Text> headline, body, advertiser, callToAction;
  Ref<ui::Text> countdown;      // rewarded: "Reward in 12 s", then the reward
  Ref<ui::Image> progress;      // rewarded: filled as the video plays
  Ref<GameObject> closeButton;
  Ref<GameObject> videoOnly;    // shown for rewarded ads only (the countdown's bar)
  float closeDelay = 3;         // real seconds before the close button shows

  void Configure(AdFormat format, CreativeRef creative, PresentationCallbacks callbacks);
  void Update() override;
  void OnDestroy() override;
  void Close();  // the close button
  void Click();  // the picture and the call-to-action button

  AdFormat format() const { return format_; }
  float elapsed() const { return elapsed_; }
  bool earned() const { return earned_; }
  bool closeShown() const;

 private:
  void Refresh();
  AdFormat format_ = AdFormat::Interstitial;
  CreativeRef creative_;
  PresentationCallbacks callbacks_;
  float elapsed_ = 0;
  bool earned_ = false;
  bool closed_ = false;
};

class AdBanner : public Behaviour {
 public:
  Ref<ui::RawImage> picture;
  Ref<ui::Text> headline, callToAction;

  void Configure(CreativeRef creative, AdSize size, AdPosition position);
  void Click();
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }

 private:
  CreativeRef creative_;
  AdSize size_;
  AdPosition position_ = AdPosition::Bottom;
};

}  // namespace rb::ads
