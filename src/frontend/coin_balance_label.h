#pragma once
// A label that shows the stored coin balance, refreshed every frame (the main menu's and the store
// panel's coin counters; the showroom refreshes its own labels).
#include <string>

#include "platform/core/behaviour.h"

namespace ramblast {

class CoinBalanceLabel : public rb::Behaviour {
 public:
  std::string key = "Coins";
  void Update() override;
};

}  // namespace ramblast
