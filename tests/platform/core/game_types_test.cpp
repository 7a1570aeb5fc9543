// Checks of the engine over every type the game registers, so this program links every folder of the game:
// the registry holds no clashes, a template's clone keeps every field, and a new World starts from the
// class-wide values of program start.
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "persistence/data_container.h"
#include "platform/audio/audio_system.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/store/store_system.h"
#include "resources/health_bar.h"

using namespace rb;
using ramblast::Data_Container;
using ramblast::HealthBarScript;

namespace {

RunOptions GameContent() {
  RunOptions o;
  o.contentDir = std::string(RAMBLAST_SOURCE_DIR) + "/content";
  return o;
}

// Every object path of the file leads to one object, which carries one behaviour of every type, so a
// reference of any type reads.
class ProbeContext : public LoadContext {
 public:
  ProbeContext(GameObject& holder, ContentLibrary& library) : holder_(holder), library_(library) {}
  GameObject* ResolvePath(std::string_view) override { return &holder_; }
  ContentLibrary& library() override { return library_; }
  const std::string& file() const override { return file_; }

 private:
  GameObject& holder_;
  ContentLibrary& library_;
  std::string file_ = "probe.json";
};

// Tried in order until one reads into the field and leaves it different from a fresh object's: plain
// values, object paths, a template, an asset and a picture of the game's content, and names of the
// enumerations content writes by name.
const std::vector<json>& SampleValues() {
  static const std::vector<json> values = json::parse(R"([
    true, false, 7, 1, 2, 0.375, -0.625, "/Holder",
    "templates/props/barrel.json", "GameSettings", "textures/grass.png",
    "Nothing", "ExponentialSquared", "cylinder", "Radial360", "LowerRight",
    [0.375, 0.625], [0.375, 0.625, 0.875], [0.375, 0.625, 0.875, 0.125],
    [7], [1], [0.375], ["/Holder"], ["templates/props/barrel.json"], [true], [{}], {}
  ])");
  return values;
}

bool IsCopyableBehaviour(const TypeInfo& t) { return t.kind == TypeKind::Behaviour && t.create && t.clone; }

}  // namespace

TEST(GameTypes, RegisterWithoutClashes) { EXPECT_EQ(Registry::Get().problems(), std::vector<std::string>{}); }

TEST(GameTypes, ACloneOfATemplateKeepsEveryRegisteredFieldOfEveryType) {
  World w(GameContent());
  GameObject holder("Holder");
  for (const TypeInfo* type : Registry::Get().All())
    if (type->kind == TypeKind::Behaviour && type->create) holder.AddComponent(*type);
  ProbeContext ctx(holder, w.content());

  std::vector<std::string> unchecked;
  std::vector<std::string> checkedCar;
  for (const TypeInfo* type : Registry::Get().All()) {
    if (!IsCopyableBehaviour(*type)) continue;
    type->ForEachField([&](const FieldInfo& f) {
      const std::string name = type->name + "." + f.name;
      if (!f.same) {
        unchecked.push_back(name + " (its type cannot be compared)");
        return;
      }
      std::unique_ptr<Object> fresh = type->create();
      std::unique_ptr<Object> tmpl = type->create();
      bool set = false;
      for (const json& v : SampleValues()) {
        try {
          f.read(*tmpl, v, ctx);
        } catch (const std::exception&) {
          continue;
        }
        if ((set = !f.same(*tmpl, *fresh))) break;
      }
      if (!set) {
        unchecked.push_back(name + " (no sample value reads into it)");
        return;
      }
      std::unique_ptr<Behaviour> clone = type->clone(static_cast<const Behaviour&>(*tmpl));
      EXPECT_TRUE(f.same(*clone, *tmpl)) << name << " is lost when a template is cloned";
      if (type->name == "CarController") checkedCar.push_back(f.name);
    });
  }
  // Every setting of the car, whose copy was once written out by hand.
  size_t carFields = 0;
  Registry::Get().Find("CarController")->ForEachField([&](const FieldInfo&) { ++carFields; });
  EXPECT_EQ(checkedCar.size(), carFields);
  for (const auto& u : unchecked) std::cout << "not checked: " << u << "\n";
}

TEST(GameTypes, ASecondWorldStartsWithTheClassWideValuesOfProgramStart) {
  static int extraGrants = 0;
  {
    World first;
    StoreSystem::Install(first, "");
    HealthBarScript::health = 42;
    Data_Container::currentRewardedAdId = 5;
    Data_Container::SetRewardGrant(5, [] { ++extraGrants; });
    Data_Container::SetRewardGrant(1, nullptr);  // this World took the coin reward away
    Audio().SetMasterVolume(0.25f);              // no audio system in this World: the silent stand-in
    Audio().PlayMusic("Music");
  }
  World second;
  KeyValueStore& store = StoreSystem::Install(second, "")->store();
  EXPECT_EQ(HealthBarScript::health, 0);
  EXPECT_EQ(Data_Container::currentRewardedAdId, 0);
  EXPECT_FLOAT_EQ(Audio().masterVolume(), 1.0f);
  EXPECT_EQ(Audio().currentMusic(), "");

  Data_Container::currentRewardedAdId = 5;  // installed by the last World only
  Data_Container::RewardedAdWatched();
  EXPECT_EQ(extraGrants, 0);
  Data_Container::currentRewardedAdId = 1;  // installed at program start
  Data_Container::RewardedAdWatched();
  EXPECT_EQ(store.GetInt("Coins"), 1000);
}
