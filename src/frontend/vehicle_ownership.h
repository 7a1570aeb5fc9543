#pragma once
// Which vehicles the player owns, and which one a level may spawn. Vehicle 0 is free; any other is owned
// once "VehiclePurchaseIndex" + its index holds a non-zero mark. The showroom stores the browsed vehicle as
// "CurrentVehicle" even when it is locked, so the level asks VehicleToPlay(): a locked choice is replaced
// by the owned vehicle the player chose last ("LastOwnedVehicle"), and the stored choice is left alone.
#include <string>

namespace ramblast {

class VehicleOwnership {
 public:
  static inline const std::string kPurchaseKey = "VehiclePurchaseIndex";
  static inline const std::string kLastOwnedKey = "LastOwnedVehicle";
  static constexpr int kFreeVehicle = 0;

  static bool IsOwned(int vehicle);
  // Remembers `vehicle` as the owned vehicle chosen last, when the player owns it.
  static void RememberChosen(int vehicle);
  // The vehicle to spawn for the stored choice (see above); logs when it replaces a locked one.
  static int VehicleToPlay();
};

}  // namespace ramblast
