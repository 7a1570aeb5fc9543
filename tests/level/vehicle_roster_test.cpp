// The game's vehicles: every player vehicle and every enemy class loads, stands on its wheels, drives off
// when the throttle is held; the showroom's figures (prices, hit points, ram damage) come from the roster
// file the vehicle generator writes, agree with the templates, and tell the vehicles apart.
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "level/game_objects_container.h"
#include "level/prefabs_container.h"
#include "level_test_support.h"
#include "platform/core/content_library.h"
#include "platform/core/template.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/car_controller.h"
#include "platform/weapons/damage.h"
#include "platform/weapons/weapon_controller.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

nlohmann::json Roster() {
  std::ifstream in(std::string(RAMBLAST_SOURCE_DIR) + "/content/vehicles/VehicleRoster.json");
  return nlohmann::json::parse(in);
}

std::vector<std::string> EnemyTemplates() {
  return {"templates/enemies/raider.json", "templates/enemies/scout.json",   "templates/enemies/gunner.json",
          "templates/enemies/bomber.json", "templates/enemies/brute.json",   "templates/enemies/warlord.json",
          "templates/enemies/overlord.json", "templates/enemies/behemoth.json"};
}

class VehicleRoster : public LevelTest {
 protected:
  // A flat, empty ground in a world on the game's content.
  void FlatGround() {
    NewGameWorld();
    rb::PhysicsSystem::Of(world());
    rb::GameObject* g = world().CreateObject("Ground");
    g->transform().SetPosition({0, -0.5f, 0});
    auto* box = g->AddComponent<rb::BoxCollider>();
    box->size = {600, 1, 600};
    box->Refresh();
  }

  struct Drive {
    float metres = 0, upright = 0;
    int wheelsDown = 0;
    float restGap = 0;  // between the body model's wheel and the wheel the car placed, at rest
  };

  // Puts the vehicle down, lets it settle, holds the throttle for three seconds.
  Drive DriveOff(const std::string& path) {
    std::shared_ptr<const rb::Template> t = world().content().LoadTemplate(path);
    rb::GameObject* car = world().Instantiate(*t, glm::vec3(0, 1.5f, 0), glm::quat(1, 0, 0, 0));
    // Enemies drive themselves: take the wheel from their AI so only the throttle below moves them.
    for (rb::Behaviour* b : car->GetComponents<rb::Behaviour>())
      if (b->typeName() == "AIDriver") b->SetEnabled(false);
    auto* cc = car->GetComponent<rb::CarController>();
    EXPECT_NE(cc, nullptr) << path;
    Drive d;
    if (!cc) return d;
    Frames(90);
    rb::GameObject* wheel = cc->wheelModels.empty() ? nullptr : cc->wheelModels[0].get();
    if (wheel) {
      // The body model was authored standing on its wheels: the wheel the physics puts down should be
      // where the model had it, so the body neither floats above nor sinks into its tyres.
      const glm::vec3 placed = car->transform().InverseTransformPoint(wheel->transform().position());
      const glm::vec3 authored = glm::vec3(-cc->trackWidth / 2, 0, cc->frontAxle);
      d.restGap = std::abs(placed.y - (car->transform().Find("Model")->localPosition().y +
                                       cc->wheelRadius)) +
                  std::abs(placed.x - authored.x) + std::abs(placed.z - authored.z);
    }
    const glm::vec3 start = car->transform().position();
    cc->controls.throttle = 1;
    Frames(180);
    d.metres = glm::dot(car->transform().position() - start, glm::vec3(0, 0, 1));
    d.upright = car->transform().up().y;
    d.wheelsDown = cc->wheelsOnGround();
    world().Destroy(car);
    Frames(1);
    return d;
  }
};

TEST_F(VehicleRoster, EveryVehicleStandsOnItsWheelsAndDrivesOffWhenTheThrottleIsHeld) {
  FlatGround();
  const nlohmann::json roster = Roster();
  std::vector<std::string> paths;
  for (const auto& e : roster["vehicles"]) paths.push_back(e["template"]);
  for (const std::string& p : EnemyTemplates()) paths.push_back(p);
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    Drive d = DriveOff(path);
    EXPECT_GT(d.metres, 10.0f);
    EXPECT_GT(d.upright, 0.95f);
    EXPECT_EQ(d.wheelsDown, 4);
    EXPECT_LT(d.restGap, 0.08f);
  }
}

