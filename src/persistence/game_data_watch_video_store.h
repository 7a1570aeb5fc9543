#pragma once
// The watch-video store's record: coins and the number of rewarded videos watched toward each offer,
// straight from the store (nothing cached).
#include "platform/core/behaviour.h"

namespace ramblast {

class GameDataWatchVideoStore : public rb::Behaviour {
 public:
  static int GetCoins();  // "Coins", default 0
  static void SetCoins(int coins);
  static int GetWatchedVideo(int i);  // "GetWatchVideo" + offer index, default 0
  static void SetWatchedVideo(int videoNo, int value);

  // Removes "Coins", "Guns", "PurchasedItem" and "Ammo" from the store: the coin balance reads 0 for
  // every reader afterwards. Watched-video counts stay. A button may call it ("DeleteData").
  void DeleteData();
};

}  // namespace ramblast
