/*
 * Runs the showroom on two records of ownership: the stored purchase marks, and unlockVehicleFlag,
 * a copy in memory that browsing and play read. Start fills the copy from the marks, and Purchase
 * writes both; a mark changed elsewhere is seen only after vehiclePurchaseing runs again.
 * SelectVehicle sets vehiclenum, on which the bars, play and purchase depend, and Update then
 * moves the bars and rewrites the coin labels every frame. The registration at the end checks the
 * content lists as they are read.
 */
#include "frontend/vehicle_selection.h"

#include "frontend/menu_sounds.h"
#include "frontend/vehicle_ownership.h"
#include "persistence/player_prefs_handler.h"
#include "platform/animation/animator.h"
#include "platform/core/content_error.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/render/quality.h"
#include "platform/store/player_prefs.h"
#include "platform/weapons/damage.h"

namespace ramblast {

// Filled by a lambda during static initialisation, so vehicle 0 counts as unlocked even before
// Start has read the marks.
std::array<bool, VehicleSelection::kMaxVehicles> VehicleSelection::unlockVehicleFlag = [] {
  std::array<bool, kMaxVehicles> flags{};
  flags[0] = true;
  return flags;
}();

namespace {

// An unset reference is skipped, so a showroom may leave out a panel, a button or a lock image.
void Show(const rb::Ref<rb::GameObject>& o, bool shown) {
  if (o) o->SetActive(shown);
}

// The sign is tested before the cast, because -1 as size_t would become the largest value. With
// size 3, only 0, 1 and 2 pass.
bool InRange(int i, size_t size) { return i >= 0 && static_cast<size_t>(i) < size; }

const rb::DamageComponent* DamageOf(const rb::Ref<rb::GameObject>& vehicle) {
  return vehicle ? vehicle->GetComponentInChildren<rb::DamageComponent>(true) : nullptr;
}

// From 0 toward 0.8 the fill becomes 0.04, then 0.078, in ever smaller steps. The step depends on
// calls and not on elapsed time, so a higher frame rate fills the bar sooner.
void Ease(const rb::Ref<rb::ui::Image>& bar, float target) {
  if (!bar) return;
  const float fill = bar->GetFillAmount();
  bar->SetFillAmount(fill + (target - fill) * VehicleSelection::kBarEasing);
}

}  // namespace

// A list is compared only when its bit is set in `read`. The vehicle count needs no bit, since an
// array not yet read is empty and passes. Spare entries are allowed: for 3 vehicles, 2 lock images
// throw and 4 do not.
void VehicleSelection::CheckVehicleLists(unsigned read) const {
  if (VehicleArray.size() > static_cast<size_t>(kMaxVehicles))
    throw rb::FieldError("VehicleArray: " + std::to_string(VehicleArray.size()) + " vehicles, at most " +
                         std::to_string(kMaxVehicles) + " are supported");
  if ((read & kLocksRead) && lockimage.size() < VehicleArray.size())
    throw rb::FieldError("lockimage: " + std::to_string(lockimage.size()) + " lock images for " +
                         std::to_string(VehicleArray.size()) + " vehicles");
  if ((read & kPricesRead) && vehiclesPrice.size() < VehicleArray.size())
    throw rb::FieldError("vehiclesPrice: " + std::to_string(vehiclesPrice.size()) + " prices for " +
                         std::to_string(VehicleArray.size()) + " vehicles");
}

// Copies the stored marks into the flags. Entries past the last vehicle keep their value, and the
// second bound keeps the index inside the array even when there are more than 25 vehicles.
void VehicleSelection::vehiclePurchaseing() {
  unlockVehicleFlag[0] = true;
  for (int i = 1; i < vehicleCount() && i < kMaxVehicles; ++i)
    unlockVehicleFlag[static_cast<size_t>(i)] = VehicleOwnership::IsOwned(i);
}

void VehicleSelection::Start() {
  try {
    // A disagreement found here is only logged, and Start goes on with the lists as they are.
    CheckVehicleLists();
  } catch (const rb::FieldError& e) {
    rb::log::Error("vehicle showroom '{}': {}", gameObject()->name, e.what());  // set up in code, not content
  }
  // Has to run before the loop below, which uses the flags to decide which lock images to show.
  vehiclePurchaseing();
  Show(DontEnoughCoins, false);
  rb::QualitySettings::SetQualityLevel(kShowroomQualityLevel);
  for (int i = 0; i < vehicleCount() && InRange(i, lockimage.size()); ++i)
    Show(lockimage[static_cast<size_t>(i)], !unlockVehicleFlag[static_cast<size_t>(i)]);
}

void VehicleSelection::Update() {
  Ease(raceFillBar, RaceTarget());
  Ease(brakeFillBar, BrakeTarget());
  Ease(handlingFillBar, HandlingTarget());
  // The screen can open on vehicle 0 without a call to SelectVehicle, so the buttons for the free
  // vehicle are set here, on each frame.
  if (vehiclenum == 0) {
    Show(playButton, true);
    Show(RequireCoinsButton, false);
  }
  onCoinsUpdate();
}

// A hitDamage of 250 gives 0.25. With no vehicle at the index, or no damage component on it, the
// bar eases back to 0.
float VehicleSelection::RaceTarget() const {
  const auto* d = InRange(vehiclenum, VehicleArray.size()) ? DamageOf(VehicleArray[static_cast<size_t>(vehiclenum)]) : nullptr;
  return d ? static_cast<float>(d->hitDamage) / 1000.0f : 0.0f;
}

// Comes from the index alone, whatever the vehicle is: index 0 gives 0.15 and index 24 gives 0.75.
float VehicleSelection::BrakeTarget() const { return static_cast<float>(vehiclenum + 6) / 40.0f; }

// An HP of 5000 fills the bar half way; a missing vehicle or component gives 0, as for the race
// bar.
float VehicleSelection::HandlingTarget() const {
  const auto* d = InRange(vehiclenum, VehicleArray.size()) ? DamageOf(VehicleArray[static_cast<size_t>(vehiclenum)]) : nullptr;
  return d ? d->HP / 10000.0f : 0.0f;
}

void VehicleSelection::PlayButtonClickSound() { PlayMenuSfx(kButtonClickSound); }

void VehicleSelection::PlayButtonClick() {
  PlayButtonClickSound();
  // The player gets the vehicle they pressed play on: the shown one (owned, or play is not offered)
  // becomes the stored choice, whatever an earlier visit left there.
  if (InRange(vehiclenum, VehicleArray.size()) && vehiclenum < kMaxVehicles &&
      unlockVehicleFlag[static_cast<size_t>(vehiclenum)]) {
    PlayerPrefsHandler::SetPlayerSelected(vehiclenum);
    VehicleOwnership::RememberChosen(vehiclenum);
  }
  // The panels switch whether or not the choice was stored above; for a locked vehicle the earlier
  // choice simply stays.
  Show(vehicleSelection, false);
  Show(modeSelectionPannel, true);
  Show(Maincamera, true);
}

void VehicleSelection::BackFromVehicleSelection() {
  PlayButtonClickSound();
  Show(vehicleSelection, false);
  Show(previousPanel, true);
  Show(Maincamera, true);
}

// The index should lie inside the list: any other is still handed to the preferences, hides every
// vehicle and leaves the texts and buttons as they were. For a locked vehicle RememberChosen does
// nothing, so the owned vehicle chosen last is kept for the level to fall back on.
void VehicleSelection::SelectVehicle(int vehicleNo) {
  PlayMenuSfx(kVehicleSelectionSound);
  if (PlanMask)
    if (auto* anim = PlanMask->GetComponent<rb::Animator>()) anim->Play("vehicleselectionplananim");
  PlayerPrefsHandler::SetPlayerSelected(vehicleNo);
  VehicleOwnership::RememberChosen(vehicleNo);
  vehiclenum = vehicleNo;
  // Walks the entire list so that the vehicle shown before gets hidden; the texts and buttons are
  // set only for the match.
  for (int i = 0; i < vehicleCount(); ++i) {
    const bool shown = i == vehicleNo;
    Show(VehicleArray[static_cast<size_t>(i)], shown);
    if (!shown) continue;
    if (RequiresCoinsText && InRange(i, vehiclesPrice.size()))
      RequiresCoinsText->SetText(std::to_string(vehiclesPrice[static_cast<size_t>(i)]));
    if (vehicleNameText && VehicleArray[static_cast<size_t>(i)])
      vehicleNameText->SetText(VehicleArray[static_cast<size_t>(i)]->name);
    // The copy in memory decides, not the stored mark, so vehiclePurchaseing must have run first
    // or a vehicle bought earlier would be offered for sale.
    const bool unlocked = i < kMaxVehicles && unlockVehicleFlag[static_cast<size_t>(i)];
    Show(RequireCoinsButton, !unlocked);
    Show(playButton, unlocked);
  }
}

void VehicleSelection::NextVehicle() {
  // With 5 vehicles, 4 goes on to 0. The count is tested first because a remainder by zero is
  // undefined.
  if (vehicleCount() > 0) SelectVehicle((vehiclenum + 1) % vehicleCount());
}

void VehicleSelection::PreviousVehicle() {
  // The count is added first because -1 % 5 is -1 in C++. From vehicle 0 of 5, (0 + 5 - 1) % 5
  // gives 4.
  if (vehicleCount() > 0) SelectVehicle((vehiclenum + vehicleCount() - 1) % vehicleCount());
}

// Either refusal returns before coins, flags or marks are touched. On success the event comes
// last, so its listeners find the new balance and the mark already set.
void VehicleSelection::Purchase() {
  if (!InRange(vehiclenum, vehiclesPrice.size()) || vehiclenum >= kMaxVehicles) {
    rb::log::Error("no price for vehicle {}: nothing bought", vehiclenum);
    return;
  }
  const int price = vehiclesPrice[static_cast<size_t>(vehiclenum)];
  const int coins = getCurrentCoins();
  // Having exactly the price is enough: 500 coins buy a vehicle priced 500 and leave 0.
  if (coins < price) {
    Show(DontEnoughCoins, true);
    rb::log::Line("sorry better luck next time");
    return;
  }
  rb::log::Line("congratx");
  if (InRange(vehiclenum, lockimage.size())) Show(lockimage[static_cast<size_t>(vehiclenum)], false);
  Show(playButton, true);
  Show(RequireCoinsButton, false);
  setCurrentCoins(coins - price);
  // The flag and the mark change together: the flag serves the screens now, and the mark lets a
  // later Start restore it.
  unlockVehicleFlag[static_cast<size_t>(vehiclenum)] = true;
  rb::PlayerPrefs::SetInt(VehicleOwnership::kPurchaseKey + std::to_string(vehiclenum), 1);
  // Must follow the writing of the mark, because RememberChosen asks IsOwned, which reads it.
  // Called earlier, it would ignore the vehicle just bought.
  VehicleOwnership::RememberChosen(vehiclenum);
  rb::log::Line("unlockvehicleflage" + std::string(unlockVehicleFlag[static_cast<size_t>(vehiclenum)] ? "True" : "False") +
                "from index" + std::to_string(vehiclenum));
  onPurchased.Invoke();
}

void VehicleSelection::closeEnoughCoins() {
  Show(DontEnoughCoins, false);
  PlayButtonClickSound();
}

void VehicleSelection::StoreInVehicle() { Show(StoreVehicle, true); }

// Reads the stored balance afresh, so coins gained or spent elsewhere appear at the next Update.
void VehicleSelection::onCoinsUpdate() {
  const std::string text = std::to_string(getCurrentCoins());
  for (const auto& label : coinTexts)
    if (label) label->SetText(text);
}

// A balance that was never stored counts as 0, so a first increment of 50 stores 50.
int VehicleSelection::getCurrentCoins() const { return rb::PlayerPrefs::GetInt(COINS_KEY, 0); }
void VehicleSelection::setCurrentCoins(int coins) { rb::PlayerPrefs::SetInt(COINS_KEY, coins); }
void VehicleSelection::incrementCoins(int increment) { setCurrentCoins(getCurrentCoins() + increment); }

namespace {

// The three lists that must agree are checked whenever one of them is read, so whichever comes last in
// the file finds the disagreement, wherever the fields stand.
template <class M>
rb::FieldSpec<VehicleSelection> CheckedList(const char* name, M VehicleSelection::*member, unsigned bit) {
  // Starts from the ordinary field and wraps its reader. After VehicleArray alone the mask is 1
  // and only the limit of 25 is tested; once vehiclesPrice follows, the mask is 5 and those two
  // sizes are compared, while the lock images still wait for their bit.
  rb::FieldSpec<VehicleSelection> f = rb::Field(name, member);
  // Copied out before f.read is replaced, since the new reader calls the old one; capturing it by
  // value keeps it alive after this function returns.
  auto read = f.read;
  f.read = [read, bit](VehicleSelection& v, const rb::json& j, rb::LoadContext& ctx) {
    read(v, j, ctx);
    v.listsRead |= bit;
    v.CheckVehicleLists(v.listsRead);
  };
  return f;
}

}  // namespace

}  // namespace ramblast

