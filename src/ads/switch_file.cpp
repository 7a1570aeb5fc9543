/*
 * Turns the downloaded body into records in two passes: ParseObject first proves that it is valid
 * JSON, then RecordSpans finds the record texts by counting braces and each text is decoded on its
 * own. A valid object without inner objects gives an empty SwitchFile, not a rejection.
 */
#include "ads/switch_file.h"

#include <limits>

#include "platform/net/json_record.h"

namespace ramblast {

namespace {

const rb::net::RecordFields<AdsToShowFlagStruct>& Fields() {
  static const rb::net::RecordFields<AdsToShowFlagStruct> fields{
      rb::net::Member("BundleId", &AdsToShowFlagStruct::BundleId),
      rb::net::Member("ShowAdsFlag", &AdsToShowFlagStruct::ShowAdsFlag),
      rb::net::Member("ShowCustomNativeAdsFlag", &AdsToShowFlagStruct::ShowCustomNativeAdsFlag),
      rb::net::Member("BundleVersionCode", &AdsToShowFlagStruct::BundleVersionCode)};
  return fields;
}

// The spans of the outermost objects inside the enclosing object, skipping strings (the text is valid
// JSON by now, so braces outside strings pair up).
std::vector<JsonStringInitialAndFinalIndex> RecordSpans(std::string_view body) {
  std::vector<JsonStringInitialAndFinalIndex> spans;
  int depth = 0;
  bool inString = false;
  int start = 0;
  for (size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (inString) {
      // Steps over the escaped character, so that \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{') {
      // Depth 1 is the enclosing object and 2 a record; deeper objects stay part of their record.
      // In {"A":[{"B":1}]} the span is 6 to 12.
      if (++depth == 2) start = static_cast<int>(i);
    } else if (c == '}') {
      if (depth-- == 2) spans.emplace_back(start, static_cast<int>(i));
    }
  }
  return spans;
}

}  // namespace

std::optional<SwitchFile> ReadSwitchFile(std::string_view body, std::string* why) {
  // Spans hold int positions, so this limit keeps the casts in RecordSpans from overflowing.
  if (body.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    if (why) *why = "the switch file is too large";
    return std::nullopt;
  }
  auto object = rb::net::ParseObject(body, why);
  if (!object) return std::nullopt;
  SwitchFile file;
  file.spans = RecordSpans(body);
  for (size_t i = 0; i < file.spans.size(); ++i) {
    const auto& s = file.spans[i];
    // finalIndex is the closing brace itself, hence the + 1: 6 to 12 is 7 characters.
    file.texts.emplace_back(body.substr(s.startIndex, s.finalIndex - s.startIndex + 1));
    std::string reason;
    auto record = rb::net::DecodeRecordText(file.texts.back(), Fields(), &reason);
    if (!record) {
      if (why) *why = "record " + std::to_string(i + 1) + ": " + reason;
      return std::nullopt;
    }
    file.records.push_back(std::move(*record));
  }
  return file;
}

}  // namespace ramblast
