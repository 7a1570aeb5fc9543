#pragma once
// The behaviour registry: type names, the fields content may set and the operations content may call.
//
//   REGISTER_BEHAVIOUR(GameController,
//       Field("rewardAmount", &GameController::rewardAmount),
//       Op("PauseButtonPressed", &GameController::PauseButtonPressed),
//       Op("SetTimeScale", &GameController::SetTimeScale));   // takes a float argument
//
// A class derived from a registered one lists Extends<Base>() to inherit its fields and operations.
// Operations take no argument or one (int, float, bool, string, an object or behaviour pointer, or any
// record passed from code); several operations may share a name with different argument types.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/behaviour.h"
#include "platform/core/field_codec.h"
#include "platform/core/frame_phase.h"
#include "platform/core/logged_call.h"
#include "platform/core/macros.h"
#include "platform/core/phase_lists.h"

namespace rb {

// How an operation's argument is stored, read from content and taken from a call.
template <class A>
struct ArgTraits {
  using Plain = std::remove_cvref_t<A>;
  static constexpr bool isPointer = std::is_pointer_v<Plain>;
  using Pointee = std::remove_pointer_t<Plain>;
  using Stored = std::conditional_t<isPointer, Ref<Pointee>, Plain>;

  static bool Accepts(const std::any& a) { return Convert(a).has_value(); }

  static std::optional<Plain> Convert(const std::any& a) {
    if (auto* p = std::any_cast<Plain>(&a)) return *p;
    if constexpr (isPointer) {
      if (!a.has_value()) return Plain{nullptr};
      if (auto* r = std::any_cast<Ref<Pointee>>(&a)) return r->get();
      if constexpr (std::is_base_of_v<Behaviour, Pointee>) {
        GameObject* go = nullptr;
        if (auto* r = std::any_cast<Ref<GameObject>>(&a)) go = r->get();
        else if (auto* g = std::any_cast<GameObject*>(&a)) go = *g;
        if (go) return go->template GetComponent<Pointee>();
      }
    } else if constexpr (std::is_arithmetic_v<Plain>) {
      if (auto* p = std::any_cast<int>(&a)) return static_cast<Plain>(*p);
      if (auto* p = std::any_cast<float>(&a)) return static_cast<Plain>(*p);
      if (auto* p = std::any_cast<double>(&a)) return static_cast<Plain>(*p);
      if (auto* p = std::any_cast<bool>(&a)) return static_cast<Plain>(*p);
    } else if constexpr (std::is_same_v<Plain, std::string>) {
      if (auto* p = std::any_cast<const char*>(&a)) return std::string(*p);
    }
    return std::nullopt;
  }

  static std::any Parse(const json& j, LoadContext& ctx) {
    Stored s{};
    FieldCodec<Stored>::Read(s, j, ctx);
    return std::any(std::move(s));
  }
};

struct OpSpec {
  std::string name;
  bool takesArg = false;
  std::function<bool(const std::any&)> accepts;
  std::function<void(Object&, const std::any&)> call;
  std::function<std::any(const json&, LoadContext&)> parseArg;
};

template <class C, class R>
OpSpec Op(std::string name, R (C::*method)()) {
  OpSpec o;
  o.name = std::move(name);
  o.accepts = [](const std::any&) { return true; };
  o.call = [method](Object& self, const std::any&) { (static_cast<C&>(self).*method)(); };
  return o;
}

template <class C, class R, class A>
OpSpec Op(std::string name, R (C::*method)(A)) {
  using T = ArgTraits<A>;
  OpSpec o;
  o.name = std::move(name);
  o.takesArg = true;
  o.accepts = [](const std::any& a) { return T::Accepts(a); };
  o.call = [method](Object& self, const std::any& a) {
    if (auto v = T::Convert(a)) (static_cast<C&>(self).*method)(*v);
  };
  o.parseArg = [](const json& j, LoadContext& ctx) { return T::Parse(j, ctx); };
  return o;
}

// The per-frame batch of one class: calls T's own method on each item without a virtual call.
template <class T, FramePhase P>
void BatchOf(std::vector<Behaviour*>& items, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = items[i];
    if (!b) continue;
    T* t = static_cast<T*>(b);
    CallLogged(*b, PhaseName(P), [t] {
      if constexpr (P == FramePhase::Update) t->T::Update();
      else if constexpr (P == FramePhase::LateUpdate) t->T::LateUpdate();
      else t->T::FixedUpdate();
    });
  }
}

template <class T, FramePhase P>
constexpr BatchCall BatchFor() {
  if constexpr (P == FramePhase::Update && requires(T* t) { t->T::Update(); }) return &BatchOf<T, P>;
  else if constexpr (P == FramePhase::LateUpdate && requires(T* t) { t->T::LateUpdate(); }) return &BatchOf<T, P>;
  else if constexpr (P == FramePhase::FixedUpdate && requires(T* t) { t->T::FixedUpdate(); }) return &BatchOf<T, P>;
  else return nullptr;  // not reachable from here: called through the base class
}

struct FieldInfo {
  std::string name;
  std::function<void(Object&, const json&, LoadContext&)> read;
  std::function<void(Object&, const RemapTable&)> remap;
  std::function<bool(const Object&, const Object&)> same;  // both of the field's class; empty: cannot tell
};

