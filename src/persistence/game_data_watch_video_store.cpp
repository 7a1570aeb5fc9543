#include "persistence/game_data_watch_video_store.h"

#include "persistence/pref_keys.h"
#include "platform/core/registry.h"
#include "platform/store/player_prefs.h"

namespace ramblast {

int GameDataWatchVideoStore::GetCoins() { return GetIntPref(prefkey::Coins); }
void GameDataWatchVideoStore::SetCoins(int coins) { SetIntPref(prefkey::Coins, coins); }
int GameDataWatchVideoStore::GetWatchedVideo(int i) { return GetIntPref(prefkey::GetWatchVideo, i); }
void GameDataWatchVideoStore::SetWatchedVideo(int videoNo, int value) {
  SetIntPref(prefkey::GetWatchVideo, videoNo, value);
}

void GameDataWatchVideoStore::DeleteData() {
  // The last three belong to no feature of the game; they are removed all the same.
  for (const char* key : {"Coins", "Guns", "PurchasedItem", "Ammo"}) rb::PlayerPrefs::DeleteKey(key);
}

REGISTER_BEHAVIOUR(GameDataWatchVideoStore, Op("DeleteData", &GameDataWatchVideoStore::DeleteData))

}  // namespace ramblast
