// The showroom: locks and offers on a fresh store, buying (exact balance, too little, kept after a
// restart), the bars' targets and easing, the coin labels, the locked-vehicle guard of the level, and
// content whose lists disagree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontend/vehicle_ownership.h"
#include "frontend/vehicle_selection.h"
#include "menu_test_support.h"
#include "platform/core/content_error.h"
#include "platform/core/log.h"
#include "platform/render/quality.h"
#include "platform/weapons/damage.h"

using namespace ramblast;

namespace {

// Builds a showroom of any size in code. The data directory is passed through to MenuTest so that
// the restart test can open two showrooms, one after the other, on the same stored data.
class Showroom : public test::MenuTest {
 protected:
  explicit Showroom(const std::string& dataDir = "") : MenuTest(dataDir) {}

  // `count` display vehicles with hit points and hit damage, prices 100 × index.
  VehicleSelection* Build(int count, float hp = 4000, int hitDamage = 500) {
    rb::GameObject* root = Object("Vehicle Selection");
    auto* vs = root->AddComponent<VehicleSelection>();
    for (int i = 0; i < count; ++i) {
      rb::GameObject* car = Object("Car " + std::to_string(i), root, i == 0);
      auto* d = car->AddComponent<rb::DamageComponent>();
      d->HP = hp;
      d->hitDamage = hitDamage;
      d->removeOnDeath = false;
      vs->VehicleArray.emplace_back(car);
      vs->lockimage.emplace_back(Object("Lock " + std::to_string(i), car, false));
      // Three cars cost 0, 100 and 200, so the first one is free and the prices in the tables
      // below follow from the index.
      vs->vehiclesPrice.push_back(100 * i);
    }
    vs->playButton = Object("Play", root);
    vs->RequireCoinsButton = Object("Buy", root);
    auto* priceObj = Object("Price", root);
    vs->RequiresCoinsText = priceObj->AddComponent<rb::ui::Text>();
    vs->DontEnoughCoins = Object("Not Enough", root);
    vs->coinTexts.emplace_back(Object("Coins", root)->AddComponent<rb::ui::Text>());
    // The loop runs over the addresses of the three fields, because each new image has to be
    // stored in the field itself and not in a copy.
    for (auto* bar : {&vs->raceFillBar, &vs->brakeFillBar, &vs->handlingFillBar}) {
      auto* img = Object("Bar", root)->AddComponent<rb::ui::Image>();
      img->SetFillAmount(0);
      *bar = img;
    }
    // Start runs in this frame and works on the lists, labels and bars, so all of them must be
    // wired before it.
    Frame();  // Start
    return vs;
  }
  // An unset or destroyed reference counts as hidden, so callers need no null check of their own.
  static bool Shown(const rb::Ref<rb::GameObject>& o) { return o && o->activeSelf(); }
};

// Play and buy exclude each other: the free vehicle 0 offers play, while vehicles 1 and 2 show
// their lock, the buy button and their price.
TEST_F(Showroom, AFreshStoreOffersOnlyTheFirstVehicle) {
  VehicleSelection* vs = Build(3);
  EXPECT_EQ(rb::GraphicsQuality::Of(*world).level(), VehicleSelection::kShowroomQualityLevel);
  EXPECT_FALSE(Shown(vs->DontEnoughCoins));
  struct Case { int vehicle; bool lock, play, buy; const char* price; };
  const Case cases[] = {{0, false, true, false, "0"}, {1, true, false, true, "100"}, {2, true, false, true, "200"}};
  for (const Case& c : cases) {
    vs->SelectVehicle(c.vehicle);
    Frame();
    EXPECT_EQ(Shown(vs->lockimage[c.vehicle]), c.lock) << c.vehicle;
    EXPECT_EQ(Shown(vs->playButton), c.play) << c.vehicle;
    EXPECT_EQ(Shown(vs->RequireCoinsButton), c.buy) << c.vehicle;
    EXPECT_EQ(vs->RequiresCoinsText->GetText(), c.price) << c.vehicle;
    // Browsing stores the vehicle even when it is locked; only the shown one is visible.
    EXPECT_EQ(GetInt("CurrentVehicle"), c.vehicle);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Shown(vs->VehicleArray[i]), i == c.vehicle);
  }
}

