/*
 * Runs a program in a child process, waits for it to end and returns its exit code with everything
 * it printed. Both run functions end in the same fork and exec path, which sends the two streams
 * to files in a scratch folder, reads them back and deletes the folder. The child's error output
 * also goes through the test's error-line check before the result is returned.
 */
#include "run_game.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/error_lines.h"

namespace rb::e2e {

namespace fs = std::filesystem;

nlohmann::json GameRun::Summary() const {
  std::istringstream lines(out);
  std::string line, last;
  // Log lines may surround the summary, so the last line starting with a brace wins. No such line
  // gives null, and malformed JSON gives a discarded value instead of an exception.
  while (std::getline(lines, line))
    if (!line.empty() && line.front() == '{') last = line;
  return last.empty() ? nlohmann::json() : nlohmann::json::parse(last, nullptr, false);
}

std::string TempDir(const std::string& name) {
  // The process id keeps test programs running side by side apart. Within one process, reusing a
  // name wipes the earlier folder, and "run" is taken by RunProgram.
  fs::path p = fs::temp_directory_path() / ("rb_e2e_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

std::string ContentDir() { return std::string(RAMBLAST_SOURCE_DIR) + "/content"; }

GameRun RunGame(const std::vector<std::string>& args, const std::string& dataDir) {
  return RunProgram(RAMBLAST_BINARY, args, "", dataDir);
}

GameRun RunProgram(const std::string& binary, const std::vector<std::string>& args, const std::string& cwd,
                   const std::string& dataDir) {
  std::string dir = TempDir("run");
  std::string outFile = dir + "/out", errFile = dir + "/err";
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<std::string> full{binary};
    full.insert(full.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers refer into the strings of full, which must not change before execv.
    for (auto& a : full) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (!freopen(outFile.c_str(), "w", stdout) || !freopen(errFile.c_str(), "w", stderr)) _exit(127);
    // Without a given data folder the child gets an empty one, so it never touches the user's own
    // saves.
    setenv("XDG_DATA_HOME", (dataDir.empty() ? dir + "/xdg" : dataDir).c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // This comes before execv, so a relative binary path would be resolved from cwd.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  GameRun r;
  // A child killed by a signal reports 128 plus its number, as shells do: signal 11 gives 139,
  // distinct from the game's own 1 and 2.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  auto slurp = [](const std::string& f) {
    std::ifstream in(f);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  r.out = slurp(outFile);
  r.err = slurp(errFile);
  rb::test::CheckErrorLinesOf(r.err);  // the game's error lines count as the test's own
  fs::remove_all(dir);
  return r;
}

}  // namespace rb::e2e
