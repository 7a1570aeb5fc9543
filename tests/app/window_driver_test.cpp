// The game in a window, run as the built executable with SDL's offscreen video driver (real GL, no X
// server): a screenshot of the demo scene, a screenshot that cannot be saved, SIGTERM ending a run cleanly,
// and the headless demo when no window can be opened. Skipped when this machine offers no GL at all.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "platform/render/image.h"
#include "support/error_lines.h"

namespace fs = std::filesystem;

namespace {

struct Child {
  pid_t pid = -1;
  std::string out, err;  // files
};

// Starts the game with extra environment settings ("NAME=value", or "-NAME" to remove one).
Child Start(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& dir) {
  Child c;
  c.out = (dir / "out").string();
  c.err = (dir / "err").string();
  c.pid = fork();
  if (c.pid == 0) {
    std::vector<std::string> full{RAMBLAST_BINARY};
    full.insert(full.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : full) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (!freopen(c.out.c_str(), "w", stdout) || !freopen(c.err.c_str(), "w", stderr)) _exit(127);
    setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Mesa's GL driver leaks a little when the game's context goes at exit; that is not the game's.
    std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    for (const auto& e : env) {
      if (e[0] == '-') unsetenv(e.c_str() + 1);
      else putenv(strdup(e.c_str()));
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  return c;
}

int Wait(const Child& c) {
  int status = 0;
  waitpid(c.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string Slurp(const std::string& f) {
  std::ifstream in(f);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// How many pixels of two pictures of the same size differ in some colour channel.
size_t DifferentPixels(const rb::ImagePixels& a, const rb::ImagePixels& b) {
  size_t different = 0;
  for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
    different += !std::equal(&a.rgba[i], &a.rgba[i + 3], &b.rgba[i]);
  return different;
}

class WindowDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rb_window_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Offscreen GL unless the test says otherwise.
  int Run(const std::vector<std::string>& args, std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen"}) {
    Child c = Start(args, env, dir_);
    int rc = Wait(c);
    out_ = Slurp(c.out);
    err_ = Slurp(c.err);
    rb::test::CheckErrorLinesOf(err_);  // the game's error lines count as the test's own
    return rc;
  }
  bool NoGl() const { return err_.find("no display available") != std::string::npos; }

  fs::path dir_;
  std::string out_, err_;
};

TEST_F(WindowDriverTest, AScreenshotOfTheDemoScene) {
  const std::string shot = (dir_ / "demo.png").string();
  int rc = Run({"--scene", "RenderDemo", "--screenshot", shot, "--at-frame", "5"});
  if (NoGl()) GTEST_SKIP() << "no GL here: " << err_;
  ASSERT_EQ(rc, 0) << err_;
  EXPECT_EQ(out_, "");  // a window run prints no summary line
  std::string error;
  auto img = rb::LoadImageFile(shot, &error);
  ASSERT_TRUE(img) << error;
  EXPECT_EQ(img->width, 1280);
  EXPECT_EQ(img->height, 720);
  std::set<uint32_t> colours;
  bool opaque = true;
  for (int y = 0; y < img->height; y += 4)
    for (int x = 0; x < img->width; x += 4) {
      uint32_t p = img->At(x, y);
      colours.insert(p & 0xF0F0F000u);
      opaque = opaque && (p & 0xFF) == 0xFF;
    }
  EXPECT_GT(colours.size(), 150u) << "the picture looks blank";
  EXPECT_TRUE(opaque);
  // The same frame of the same scene is the same picture.
  const std::string again = (dir_ / "again.png").string();
  ASSERT_EQ(Run({"--scene", "RenderDemo", "--screenshot", again, "--at-frame", "5"}), 0) << err_;
  auto second = rb::LoadImageFile(again);
  ASSERT_TRUE(second);
  ASSERT_EQ(second->rgba.size(), img->rgba.size());
  // Some slack for the rasteriser, which promises no bit-exact picture from run to run (a draw order that
  // followed heap addresses once flipped one pixel in half the runs), but far less than a frame that is
  // really another one: the next frame differs in 0.5% of its pixels, and so does a scene clock on real
  // time; particles seeded by chance differ in 0.7%.
  const size_t pixels = img->rgba.size() / 4;
  const size_t different = DifferentPixels(*img, *second);
  EXPECT_LT(different, pixels / 10000) << "the same frame drew another picture: " << different << " of " << pixels
                                       << " pixels differ";
}

TEST_F(WindowDriverTest, AScreenshotThatCannotBeSavedFailsTheRun) {
  int rc = Run({"--scene", "RenderDemo", "--screenshot", (dir_ / "no" / "dir" / "x.png").string(), "--at-frame", "1"});
  if (NoGl()) GTEST_SKIP() << "no GL here";
  EXPECT_EQ(rc, 1);
  EXPECT_NE(err_.find("the screenshot cannot be saved"), std::string::npos) << err_;
  EXPECT_NE(err_.find("x.png"), std::string::npos) << err_;
}

TEST_F(WindowDriverTest, SigtermEndsTheRunCleanly) {
  Child c = Start({"--scene", "RenderDemo", "--log-level", "info"}, {"SDL_VIDEODRIVER=offscreen"}, dir_);
  // Wait until the window is open (or the run has ended) before asking it to stop.
  std::string err;
  for (int i = 0; i < 600 && err.find("window:") == std::string::npos; ++i) {
    int status = 0;
    if (waitpid(c.pid, &status, WNOHANG) == c.pid) {
      err = Slurp(c.err);
      if (err.find("no display available") != std::string::npos) GTEST_SKIP() << "no GL here";
      FAIL() << "the game ended by itself: " << err;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    err = Slurp(c.err);
  }
  ASSERT_NE(err.find("window:"), std::string::npos) << "the window never opened: " << err;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a few frames
  ASSERT_EQ(kill(c.pid, SIGTERM), 0);
  EXPECT_EQ(Wait(c), 0) << Slurp(c.err);
}

TEST_F(WindowDriverTest, WithNoWindowTheAppTurnsToTheHeadlessDemo) {
  struct Case {
    const char* what;
    std::vector<std::string> env;
  };
  const Case cases[] = {
      {"a video driver without GL", {"SDL_VIDEODRIVER=dummy"}},
      {"no display at all", {"-SDL_VIDEODRIVER", "-DISPLAY", "-WAYLAND_DISPLAY"}},
  };
  const fs::path tmp = dir_ / "tmp";
  for (const Case& c : cases) {
    // What the demo itself does is the headless driver's business; here only the hand-over counts, and
    // that the demo's store lived in a folder of its own in the temporary folder, removed at the end.
    fs::create_directories(tmp);
    std::vector<std::string> env = c.env;
    env.push_back("TMPDIR=" + tmp.string());
    Run({"--frames", "1"}, env);
    EXPECT_NE(err_.find("no display available; playing the headless demo instead"), std::string::npos)
        << c.what << ": " << err_;
    EXPECT_EQ(err_.find("XDG_RUNTIME_DIR"), std::string::npos) << c.what << ": " << err_;
    EXPECT_TRUE(fs::is_empty(tmp)) << c.what << ": the demo's store folder was left behind";
    EXPECT_FALSE(fs::exists(dir_ / "xdg" / "ramblast" / "prefs.db")) << c.what << ": the player's store was used";
  }
}

}  // namespace
