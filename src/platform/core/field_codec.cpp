// What the field readers of field_codec.h ask of a JSON value, and the readers that need nothing but
// that: the one file of the field readers that sees nlohmann::json whole.
#include "platform/core/field_codec.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace rb {

bool JsonIsNull(const json& j) { return j.is_null(); }

std::string JsonText(const json& j) { return j.dump(); }

// The result refers to the string inside `j`, so it is valid only while that value lives
// unchanged.
const std::string& JsonString(const json& j, std::string_view expected) {
  if (!j.is_string()) throw FieldError("expected " + std::string(expected) + ", got " + JsonKind(j));
  return j.get_ref<const std::string&>();
}

size_t JsonArraySize(const json& j, std::string_view expected) {
  if (!j.is_array()) throw FieldError("expected " + std::string(expected) + ", got " + JsonKind(j));
  return j.size();
}

// The const operator[] does not check its range, so the caller must keep `index` below
// JsonArraySize.
const json& JsonElement(const json& j, size_t index) { return j[index]; }

void ForEachJsonMember(const json& j, const std::function<void(const std::string& key, const json& value)>& f) {
  if (!j.is_object()) throw FieldError("expected an object, got " + JsonKind(j));
  for (auto it = j.begin(); it != j.end(); ++it) f(it.key(), it.value());
}

std::int64_t ReadEnumNumber(const json& j, std::int64_t first, std::int64_t last) {
  if (!j.is_number_integer()) throw FieldError("expected a whole number, got " + JsonKind(j));
  // Unsigned values are compared with std::cmp_* because a plain cast would wrap:
  // 18446744073709551615 would turn into -1 and pass for a range that starts at -1.
  const bool inside = j.is_number_unsigned()
                          ? std::cmp_less_equal(j.get<std::uint64_t>(), last) && std::cmp_greater_equal(j.get<std::uint64_t>(), first)
                          : j.get<std::int64_t>() >= first && j.get<std::int64_t>() <= last;
  if (!inside) throw FieldError("expected " + std::to_string(first) + " to " + std::to_string(last) + ", got " + j.dump());
  return j.get<std::int64_t>();
}

// The length is checked before anything is written, but elements are stored as they are read: [1,
// "x", 3] sets out[0] and then throws, so after an error `out` may be partly filled.
void ReadFloatArray(float* out, int n, const json& j) {
  const std::string wanted = "expected an array of " + std::to_string(n) + " numbers";
  if (!j.is_array() || j.size() != static_cast<size_t>(n)) throw FieldError(wanted);
  for (int i = 0; i < n; ++i) {
    if (!j[i].is_number()) throw FieldError(wanted);
    try {
      out[i] = ReadNumber<float>(j[i]);
    } catch (const FieldError& e) {
      // The index goes in front of the message, and ReadRecordFields adds the key before that, so
      // a bad second number of a field reads "key: [1]: ...".
      throw FieldError("[" + std::to_string(i) + "]: " + e.what());
    }
  }
}

void FieldCodec<bool>::Read(bool& v, const json& j, LoadContext&) {
  if (!j.is_boolean()) throw FieldError("expected true or false, got " + JsonKind(j));
  v = j.get<bool>();
}

// Null clears the reference. Any other value must be a string, which goes to ReferTemplateFor with
// the load context; a number or an object throws before `v` is touched.
void FieldCodec<TemplateRef>::Read(TemplateRef& v, const json& j, LoadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  v = ReferTemplateFor(ctx, JsonString(j, "a template path or null"));
}

}  // namespace rb
