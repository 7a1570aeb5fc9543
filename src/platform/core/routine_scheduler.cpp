/*
 * Runs coroutines in steps: Start and the two Resume passes call Step, which resumes a routine
 * until it suspends again or ends. While it runs, t_current points at its scheduler, so a co_await
 * can stamp its wait with that clock and leave it in the promise, where Ready later tests it.
 * Stopping and ending only mark an entry as finished; Sweep removes it once depth_ is back to 0,
 * because a routine may start or stop others from inside its own step.
 */
#include "platform/core/routine_scheduler.h"

#include <algorithm>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace rb {

namespace {
thread_local RoutineScheduler* t_current = nullptr;

// Restores the previous scheduler rather than null, since steps nest when a routine starts another
// one.
struct CurrentGuard {
  RoutineScheduler* saved;
  explicit CurrentGuard(RoutineScheduler* s) : saved(t_current) { t_current = s; }
  ~CurrentGuard() { t_current = saved; }
};

// Turns a relative wait into an absolute one when it begins.
void BeginWait(RoutineWait& w) {
  RoutineScheduler* s = t_current;
  if (!s) return;
  Time& t = s->clock();
  w.frame = t.frameCount();
  // A 0.5 second wait begun at game time 12.0 gets until = 12.5.
  if (w.kind == WaitKind::GameSeconds) w.until += t.time();
  else if (w.kind == WaitKind::RealSeconds) w.until += t.realtimeSinceStartup();
}
}  // namespace

RoutineScheduler* RoutineScheduler::Current() { return t_current; }

namespace {
detail::WaitAwaiter MakeWait(WaitKind kind, double seconds = 0) {
  detail::WaitAwaiter a;
  a.wait.kind = kind;
  a.wait.until = seconds;
  return a;
}
}  // namespace

detail::WaitAwaiter NextFrame() { return MakeWait(WaitKind::Frame); }
detail::WaitAwaiter WaitForSeconds(float s) { return MakeWait(WaitKind::GameSeconds, s); }
detail::WaitAwaiter WaitForSecondsRealtime(float s) { return MakeWait(WaitKind::RealSeconds, s); }
detail::WaitAwaiter WaitForEndOfFrame() { return MakeWait(WaitKind::EndOfFrame); }
detail::WaitAwaiter WaitUntil(std::function<bool()> c) {
  auto a = MakeWait(WaitKind::Until);
  a.wait.condition = std::move(c);
  return a;
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
  BeginWait(wait);
  // The scheduler reads waits only from the promise, so the wait must be stamped before it is
  // moved there.
  h.promise().wait = std::move(wait);
}

bool RoutineHandle::await_ready() const noexcept {
  RoutineScheduler* s = RoutineScheduler::Current();
  // A routine that has already ended, or an empty handle, does not suspend the awaiting one at
  // all.
  return !s || !s->IsRunning(*this);
}

void RoutineHandle::await_suspend(Routine::Handle h) const noexcept {
  RoutineWait w;
  w.kind = WaitKind::Routine;
  w.routine = id;
  BeginWait(w);
  h.promise().wait = std::move(w);
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
  if (!routine.valid()) return {};
  auto e = std::make_unique<Entry>();
  e->id = nextId_++;
  e->owner = &owner;
  e->ownerRef = &owner;
  e->routine = std::move(routine);
  Entry& ref = *e;
  entries_.push_back(std::move(e));
  // Copied before Step and Sweep, because a routine that ends in its first step has its entry
  // freed by Sweep.
  RoutineHandle h{ref.id};
  Step(ref);
  if (depth_ == 0) Sweep();
  return h;
}

void RoutineScheduler::Step(Entry& e) {
  if (e.finished) return;
  CurrentGuard guard(this);
  e.running = true;
  ++depth_;
  e.routine.handle().promise().wait = RoutineWait{};
  // An exception in the routine does not leave resume(): the promise stores it, so depth_ and
  // running are still put back below.
  e.routine.handle().resume();
  --depth_;
  e.running = false;
  auto& promise = e.routine.handle().promise();
  if (promise.error) {
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& ex) {
      log::Error("routine of '{}' failed: {}", e.ownerRef ? e.owner->gameObject()->name : std::string("?"),
                 ex.what());
    } catch (...) {
      log::Error("routine failed");
    }
    promise.error = nullptr;
    e.finished = true;
  }
  if (e.routine.done() || e.stopRequested) e.finished = true;
  if (e.finished) ResumeWaitersOf(e.id);
  if (e.finished && depth_ == 0) e.routine.Reset();
}

