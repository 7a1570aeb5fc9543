#pragma once
// Progress and inventory in the store: static accessors with no state of their own. Every getter reads
// the store afresh (the stored value or the key's default), every setter writes straight to it. Counters
// are changed by the callers as read, add, write:
//
//   PlayerPrefsHandler::SetBulletCount(PlayerPrefsHandler::BulletCount() + 25);
//
// The per-environment accessors address the environment stored under "SelectedEnvironment" at the moment
// of the call.
#include <string>

namespace ramblast {

class PlayerPrefsHandler {
 public:
  // Key names.
  static inline const std::string PP_coins = "Coins";
  static inline const std::string PP_playerSelected = "CurrentVehicle";
  static inline const std::string PP_selectedLevelWRTEnv = "SelectedLevelWRTEnv";
  static inline const std::string PP_unlockedLevelWRTEnv = "UnlockLevelWRTEnv";
  static inline const std::string PP_selectedEnvironment = "SelectedEnvironment";
  static inline const std::string PP_selectedMode = "SelectedMode";
  static inline const std::string PP_LevelsCompleted = "LevelsCompleted";
  static inline const std::string bulletCount = "bulletCount";
  static inline const std::string missileCount = "missileCount";
  static inline const std::string nosCountString = "NosCount";
  static inline const std::string healthCount = "healthCount";
  // Tags the pickups and the death handling compare with.
  static inline const std::string playerTag = "Player";
  static inline const std::string enemyTag = "Enemy";
  static inline const std::string companionTag = "Companion";

  static int Coins();
  static void SetCoins(int value);
  static int PlayerSelected();  // "CurrentVehicle"
  static void SetPlayerSelected(int value);
  static int SelectedEnvironment();
  static void SetSelectedEnvironment(int value);
  static int SelectedMode();
  static void SetSelectedMode(int value);
  static int LevelsCompleted();
  static void SetLevelsCompleted(int value);

  // "SelectedLevelWRTEnv" + the stored environment (default 0).
  static int SelectedLevelWRTEnv();
  static void SetSelectedLevelWRTEnv(int value);
  // "UnlockLevelWRTEnv" + the stored environment (default 1).
  static int SelectedUnlockedLevelWRTEnv();
  static void SetSelectedUnlockedLevelWRTEnv(int value);
  // "UnlockLevelWRTEnv" + env (default 1).
  static int GetSelectedUnlockedLevelWRTEnvFunc(int env);
  static void SetSelectedUnlockedLevelWRTEnvFunc(int env, int no);

  static int BulletCount();
  static void SetBulletCount(int value);
  static int MissileCount();
  static void SetMissileCount(int value);
  static int NosCount();
  static void SetNosCount(int value);
  static int HealthCount();
  static void SetHealthCount(int value);
};

}  // namespace ramblast
