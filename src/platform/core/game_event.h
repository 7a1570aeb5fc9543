#pragma once
// An event that content binds to operations by name (a button's onClick, a group's completion event):
//
//   "onClick": [ { "target": "/Level/GameController", "op": "SetTimeScale", "arg": 1.0 } ]
//
// `target` is an object of the same file; the operation is looked up on its behaviours (or on the one
// named by an optional "type"). A binding without "arg" passes the value the event is raised with, if any.
// Content bindings run first, then listeners added from code, each in order.
#include <any>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/field_codec.h"
#include "platform/core/object.h"

namespace rb {

class Behaviour;
struct OpSpec;

class GameEvent {
 public:
  struct Binding {
    Ref<Behaviour> target;
    std::string op;
    bool hasArg = false;
    std::any arg;
  };

  void Invoke(const std::any& value = {}) const;
  int AddListener(std::function<void()> f) { return listeners_.Subscribe(std::move(f)); }
  void RemoveListener(int id) { listeners_.Unsubscribe(id); }
  void RemoveAllListeners() { listeners_.Clear(); }
  void AddBinding(Binding b) { bindings_.push_back(std::move(b)); }
  const std::vector<Binding>& bindings() const { return bindings_; }

 private:
  friend struct FieldCodec<GameEvent>;
  std::vector<Binding> bindings_;
  Event<> listeners_;
};

template <>
struct FieldCodec<GameEvent> {
  static void Read(GameEvent& v, const json& j, LoadContext& ctx);
  static void Remap(GameEvent& v, const RemapTable& t);
};

}  // namespace rb
