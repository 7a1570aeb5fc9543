// The intro shots: the camera sequence switched by the volumes a rig passes, the boss shot ended by the
// boss's arrival, and the anchor that carries an intro to the player's vehicle.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "cameras_test_support.h"
#include "level/cameras/intro_cameras.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

class Intros : public CameraStage {
 protected:
  // Volumes and movers share x 0 and height 20, so a slide along z meets each volume in turn. A
  // volume is 1 m thick: the one at z 5 spans 4.5 to 5.5.
  rb::GameObject* Volume(const std::string& name, const std::string& tag, float z) {
    rb::GameObject* v = world().CreateObject(name);
    v->tag = tag;
    v->transform().SetPosition({0, 20, z});
    auto* box = v->AddComponent<rb::BoxCollider>();
    box->isTrigger = true;
    box->size = {4, 4, 1};
    return v;
  }
  // A kinematic trigger that the test slides along +z.
  rb::GameObject* Mover(const std::string& name, const std::string& tag, bool shown = true) {
    rb::GameObject* m = world().CreateObject(name);
    // Set before the components are added, so a mover made hidden can be given its cameras before
    // its behaviour first runs.
    m->SetActive(shown);
    m->tag = tag;
    m->transform().SetPosition({0, 20, 0});
    auto* body = m->AddComponent<rb::RigidBody>();
    // Kinematic, so that only the test moves it and no force disturbs the slide.
    body->isKinematic = true;
    body->useGravity = false;
    m->AddComponent<rb::SphereCollider>()->isTrigger = true;
    return m;
  }
  // Moves 0.25 m per frame, much less than the thickness of a volume, so none is jumped over. The
  // two frames at the end let the physics report the last contact. A mover already at or past z
  // stays where it is.
  void SlideTo(rb::GameObject* m, float z) {
    while (m->transform().position().z < z) {
      m->transform().SetPosition(m->transform().position() + glm::vec3(0, 0, 0.25f));
      Frames(1);
    }
    Frames(2);
  }
};

TEST_F(Intros, TheSequenceSwitchesCamerasAtThreeVolumesHandsOverTheControlsAndIgnoresAFourth) {
  rb::GameObject* cams[3];
  for (int i = 0; i < 3; ++i) cams[i] = world().CreateObject("Cam " + std::to_string(i + 1));
  Volume("Switch 1", "CamAnim", 5);
  Volume("Not A Switch", "Untagged", 8.5f);
  Volume("Switch 2", "CamAnim", 12);
  Volume("Switch 3", "CamAnim", 18);
  Volume("Switch 4", "CamAnim", 24);
  // Starts hidden because the sequence acts as soon as it is shown, and by then its three cameras
  // must be set.
  rb::GameObject* rig = Mover("Rig", "Untagged", false);
  auto* seq = rig->AddComponent<lookAtPlayer>();
  seq->cam_1 = cams[0];
  seq->cam_2 = cams[1];
  seq->cam_3 = cams[2];
  rig->SetActive(true);
  EXPECT_FALSE(Controls()->activeSelf()) << "hidden as soon as the sequence shows";
  Frames(1);
  auto shown = [&] { return std::vector<bool>{cams[0]->activeSelf(), cams[1]->activeSelf(), cams[2]->activeSelf()}; };
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));

  SlideTo(rig, 6);
  EXPECT_EQ(seq->count, 1);
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
  // Passes right through the untagged volume, which spans z 8 to 9.
  SlideTo(rig, 9.5f);
  EXPECT_EQ(seq->count, 1) << "only camera-switch volumes count";
  // Stops in the middle of the second switch: entering a volume is what counts, not leaving it.
  SlideTo(rig, 12);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(Controls()->activeSelf());
  SlideTo(rig, 18);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(Controls()->activeSelf());
  Controls()->SetActive(false);  // whatever hides them later is not undone by a fourth volume
  SlideTo(rig, 24);
  // The count goes on rising with every switch volume, so a value above 3 is normal and must leave
  // cameras and controls alone.
  EXPECT_EQ(seq->count, 4);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(Controls()->activeSelf());
}

TEST_F(Intros, TheBossShotEndsWhenTheBossArrivesAndNotBefore) {
  rb::GameObject* shot = world().CreateObject("Boss Shot");
  shot->transform().SetPosition({0, 20, 10});
  auto* box = shot->AddComponent<rb::BoxCollider>();
  box->isTrigger = true;
  box->size = {4, 4, 1};
  shot->AddComponent<LoookAtCar>();
  Frames(1);
  EXPECT_FALSE(Controls()->activeSelf());
  rb::GameObject* bystander = Mover("Bystander", "Enemy");
  // Slides through the whole volume, which spans z 9.5 to 10.5, so the bystander has truly entered
  // it and only its tag keeps the shot going.
  SlideTo(bystander, 11);
  EXPECT_TRUE(shot->activeSelf());
  EXPECT_FALSE(Controls()->activeSelf());
  rb::GameObject* boss = Mover("Boss", "Boss");
  SlideTo(boss, 11);
  // The shot hides its own object and gives the controls back together, so neither may happen
  // without the other.
  EXPECT_FALSE(shot->activeSelf());
  EXPECT_TRUE(Controls()->activeSelf());
}

TEST_F(Intros, TheAnchorCarriesTheIntroToThePlayersVehicleTurnedByItsOwnYaw) {
  rb::GameObject* car = Vehicle("Player Car", "Player", {12, 0.5f, -7});
  car->transform().SetEulerAngles({0, 90, 0});
  rb::GameObject* intro = world().CreateObject("Intro");
  // Hidden while it is built, so the anchor does its work at the activation below, with its own
  // yaw and the child camera already in place.
  intro->SetActive(false);
  intro->transform().SetEulerAngles({0, 30, 0});
  rb::GameObject* cam = world().CreateObject("Cam", intro);
  cam->transform().SetLocalPosition({0, 2, -5});
  intro->AddComponent<CutSceneAnchor>();
  intro->SetActive(true);
  EXPECT_NEAR(glm::distance(intro->transform().position(), glm::vec3(12, 0.5f, -7)), 0.0f, 1e-4f);
  // The yaw of the car and the intro's own add up: 90 plus 30 gives 120.
  EXPECT_NEAR(intro->transform().eulerAngles().y, 120.0f, 1e-3f);
  // Five metres behind a car that faces +x, turned 30° further.
  const glm::vec3 behind = glm::angleAxis(glm::radians(120.0f), glm::vec3(0, 1, 0)) * glm::vec3(0, 2, -5);
  // Turning (0, 2, -5) by 120 degrees about the vertical gives about (-4.33, 2, 2.5), so the
  // camera ends near (7.67, 2.5, -4.5): the child keeps its local offset and is carried along with
  // its parent.
  EXPECT_NEAR(glm::distance(cam->transform().position(), glm::vec3(12, 0.5f, -7) + behind), 0.0f, 1e-3f);
}

}  // namespace
