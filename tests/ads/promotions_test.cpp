// The promotion tiles and the full-screen promotion, fed by a real ramblast-adserver on 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>

#include "ads/ads_network.h"
#include "ads/chartboost_manager.h"
#include "ads/json_parsing.h"
#include "ads/promotion_strips.h"
#include "ads/varnix_admob.h"
#include "ads_test_support.h"
#include "platform/core/log.h"
#include "platform/services/app_identity.h"
#include "platform/services/url_opener.h"
#include "platform/ui/graphic.h"
#include "support/ad_server_process.h"

namespace ramblast::test {
namespace {

namespace fs = std::filesystem;
// The demo promotions in the source tree; the tests copy from here into a scratch folder, so they
// can change or leave out files without touching the originals.
const std::string kPromo = std::string(RAMBLAST_SOURCE_DIR) + "/content/adserver/promo/";

class PromotionsTest : public AdsTest {
 protected:
  // Serves the demo promotions, with only the tile pictures named (1-5), and whatever else is given.
  void Serve(std::vector<int> tiles, std::vector<std::string> serverArgs = {}) {
    fs::create_directories(folder_.path() + "/promo");
    for (const char* f : {"links.json", "names.json", "fullscreen.json", "fullscreen1.png", "fullscreen2.png"})
      fs::copy_file(kPromo + f, folder_.path() + "/promo/" + f, fs::copy_options::overwrite_existing);
    for (int t : tiles)
      fs::copy_file(kPromo + "tile" + std::to_string(t) + ".png", folder_.path() + "/promo/tile" + std::to_string(t) + ".png");
    // The server must be running before the world is made, because its base address is handed to
    // the ad system there.
    server_ = std::make_unique<AdServerProcess>(folder_.path(), std::move(serverArgs));
    ASSERT_TRUE(server_->running()) << server_->error();
    NewWorld(server_->base());
  }

  // The scene's promotion data with its own strip of five tiles.
  JsonParsing* AddData() {
    // Links are numbered from 1 while the pictures, names and tiles are indexed from 0: Link(1)
    // belongs with GameImagesURLs[0] and tile1.png. The object stays inactive until the addresses
    // and tiles are set, as activation starts the downloads.
    rb::GameObject* o = world().CreateObject("Promotions");
    o->SetActive(false);
    auto* data = o->AddComponent<JsonParsing>();
    data->ServerUrlForLinks = "/promo/links.json";
    data->ServerUrlForNameAndDescription = "/promo/names.json";
    for (int i = 1; i <= 5; ++i) {
      data->SetLink(i, "https://example.org/fallback" + std::to_string(i));
      data->GameImagesURLs.push_back("/promo/tile" + std::to_string(i) + ".png");
    }
    data->GameImageArray = Tiles(o, "Icons", 5);
    data->IconObject = o->FindChild("Icons");
    o->SetActive(true);
    return data;
  }
  std::vector<rb::Ref<rb::ui::Image>> Tiles(rb::GameObject* parent, const std::string& name, int n) {
    rb::GameObject* icons = world().CreateObject(name, parent);
    std::vector<rb::Ref<rb::ui::Image>> tiles;
    for (int i = 0; i < n; ++i) tiles.push_back(world().CreateObject("Tile " + std::to_string(i + 1), icons)->AddComponent<rb::ui::Image>());
    return tiles;
  }
  // Returns the strip inactive, so that the test's own activation marks the start of the first
  // tile's turn.
  CustomNativeAdAutoLoader* AddStrip() {
    rb::GameObject* o = world().CreateObject("Strip");
    o->SetActive(false);
    auto* strip = o->AddComponent<CustomNativeAdAutoLoader>();
    strip->GameImageArray = Tiles(o, "Icons", 5);
    strip->IconObject = o->FindChild("Icons");
    strip->crossButton = world().CreateObject("Cross", o);
    strip->label = world().CreateObject("Label", o);
    return strip;
  }
  void WaitForData(JsonParsing* data) {
    // Done means that the attempts have ended, not that they succeeded: tiles the server does not
    // have, or cannot be decoded, finish too.
    ASSERT_TRUE(Until([&] { return data->linksDone() && data->namesDone() && data->picturesDone(); }));
  }
  // The tiles the strip puts up over `seconds`, each with how long it stayed (in frames).
  std::vector<std::pair<int, int>> Rotation(CustomNativeAdAutoLoader* strip, double seconds) {
    // Starts with the tile already up, at zero frames. A frame that brings a new tile opens a new
    // entry and is counted there, so the counts add up to the number of frames run.
    std::vector<std::pair<int, int>> shown{{strip->tileOnDisplay(), 0}};
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      Frames(1);
      if (strip->tileOnDisplay() != shown.back().first) shown.push_back({strip->tileOnDisplay(), 0});
      ++shown.back().second;
    }
    return shown;
  }