// Vehicle 2 costs 200. A balance of 200 buys it and leaves 0, 199 is one short and stays 199, and
// 1000 leaves 800. A refusal must change neither the coins nor the ownership, and shows the notice
// instead.
TEST_F(Showroom, BuyingChargesThePriceOnlyWhenTheBalanceCoversIt) {
  struct Case { int coins; bool bought; int after; };
  const Case cases[] = {{200, true, 0}, {199, false, 199}, {0, false, 0}, {1000, true, 800}};
  for (const Case& c : cases) {
    // The store lives on from row to row, so the purchase made in the first row would make the
    // second row's vehicle owned already. The unlock flags are static and outlive the showroom
    // too; Build() brings them back in line with the store, which is why the key goes before it.
    rb::PlayerPrefs::DeleteKey("VehiclePurchaseIndex2");
    VehicleSelection* vs = Build(3);
    // Written after Start has run, so a balance remembered from Start would give the wrong answer
    // here.
    SetInt("Coins", c.coins);
    vs->SelectVehicle(2);
    rb::log::Capture log;
    // Purchase takes no argument and acts on the vehicle selected last.
    vs->Purchase();
    EXPECT_EQ(GetInt("Coins"), c.after) << c.coins;
    EXPECT_EQ(GetInt("VehiclePurchaseIndex2"), c.bought ? 1 : 0) << c.coins;
    EXPECT_EQ(VehicleSelection::unlockVehicleFlag[2], c.bought) << c.coins;
    EXPECT_EQ(Shown(vs->DontEnoughCoins), !c.bought) << c.coins;
    EXPECT_EQ(Shown(vs->playButton), c.bought) << c.coins;
    EXPECT_EQ(Shown(vs->lockimage[2]), !c.bought) << c.coins;
    EXPECT_TRUE(log.Contains(c.bought ? "unlockvehicleflageTruefrom index2" : "sorry better luck next time"));
    if (!c.bought) {
      vs->closeEnoughCoins();
      EXPECT_FALSE(Shown(vs->DontEnoughCoins));
    }
    world->DestroyImmediate(vs->gameObject());
  }
}

// The race target is hit damage / 1000 and the handling target is hit points / 10000, so 300 and
// 5000 give 0.3 and 0.5. The brake target depends on the vehicle's index alone, and the rows fit
// (6 + index) / 40: 6/40 = 0.15 for vehicle 0, 13/40 for vehicle 7 and 20/40 = 0.5 for vehicle 14.
TEST_F(Showroom, BarsEaseTowardTheShownVehiclesFigures) {
  struct Case { int vehicle; float hp; int hitDamage; float race, brake, handling; };
  const Case cases[] = {
      {0, 5000, 300, 0.3f, 0.15f, 0.5f},
      {14, 10000, 1000, 1.0f, 0.5f, 1.0f},
      {7, 2500, 0, 0.0f, 13.0f / 40.0f, 0.25f},
  };
  for (const Case& c : cases) {
    // Fifteen vehicles are needed for index 14 to exist.
    VehicleSelection* vs = Build(15, c.hp, c.hitDamage);
    vs->SelectVehicle(c.vehicle);
    EXPECT_FLOAT_EQ(vs->RaceTarget(), c.race);
    EXPECT_FLOAT_EQ(vs->BrakeTarget(), c.brake);
    EXPECT_FLOAT_EQ(vs->HandlingTarget(), c.handling);
    // Build() has already run a frame, which may have moved the bars, so they are emptied again to
    // count the easing from zero.
    for (auto* bar : {&vs->raceFillBar, &vs->brakeFillBar, &vs->handlingFillBar}) (*bar)->SetFillAmount(0);
    Frame();
    EXPECT_FLOAT_EQ(vs->brakeFillBar->GetFillAmount(), c.brake * 0.05f);  // one frame: 5 % of the way
    Frame();
    // A frame closes 5 % of what is left, so after two frames 0.95 × 0.95 = 0.9025 of the way
    // remains. A target of 0.5 then stands at 0.5 × 0.0975 = 0.04875.
    EXPECT_FLOAT_EQ(vs->handlingFillBar->GetFillAmount(), c.handling * (1 - 0.95f * 0.95f));
    world->DestroyImmediate(vs->gameObject());
  }
}

