/*
 * Answers GET requests out of one folder through cpp-httplib. Each request enters Impl::Serve,
 * which waits out any configured delay and then either takes the next JSON creative of an ad
 * format or maps the path to a file with ResolveInside; the logger callback reports the result.
 * Bind has to succeed before Listen, which blocks its thread until Stop. Handlers run on the
 * library's worker threads, so the rotation counters sit behind a mutex, while the options are set
 * in the constructor and only read afterwards.
 */
#include "adserver/ad_server.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

#include <httplib.h>

namespace fs = std::filesystem;

namespace rb::adserver {

namespace {
const std::vector<std::string> kFormats = {"banner", "interstitial", "rewarded", "native"};

// Binary mode keeps pictures byte for byte. A file that cannot be opened gives an empty string,
// the same as an empty file.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

// Works in two passes: the text of the path is checked first, then the real location on disk.
// "/a/../b.png" normalises to "b.png" and goes on, "/../b.png" keeps its ".." and is refused, and
// "/.git/config" fails on the leading dot.
fs::path ResolveInside(const fs::path& root, const std::string& requestPath) {
  if (requestPath.empty() || requestPath[0] != '/') return {};
  fs::path rel = fs::path(requestPath.substr(1)).lexically_normal();
  // "//etc/x" leaves the absolute path "/etc/x" after the first slash is cut. Joining that to the
  // base below would replace the base altogether.
  if (rel.empty() || rel.is_absolute()) return {};
  for (const auto& part : rel) {
    const std::string s = part.string();
    if (s == ".." || (!s.empty() && s[0] == '.')) return {};
  }
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(root, ec);
  if (ec) return {};
  const fs::path full = fs::weakly_canonical(base / rel, ec);
  if (ec || !fs::is_regular_file(full, ec)) return {};
  // A link inside the folder that points out of it does not count as inside.
  auto [b, f] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
  // The comparison goes by whole path components, so with the base /srv/ads a file in /srv/ads2
  // does not match, although its text begins the same.
  if (b != base.end()) return {};
  return full;
}

std::string ContentTypeFor(const fs::path& file) {
  std::string ext = file.extension().string();
  // The lambda takes unsigned char because tolower is undefined for negative values, which a plain
  // char can hold for non-ASCII names.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".json") return "application/json";
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".txt") return "text/plain";
  return "application/octet-stream";
}

struct AdServer::Impl {
  Options options;
  LogSink log;
  httplib::Server server;
  std::mutex turnsMutex;
  std::map<std::string, size_t> turns;  // next creative per format

  // The largest matching delay wins and delays do not add up: with "/ads" at 100 and "/ads/banner"
  // at 300, a banner request waits 300 ms. Prefixes are compared as text, not by path component.
  int DelayFor(const std::string& path) const {
    int ms = 0;
    for (const auto& [prefix, delay] : options.delays)
      if (path.rfind(prefix, 0) == 0) ms = std::max(ms, delay);
    return ms;
  }

  void Serve(const httplib::Request& req, httplib::Response& res) {
    if (int ms = DelayFor(req.path); ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    const std::string adsPrefix = "/ads/";
    if (req.path.rfind(adsPrefix, 0) == 0) {
      // Everything after the prefix counts as the format, so "/ads/banner/1.json" asks for a
      // format "banner/1.json" and gets a 404.
      ServeCreative(req.path.substr(adsPrefix.size()), res);
      return;
    }
    const fs::path file = ResolveInside(options.root, req.path);
    if (file.empty()) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    res.set_content(ReadFile(file), ContentTypeFor(file));
  }

  void ServeCreative(const std::string& format, httplib::Response& res) {
    // Checking against the fixed list first means that request text can neither choose a folder to
    // scan nor add new keys to `turns`.
    if (std::find(kFormats.begin(), kFormats.end(), format) == kFormats.end()) {
      res.status = 404;
      res.set_content("unknown ad format", "text/plain");
      return;
    }
    std::vector<fs::path> creatives;
    std::error_code ec;
    // The error_code overloads keep a missing folder from throwing: the list stays empty and the
    // answer is "no fill".
    for (auto it = fs::directory_iterator(options.root / "ads" / format, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
      if (it->is_regular_file() && it->path().extension() == ".json") creatives.push_back(it->path());
    // Directory iteration has no defined order; without the sort the rotation could repeat some
    // creatives and skip others.
    std::sort(creatives.begin(), creatives.end());
    if (creatives.empty()) {
      res.status = 404;
      res.set_content("no fill", "text/plain");
      return;
    }
    size_t turn;
    {
      // The lock covers just the counter, so slow file reads do not hold up other requests.
      std::lock_guard lock(turnsMutex);
      turn = turns[format]++;
    }
    // The count keeps growing and is reduced only here, against the files present now: with three
    // creatives, turns 0, 1, 2, 3 give files 0, 1, 2, 0.
    res.set_content(ReadFile(creatives[turn % creatives.size()]), "application/json");
  }

  // Builds lines such as "GET /ads/banner [unit=top] -> 200 512 bytes"; the brackets are left out
  // when there are no parameters.
  void Log(const httplib::Request& req, const httplib::Response& res) {
    std::string line = req.method + " " + req.path;
    std::string params;
    for (const auto& [k, v] : req.params) params += (params.empty() ? "" : " ") + k + "=" + v;
    if (!params.empty()) line += " [" + params + "]";
    line += " -> " + std::to_string(res.status) + " " + std::to_string(res.body.size()) + " bytes";
    log(line);
  }
};

AdServer::AdServer(Options options, LogSink log) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  impl_->log = std::move(log);
  // The callbacks hold `this`, which stays valid because an AdServer can be neither copied nor
  // moved.
  impl_->server.Get(".*", [this](const httplib::Request& q, httplib::Response& r) { impl_->Serve(q, r); });
  impl_->server.set_keep_alive_timeout(1);  // a stop waits for idle connections no longer than this
  impl_->server.set_logger([this](const httplib::Request& q, const httplib::Response& r) { impl_->Log(q, r); });
}

AdServer::~AdServer() { Stop(); }

int AdServer::Bind(std::string* error) {
  std::error_code ec;
  if (!fs::is_directory(impl_->options.root, ec)) {
    if (error) *error = "the folder '" + impl_->options.root.string() + "' does not exist";
    return -1;
  }
  int port = -1;
  // With port 0 the system picks the port, so callers must use the returned number and not the one
  // in the options.
  if (impl_->options.port == 0) {
    port = impl_->server.bind_to_any_port(impl_->options.host);
  } else if (impl_->server.bind_to_port(impl_->options.host, impl_->options.port)) {
    port = impl_->options.port;
  }
  if (port < 0 && error)
    *error = "cannot listen on " + impl_->options.host + ":" + std::to_string(impl_->options.port);
  return port;
}

bool AdServer::Listen() { return impl_->server.listen_after_bind(); }

void AdServer::Stop() {
  // Before listening has begun this does nothing, so a caller that may be early has to repeat the
  // call, as the stopper thread in main does.
  if (impl_ && impl_->server.is_running()) impl_->server.stop();
}

}  // namespace rb::adserver
