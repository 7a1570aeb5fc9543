#pragma once
// Runs the built game as a child process and captures what it prints.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rb::e2e {

struct GameRun {
  int exitCode = -1;
  std::string out, err;
  // The last line of standard output that is a JSON object (the summary).
  nlohmann::json Summary() const;
};

// The error lines the run logs fail the calling test unless it expects them (support/error_lines.h).
GameRun RunGame(const std::vector<std::string>& args, const std::string& dataDir = "");
// Runs another copy of the game (or another program) from the working folder `cwd`.
GameRun RunProgram(const std::string& binary, const std::vector<std::string>& args, const std::string& cwd,
                   const std::string& dataDir = "");
std::string TempDir(const std::string& name);
std::string ContentDir();

}  // namespace rb::e2e