// The balance changes behind the showroom's back, with no call to tell it, so the label has to be
// refreshed from the store by the frame itself.
TEST_F(Showroom, CoinLabelsFollowTheBalanceWithinAFrame) {
  VehicleSelection* vs = Build(2);
  SetInt("Coins", 4321);  // as another screen would
  Frame();
  EXPECT_EQ(vs->coinTexts[0]->GetText(), "4321");
}

// VehicleToPlay tries three answers in order: the stored choice if it is owned, then the owned
// vehicle chosen last, then vehicle 0. With 3 chosen, 1 and 2 owned and 2 chosen last, it gives 2.
TEST_F(Showroom, ALockedChoiceNeverReachesTheLevel) {
  struct Case { int chosen; std::vector<int> owned; int lastOwnedChosen; int played; };
  const Case cases[] = {
      {2, {}, -1, 0},      // nothing bought: the free vehicle
      {2, {1}, 1, 1},      // the owned vehicle chosen last
      {1, {1}, 1, 1},      // owned: played as chosen
      {3, {1, 2}, 2, 2},
      {-4, {}, -1, 0},     // a stored value no showroom writes
  };
  for (const Case& c : cases) {
    // Ownership left by the row before would change the result. Vehicle 0 needs no key, as it is
    // owned without a purchase.
    for (int i = 1; i < 5; ++i) rb::PlayerPrefs::DeleteKey("VehiclePurchaseIndex" + std::to_string(i));
    rb::PlayerPrefs::DeleteKey(VehicleOwnership::kLastOwnedKey);
    for (int v : c.owned) SetInt("VehiclePurchaseIndex" + std::to_string(v), 1);
    // A value of -1 in the table means that no owned vehicle was chosen before, so the key stays
    // absent.
    if (c.lastOwnedChosen >= 0) VehicleOwnership::RememberChosen(c.lastOwnedChosen);
    SetInt("CurrentVehicle", c.chosen);
    rb::log::Capture log;
    EXPECT_EQ(VehicleOwnership::VehicleToPlay(), c.played) << c.chosen;
    EXPECT_EQ(GetInt("CurrentVehicle"), c.chosen);  // the stored choice stays as the showroom left it
    // The log line appears exactly when the choice is not owned, and the negative number counts as
    // not owned.
    EXPECT_EQ(log.Contains("has not been bought"), !VehicleOwnership::IsOwned(c.chosen));
  }
}

// The screen opens on its first vehicle whatever was stored; play makes the vehicle shown the one played.
TEST_F(Showroom, PlayTakesTheVehicleShown) {
  // Vehicle 2 is both owned and stored, so a result of 0 below can come only from the vehicle on
  // display, not from a lock.
  SetInt("VehiclePurchaseIndex2", 1);
  SetInt("CurrentVehicle", 2);
  VehicleSelection* vs = Build(3);
  EXPECT_EQ(vs->vehiclenum, 0);
  vs->PlayButtonClick();
  EXPECT_EQ(GetInt("CurrentVehicle"), 0);
  EXPECT_EQ(VehicleOwnership::VehicleToPlay(), 0);
  vs->gameObject()->SetActive(true);
  vs->SelectVehicle(1);  // locked: browsed and stored, but play is not offered and does not take it
  vs->PlayButtonClick();
  EXPECT_EQ(GetInt("CurrentVehicle"), 1);
}

// Owns just the directory and no world, because the test needs two showrooms in sequence and
// creates them itself. The process id in the name keeps test runs that overlap from sharing a
// store.
class ShowroomAfterRestart : public ::testing::Test {
 protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("ramblast-showroom-" + std::to_string(::getpid()));
  // The showrooms are locals of the test body and are gone by now, so nothing still uses the
  // directory.
  void TearDown() override { std::filesystem::remove_all(dir); }
};

// Turns the fixture into an object that a test can create by hand. The empty TestBody is needed
// because googletest declares it pure virtual, and the using lines make the protected helpers
// public. As googletest does not run this object, its SetUp and TearDown are not called;
// construction and destruction do all the work.
class ShowroomIn : public Showroom {
 public:
  explicit ShowroomIn(const std::string& d) : Showroom(d) {}
  void TestBody() override {}
  using Showroom::Build;
  using Showroom::Frame;
  using Showroom::Shown;
};