using ramblast::VehicleSelection;
REGISTER_BEHAVIOUR(VehicleSelection,
    ramblast::CheckedList("VehicleArray", &VehicleSelection::VehicleArray, VehicleSelection::kVehiclesRead),
    ramblast::CheckedList("lockimage", &VehicleSelection::lockimage, VehicleSelection::kLocksRead),
    ramblast::CheckedList("vehiclesPrice", &VehicleSelection::vehiclesPrice, VehicleSelection::kPricesRead),
    Field("vehiclenum", &VehicleSelection::vehiclenum),
    Field("RequireCoinsButton", &VehicleSelection::RequireCoinsButton),
    Field("RequiresCoinsText", &VehicleSelection::RequiresCoinsText),
    Field("playButton", &VehicleSelection::playButton),
    Field("DontEnoughCoins", &VehicleSelection::DontEnoughCoins),
    Field("vehicleSelection", &VehicleSelection::vehicleSelection),
    Field("modeSelectionPannel", &VehicleSelection::modeSelectionPannel),
    Field("previousPanel", &VehicleSelection::previousPanel),
    Field("Maincamera", &VehicleSelection::Maincamera),
    Field("coinTexts", &VehicleSelection::coinTexts),
    Field("StoreVehicle", &VehicleSelection::StoreVehicle),
    Field("raceFillBar", &VehicleSelection::raceFillBar),
    Field("brakeFillBar", &VehicleSelection::brakeFillBar),
    Field("handlingFillBar", &VehicleSelection::handlingFillBar),
    Field("PlanMask", &VehicleSelection::PlanMask),
    Field("vehicleNameText", &VehicleSelection::vehicleNameText),
    Field("onPurchased", &VehicleSelection::onPurchased),
    Op("PlayButtonClickSound", &VehicleSelection::PlayButtonClickSound),
    Op("PlayButtonClick", &VehicleSelection::PlayButtonClick),
    Op("BackFromVehicleSelection", &VehicleSelection::BackFromVehicleSelection),
    Op("SelectVehicle", &VehicleSelection::SelectVehicle),
    Op("NextVehicle", &VehicleSelection::NextVehicle),
    Op("PreviousVehicle", &VehicleSelection::PreviousVehicle),
    Op("Purchase", &VehicleSelection::Purchase),
    Op("closeEnoughCoins", &VehicleSelection::closeEnoughCoins),
    Op("StoreInVehicle", &VehicleSelection::StoreInVehicle),
    Op("onCoinsUpdate", &VehicleSelection::onCoinsUpdate),
    Op("incrementCoins", &VehicleSelection::incrementCoins),
    Op("vehiclePurchaseing", &VehicleSelection::vehiclePurchaseing))
