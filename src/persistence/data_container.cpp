/*
 * Keeps the coin and cash balances in the store and pays out rewarded videos by looking up
 * currentRewardedAdId in a table of grants. There are two tables: the start grants, filled while
 * no World exists, and a working copy that each new World restores from them.
 */
#include "persistence/data_container.h"

#include <map>
#include <string>

#include "persistence/pref_keys.h"
#include "platform/core/class_wide.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace ramblast {

namespace {
constexpr int kCoinsRewardId = 1;
constexpr int kCoinsReward = 1000;

using Grants = std::map<int, Data_Container::RewardGrant>;

// The rewards the features install while the program starts; each World begins with these.
Grants& StartGrants() {
  // A function-local static is built on first use, so SetRewardGrant also works from another
  // file's static initialiser.
  static Grants grants{
      {kCoinsRewardId, [] { Data_Container::CoinsAddition(kCoinsReward); }},
  };
  return grants;
}

// The rewards of the running World: the start ones, and whatever was installed since it was created.
Grants& CurrentGrants() {
  static Grants grants = StartGrants();
  return grants;
}

[[maybe_unused]] const bool reset = rb::ResetValueWithWorld(Data_Container::currentRewardedAdId) &&
                                    rb::ResetWithWorld([] { CurrentGrants() = StartGrants(); });
}  // namespace

int Data_Container::Coins() { return GetIntPref(prefkey::Coins); }
void Data_Container::SetCoins(int value) { SetIntPref(prefkey::Coins, value); }
int Data_Container::Cash() { return GetIntPref(prefkey::Cash); }
void Data_Container::SetCash(int value) { SetIntPref(prefkey::Cash, value); }

void Data_Container::CoinsAddition(int coins) {
  // AddCounter stops the balance at the 32-bit limits instead of letting it wrap.
  SetCoins(AddCounter(Coins(), coins));
  rb::log::Line(std::to_string(coins) + " Coins Added");
}

void Data_Container::CashAddition(int cash) {
  SetCash(AddCounter(Cash(), cash));
  rb::log::Line(std::to_string(cash) + " Gold Added");
}

void Data_Container::RewardedAdWatched() {
  rb::log::Line("Reward Received");
  auto& grants = CurrentGrants();
  // The second test skips an empty std::function, which would throw if called.
  if (auto it = grants.find(currentRewardedAdId); it != grants.end() && it->second) it->second();
}

bool Data_Container::SetRewardGrant(int rewardedAdId, RewardGrant grant) {
  // Copied here before the move below, which would leave nothing dependable to copy.
  if (!rb::World::Current()) StartGrants()[rewardedAdId] = grant;
  CurrentGrants()[rewardedAdId] = std::move(grant);
  return true;
}

void Data_Container::Start() { world().DontDestroyOnLoad(gameObject()); }

REGISTER_BEHAVIOUR(Data_Container)

}  // namespace ramblast
