// The game's own content: every level's AI groups start hidden and are woken by a cut-scene zone of the
// level, the environment's intro runs and hands the controls over (a boss level's after its boss shot), and
// the result panels show the orbit camera.
#include <set>

#include <gtest/gtest.h>

#include "enemies/ai_group.h"
#include "enemies/enemies_shoot.h"
#include "level/cameras/cut_scene_camera_controller.h"
#include "level/cameras/cut_scene_camera_init.h"
#include "level/cameras/intro_cameras.h"
#include "level/cameras/orbit_cameras.h"
#include "level/cameras/slow_mo.h"
#include "level/game_objects_container.h"
#include "level/level_controller.h"
#include "level/level_test_support.h"
#include "level/result_panel.h"
#include "level/ui_objects_container.h"
#include "platform/core/template.h"
#include "platform/render/camera.h"
#include "platform/render/look_at_constraint.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

class CameraContent : public LevelTest {
 protected:
  // Asks for activeInHierarchy, so controls under a hidden parent count as hidden too.
  bool ControlsShown() { return UiObjectsContainer::Instance()->vehicleControlsCanvas->activeInHierarchy(); }
  // Looks into the templates the group would spawn, because a sleeping group has no live enemies
  // to inspect. Only behaviours on the root of a template are examined, so a boss mark placed on a
  // child object would go unnoticed. A group without templates has no boss.
  static bool SpawnsABoss(const AIGroup& group) {
    for (const auto& t : group.m_Prefabs) {
      const rb::GameObject& root = t->root();
      for (const auto& b : root.behaviours())
        if (const auto* marks = dynamic_cast<const EnemiesShoot*>(b.get()); marks && marks->isBoss) return true;
    }
    return false;
  }
};

TEST_F(CameraContent, EveryLevelWakesItsGroupsFromAZoneAndItsIntroHandsOverTheControls) {
  // Every level template once: arcade and coins levels, survival in each environment, free mode.
  const Choice choices[] = {{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 2, 0, 0},
                            {1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 0, 0}, {2, 0, 0, 0}};
  for (const Choice& c : choices) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " env " << c.environment << " level " << c.level);
    // A new world for each choice, so that no preference, time layer or object of one level
    // reaches the next.
    NewGameWorld();
    StartLevel(c);
    rb::GameObject* level = GameObjectsContainer::Instance()->levelController->gameObject();

    // Filled from all zones before any group is checked, since a group may be listed by any zone
    // of the level.
    std::set<const AIGroup*> woken;
    // The true argument includes hidden objects in the search; the groups below are asleep and
    // would be missed without it.
    std::vector<CutSceneCameraInit*> zones = level->GetComponentsInChildren<CutSceneCameraInit>(true);
    ASSERT_FALSE(zones.empty()) << "a level without a cut-scene zone never wakes its groups";
    for (CutSceneCameraInit* zone : zones) {
      // Assertions rather than expectations, because the lines after them follow these pointers.
      ASSERT_TRUE(zone->cameraObject) << zone->gameObject()->Path();
      auto* shot = zone->cameraObject->GetComponent<CutSceneCameraController>();
      ASSERT_TRUE(shot) << zone->gameObject()->Path();
      ASSERT_TRUE(shot->lookAtConstraint);
      // The constraint has to sit on the object that carries the lens, or the shot would turn
      // something other than its camera.
      EXPECT_TRUE(shot->lookAtConstraint->GetComponent<rb::Camera>());
      EXPECT_FALSE(zone->cameraObject->activeSelf()) << "shots wait for their vehicle";
      for (const auto& g : zone->EnemyInstantiatorToEnable) woken.insert(g.get());
    }
    bool boss = false;
    for (AIGroup* group : level->GetComponentsInChildren<AIGroup>(true)) {
      EXPECT_FALSE(group->gameObject()->activeSelf()) << group->gameObject()->Path() << " is awake before the player";
      EXPECT_TRUE(woken.count(group)) << group->gameObject()->Path() << " is woken by no zone";
      boss = boss || SpawnsABoss(*group);
    }
    for (SlowMo* slow : level->GetComponentsInChildren<SlowMo>(true)) {
      ASSERT_TRUE(slow->actionCam) << slow->gameObject()->Path();
      EXPECT_TRUE(slow->actionCam->GetComponent<rb::Camera>());
    }
    // Compared for equality, so both mistakes fail: a boss without a preview, and a preview in a
    // level that spawns no boss.
    const bool bossShot = !level->GetComponentsInChildren<LoookAtCar>(true).empty();
    EXPECT_EQ(bossShot, boss) << "a level with a boss previews it, and only such a level";

    if (c.mode == 2) continue;  // free mode has no intro
    // 90 frames are 1.5 s, so an intro that ends sooner than that fails here.
    Frames(90);
    EXPECT_FALSE(ControlsShown()) << "the intro keeps the controls hidden";
    // One counter runs through all the waits below, so the limits are totals and not separate
    // allowances. If the controls arrive at frame 200, the boss shot has 400 frames left to begin,
    // and it must be over by frame 900.
    int frames = 0;
    while (!ControlsShown() && frames < 600) Frames(1), ++frames;
    EXPECT_TRUE(ControlsShown()) << "the intro never handed over the controls";
    if (bossShot) {
      while (ControlsShown() && frames < 600) Frames(1), ++frames;
      EXPECT_FALSE(ControlsShown()) << "the boss shot follows the intro";
      while (!ControlsShown() && frames < 900) Frames(1), ++frames;
      EXPECT_TRUE(ControlsShown()) << "the boss shot never ended";
    }
    // Two more seconds with the controls still up show that nothing hides them again after the
    // handover.
    Frames(120);
    EXPECT_TRUE(ControlsShown());
    // A camera of depth 3 or more still in the draw order here was left on by an intro or a shot
    // and would cover the driving view.
    for (rb::Camera* cam : rb::Camera::DrawOrder(world()))
      EXPECT_LT(cam->depth, 3) << cam->gameObject()->Path() << " still draws over the play";
  }
}

TEST_F(CameraContent, TheResultPanelsShowTheOrbitCameraAroundThePlayersVehicle) {
  NewGameWorld();
  StartLevel({0, 0, 0, 0});
  Frames(2);
  GameObjectsContainer& registry = *GameObjectsContainer::Instance();
  for (const ObjectRef& panel : {registry.ui.gameWinPanel, registry.ui.gameOverPanel, registry.ui.gameOverSurvivalMode}) {
    ASSERT_TRUE(panel);
    SCOPED_TRACE(panel->Path());
    auto* result = panel->GetComponent<ResultPanel>();
    ASSERT_TRUE(result && result->showcaseCamera);
    auto* orbit = result->showcaseCamera->GetComponent<CameraClass>();
    ASSERT_TRUE(orbit);
    EXPECT_EQ(orbit->target.get(), registry.playerGameObject.get());
    EXPECT_FALSE(result->showcaseCamera->enabled());
    // The panel switches its camera in the same call, in both directions, so no frame runs before
    // these checks.
    panel->SetActive(true);
    EXPECT_TRUE(result->showcaseCamera->enabled());
    // The orbit camera places itself during a frame; only then does its distance from the vehicle
    // equal the configured one.
    Frames(1);
    EXPECT_NEAR(glm::distance(orbit->transform().position(), registry.playerGameObject->transform().position()),
                orbit->distance, 1e-3f);
    // Hidden again before the next panel, whose own check expects its camera to start switched
    // off.
    panel->SetActive(false);
    EXPECT_FALSE(result->showcaseCamera->enabled());
  }
}

}  // namespace
