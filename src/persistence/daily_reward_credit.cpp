// What a claimed calendar day credits: coins into "Coins", vehicles as their purchase flags, the same
// flags buying a vehicle with coins sets.
#include <string>

#include "persistence/data_container.h"
#include "persistence/pref_keys.h"
#include "platform/core/log.h"

namespace ramblast {

namespace {
constexpr int kDayVehicle = 22;
constexpr int kWeekVehicle = 13;

void CreditCoins(int coins) { SetIntPref(prefkey::Coins, AddCounter(GetIntPref(prefkey::Coins), coins)); }
void CreditVehicle(int vehicle) { SetIntPref(prefkey::VehiclePurchaseIndex, vehicle, 1); }
}  // namespace

void Data_Container::DailyRewardCallBack(int day) {
  rb::log::Error("Dialy reward call back day : {}", day);
  switch (day) {
    case 1: CreditCoins(5000); break;
    case 2: CreditCoins(10000); break;
    case 3: CreditVehicle(kDayVehicle); break;
    case 4: CreditCoins(15000); break;
    case 5: CreditCoins(20000); break;
    case 6: CreditCoins(50000); break;
    case 7:
      CreditCoins(20000);
      CreditVehicle(kDayVehicle);
      CreditVehicle(kWeekVehicle);
      break;
    default: break;
  }
}

void Data_Container::TimeRewardCallBack(int index) {
  rb::log::Line("Claimed Time Reward With Index : " + std::to_string(index));
}

}  // namespace ramblast
