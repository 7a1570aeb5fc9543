#pragma once
// Readers of behaviour and asset fields from content JSON, one per C++ field type. A package may add its
// own by specialising FieldCodec<T> with Read (throwing FieldError on bad input) and, for types that can
// point into a template, Remap.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/asset.h"
#include "platform/core/content_error.h"
#include "platform/core/game_object.h"
#include "platform/core/load_context.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace rb {

using json = nlohmann::json;
class Template;
using TemplateRef = std::shared_ptr<const Template>;

std::string JsonKind(const json& j);  // "a number", "a string", ... for messages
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
  static void Read(T& v, const json& j, LoadContext&) {
    if (!j.is_number_integer()) throw FieldError("expected a whole number, got " + JsonKind(j));
    v = j.get<T>();
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Read(T& v, const json& j, LoadContext&) {
    if (!j.is_number_integer()) throw FieldError("expected a whole number, got " + JsonKind(j));
    v = static_cast<T>(j.get<int>());
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(T& v, const json& j, LoadContext&) {
    if (!j.is_number()) throw FieldError("expected a number, got " + JsonKind(j));
    v = j.get<T>();
  }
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
    out[i] = j[i].get<float>();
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

// One field of a behaviour, asset or record: how to read it from content, and how to point it at the
// new instance when a template is cloned.
template <class Owner>
struct FieldSpec {
  std::string name;
  std::function<void(Owner&, const json&, LoadContext&)> read;
  std::function<void(Owner&, const RemapTable&)> remap;  // empty when the field cannot point into a template
};

template <class C, class M>
FieldSpec<C> Field(std::string name, M C::*member) {
  FieldSpec<C> f;
  f.name = std::move(name);
  f.read = [member](C& o, const json& j, LoadContext& ctx) { FieldCodec<M>::Read(o.*member, j, ctx); };
  if constexpr (requires(M& m, const RemapTable& t) { FieldCodec<M>::Remap(m, t); })
    f.remap = [member](C& o, const RemapTable& t) { FieldCodec<M>::Remap(o.*member, t); };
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
