#pragma once
// Values a class keeps outside the World (the health bar every script shares, the reward the next video
// pays, the silent audio player) go back to their start values whenever a World is created, so a run or a
// test never starts with what the last one left. A class registers its values once, at program start:
//
//   [[maybe_unused]] const bool reset = rb::ResetValueWithWorld(HealthBarScript::health);
//
// (Registered singletons need nothing of this: their slot is a live reference, empty once the object is
// gone.)
#include <functional>
#include <utility>

namespace rb {

// Runs `reset` whenever a World is created; returns true, for use in a static initialiser.
bool ResetWithWorld(std::function<void()> reset);

// Sets `value` back to what it holds now whenever a World is created.
template <class T>
bool ResetValueWithWorld(T& value) {
  return ResetWithWorld([&value, start = value] { value = start; });
}

// Every registered reset, in registration order (the World's constructor calls it).
void ResetClassWideValues();

}  // namespace rb
