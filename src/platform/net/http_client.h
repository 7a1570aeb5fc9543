#pragma once
// HTTP GET of a text or a picture, run on a network thread of its own (libcurl), so the frame never waits.
//
//   rb::net::HttpClient client;
//   auto op = client.Get({"https://example.org/links.json", rb::net::BodyKind::Record});
//   ... later, on any thread:  if (op->done()) use(op->response());
//
// Every request has a connect and a total time limit and a size limit for its kind (records are small,
// pictures a few megabytes); TLS is verified; redirects are few and only to http or https; the HTTP
// 100-continue handshake is off unless asked for. A failure always comes with an error text, and an HTTP
// error status (400 and above) is a failure too. An offline client fails every request at once.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace rb::net {

enum class BodyKind { Record, Picture };

struct Limits {
  std::chrono::milliseconds connect{4000};
  std::chrono::milliseconds total{10000};
  size_t maxBytes = 256 * 1024;
  int maxRedirects = 3;
};

// The limits of a kind: records 256 KiB in 10 s, pictures 8 MiB in 20 s; 4 s to connect for both.
Limits LimitsFor(BodyKind kind);

struct Request {
  std::string url;
  BodyKind kind = BodyKind::Record;
  Limits limits = LimitsFor(BodyKind::Record);
  bool expect100Continue = false;

  Request() = default;
  Request(std::string u, BodyKind k = BodyKind::Record) : url(std::move(u)), kind(k), limits(LimitsFor(k)) {}
};

struct Response {
  bool ok = false;
  long status = 0;     // the HTTP status, 0 when none arrived
  std::string body;    // empty on failure
  std::string error;   // why it failed; empty when ok
};

// One request in flight. The network thread writes the response once and then marks it done; any thread
// may read the response after done() has returned true.
class HttpOperation {
 public:
  const std::string& url() const { return url_; }
  bool done() const { return done_.load(std::memory_order_acquire); }
  const Response& response() const { return response_; }
  // Asks the network thread to drop the request; it then ends with the error "cancelled".
  void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
  bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

 private:
  friend class HttpClient;
  std::string url_;
  Response response_;
  std::atomic<bool> done_{false};
  std::atomic<bool> cancelled_{false};
};
using OperationRef = std::shared_ptr<HttpOperation>;

class HttpClient {
 public:
  // Called on the network thread once the response is in place.
  using Completion = std::function<void(const OperationRef&)>;

  explicit HttpClient(bool offline = false);
  ~HttpClient();  // drops what is in flight (each ends "cancelled") and stops the thread
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  OperationRef Get(Request request, Completion onDone = {});
  bool offline() const { return offline_; }

 private:
  struct Worker;
  bool offline_;
  std::mutex workerMutex_;
  std::unique_ptr<Worker> worker_;  // made by the first request
};

// Whether an address is one the client fetches: http or https (either case), a host, no blanks or
// control characters.
bool IsFetchableUrl(const std::string& url);

}  // namespace rb::net
