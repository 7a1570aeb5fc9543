/*
 * Ties a behaviour to the world it lives in. Routines and deferred calls are handed to the world
 * together with this behaviour, while operations called by name are found through the type info
 * registered for its class.
 */
#include "platform/core/behaviour.h"

#include "platform/core/log.h"
#include "platform/core/logged_call.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace rb {

// With no object, or an object outside any world, this falls back to the current world, which must
// then exist.
World& Behaviour::world() const {
  if (gameObject_ && gameObject_->world()) return *gameObject_->world();
  return *World::Current();
}
Time& Behaviour::time() const { return world().time(); }
Random& Behaviour::random() const { return world().random(); }

const TypeInfo* Behaviour::typeInfo() const {
  // typeid of *this gives the most derived class. Only a found entry is cached; an unregistered
  // class is looked up on each call.
  if (!type_) type_ = Registry::Get().Find(std::type_index(typeid(*this)));
  return type_;
}

std::string_view Behaviour::typeName() const {
  const TypeInfo* t = typeInfo();
  return t ? std::string_view(t->name) : std::string_view(typeid(*this).name());
}

void Behaviour::SetEnabled(bool e) {
  if (enabled_ == e) return;
  // The flag changes even on a hidden object or a destroyed behaviour; only the activation below
  // is skipped then.
  enabled_ = e;
  World* w = gameObject_ ? gameObject_->world() : nullptr;
  if (!w || !gameObject_->activeInHierarchy() || destroyed_) return;
  if (e) w->Activate(*this);
  else w->Deactivate(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) {
    log::Warn("routine not started: '{}' is hidden", gameObject_ ? gameObject_->name : std::string("?"));
    return {};
  }
  return world().routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) { world().routines().Stop(handle); }
void Behaviour::StopAllRoutines() { world().routines().StopAllOf(*this); }

// The -1 takes the place of the repeat rate that InvokeRepeating passes.
void Behaviour::Invoke(const std::string& op, float delay) { world().deferred().Add(*this, op, delay, -1); }
void Behaviour::InvokeRepeating(const std::string& op, float delay, float rate) {
  world().deferred().Add(*this, op, delay, rate);
}
void Behaviour::CancelInvoke() { world().deferred().Cancel(*this); }
void Behaviour::CancelInvoke(const std::string& op) { world().deferred().Cancel(*this, op); }
bool Behaviour::IsInvoking(const std::string& op) const { return world().deferred().IsPending(*this, op); }

bool Behaviour::CallOperation(std::string_view op, const std::any& arg) {
  const TypeInfo* t = typeInfo();
  // The argument goes into the lookup too, so it may affect which operation matches.
  const OpSpec* found = t ? t->FindOp(op, &arg) : nullptr;
  if (!found) return false;
  found->call(*this, arg);
  return true;
}

void LogFailedCall(const Behaviour& b, const char* call, const std::exception& e) {
  log::Error("{} of '{}' failed: {}", call, b.gameObject() ? b.gameObject()->name : std::string("?"), e.what());
}

}  // namespace rb
