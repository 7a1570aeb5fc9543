#pragma once
// A real ramblast-adserver for a test: started on a free port of 127.0.0.1 over a folder, stopped with
// the object. The test's requests never leave this machine.
//
//   AdServerProcess server(folder);              // or with {"--delay", "/slow/=3000"}
//   ASSERT_TRUE(server.running()) << server.error();
//   std::string url = server.Url("/switches.json");
#include <string>
#include <vector>

namespace ramblast::test {

class AdServerProcess {
 public:
  explicit AdServerProcess(const std::string& root, std::vector<std::string> extraArgs = {});
  ~AdServerProcess();
  AdServerProcess(const AdServerProcess&) = delete;
  AdServerProcess& operator=(const AdServerProcess&) = delete;

  bool running() const { return port_ > 0; }
  const std::string& error() const { return error_; }
  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string Url(const std::string& path) const { return base() + path; }
  // The request lines the server has logged so far.
  std::vector<std::string> LoggedRequests();

 private:
  void ReadAvailable(int waitMs);
  int pid_ = -1;
  int out_ = -1;
  int port_ = -1;
  std::string error_;
  std::string pending_;
  std::vector<std::string> lines_;
};

}  // namespace ramblast::test
