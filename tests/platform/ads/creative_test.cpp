/*
 * Parses ad creatives from JSON text under different ad formats, and compares the address built
 * for an ad request with a complete expected URL. The refusal table goes row by row through
 * ParseCreative, which gives a false result and writes a reason when it turns a text down. The URL
 * test fills a request and a context and calls the static RequestUrl, so no server has to be
 * running.
 */
#include "platform/ads/creative.h"

#include <gtest/gtest.h>

#include "platform/ads/inventory.h"

namespace {

using rb::ads::AdFormat;

TEST(Creative, RecordsThatCannotBeShownAreRefused) {
  const struct {
    AdFormat format;
    const char* text;
    const char* why;  // empty: accepted
  } cases[] = {
      {AdFormat::Interstitial, R"({"headline": "A", "image": "images/a.png"})", ""},
      {AdFormat::Interstitial, R"({"headline": "A"})", "needs an image"},
      {AdFormat::Rewarded, R"({"image": "images/a.png"})", "needs video.frames"},
      {AdFormat::Rewarded, R"({"video": {"frames": ["v/1.png"], "fps": 0}})", "video.fps"},
      {AdFormat::Rewarded, R"({"video": {"frames": ["v/1.png"], "seconds": -1}})", "video.seconds"},
      {AdFormat::Native, R"({"headline": "A"})", ""},
      {AdFormat::Native, R"({"image": "images/a.png"})", "needs a headline"},
      {AdFormat::Native, R"({"image": "../secrets.png"})", "not a path inside the inventory"},
      {AdFormat::Native, R"({"image": "/etc/passwd"})", "not a path inside the inventory"},
      {AdFormat::Native, R"({"image": "http://elsewhere/a.png"})", "not a path inside the inventory"},
      {AdFormat::Banner, R"({"image": "a.png", "headline": 3})", "headline: expected a string"},
      {AdFormat::Banner, R"([1])", "expected a JSON object"},
  };
  for (const auto& c : cases) {
    std::string why;
    auto r = rb::ads::ParseCreative(c.text, c.format, &why);
    if (std::string(c.why).empty()) {
      EXPECT_TRUE(r) << c.text << ": " << why;
    } else {
      // Only a fragment of the reason is compared, but a row refused for some other cause still
      // fails.
      EXPECT_FALSE(r) << c.text;
      EXPECT_NE(why.find(c.why), std::string::npos) << c.text << " -> " << why;
    }
  }
}

TEST(Creative, TheServerSeesWhatTheRequestCarries) {
  rb::ads::RequestContext context;
  context.configuration.testDeviceIds = {"SIMULATOR"};
  context.consent = false;
  auto request = rb::ads::AdRequest::Builder()
                     .AddTestDevice("0123")
                     .AddKeyword("car games")
                     .TagForChildDirectedTreatment(false)
                     .AddExtra("color_bg", "9B30FF")
                     .Build();
  // Test devices from the configuration come before the request's own, and values are
  // percent-encoded: unit/1 becomes unit%2F1 and the space in the keyword becomes %20.
  EXPECT_EQ(rb::ads::ServerInventory::RequestUrl("http://127.0.0.1:1", AdFormat::Interstitial, "unit/1", request,
                                                 context),
            "http://127.0.0.1:1/ads/interstitial?unit=unit%2F1&test=SIMULATOR&test=0123&keyword=car%20games&child=0"
            "&consent=0&color_bg=9B30FF");
  // An unset consent is left out of the URL, while false above is sent as consent=0.
  context.consent.reset();
  EXPECT_EQ(rb::ads::ServerInventory::RequestUrl("http://h", AdFormat::Native, "n", {}, context),
            "http://h/ads/native?unit=n&test=SIMULATOR");
}

}  // namespace
