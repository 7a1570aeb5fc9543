/*
 * Queues operations by name with a due time and runs them when that time comes. Add checks the
 * name against the owner's type before queuing. Cancel only marks entries, and RunDue erases the
 * marked ones at its end, because an operation may add or cancel calls while RunDue still holds
 * indices into the list.
 */
#include "platform/core/deferred_calls.h"

#include <algorithm>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/logged_call.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"

namespace rb {

void DeferredCalls::Add(Behaviour& owner, const std::string& op, float delay, float rate) {
  const TypeInfo* type = owner.typeInfo();
  if (!type || !type->HasOp(op)) {
    log::Error("deferred call: {} has no operation '{}'", owner.typeName(), op);
    return;
  }
  // A rate from 0 up to 0.001 becomes 0.001 so that each run moves the due time forward; a
  // negative rate stays as the run-once mark.
  if (rate >= 0 && rate < 1e-3f) rate = 1e-3f;
  calls_.push_back(Call{Ref<Behaviour>(&owner), &owner, op, time_.time() + delay, rate, nextOrder_++});
}

void DeferredCalls::Cancel(const Behaviour& owner) {
  for (auto& c : calls_)
    if (c.ownerRaw == &owner) c.cancelled = true;
}

void DeferredCalls::Cancel(const Behaviour& owner, const std::string& op) {
  for (auto& c : calls_)
    if (c.ownerRaw == &owner && c.op == op) c.cancelled = true;
}

bool DeferredCalls::IsPending(const Behaviour& owner, const std::string& op) const {
  for (const auto& c : calls_)
    if (c.ownerRaw == &owner && c.op == op && !c.cancelled) return true;
  return false;
}

// A repeating call runs at most once a frame.
void DeferredCalls::RunDue() {
  if (calls_.empty()) return;
  const double now = time_.time() + kTimeEpsilon;
  std::vector<size_t> due;
  for (size_t i = 0; i < calls_.size(); ++i)
    if (!calls_[i].cancelled && calls_[i].due <= now) due.push_back(i);
  std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
    return calls_[a].due != calls_[b].due ? calls_[a].due < calls_[b].due : calls_[a].order < calls_[b].order;
  });
  for (size_t index : due) {
    if (calls_[index].cancelled) continue;  // cancelled by an earlier call of this pass
    Behaviour* b = calls_[index].owner.get();
    // Copied, since a call added by the operation may move the entry this string lives in.
    std::string op = calls_[index].op;
    if (!b) { calls_[index].cancelled = true; continue; }
    // Updated before the call, so IsPending inside the operation already sees a one-off call as
    // done. A repeat steps from its old due time: 1.0 with rate 0.5 becomes 1.5 even if now is
    // 3.0, and it catches up one run per pass.
    if (calls_[index].rate < 0) calls_[index].cancelled = true;
    else calls_[index].due += calls_[index].rate;
    // May add calls: indices stay valid, the vector may move.
    CallLogged(*b, op.c_str(), [&] { b->CallOperation(op); });
  }
  std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

}  // namespace rb
