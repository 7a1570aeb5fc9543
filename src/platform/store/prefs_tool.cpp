/*
 * Turns typed text into StoreValue variants and back, and lists a whole store as JSON. ParseValue
 * reports trouble through its error argument instead of throwing. FormatValue also serves
 * ListJson, which passes finite floats through that text so that the listing shows the short
 * digits.
 */
#include "platform/store/prefs_tool.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace rb::prefs_tool {

namespace {
// "'text' what" (built by appending: GCC 12 warns falsely on some chains of string additions).
std::string Quoted(std::string_view text, std::string_view what) {
  std::string s;
  s.reserve(text.size() + what.size() + 3);
  s.append("'").append(text).append("' ").append(what);
  return s;
}
}  // namespace

const char* TypeName(const StoreValue& value) { return std::holds_alternative<int32_t>(value) ? "int" : "float"; }

std::optional<StoreValue> ParseValue(std::string_view type, std::string_view text, std::string& error) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (type == "int") {
    int32_t v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    if (ec == std::errc::result_out_of_range) {
      error = Quoted(text, "does not fit a 32-bit integer");
      return std::nullopt;
    }
    // from_chars stops at the first character it cannot use, so "1.5" ends at the point and fails
    // the end check; "+5" fails outright, as no leading plus is accepted.
    if (text.empty() || ec != std::errc() || end != last) {
      error = Quoted(text, "is not a whole number");
      return std::nullopt;
    }
    return StoreValue(v);
  }
  if (type == "float") {
    float v = 0;
    auto [end, ec] = std::from_chars(first, last, v, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
      error = Quoted(text, "does not fit a 32-bit float");
      return std::nullopt;
    }
    // from_chars also accepts "inf" and "nan" as floats, so finiteness needs its own test.
    if (text.empty() || ec != std::errc() || end != last || !std::isfinite(v)) {
      error = Quoted(text, "is not a finite number");
      return std::nullopt;
    }
    return StoreValue(v);
  }
  error = "the type must be int or float, not '";
  error.append(type).append("'");
  return std::nullopt;
}

std::string FormatValue(const StoreValue& value) {
  char buf[64];
  std::to_chars_result r;
  if (const auto* i = std::get_if<int32_t>(&value)) r = std::to_chars(buf, buf + sizeof buf, *i);
  else r = std::to_chars(buf, buf + sizeof buf, std::get<float>(value));
  // to_chars writes no terminating null, so r.ptr marks where the text ends; 64 bytes exceed the
  // longest int32_t or shortest-form float.
  return std::string(buf, r.ptr);
}

nlohmann::json ListJson(const KeyValueStore& store) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [key, value] : store.Entries()) {
    // Starts as JSON null and stays so when neither branch below assigns it.
    nlohmann::json v;
    if (const auto* i = std::get_if<int32_t>(&value)) {
      v = *i;
    } else if (std::isfinite(std::get<float>(value))) {
      // Through the shortest text, so that 0.7f is listed as 0.7 and not as the double nearest to it.
      v = std::strtod(FormatValue(value).c_str(), nullptr);
    }
    list.push_back({{"key", key}, {"type", TypeName(value)}, {"value", v}});
  }
  return list;
}

}  // namespace rb::prefs_tool
