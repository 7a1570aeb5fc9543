// The HTTP client against a real ramblast-adserver on 127.0.0.1.
#include "platform/net/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/world.h"
#include "platform/net/net_system.h"
#include "support/ad_server_process.h"
#include "support/scratch_dir.h"

namespace {

using ramblast::test::AdServerProcess;
using ramblast::test::ScratchDir;
using rb::net::BodyKind;

// Polls until the operation is done or 30 seconds have passed, and returns it either way. A hung
// request therefore surfaces in the caller's assertions instead of blocking the run.
rb::net::OperationRef Wait(const rb::net::OperationRef& op) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!op->done() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return op;
}

class HttpClientTest : public ::testing::Test {
 protected:
  // The files are written before the server starts on their folder. ASSERT stops a test whose
  // server did not come up, with the server's own error as the message.
  void SetUp() override {
    dir_.Write("switches.json", R"({"records": []})");
    dir_.Write("links.json", R"({"Gameurl1": "https://example.org/a", "Gameurl2": "https://example.org/b"})");
    // 300 * 1024 is 307200 bytes, above the 262144 allowed for a record. The same file is refused
    // as a record and accepted as a picture.
    dir_.Write("big.bin", std::string(300 * 1024, 'x'));
    dir_.Write("slow/record.json", R"({"a": "b"})");
    server_ = std::make_unique<AdServerProcess>(dir_.path(), std::vector<std::string>{"--delay", "/slow/=1500"});
    ASSERT_TRUE(server_->running()) << server_->error();
  }
  ScratchDir dir_{"ramblast-net"};
  // Members are destroyed in reverse order: the client closes first, then the server goes, and the
  // folder it serves from goes last.
  std::unique_ptr<AdServerProcess> server_;
  rb::net::HttpClient client_;
};

TEST_F(HttpClientTest, FetchesARecordAndIgnoresTheQuery) {
  auto op = Wait(client_.Get({server_->Url("/switches.json?1767225600")}));
  ASSERT_TRUE(op->response().ok) << op->response().error;
  EXPECT_EQ(op->response().status, 200);
  EXPECT_EQ(op->response().body, R"({"records": []})");
  EXPECT_TRUE(op->response().error.empty());
}

TEST_F(HttpClientTest, ABodyArrivesWhole) {
  auto op = Wait(client_.Get({server_->Url("/links.json")}));
  ASSERT_TRUE(op->response().ok) << op->response().error;
  EXPECT_EQ(op->response().body, R"({"Gameurl1": "https://example.org/a", "Gameurl2": "https://example.org/b"})");
}

TEST_F(HttpClientTest, FailuresSayWhat) {
  struct Case {
    const char* what;
    rb::net::Request request;
    const char* errorHas;
  };
  rb::net::Request slow(server_->Url("/slow/record.json"));
  // Shorter than the delay the server puts on /slow/, so the client's own limit ends the request.
  slow.limits.total = std::chrono::milliseconds(400);
  const Case cases[] = {
      {"an HTTP error status", rb::net::Request(server_->Url("/missing.json")), "HTTP 404"},
      {"a body over the record limit", rb::net::Request(server_->Url("/big.bin")), "larger than 262144 bytes"},
      {"a slow server past the time limit", slow, "timed out"},
      {"a path out of the folder", rb::net::Request(server_->Url("/../../etc/passwd")), "HTTP 404"},
      {"a scheme that is not fetched", rb::net::Request("file:///etc/passwd"), "only http and https"},
      {"nothing listening", rb::net::Request("http://127.0.0.1:1/x.json"), "GET http://127.0.0.1:1/x.json: "},
  };
  // A failure leaves the body empty in each case, even where bytes had begun to arrive, so a
  // caller cannot mistake part of a record for a whole one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto op = Wait(client_.Get(c.request));
    ASSERT_TRUE(op->done());
    EXPECT_FALSE(op->response().ok);
    EXPECT_TRUE(op->response().body.empty());
    EXPECT_NE(op->response().error.find(c.errorHas), std::string::npos) << op->response().error;
  }
}

TEST_F(HttpClientTest, PicturesMayBeLargerThanRecords) {
  auto op = Wait(client_.Get({server_->Url("/big.bin"), BodyKind::Picture}));
  ASSERT_TRUE(op->response().ok) << op->response().error;
  EXPECT_EQ(op->response().body.size(), 300u * 1024u);
}

TEST_F(HttpClientTest, AnOfflineClientFailsAtOnce) {
  rb::net::HttpClient offline(true);
  // No Wait here: an offline client must hand back an operation that is already done.
  auto op = offline.Get({server_->Url("/switches.json")});
  ASSERT_TRUE(op->done());
  EXPECT_NE(op->response().error.find("offline"), std::string::npos);
}

TEST_F(HttpClientTest, ClosingTheClientEndsWhatIsInFlight) {
  rb::net::OperationRef op;
  {
    rb::net::HttpClient client;
    // The operation reference outlives the client. Leaving the scope destroys the client with the
    // request still delayed by the server, and that must complete the operation as cancelled, so
    // the check below needs no waiting either.
    op = client.Get({server_->Url("/slow/record.json")});
  }
  ASSERT_TRUE(op->done());
  EXPECT_NE(op->response().error.find("cancelled"), std::string::npos);
}

TEST_F(HttpClientTest, TheWorldHandsCompletionsToTheFrame) {
  rb::World world;
  const auto frameThread = std::this_thread::get_id();
  std::thread::id calledOn;
  std::string body;
  // The callback writes plain locals without a lock, which is sound only because completions run
  // inside Frame() on this thread; the last line of the test checks just that.
  rb::Net().Get({server_->Url("/switches.json")}, [&](const rb::net::Response& r) {
    calledOn = std::this_thread::get_id();
    body = r.body;
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // A non-empty body is the signal that the callback ran. If the request failed, the loop runs out
  // its 30 seconds and the comparison below reports it.
  while (body.empty() && std::chrono::steady_clock::now() < until) {
    world.Frame(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(body, R"({"records": []})");
  EXPECT_EQ(calledOn, frameThread);
}

// The scheme matches in either case, but a host must follow it and a space in the host is refused.
TEST(FetchableUrl, OnlyHttpAndHttpsWithAHost) {
  EXPECT_TRUE(rb::net::IsFetchableUrl("http://127.0.0.1:8765/a.json"));
  EXPECT_TRUE(rb::net::IsFetchableUrl("HTTPS://example.org/a.png"));
  EXPECT_FALSE(rb::net::IsFetchableUrl("ftp://example.org/a"));
  EXPECT_FALSE(rb::net::IsFetchableUrl("https://"));
  EXPECT_FALSE(rb::net::IsFetchableUrl("https://exa mple.org/"));
  EXPECT_FALSE(rb::net::IsFetchableUrl(""));
}

}  // namespace
