// The headless demo's store folder: private, unique, and a clean-up that fails says so.
#include "app/demo_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Each test points TMPDIR at a scratch folder of its own, so the folders from MakeDemoDataDir land
// where the test can inspect and lock them. SetUp saves the earlier TMPDIR, and TearDown puts it
// back before deleting the scratch folder. MakeDemoDataDir reports failure by an empty path with
// the reason in its argument, while RemoveDemoDataDir returns an empty string on success.
class DemoStore : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ramblast-tmp-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    tmp_ = pattern;
    const char* old = std::getenv("TMPDIR");
    oldTmp_ = old ? old : "";
    // Tells an unset TMPDIR from one set to an empty string, since both leave oldTmp_ empty.
    hadTmp_ = old != nullptr;
    setenv("TMPDIR", tmp_.c_str(), 1);
  }
  void TearDown() override {
    if (hadTmp_) setenv("TMPDIR", oldTmp_.c_str(), 1);
    else unsetenv("TMPDIR");
    std::error_code ec;
    // A test may have taken write permission from tmp_, and without it remove_all could not delete
    // what is inside.
    fs::permissions(tmp_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(tmp_, ec);
  }
  fs::path tmp_;
  std::string oldTmp_;
  bool hadTmp_ = false;
};

TEST_F(DemoStore, EachDemoGetsAFreshPrivateFolder) {
  std::string why;
  const std::string a = rb::app::MakeDemoDataDir(&why), b = rb::app::MakeDemoDataDir(&why);
  ASSERT_FALSE(a.empty()) << why;
  ASSERT_FALSE(b.empty()) << why;
  EXPECT_NE(a, b);
  EXPECT_EQ(fs::path(a).parent_path(), tmp_);
  struct stat st {};
  // lstat does not follow links, so a symlink to a folder would fail the S_ISDIR check.
  ASSERT_EQ(::lstat(a.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  // With a file inside, the removal has to empty the folder first.
  std::ofstream(a + "/prefs.db") << "x";
  EXPECT_EQ(rb::app::RemoveDemoDataDir(a), "");
  EXPECT_FALSE(fs::exists(a));
}

TEST_F(DemoStore, AFolderThatCannotBeMadeIsReported) {
  fs::permissions(tmp_, fs::perms::owner_read | fs::perms::owner_exec);
  if (::access(tmp_.c_str(), W_OK) == 0) GTEST_SKIP() << "this user may write anywhere (root)";
  std::string why;
  EXPECT_EQ(rb::app::MakeDemoDataDir(&why), "");
  EXPECT_NE(why.find(tmp_.string()), std::string::npos) << why;
}

TEST_F(DemoStore, AFailedCleanUpIsReported) {
  std::string why;
  const std::string dir = rb::app::MakeDemoDataDir(&why);
  ASSERT_FALSE(dir.empty()) << why;
  const std::string file = dir + "/prefs.db";
  std::ofstream(file) << "x";
  // Make the file impossible to delete: a folder without write permission, or for root an immutable file.
  bool locked = false;
  if (::geteuid() != 0) {
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    locked = true;
  } else {
    locked = std::system(("chattr +i '" + file + "' 2>/dev/null").c_str()) == 0;
  }
  if (!locked) GTEST_SKIP() << "no way to make a file undeletable here";
  const std::string failure = rb::app::RemoveDemoDataDir(dir);
  // The lock must come off here: TearDown restores permissions on tmp_ alone, and the second
  // removal below has to succeed.
  if (::geteuid() == 0) std::system(("chattr -i '" + file + "'").c_str());
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_NE(failure, "");
  EXPECT_EQ(rb::app::RemoveDemoDataDir(dir), "");
}

}  // namespace
