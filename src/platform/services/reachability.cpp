/*
 * Checks the network by opening a TCP connection on a detached thread and publishing the outcome
 * through atomics in a shared State. Refresh starts the thread, which runs Probe, and Probe tries
 * each resolved address through ConnectWithin until one connects or the deadline passes.
 */
#include "platform/services/reachability.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace rb {

Reachability::Reachability(std::string host, int port, std::chrono::milliseconds limit, bool offline)
    : host_(std::move(host)), port_(port), limit_(limit), offline_(offline), state_(std::make_shared<State>()) {}

Reachability::~Reachability() = default;

void Reachability::Refresh() {
  if (offline_) return;
  bool expected = false;
  // The exchange tests and claims the flag in one step, so two callers cannot both start a worker.
  if (!state_->checking.compare_exchange_strong(expected, true)) return;
  // The worker captures copies and the shared state, not `this`, because it may still run after
  // the object is destroyed.
  std::thread([state = state_, host = host_, port = port_, limit = limit_] {
    state->reachable = Probe(host, port, limit);
    state->checking = false;
    // Counted last, so whoever sees the new count also sees this check's answer.
    state->finished.fetch_add(1);
  }).detach();
}

bool Reachability::reachable() const { return !offline_ && state_->reachable.load(); }
bool Reachability::checking() const { return state_->checking.load(); }
int Reachability::finishedChecks() const { return state_->finished.load(); }

namespace {

bool ConnectWithin(const addrinfo& ai, std::chrono::steady_clock::time_point deadline) {
  const int fd = socket(ai.ai_family, ai.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai.ai_protocol);
  if (fd < 0) return false;
  bool ok = false;
  if (connect(fd, ai.ai_addr, ai.ai_addrlen) == 0) {
    ok = true;
  } else if (errno == EINPROGRESS) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLOUT, 0};
    if (left.count() > 0 && poll(&p, 1, static_cast<int>(left.count())) == 1) {
      int err = 0;
      socklen_t len = sizeof err;
      // A socket also becomes writable when connecting fails, so SO_ERROR decides.
      ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
    }
  }
  close(fd);
  return ok;
}

}  // namespace

bool Reachability::Probe(const std::string& host, int port, std::chrono::milliseconds limit) {
  // Lookup time counts too: of 1500 ms, a 400 ms lookup leaves 1100 ms for all addresses together.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) return false;
  bool ok = false;
  for (addrinfo* ai = found; ai && !ok; ai = ai->ai_next) {
    if (std::chrono::steady_clock::now() >= deadline) break;
    ok = ConnectWithin(*ai, deadline);
  }
  freeaddrinfo(found);
  return ok;
}

}  // namespace rb
