#include "platform/core/time_scale_requests.h"

#include "platform/core/time.h"

namespace rb {

void TimeScaleRequests::Hold(int priority, float scale, std::optional<float> fixedStep) {
  requests_[priority] = Request{scale < 0 ? 0 : scale, fixedStep};
  Apply();
}

void TimeScaleRequests::Release(int priority) {
  if (requests_.erase(priority) > 0) Apply();
}

void TimeScaleRequests::Clear() {
  requests_.clear();
  Apply();
}

float TimeScaleRequests::effectiveScale() const { return requests_.empty() ? 1.0f : requests_.rbegin()->second.scale; }

void TimeScaleRequests::Apply() {
  time_.SetTimeScale(effectiveScale());
  const std::optional<float> step = requests_.empty() ? std::nullopt : requests_.rbegin()->second.fixedStep;
  if (step) {
    if (!stepChanged_) ownStep_ = time_.fixedDeltaTime();
    stepChanged_ = true;
    time_.SetFixedDeltaTime(*step);
  } else if (stepChanged_) {
    stepChanged_ = false;
    time_.SetFixedDeltaTime(ownStep_);
  }
}

}  // namespace rb
