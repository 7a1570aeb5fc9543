/*
 * Loads a banner through the SDK core and hands the finished creative to the world's AdsSystem for
 * display. What the completions need lives in a shared block, so one that runs after the view is
 * gone still finds valid memory and sees the destroyed flag. Results of a load that a newer one
 * has overtaken are dropped by their generation number.
 */
#include "platform/ads/banner_view.h"

#include "platform/ads/sdk_core.h"
#include "platform/core/world.h"

namespace rb::ads {

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : unitId_(std::move(unitId)), size_(size), position_(position), core_(AdsSystem::CurrentCore()) {}

BannerView::~BannerView() { Destroy(); }

void BannerView::LoadAd(const AdRequest& request) {
  auto core = core_.lock();
  if (!core || shared_->destroyed) return;
  const int generation = ++shared_->generation;
  auto shared = shared_;
  // The shared block's address identifies this banner to AdsSystem; Destroy passes the same
  // pointer with a null creative.
  const void* owner = shared_.get();
  const AdSize size = size_;
  const AdPosition position = position_;
  auto gate = core->gate();
  core->Load(AdFormat::Banner, unitId_, request, [=](CreativeRef creative, std::string error) {
    if (shared->destroyed || shared->generation != generation) return;
    if (!creative) return shared->failedToLoad.Raise(AdError{error});
    shared->loaded_ = true;
    // The SDK presents a loaded banner itself, on the frame.
    gate->PostToMain([shared, owner, creative, size, position] {
      World* w = World::Current();
      // Checked again because Destroy may run between the posting and this task.
      if (w && !shared->destroyed) AdsSystem::Of(*w).PresentBanner(owner, creative, size, position);
    });
    shared->loaded.Raise();
  });
}

void BannerView::Destroy() {
  // The exchange lets one call through, so the destructor does nothing after an explicit Destroy.
  if (shared_->destroyed.exchange(true)) return;
  shared_->loaded.Clear();
  shared_->failedToLoad.Clear();
  if (World* w = World::Current(); w && !core_.expired()) AdsSystem::Of(*w).PresentBanner(shared_.get(), nullptr, size_, position_);
}

}  // namespace rb::ads
