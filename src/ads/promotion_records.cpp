/*
 * Turns the text of three kinds of promotion record into structs of optional strings: each decoder
 * pairs member names with struct fields in a table and hands the table to one shared decoding
 * call, and its callers treat an empty result as a refused record and log the reason from why.
 */
#include "ads/promotion_records.h"

#include "platform/net/json_record.h"

namespace ramblast {

using rb::net::Member;

std::optional<Credentials> DecodeCredentials(std::string_view text, std::string* why) {
  // Built on the first call and reused afterwards. A new member needs both a field in the struct
  // and an entry here.
  static const rb::net::RecordFields<Credentials> fields{
      Member("Gameurl1", &Credentials::Gameurl1), Member("Gameurl2", &Credentials::Gameurl2),
      Member("Gameurl3", &Credentials::Gameurl3), Member("Gameurl4", &Credentials::Gameurl4)};
  return rb::net::DecodeRecordText(text, fields, why);
}

std::optional<NamesAndDescription> DecodeNamesAndDescription(std::string_view text, std::string* why) {
  using N = NamesAndDescription;
  static const rb::net::RecordFields<N> fields{
      Member("GameName1", &N::GameName1), Member("GameDesc1", &N::GameDesc1), Member("GameName2", &N::GameName2),
      Member("GameDesc2", &N::GameDesc2), Member("GameName3", &N::GameName3), Member("GameDesc3", &N::GameDesc3),
      Member("GameName4", &N::GameName4), Member("GameDesc4", &N::GameDesc4)};
  return rb::net::DecodeRecordText(text, fields, why);
}

std::optional<ChartBoostCredentials> DecodeChartBoostCredentials(std::string_view text, std::string* why) {
  using C = ChartBoostCredentials;
  // Gameurl1 and Gameurl2 here fill this struct's own fields; they do not touch the links record,
  // which uses the same member names.
  static const rb::net::RecordFields<C> fields{Member("FirstGameBundleID", &C::FirstGameBundleID),
                                               Member("Gameurl1", &C::Gameurl1), Member("Gameurl2", &C::Gameurl2)};
  return rb::net::DecodeRecordText(text, fields, why);
}

}  // namespace ramblast
