#pragma once
// A notification of the ad SDK. Listeners are added on the frame thread and called on the SDK's own thread
// (as a real SDK delivers them), so the list is guarded; a listener must move work on scene objects to the
// frame itself (MobileAdsEventExecutor).
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace rb::ads {

template <class... A>
class SdkEvent {
 public:
  using Listener = std::function<void(A...)>;
  SdkEvent& operator+=(Listener l) {
    std::lock_guard lock(mutex_);
    listeners_.push_back(std::move(l));
    return *this;
  }
  void Raise(A... args) const {
    std::vector<Listener> copy;
    {
      std::lock_guard lock(mutex_);
      copy = listeners_;
    }
    for (auto& l : copy) l(args...);
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    listeners_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Listener> listeners_;
};

}  // namespace rb::ads