TEST_F(VehicleRoster, TheRosterListsThePlayersVehiclesInTheirOrderWithRisingPricesAndFiguresTheyCarry) {
  NewGameWorld();
  const nlohmann::json roster = Roster().at("vehicles");
  auto prefabs = world().content().LoadAsset("PrefabsContainer");
  auto* container = dynamic_cast<const PrefabsContainer*>(prefabs.get());
  ASSERT_NE(container, nullptr);
  ASSERT_EQ(roster.size(), 25u);
  ASSERT_EQ(container->playerPrefabs.size(), roster.size());
  int lastPrice = -1;
  std::set<std::pair<int, int>> bars;
  for (size_t i = 0; i < roster.size(); ++i) {
    const nlohmann::json& e = roster[i];
    SCOPED_TRACE(e["name"].get<std::string>());
    EXPECT_EQ(e["index"], i);
    EXPECT_EQ(container->playerPrefabs[i]->path(), e["template"].get<std::string>());
    const int price = e["price"];
    EXPECT_GT(price, lastPrice);
    lastPrice = price;
    // The template plays with the figures the roster shows (20 times them on the bars, which read
    // HP / 10000 and hitDamage / 1000 and must stay within 0..1).
    rb::GameObject* car = world().Instantiate(*container->playerPrefabs[i], glm::vec3(i * 10.0f, 50, 0), glm::quat(1, 0, 0, 0));
    auto* damage = car->GetComponent<rb::DamageComponent>();
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->HP, e["HP"].get<float>());
    EXPECT_EQ(damage->hitDamage, e["hitDamage"].get<int>());
    EXPECT_EQ(e["showroomHP"].get<int>(), 20 * e["HP"].get<int>());
    EXPECT_EQ(e["showroomHitDamage"].get<int>(), 20 * e["hitDamage"].get<int>());
    EXPECT_LE(e["showroomHP"].get<int>(), 10000);
    EXPECT_LE(e["showroomHitDamage"].get<int>(), 1000);
    bars.insert({e["showroomHP"].get<int>(), e["showroomHitDamage"].get<int>()});
    // Its weapons: a gun and a missile launcher, each shooting from a muzzle on its model.
    auto* weapons = car->GetComponentInChildren<rb::WeaponController>(true);
    ASSERT_NE(weapons, nullptr);
    ASSERT_EQ(weapons->launchers.size(), 2u);
    for (const rb::Launcher& l : weapons->launchers) {
      ASSERT_TRUE(l.muzzle.get());
      EXPECT_TRUE(l.muzzle->transform().IsChildOf(car->transform().Find("Model")));
    }
    // Gone before the next one comes: the player's behaviours keep one of their kind.
    world().Destroy(car);
    Frames(1);
  }
  EXPECT_EQ(roster[0]["price"], 0);
  EXPECT_EQ(bars.size(), roster.size()) << "two vehicles show the same bars";
  // The daily rewards give vehicles 13 and 22 away.
  EXPECT_GT(roster.size(), 22u);
}

// The look: every vehicle is a model of many parts with wheels of their own and a driver whose joints a
// pose can turn, and no two vehicles share a silhouette (their overall sizes differ).
TEST_F(VehicleRoster, EveryModelHasWheelsADriverAndASilhouetteOfItsOwn) {
  NewGameWorld();
  std::set<std::tuple<int, int, int>> sizes;
  const nlohmann::json roster = Roster();
  for (const auto& e : roster["vehicles"]) {
    const std::string body = e["body"];
    SCOPED_TRACE(body);
    rb::GameObject* m = world().Instantiate(*world().content().LoadTemplate(body));
    EXPECT_GT(m->GetComponentsInChildren<rb::MeshRenderer>().size(), 40u);
    for (const char* w : {"Wheel FL", "Wheel FR", "Wheel BL", "Wheel BR"}) EXPECT_NE(m->transform().Find(w), nullptr) << w;
    for (const char* joint : {"Driver/Torso/Shoulder L/Elbow L/Hand L", "Driver/Torso/Shoulder R/Elbow R/Hand R",
                              "Driver/Hip L/Knee L/Foot L", "Driver/Hip R/Knee R/Foot R", "Steering/Grip L",
                              "Pedals/Throttle", "Gun/Muzzle", "Launcher/Muzzle"})
      EXPECT_NE(m->transform().Find(joint), nullptr) << joint;
    const rb::VisibleBounds b = rb::VisibleBoundsOf(*m);
    const glm::vec3 size = (b.max - b.min) * 10.0f;  // decimetres
    sizes.insert({static_cast<int>(size.x), static_cast<int>(size.y), static_cast<int>(size.z)});
    world().Destroy(m);
  }
  EXPECT_EQ(sizes.size(), 25u);
}

}  // namespace
