#pragma once
// Downloads the switch file once per scene load and copies the running app's switches into the facade:
// showAdsFlag and showCustomNativeAdsFlag from the app's record (the last one wins when several name it),
// both forced off when the record's BundleVersionCode is the running version exactly. Without a usable
// download the switches keep what the facade's scene object set. Nothing is stored on the device.
//
// The address is `serverUrlForLinks` followed directly by the current Unix time in seconds (the full
// 64-bit count, so it stays right past 2038); "/switches.json?t=" names a file of the configured ad server.
#include <string>
#include <vector>

#include "ads/switch_file.h"
#include "platform/core/behaviour.h"
#include "platform/core/routine.h"

namespace ramblast {

class ShowAdsFlag_ServerDownload : public rb::Behaviour {
 public:
  std::string serverUrlForLinks;
  std::vector<JsonStringInitialAndFinalIndex> initialAndFinalIndices;
  std::vector<std::string> jsonAdIdsForGames;

  void Start() override;
  bool finished() const { return finished_; }

 private:
  rb::Routine Download();
  void Apply(const std::vector<AdsToShowFlagStruct>& records);
  bool finished_ = false;
};

}  // namespace ramblast
