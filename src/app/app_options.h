#pragma once
// The command line of the game (see README): run options plus the run's length.
#include <functional>
#include <string>

#include "platform/core/system.h"

namespace CLI { class App; }

namespace rb::app {

struct AppOptions {
  RunOptions run;
  std::string scene = "MainMenu";
  int frames = -1;         // headless: number of frames to run (-1: see seconds)
  double seconds = -1;     // headless: seconds of real time to run
  std::string logLevel = "warn";
  bool fullscreen = false;
  int windowWidth = 1280;  // the window's size when it opens (--window-size WxH)
  int windowHeight = 720;
};

// Subcommands other files of the app add ("prefs"): setup adds the subcommand's arguments and returns
// the function that runs it once parsed; its result is the exit code.
using SubcommandSetup = std::function<std::function<int()>(CLI::App& sub, AppOptions& options)>;
bool RegisterSubcommand(std::string name, std::string description, SubcommandSetup setup);

// The window driver (from the renderer). Returns the exit code, or kNoDisplay when no window can be opened.
constexpr int kNoDisplay = -100;
using WindowDriver = std::function<int(AppOptions&)>;
bool RegisterWindowDriver(WindowDriver driver);

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitCannotStart = 1;
constexpr int kExitBadArguments = 2;
constexpr int kExitChangesLost = 3;  // the run ended with changes the store could not save

// Where the store lives when --data-dir is not given: $XDG_DATA_HOME/ramblast or ~/.local/share/ramblast.
std::string DefaultDataDir();

}  // namespace rb::app
