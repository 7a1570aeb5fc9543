// The main menu's navigation, quitting, the privacy answer, duplicates of the two controllers, the
// link buttons and the settings panel.
#include <gtest/gtest.h>

#include "frontend/main_menu_controller.h"
#include "frontend/main_menu_sub_manager.h"
#include "frontend/more_games_button_handler.h"
#include "frontend/rate_us_button_handler.h"
#include "frontend/setting_pannel.h"
#include "menu_test_support.h"
#include "platform/render/quality.h"
#include "platform/services/app_identity.h"
#include "platform/services/url_opener.h"

using namespace ramblast;

namespace {

// Both builders follow one order: create the object inactive, fill the component's references,
// then activate it, so activation finds its panels already assigned.
class MainMenu : public test::MenuTest {
 protected:
  // Only the main panel and the camera start active. The other panels start hidden, so a test can
  // tell a panel that a button opened from one that was open all along.
  MainMenuController* Menu(const std::string& name = "Menu") {
    rb::GameObject* o = Object(name, nullptr, false);
    auto* m = o->AddComponent<MainMenuController>();
    m->mainMenuPannel = Object("Main");
    m->quitPannel = Object("Quit", nullptr, false);
    m->settingPannel = Object("Settings", nullptr, false);
    m->privacyPolicyPannel = Object("Privacy", nullptr, false);
    m->storePanel = Object("Store", nullptr, false);
    m->vehicleSelection = Object("Showroom", nullptr, false);
    m->MainmenuCamera = Object("Camera");
    o->SetActive(true);
    return m;
  }
  // All three panels start hidden, so a test that later finds one active knows that the manager
  // showed it. The name prefix keeps the panels of two managers apart in one world.
  MainMenuSubManager* Sub(const std::string& name) {
    rb::GameObject* o = Object(name, nullptr, false);
    auto* s = o->AddComponent<MainMenuSubManager>();
    s->mainMenuPanel = Object(name + " Main", nullptr, false);
    s->dailyRewardMainPanel = Object(name + " Daily", nullptr, false);
    s->timeRewardMainPanel = Object(name + " Timed", nullptr, false);
    o->SetActive(true);
    return s;
  }
};

TEST_F(MainMenu, OnlyTheYesButtonQuits) {
  MainMenuController* m = Menu();
  // No frame has run yet, so the music must already have been started by activating the menu
  // object.
  EXPECT_EQ(audio->currentMusic(), "Music");
  m->QuitButtonClicked();
  EXPECT_TRUE(m->quitPannel->activeSelf());
  EXPECT_FALSE(m->mainMenuPannel->activeSelf());
  EXPECT_FALSE(world->quitRequested());
  m->QuitButtonClickedNO();
  EXPECT_FALSE(m->quitPannel->activeSelf());
  EXPECT_TRUE(m->mainMenuPannel->activeSelf());
  EXPECT_FALSE(world->quitRequested());
  m->QuitButtonClicked();
  m->QuitButtonClickedYes();
  EXPECT_TRUE(world->quitRequested());
}

TEST_F(MainMenu, PanelsOpenAndCloseAsTheirButtonsSay) {
  MainMenuController* m = Menu();
  // Pairs a button's operation with the panel it affects, both as member pointers, and the active
  // state expected afterwards of that panel and of the main menu.
  struct Step { void (MainMenuController::*op)(); rb::Ref<rb::GameObject> MainMenuController::*panel; bool shown, menu; };
  // The steps share one menu and each starts from the state the last one left, so order matters:
  // every opening is followed by its closing. PlayButtonClick comes last because it leaves the
  // main menu hidden and nothing here brings it back.
  const Step steps[] = {
      {&MainMenuController::SettingsButtonClicked, &MainMenuController::settingPannel, true, false},
      {&MainMenuController::BackFromSettingsPannel, &MainMenuController::settingPannel, false, true},
      {&MainMenuController::PrivacyPolicyButtonClicked, &MainMenuController::privacyPolicyPannel, true, false},
      {&MainMenuController::BackFromPrivacyPolicy, &MainMenuController::privacyPolicyPannel, false, true},
      {&MainMenuController::StoreOpen, &MainMenuController::storePanel, true, true},  // over the rest
      {&MainMenuController::StoreClose, &MainMenuController::storePanel, false, true},
      {&MainMenuController::PlayButtonClick, &MainMenuController::vehicleSelection, true, false},
  };
  for (const Step& s : steps) {
    (m->*s.op)();
    EXPECT_EQ((m->*s.panel)->activeSelf(), s.shown);
    EXPECT_EQ(m->mainMenuPannel->activeSelf(), s.menu);
  }
  EXPECT_FALSE(m->MainmenuCamera->activeSelf());  // the showroom has its own camera
}

TEST_F(MainMenu, ASecondControllerRemovesItselfAndTheFirstStays) {
  MainMenuController* first = Menu("First");
  MainMenuController* second = Menu("Second");
  ASSERT_NE(second, nullptr);
  // The first controller keeps the instance as soon as the second is activated, while the
  // duplicate's object is looked for only after a frame has run.
  EXPECT_EQ(MainMenuController::Instance(), first);
  Frame();
  EXPECT_EQ(world->Find("/Second"), nullptr);
  EXPECT_EQ(MainMenuController::Instance(), first);
}

// The rule is the reverse of the controller's: the newest sub manager takes over the instance on
// activation, and the older one's object is gone after the next frame.
TEST_F(MainMenu, ASecondSubManagerReplacesTheFirst) {
  MainMenuSubManager* first = Sub("First");
  MainMenuSubManager* second = Sub("Second");
  EXPECT_EQ(MainMenuSubManager::Instance(), second);
  Frame();
  EXPECT_EQ(world->Find("/First"), nullptr);
  EXPECT_NE(world->Find("/Second"), nullptr);
  (void)first;
  // Before its first frame it shows the reward panels and the main menu.
  EXPECT_TRUE(second->mainMenuPanel->activeSelf());
  EXPECT_TRUE(second->dailyRewardMainPanel->activeSelf());
  EXPECT_TRUE(second->timeRewardMainPanel->activeSelf());
}

// The three answers leave three different stores: a plain decline writes no key, accepting writes
// 1, and the quitting decline overwrites that with 0.
TEST_F(MainMenu, ThePrivacyAnswerIsKeptAndOnlyTheQuittingDeclineQuits) {
  MainMenuSubManager* s = Sub("Sub");
  Frame();
  s->DeclinedPrivacyPolicy();
  // HasKey is asked instead of the value because an absent key and a stored 0 are different
  // outcomes here.
  EXPECT_FALSE(rb::PlayerPrefs::HasKey(MainMenuSubManager::kConsentKey));
  EXPECT_FALSE(world->quitRequested());
  EXPECT_TRUE(s->mainMenuPanel->activeSelf());
  s->AcceptPrivacyPolicy();
  // The fallback of -1 is neither answer, so a key that was never written cannot pass for a 0 or a
  // 1.
  EXPECT_EQ(GetInt(MainMenuSubManager::kConsentKey, -1), 1);
  EXPECT_FALSE(s->mainMenuPanel->activeSelf());
  EXPECT_FALSE(s->dailyRewardMainPanel->activeSelf());
  EXPECT_FALSE(s->timeRewardMainPanel->activeSelf());
  s->QuitGameOnDeclinedPrivacyPolicy();
  EXPECT_EQ(GetInt(MainMenuSubManager::kConsentKey, -1), 0);
  EXPECT_TRUE(world->quitRequested());
}

TEST_F(MainMenu, LinkButtonsOpenTheStorePageAndTheConfiguredLink) {
  std::vector<std::string> opened;
  // The handler records each address in place of opening it. It holds opened by reference, so
  // opened is declared first and outlives it.
  rb::UrlOpener::ScopedHandler fake([&](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  auto* rate = ButtonObject("Rate");
  auto* rateHandler = rate->gameObject()->AddComponent<RateUsButtonHandler>();
  rateHandler->storeHost = "https://play.google.com";
  auto* more = ButtonObject("More");
  auto* moreHandler = more->gameObject()->AddComponent<MoreGamesButtonHandler>();
  moreHandler->MoreGamesLink = "https://example.org/games";
  auto* bad = ButtonObject("Bad");
  bad->gameObject()->AddComponent<MoreGamesButtonHandler>()->MoreGamesLink = "file:///etc/passwd";
  Frame();  // Start: each adds its handler to its button
  rate->onClick.Invoke();
  more->onClick.Invoke();
  bad->onClick.Invoke();
  // Three buttons were clicked but two addresses arrived: the file link never reached the handler.
  // The entries stand in click order, the store page first.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], "https://play.google.com/store/apps/details?id=" + rb::AppIdentity::PackageIdentifier());
  EXPECT_EQ(opened[1], "https://example.org/games");
  EXPECT_EQ(rateHandler->_button.get(), rate);
}

class Settings : public test::MenuTest {
 protected:
  // Returns the panel still inactive, so each test can write stored settings, add listeners or
  // marks first and then activate it to see what opening does.
  SettingPannel* Panel() {
    rb::GameObject* o = Object("Settings", nullptr, false);
    auto* p = o->AddComponent<SettingPannel>();
    p->volumeSlider = Object("Volume", o)->AddComponent<rb::ui::Slider>();
    return p;
  }
};

TEST_F(Settings, OpeningAppliesTheStoredSettingsAndMendsAQualityOutOfRange) {
  // When written is false both keys stay absent, and stored then serves only as the label in a
  // failure message.
  struct Case { int stored; bool written; float volume; int applied; };
  // Levels 0 to 2 are kept as stored. Both 5 and -3 lie outside that range and become 2, the same
  // level a player with nothing stored gets, along with full volume.
  const Case cases[] = {{-1, false, 1.0f, 2}, {0, true, 0.4f, 0}, {1, true, 0.0f, 1},
                        {2, true, 1.0f, 2},   {5, true, 0.7f, 2}, {-3, true, 0.5f, 2}};
  for (const Case& c : cases) {
    // The store outlasts each pass of the loop, so the previous case's values must go or the case
    // with nothing written would read them.
    rb::PlayerPrefs::DeleteKey("CurrentQualitySettings");
    rb::PlayerPrefs::DeleteKey("CurrentVolume");
    if (c.written) {
      SetInt("CurrentQualitySettings", c.stored);
      rb::PlayerPrefs::SetFloat("CurrentVolume", c.volume);
    }
    // Level 6 matches no expected result, so the check below passes only if opening the panel
    // really set the level.
    rb::GraphicsQuality::Of(*world).SetLevel(6);  // as the showroom leaves it
    SettingPannel* p = Panel();
    p->gameObject()->SetActive(true);
    // The key itself must be mended, not just the applied level: a stored 5 reads back as 2.
    EXPECT_EQ(GetInt("CurrentQualitySettings", -99), c.applied) << c.stored;
    EXPECT_EQ(rb::GraphicsQuality::Of(*world).level(), c.applied) << c.stored;
    EXPECT_FLOAT_EQ(p->volumeSlider->GetValue(), c.volume);
    EXPECT_FLOAT_EQ(audio->masterVolume(), c.volume);
    // A living panel would make the next case's panel remove itself as a duplicate, so this one is
    // destroyed at once.
    world->DestroyImmediate(p->gameObject());
  }
}

TEST_F(Settings, TheSliderStoresAndAppliesTheVolumeAtOnce) {
  SettingPannel* p = Panel();
  p->volumeSlider->onValueChanged.AddListener([p] { p->ChangeVolume(); });
  p->gameObject()->SetActive(true);
  // No frame runs between moving the slider and the checks, so storing and applying must both
  // happen inside the listener's call.
  p->volumeSlider->SetValue(0.25f);
  EXPECT_FLOAT_EQ(rb::PlayerPrefs::GetFloat("CurrentVolume", 1.0f), 0.25f);
  EXPECT_FLOAT_EQ(audio->masterVolume(), 0.25f);
  p->SetMedium();
  EXPECT_EQ(GetInt("CurrentQualitySettings"), 1);
  EXPECT_EQ(rb::GraphicsQuality::Of(*world).level(), 1);
}

// The mark of the applied level follows the quality, from the stored value and from the buttons.
TEST_F(Settings, TheAppliedQualityIsMarked) {
  SettingPannel* p = Panel();
  // The marks go in by level, so index 0 is low, 1 medium and 2 high. They start hidden.
  for (const char* n : {"Low", "Medium", "High"}) p->qualityMarks.emplace_back(Object(n, p->gameObject(), false));
  // Draws the marks as one character each, so a single comparison also catches a second mark left
  // on: level 1 reads "-x-".
  auto marked = [&] {
    std::string out;
    for (const auto& m : p->qualityMarks) out += m->activeSelf() ? "x" : "-";
    return out;
  };
  // The stored 7 is out of range and is mended to 2, so the third mark is the one expected.
  SetInt("CurrentQualitySettings", 7);
  p->gameObject()->SetActive(true);
  EXPECT_EQ(marked(), "--x");
  p->SetLow();
  EXPECT_EQ(marked(), "x--");
  p->SetMedium();
  EXPECT_EQ(marked(), "-x-");
}

TEST_F(Settings, ASecondPanelRemovesItself) {
  SettingPannel* first = Panel();
  first->gameObject()->SetActive(true);
  SettingPannel* second = Panel();
  second->gameObject()->SetActive(true);
  EXPECT_EQ(SettingPannel::Instance(), first);
  // No frame has run since the second activation, so with a non-null pointer the count must
  // already be down to one.
  EXPECT_TRUE(second == nullptr || world->FindObjectsOfType<SettingPannel>().size() == 1);
}

}  // namespace
