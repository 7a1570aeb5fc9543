/*
 * Keeps the system factories sorted by order as they register, so readers get them ready to use in
 * sequence.
 */
#include "platform/core/system.h"

#include <algorithm>

namespace rb {

namespace {
std::vector<SystemFactory>& Factories() {
  static std::vector<SystemFactory> f;
  return f;
}
}  // namespace

bool RegisterSystemFactory(SystemFactory factory) {
  auto& f = Factories();
  // upper_bound puts equal orders in registration sequence: a new 5 goes after an existing 5.
  auto it = std::upper_bound(f.begin(), f.end(), factory.order,
                             [](int o, const SystemFactory& s) { return o < s.order; });
  f.insert(it, std::move(factory));
  return true;
}

const std::vector<SystemFactory>& SystemFactories() { return Factories(); }

}  // namespace rb
