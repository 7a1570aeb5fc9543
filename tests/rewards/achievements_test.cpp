// Achievements: the rows' claim button and flags, the fade, the progress handle's four forms, the unlock
// rule and its toast, and a claim that pays what the row shows exactly once.
#include <gtest/gtest.h>

#include "platform/achievements/achievement_toast.h"
#include "platform/achievements/achievements.h"
#include "platform/achievements/achievements_list.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/kv_store.h"
#include "platform/store/store_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "rewards/achievement_element.h"
#include "rewards/achievements_manager.h"
#include "rewards/progress_achievement_handle.h"

using namespace ramblast;
using rb::achievements::AchievementDefinition;
using rb::achievements::Achievements;
using rb::achievements::AchievementsRegistry;

namespace {

// The real content folder is needed because one test loads the game's own row template from it.
rb::RunOptions GameContent() {
  rb::RunOptions o;
  o.contentDir = std::string(RAMBLAST_SOURCE_DIR) + "/content";
  return o;
}

// Member order matters here: the store and the package are both taken from the world, so the world
// must be built before them and destroyed after them.
struct AchievementsTest : ::testing::Test {
  rb::World world{GameContent()};
  rb::KeyValueStore& store = rb::StoreSystem::Install(world, "")->store();
  Achievements& package = Achievements::Of(world);

  AchievementsTest() {
    // Two achievements cover the cases below: id 4 is reached by a single step and pays 3000,
    // while id 7 needs ten steps and pays 500. The reward key names the stored value that a claim
    // adds to.
    auto registry = std::make_shared<AchievementsRegistry>();
    registry->rewardKey = "Coins";
    registry->achievements = {{4, "Warlord Down", "Destroy a warlord", nullptr, nullptr, {}, {}, 1, 3000},
                              {7, "Kills", "Destroy 10", nullptr, nullptr, {}, {}, 10, 500}};
    package.SetRegistry(registry);
  }

