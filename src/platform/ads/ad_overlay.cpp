/*
 * Drives the full-screen ad and the banner strip from a creative's record and images. For
 * AdOverlay, Configure must come first: it stores the creative and callbacks and draws the first
 * state, then Update advances the clock and Refresh derives the close button, video frame, bar and
 * countdown from it. The earned_ and closed_ flags keep each callback to a single call. AdBanner
 * has no clock; its Configure fills the strip and anchors it once.
 */
#include "platform/ads/ad_overlay.h"

#include <cmath>
#include <string>

#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/services/url_opener.h"
#include "platform/ui/canvas.h"

namespace rb::ads {

namespace {
// An empty text hides its label's object, so optional lines of a creative leave no blank label; a
// missing label is skipped.
void SetText(const Ref<ui::Text>& label, const std::string& text) {
  if (ui::Text* t = label.get()) {
    t->SetText(text);
    t->gameObject()->SetActive(!text.empty());
  }
}
void Show(const Ref<GameObject>& o, bool shown) {
  // Refresh calls this every frame, so SetActive is called only on a real change.
  if (GameObject* g = o.get(); g && g->activeSelf() != shown) g->SetActive(shown);
}
void OpenAddress(const CreativeRef& c) {
  if (c && !c->record.clickUrl.empty()) UrlOpener::Open(c->record.clickUrl);
}
}  // namespace

// ---------------------------------------------------------------- full screen

void AdOverlay::Configure(AdFormat format, CreativeRef creative, PresentationCallbacks callbacks) {
  format_ = format;
  creative_ = std::move(creative);
  callbacks_ = std::move(callbacks);
  elapsed_ = 0;
  const auto& r = creative_->record;
  // A rewarded ad opens on its first video frame; without frames, or for another format, the still
  // image is used.
  if (ui::RawImage* p = picture.get()) p->SetTexture(format_ == AdFormat::Rewarded && !creative_->frames.empty()
                                                         ? creative_->frames.front()
                                                         : creative_->image);
  if (ui::RawImage* l = logo.get()) {
    l->SetTexture(creative_->logo);
    l->gameObject()->SetActive(creative_->logo != nullptr);
  }
  SetText(headline, r.headline);
  SetText(body, r.body);
  SetText(advertiser, r.advertiser);
  SetText(callToAction, r.callToAction);
  Show(videoOnly, format_ == AdFormat::Rewarded);
  if (ui::Text* c = countdown.get()) c->gameObject()->SetActive(format_ == AdFormat::Rewarded);
  // Draws the state at time zero, so a close delay of 0 shows the button before the first Update.
  Refresh();
}

bool AdOverlay::closeShown() const {
  const GameObject* c = closeButton.get();
  return c && c->activeSelf();
}

void AdOverlay::Update() {
  // Nothing runs before Configure, which Refresh relies on when it reads the creative, nor after
  // the ad has closed.
  if (!creative_ || closed_) return;
  elapsed_ += time().unscaledDeltaTime();
  Refresh();
}

void AdOverlay::Refresh() {
  // The tolerance keeps float rounding in the summed frame times from holding the button back one
  // more frame. Once the reward is earned the button shows even if closeDelay is longer than the
  // video.
  Show(closeButton, elapsed_ + kTimeEpsilon >= closeDelay || earned_);
  if (format_ != AdFormat::Rewarded) return;
  const auto& r = creative_->record;
  const float length = r.videoSeconds;
  if (!earned_ && elapsed_ + kTimeEpsilon >= length) {
    // Set before the callback, so the reward is reported once however often Refresh runs.
    earned_ = true;
    // The check at the top ran before earned_ was set, so the button is shown here too, ahead of
    // the callback.
    Show(closeButton, true);
    if (callbacks_.earned) callbacks_.earned();
  }
  if (!creative_->frames.empty()) {
    const float t = std::min(elapsed_, length);
    // The frames loop until the video's length is reached: at 12.5 s and 10 frames a second, 125 %
    // 30 picks frame 5 of a 30-frame creative.
    size_t frame = static_cast<size_t>(std::floor(t * r.videoFps)) % creative_->frames.size();
    // Once earned, the picture rests on the last frame instead of wherever the loop stopped.
    if (earned_) frame = creative_->frames.size() - 1;
    if (ui::RawImage* p = picture.get()) p->SetTexture(creative_->frames[frame]);
  }
  // The clock runs on past the end, so the fill is capped at 1; 3 s of a 15 s video gives 0.2. A
  // length of 0 counts as full, which avoids dividing by it.
  if (ui::Image* bar = progress.get()) bar->SetFillAmount(length > 0 ? std::min(1.0f, elapsed_ / length) : 1.0f);
  if (ui::Text* c = countdown.get()) {
    if (earned_) {
      c->SetText("Reward earned");
    } else {
      // Rounds up, so 12.6 s left reads "13 s"; the tolerance stops a hair over 12 from reading
      // 13. The text never falls to 0 before the reward is earned.
      const int left = static_cast<int>(std::ceil(length - elapsed_ - kTimeEpsilon));
      c->SetText("Reward in " + std::to_string(std::max(left, 1)) + " s");
    }
  }
}

void AdOverlay::Close() {
  if (closed_) return;
  // Set before the callback and the destruction, so neither a second Close nor OnDestroy reports
  // the closing again.
  closed_ = true;
  if (callbacks_.closed) callbacks_.closed();
  world().Destroy(gameObject());
}

void AdOverlay::OnDestroy() {
  // Taken off the screen by something else (the run ending): the ad still counts as closed.
  if (!closed_ && creative_) {
    closed_ = true;
    if (callbacks_.closed) callbacks_.closed();
  }
}

// The overlay stays open and its clock keeps running; only Close ends the ad.
void AdOverlay::Click() { OpenAddress(creative_); }

// ---------------------------------------------------------------- banner

void AdBanner::Configure(CreativeRef creative, AdSize size, AdPosition position) {
  creative_ = std::move(creative);
  size_ = size;
  position_ = position;
  if (ui::RawImage* p = picture.get()) p->SetTexture(creative_->image);
  if (ui::Text* h = headline.get()) h->SetText(creative_->record.headline);
  if (ui::Text* c = callToAction.get()) c->SetText(creative_->record.callToAction);
  // The strip is the first child with a RectTransform; it is placed by the position, as the SDK places it.
  ui::RectTransform* rect = nullptr;
  for (const auto& child : gameObject()->children())
    if ((rect = child->GetComponent<ui::RectTransform>())) break;
  // Without a strip to place, the picture and texts are set but the layout is left as the template
  // has it.
  if (!rect) return;
  glm::vec2 anchor{0.5f, 0.5f};
  switch (position) {
    case AdPosition::Top: anchor = {0.5f, 1}; break;
    case AdPosition::Bottom: anchor = {0.5f, 0}; break;
    case AdPosition::TopLeft: anchor = {0, 1}; break;
    case AdPosition::TopRight: anchor = {1, 1}; break;
    case AdPosition::BottomLeft: anchor = {0, 0}; break;
    case AdPosition::BottomRight: anchor = {1, 0}; break;
    case AdPosition::Center: anchor = {0.5f, 0.5f}; break;
  }
  // Pivot and anchor are the same point, so at offset zero the strip lies inside the screen
  // against its edge: for Bottom, {0.5, 0}, its lower middle sits on the screen's lower middle.
  rect->pivot = anchor;
  rect->anchoredPosition = {0, 0};
  if (size.type == AdSize::Type::SmartBanner) {
    // Anchors at 0 and 1 stretch the strip across its parent. sizeDelta is then added to that
    // width, so 0 means full width, while the height is taken as given.
    rect->anchorMin = {0, anchor.y};
    rect->anchorMax = {1, anchor.y};
    rect->sizeDelta = {0, static_cast<float>(size.height)};
  } else {
    // With both anchors on one point sizeDelta is the size itself, so a 320 x 50 banner gets
    // exactly that.
    rect->anchorMin = rect->anchorMax = anchor;
    rect->sizeDelta = {static_cast<float>(size.width), static_cast<float>(size.height)};
  }
}

void AdBanner::Click() { OpenAddress(creative_); }

}  // namespace rb::ads

