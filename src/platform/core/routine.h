#pragma once
// Timed routines are C++20 coroutines. Each co_await is one wait of the flow:
//
//   Routine Door::Open() {
//     animator->SetTrigger("Open");
//     co_await WaitForSeconds(0.5f);        // game time: stretches with the time scale, stops at 0
//     co_await WaitForSecondsRealtime(2);   // real time: ignores the time scale
//     co_await NextFrame();
//     co_await WaitUntil([&] { return closed; });
//     co_await WaitForEndOfFrame();
//   }
//
// Started with Behaviour::StartRoutine, the first step runs at once, before StartRoutine returns. Waits are
// checked after Update each frame (end-of-frame waits after rendering) and never end in the frame they began.
// A routine ends when it returns, when it is stopped, or when its behaviour's object is hidden or destroyed.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace rb {

enum class WaitKind { None, Frame, GameSeconds, RealSeconds, EndOfFrame, Until, Routine };

struct RoutineWait {
  WaitKind kind = WaitKind::None;
  double until = 0;                     // game or real time at which a seconds wait ends
  int frame = 0;                        // frame in which the wait began
  std::function<bool()> condition;      // WaitUntil
  uint64_t routine = 0;                 // waiting for another routine to end
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { Reset(); handle_ = std::exchange(o.handle_, {}); }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }
  void Reset() { if (handle_) handle_.destroy(); handle_ = {}; }

 private:
  Handle handle_;
};

// Names a started routine, to stop it or to wait for it: co_await StartRoutine(Child()).
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
  // Awaiting a routine waits until it has ended.
  bool await_ready() const noexcept;
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;  // starts the wait on the current clock
  void await_resume() const noexcept {}
};
}  // namespace detail

detail::WaitAwaiter NextFrame();
detail::WaitAwaiter WaitForSeconds(float seconds);
detail::WaitAwaiter WaitForSecondsRealtime(float seconds);
detail::WaitAwaiter WaitForEndOfFrame();
detail::WaitAwaiter WaitUntil(std::function<bool()> condition);

}  // namespace rb
