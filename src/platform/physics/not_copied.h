#pragma once
// A member that a copy of its owner does not share: copies start empty. Behaviours are copied when a
// template is instantiated, and the copy must get a fresh physics state of its own.
#include <utility>

namespace rb {

template <class T>
class NotCopied {
 public:
  NotCopied() = default;
  NotCopied(const NotCopied&) {}
  NotCopied& operator=(const NotCopied&) { return *this; }
  T& operator*() { return value_; }
  const T& operator*() const { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

 private:
  T value_{};
};

}  // namespace rb
