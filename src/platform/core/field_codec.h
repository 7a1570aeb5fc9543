#pragma once
// Readers of behaviour and asset fields from content JSON, one per C++ field type. A package may add its
// own by specialising FieldCodec<T> with Read (throwing FieldError on bad input) and, for types that can
// point into a template, Remap.
//
// Nearly every file of the game includes this header (through the registry and the events), so it names
// nlohmann::json by its forward declaration only: what the readers ask of a JSON value goes through the
// small functions below, defined in field_codec.cpp. A reader of a package's own type that needs more
// is defined in that package's .cpp file.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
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
#include <nlohmann/json_fwd.hpp>

#include "platform/core/asset.h"
#include "platform/core/content_error.h"
#include "platform/core/enum_range.h"
#include "platform/core/json_numbers.h"
#include "platform/core/game_object.h"
#include "platform/core/load_context.h"
#include "platform/core/object.h"
#include "platform/core/template_ref.h"
#include "platform/core/transform.h"

namespace rb {

using json = nlohmann::json;
class Template;

TemplateRef ReferTemplateFor(LoadContext& ctx, const std::string& path);
std::shared_ptr<Asset> LoadAssetFor(LoadContext& ctx, const std::string& path);

// ---- what the readers ask of a JSON value (field_codec.cpp) ----
bool JsonIsNull(const json& j);
std::string JsonText(const json& j);  // the value as written, for messages
// The text of a string value; anything else is refused: "expected <expected>, got <its kind>".
const std::string& JsonString(const json& j, std::string_view expected);
// The length of an array value; anything else is refused as above.
size_t JsonArraySize(const json& j, std::string_view expected);
const json& JsonElement(const json& j, size_t index);
// Each key and value of an object value, in the order the JSON value keeps them (by key); anything else
// is refused: "expected an object, got <its kind>".
void ForEachJsonMember(const json& j, const std::function<void(const std::string& key, const json& value)>& f);
// A whole number within [first, last] for an enumeration written as a number.
std::int64_t ReadEnumNumber(const json& j, std::int64_t first, std::int64_t last);
// N numbers into `out`, from an array of exactly N.
void ReadFloatArray(float* out, int n, const json& j);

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
  static void Read(bool& v, const json& j, LoadContext&);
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
    v = static_cast<T>(ReadEnumNumber(j, first, last));
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(T& v, const json& j, LoadContext&) { v = ReadNumber<T>(j); }
};

template <>
struct FieldCodec<std::string> {
  static void Read(std::string& v, const json& j, LoadContext&) { v = JsonString(j, "a string"); }
};

template <int N>
void ReadFloats(float* out, const json& j) { ReadFloatArray(out, N, j); }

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
    const size_t n = JsonArraySize(j, "an array");
    v.clear();
    v.resize(n);
    for (size_t i = 0; i < n; ++i) {
      try {
        FieldCodec<T>::Read(v[i], JsonElement(j, i), ctx);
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
    if (JsonIsNull(j)) { v.reset(); return; }
    const std::string& path = JsonString(j, "an object path or null");
    GameObject* go = ctx.ResolvePath(path);
    if (!go) throw FieldError("no object at path '" + path + "' in this file");
    if constexpr (std::is_same_v<T, GameObject>) {
      v = go;
    } else {
      T* b = go->GetComponent<T>();
      if (!b) throw FieldError("object '" + path + "' has no behaviour of the referenced type");
      v = b;
    }
  }
  static void Remap(Ref<T>& v, const RemapTable& t) { v = t.Map(v.get()); }
};

// Templates by content path ("templates/enemies/tank.json").
template <>
struct FieldCodec<TemplateRef> {
  static void Read(TemplateRef& v, const json& j, LoadContext& ctx);
};

// Assets by content path or name.
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static void Read(std::shared_ptr<T>& v, const json& j, LoadContext& ctx) {
    if (JsonIsNull(j)) { v.reset(); return; }
    const std::string& path = JsonString(j, "an asset path or null");
    auto a = LoadAssetFor(ctx, path);
    v = std::dynamic_pointer_cast<T>(a);
    if (!v) throw FieldError("asset '" + path + "' is not of the expected type");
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
  ForEachJsonMember(j, [&](const std::string& key, const json& value) {
    if (std::find(skip.begin(), skip.end(), key) != skip.end()) return;
    const FieldSpec<S>* f = nullptr;
    for (const auto& c : fields)
      if (c.name == key) f = &c;
    if (!f) throw FieldError("unknown field '" + key + "'");
    try {
      f->read(v, value, ctx);
    } catch (const FieldError& e) {
      throw FieldError(key + ": " + e.what());
    }
  });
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