enum class TypeKind { Behaviour, Asset };

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  TypeKind kind = TypeKind::Behaviour;
  uint8_t phases = 0;
  uint8_t stays = kHearsCollisionStay | kHearsTriggerStay;  // StaysOf, for behaviours
  BatchCall batch[kFramePhaseCount] = {nullptr, nullptr, nullptr};  // by PhaseIndex
  std::function<std::unique_ptr<Object>()> create;                   // empty for abstract classes
  std::function<std::unique_ptr<Behaviour>(const Behaviour&)> clone;  // empty when not copyable
  std::vector<FieldInfo> fields;
  std::vector<OpSpec> ops;
  std::optional<std::type_index> baseType;

  const TypeInfo* base() const;
  const FieldInfo* FindField(std::string_view n) const;
  // The first operation by that name that accepts the argument (any one by that name when `arg` is null).
  const OpSpec* FindOp(std::string_view n, const std::any* arg = nullptr) const;
  bool HasOp(std::string_view n) const { return FindOp(n) != nullptr; }
  void ForEachField(const std::function<void(const FieldInfo&)>& f) const;
};

template <class B>
struct ExtendsSpec {};
template <class B>
ExtendsSpec<B> Extends() { return {}; }

// Types register while the program starts. A name taken by two types, or a type registered under two
// names, is kept as a problem: the content check at start reports it (ContentLibrary::ValidateAll), and
// content that names such a type is refused, rather than one of the two winning by link order.
class Registry {
 public:
  static Registry& Get();
  void Add(std::unique_ptr<TypeInfo> info);
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  std::vector<const TypeInfo*> All() const;
  const std::vector<std::string>& problems() const { return problems_; }
  // The problem with the name, when two types share it; nullptr when it names one type or none.
  const std::string* Clash(std::string_view name) const;

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::vector<std::string> problems_;
  std::vector<std::pair<std::string, size_t>> clashes_;  // name, index into problems_
};

namespace detail {
template <class T, class C>
void AddElement(TypeInfo& info, FieldSpec<C> f) {
  static_assert(std::is_base_of_v<C, T>, "field of another class");
  FieldInfo fi;
  fi.name = f.name;
  fi.read = [r = f.read](Object& o, const json& j, LoadContext& ctx) { r(static_cast<T&>(o), j, ctx); };
  if (f.remap) fi.remap = [m = f.remap](Object& o, const RemapTable& t) { m(static_cast<T&>(o), t); };
  if (f.same)
    fi.same = [s = f.same](const Object& a, const Object& b) {
      return s(static_cast<const T&>(a), static_cast<const T&>(b));
    };
  info.fields.push_back(std::move(fi));
}
template <class T>
void AddElement(TypeInfo& info, OpSpec o) {
  auto call = o.call;
  o.call = [call](Object& self, const std::any& a) { call(static_cast<T&>(self), a); };
  info.ops.push_back(std::move(o));
}
template <class T, class B>
void AddElement(TypeInfo& info, ExtendsSpec<B>) {
  static_assert(std::is_base_of_v<B, T>);
  info.baseType = std::type_index(typeid(B));
}
}  // namespace detail

template <class T, class... E>
bool RegisterType(const char* name, E&&... elements) {
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = typeid(T);
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    info->kind = TypeKind::Behaviour;
    info->phases = PhasesOf<T>();
    info->stays = StaysOf<T>();
    if constexpr (!std::is_abstract_v<T>) {
      info->batch[PhaseIndex(FramePhase::Update)] = BatchFor<T, FramePhase::Update>();
      info->batch[PhaseIndex(FramePhase::LateUpdate)] = BatchFor<T, FramePhase::LateUpdate>();
      info->batch[PhaseIndex(FramePhase::FixedUpdate)] = BatchFor<T, FramePhase::FixedUpdate>();
    }
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      info->create = [] {
        auto b = std::make_unique<T>();
        return std::unique_ptr<Object>(std::move(b));
      };
    if constexpr (!std::is_abstract_v<T> && std::is_copy_constructible_v<T>)
      info->clone = [](const Behaviour& src) -> std::unique_ptr<Behaviour> {
        return std::make_unique<T>(static_cast<const T&>(src));
      };
  } else {
    static_assert(std::is_base_of_v<Asset, T>, "only behaviours and assets are registered");
    info->kind = TypeKind::Asset;
    if constexpr (!std::is_abstract_v<T>) info->create = [] { return std::unique_ptr<Object>(std::make_unique<T>()); };
  }
  (detail::AddElement<T>(*info, std::forward<E>(elements)), ...);
  Registry::Get().Add(std::move(info));
  return true;
}

}  // namespace rb

#define REGISTER_BEHAVIOUR_AS(T, NAME, ...)                                    \
  namespace {                                                                  \
  [[maybe_unused]] const bool RB_CONCAT(rb_registered_, __LINE__) = [] {       \
    using namespace rb;                                                        \
    return ::rb::RegisterType<T>(NAME __VA_OPT__(, ) __VA_ARGS__);             \
  }();                                                                         \
  }
#define REGISTER_BEHAVIOUR(T, ...) REGISTER_BEHAVIOUR_AS(T, #T __VA_OPT__(, ) __VA_ARGS__)
#define REGISTER_ASSET(T, ...) REGISTER_BEHAVIOUR_AS(T, #T __VA_OPT__(, ) __VA_ARGS__)
