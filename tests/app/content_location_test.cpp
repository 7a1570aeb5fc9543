// Where the game finds its content with no --content: beside the executable or one above it, the
// installed copy under the executable's prefix, then the checkout it was built from.
#include "app/content_location.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct LocationCase {
  const char* name;
  const char* exe;                   // relative to a scratch folder
  std::vector<const char*> content;  // content folders that exist (with scenes/)
  const char* expected;              // "" when none is found
};

class ContentLocation : public ::testing::TestWithParam<LocationCase> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ramblast-content-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_P(ContentLocation, TakesTheFirstFolderThatHoldsContent) {
  const LocationCase& c = GetParam();
  for (const char* dir : c.content) fs::create_directories(root_ / dir / "scenes");
  fs::create_directories(root_ / "build/other/content");  // a content folder with no scenes is not one
  const fs::path builtFrom = root_ / "checkout/content";
  const std::string found = rb::app::FindContentDir(root_ / c.exe, builtFrom);
  if (*c.expected == '\0') EXPECT_EQ(found, "");
  else EXPECT_EQ(found, (root_ / c.expected).string());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ContentLocation,
    ::testing::Values(
        LocationCase{"BesideTheExecutable", "build/ramblast", {"build/content", "content"}, "build/content"},
        LocationCase{"OneAbove", "build/ramblast", {"content", "checkout/content"}, "content"},
        LocationCase{"Installed", "usr/bin/ramblast", {"usr/share/ramblast/content", "checkout/content"},
                     "usr/share/ramblast/content"},
        LocationCase{"BuildFolderAnywhere", "elsewhere/build/ramblast", {"checkout/content"}, "checkout/content"},
        LocationCase{"EmptyFolderIsSkipped", "build/other/ramblast", {"checkout/content"}, "checkout/content"},
        LocationCase{"Nowhere", "build/ramblast", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
