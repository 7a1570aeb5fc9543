#pragma once
// Coin operations and the reward dispatch after a rewarded video. The members are class-wide; the
// behaviour placed in a scene only keeps its object across scene changes (a second one, from loading that
// scene again, is harmless: it holds nothing).
#include <functional>

#include "platform/core/behaviour.h"

namespace ramblast {

class Data_Container : public rb::Behaviour {
 public:
  // Which reward the next paid-out rewarded video grants: set by the rewarded placements just before a
  // video is asked for, never reset by a payout. 0 at program start and whenever a World is created.
  static inline int currentRewardedAdId = 0;

  static int Coins();  // "Coins": the same balance as PlayerPrefsHandler::Coins
  static void SetCoins(int value);
  static int Cash();   // "Cash"
  static void SetCash(int value);

  // Coins += coins, then the log line "<coins> Coins Added". A negative amount lowers the balance.
  static void CoinsAddition(int coins);
  // Cash += cash, then the log line "<cash> Gold Added".
  static void CashAddition(int cash);

  // The reward dispatch, called on the frame thread when a rewarded video pays out: logs "Reward Received"
  // and grants the reward of currentRewardedAdId. Identifier 1 is 1000 coins; the other rewards belong to
  // the features that own them, which install them with SetRewardGrant (at program start; one installed
  // while a World runs lasts until the next World is created). An identifier with no reward grants nothing.
  static void RewardedAdWatched();
  using RewardGrant = std::function<void()>;
  static bool SetRewardGrant(int rewardedAdId, RewardGrant grant);

  // The daily-reward calendar's claims (the rewards install these as the package's callbacks). A claimed
  // day logs "Dialy reward call back day : <day>" at error level and credits its row: day 1 5000 coins,
  // 2 10000, 3 vehicle 22, 4 15000, 5 20000, 6 50000, 7 20000 coins then vehicles 22 and 13; any other day
  // nothing. A vehicle is credited as its purchase flag set to 1, owned before or not.
  static void DailyRewardCallBack(int day);
  // A timed reward claimed: only the log line "Claimed Time Reward With Index : <index>".
  static void TimeRewardCallBack(int index);

  void Start() override;  // keeps this object across scene changes
};

}  // namespace ramblast
