/*
 * Runs one pass from network answer to facade: Start launches Download, which waits for
 * AdsNetwork, fetches the body, has ReadSwitchFile turn it into records and gives those to Apply.
 * Each early exit still sets finished_, so finished() says that the attempt is over, not that it
 * succeeded.
 */
#include "ads/show_ads_flag_server_download.h"

#include "ads/ads_network.h"
#include "ads/varnix_admob.h"
#include "platform/ads/mobile_ads.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/net/net_system.h"
#include "platform/services/app_identity.h"
#include "platform/services/utc_clock.h"

namespace ramblast {

void ShowAdsFlag_ServerDownload::Start() { StartRoutine(Download()); }

rb::Routine ShowAdsFlag_ServerDownload::Download() {
  co_await rb::WaitUntil(AdsNetwork::Answered);
  if (!AdsNetwork::IsReachable()) {
    co_await rb::NextFrame();
    finished_ = true;
    co_return;
  }
  const std::string base = rb::ads::ResolveServerAddress(serverUrlForLinks);
  if (base.empty()) {
    rb::log::Warn("The switch file has no address (no ad server configured for '{}')", serverUrlForLinks);
    finished_ = true;
    co_return;
  }
  // The seconds make the address differ from one second to the next, so a cached older copy does
  // not match it: "/switches.json?t=" at 1700000000 ends in "?t=1700000000".
  rb::net::Request request(base + std::to_string(rb::UtcClock::UnixSeconds()), rb::net::BodyKind::Record);
  request.expect100Continue = false;
  auto op = rb::Net().client().Get(request);
  co_await rb::WaitUntil([&op] { return op->done(); });
  const rb::net::Response& r = op->response();
  if (!r.ok) {
    rb::log::Warn("{}", r.error);
    finished_ = true;
    co_return;
  }
  std::string why;
  auto file = ReadSwitchFile(r.body, &why);
  if (!file) {
    rb::log::Warn("The switch file from {} is refused: {}", request.url, why);
    finished_ = true;
    co_return;
  }
  // Reached only when the whole body was accepted; after a failure both vectors keep what they
  // held.
  initialAndFinalIndices = file->spans;
  jsonAdIdsForGames = file->texts;
  Apply(file->records);
  finished_ = true;
}

void ShowAdsFlag_ServerDownload::Apply(const std::vector<AdsToShowFlagStruct>& records) {
  const std::string& app = rb::AppIdentity::PackageIdentifier();
  const std::string& version = rb::AppIdentity::Version();
  for (const auto& record : records) {
    // BundleId is optional, and an absent one never equals the app's name, so such a record is
    // skipped.
    if (record.BundleId != app) continue;
    Varnix_AdMob* facade = Varnix_AdMob::Instance();
    if (!facade) return;  // no facade to apply them to: the records are dropped
    facade->showAdsFlag = record.ShowAdsFlag;
    facade->showCustomNativeAdsFlag = record.ShowCustomNativeAdsFlag;
    // Must follow the two assignments above, since it overrides them. The comparison is of text:
    // "1.1" does not match "1.10", and an absent code matches nothing.
    if (record.BundleVersionCode == version) {
      facade->showAdsFlag = false;
      facade->showCustomNativeAdsFlag = false;
    }
  }
}

REGISTER_BEHAVIOUR(ShowAdsFlag_ServerDownload,
                   Field("serverUrlForLinks", &ShowAdsFlag_ServerDownload::serverUrlForLinks))

}  // namespace ramblast