  // The row is switched off before the component is added, so its id and button are in place when
  // it first becomes active. Nothing happens on the row until Show turns it on.
  AchievementElement* Row(int id, bool withButton = true) {
    rb::GameObject* row = world.CreateObject("Row");
    row->SetActive(false);
    auto* e = row->AddComponent<AchievementElement>();
    e->SetAchievementID(id);
    if (withButton) {
      rb::GameObject* b = world.CreateObject("Claim", row);
      b->AddComponent<rb::ui::Image>();
      e->claimButton = b->AddComponent<rb::ui::Button>();
    }
    return e;
  }
  // The frame after the switch lets the row react to being shown or hidden before the test looks
  // at it.
  void Show(AchievementElement* e, bool shown) {
    e->gameObject()->SetActive(shown);
    world.Frame(1.0 / 60);
  }
  // Reads the button's own switch and not its state in the hierarchy, so a hidden parent row does
  // not make the button look hidden.
  bool ButtonShown(AchievementElement* e) { return e->claimButton->gameObject()->activeSelf(); }
};

TEST_F(AchievementsTest, AnUnlockedUnclaimedRowShowsItsClaimButtonUntilClaimed) {
  store.SetInt("isUnlocked4", 1);
  store.SetInt("isAchievementClaimed4", 0);
  AchievementElement* row = Row(4);
  Show(row, true);
  EXPECT_TRUE(ButtonShown(row));
  // The click runs the row's own listener, which must mark the claim in the store and hide the
  // button without waiting for a frame.
  EXPECT_TRUE(row->claimButton->Click());
  EXPECT_EQ(store.GetInt("isAchievementClaimed4"), 1);
  EXPECT_FALSE(ButtonShown(row));
  // Showing the row again must not bring the button back, because the stored claim outlives the
  // row's visibility.
  for (int i = 0; i < 2; ++i) {
    Show(row, false);
    Show(row, true);
    EXPECT_FALSE(ButtonShown(row));
  }
}

TEST_F(AchievementsTest, ALockedRowNeverShowsItsClaimButton) {
  AchievementElement* row = Row(7);
  // The unlock flag is never written for id 7, so an unclaimed reward alone must not show the
  // button. The second pass covers a row that is shown again and not only its first start.
  store.SetInt("isAchievementClaimed7", 0);
  for (int i = 0; i < 2; ++i) {
    Show(row, true);
    EXPECT_FALSE(ButtonShown(row));
    Show(row, false);
  }
  EXPECT_FALSE(row->isUnlocked());
}

TEST_F(AchievementsTest, TheFlagsReadAndWriteTheStoredKeys) {
  AchievementElement* row = Row(7, false);
  row->SetIsUnlocked(true);
  EXPECT_EQ(store.GetInt("isUnlocked7"), 1);
  // Written as true and then false, so the final 0 shows that clearing the flag really overwrites
  // the stored value.
  row->SetIsClaimed(true);
  row->SetIsClaimed(false);
  EXPECT_EQ(store.GetInt("isAchievementClaimed7"), 0);
  EXPECT_EQ(row->GetAchievementID(), 7);
  Show(row, true);  // no claim button: nothing to show or hide
}

TEST_F(AchievementsTest, AFadeFiresItsTriggerAndAnEmptyNameDoesNotFade) {
  // The same row setup runs with a real trigger name and with an empty one. Only the named case
  // may set the trigger, and only then is the animator reference filled in.
  for (const char* trigger : {"Fade", ""}) {
    SCOPED_TRACE(trigger);
    AchievementElement* row = Row(4, false);
    auto* animator = row->gameObject()->AddComponent<rb::Animator>();
    row->animatorTriggerFadeAnimationName = trigger;
    row->SetAnimationState(true);
    row->gameObject()->SetActive(true);
    world.Frame(1.0 / 60);
    EXPECT_EQ(animator->IsTriggerSet("Fade"), *trigger != '\0');
    EXPECT_EQ(row->animator.get() != nullptr, *trigger != '\0');
  }
}

TEST_F(AchievementsTest, TheHandlesFourFormsAndAnIdAloneAddingOne) {
  auto* handle = world.CreateObject("Handle")->AddComponent<ProgressAchievementHandle>();
  // Follow the count for id 7. The id alone resets countProgress from 5 to 1 and adds 1. The
  // header and definition forms then each add the current countProgress of 3, giving 4 and 7. The
  // explicit amount adds 2, giving 9, which is one short of the target.
  handle->countProgress = 5;
  handle->AddProgress(7);
  EXPECT_EQ(package.Progress(7), 1);
  EXPECT_EQ(handle->countProgress, 1);
  handle->countProgress = 3;
  handle->AddProgress(std::string("Kills"));
  EXPECT_EQ(package.Progress(7), 4);
  handle->AddProgress(*package.registry()->Find(7));
  EXPECT_EQ(package.Progress(7), 7);
  handle->AddProgress(7, 2);
  EXPECT_EQ(package.Progress(7), 9);
  EXPECT_FALSE(package.IsUnlocked(7));
  // From content: a binding's argument picks the form.
  EXPECT_TRUE(handle->CallOperation("AddProgress", ProgressCount{7, 1}));
  EXPECT_TRUE(package.IsUnlocked(7));
  // An unknown header must be reported in the log with its name, so that a mistyped binding in
  // content can be found.
  rb::log::Capture log;
  handle->AddProgress(std::string("No Such Thing"));
  EXPECT_TRUE(log.Contains("No Such Thing"));
}

TEST_F(AchievementsTest, AnAchievementUnlocksOnceWithAToastAndASound) {
  rb::GameObject* toastRoot = world.CreateObject("Toast Root");
  // The root stays inactive until the panel and header are assigned, so the toast never starts
  // half wired.
  toastRoot->SetActive(false);
  rb::GameObject* panel = world.CreateObject("Toast", toastRoot);
  auto* toast = toastRoot->AddComponent<rb::achievements::AchievementToast>();
  toast->panel = panel;
  toast->headerText = world.CreateObject("Header", panel)->AddComponent<rb::ui::Text>();
  toastRoot->SetActive(true);
  world.Frame(1.0 / 60);
  int unlocks = 0;
  package.onUnlocked.Subscribe([&](const AchievementDefinition&) { ++unlocks; });
  package.AddProgress(7, 9);
  // Nine of ten steps must stay silent, and the next one reaches the target and shows the toast.
  // The five extra steps that follow go past the target and must not raise the unlock event again.
  EXPECT_FALSE(toast->showing());
  package.AddProgress(7, 1);
  EXPECT_TRUE(toast->showing());
  EXPECT_EQ(toast->headerText->GetText(), "Kills");
  package.AddProgress(7, 5);
  EXPECT_EQ(unlocks, 1);
  EXPECT_EQ(store.GetInt("isUnlocked7"), 1);
  // Runs 240 frames, which is four seconds, so the toast has to hide itself within that time.
  for (int i = 0; i < 60 * 4; ++i) world.Frame(1.0 / 60);
  EXPECT_FALSE(toast->showing()) << "gone after its time";
}

TEST_F(AchievementsTest, AClaimPaysWhatTheRowShowsOnceWhateverTheRowsAndClicks) {
  // Starting from 100 shows that a claim adds to the balance and does not replace it: 100 + 3000 =
  // 3100. The locked id and the repeated claim both return false and pay nothing.
  store.SetInt("Coins", 100);
  package.AddProgress(4, 1);
  EXPECT_FALSE(package.Claim(7)) << "locked: nothing to claim";
  EXPECT_TRUE(package.Claim(4));
  EXPECT_EQ(store.GetInt("Coins"), 3100);
  EXPECT_EQ(store.GetInt("isAchievementClaimed4"), 1) << "marked in the same frame as the payment";
  EXPECT_FALSE(package.Claim(4));
  EXPECT_EQ(store.GetInt("Coins"), 3100);
}

TEST_F(AchievementsTest, TheListBuildsARowPerAchievementUnderTheManagersGridAndClaimsPayOnce) {
  store.SetInt("Coins", 0);
  rb::GameObject* panel = world.CreateObject("Achievements");
  // The panel is off while the grid and the row template are assigned, and the progress is added
  // before it opens. The rows are therefore built once, from finished settings.
  panel->SetActive(false);
  auto* manager = panel->AddComponent<AchievementsManager>();
  manager->achievementsGrid = world.CreateObject("Grid", panel);
  auto* list = panel->AddComponent<rb::achievements::AchievementsList>();
  list->rowTemplate = world.content().LoadTemplate("templates/rewards/achievement_row.json");
  package.AddProgress(4, 1);
  package.AddProgress(7, 3);
  panel->SetActive(true);
  world.Frame(1.0 / 60);
  ASSERT_EQ(list->rows().size(), 2u);
  EXPECT_EQ(list->rows()[0]->parent(), manager->achievementsGrid.get());
  auto* first = list->rows()[0]->GetComponent<AchievementElement>();
  auto* second = list->rows()[1]->GetComponent<AchievementElement>();
  EXPECT_EQ(first->GetAchievementID(), 4);
  EXPECT_EQ(first->header->GetText(), "Warlord Down");
  EXPECT_EQ(first->rewardText->GetText(), "+3000");
  // The label shows progress against the target, while the bar holds the raw count of 3 and not a
  // fraction of 10.
  EXPECT_EQ(second->state->GetText(), "3 / 10");
  EXPECT_FLOAT_EQ(second->progressBar->GetValue(), 3);
  EXPECT_TRUE(ButtonShown(first));
  EXPECT_FALSE(ButtonShown(second));

  // A second row for the same achievement, as a second list would build.
  AchievementElement* twin = Row(4);
  // No list built this row, so its click has to be tied to the claim by hand.
  twin->claimButton->onClick.AddListener([&] { package.Claim(4); });
  Show(twin, true);
  EXPECT_TRUE(first->claimButton->Click());
  EXPECT_EQ(store.GetInt("Coins"), 3000);
  EXPECT_EQ(first->state->GetText(), "CLAIMED");
  // The first row's claim already paid 3000. The twin's button was still shown, so its click
  // reaches the package again, which must refuse to pay and leave the twin's button hidden.
  twin->claimButton->Click();
  EXPECT_EQ(store.GetInt("Coins"), 3000) << "the twin's claim pays nothing";
  EXPECT_FALSE(ButtonShown(twin));
}

}  // namespace
