#pragma once
// The switch file: one enclosing JSON object whose members hold the switch records, one per title
// (typically {"AdsToShow": [{...}, {...}]}). The records are the objects inside the enclosing one, in file
// order; each is decoded by exact member name. The whole body is read as JSON first, so a brace inside a
// string is only text, and a body that is not valid JSON, or a record that cannot be decoded, rejects the
// whole file before any record is applied.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ramblast {

// Where one record sits in the body: its opening and closing brace.
class JsonStringInitialAndFinalIndex {
 public:
  JsonStringInitialAndFinalIndex() = default;
  JsonStringInitialAndFinalIndex(int start, int end) : startIndex(start), finalIndex(end) {}
  void SetStartIndex(int i) { startIndex = i; }
  void SetEndIndex(int i) { finalIndex = i; }
  int GetStartIndex() const { return startIndex; }
  int GetEndIndex() const { return finalIndex; }
  bool operator==(const JsonStringInitialAndFinalIndex&) const = default;

  int startIndex = 0;
  int finalIndex = 0;
};

struct AdsToShowFlagStruct {
  std::optional<std::string> BundleId;
  bool ShowAdsFlag = false;
  bool ShowCustomNativeAdsFlag = false;
  std::optional<std::string> BundleVersionCode;
};

struct SwitchFile {
  std::vector<JsonStringInitialAndFinalIndex> spans;
  std::vector<std::string> texts;  // the record texts, braces included
  std::vector<AdsToShowFlagStruct> records;
};

// The records of a body; nothing, with the reason, when the body is rejected.
std::optional<SwitchFile> ReadSwitchFile(std::string_view body, std::string* why);

}  // namespace ramblast
