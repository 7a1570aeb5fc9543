#pragma once
// Runs a program with its arguments and no shell (the arguments reach it as they are, whatever they hold),
// with standard input and output on /dev/null, and waits for it within a time limit (then it is killed).
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace rb::notify {

struct ChildResult {
  bool started = false;   // the program was found and started
  bool timedOut = false;  // killed at the time limit
  int exitCode = -1;      // when it exited by itself
  bool ok() const { return started && !timedOut && exitCode == 0; }
};

// argv[0] is looked up on PATH.
ChildResult RunChild(const std::vector<std::string>& argv, std::chrono::milliseconds limit);

}  // namespace rb::notify
