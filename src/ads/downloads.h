#pragma once
// The promotions' downloads, as timed routines wait for them: a record text or a picture, fetched and (for
// pictures) decoded off the frame thread. Addresses that start with "/" are files of the configured ad
// server; with none configured such a download fails at once with a reason.
//
//   auto text = DownloadText(ServerUrlForLinks);
//   co_await rb::WaitUntil([&text] { return text->done(); });
//   if (!text->ok()) rb::log::Warn("{}", text->error());
//
// Capture by reference in a co_await: GCC 12 destroys a closure that is a temporary of the co_await
// expression twice, so one that holds a shared pointer by value would release it twice.
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/sprite.h"

namespace ramblast {

class Download {
 public:
  bool done() const { return done_.load(std::memory_order_acquire); }
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& body() const { return body_; }         // a text download
  const rb::ui::SpriteRef& picture() const { return picture_; }  // a picture download
  const std::string& url() const { return url_; }

 private:
  friend std::shared_ptr<Download> NewDownload(const std::string&);
  friend std::shared_ptr<Download> DownloadText(const std::string&);
  friend std::shared_ptr<Download> DownloadPicture(const std::string&, float);
  void Finish() { done_.store(true, std::memory_order_release); }
  std::atomic<bool> done_{false};
  std::string url_, body_, error_;
  rb::ui::SpriteRef picture_;
};

std::shared_ptr<Download> DownloadText(const std::string& address);
// A picture with its pivot at its centre and `pixelsPerUnit`; a body that is empty or cannot be decoded
// is a failure that says why.
std::shared_ptr<Download> DownloadPicture(const std::string& address, float pixelsPerUnit = 32);

// Opens a promotion's link: only http, https and the store's scheme, and nothing when the link is unset.
void OpenLink(const std::optional<std::string>& link);
void OpenLink(const std::string& link);

}  // namespace ramblast
