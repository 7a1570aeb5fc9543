// Values typed on the command line, and the store listed as JSON.
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/store/prefs_tool.h"

using namespace rb;
using namespace rb::prefs_tool;

// ParseValue answers in two ways at once, an optional value and an error text, and the table runs
// both through the same checks.
TEST(PrefsTool, ParsesOnlyWholeValuesThatFitTheirType) {
  struct Case {
    const char* type;
    const char* text;
    std::optional<StoreValue> want;
  };
  // The int rows stand on both sides of the 32-bit limit: 2147483647 is accepted and 2147483648,
  // one more, is not. In the float rows 1e39 is a well-formed number but lies above the largest
  // float, about 3.4e38. "Int" fails because type names are matched with their case.
  const std::vector<Case> cases = {
      {"int", "250", int32_t{250}},
      {"int", "-5", int32_t{-5}},
      {"int", "-2147483648", std::numeric_limits<int32_t>::min()},
      {"int", "2147483647", std::numeric_limits<int32_t>::max()},
      {"int", "2147483648", std::nullopt},
      {"int", "xyz", std::nullopt},
      {"int", "", std::nullopt},
      {"int", "12abc", std::nullopt},
      {"int", " 5", std::nullopt},
      {"int", "1.5", std::nullopt},
      {"float", "0.5", 0.5f},
      {"float", "-1e-3", -1e-3f},
      {"float", "3", 3.0f},
      {"float", "nan", std::nullopt},
      {"float", "inf", std::nullopt},
      {"float", "1e39", std::nullopt},
      {"float", "0.5x", std::nullopt},
      {"float", "", std::nullopt},
      {"bool", "1", std::nullopt},
      {"Int", "1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " '" + c.text + "'");
    std::string error;
    auto got = ParseValue(c.type, c.text, error);
    EXPECT_EQ(got, c.want);
    // A refusal must come with a message and a success must leave the message empty.
    EXPECT_EQ(error.empty(), c.want.has_value()) << error;
  }
}

TEST(PrefsTool, ShowsFloatsInTheirShortestForm) {
  EXPECT_EQ(FormatValue(int32_t{250}), "250");
  EXPECT_EQ(FormatValue(0.7f), "0.7");
  // Negative zero compares equal to zero, so only the text can show that its sign was kept.
  EXPECT_EQ(FormatValue(-0.0f), "-0");
  EXPECT_EQ(FormatValue(1e10f), "1e+10");
}

TEST(PrefsTool, ListsEveryKeySortedWithItsTypeAndValue) {
  auto store = KeyValueStore::InMemory();
  store->SetFloat("MusicVolume", 0.7f);
  store->SetInt("Coins", 250);
  store->SetFloat("broken", std::numeric_limits<float>::quiet_NaN());
  // Capitals sort before small letters, which puts "broken" last. JSON has no NaN, so that value
  // is listed as null, and 0.7f must not appear widened to 0.699999988.
  EXPECT_EQ(ListJson(*store).dump(),
            R"([{"key":"Coins","type":"int","value":250},{"key":"MusicVolume","type":"float","value":0.7},)"
            R"({"key":"broken","type":"float","value":null}])");
}
