#pragma once
// The level scene's registry of shared objects: the scenery, the cut-scene objects, the coin sets, the
// level controller and the player vehicle built at run time, the content asset, and the UI record of every
// heads-up and result-panel reference. Behaviours find these here instead of searching the scene.
//
// One per level scene. A later duplicate destroys its own object; Instance() finds the registry lazily
// (also before its own Awake has run) and forgets one that has been destroyed.
#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/field_codec.h"
#include "platform/core/object.h"
#include "platform/core/singleton.h"
#include "platform/render/particles.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace rb {
class CarController;
class ChaseCamera;
class DamageComponent;
class WeaponController;
}  // namespace rb

namespace ramblast {

class GameController;
class LevelController;
class PrefabsContainer;
class PickUpsHandler;

using ObjectRef = rb::Ref<rb::GameObject>;
using TextRef = rb::Ref<rb::ui::Text>;

// Heads-up display and result-panel references, authored with the scene. "Object" fields are shown and
// hidden; text fields are labels.
struct UI {
  ObjectRef enemiesComingBar;           // warning bar: enemies approaching
  ObjectRef bulletShootingButton;
  ObjectRef missileShootingButton;
  ObjectRef healthRecoveryButton;       // health-kit button
  ObjectRef VeradidNosButton;           // nitro button
  rb::Ref<rb::ui::Image> nosImage;      // nitro gauge, fill 0..1
  TextRef healthCountText;
  TextRef bulletsCountText;
  TextRef missilesCountText;
  TextRef nosCountText;
  ObjectRef HealthInfoObject;           // health pop-up
  TextRef HealthInfoObjectText;
  ObjectRef DamageInfoObject;           // damage pop-up
  TextRef DamageInfoObjectText;
  TextRef totalKillText;                // kills so far
  TextRef targetKillText;               // the level's kill target
  TextRef rewardKillText;               // kills on the win panel
  TextRef totalRewardGainText;          // coin reward on the win panel
  TextRef coinsText;                    // the stored coin balance
  ObjectRef gameOverSurvivalMode;       // game-over panel of survival, free and coins modes
  ObjectRef gameOverPanel;              // game-over panel of arcade mode
  ObjectRef gameWinPanel;
  ObjectRef playerControlsPanel;
  ObjectRef gamePlayHud;
  ObjectRef killPopUp;
  TextRef killPopUpText;
  ObjectRef recoverHealthPannel;        // health-recovery offer
  ObjectRef bossComingBar;
  rb::Ref<rb::ui::Slider> healthSlider;
  rb::Ref<rb::ParticleEffect> CameraParticle;  // speed lines on the chase camera during nitro
  ObjectRef levelFailEffectsContainer;
  ObjectRef filedToSurvivedTextGameObject;
  ObjectRef tryAgainTextGameObject;
  ObjectRef levelWinEffectsContainer;
  ObjectRef survivedTextGameObject;
  ObjectRef congratulationsTextGameObject;
  ObjectRef mainMenuButton;
  ObjectRef retryButton;
  ObjectRef nextButton;
};

class GameObjectsContainer : public rb::Behaviour, public rb::Singleton<GameObjectsContainer> {
 public:
  UI ui;
  std::vector<ObjectRef> enemiesCarContainer;             // the live enemy vehicles
  rb::Ref<LevelController> levelController;               // set when the level template is built
  rb::Ref<GameController> gameController;
  std::vector<ObjectRef> gameObjectsToDisableInFreeMode;
  ObjectRef environment;                                  // the scenery, shown at the end of the bootstrap
  std::shared_ptr<PrefabsContainer> prefabsContainer;
  rb::Ref<rb::ChaseCamera> chaseCamera;                   // follows the player vehicle
  std::vector<ObjectRef> cutScenesGamesObjects;           // intro cut-scene per environment
  std::vector<ObjectRef> CoinsModeCoins;                  // coin set per environment (coins mode)
  ObjectRef playerGameObject;                             // the spawned player vehicle
  rb::Ref<rb::CarController> player_CarController_Component;
  rb::Ref<rb::WeaponController> _player_WeaponController_Component;
  rb::Ref<rb::Behaviour> _player_PickUp_Component;
  rb::Ref<rb::DamageComponent> _player_Damage_Component;

  void Awake() override;

