#pragma once
// Whether the network is reachable: a TCP connection to a known host within a short time limit, made on
// a worker thread so the frame never waits. The frame reads the last answer; until a check has
// succeeded the answer is "not reachable". Offline (--offline) it never checks and always answers no.
//
//   rb::Reachability net("play.google.com", 443, std::chrono::milliseconds(1500));
//   net.Refresh();               // starts a check unless one is running
//   if (net.reachable()) ...     // the last answer
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace rb {

class Reachability {
 public:
  static constexpr std::chrono::milliseconds kDefaultLimit{1500};

  Reachability(std::string host, int port, std::chrono::milliseconds limit = kDefaultLimit, bool offline = false);
  ~Reachability();
  Reachability(const Reachability&) = delete;
  Reachability& operator=(const Reachability&) = delete;

  // Starts a check on a worker thread unless one is running or the game is offline.
  void Refresh();
  bool reachable() const;
  bool checking() const;
  // How many checks have finished (a test waits for the next answer with it).
  int finishedChecks() const;
  bool offline() const { return offline_; }

  // One blocking check: resolves the host and connects within `limit`.
  static bool Probe(const std::string& host, int port, std::chrono::milliseconds limit);

 private:
  struct State {
    std::atomic<bool> reachable{false};
    std::atomic<bool> checking{false};
    std::atomic<int> finished{0};
  };
  std::string host_;
  int port_;
  std::chrono::milliseconds limit_;
  bool offline_;
  // Shared with the worker, which may outlive this object by up to the time limit (it is detached so that
  // a slow name lookup never holds up the frame or the shutdown).
  std::shared_ptr<State> state_;
};

}  // namespace rb