  // Members are destroyed in reverse order, so the server stops before its folder goes. The world
  // is gone by then, as TearDown resets it first.
  ScratchDir folder_{"ramblast-promo"};
  std::unique_ptr<AdServerProcess> server_;
  std::vector<std::string> opened_;
  // Collects the addresses instead of opening a browser; returning true reports them as opened. It
  // is declared after the list it writes to, so it is removed before that list is destroyed.
  rb::UrlOpener::ScopedHandler fake_{[this](const std::string& url) {
    opened_.push_back(url);
    return true;
  }};
};

TEST_F(PromotionsTest, TheDataReplacesLinksOneToFourAndFillsNamesAndPictures) {
  Serve({1, 2, 3, 4, 5});
  // Replaces the served picture before the data object exists, so its first download already gets
  // the broken one.
  folder_.Write("promo/tile2.png", "this is no picture");
  AddFacade();
  // Opened before AddData, because the message checked at the end may be logged as early as
  // activation.
  rb::log::Capture log;
  JsonParsing* data = AddData();
  WaitForData(data);
  EXPECT_EQ(data->Link(1), "https://play.google.com/store/apps/details?id=com.ramblast.desertrampage");
  EXPECT_EQ(data->Link(4), "https://play.google.com/store/apps/details?id=com.ramblast.canyonsprint");
  EXPECT_EQ(data->Link(5), "https://example.org/fallback5");  // only ever from the scene
  EXPECT_EQ(data->gameNames[2], "Harbour Havoc");
  EXPECT_EQ(data->gameDescriptions[0], "Race the dunes, blast the raiders.");
  EXPECT_TRUE(data->HasPicture(0));
  EXPECT_FALSE(data->HasPicture(1));  // it could not be decoded: the tile stays empty, with the reason
  EXPECT_TRUE(log.Contains("Download failed: GET " + server_->Url("/promo/tile2.png") + ": not a picture"));
  EXPECT_EQ(data->GameImageArray[0]->sprite->pixelsPerUnit, 32);
  EXPECT_TRUE(log.Contains("start from json parsing"));
}

TEST_F(PromotionsTest, WithAllPicturesTheStripShowsEachTileForFourSeconds) {
  Serve({1, 2, 3, 4, 5});
  AddFacade();
  JsonParsing* data = AddData();
  WaitForData(data);
  CustomNativeAdAutoLoader* strip = AddStrip();
  strip->gameObject()->SetActive(true);
  EXPECT_TRUE(strip->IconObject->activeSelf());
  // 21 seconds are 1260 frames: five turns of 240 take 1200, and the remaining 60 show tile 1
  // again, which gives the six entries expected.
  const auto rotation = Rotation(strip, 21);
  const std::vector<int> order = {1, 2, 3, 4, 5, 1};
  ASSERT_GE(rotation.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(rotation[i].first, order[i]);
  // Leaves out the first and last entries, whose turns may be cut short by where the counting
  // starts and stops.
  for (size_t i = 1; i + 1 < rotation.size(); ++i) EXPECT_NEAR(rotation[i].second, 240, 1);
  strip->ShowGame();
  ASSERT_EQ(opened_.size(), 1u);
  // Compared with the last tile in the rotation, since ShowGame opens the link of whichever tile
  // is up at that moment.
  EXPECT_EQ(opened_.back(), data->Link(rotation.back().first));
  strip->ShowGameWithId(4);  // titles 1-4 only
  EXPECT_EQ(opened_.size(), 1u);
  // The identifier counts from 0 and the links from 1, so 0 opens Link(1).
  strip->ShowGameWithId(0);
  EXPECT_EQ(opened_.back(), data->Link(1));
}

TEST_F(PromotionsTest, WithOnlyTilesOneAndThreeTheStripAlternatesAndLooksAgainForTheOthers) {
  Serve({1, 3});
  AddFacade();
  JsonParsing* data = AddData();
  WaitForData(data);
  CustomNativeAdAutoLoader* strip = AddStrip();
  strip->gameObject()->SetActive(true);
  // 13 seconds are 780 frames. The first three entries take 252, 264 and 252, together 768, so the
  // fourth has just begun with 12 frames left.
  auto rotation = Rotation(strip, 13);
  ASSERT_GE(rotation.size(), 4u);
  EXPECT_EQ(rotation[0].first, 1);
  EXPECT_EQ(rotation[1].first, 3);
  EXPECT_EQ(rotation[2].first, 1);
  EXPECT_NEAR(rotation[1].second, 264, 1);  // 4 s, then 0.2 s each over tiles 4 and 5
  EXPECT_NEAR(rotation[2].second, 252, 1);  // 4 s, then 0.2 s over tile 2
  // A picture that arrives later is found on the next pass over tile 4.
  data->GameImageArray[3]->SetSprite(rb::ui::Sprite::Solid(8, 8, 0xff0000ff));
  // The strip is 12 frames into tile 3. It passes tile 4 after another 228 frames and copies the
  // picture, then comes round to it again after about 744, well within the 1200 frames run here.
  rotation = Rotation(strip, 20);  // copied on this pass over tile 4, shown on the next
  bool sawFour = false;
  for (const auto& [tile, frames] : rotation) sawFour |= tile == 4;
  EXPECT_TRUE(sawFour) << ::testing::PrintToString(rotation);
}

TEST_F(PromotionsTest, WithTheSwitchOffTheStripCopiesTheDataButStaysHidden) {
  Serve({1, 2});
  AddFacade(true, /*showCustomNativeAdsFlag=*/false);
  JsonParsing* data = AddData();
  WaitForData(data);
  CustomNativeAdAutoLoader* strip = AddStrip();
  // Hidden beforehand, so that finding it hidden later shows the strip never turned it on.
  strip->IconObject->SetActive(false);
  strip->gameObject()->SetActive(true);
  // Five seconds, longer than one tile's turn, so a rotation that had started would show.
  Frames(300);
  EXPECT_FALSE(strip->IconObject->activeSelf());
  EXPECT_EQ(strip->tileOnDisplay(), 0);
  EXPECT_TRUE(strip->HasPicture(0));
  EXPECT_EQ(strip->Link(2), data->Link(2));
}

TEST_F(PromotionsTest, TheAllTilesDisplayShowsEveryPictureWithNamesOnceComplete) {
  Serve({1, 2, 3, 4});
  AddFacade(true, false);  // it does not ask the switch
  JsonParsing* data = AddData();
  rb::GameObject* o = world().CreateObject("All Tiles");
  o->SetActive(false);
  auto* all = o->AddComponent<CustomNativeAdvanceAdAutoLoader>();
  all->GameImageArray = Tiles(o, "Icons", 4);
  all->IconObject = o->FindChild("Icons");
  for (auto& t : all->GameImageArray) {
    // Each tile starts hidden, so one found active later must have been switched on by the display
    // itself.
    t->gameObject()->SetActive(false);
    all->GameNamesArray.push_back(world().CreateObject("Name", t->gameObject())->AddComponent<rb::ui::Text>());
  }
  o->SetActive(true);
  EXPECT_FALSE(all->allImagesDownloaded);
  WaitForData(data);
  // 70 frames are a little under 1.2 seconds of game time.
  Frames(70);  // the next check
  EXPECT_TRUE(all->allImagesDownloaded);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(all->GameImageArray[i]->gameObject()->activeSelf()) << i;
  EXPECT_EQ(all->GameNamesArray[1]->GetText(), "Frost Convoy");
}

TEST_F(PromotionsTest, APromotionNamingThisAppPromotesTitleTwoAndOpensOnTheSecondRequest) {
  // The record names this very app as its first game. Promoting that would advertise the app to
  // its own player, so the manager is expected to switch to the second address and picture.
  folder_.Write("promo/fullscreen.json", R"({"FirstGameBundleID": ")" + rb::AppIdentity::PackageIdentifier() +
                                             R"(", "Gameurl1": "https://example.org/one", "Gameurl2": "https://example.org/two"})");
  // Holds the record back by 800 milliseconds, which leaves time for the requests below that must
  // run before it arrives.
  server_ = std::make_unique<AdServerProcess>(folder_.path(), std::vector<std::string>{"--delay", "/promo/fullscreen.json=800"});
  ASSERT_TRUE(server_->running()) << server_->error();
  fs::copy_file(kPromo + "fullscreen1.png", folder_.path() + "/promo/fullscreen1.png");
  fs::copy_file(kPromo + "fullscreen2.png", folder_.path() + "/promo/fullscreen2.png");
  NewWorld(server_->base());

