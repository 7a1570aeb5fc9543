/*
 * Maps each piece of progress or inventory to its entry in the key table, which supplies the
 * stored name, the type and the default. Nothing is cached, so a value written through another
 * class is seen on the next read. The per-environment accessors without an argument do two store
 * accesses: first the selected environment, then the key built from it.
 */
#include "persistence/player_prefs_handler.h"

#include "persistence/pref_keys.h"

namespace ramblast {

// Shares its key with Data_Container::Coins, so both see one balance.
int PlayerPrefsHandler::Coins() { return GetIntPref(prefkey::Coins); }
void PlayerPrefsHandler::SetCoins(int value) { SetIntPref(prefkey::Coins, value); }
int PlayerPrefsHandler::PlayerSelected() { return GetIntPref(prefkey::CurrentVehicle); }
void PlayerPrefsHandler::SetPlayerSelected(int value) { SetIntPref(prefkey::CurrentVehicle, value); }
int PlayerPrefsHandler::SelectedEnvironment() { return GetIntPref(prefkey::SelectedEnvironment); }
void PlayerPrefsHandler::SetSelectedEnvironment(int value) { SetIntPref(prefkey::SelectedEnvironment, value); }
int PlayerPrefsHandler::SelectedMode() { return GetIntPref(prefkey::SelectedMode); }
void PlayerPrefsHandler::SetSelectedMode(int value) { SetIntPref(prefkey::SelectedMode, value); }
int PlayerPrefsHandler::LevelsCompleted() { return GetIntPref(prefkey::LevelsCompleted); }
void PlayerPrefsHandler::SetLevelsCompleted(int value) { SetIntPref(prefkey::LevelsCompleted, value); }

// With environment 2 stored, this reads "SelectedLevelWRTEnv2".
int PlayerPrefsHandler::SelectedLevelWRTEnv() {
  return GetIntPref(prefkey::SelectedLevelWRTEnv, SelectedEnvironment());
}
// Select the environment before calling this, or the level is written under the previous one.
void PlayerPrefsHandler::SetSelectedLevelWRTEnv(int value) {
  SetIntPref(prefkey::SelectedLevelWRTEnv, SelectedEnvironment(), value);
}
int PlayerPrefsHandler::SelectedUnlockedLevelWRTEnv() {
  return GetIntPref(prefkey::UnlockLevelWRTEnv, SelectedEnvironment());
}
void PlayerPrefsHandler::SetSelectedUnlockedLevelWRTEnv(int value) {
  SetIntPref(prefkey::UnlockLevelWRTEnv, SelectedEnvironment(), value);
}
int PlayerPrefsHandler::GetSelectedUnlockedLevelWRTEnvFunc(int env) {
  return GetIntPref(prefkey::UnlockLevelWRTEnv, env);
}
// Both parameters are int, so swapped arguments compile and write to another environment's key.
void PlayerPrefsHandler::SetSelectedUnlockedLevelWRTEnvFunc(int env, int no) {
  SetIntPref(prefkey::UnlockLevelWRTEnv, env, no);
}

// The counts below are stored as given, with no clamping; until first written they read as the
// table's starting stock, such as 20 bullets.
int PlayerPrefsHandler::BulletCount() { return GetIntPref(prefkey::bulletCount); }
void PlayerPrefsHandler::SetBulletCount(int value) { SetIntPref(prefkey::bulletCount, value); }
int PlayerPrefsHandler::MissileCount() { return GetIntPref(prefkey::missileCount); }
void PlayerPrefsHandler::SetMissileCount(int value) { SetIntPref(prefkey::missileCount, value); }
int PlayerPrefsHandler::NosCount() { return GetIntPref(prefkey::NosCount); }
void PlayerPrefsHandler::SetNosCount(int value) { SetIntPref(prefkey::NosCount, value); }
int PlayerPrefsHandler::HealthCount() { return GetIntPref(prefkey::healthCount); }
void PlayerPrefsHandler::SetHealthCount(int value) { SetIntPref(prefkey::healthCount, value); }

}  // namespace ramblast