// Close and Click are registered as operations so that buttons in the ad templates can call them
// by name.
REGISTER_BEHAVIOUR_AS(rb::ads::AdOverlay, "AdOverlay", Field("picture", &rb::ads::AdOverlay::picture),
                      Field("logo", &rb::ads::AdOverlay::logo), Field("headline", &rb::ads::AdOverlay::headline),
                      Field("body", &rb::ads::AdOverlay::body), Field("advertiser", &rb::ads::AdOverlay::advertiser),
                      Field("callToAction", &rb::ads::AdOverlay::callToAction),
                      Field("countdown", &rb::ads::AdOverlay::countdown),
                      Field("progress", &rb::ads::AdOverlay::progress),
                      Field("closeButton", &rb::ads::AdOverlay::closeButton),
                      Field("videoOnly", &rb::ads::AdOverlay::videoOnly),
                      Field("closeDelay", &rb::ads::AdOverlay::closeDelay), Op("Close", &rb::ads::AdOverlay::Close),
                      Op("Click", &rb::ads::AdOverlay::Click))
REGISTER_BEHAVIOUR_AS(rb::ads::AdBanner, "AdBanner", Field("picture", &rb::ads::AdBanner::picture),
                      Field("headline", &rb::ads::AdBanner::headline),
                      Field("callToAction", &rb::ads::AdBanner::callToAction), Op("Click", &rb::ads::AdBanner::Click))
