// ramblast: the game in a window, or headless for tests, bots and benchmarks (see README).
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <vector>

#include <CLI/CLI.hpp>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/app_options.h"
#include "app/content_location.h"
#include "app/demo_store.h"
#include "app/headless_driver.h"
#include "app/number_arguments.h"
#include "platform/core/log.h"

namespace rb::app {

namespace {
// `setup` runs in Main, once the command line exists, and returns the function that carries out
// the subcommand.
struct SubcommandEntry {
  std::string name, description;
  SubcommandSetup setup;
};
// A static inside a function is built on first use. Registrations run while other source files'
// globals are initialised, in no fixed order between files, so a plain global list might not exist
// yet.
std::vector<SubcommandEntry>& Subcommands() {
  static std::vector<SubcommandEntry> s;
  return s;
}
// Built on first use for the same reason. It tests as false until a driver is registered.
WindowDriver& TheWindowDriver() {
  static WindowDriver d;
  return d;
}
}  // namespace

// The result carries no information: it lets a namespace-scope constant call this as its
// initialiser, before main starts.
bool RegisterSubcommand(std::string name, std::string description, SubcommandSetup setup) {
  Subcommands().push_back({std::move(name), std::move(description), std::move(setup)});
  return true;
}

// There is one slot, so a second registration would replace the first.
bool RegisterWindowDriver(WindowDriver driver) {
  TheWindowDriver() = std::move(driver);
  return true;
}

// A variable that is set but empty counts as not set. HOME=/home/u gives
// /home/u/.local/share/ramblast; with neither variable the folder is relative to the current one.
std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/ramblast";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/ramblast";
  return ".ramblast-data";
}

