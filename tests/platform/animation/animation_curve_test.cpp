// Authored curves: Hermite evaluation between keys with their tangents, steps, the wrap modes before the
// first and after the last key, and the content form with its errors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/animation/animation_curve.h"
#include "platform/core/content_error.h"

using namespace rb;

namespace {

AnimationCurve Parse(const char* text) { return AnimationCurve::Parse(nlohmann::json::parse(text)); }

struct CurveCase {
  const char* curve;
  float time;
  float expected;
};

class CurveValues : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveValues, EvaluateLikeAnAuthoredCurve) {
  const CurveCase& c = GetParam();
  EXPECT_NEAR(Parse(c.curve).Evaluate(c.time), c.expected, 1e-5) << c.curve << " at " << c.time;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CurveValues,
    ::testing::Values(
        // Flat tangents ease in and out: 3s² − 2s³.
        CurveCase{"[[0, 0], [1, 1]]", 0.25f, 0.15625f}, CurveCase{"[[0, 0], [1, 1]]", 0.5f, 0.5f},
        // Tangents equal to the chord's slope make a straight line, also over an uneven span.
        CurveCase{"[[0, 2, 0.5, 0.5], [4, 4, 0.5, 0.5]]", 1, 2.5f},
        // Steep tangents overshoot: at s = 0.5 the value is 0.5 + (m0 − m1) × dt / 8.
        CurveCase{"[[0, 0, 0, 4], [1, 1, 0, 0]]", 0.5f, 1.0f},
        // The segment in use is the one around the time, not the first.
        CurveCase{"[[0, 0], [1, 10], [3, 10, 0, 0]]", 2, 10},
        CurveCase{"[[0, 0], [1, 10, 0, 0], [2, 0]]", 1.5f, 5},
        // A step side holds the value of the left key until the next one.
        CurveCase{"[[0, 3, 0, \"step\"], [1, 7]]", 0.99f, 3}, CurveCase{"[[0, 3, 0, \"step\"], [1, 7]]", 1, 7},
        // Clamped ends hold the first and last values; one key is a constant; no key is 0.
        CurveCase{"[[1, 2], [2, 5]]", -10, 2}, CurveCase{"[[1, 2], [2, 5]]", 10, 5}, CurveCase{"[[0, 4]]", 9, 4},
        CurveCase{"[]", 1, 0},
        // Loops repeat the span; ping-pong runs every other span backwards; either side may wrap.
        CurveCase{R"({"keys": [[0, 0, 1, 1], [2, 2, 1, 1]], "postWrap": "loop"})", 5.5f, 1.5f},
        CurveCase{R"({"keys": [[0, 0, 1, 1], [2, 2, 1, 1]], "postWrap": "pingPong"})", 3.5f, 0.5f},
        CurveCase{R"({"keys": [[0, 0, 1, 1], [2, 2, 1, 1]], "postWrap": "pingPong"})", 4.5f, 0.5f},
        CurveCase{R"({"keys": [[0, 0, 1, 1], [2, 2, 1, 1]], "preWrap": "loop"})", -0.5f, 1.5f},
        CurveCase{R"({"keys": [[0, 0, 1, 1], [2, 2, 1, 1]], "postWrap": "loop"})", -0.5f, 0}),
    [](const ::testing::TestParamInfo<CurveCase>& info) { return "case" + std::to_string(info.index); });

TEST(AnimationCurve, TheSlopeAtAKeyIsItsTangentOnEachSide) {
  AnimationCurve c = Parse("[[0, 0, 0, 1], [1, 1, 3, -2], [2, 0, 0, 0]]");
  const float h = 1e-3f;
  EXPECT_NEAR((c.Evaluate(1) - c.Evaluate(1 - h)) / h, 3, 0.02);
  EXPECT_NEAR((c.Evaluate(1 + h) - c.Evaluate(1)) / h, -2, 0.02);
  EXPECT_NEAR((c.Evaluate(h) - c.Evaluate(0)) / h, 1, 0.02);
}

TEST(AnimationCurve, ContentWithAMistakeIsRefusedWithTheKeyNamed) {
  const std::pair<const char*, const char*> cases[] = {
      {"[[0, 0], [0, 1]]", "key 1"},                       // times must increase
      {"[[1, 0], [0, 1]]", "key 1"},
      {"[[0, 0, 1]]", "key 0"},                            // neither two nor four numbers
      {"[[0, \"x\"]]", "key 0 value"},
      {"[[0, 0, \"flat\", 0]]", "key 0 inTangent"},
      {R"({"keys": [], "postWrap": "bounce"})", "postWrap"},
      {R"({"keys": [], "wrap": "loop"})", "wrap"},
      {R"({"postWrap": "loop"})", "keys"},
      {"3", "curve"},
  };
  for (auto [text, named] : cases) {
    try {
      Parse(text);
      ADD_FAILURE() << text << " was accepted";
    } catch (const FieldError& e) {
      EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << text << ": " << e.what();
    }
  }
}

TEST(AnimationCurve, ATimeThatIsNotANumberGivesTheFirstValue) {
  EXPECT_EQ(Parse("[[0, 1], [1, 2]]").Evaluate(NAN), 1);
  EXPECT_EQ(Parse(R"({"keys": [[0, 1], [1, 2]], "postWrap": "loop"})").Evaluate(INFINITY), 1);
}

}  // namespace
