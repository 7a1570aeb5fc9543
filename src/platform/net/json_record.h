#pragma once
// Flat records decoded from downloaded JSON by exact (case-sensitive) member name. A member missing from
// the text stays absent; a member of the wrong kind is an error that names it; other members are ignored.
//
//   struct Links { std::optional<std::string> Gameurl1; bool ShowAdsFlag = false; };
//   static const rb::net::RecordFields<Links> kFields{rb::net::Member("Gameurl1", &Links::Gameurl1),
//                                                     rb::net::Member("ShowAdsFlag", &Links::ShowAdsFlag)};
//   std::string why;
//   if (auto links = rb::net::DecodeRecordText(body, kFields, &why)) ...
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace rb::net {

using json = nlohmann::json;

template <class R>
struct RecordField {
  std::string name;
  // Reads the member's value; false with the reason when it is of the wrong kind.
  std::function<bool(R&, const json&, std::string*)> read;
};
template <class R>
using RecordFields = std::vector<RecordField<R>>;

std::string JsonKindName(const json& j);

template <class R>
RecordField<R> Member(std::string name, std::optional<std::string> R::*m) {
  return {std::move(name), [m](R& r, const json& j, std::string* why) {
            if (!j.is_string()) { if (why) *why = "expected a string, got " + JsonKindName(j); return false; }
            r.*m = j.get<std::string>();
            return true;
          }};
}
template <class R>
RecordField<R> Member(std::string name, bool R::*m) {
  return {std::move(name), [m](R& r, const json& j, std::string* why) {
            if (!j.is_boolean()) { if (why) *why = "expected true or false, got " + JsonKindName(j); return false; }
            r.*m = j.get<bool>();
            return true;
          }};
}

// Parses a text as one JSON object (with the content reader's limits on depth and numbers).
std::optional<json> ParseObject(std::string_view text, std::string* why);

template <class R>
std::optional<R> DecodeRecord(const json& object, const RecordFields<R>& fields, std::string* why) {
  if (!object.is_object()) {
    if (why) *why = "expected a JSON object, got " + JsonKindName(object);
    return std::nullopt;
  }
  R record{};
  for (const auto& f : fields) {
    auto it = object.find(f.name);
    if (it == object.end()) continue;
    std::string reason;
    if (!f.read(record, *it, &reason)) {
      if (why) *why = f.name + ": " + reason;
      return std::nullopt;
    }
  }
  return record;
}

template <class R>
std::optional<R> DecodeRecordText(std::string_view text, const RecordFields<R>& fields, std::string* why) {
  auto object = ParseObject(text, why);
  if (!object) return std::nullopt;
  return DecodeRecord(*object, fields, why);
}

}  // namespace rb::net