  // The player vehicle's components, looked up again whenever the cached one is gone (a new vehicle, a
  // destroyed component). Weapons and damage are searched on the vehicle and below it (hidden parts too);
  // the car controller and the pickup handler on the vehicle itself.
  rb::CarController* Player_CarController_Component();
  rb::WeaponController* Player_WeaponController_Component();
  rb::DamageComponent* Player_Damage_Component();
  template <class T = PickUpsHandler>
  T* Player_PickUp_Component();
};

template <class T>
T* GameObjectsContainer::Player_PickUp_Component() {
  if (auto* cached = dynamic_cast<T*>(_player_PickUp_Component.get())) return cached;
  T* found = playerGameObject ? playerGameObject->template GetComponent<T>() : nullptr;
  _player_PickUp_Component = found;
  return found;
}

// A label's text, when the label exists.
inline void SetText(const TextRef& label, std::string text) {
  if (label) label->SetText(std::move(text));
}
// Shows or hides an object, when it exists.
inline void SetShown(const ObjectRef& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace ramblast

RB_STRUCT(ramblast::UI,
    rb::Field("enemiesComingBar", &ramblast::UI::enemiesComingBar),
    rb::Field("bulletShootingButton", &ramblast::UI::bulletShootingButton),
    rb::Field("missileShootingButton", &ramblast::UI::missileShootingButton),
    rb::Field("healthRecoveryButton", &ramblast::UI::healthRecoveryButton),
    rb::Field("VeradidNosButton", &ramblast::UI::VeradidNosButton),
    rb::Field("nosImage", &ramblast::UI::nosImage),
    rb::Field("healthCountText", &ramblast::UI::healthCountText),
    rb::Field("bulletsCountText", &ramblast::UI::bulletsCountText),
    rb::Field("missilesCountText", &ramblast::UI::missilesCountText),
    rb::Field("nosCountText", &ramblast::UI::nosCountText),
    rb::Field("HealthInfoObject", &ramblast::UI::HealthInfoObject),
    rb::Field("HealthInfoObjectText", &ramblast::UI::HealthInfoObjectText),
    rb::Field("DamageInfoObject", &ramblast::UI::DamageInfoObject),
    rb::Field("DamageInfoObjectText", &ramblast::UI::DamageInfoObjectText),
    rb::Field("totalKillText", &ramblast::UI::totalKillText),
    rb::Field("targetKillText", &ramblast::UI::targetKillText),
    rb::Field("rewardKillText", &ramblast::UI::rewardKillText),
    rb::Field("totalRewardGainText", &ramblast::UI::totalRewardGainText),
    rb::Field("coinsText", &ramblast::UI::coinsText),
    rb::Field("gameOverSurvivalMode", &ramblast::UI::gameOverSurvivalMode),
    rb::Field("gameOverPanel", &ramblast::UI::gameOverPanel),
    rb::Field("gameWinPanel", &ramblast::UI::gameWinPanel),
    rb::Field("playerControlsPanel", &ramblast::UI::playerControlsPanel),
    rb::Field("gamePlayHud", &ramblast::UI::gamePlayHud),
    rb::Field("killPopUp", &ramblast::UI::killPopUp),
    rb::Field("killPopUpText", &ramblast::UI::killPopUpText),
    rb::Field("recoverHealthPannel", &ramblast::UI::recoverHealthPannel),
    rb::Field("bossComingBar", &ramblast::UI::bossComingBar),
    rb::Field("healthSlider", &ramblast::UI::healthSlider),
    rb::Field("CameraParticle", &ramblast::UI::CameraParticle),
    rb::Field("levelFailEffectsContainer", &ramblast::UI::levelFailEffectsContainer),
    rb::Field("filedToSurvivedTextGameObject", &ramblast::UI::filedToSurvivedTextGameObject),
    rb::Field("tryAgainTextGameObject", &ramblast::UI::tryAgainTextGameObject),
    rb::Field("levelWinEffectsContainer", &ramblast::UI::levelWinEffectsContainer),
    rb::Field("survivedTextGameObject", &ramblast::UI::survivedTextGameObject),
    rb::Field("congratulationsTextGameObject", &ramblast::UI::congratulationsTextGameObject),
    rb::Field("mainMenuButton", &ramblast::UI::mainMenuButton),
    rb::Field("retryButton", &ramblast::UI::retryButton),
    rb::Field("nextButton", &ramblast::UI::nextButton))
