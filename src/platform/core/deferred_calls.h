#pragma once
// Deferred calls of a behaviour's operations by name, once or repeating, on scaled game time.
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace rb {

class Behaviour;
class Time;

class DeferredCalls {
 public:
  explicit DeferredCalls(Time& time) : time_(time) {}
  void Add(Behaviour& owner, const std::string& op, float delay, float rate);  // rate < 0: once
  void Cancel(const Behaviour& owner);
  void Cancel(const Behaviour& owner, const std::string& op);
  bool IsPending(const Behaviour& owner, const std::string& op) const;
  // Runs the calls that are due, in the order they fall due.
  void RunDue();

 private:
  struct Call {
    Ref<Behaviour> owner;
    const Behaviour* ownerRaw;
    std::string op;
    double due;
    float rate;
    uint64_t order;
    bool cancelled = false;
  };
  Time& time_;
  std::vector<Call> calls_;
  uint64_t nextOrder_ = 0;
};

}  // namespace rb
