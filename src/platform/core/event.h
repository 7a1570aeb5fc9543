#pragma once
// A listener list, called in subscription order. Listeners added or removed while it is being raised
// take effect from the next raise.
#include <functional>
#include <utility>
#include <vector>

namespace rb {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  int Subscribe(Listener l) {
    listeners_.emplace_back(++lastId_, std::move(l));
    return lastId_;
  }
  void Unsubscribe(int id) {
    std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
  }
  void Clear() { listeners_.clear(); }
  size_t size() const { return listeners_.size(); }
  void Invoke(Args... args) const {
    auto snapshot = listeners_;
    for (auto& [id, l] : snapshot) l(args...);
  }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int lastId_ = 0;
};

}  // namespace rb
