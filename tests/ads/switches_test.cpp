// The switch file: its reader, and the download against a real ramblast-adserver on 127.0.0.1.
#include <gtest/gtest.h>

#include "ads/show_ads_flag_server_download.h"
#include "ads/switch_file.h"
#include "ads/varnix_admob.h"
#include "ads_test_support.h"
#include "platform/services/app_identity.h"
#include "platform/services/utc_clock.h"
#include "support/ad_server_process.h"

namespace ramblast::test {
namespace {

// Checks how a switch file is read and how its flags reach the ad facade. Record and File build
// the JSON text. The SwitchFile cases hand that text straight to ReadSwitchFile, while the
// SwitchDownloadTest cases write it into a folder that a local server process serves. There, Run
// builds a world, adds the facade and the download component, waits for the download to finish and
// returns the facade's two switches, so each case compares a starting pair with a final pair.
std::string Record(const std::string& id, bool ads, bool strip, const std::string& version = "") {
  return R"({"BundleId": ")" + id + R"(", "ShowAdsFlag": )" + (ads ? "true" : "false") +
         R"(, "ShowCustomNativeAdsFlag": )" + (strip ? "true" : "false") + R"(, "BundleVersionCode": ")" + version +
         R"("})";
}
// Joins the texts as they stand, so a case can slip in a record that Record would never build. An
// empty list gives {"AdsToShow": []}, which is still valid.
std::string File(const std::vector<std::string>& records) {
  std::string body = R"({"AdsToShow": [)";
  for (size_t i = 0; i < records.size(); ++i) body += (i ? ", " : "") + records[i];
  return body + "]}";
}

TEST(SwitchFile, RecordsAreTheObjectsInsideTheEnclosingOne) {
  const std::string body = File({Record("a.one", true, false), Record("b.two", false, true, "1.0")});
  std::string why;
  auto file = ReadSwitchFile(body, &why);
  ASSERT_TRUE(file) << why;
  ASSERT_EQ(file->records.size(), 2u);
  EXPECT_EQ(file->records[1].BundleId, "b.two");
  EXPECT_TRUE(file->records[1].ShowCustomNativeAdsFlag);
  EXPECT_EQ(file->records[1].BundleVersionCode, "1.0");
  // The spans are the records' braces, as a brace counter finds them in such a file.
  ASSERT_EQ(file->spans.size(), 2u);
  // The text before the first record is 15 characters long, so its brace is at index 15; searching
  // from 1 skips the enclosing brace at 0. Records hold no nested objects, so the first closing
  // brace ends the first record. Both indices point at the braces themselves.
  EXPECT_EQ(file->spans[0], JsonStringInitialAndFinalIndex(static_cast<int>(body.find('{', 1)),
                                                           static_cast<int>(body.find('}'))));
  EXPECT_EQ(file->texts[0], Record("a.one", true, false));
}

// The first closing brace in this body lies inside the identifier, so cutting the records at bare
// braces would split the first one.
TEST(SwitchFile, ABraceInAStringIsOnlyText) {
  auto file = ReadSwitchFile(File({Record("a.{odd}", true, true), Record("b", true, false)}), nullptr);
  ASSERT_TRUE(file);
  ASSERT_EQ(file->records.size(), 2u);
  EXPECT_EQ(file->records[0].BundleId, "a.{odd}");
  EXPECT_EQ(file->records[1].BundleId, "b");
}

TEST(SwitchFile, BodiesThatAreRejectedWhole) {
  const struct {
    const char* what;
    std::string body;
    // A part of the expected message, not the whole of it. Records are counted from 1 there, so
    // the bad second record is "record 2".
    const char* why;
  } cases[] = {
      {"empty", "", "not valid JSON"},
      {"no braces", "ShowAdsFlag=true", "not valid JSON"},
      {"more openings than closings", R"({"AdsToShow": [{"BundleId": "a")", "not valid JSON"},
      {"a record of the wrong kind", File({Record("a", true, true), R"({"BundleId": 7})"}), "record 2: BundleId"},
      {"not an object", "[]", "expected a JSON object"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(ReadSwitchFile(c.body, &why)) << c.what;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
  }
  // An empty list is a valid file with no records, unlike the empty body above, which is refused.
  auto none = ReadSwitchFile(R"({"AdsToShow": []})", nullptr);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->records.empty());
}

