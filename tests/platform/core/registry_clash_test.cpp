// Two behaviour types registered under one name: the check at start reports it, and content that names
// the type is refused instead of getting whichever registered first. (A test program of its own, since
// the clash is in the program-wide registry.)
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/content_error.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace {
struct TwinA : rb::Behaviour {};
struct TwinB : rb::Behaviour {};
}  // namespace

REGISTER_BEHAVIOUR_AS(TwinA, "Twin")
REGISTER_BEHAVIOUR_AS(TwinB, "Twin")

TEST(RegistryClash, IsReportedAtStartAndContentNamingTheTypeIsRefused) {
  auto dir = std::filesystem::temp_directory_path() / ("rb_clash_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes/A.json") << R"({"objects":[{"name":"X","behaviours":[{"type":"Twin"}]}]})";
  rb::RunOptions o;
  o.contentDir = dir.string();
  rb::World w(o);

  auto errors = w.content().ValidateAll();
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("two types are registered as 'Twin'"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("TwinA"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("TwinB"), std::string::npos) << errors[0];
  try {
    w.LoadSceneNow("A");
    ADD_FAILURE() << "a scene naming an ambiguous type was loaded";
  } catch (const rb::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("/X: two types are registered as 'Twin'"), std::string::npos) << e.what();
  }
  std::filesystem::remove_all(dir);
}
