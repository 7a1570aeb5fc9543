/*
 * Reads an event's bindings from content, raises them and repoints them when a template is cloned.
 * Read settles the target behaviour and parses the argument at load time, so a wrong path,
 * operation or argument is a load error; Invoke then only has to call by name. Remap must run on a
 * cloned event, or its bindings would still point at the template's own objects.
 */
#include "platform/core/game_event.h"

#include <nlohmann/json.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace rb {

void GameEvent::Invoke(const std::any& value) const {
  auto bindings = bindings_;  // a binding may change the event it belongs to
  for (const auto& b : bindings) {
    Behaviour* target = b.target.get();
    if (!target) continue;  // its object was destroyed
    // A binding with its own argument ignores the raised value. A refused call is only logged, so
    // the remaining bindings and the listeners still run.
    if (!target->CallOperation(b.op, b.hasArg ? b.arg : value))
      log::Warn("event: {} on '{}' cannot take this call", b.op, target->gameObject()->name);
  }
  listeners_.Invoke();
}

void FieldCodec<GameEvent>::Read(GameEvent& v, const json& j, LoadContext& ctx) {
  if (!j.is_array()) throw FieldError("expected an array of bindings, got " + JsonKind(j));
  // Reading replaces earlier bindings. An error at a later element leaves the ones before it in
  // place.
  v.bindings_.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    const json& e = j[i];
    std::string where = "[" + std::to_string(i) + "]: ";
    if (!e.is_object() || !e.contains("target") || !e.contains("op") || !e["target"].is_string() ||
        !e["op"].is_string())
      throw FieldError(where + "a binding needs a \"target\" path and an \"op\" name");
    for (auto it = e.begin(); it != e.end(); ++it)
      if (it.key() != "target" && it.key() != "op" && it.key() != "type" && it.key() != "arg")
        throw FieldError(where + "unknown key '" + it.key() + "'");
    std::string path = e["target"].get<std::string>();
    std::string op = e["op"].get<std::string>();
    GameObject* go = ctx.ResolvePath(path);
    if (!go) throw FieldError(where + "no object at path '" + path + "' in this file");
    std::string type = e.contains("type") && e["type"].is_string() ? e["type"].get<std::string>() : "";
    Behaviour* target = nullptr;
    // The first behaviour on the object that has the operation wins, so "type" is needed to reach
    // a later one with the same operation.
    for (const auto& b : go->behaviours()) {
      const TypeInfo* info = b->typeInfo();
      if (!info || (!type.empty() && info->name != type)) continue;
      if (info->FindOp(op)) { target = b.get(); break; }
    }
    if (!target)
      throw FieldError(where + "no behaviour on '" + path + "' has the operation '" + op + "'");
    GameEvent::Binding binding{target, op, false, {}};
    if (e.contains("arg")) {
      // Operations that share a name take different arguments: the first whose form reads this one wins.
      std::string firstError;
      // Goes from the target's class up through its bases. A form that throws FieldError only
      // passes the turn to the next one, and the first error is kept since it comes from the most
      // derived class that has such a form. The inner break and the hasArg test together end both
      // loops on success.
      for (const TypeInfo* t = target->typeInfo(); t && !binding.hasArg; t = t->base())
        for (const auto& o : t->ops) {
          if (o.name != op || !o.takesArg) continue;
          try {
            binding.arg = o.parseArg(e["arg"], ctx);
            binding.hasArg = true;
            break;
          } catch (const FieldError& err) {
            if (firstError.empty()) firstError = err.what();
          }
        }
      // With no error kept, no form of the operation took an argument at all; otherwise the
      // argument was of the wrong shape.
      if (!binding.hasArg) {
        if (firstError.empty()) throw FieldError(where + "operation '" + op + "' takes no argument");
        throw FieldError(where + "arg: " + firstError);
      }
    }
    v.bindings_.push_back(std::move(binding));
  }
}

void FieldCodec<GameEvent>::Remap(GameEvent& v, const RemapTable& t) {
  for (auto& b : v.bindings_) {
    b.target = t.Map(b.target.get());
    // The pointer form of any_cast gives null for an argument of another type or none, so only
    // object references are remapped and numbers or strings stay as read.
    if (auto* r = std::any_cast<Ref<GameObject>>(&b.arg)) *r = t.Map(r->get());
  }
}

}  // namespace rb
