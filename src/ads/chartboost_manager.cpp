/*
 * Fetches one promotion record, picks one of its two titles, downloads that title's picture and
 * opens a full-screen panel with it on request. Start runs FetchRecord, which stores the link and
 * the picture choice and then starts DownloadPicture. The button and panel methods never wait;
 * they read the flags these routines leave behind. isImageDownloaded lets showchartBoost open the
 * panel, and downloading_ keeps it from starting a second download beside a running one.
 */
#include "ads/chartboost_manager.h"

#include "ads/ads_network.h"
#include "ads/downloads.h"
#include "ads/promotion_records.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/services/app_identity.h"

namespace ramblast {

void ChartboostManager::Awake() { Register(this, rb::Duplicates::DestroyNewcomerObject); }

void ChartboostManager::Start() { StartRoutine(FetchRecord()); }

rb::Routine ChartboostManager::FetchRecord() {
  co_await rb::WaitUntil(AdsNetwork::Answered);
  if (!AdsNetwork::IsReachable()) {
    co_await rb::NextFrame();
    recordDone_ = true;
    co_return;
  }
  auto d = DownloadText(serverlink);
  co_await rb::WaitUntil([&d] { return d->done(); });
  // Set before the result is looked at, so it means the attempt has ended: it is also true after a
  // failed download or a refused record.
  recordDone_ = true;
  if (!d->ok()) {
    rb::log::Warn("{}", d->error());
    co_return;
  }
  std::string why;
  auto record = DecodeChartBoostCredentials(d->body(), &why);
  if (!record) {
    rb::log::Warn("The promotion record from {} is refused: {}", d->url(), why);
    co_return;
  }
  // An absent FirstGameBundleID equals no identifier, so a record without it promotes title 1.
  if (record->FirstGameBundleID != rb::AppIdentity::PackageIdentifier()) {
    firstChartboostImageFlag = true;
    GameURL = record->Gameurl1;
  } else {  // title 1 is this app: promote title 2
    firstChartboostImageFlag = false;
    GameURL = record->Gameurl2;
  }
  StartRoutine(DownloadPicture());
}

rb::Routine ChartboostManager::DownloadPicture() {
  if (!AdsNetwork::IsReachable()) {
    rb::log::Line("internet is not available for images downloading");
    co_await rb::NextFrame();
    co_return;
  }
  downloading_ = true;
  // The namespace is spelled out because the member function of the same name hides the free one.
  auto d = ramblast::DownloadPicture(firstChartboostImageFlag ? ChartboostImageLink : ChartboostSecondImageLink);
  co_await rb::WaitUntil([&d] { return d->done(); });
  downloading_ = false;
  if (!d->ok()) {
    rb::log::Line("Download failed: " + d->error());
    co_return;
  }
  if (rb::ui::RawImage* image = ChartboostImage.get()) image->SetTexture(d->picture());
  isImageDownloaded = true;
}

void ChartboostManager::showchartBoost() {
  if (!AdsNetwork::IsReachable()) {
    rb::log::Line("internet is not available");
    return;
  }
  if (isImageDownloaded) {
    if (rb::GameObject* bg = ChartboostBg.get()) bg->SetActive(true);
  } else if (!downloading_) {
    // This call only starts the download. The panel does not open by itself when the picture
    // arrives; a later call finds isImageDownloaded set and opens it.
    StartRoutine(DownloadPicture());
  }
}

void ChartboostManager::GoToPlayStore() {
  if (rb::GameObject* bg = ChartboostBg.get()) bg->SetActive(false);
  // While GameURL is unset, OpenLink logs a line and opens nothing.
  OpenLink(GameURL);
}

void ChartboostManager::CloseChartBoost() {
  if (rb::GameObject* bg = ChartboostBg.get()) bg->SetActive(false);
}

void ShowNativeChartboost::OnEnable() {
  if (ChartboostManager* m = ChartboostManager::Instance()) m->showchartBoost();
}

REGISTER_BEHAVIOUR(ChartboostManager, Field("serverlink", &ChartboostManager::serverlink),
                   Field("ChartboostImageLink", &ChartboostManager::ChartboostImageLink),
                   Field("ChartboostSecondImageLink", &ChartboostManager::ChartboostSecondImageLink),
                   Field("ChartboostImage", &ChartboostManager::ChartboostImage),
                   Field("ChartboostBg", &ChartboostManager::ChartboostBg),
                   Op("showchartBoost", &ChartboostManager::showchartBoost),
                   Op("GoToPlayStore", &ChartboostManager::GoToPlayStore),
                   Op("CloseChartBoost", &ChartboostManager::CloseChartBoost))
REGISTER_BEHAVIOUR(ShowNativeChartboost)

}  // namespace ramblast
