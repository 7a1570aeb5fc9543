// The native-ad panel on the game's ad SDK.
#include <gtest/gtest.h>

#include <filesystem>

#include "ads/native_ads_controller.h"
#include "ads/varnix_admob.h"
#include "ads_test_support.h"
#include "platform/ads/native_ad.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "support/ad_server_process.h"

namespace ramblast::test {
namespace {

class NativeTest : public AdsTest {
 protected:
  // Returns the controller still inactive, so a test can prepare the panel before the first
  // activation. The visible panel is a child of the controller's object, so hiding it leaves the
  // controller running and able to show it once the ad arrives.
  Native_AdsController* AddPanel() {
    rb::GameObject* o = world().CreateObject("Native Ad");
    o->SetActive(false);
    auto* c = o->AddComponent<Native_AdsController>();
    rb::GameObject* panel = world().CreateObject("Panel", o);
    c->nativePanel = panel;
    c->mainImage = world().CreateObject("Picture", panel)->AddComponent<rb::ui::RawImage>();
    c->headline = world().CreateObject("Headline", panel)->AddComponent<rb::ui::Text>();
    c->mainBodyText = world().CreateObject("Body", panel)->AddComponent<rb::ui::Text>();
    rb::GameObject* install = world().CreateObject("Install", panel);
    install->AddComponent<rb::ui::Button>();
    c->installButton = install;
    c->text_btn = world().CreateObject("Label", install)->AddComponent<rb::ui::Text>();
    c->adChoice = world().CreateObject("Ad Choices", panel)->AddComponent<rb::ui::RawImage>();
    return c;
  }
};

TEST_F(NativeTest, TwoActivationsWhileLoadingMakeOneRequestAndTheAdFillsThePanel) {
  NewWorld();
  Varnix_AdMob* f = AddFacade();
  // Has to be set before the panel is activated, because the controller takes its identifier from
  // the facade at that point.
  f->nativeAdsID = "house-native";
  WaitForAdsLoaded();
  Native_AdsController* c = AddPanel();
  c->gameObject()->SetActive(true);
  EXPECT_EQ(c->nativeAdsID, "house-native");
  EXPECT_EQ(c->adStatus, AdStatus::Progress);
  EXPECT_FALSE(c->nativePanel->activeSelf());
  // No frame runs between the two activations, so the second one surely meets a request that is
  // still under way.
  c->gameObject()->SetActive(false);
  c->gameObject()->SetActive(true);
  EXPECT_EQ(c->requestsMade(), 1);
  ASSERT_TRUE(Until([&] { return c->nativePanel->activeSelf(); }));
  EXPECT_EQ(c->adStatus, AdStatus::Loaded);
  EXPECT_EQ(c->headline->GetText(), "Harbour Havoc");
  EXPECT_EQ(c->text_btn->GetText(), "INSTALL");
  EXPECT_TRUE(c->mainImage->hasSprite());
  EXPECT_TRUE(c->adChoice->hasSprite());
  // Shown again once loaded: a fresh request.
  c->gameObject()->SetActive(false);
  c->gameObject()->SetActive(true);
  EXPECT_EQ(c->requestsMade(), 2);
}

TEST_F(NativeTest, AnAdWithoutPicturesKeepsThePictureAndFillsTheTexts) {
  // Declared before the server, so it is destroyed after it and the files outlast the process
  // serving them.
  ScratchDir folder("ramblast-native");
  folder.Write("ads/native/plain.json", R"({"headline": "Plain Text", "body": "No picture here.", "callToAction": "GO"})");
  AdServerProcess server(folder.path());
  ASSERT_TRUE(server.running()) << server.error();
  NewWorld(server.base());
  AddFacade();
  // Waits for initialisation alone, since the folder holds no interstitial or rewarded ad for
  // WaitForAdsLoaded to wait on.
  ASSERT_TRUE(Until([] { return Varnix_AdMob::isAdmobInitialized; }));
  Native_AdsController* c = AddPanel();
  // A picture that no ad delivers: finding the same one afterwards shows that the missing picture
  // did not clear the image.
  const auto before = rb::ui::Sprite::Solid(4, 4, 0x336699ff);
  c->mainImage->SetTexture(before);
  c->gameObject()->SetActive(true);
  ASSERT_TRUE(Until([&] { return c->nativePanel->activeSelf(); }));
  EXPECT_EQ(c->mainImage->texture(), before);
  EXPECT_EQ(c->headline->GetText(), "Plain Text");
  EXPECT_EQ(c->mainBodyText->GetText(), "No picture here.");
}

TEST_F(NativeTest, WithShowAdsFlagOffThePanelNeverAsks) {
  NewWorld();
  AddFacade(/*showAdsFlag=*/false);
  WaitForAdsLoaded();
  Native_AdsController* c = AddPanel();
  c->gameObject()->SetActive(true);
  // Half a second of frames, so that a request made later than the activation would be counted
  // too.
  Frames(30);
  EXPECT_EQ(c->requestsMade(), 0);
  EXPECT_EQ(c->adStatus, AdStatus::FirstCall);
  EXPECT_TRUE(c->nativePanel->activeSelf());  // its authored state
}

}  // namespace
}  // namespace ramblast::test
