#pragma once
// The vehicle showroom: one display vehicle shown at a time on its stage, three statistic bars easing
// toward the shown vehicle's figures, its price and lock, and either play (owned) or buy (locked).
// Vehicle 0 is free; any other is bought once with coins and owned from then on
// ("VehiclePurchaseIndex" + index = 1). Browsing stores the shown vehicle as "CurrentVehicle", locked or not;
// play stores the shown (owned) vehicle again, since the screen opens on the scene's vehicle and not on the
// one an earlier visit stored.
//
// Bars, each eased by 0.05 of the remaining distance per frame: race toward hitDamage / 1000, brake toward
// (index + 6) / 40, handling toward HP / 10000, from the display vehicle's damage component.
//
// Content with more than 25 display vehicles, or with fewer lock images or prices than vehicles, is
// refused when the scene loads, naming the field.
#include <array>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_event.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"

namespace ramblast {

class VehicleSelection : public rb::Behaviour {
 public:
  static constexpr int kMaxVehicles = 25;
  static constexpr float kBarEasing = 0.05f;
  static constexpr int kShowroomQualityLevel = 6;

  using ObjectRef = rb::Ref<rb::GameObject>;

  std::vector<ObjectRef> VehicleArray;
  std::vector<ObjectRef> lockimage;
  int vehiclenum = 0;
  ObjectRef RequireCoinsButton;
  rb::Ref<rb::ui::Text> RequiresCoinsText;
  ObjectRef playButton;
  std::vector<int> vehiclesPrice;
  ObjectRef DontEnoughCoins;
  ObjectRef vehicleSelection;
  ObjectRef modeSelectionPannel;
  ObjectRef previousPanel;
  ObjectRef Maincamera;
  std::vector<rb::Ref<rb::ui::Text>> coinTexts;
  std::string COINS_KEY = "Coins";
  ObjectRef StoreVehicle;
  rb::Ref<rb::ui::Image> raceFillBar;
  rb::Ref<rb::ui::Image> brakeFillBar;
  rb::Ref<rb::ui::Image> handlingFillBar;
  ObjectRef PlanMask;
  // Additions of this game's showroom (not needed by the flow): the shown vehicle's name, and buttons that
  // browse to the previous and next vehicle, wrapping around.
  rb::Ref<rb::ui::Text> vehicleNameText;
  // Raised once a vehicle has been bought (after its flag is stored); content reports it to the
  // achievements.
  rb::GameEvent onPurchased;

  // Unlocked state per vehicle index, shared by every showroom; entry 0 is always true.
  static std::array<bool, kMaxVehicles> unlockVehicleFlag;

  void Start() override;
  void Update() override;

  void PlayButtonClickSound();
  void PlayButtonClick();
  void BackFromVehicleSelection();
  void SelectVehicle(int vehicleNo);
  void NextVehicle();
  void PreviousVehicle();
  void Purchase();
  void closeEnoughCoins();
  void StoreInVehicle();
  void onCoinsUpdate();
  int getCurrentCoins() const;
  void setCurrentCoins(int coins);
  void incrementCoins(int increment);
  void vehiclePurchaseing();

  int vehicleCount() const { return static_cast<int>(VehicleArray.size()); }
  // The bar targets of the shown vehicle.
  float RaceTarget() const;
  float BrakeTarget() const;
  float HandlingTarget() const;

  // Refuses lists that disagree (see above); FieldError names the field. While content is read, only the
  // lists read so far are compared.
  enum ListRead : unsigned { kVehiclesRead = 1, kLocksRead = 2, kPricesRead = 4, kAllRead = 7 };
  void CheckVehicleLists(unsigned listsRead = kAllRead) const;
  unsigned listsRead = 0;  // which of the three lists content has set
};

}  // namespace ramblast
