/*
 * Decodes JSON text into a plain struct through a table that ties member names to fields, then
 * checks what came out or why it was refused. The tests share one small struct and its table, and
 * read the reason from a string the decoder fills on failure.
 */
#include "platform/net/json_record.h"

#include <gtest/gtest.h>

namespace {

struct Sample {
  std::optional<std::string> BundleId;
  bool ShowAdsFlag = false;
};
const rb::net::RecordFields<Sample> kFields{rb::net::Member("BundleId", &Sample::BundleId),
                                            rb::net::Member("ShowAdsFlag", &Sample::ShowAdsFlag)};

TEST(JsonRecord, DecodesByExactNameAndLeavesMissingMembersAbsent) {
  std::string why;
  auto r = rb::net::DecodeRecordText<Sample>(R"({"BundleId": "a.b", "ShowAdsFlag": true, "Other": [1]})", kFields, &why);
  ASSERT_TRUE(r) << why;
  EXPECT_EQ(r->BundleId, "a.b");
  EXPECT_TRUE(r->ShowAdsFlag);

  // Names differing only in case count as unknown members: decoding succeeds, and the fields keep
  // their defaults.
  r = rb::net::DecodeRecordText<Sample>(R"({"bundleid": "a.b", "showAdsFlag": true})", kFields, &why);
  ASSERT_TRUE(r) << why;
  EXPECT_FALSE(r->BundleId.has_value());
  EXPECT_FALSE(r->ShowAdsFlag);
}

TEST(JsonRecord, RefusesWhatIsNotARecord) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"", "not valid JSON"},
      {"[1, 2]", "expected a JSON object, got an array"},
      {R"({"BundleId": 5})", "BundleId: expected a string, got a number"},
      {R"({"ShowAdsFlag": "true"})", "ShowAdsFlag: expected true or false, got a string"},
      {R"({"BundleId": "x")", "not valid JSON"},
      {R"({"BundleId": 1e999})", "not valid JSON"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(rb::net::DecodeRecordText<Sample>(c.text, kFields, &why)) << c.text;
    // Matches a fragment, so the parser's own detail may follow it.
    EXPECT_NE(why.find(c.why), std::string::npos) << c.text << " -> " << why;
  }
}

}  // namespace
