/*
 * Runs the ad server as a child process and learns about it through one pipe that carries its
 * standard output. The constructor returns once the server has printed its address, has ended, or
 * 20 seconds are over; a failure leaves port_ at -1 and a text in error_. The same pipe later
 * supplies the request log, and the destructor stops and reaps the child.
 */
#include "support/ad_server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

extern char** environ;

namespace ramblast::test {

AdServerProcess::AdServerProcess(const std::string& root, std::vector<std::string> extraArgs) {
  int fds[2];
  if (pipe(fds) != 0) {
    error_ = "pipe failed";
    return;
  }
  std::vector<std::string> args = {RAMBLAST_ADSERVER, "--root", root, "--port", "0"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  // The pointers refer to the strings in args, which must not change before the spawn; the list
  // has to end with a null.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // If the parent kept its own write end open, the pipe would never report end of file after the
  // server exits.
  close(fds[1]);
  out_ = fds[0];
  if (rc != 0) {
    error_ = "cannot start ";
    error_.append(RAMBLAST_ADSERVER).append(": ").append(std::strerror(rc));
    return;
  }
  pid_ = pid;
  // ReadAvailable reads until nothing is left, and on a blocking pipe that last read would wait
  // for more output.
  fcntl(out_, F_SETFL, fcntl(out_, F_GETFL) | O_NONBLOCK);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (port_ < 0 && std::chrono::steady_clock::now() < until) {
    ReadAvailable(100);
    for (const auto& line : lines_) {
      const auto at = line.find("http://127.0.0.1:");
      if (line.rfind("ramblast-adserver: serving", 0) == 0 && at != std::string::npos) {
        port_ = std::stoi(line.substr(at + std::strlen("http://127.0.0.1:")));
        break;
      }
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // The child is already reaped, so the destructor must not signal a number that may by now
      // belong to another process.
      pid_ = -1;
      error_ = "the ad server ended at start";
      return;
    }
  }
  if (port_ < 0) error_ = "the ad server did not say where it listens";
  // Drops the start-up lines, so LoggedRequests returns only what came after them.
  lines_.clear();
}

AdServerProcess::~AdServerProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    // A server that does not stop within a few seconds must not hang the test run.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      usleep(10 * 1000);
    }
  }
  if (out_ >= 0) close(out_);
}

void AdServerProcess::ReadAvailable(int waitMs) {
  pollfd p{out_, POLLIN, 0};
  if (poll(&p, 1, waitMs) <= 0) return;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) break;
    pending_.append(buf, static_cast<size_t>(n));
  }
  // Only whole lines move over; a tail without its newline waits in pending_ for the next read.
  for (size_t nl; (nl = pending_.find('\n')) != std::string::npos;) {
    lines_.push_back(pending_.substr(0, nl));
    pending_.erase(0, nl + 1);
  }
}

std::vector<std::string> AdServerProcess::LoggedRequests() {
  ReadAvailable(50);
  return lines_;
}

}  // namespace ramblast::test
