#pragma once
// The promotion records the publisher's server sends, each the whole body of its download, decoded by
// exact member name (a member that is missing stays absent).
#include <optional>
#include <string>
#include <string_view>

namespace ramblast {

struct Credentials {  // the links record
  std::optional<std::string> Gameurl1, Gameurl2, Gameurl3, Gameurl4;
};

struct NamesAndDescription {  // the names record
  std::optional<std::string> GameName1, GameDesc1, GameName2, GameDesc2, GameName3, GameDesc3, GameName4, GameDesc4;
};

struct ChartBoostCredentials {  // the full-screen promotion record
  std::optional<std::string> FirstGameBundleID, Gameurl1, Gameurl2;
};

std::optional<Credentials> DecodeCredentials(std::string_view text, std::string* why);
std::optional<NamesAndDescription> DecodeNamesAndDescription(std::string_view text, std::string* why);
std::optional<ChartBoostCredentials> DecodeChartBoostCredentials(std::string_view text, std::string* why);

}  // namespace ramblast