// A routine waiting for another goes on in the same pass that the other one ends in.
void RoutineScheduler::ResumeWaitersOf(uint64_t id) {
  // Indexed, with the size read anew each turn, because Step can start routines and reallocate
  // entries_.
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& w = *entries_[i];
    // The finished test must precede the promise access: Step may already have destroyed that
    // entry's coroutine frame.
    if (w.finished || w.running || !w.ownerRef) continue;
    const RoutineWait& wait = w.routine.handle().promise().wait;
    if (wait.kind == WaitKind::Routine && wait.routine == id) Step(w);
  }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (auto& e : entries_)
    if (e->id == handle.id && !e->finished) {
      // A running routine is only flagged; it goes on to its next suspension, and Step then ends
      // it. Routines waiting for one that was idle go on in a later ResumeFrame, when Ready finds
      // it no longer running.
      if (e->running) e->stopRequested = true;
      else e->finished = true;
    }
  if (depth_ == 0) Sweep();
}

void RoutineScheduler::StopAllOf(const Behaviour& owner) {
  bool any = false;
  for (auto& e : entries_)
    if (e->owner == &owner && !e->finished) {
      if (e->running) e->stopRequested = true;
      else e->finished = true;
      any = true;
    }
  if (any && depth_ == 0) Sweep();
}

void RoutineScheduler::StopAll() {
  for (auto& e : entries_) e->finished = true;
  if (depth_ == 0) Sweep();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  // Ids start at 1 and count up, so a swept routine's id or an empty handle's 0 matches nothing
  // and reads as ended.
  for (const auto& e : entries_)
    if (e->id == handle.id) return !e->finished;
  return false;
}

bool RoutineScheduler::Ready(const Entry& e, bool endOfFrame) const {
  const RoutineWait& w = e.routine.handle().promise().wait;
  // Tested before the frame check, so a wait begun during Update ends after rendering in that same
  // frame.
  if (w.kind == WaitKind::EndOfFrame) return endOfFrame;
  if (endOfFrame) return false;
  if (time_.frameCount() <= w.frame) return false;  // never in the frame the wait began
  switch (w.kind) {
    case WaitKind::GameSeconds: return time_.time() + kTimeEpsilon >= w.until;
    case WaitKind::RealSeconds: return time_.realtimeSinceStartup() + kTimeEpsilon >= w.until;
    case WaitKind::Until: return !w.condition || w.condition();
    case WaitKind::Routine: return !IsRunning(RoutineHandle{w.routine});
    default: return true;
  }
}

void RoutineScheduler::ResumeFrame() {
  // The count is fixed up front: routines started during this pass have already run their first
  // step and are not visited until the next one.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n && i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.finished || e.running) continue;
    // The owner is gone, so the routine ends without being resumed.
    if (!e.ownerRef) { e.finished = true; continue; }
    if (Ready(e, false)) Step(e);
  }
  Sweep();
}

void RoutineScheduler::ResumeEndOfFrame() {
  const size_t n = entries_.size();
  for (size_t i = 0; i < n && i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.finished || e.running || !e.ownerRef) continue;
    if (Ready(e, true)) Step(e);
  }
  Sweep();
}

// Removing a finished routine destroys its coroutine frame, so it only happens when none is running.
void RoutineScheduler::Sweep() {
  if (depth_ != 0) return;
  // Entries leave entries_ before they are destroyed, since a destructor that stops a routine
  // re-enters Sweep and must find the list whole.
  std::vector<std::unique_ptr<Entry>> dead;
  // Stable, so the remaining routines keep resuming in the order they were started.
  auto it = std::stable_partition(entries_.begin(), entries_.end(), [](const auto& e) { return !e->finished; });
  for (auto i = it; i != entries_.end(); ++i) dead.push_back(std::move(*i));
  entries_.erase(it, entries_.end());
  dead.clear();  // frames are destroyed here; their destructors may stop other routines
}

}  // namespace rb
