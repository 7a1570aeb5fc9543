#pragma once
// Readers of behaviour and asset fields from content JSON, one per C++ field type. A package may add its
// own by specialising FieldCodec<T> with Read (throwing FieldError on bad input) and, for types that can
// point into a template, Remap.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/asset.h"
#include "platform/core/content_error.h"
#include "platform/core/enum_range.h"
#include "platform/core/json_numbers.h"
#include "platform/core/game_object.h"
#include "platform/core/load_context.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace rb {

using json = nlohmann::json;
class Template;
using TemplateRef = std::shared_ptr<const Template>;

std::shared_ptr<const Template> LoadTemplateFor(LoadContext& ctx, const std::string& path);
std::shared_ptr<Asset> LoadAssetFor(LoadContext& ctx, const std::string& path);

template <class T, class = void>
struct FieldCodec;

// Records with fields of their own (a launcher, a spawn rule) declare them with RB_STRUCT in their header.
template <class S>
struct StructFields;

template <class T, class = void>
struct HasStructFields : std::false_type {};
template <class T>
struct HasStructFields<T, std::void_t<decltype(StructFields<T>::Get())>> : std::true_type {};

template <>
struct FieldCodec<bool> {
  static void Read(bool& v, const json& j, LoadContext&) {
    if (!j.is_boolean()) throw FieldError("expected true or false, got " + JsonKind(j));
    v = j.get<bool>();
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(T& v, const json& j, LoadContext&) { v = ReadWholeNumber<T>(j); }
};

// Enumerations written as numbers; each declares its values with RB_ENUM_RANGE (enum_range.h).
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static_assert(requires { EnumRange<T>::first; }, "declare the values of this enumeration with RB_ENUM_RANGE");
  static void Read(T& v, const json& j, LoadContext&) {
    constexpr auto first = static_cast<std::int64_t>(EnumRange<T>::first);
    constexpr auto last = static_cast<std::int64_t>(EnumRange<T>::last);
    if (!j.is_number_integer()) throw FieldError("expected a whole number, got " + JsonKind(j));
    const bool inside = j.is_number_unsigned()
                            ? std::cmp_less_equal(j.get<std::uint64_t>(), last) && std::cmp_greater_equal(j.get<std::uint64_t>(), first)
                            : j.get<std::int64_t>() >= first && j.get<std::int64_t>() <= last;
    if (!inside)
      throw FieldError("expected " + std::to_string(first) + " to " + std::to_string(last) + ", got " + j.dump());
    v = static_cast<T>(j.get<std::int64_t>());
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(T& v, const json& j, LoadContext&) { v = ReadNumber<T>(j); }
};

template <>
struct FieldCodec<std::string> {
  static void Read(std::string& v, const json& j, LoadContext&) {
    if (!j.is_string()) throw FieldError("expected a string, got " + JsonKind(j));
    v = j.get<std::string>();
  }
};

template <int N>
void ReadFloats(float* out, const json& j) {
  if (!j.is_array() || j.size() != N) throw FieldError("expected an array of " + std::to_string(N) + " numbers");
  for (int i = 0; i < N; ++i) {
    if (!j[i].is_number()) throw FieldError("expected an array of " + std::to_string(N) + " numbers");
    try {
      out[i] = ReadNumber<float>(j[i]);
    } catch (const FieldError& e) {
      throw FieldError("[" + std::to_string(i) + "]: " + e.what());
    }
  }
}

template <> struct FieldCodec<glm::vec2> { static void Read(glm::vec2& v, const json& j, LoadContext&) { ReadFloats<2>(&v.x, j); } };
template <> struct FieldCodec<glm::vec3> { static void Read(glm::vec3& v, const json& j, LoadContext&) { ReadFloats<3>(&v.x, j); } };
template <> struct FieldCodec<glm::vec4> { static void Read(glm::vec4& v, const json& j, LoadContext&) { ReadFloats<4>(&v.x, j); } };
// Rotations are written as Euler angles in degrees.
template <> struct FieldCodec<glm::quat> {
  static void Read(glm::quat& v, const json& j, LoadContext&) {
    glm::vec3 e;
    ReadFloats<3>(&e.x, j);
    v = Transform::QuatFromEuler(e);
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(std::vector<T>& v, const json& j, LoadContext& ctx) {
    if (!j.is_array()) throw FieldError("expected an array, got " + JsonKind(j));
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<T>::Read(v[i], j[i], ctx);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
  }
  static void Remap(std::vector<T>& v, const RemapTable& t) {
    if constexpr (requires(T& x) { FieldCodec<T>::Remap(x, t); })
      for (auto& x : v) FieldCodec<T>::Remap(x, t);
  }
};

// References to objects of the same file: a path ("/Root/Child") or null. A reference of a behaviour type
// names the object that carries it.
template <class T>
struct FieldCodec<Ref<T>> {
  static void Read(Ref<T>& v, const json& j, LoadContext& ctx) {
    if (j.is_null()) { v.reset(); return; }
    if (!j.is_string()) throw FieldError("expected an object path or null, got " + JsonKind(j));
    GameObject* go = ctx.ResolvePath(j.get<std::string>());
    if (!go) throw FieldError("no object at path '" + j.get<std::string>() + "' in this file");
    if constexpr (std::is_same_v<T, GameObject>) {
      v = go;
    } else {
      T* b = go->GetComponent<T>();
      if (!b) throw FieldError("object '" + j.get<std::string>() + "' has no behaviour of the referenced type");
      v = b;
    }
  }
  static void Remap(Ref<T>& v, const RemapTable& t) { v = t.Map(v.get()); }
};

// Templates by content path ("templates/enemies/tank.json").
template <>
struct FieldCodec<TemplateRef> {
  static void Read(TemplateRef& v, const json& j, LoadContext& ctx) {
    if (j.is_null()) { v.reset(); return; }
    if (!j.is_string()) throw FieldError("expected a template path or null, got " + JsonKind(j));
    v = LoadTemplateFor(ctx, j.get<std::string>());
  }
};

// Assets by content path or name.
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static void Read(std::shared_ptr<T>& v, const json& j, LoadContext& ctx) {
    if (j.is_null()) { v.reset(); return; }
    if (!j.is_string()) throw FieldError("expected an asset path or null, got " + JsonKind(j));
    auto a = LoadAssetFor(ctx, j.get<std::string>());
    v = std::dynamic_pointer_cast<T>(a);
    if (!v) throw FieldError("asset '" + j.get<std::string>() + "' is not of the expected type");
  }
};

// Whether two values of a field are the same: by ==, member by member for records declared with
// RB_STRUCT, element by element for lists. `can` is false for types that cannot tell (a field that holds
// code, such as an event's listeners).
template <class M, class = void>
struct FieldCompare {
  static constexpr bool can = std::equality_comparable<M>;
  static bool Same(const M& a, const M& b) { return a == b; }
};

// One field of a behaviour, asset or record: how to read it from content, how to point it at the new
// instance when a template is cloned, and how to compare it between two owners (which tells, for one,
// that a clone kept what its template holds).
template <class Owner>
struct FieldSpec {
  std::string name;
  std::function<void(Owner&, const json&, LoadContext&)> read;
  std::function<void(Owner&, const RemapTable&)> remap;  // empty when the field cannot point into a template
  std::function<bool(const Owner&, const Owner&)> same;  // empty when the field's type cannot be compared
};

template <class T>
struct FieldCompare<std::vector<T>> {
  static constexpr bool can = FieldCompare<T>::can;
  static bool Same(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!FieldCompare<T>::Same(a[i], b[i])) return false;
    return true;
  }
};

