/*
 * Carries finished requests from the network thread to the frame. Get wraps the caller's
 * completion so that it lands in a mailbox guarded by a mutex, and BeginFrame empties the mailbox
 * and runs what it held. Shutdown closes the mailbox before dropping the client, so the
 * cancellations this causes are not delivered.
 */
#include "platform/net/net_system.h"

#include <stdexcept>

#include "platform/core/world.h"

namespace rb {

NetSystem::NetSystem(const RunOptions& options) : client_(std::make_unique<net::HttpClient>(options.offline)) {}

NetSystem::~NetSystem() { Shutdown(); }

NetSystem& NetSystem::Of(World& world) {
  if (auto* s = world.GetSystem<NetSystem>()) return *s;
  return *static_cast<NetSystem*>(world.AddSystem(std::make_unique<NetSystem>(world.options()), 5));
}

net::OperationRef NetSystem::Get(net::Request request, FrameCompletion onFrame) {
  // Held weakly and without `this`, so a late completion finds the mailbox gone or closed and
  // drops its result.
  std::weak_ptr<Mailbox> box = mailbox_;
  auto deliver = [box, onFrame = std::move(onFrame)](const net::OperationRef& op) {
    if (!onFrame) return;
    auto b = box.lock();
    if (!b) return;
    std::lock_guard lock(b->mutex);
    if (!b->closed) b->ready.emplace_back(op, onFrame);
  };
  return client_->Get(std::move(request), std::move(deliver));
}

void NetSystem::BeginFrame() {
  std::vector<std::pair<net::OperationRef, FrameCompletion>> ready;
  {
    std::lock_guard lock(mailbox_->mutex);
    ready.swap(mailbox_->ready);
  }
  // Runs with the mutex released, so a completion may call Get again; results arriving meanwhile
  // wait for the next frame.
  for (auto& [op, done] : ready) done(op->response());
}

void NetSystem::Shutdown() {
  {
    std::lock_guard lock(mailbox_->mutex);
    if (mailbox_->closed) return;
    mailbox_->closed = true;
    mailbox_->ready.clear();
  }
  client_.reset();  // stops the network thread; what was in flight ends cancelled, undelivered
  // An offline client takes its place, so client() and Get stay usable after shutdown.
  client_ = std::make_unique<net::HttpClient>(true);
}

NetSystem& Net() {
  World* w = World::Current();
  if (!w) throw std::logic_error("the network needs a world");
  return NetSystem::Of(*w);
}

}  // namespace rb

REGISTER_SYSTEM("net", 5, [](rb::World&, const rb::RunOptions& o) { return std::make_unique<rb::NetSystem>(o); })
