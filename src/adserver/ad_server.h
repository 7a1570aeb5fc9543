#pragma once
// The ad server of the game's own advertising: it serves, from one folder,
//   GET /ads/<format>?unit=..&...  one creative of that format (banner, interstitial, rewarded, native),
//                                  taken in turn from <folder>/ads/<format>/*.json; 404 "no fill" when none;
//   GET /<path>                    any other file of the folder (the switch file, the promotion records and
//                                  every picture); the query is ignored, paths never leave the folder.
// Every request is logged with its parameters. Delays for paths that start with a prefix make a slow server
// for tests.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace rb::adserver {

struct Options {
  std::filesystem::path root;
  std::string host = "127.0.0.1";
  int port = 0;  // 0: any free port
  std::vector<std::pair<std::string, int>> delays;  // path prefix, milliseconds
};

class AdServer {
 public:
  using LogSink = std::function<void(const std::string& line)>;

  explicit AdServer(Options options, LogSink log);
  ~AdServer();
  AdServer(const AdServer&) = delete;
  AdServer& operator=(const AdServer&) = delete;

  // Binds the address; the port chosen, or -1 (with the reason in `error`) when it cannot.
  int Bind(std::string* error);
  // Serves until Stop (blocks the calling thread).
  bool Listen();
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The file of `root` that a request path names, or empty when it names none (outside the folder, hidden,
// not a regular file).
std::filesystem::path ResolveInside(const std::filesystem::path& root, const std::string& requestPath);

// The content type for a file name.
std::string ContentTypeFor(const std::filesystem::path& file);

}  // namespace rb::adserver