template <class S>
struct FieldCompare<S, std::enable_if_t<HasStructFields<S>::value && !std::equality_comparable<S>>> {
  static constexpr bool can = true;
  static bool Same(const S& a, const S& b) {
    for (const auto& f : StructFields<S>::Get())
      if (f.same && !f.same(a, b)) return false;
    return true;
  }
};

template <class C, class M>
FieldSpec<C> Field(std::string name, M C::*member) {
  FieldSpec<C> f;
  f.name = std::move(name);
  f.read = [member](C& o, const json& j, LoadContext& ctx) { FieldCodec<M>::Read(o.*member, j, ctx); };
  if constexpr (requires(M& m, const RemapTable& t) { FieldCodec<M>::Remap(m, t); })
    f.remap = [member](C& o, const RemapTable& t) { FieldCodec<M>::Remap(o.*member, t); };
  if constexpr (FieldCompare<M>::can)
    f.same = [member](const C& a, const C& b) { return FieldCompare<M>::Same(a.*member, b.*member); };
  return f;
}

// Reads the keys of a JSON object into a record by its field list; unknown keys are errors, except those
// the caller handles itself (`skip`).
template <class S>
void ReadRecordFields(S& v, const json& j, LoadContext& ctx, const std::vector<FieldSpec<S>>& fields,
                      std::initializer_list<std::string_view> skip = {}) {
  if (!j.is_object()) throw FieldError("expected an object, got " + JsonKind(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::find(skip.begin(), skip.end(), it.key()) != skip.end()) continue;
    const FieldSpec<S>* f = nullptr;
    for (const auto& c : fields)
      if (c.name == it.key()) f = &c;
    if (!f) throw FieldError("unknown field '" + it.key() + "'");
    try {
      f->read(v, it.value(), ctx);
    } catch (const FieldError& e) {
      throw FieldError(it.key() + ": " + e.what());
    }
  }
}

template <class S>
struct FieldCodec<S, std::enable_if_t<HasStructFields<S>::value>> {
  static void Read(S& v, const json& j, LoadContext& ctx) { ReadRecordFields(v, j, ctx, StructFields<S>::Get()); }
  static void Remap(S& v, const RemapTable& t) {
    for (const auto& f : StructFields<S>::Get())
      if (f.remap) f.remap(v, t);
  }
};

}  // namespace rb

// Declares the content fields of a plain record; use at global scope in the record's header.
#define RB_STRUCT(S, ...)                                                          \
  template <>                                                                      \
  struct rb::StructFields<S> {                                                     \
    static const std::vector<rb::FieldSpec<S>>& Get() {                            \
      static const std::vector<rb::FieldSpec<S>> fields{__VA_ARGS__};              \
      return fields;                                                               \
    }                                                                              \
  };