TEST_F(ShowroomAfterRestart, ABoughtVehicleStaysOwned) {
  std::filesystem::create_directories(dir);
  {
    // The inner block ends the first run before the second opens the same directory.
    ShowroomIn run(dir.string());
    VehicleSelection* vs = run.Build(3);
    // Exactly the price of vehicle 1, so the purchase goes through and brings the balance to 0.
    rb::PlayerPrefs::SetInt("Coins", 100);
    vs->SelectVehicle(1);
    vs->Purchase();
    run.Frame();  // the store commits at the end of the frame
  }
  // The flags are static and would still say that vehicle 1 is owned. Once they are cleared, only
  // the saved store can set the flag checked below.
  VehicleSelection::unlockVehicleFlag.fill(false);  // as in a new process
  VehicleSelection::unlockVehicleFlag[0] = true;
  ShowroomIn run(dir.string());
  VehicleSelection* vs = run.Build(3);
  EXPECT_EQ(rb::PlayerPrefs::GetInt("Coins", 0), 0);
  EXPECT_TRUE(VehicleSelection::unlockVehicleFlag[1]);
  EXPECT_FALSE(ShowroomIn::Shown(vs->lockimage[1]));
  EXPECT_TRUE(ShowroomIn::Shown(vs->lockimage[2]));
}

// Content whose lists disagree is refused at load, naming the field, whichever order the fields are in.
TEST(ShowroomContent, ListsThatDisagreeAreRefused) {
  const auto dir = std::filesystem::temp_directory_path() / ("ramblast-showroom-content-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "scenes");
  // Makes the JSON children C0, C1 and so on, which the paths built next refer to as /Root/C0,
  // /Root/C1. The comma goes before every entry but the first, so a count of 0 would give an empty
  // list.
  auto objects = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(i ? "," : "") + "{\"name\": \"C" + std::to_string(i) + "\"}";
    return s;
  };
  auto paths = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(i ? "," : "") + "\"/Root/C" + std::to_string(i) + "\"";
    return s;
  };
  auto ints = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(i ? "," : "") + std::to_string(i * 10);
    return s;
  };
  // A null field marks content that must load; otherwise the error has to name that field.
  struct Case { int vehicles, locks, prices; bool pricesFirst; const char* field; };
  // Both mismatches are tried with the prices before and after the other lists, since a check made
  // while reading could see just the lists read so far. The size limit lies between 25, which
  // loads, and 26, which is refused under VehicleArray even though its lists agree.
  const Case cases[] = {
      {3, 2, 3, false, "lockimage"}, {3, 3, 2, false, "vehiclesPrice"}, {3, 3, 2, true, "vehiclesPrice"}, {3, 2, 3, true, "lockimage"},
      {26, 26, 26, false, "VehicleArray"}, {3, 3, 3, false, nullptr}, {25, 25, 25, true, nullptr},
  };
  for (const Case& c : cases) {
    // There are as many objects as the longer list needs, so every path resolves and the lengths
    // are the one thing that can be wrong.
    const int objs = std::max({c.vehicles, c.locks});
    std::string vs = "\"VehicleArray\": [" + paths(c.vehicles) + "], \"lockimage\": [" + paths(c.locks) + "]";
    std::string pr = "\"vehiclesPrice\": [" + ints(c.prices) + "]";
    std::string fields = c.pricesFirst ? pr + ", " + vs : vs + ", " + pr;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the world loads it. Opening it also discards the previous row's content.
    std::ofstream(dir / "scenes" / "S.json") << "{\"objects\": [{\"name\": \"Root\", \"children\": [" << objects(objs)
                                             << "], \"behaviours\": [{\"type\": \"VehicleSelection\", " << fields
                                             << "}]}]}";
    rb::RunOptions o;
    o.contentDir = dir.string();
    rb::World world(o);
    rb::StoreSystem::Install(world, "");
    if (!c.field) {
      EXPECT_NO_THROW(world.LoadSceneNow("S")) << c.vehicles;
      continue;
    }
    try {
      world.LoadSceneNow("S");
      // Reached only if the load did not throw. An exception of another type passes the catch
      // below and fails the test as well.
      ADD_FAILURE() << "accepted " << c.vehicles << " vehicles, " << c.locks << " locks, " << c.prices << " prices";
    } catch (const rb::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
