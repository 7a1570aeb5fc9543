#pragma once
// The world's HTTP client, and completions handed back to the frame:
//
//   rb::Net().Get({url, rb::net::BodyKind::Picture}, [this](const rb::net::Response& r) { ... });  // frame thread
//   auto op = rb::Net().client().Get({url});    // or poll op->done() from a timed routine
//
// Completions given to Get run at the start of a frame (with input, before any behaviour), never on the
// network thread. With --offline every request fails at once with an error text.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/system.h"
#include "platform/net/http_client.h"

namespace rb {

class World;

class NetSystem : public WorldSystem {
 public:
  using FrameCompletion = std::function<void(const net::Response&)>;

  explicit NetSystem(const RunOptions& options);
  ~NetSystem() override;
  static NetSystem& Of(World& world);

  net::HttpClient& client() { return *client_; }
  // A GET whose completion runs on the frame thread in the first frame after it ended.
  net::OperationRef Get(net::Request request, FrameCompletion onFrame);

  void BeginFrame() override;
  void Shutdown() override;

 private:
  struct Mailbox {
    std::mutex mutex;
    std::vector<std::pair<net::OperationRef, FrameCompletion>> ready;
    bool closed = false;
  };
  std::shared_ptr<Mailbox> mailbox_ = std::make_shared<Mailbox>();
  std::unique_ptr<net::HttpClient> client_;
};

// The net system of the current world (added on first use to a world built without the registered systems).
NetSystem& Net();

}  // namespace rb
