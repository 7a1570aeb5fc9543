#pragma once
// How the engine calls into a behaviour (its lifecycle, per-frame calls, deferred calls): an exception
// the call throws is logged with the call's name and the object, and the frame goes on.
#include <exception>
#include <utility>

namespace rb {

class Behaviour;

void LogFailedCall(const Behaviour& b, const char* call, const std::exception& e);

template <class F>
void CallLogged(const Behaviour& b, const char* call, F&& f) {
  try {
    std::forward<F>(f)();
  } catch (const std::exception& e) {
    LogFailedCall(b, call, e);
  }
}

}  // namespace rb
