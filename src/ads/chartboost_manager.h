#pragma once
// The full-screen promotion: one record from the publisher's server names the title to promote (title 1,
// or title 2 when title 1 is this very app), then its picture is downloaded; the panel opens on request
// once the picture is in place, with an install and a close button. ShowNativeChartboost opens it whenever
// its own object becomes active. No ad SDK is involved.
//
// One registered instance per loaded scene: a later one's object is destroyed.
#include <optional>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/singleton.h"
#include "platform/ui/graphic.h"

namespace ramblast {

class ChartboostManager : public rb::Behaviour, public rb::Singleton<ChartboostManager> {
 public:
  std::string serverlink;
  std::string ChartboostImageLink;        // the picture when title 1 is promoted
  std::string ChartboostSecondImageLink;  // the picture when title 2 is promoted
  rb::Ref<rb::ui::RawImage> ChartboostImage;
  rb::Ref<rb::GameObject> ChartboostBg;
  std::optional<std::string> GameURL;     // unset until the record arrives
  bool isImageDownloaded = false;
  bool firstChartboostImageFlag = true;

  static ChartboostManager* Instance() { return Singleton::Instance(); }
  void Awake() override;
  void Start() override;

  void showchartBoost();
  void GoToPlayStore();
  void CloseChartBoost();

  bool recordDone() const { return recordDone_; }
  bool pictureDownloading() const { return downloading_; }

 private:
  rb::Routine FetchRecord();
  rb::Routine DownloadPicture();
  bool recordDone_ = false;
  bool downloading_ = false;
};

class ShowNativeChartboost : public rb::Behaviour {
 public:
  void OnEnable() override;
};

}  // namespace ramblast
