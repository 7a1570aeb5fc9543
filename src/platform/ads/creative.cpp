/*
 * Turns the JSON text of a creative into a CreativeRecord, or refuses it with a reason.
 * ParseCreative reads the texts and picture paths first, then the optional video and reward
 * objects, and last checks what the ad format demands. The Read helpers share one convention: an
 * absent field keeps the default already in the output and counts as success, while a field of the
 * wrong kind sets the reason and returns false.
 */
#include "platform/ads/creative.h"

#include <cmath>

#include "platform/net/json_record.h"

namespace rb::ads {

const char* FormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::Native: return "native";
  }
  return "?";
}

namespace {

// The constant false lets a caller report and leave in one statement; a null why just drops the
// text.
bool Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

// Takes only relative paths with forward slashes and no empty, "." or ".." part. "images/a.png"
// passes; "../a.png", "images//a.png" and "/a.png" do not.
bool SafePath(const std::string& p) {
  if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos || p.find(':') != std::string::npos) return false;
  size_t start = 0;
  // The bound is inclusive so that a trailing slash yields one last, empty part: for "images/" the
  // second round starts at 7, the length, and refuses the path.
  while (start <= p.size()) {
    const size_t end = std::min(p.find('/', start), p.size());
    const std::string part = p.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  // ServerInventory appends the path to its base address without encoding it, where '?', '#' or
  // '%' would start a query, a fragment or an escape.
  for (unsigned char c : p)
    if (c < 0x20 || c == 0x7f || c == '?' || c == '#' || c == '%') return false;
  return true;
}

bool ReadString(const net::json& o, const char* name, std::string& out, std::string* why) {
  auto it = o.find(name);
  if (it == o.end()) return true;
  if (!it->is_string()) return Fail(why, std::string(name) + ": expected a string, got " + net::JsonKindName(*it));
  out = it->get<std::string>();
  return true;
}

bool ReadNumber(const net::json& o, const char* name, double& out, std::string* why) {
  auto it = o.find(name);
  if (it == o.end()) return true;
  if (!it->is_number() || !std::isfinite(it->get<double>()))
    return Fail(why, std::string(name) + ": expected a number, got " + net::JsonKindName(*it));
  out = it->get<double>();
  return true;
}

bool ReadPicturePath(const net::json& o, const char* name, std::string& out, std::string* why) {
  if (!ReadString(o, name, out, why)) return false;
  // An empty path passes here and means no picture; whether the format can do without one is
  // decided at the end of ParseCreative.
  if (!out.empty() && !SafePath(out)) return Fail(why, std::string(name) + ": '" + out + "' is not a path inside the inventory");
  return true;
}

}  // namespace

std::optional<CreativeRecord> ParseCreative(std::string_view text, AdFormat format, std::string* why) {
  auto object = net::ParseObject(text, why);
  if (!object) return std::nullopt;
  const net::json& o = *object;
  CreativeRecord r;
  // The chain stops at the first bad field, so the reason names that one.
  if (!ReadString(o, "id", r.id, why) || !ReadString(o, "headline", r.headline, why) ||
      !ReadString(o, "body", r.body, why) || !ReadString(o, "callToAction", r.callToAction, why) ||
      !ReadString(o, "advertiser", r.advertiser, why) || !ReadString(o, "clickUrl", r.clickUrl, why) ||
      !ReadPicturePath(o, "image", r.image, why) || !ReadPicturePath(o, "logo", r.logo, why))
    return std::nullopt;
  if (auto v = o.find("video"); v != o.end()) {
    if (!v->is_object()) return Fail(why, "video: expected an object"), std::nullopt;
    auto frames = v->find("frames");
    if (frames != v->end()) {
      if (!frames->is_array()) return Fail(why, "video.frames: expected an array"), std::nullopt;
      for (const auto& f : *frames) {
        if (!f.is_string() || !SafePath(f.get<std::string>()))
          return Fail(why, "video.frames: every frame must be a path inside the inventory"), std::nullopt;
        r.videoFrames.push_back(f.get<std::string>());
      }
    }
    // Seeded with the record's defaults, so a video without fps or seconds keeps 6 and 15. The
    // range checks run on the doubles, before they are narrowed to float.
    double fps = r.videoFps, seconds = r.videoSeconds;
    if (!ReadNumber(*v, "fps", fps, why) || !ReadNumber(*v, "seconds", seconds, why)) return std::nullopt;
    if (fps <= 0 || fps > 60) return Fail(why, "video.fps: expected more than 0 and at most 60"), std::nullopt;
    if (seconds <= 0 || seconds > 120) return Fail(why, "video.seconds: expected more than 0 and at most 120"), std::nullopt;
    r.videoFps = static_cast<float>(fps);
    r.videoSeconds = static_cast<float>(seconds);
  }
  if (auto rw = o.find("reward"); rw != o.end()) {
    if (!rw->is_object()) return Fail(why, "reward: expected an object"), std::nullopt;
    if (!ReadString(*rw, "type", r.rewardType, why) || !ReadNumber(*rw, "amount", r.rewardAmount, why)) return std::nullopt;
  }
  // A rewarded ad may lack an image, and a native ad may lack every picture; the last branch holds
  // for banners and interstitials.
  if (format == AdFormat::Rewarded) {
    if (r.videoFrames.empty()) return Fail(why, "a rewarded ad needs video.frames"), std::nullopt;
  } else if (format == AdFormat::Native) {
    if (r.headline.empty()) return Fail(why, "a native ad needs a headline"), std::nullopt;  // its picture is optional
  } else if (r.image.empty()) {
    return Fail(why, std::string("a ") + FormatName(format) + " ad needs an image"), std::nullopt;
  }
  // Applies to every format, since any record may carry a video: 64 frames pass, 65 do not.
  if (r.videoFrames.size() > 64) return Fail(why, "video.frames: at most 64 frames"), std::nullopt;
  return r;
}

}  // namespace rb::ads
