#pragma once
// The player bot of `--autoplay`: plays a level to its end with no human at the controls.
//
// In "MainMenu" it goes through the real panels to a level (see MenuRoute). In "GamePlay" it takes the wheel of the
// player's car (the human's driving controls are switched off and an AI driver on the car writes its
// control record along the navigation mesh) and chooses where to go every half second: a health pickup when
// badly hurt, an ammunition pickup when out of both bullets and missiles, otherwise the nearest live enemy,
// a coin, or a round of the level (AI groups do not spawn in front of the player, so it keeps turning). It
// holds the fire buttons through the game's own button operations while the driver has a shot, fires a
// missile now and then, uses nitro for a ram, spends health kits when low, declines the recovery offer (it
// watches no videos), presses the respawn button when it is offered or the car is stuck, and presses the
// result panel's next or retry button once the result is settled (the count-up has paid). While an intro
// keeps the driving controls hidden it waits, hands off the wheel, as a player must.
//
// It acts at the start of every frame, before the physics steps, as a player's input would.
#include <string>

#include <glm/vec3.hpp>

#include "autoplay/menu_route.h"
#include "platform/core/object.h"
#include "platform/core/system.h"

namespace rb {
class AIDriver;
class CarController;
class GameObject;
class World;
}  // namespace rb

namespace ramblast {

class GameStateHandler;
class GameObjectsContainer;

class PlayerBot : public rb::WorldSystem {
 public:
  // Seconds between two choices of where to go.
  static constexpr double kThinkInterval = 0.5;
  // The bot fires and rams from these distances (metres).
  static constexpr float kGunRange = 45;
  static constexpr float kMissileRange = 65;

  explicit PlayerBot(rb::World& world);

  void BeginFrame() override;
  void SceneChanged(rb::Scene& scene) override;

  // What the bot is heading for now (for tests and the log).
  enum class Goal { None, Enemy, Extend, Health, Ammo, Coin, Patrol };
  Goal goal() const { return goal_; }
  rb::GameObject* target() const { return target_.get(); }
  int buttonsPressed() const { return buttonsPressed_; }

 private:
  void PlayMainMenu();
  void PlayLevel(GameStateHandler& state, GameObjectsContainer& registry);
  bool HandlePanels(GameStateHandler& state, GameObjectsContainer& registry);
  void Drive(GameStateHandler& state, GameObjectsContainer& registry, rb::CarController& car);
  void Think(GameObjectsContainer& registry, rb::CarController& car);
  void Shoot(GameStateHandler& state, GameObjectsContainer& registry, rb::CarController& car);
  void ReleaseButtons(GameStateHandler& state, GameObjectsContainer& registry);
  void CheckStuck(GameObjectsContainer& registry, rb::CarController& car);
  rb::AIDriver* DriverOf(rb::CarController& car);
  rb::GameObject* PatrolMarker();
  // Clicks a shown button whose click runs `op`; false if there is none.
  bool Press(const std::string& op);
  // Runs one of the game controller's operations, as a held button's press or release does.
  void Send(GameObjectsContainer& registry, const std::string& op);
  double RealNow() const;

  rb::World& world_;
  MenuRoute menu_;
  Goal goal_ = Goal::None;
  rb::Ref<rb::GameObject> target_;
  rb::Ref<rb::GameObject> marker_;
  rb::Ref<rb::AIDriver> driver_;
  rb::Ref<rb::CarController> drivenCar_;
  glm::vec3 patrolCentre_{0.0f};
  int patrolStep_ = 0;
  double nextThink_ = 0;
  double wantGunUntil_ = -1;
  double wantMissileUntil_ = -1;
  double nextKit_ = 0;
  double nextReport_ = 0;
  double extendUntil_ = 0;
  double nextMissile_ = 0;
  double missileHeldUntil_ = -1;
  double panelSeen_ = -1;      // real time a panel that waits for a press was first seen
  double lastPress_ = -1;
  double stuckSince_ = -1;
  glm::vec3 stuckFrom_{0.0f};
  double nextControlsCheck_ = 0;
  int buttonsPressed_ = 0;
};

}  // namespace ramblast
