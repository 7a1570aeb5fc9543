// Content errors as the player reads them: a fault reported again by every file that uses it is printed
// once, naming those files.
#include "app/content_errors.h"

#include <gtest/gtest.h>

using rb::app::FoldRepeatedErrors;
using Lines = std::vector<std::string>;

namespace {

const std::string kRoot = "templates/vehicles/buggy.json: /Buggy: RigidBody.mass: expected a number, got a string";
const std::string kAsset =
    "assets/PrefabsContainer.json: PrefabsContainer.playerPrefabs: [1]: template 'templates/vehicles/buggy.json' "
    "cannot be used: " + kRoot;
const std::string kScene =
    "scenes/GamePlay.json: /Registries: GameObjectsContainer.prefabsContainer: asset 'PrefabsContainer' cannot be "
    "used: " + kAsset;

struct FoldCase {
  const char* name;
  Lines in, out;
};

class FoldErrors : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldErrors, EachFaultOnce) { EXPECT_EQ(FoldRepeatedErrors(GetParam().in), GetParam().out); }

INSTANTIATE_TEST_SUITE_P(
    Table, FoldErrors,
    ::testing::Values(
        FoldCase{"ABrokenTemplateAndItsUsers", {kAsset, kScene, kRoot},
                 {kRoot + " (used by assets/PrefabsContainer.json, scenes/GamePlay.json)"}},
        FoldCase{"UnrelatedErrorsStay",
                 {"a.json: /X: T.f: bad", "b.json: /Y: T.g: bad"},
                 {"a.json: /X: T.f: bad", "b.json: /Y: T.g: bad"}},
        // A shorter error that is only the end of a word of another is not the same fault.
        FoldCase{"OnlyAWholeTailCounts", {"a.json: /X: T.f: not bad", "bad"}, {"a.json: /X: T.f: not bad", "bad"}},
        FoldCase{"AWrapperWhoseFaultIsNotListedStays", {kAsset}, {kAsset}},
        FoldCase{"TheSameErrorTwice", {kRoot, kRoot}, {kRoot}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
