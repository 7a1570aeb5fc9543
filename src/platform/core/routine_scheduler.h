#pragma once
// Keeps the started routines and resumes them when their waits are over.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace rb {

class Behaviour;
class Time;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(Time& time) : time_(time) {}
  ~RoutineScheduler();

  // Runs the first step at once; returns a handle even if the routine ended in that step.
  RoutineHandle Start(Behaviour& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAllOf(const Behaviour& owner);
  void StopAll();
  bool IsRunning(RoutineHandle handle) const;
  size_t count() const { return entries_.size(); }

  // After Update: every wait but end-of-frame. After rendering: end-of-frame waits.
  void ResumeFrame();
  void ResumeEndOfFrame();

  // The scheduler whose routine is being set up or resumed (for awaiters that need the clock).
  static RoutineScheduler* Current();
  Time& clock() { return time_; }

 private:
  struct Entry {
    uint64_t id;
    Behaviour* owner;
    Ref<Behaviour> ownerRef;
    Routine routine;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
  };
  void Step(Entry& e);
  bool Ready(const Entry& e, bool endOfFrame) const;
  void Sweep();
  void ResumeWaitersOf(uint64_t id);

  Time& time_;
  std::vector<std::unique_ptr<Entry>> entries_;
  uint64_t nextId_ = 1;
  int depth_ = 0;  // nested resumes: entries are removed only at depth 0
};

}  // namespace rb
