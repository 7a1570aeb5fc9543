/*
 * Turns the held requests into one time scale and one physics step on the clock. Holding,
 * releasing and clearing edit the map and then call Apply, which writes the deciding request's
 * figures, or the defaults when none is left.
 */
#include "platform/core/time_scale_requests.h"

#include <algorithm>

#include "platform/core/time.h"

namespace rb {

void TimeScaleRequests::Hold(int priority, const void* owner, float scale, std::optional<float> fixedStep) {
  const Request request{owner, scale < 0 ? 0 : scale, fixedStep};
  auto& peers = requests_[priority];
  auto it = std::find_if(peers.begin(), peers.end(), [owner](const Request& r) { return r.owner == owner; });
  // Replaced in place, so an owner that changes its request keeps its rank in a tie.
  if (it != peers.end()) *it = request;
  else peers.push_back(request);
  Apply();
}

void TimeScaleRequests::Release(int priority, const void* owner) {
  auto found = requests_.find(priority);
  if (found == requests_.end()) return;
  auto& peers = found->second;
  const auto removed = std::erase_if(peers, [owner](const Request& r) { return r.owner == owner; });
  // Deciding dereferences the smallest entry of the last list, so an emptied list must not stay in
  // the map.
  if (peers.empty()) requests_.erase(found);
  if (removed > 0) Apply();
}

void TimeScaleRequests::Clear() {
  requests_.clear();
  Apply();
}

bool TimeScaleRequests::Holds(int priority, const void* owner) const {
  auto found = requests_.find(priority);
  if (found == requests_.end()) return false;
  return std::any_of(found->second.begin(), found->second.end(), [owner](const Request& r) { return r.owner == owner; });
}

const TimeScaleRequests::Request* TimeScaleRequests::Deciding() const {
  if (requests_.empty()) return nullptr;
  const auto& peers = requests_.rbegin()->second;
  // The first held wins a tie, so a later peer asking the same speed changes nothing.
  return &*std::min_element(peers.begin(), peers.end(), [](const Request& a, const Request& b) { return a.scale < b.scale; });
}

float TimeScaleRequests::effectiveScale() const {
  const Request* r = Deciding();
  return r ? r->scale : 1.0f;
}

void TimeScaleRequests::Apply() {
  const Request* deciding = Deciding();
  time_.SetTimeScale(deciding ? deciding->scale : 1.0f);
  const std::optional<float> step = deciding ? deciding->fixedStep : std::nullopt;
  if (step) {
    // Saved at the first change only: with 0.02 of its own, then steps of 0.004 and 0.002, the
    // value put back is still 0.02.
    if (!stepChanged_) ownStep_ = time_.fixedDeltaTime();
    stepChanged_ = true;
    time_.SetFixedDeltaTime(*step);
  } else if (stepChanged_) {
    stepChanged_ = false;
    time_.SetFixedDeltaTime(ownStep_);
  }
}

}  // namespace rb
