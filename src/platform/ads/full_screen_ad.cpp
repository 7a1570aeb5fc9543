/*
 * Takes one interstitial or rewarded ad through loading, showing, closing and destruction. Status,
 * generation and creative sit in a shared block under its mutex, and the callbacks hold that block
 * instead of the ad, so they may outlive it. Events are raised with the mutex released: load
 * results straight from the load's completion, show events through the core's gate.
 */
#include "platform/ads/full_screen_ad.h"

#include "platform/ads/sdk_core.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace rb::ads {

FullScreenAd::FullScreenAd(AdFormat format, std::string unitId)
    : shared_(std::make_shared<Shared>()), format_(format), unitId_(std::move(unitId)), core_(AdsSystem::CurrentCore()) {}

FullScreenAd::~FullScreenAd() { Destroy(); }

void FullScreenAd::LoadAd(const AdRequest& request) {
  auto core = core_.lock();
  int generation;
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->destroyed) return;
    // Makes earlier loads stale. If load 1 completes after load 2 has begun, its number 1 no
    // longer matches 2 and finish returns without touching the new state.
    generation = ++shared_->generation;
    shared_->status = Status::Loading;
    shared_->creative.reset();
  }
  auto shared = shared_;
  auto finish = [shared, generation](CreativeRef creative, std::string error) {
    {
      std::lock_guard lock(shared->mutex);
      if (shared->destroyed || shared->generation != generation) return;
      shared->status = creative ? Status::Loaded : Status::Failed;
      shared->creative = creative;
    }
    if (creative) shared->loaded.Raise();
    else shared->failedToLoad.Raise(AdError{error});
  };
  if (!core) {
    std::lock_guard lock(shared_->mutex);
    shared_->status = Status::Failed;
    return;  // no SDK in this world: nothing will ever load
  }
  core->Load(format_, unitId_, request, finish);
}

bool FullScreenAd::IsLoaded() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->status == Status::Loaded;
}

bool FullScreenAd::IsShowing() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->status == Status::Showing;
}

void FullScreenAd::Show() {
  auto core = core_.lock();
  World* world = World::Current();
  CreativeRef creative;
  {
    std::lock_guard lock(shared_->mutex);
    // The test and the change to Showing happen under one lock, so two calls cannot both take the
    // same loaded ad.
    if (shared_->status != Status::Loaded || !core || !world) {
      log::Warn("The {} ad for '{}' is not ready to be shown", FormatName(format_), unitId_);
      return;
    }
    creative = shared_->creative;
    shared_->status = Status::Showing;
  }
  auto shared = shared_;
  auto gate = core->gate();
  // Copied out now, so the earned callback carries the reward by value and does not depend on the
  // creative kept in the shared block.
  const Reward reward{creative->record.rewardType, creative->record.rewardAmount};
  PresentationCallbacks callbacks;
  callbacks.opened = [shared, gate] {
    gate->Post([shared] {
      // Tested when the task runs, not when it is posted, because Destroy may come in between.
      if (!shared->destroyed) shared->opening.Raise();
    });
  };
  callbacks.earned = [shared, gate, reward] {
    gate->Post([shared, reward] {
      if (!shared->destroyed) shared->earned.Raise(reward);
    });
  };
  callbacks.closed = [shared, gate] {
    {
      std::lock_guard lock(shared->mutex);
      // A LoadAd made while the ad was on the screen has already moved the status on, and closing
      // must not overwrite that.
      if (shared->status == Status::Showing) shared->status = Status::Closed;
    }
    gate->Post([shared] {
      if (!shared->destroyed) shared->closed.Raise();
    });
  };
  if (!AdsSystem::Of(*world).PresentFullScreen(format_, creative, callbacks)) {
    {
      std::lock_guard lock(shared_->mutex);
      // The creative was left in the shared block, so restoring the status is enough for a later
      // Show to try again.
      shared_->status = Status::Loaded;
    }
    gate->Post([shared] {
      if (!shared->destroyed) shared->failedToShow.Raise(AdError{"another ad is on the screen"});
    });
    return;
  }
  // Comes after the presenter has accepted the ad, so a refused show raises failedToShow and not
  // opening.
  callbacks.opened();
}

void FullScreenAd::Destroy() {
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->destroyed) return;
    shared_->destroyed = true;
    shared_->creative.reset();
  }
  // These three have the same event type and fit one loop; the others carry arguments and are
  // cleared singly.
  for (auto* e : {&shared_->loaded, &shared_->opening, &shared_->closed}) e->Clear();
  shared_->failedToLoad.Clear();
  shared_->failedToShow.Clear();
  shared_->earned.Clear();
}

}  // namespace rb::ads
