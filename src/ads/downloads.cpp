#include "ads/downloads.h"

#include "platform/ads/downloaded_picture.h"
#include "platform/ads/mobile_ads.h"
#include "platform/core/log.h"
#include "platform/net/net_system.h"
#include "platform/services/url_opener.h"

namespace ramblast {

// A download of `address` as the ad server resolves it; finished at once, with the reason, when it resolves
// to nothing.
std::shared_ptr<Download> NewDownload(const std::string& address) {
  auto d = std::make_shared<Download>();
  d->url_ = rb::ads::ResolveServerAddress(address);
  if (d->url_.empty()) {
    d->error_ = "no address for '" + address + "' (is an ad server configured?)";
    d->Finish();
  }
  return d;
}

std::shared_ptr<Download> DownloadText(const std::string& address) {
  auto d = NewDownload(address);
  if (d->done()) return d;
  rb::net::Request request(d->url_, rb::net::BodyKind::Record);
  rb::Net().client().Get(request, [d](const rb::net::OperationRef& op) {
    const auto& r = op->response();
    if (r.ok) d->body_ = r.body;
    else d->error_ = r.error;
    d->Finish();
  });
  return d;
}

std::shared_ptr<Download> DownloadPicture(const std::string& address, float pixelsPerUnit) {
  auto d = NewDownload(address);
  if (d->done()) return d;
  rb::net::Request request(d->url_, rb::net::BodyKind::Picture);
  rb::Net().client().Get(request, [d, pixelsPerUnit](const rb::net::OperationRef& op) {
    const auto& r = op->response();
    if (!r.ok) {
      d->error_ = r.error;
    } else if (r.body.empty()) {
      d->error_ = "GET " + d->url_ + ": the picture is empty";
    } else {
      std::string why;
      auto sprite = rb::ads::DownloadedSprite(r.body, pixelsPerUnit, &why);  // off the frame thread
      if (!sprite) {
        d->error_ = "GET " + d->url_ + ": " + why;
      } else {
        sprite->source = d->url_;
        d->picture_ = std::move(sprite);
      }
    }
    d->Finish();
  });
  return d;
}

void OpenLink(const std::optional<std::string>& link) {
  if (!link || link->empty()) {
    rb::log::Line("No link to open yet");
    return;
  }
  rb::UrlOpener::Open(*link);  // refuses, with a log line, anything but http, https and the store's scheme
}

void OpenLink(const std::string& link) { OpenLink(std::optional<std::string>(link)); }

}  // namespace ramblast
