#pragma once
// Every engine object (scene objects, behaviours, content assets) carries a life token. References hold the
// token, not the object, so a reference to something destroyed reads as absent instead of dangling.
#include <memory>

namespace rb {

class Object;

struct LifeToken {
  Object* target = nullptr;
};

class Object {
 public:
  Object() : token_(std::make_shared<LifeToken>(LifeToken{this})) {}
  // A copy is a new object with a life of its own (templates are cloned this way).
  Object(const Object&) : Object() {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { token_->target = nullptr; }

  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
  // Engine use: from now on every reference to this object reads as absent (it is being destroyed).
  void EndLife() { token_->target = nullptr; }
  bool alive() const { return token_->target != nullptr; }

 private:
  std::shared_ptr<LifeToken> token_;
};

// A live reference: get() returns nullptr once the target has been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : token_(target ? static_cast<const Object*>(target)->lifeToken() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return token_ && token_->target ? static_cast<T*>(token_->target) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { token_.reset(); }

 private:
  std::shared_ptr<LifeToken> token_;
};

}  // namespace rb
