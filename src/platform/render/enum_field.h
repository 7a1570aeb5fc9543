#pragma once
// Enumerations written by name in content ("clearFlags": "SolidColor"). Each enumeration lists its names
// once with RB_ENUM_NAMES; a wrong name is a load error that lists the accepted ones.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/field_codec.h"

namespace rb {

template <class E>
struct EnumNames;  // static const std::vector<std::pair<E, const char*>>& Get();

template <class E>
std::string_view EnumName(E value) {
  for (const auto& [v, n] : EnumNames<E>::Get())
    if (v == value) return n;
  return "?";
}

template <class E>
bool EnumFromName(std::string_view name, E& out) {
  for (const auto& [v, n] : EnumNames<E>::Get())
    if (name == n) {
      out = v;
      return true;
    }
  return false;
}

template <class E>
void ReadEnumByName(E& v, const json& j) {
  std::string accepted;
  for (const auto& [value, n] : EnumNames<E>::Get()) accepted += (accepted.empty() ? "" : ", ") + std::string(n);
  const std::string& name = JsonString(j, "one of " + accepted);
  if (!EnumFromName(name, v)) throw FieldError("unknown value '" + name + "'; expected one of " + accepted);
}

}  // namespace rb

// Use at global scope in the enumeration's header.
#define RB_ENUM_NAMES(E, ...)                                                     \
  template <>                                                                     \
  struct rb::EnumNames<E> {                                                       \
    static const std::vector<std::pair<E, const char*>>& Get() {                  \
      static const std::vector<std::pair<E, const char*>> names{__VA_ARGS__};     \
      return names;                                                               \
    }                                                                             \
  };                                                                              \
  template <>                                                                     \
  struct rb::FieldCodec<E, void> {                                                \
    static void Read(E& v, const rb::json& j, rb::LoadContext&) { rb::ReadEnumByName(v, j); } \
  };