  rb::GameObject* o = world().CreateObject("Promotion");
  auto* m = o->AddComponent<ChartboostManager>();
  // The object is already active, so these addresses are set before any frame runs.
  m->serverlink = "/promo/fullscreen.json";
  m->ChartboostImageLink = "/promo/fullscreen1.png";
  m->ChartboostSecondImageLink = "/promo/fullscreen2.png";
  rb::GameObject* panel = world().CreateObject("Panel", o);
  panel->SetActive(false);
  m->ChartboostBg = panel;
  m->ChartboostImage = world().CreateObject("Picture", panel)->AddComponent<rb::ui::RawImage>();
  ASSERT_TRUE(Until([] { return AdsNetwork::Answered(); }));
  Frames(1);

  m->GoToPlayStore();  // before the record: the link is unset, nothing opens
  EXPECT_TRUE(opened_.empty());
  m->showchartBoost();  // no picture yet: nothing shows, the download starts
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(m->pictureDownloading());
  // Waits for the record as well as the picture, because the record decides which of the two
  // pictures is wanted.
  ASSERT_TRUE(Until([&] { return m->recordDone() && m->isImageDownloaded && !m->pictureDownloading(); }));
  EXPECT_FALSE(m->firstChartboostImageFlag);
  EXPECT_EQ(m->GameURL, "https://example.org/two");
  // The flag and link alone would not prove which picture is on the panel; its source address
  // does.
  EXPECT_EQ(m->ChartboostImage->texture()->source, server_->Url("/promo/fullscreen2.png"));
  m->showchartBoost();
  EXPECT_TRUE(panel->activeSelf());
  m->GoToPlayStore();
  EXPECT_FALSE(panel->activeSelf());
  // Exactly one address in total, so the early press made before the record arrived left nothing
  // behind to open later.
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], "https://example.org/two");
}

TEST_F(PromotionsTest, DownloadedLinksOpenOnlyWithTheSchemesAllowed) {
  // Names just the first two links, so the third keeps the address given by the scene. The missing
  // names and pictures still count as done, and WaitForData returns.
  folder_.Write("promo/links.json", R"x({"Gameurl1": "file:///etc/passwd", "Gameurl2": "javascript:alert(1)"})x");
  server_ = std::make_unique<AdServerProcess>(folder_.path());
  ASSERT_TRUE(server_->running()) << server_->error();
  NewWorld(server_->base());
  AddFacade();
  JsonParsing* data = AddData();
  WaitForData(data);
  CustomNativeAdAutoLoader* strip = AddStrip();
  strip->gameObject()->SetActive(true);
  // Identifiers 0, 1 and 2 stand for links 1, 2 and 3. The first two carry the file and javascript
  // schemes and open nothing; the third is the https fallback and is the one address recorded.
  strip->ShowGameWithId(0);
  strip->ShowGameWithId(1);
  strip->ShowGameWithId(2);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], "https://example.org/fallback3");
}

}  // namespace
}  // namespace ramblast::test