class SwitchDownloadTest : public AdsTest {
 protected:
  void SetUp() override {
    server_ = std::make_unique<AdServerProcess>(folder_.path());
    ASSERT_TRUE(server_->running()) << server_->error();
  }
  // Serves `body` (or nothing, a 404, when null), runs the download in a fresh world whose facade starts
  // with both switches as given, and returns the switches after it.
  std::pair<bool, bool> Run(const std::string* body, bool ads = true, bool strip = true) {
    // An earlier Run in the same test may have left a file behind. Removing one that does not
    // exist is no error, so the 404 case can also come first.
    if (body) folder_.Write("switches.json", *body);
    else std::filesystem::remove(folder_.path() + "/switches.json");
    NewWorld(server_->base());
    Varnix_AdMob* f = AddFacade(ads, strip);
    auto* d = world().CreateObject("Switches")->AddComponent<ShowAdsFlag_ServerDownload>();
    d->serverUrlForLinks = "/switches.json?t=";
    // The switches mean nothing until the download has ended, well or badly. A timeout marks the
    // test failed but still returns the pair as it stands.
    EXPECT_TRUE(Until([&] { return d->finished(); }));
    return {f->showAdsFlag, f->showCustomNativeAdsFlag};
  }
  const std::string& app() const { return rb::AppIdentity::PackageIdentifier(); }
  const std::string& version() const { return rb::AppIdentity::Version(); }

  // Declared before the server, so it is destroyed after it and outlives the process that serves
  // from it.
  ScratchDir folder_{"ramblast-switches"};
  std::unique_ptr<AdServerProcess> server_;
};

TEST_F(SwitchDownloadTest, TheAppsRecordSetsBothSwitches) {
  // The neighbours carry the opposite flags, and the facade starts from those same opposite
  // values. Taking the wrong record, or none, would therefore leave (false, true) and fail.
  const std::string threeTitles =
      File({Record("com.other.one", false, true), Record(app(), true, false), Record("com.other.two", false, true)});
  EXPECT_EQ(Run(&threeTitles, false, true), std::make_pair(true, false));
}

TEST_F(SwitchDownloadTest, RecordsThatMatchAndRecordsThatDoNot) {
  const struct {
    const char* what;
    std::string body;
    std::pair<bool, bool> after;  // from both switches on
  } cases[] = {
      {"the running version forces both off", File({Record(app(), true, true, version())}), {false, false}},
      {"a version in another case does not", File({Record(app(), true, false, "V" + version())}), {true, false}},
      {"a version with a trailing blank does not", File({Record(app(), false, true, version() + " ")}), {false, true}},
      {"an identifier in another case is skipped", File({Record("COM.RAMBLAST.GAME", false, false)}), {true, true}},
      {"the last record wins", File({Record(app(), false, false), Record(app(), true, false)}), {true, false}},
      {"no record for the app changes nothing", File({Record("com.other", false, false)}), {true, true}},
      {"a refused body changes nothing", R"({"AdsToShow": [{"BundleId": ")" + app() + R"(", "ShowAdsFlag": 0}]})",
       {true, true}},
      {"an empty body changes nothing", "", {true, true}},
  };
  // Each case gets its own file and world, so none inherits switches from the one before. The
  // first shows the version rule: its flags say true, yet a BundleVersionCode equal to the running
  // version turns both off. The empty body is a non-null pointer, so an empty file is served
  // rather than a 404.
  for (const auto& c : cases) EXPECT_EQ(Run(&c.body), c.after) << c.what;
}

// Two opposite starting pairs are needed: a failure that reset the switches to some fixed pair
// could pass one line but not both.
TEST_F(SwitchDownloadTest, AFailedDownloadLeavesTheScenesSwitches) {
  EXPECT_EQ(Run(nullptr, false, true), std::make_pair(false, true));
  EXPECT_EQ(Run(nullptr, true, false), std::make_pair(true, false));
}

TEST_F(SwitchDownloadTest, TheAddressEndsWithTheFullUnixTime) {
  // The clock must be fixed before Run, as the address is put together during the download. The
  // value is above 2147483647, the largest signed 32-bit number, so a time squeezed into an int
  // would show up as different digits.
  rb::UtcClock::ScopedFixed at(4102444800);  // 2100-01-01, past what 32 bits hold
  const std::string body = File({});
  Run(&body);
  std::string line;  // the facade's ad requests go to the same server: look for the switch file's
  ASSERT_TRUE(Until([&] {
    for (const auto& l : server_->LoggedRequests())
      if (l.rfind("GET /switches.json", 0) == 0) line = l;
    return !line.empty();
  }));
  // The log puts the query in brackets. Matching the closing one too proves that nothing follows
  // the last digit.
  EXPECT_NE(line.find("GET /switches.json [t=4102444800]"), std::string::npos) << line;
}

TEST_F(SwitchDownloadTest, OfflineNothingIsAsked) {
  // This record would turn both switches off if it were fetched, so a switch that stays on shows
  // the file was not applied. The component must still report finished when offline, or the wait
  // below would fail.
  const std::string body = File({Record(app(), false, false)});
  folder_.Write("switches.json", body);
  NewWorld(server_->base(), /*offline=*/true);
  Varnix_AdMob* f = AddFacade(true, true);
  auto* d = world().CreateObject("Switches")->AddComponent<ShowAdsFlag_ServerDownload>();
  d->serverUrlForLinks = "/switches.json?t=";
  ASSERT_TRUE(Until([&] { return d->finished(); }));
  EXPECT_TRUE(f->showAdsFlag);
  EXPECT_TRUE(server_->LoggedRequests().empty());
}

}  // namespace
}  // namespace ramblast::test
