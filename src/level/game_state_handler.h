#pragma once
// The state of one level run: kills, the kill target and the flags of the flows. One fresh instance comes
// with every load of the "GamePlay" scene; nothing resets it while the level runs.
#include <cstdint>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/singleton.h"

namespace ramblast {

class GameStateHandler : public rb::Behaviour, public rb::Singleton<GameStateHandler> {
 public:
  // Tags and scene names the game compares against.
  struct Constants {
    static constexpr std::string_view playerTag = "Player";
    static constexpr std::string_view enemyTag = "Enemy";
    static constexpr std::string_view companionTag = "Companion";
    static constexpr std::string_view gamePlayName = "GamePlay";
    static constexpr std::string_view mainMenuName = "MainMenu";
  };

  int32_t enemiesKilled = 0;               // kills, and coin pickups, so far
  bool isNosAvailable = false;             // the nitro button is held
  bool ShootBulletInputFlag = false;       // the bullet button is held
  bool ShootMissileInputFlag = false;      // the missile button is held
  // A press of a fire button asks for one shot even when it is let go before the weapon's next chance to
  // fire (a tap): the shooting step fires it once the weapon is ready and lowers the request.
  bool bulletShotRequested = false;
  bool missileShotRequested = false;
  int32_t totalEnimiesToKill = 0;          // the kill target, set by the level when it is built
  bool isLevelWinCalledFlag = false;       // the win flow has begun
  bool isLevelFailedCalledFlag = false;    // the fail flow has begun
  bool isResultPanelShown = false;         // the flow has put up its result panel and buttons (level_result.h)
  bool recoveryHealthPanelPopUpFlag = false;  // the health-recovery offer is open

  // A later duplicate destroys its whole object (at the end of the frame).
  void Awake() override;
};

}  // namespace ramblast
