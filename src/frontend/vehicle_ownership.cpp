/*
 * Answers every ownership question from the stored preferences and keeps no copy in memory, so a
 * purchase mark written elsewhere counts at the very next call.
 */
#include "frontend/vehicle_ownership.h"

#include "persistence/player_prefs_handler.h"
#include "platform/core/log.h"
#include "platform/store/player_prefs.h"

namespace ramblast {

bool VehicleOwnership::IsOwned(int vehicle) {
  if (vehicle == kFreeVehicle) return true;
  return vehicle > 0 && rb::PlayerPrefs::GetInt(kPurchaseKey + std::to_string(vehicle), 0) != 0;
}

void VehicleOwnership::RememberChosen(int vehicle) {
  if (IsOwned(vehicle)) rb::PlayerPrefs::SetInt(kLastOwnedKey, vehicle);
}

int VehicleOwnership::VehicleToPlay() {
  const int chosen = PlayerPrefsHandler::PlayerSelected();
  if (IsOwned(chosen)) return chosen;
  // The remembered vehicle is tested again in case its mark is gone; vehicle 0 passes without one.
  int last = rb::PlayerPrefs::GetInt(kLastOwnedKey, kFreeVehicle);
  if (!IsOwned(last)) last = kFreeVehicle;
  rb::log::Warn("vehicle {} has not been bought: playing vehicle {}, the owned vehicle chosen last", chosen, last);
  return last;
}

}  // namespace ramblast
