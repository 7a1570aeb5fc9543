/*
 * Tests the reachability check mostly against sockets on this machine, with a Listener as the host
 * that is up and a port just closed as the one that is down. Refresh starts a check, and
 * WaitForAnswer polls the count of finished checks before the answer is read.
 */
#include "platform/services/reachability.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;

// A listening socket on a free port of 127.0.0.1.
struct Listener {
  int fd = -1;
  int port = 0;
  Listener() {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero here, so the system picks a free one; getsockname reads back which.
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd, 4);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~Listener() { close(fd); }
};

// A port that was free a moment ago and has nobody listening.
int ClosedPort() {
  // The port is copied out before the destructor closes the socket.
  Listener l;
  return l.port;
}

// Gives up after 500 sleeps of 10 ms, about 5 seconds, so a check that never ends fails the test
// instead of hanging it.
void WaitForAnswer(const rb::Reachability& r, int before) {
  for (int i = 0; i < 500 && r.finishedChecks() == before; ++i) std::this_thread::sleep_for(10ms);
}

TEST(Reachability, AnswersFromAConnectionMadeOffTheFrameThread) {
  Listener server;
  rb::Reachability up("127.0.0.1", server.port, 1000ms);
  EXPECT_FALSE(up.reachable());  // nothing known before a check
  up.Refresh();
  WaitForAnswer(up, 0);
  EXPECT_TRUE(up.reachable());

  rb::Reachability down("127.0.0.1", ClosedPort(), 1000ms);
  down.Refresh();
  WaitForAnswer(down, 0);
  EXPECT_EQ(down.finishedChecks(), 1);
  EXPECT_FALSE(down.reachable());
}

TEST(Reachability, OfflineNeverChecksAndIsNeverReachable) {
  Listener server;
  rb::Reachability r("127.0.0.1", server.port, 1000ms, /*offline=*/true);
  r.Refresh();
  EXPECT_FALSE(r.checking());
  EXPECT_EQ(r.finishedChecks(), 0);
  EXPECT_FALSE(r.reachable());
}

TEST(Reachability, AnUnknownHostIsNotReachable) {
  // The .invalid domain is reserved and never resolves.
  EXPECT_FALSE(rb::Reachability::Probe("no-such-host.invalid", 443, 1000ms));
}

}  // namespace
