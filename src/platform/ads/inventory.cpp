/*
 * Produces one creative with its pictures decoded, from a folder or from an ad server. Both
 * sources take the same steps: get the record's text, check it with ParseCreative, list its
 * pictures with PicturePaths, decode each with Picture and join them with Assemble. The house
 * inventory finishes all this before Fetch returns, while the server inventory continues in the
 * HTTP client's completions. A single picture that fails makes the whole creative fail, and done
 * then gets null and the reason.
 */
#include "platform/ads/inventory.h"

#include "platform/ads/downloaded_picture.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace rb::ads {

std::string UrlEncode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Works on bytes, so a space becomes %20 and a two-byte UTF-8 character becomes two escapes. The
  // unsigned type keeps bytes above 0x7f valid for isalnum and as indexes into the hex digits.
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

namespace {

constexpr size_t kMaxRecordBytes = 64 * 1024;
constexpr uintmax_t kMaxPictureBytes = 8 * 1024 * 1024;

bool ReadSmallFile(const fs::path& p, uintmax_t limit, std::string& out, std::string& why) {
  std::error_code ec;
  // The size is asked before the file is opened, so an oversized one is refused unread; a file of
  // exactly the limit is taken.
  const auto size = fs::file_size(p, ec);
  // The comma stores the reason and then makes the returned value false.
  if (ec) return why = "cannot read '" + p.string() + "'", false;
  if (size > limit) return why = "'" + p.string() + "' is larger than " + std::to_string(limit) + " bytes", false;
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

ui::SpriteRef Picture(const std::string& bytes, const std::string& source, std::string& why) {
  std::string reason;
  auto sprite = DownloadedSprite(bytes, 100, &reason);
  if (!sprite) {
    why = "picture '" + source + "': " + reason;
    return nullptr;
  }
  sprite->source = source;
  return sprite;
}

// Every picture path of a record, in a fixed order: image, logo, then the video's frames.
std::vector<std::string> PicturePaths(const CreativeRecord& r) {
  std::vector<std::string> paths;
  if (!r.image.empty()) paths.push_back(r.image);
  if (!r.logo.empty()) paths.push_back(r.logo);
  paths.insert(paths.end(), r.videoFrames.begin(), r.videoFrames.end());
  return paths;
}

// Expects one picture per path, in the order PicturePaths gives. With an image, no logo and two
// frames, pictures[0] is the image and pictures[1] and [2] are the frames.
CreativeRef Assemble(CreativeRecord record, std::vector<ui::SpriteRef> pictures) {
  auto c = std::make_shared<Creative>();
  size_t i = 0;
  if (!record.image.empty()) c->image = pictures[i++];
  if (!record.logo.empty()) c->logo = pictures[i++];
  for (; i < pictures.size(); ++i) c->frames.push_back(pictures[i]);
  // Moved last, because the tests above still read the record's paths.
  c->record = std::move(record);
  return c;
}

}  // namespace

// Unit, request and context play no part here: the format and its turn alone choose the creative.
void HouseInventory::Fetch(AdFormat format, const std::string&, const AdRequest&, const RequestContext&, Done done) {
  std::vector<fs::path> files;
  std::error_code ec;
  const fs::path dir = fs::path(root_) / FormatName(format);
  // With the error code, a missing folder ends the loop without an exception and is reported as no
  // fill.
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
  // Directory iteration has no specified order; sorting makes the turns follow the file names.
  std::sort(files.begin(), files.end());
  if (files.empty()) return done(nullptr, "No fill: the house inventory has no " + std::string(FormatName(format)) + " ads");
  size_t turn;
  {
    std::lock_guard lock(mutex_);
    // Each format has its own counter, which the map starts at 0. With three files, turns 0, 1, 2
    // and 3 pick files 0, 1, 2 and 0. The turn is spent before the file is read, so a broken
    // record does not block the ones after it.
    turn = turns_[format]++;
  }
  const fs::path file = files[turn % files.size()];
  std::string text, why;
  if (!ReadSmallFile(file, kMaxRecordBytes, text, why)) return done(nullptr, why);
  auto record = ParseCreative(text, format, &why);
  if (!record) return done(nullptr, "creative '" + file.string() + "': " + why);
  std::vector<ui::SpriteRef> pictures;
  for (const auto& path : PicturePaths(*record)) {
    std::string bytes;
    // Picture paths start at the inventory's root, not at the format's folder that holds the
    // record.
    if (!ReadSmallFile(fs::path(root_) / path, kMaxPictureBytes, bytes, why)) return done(nullptr, why);
    auto sprite = Picture(bytes, path, why);
    if (!sprite) return done(nullptr, why);
    pictures.push_back(std::move(sprite));
  }
  done(Assemble(std::move(*record), std::move(pictures)), {});
}

std::string ServerInventory::RequestUrl(const std::string& base, AdFormat format, const std::string& unit,
                                        const AdRequest& request, const RequestContext& context) {
  // For a banner with unit "main menu", keyword "puzzle" and consent given, the base is followed
  // by /ads/banner?unit=main%20menu&keyword=puzzle&consent=1.
  std::string url = base + "/ads/" + FormatName(format) + "?unit=" + UrlEncode(unit);
  // The run's test devices come first, then the request's, each as its own test parameter;
  // duplicates are not removed.
  std::vector<std::string> devices = context.configuration.testDeviceIds;
  devices.insert(devices.end(), request.testDevices.begin(), request.testDevices.end());
  for (const auto& d : devices) url += "&test=" + UrlEncode(d);
  for (const auto& k : request.keywords) url += "&keyword=" + UrlEncode(k);
  // A tag set on the request wins over the run's configuration; when both are unspecified, no
  // child parameter is sent.
  ChildDirectedTreatment child = request.childDirected != ChildDirectedTreatment::Unspecified
                                     ? request.childDirected
                                     : context.configuration.childDirected;
  if (child != ChildDirectedTreatment::Unspecified)
    url += std::string("&child=") + (child == ChildDirectedTreatment::True ? "1" : "0");
  // A player who has not answered sends no consent parameter, which keeps that case apart from a
  // refusal, sent as 0.
  if (context.consent) url += std::string("&consent=") + (*context.consent ? "1" : "0");
  for (const auto& [k, v] : request.extras) url += "&" + UrlEncode(k) + "=" + UrlEncode(v);
  return url;
}

void ServerInventory::Fetch(AdFormat format, const std::string& unit, const AdRequest& request,
                            const RequestContext& context, Done done) {
  const std::string url = RequestUrl(base_, format, unit, request, context);
  // The client's own thread runs the completions below, so the client outlives each of them.
  net::HttpClient* client = client_.get();
  const std::string base = base_;
  client_->Get({url, net::BodyKind::Record}, [=](const net::OperationRef& op) {
    const net::Response& r = op->response();
    if (!r.ok) return done(nullptr, r.status == 404 ? "No fill (" + r.error + ")" : r.error);
    std::string why;
    auto record = ParseCreative(r.body, format, &why);
    if (!record) return done(nullptr, "creative from " + url + ": " + why);
    const auto paths = PicturePaths(*record);
    // Without pictures no picture completion would ever run, so done has to be called here.
    if (paths.empty()) return done(Assemble(std::move(*record), {}), {});
    // The pictures come side by side; the last one to arrive assembles the creative.
    struct Gather {
      std::mutex mutex;
      std::vector<ui::SpriteRef> pictures;
      std::string error;
      size_t left;
    };
    auto g = std::make_shared<Gather>();
    g->pictures.resize(paths.size());
    // Set in full before the first request goes out, so an early completion cannot bring the count
    // to zero too soon.
    g->left = paths.size();
    // Shared because the completions are copied and const: they all refer to one record, and the
    // last can still move it out.
    auto rec = std::make_shared<CreativeRecord>(std::move(*record));
    for (size_t i = 0; i < paths.size(); ++i) {
      const std::string pictureUrl = base + "/" + paths[i];
      client->Get({pictureUrl, net::BodyKind::Picture}, [=](const net::OperationRef& pic) {
        std::string why;
        ui::SpriteRef sprite;
        if (pic->response().ok) sprite = Picture(pic->response().body, pictureUrl, why);
        else why = pic->response().error;
        bool last;
        {
          std::lock_guard lock(g->mutex);
          // Stored by index, so the order of arrival does not disturb the order Assemble expects.
          if (sprite) g->pictures[i] = sprite;
          else if (g->error.empty()) g->error = why;
          // Counted down under the lock, for failures too, so exactly one completion sees zero and
          // done is called once. With three pictures the count goes 2, 1, 0.
          last = --g->left == 0;
        }
        if (!last) return;
        // The other completions have finished with the shared state by now, so it is read without
        // the lock.
        if (!g->error.empty()) return done(nullptr, g->error);
        done(Assemble(std::move(*rec), std::move(g->pictures)), {});
      });
    }
  });
}

}  // namespace rb::ads
