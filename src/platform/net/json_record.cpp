/*
 * Turns downloaded text into one JSON object or a reason for refusing it, and words a value's kind
 * for such reasons.
 */
#include "platform/net/json_record.h"

#include "platform/core/json_reader.h"

namespace rb::net {

std::string JsonKindName(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::object: return "an object";
    case json::value_t::array: return "an array";
    case json::value_t::string: return "a string";
    case json::value_t::boolean: return "true or false";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return "a number";
    default: return "something else";
  }
}

// The text [1] parses but is refused with "expected a JSON object, got an array". Only
// JsonReadError becomes a reason here; any other exception passes on to the caller.
std::optional<json> ParseObject(std::string_view text, std::string* why) {
  try {
    json j = ReadJsonText(text);
    if (!j.is_object()) {
      if (why) *why = "expected a JSON object, got " + JsonKindName(j);
      return std::nullopt;
    }
    return j;
  } catch (const JsonReadError& e) {
    if (why) *why = std::string("not valid JSON: ") + e.what();
    return std::nullopt;
  }
}

}  // namespace rb::net