// Parses the arguments, then takes the first path that applies: a subcommand, the window, the
// headless demo when there is no display, or the headless run that was asked for.
int Main(int argc, char** argv) {
  AppOptions o;
  // Emptied so that, after parsing, an empty value means --content was not given and the search
  // must run.
  o.run.contentDir.clear();
  bool headless = false;
  CLI::App cli{"Ramblast: vehicle combat. With no subcommand the game runs (in a window unless --headless)."};
  cli.set_version_flag("--version", std::string("ramblast ") + RAMBLAST_VERSION, "print the version and exit");
  cli.add_flag("--headless", headless, "no window and no sound device; prints a JSON summary line at the end");
  constexpr long long kMaxInt = std::numeric_limits<int>::max();
  auto* framesOpt =
      cli.add_option("--frames", o.frames, "headless: number of frames to run")->check(WholeNumber(kMaxInt));
  cli.add_option("--seconds", o.seconds, "headless: seconds to run")
      ->check(NonNegativeNumber())
      ->excludes(framesOpt);
  cli.add_option("--seed", o.run.seed, "seed of the game's random generator")
      ->check(WholeNumber(std::numeric_limits<unsigned>::max()));
  cli.add_option("--scene", o.scene, "the scene to start in (default MainMenu)");
  cli.add_option("--data-dir", o.run.dataDir, "folder of the store (default $XDG_DATA_HOME/ramblast)");
  cli.add_option("--content", o.run.contentDir, "content folder")->check(CLI::ExistingDirectory);
  cli.add_flag("--offline", o.run.offline, "make no network requests");
  cli.add_flag("--autoplay", o.run.autoplay, "a bot drives the player's vehicle and presses the buttons");
  cli.add_flag("--until-result", o.run.untilResult,
               "with --headless: end the run once the level's result is settled (result panel and buttons up, "
               "payout and progress stored)");
  cli.add_option("--script", o.run.scriptFile, "scripted input file")->check(CLI::ExistingFile);
  cli.add_option("--screenshot", o.run.screenshotFile, "write a PNG of the window");
  cli.add_option("--at-frame", o.run.screenshotFrame, "the frame of the screenshot")->check(WholeNumber(kMaxInt));
  cli.add_flag("--fullscreen", o.fullscreen, "start in full screen");
  std::string windowSize;
  cli.add_option("--window-size", windowSize, "the window's size when it opens, WIDTHxHEIGHT (default 1280x720)")
      ->check(WindowSize());
  cli.add_flag("--debug-aids", o.run.debugAids, "show the level-editing markers and let Left Alt + right mouse drag props");
  cli.add_option("--log-level", o.logLevel, "debug, info, warn, error or off")
      ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "critical", "off"}));

  // Setup binds options to `o` before parsing, and the runners are called after it, so they see
  // the parsed values and the default data folder. `o` must outlive them.
  std::map<CLI::App*, std::function<int()>> runners;
  for (auto& s : Subcommands()) {
    CLI::App* sub = cli.add_subcommand(s.name, s.description);
    runners[sub] = s.setup(*sub, o);
  }

  // CLI::Success derives from CLI::ParseError, so it has to be caught first; otherwise --help
  // would end with kExitBadArguments.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help, --version
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    // Called for the message it prints; its own code is dropped, so every parse error gives the
    // same exit code.
    cli.exit(e);
    return kExitBadArguments;
  }
  log::Configure(o.logLevel);
  // The option's check has already accepted this text with the same parser, so the result needs no
  // test.
  if (!windowSize.empty()) ParseWindowSize(windowSize, o.windowWidth, o.windowHeight);
  // Noted before the default is filled in, because the demo must later tell a folder the user
  // chose from the default one.
  const bool dataDirGiven = !o.run.dataDir.empty();
  if (!dataDirGiven) o.run.dataDir = DefaultDataDir();

  // Subcommands run before the content search, so they work on a machine where no content folder
  // can be found.
  for (auto& [sub, run] : runners)
    if (sub->parsed()) return run();

  const bool screenshot = !o.run.screenshotFile.empty();
  if (headless && screenshot) {
    std::cerr << "ramblast: --screenshot draws the window, and --headless has none; to draw without a display, "
                 "leave out --headless and set SDL_VIDEODRIVER=offscreen\n";
    return kExitBadArguments;
  }

  if (o.run.contentDir.empty()) {
    o.run.contentDir = FindContentDirOfThisExecutable();
    if (o.run.contentDir.empty()) {
      std::cerr << "ramblast: no content folder found; looked in:\n";
      for (const auto& dir : ContentCandidatesOfThisExecutable()) std::cerr << "  " << dir.string() << "\n";
      std::cerr << "give one with --content DIR\n";
      return kExitCannotStart;
    }
  }
  log::Info("content from '{}'", o.run.contentDir);

  // kNoDisplay is the one result that lets the run go on below; any other code, success or
  // failure, is final.
  if (!headless && TheWindowDriver()) {
    int rc = TheWindowDriver()(o);
    if (rc != kNoDisplay) return rc;
  }
  if (!headless && screenshot) {
    std::cerr << "ramblast: no display available, so --screenshot cannot draw; SDL_VIDEODRIVER=offscreen draws "
                 "without one\n";
    return kExitCannotStart;
  }
  if (!headless) {
    // No window here: show the game working anyway, with the bot playing the first arcade level.
    // The demo plays in a folder of its own, so the player's coins and progress are not touched.
    std::cerr << "ramblast: no display available; playing the headless demo instead\n";
    o.run.autoplay = true;
    o.run.untilResult = true;
    o.scene = "GamePlay";
    // A folder given with --data-dir is used by the demo as it is, and is not removed afterwards.
    if (!dataDirGiven) {
      std::string why;
      o.run.dataDir = MakeDemoDataDir(&why);
      if (o.run.dataDir.empty()) {
        std::cerr << "ramblast: the demo's store folder cannot be made: " << why << "\n";
        return kExitCannotStart;
      }
    }
    // Negative means not given. Without this, --until-result would let RunHeadless go on for up to
    // 3600 seconds; here the demo stops after 180 at the latest unless the user set a length.
    if (o.frames < 0 && o.seconds < 0) o.seconds = 180;
    // The world is destroyed before RunHeadless returns, also after a failed start, so the store
    // is no longer in use when its folder is deleted.
    int rc = RunHeadless(o);
    if (!dataDirGiven) {
      // A failed removal is only reported; the exit code stays that of the run.
      if (std::string why = RemoveDemoDataDir(o.run.dataDir); !why.empty())
        std::cerr << "ramblast: the demo's store folder '" << o.run.dataDir << "' could not be removed: " << why
                  << "\n";
    }
    return rc;
  }
  return RunHeadless(o);
}

}  // namespace rb::app

// Setting the threshold by hand also switches off glibc's own adjustment of it. It is done before
// Main so that it covers the allocations made there.
int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Large blocks (a navigation-mesh build's height fields, terrain grids, decoded pictures) always get
  // pages of their own, given back when freed. Left to itself glibc raises the threshold past each large
  // block freed, so the next level's build lands in the heap, which then stays that large.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  return rb::app::Main(argc, argv);
}
