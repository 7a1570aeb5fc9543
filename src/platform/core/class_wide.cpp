/*
 * Keeps the registered resets in a function-local static, so static initialisers anywhere can
 * register before main in whatever order they run.
 */
#include "platform/core/class_wide.h"

#include <vector>

namespace rb {

namespace {
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> r;
  return r;
}
}  // namespace

bool ResetWithWorld(std::function<void()> reset) {
  Resets().push_back(std::move(reset));
  return true;
}

void ResetClassWideValues() {
  for (const auto& r : Resets()) r();
}

}  // namespace rb
