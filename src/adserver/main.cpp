// ramblast-adserver: serves the game's ads, the switch file, the promotion records and their pictures from
// a folder (see README). The first line it prints names the address it listens on.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>

#include "adserver/ad_server.h"

namespace {
// SIGINT and SIGTERM are taken by a thread of their own with sigwait (a handler may not stop the server
// safely). A signal can come before the server has started listening, when stopping it does nothing, so the
// thread keeps asking until the listening has ended.
sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}
}  // namespace

int main(int argc, char** argv) {
  const sigset_t stopSignals = StopSignals();
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);  // every thread made from here on inherits the block
  rb::adserver::Options options;
  std::vector<std::string> delays;
  CLI::App cli{"ramblast-adserver: serves the game's ads, switch file, promotion records and pictures from a folder"};
  cli.add_option("--root", options.root, "the folder to serve")->required()->check(CLI::ExistingDirectory);
  cli.add_option("--host", options.host, "address to listen on (default 127.0.0.1)");
  cli.add_option("--port", options.port, "port to listen on; 0 picks a free one (default 8765)")
      ->default_val(8765)
      ->check(CLI::Range(0, 65535));
  cli.add_option("--delay", delays, "PREFIX=MS: answer requests whose path starts with PREFIX after MS milliseconds");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e) == 0 ? 0 : 2;
  }
  for (const auto& d : delays) {
    const auto eq = d.rfind('=');
    int ms = -1;
    try {
      size_t used = 0;
      if (eq != std::string::npos) ms = std::stoi(d.substr(eq + 1), &used);
      if (eq == std::string::npos || used != d.size() - eq - 1) ms = -1;
    } catch (const std::exception&) {
      ms = -1;
    }
    if (ms < 0 || d.empty() || d[0] != '/') {
      std::cerr << "ramblast-adserver: --delay expects /PREFIX=MILLISECONDS, got '" << d << "'\n";
      return 2;
    }
    options.delays.emplace_back(d.substr(0, eq), ms);
  }

  std::mutex out;
  rb::adserver::AdServer server(options, [&out](const std::string& line) {
    std::lock_guard lock(out);
    std::cout << line << std::endl;
  });
  std::string why;
  const int port = server.Bind(&why);
  if (port < 0) {
    std::cerr << "ramblast-adserver: " << why << "\n";
    return 1;
  }
  std::atomic<bool> listening{true};
  std::thread stopper([&server, &listening] {
    const sigset_t set = StopSignals();
    int signal = 0;
    if (sigwait(&set, &signal) != 0) return;
    while (listening) {
      server.Stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  {
    std::lock_guard lock(out);
    std::cout << "ramblast-adserver: serving " << options.root.string() << " on http://" << options.host << ":"
              << port << std::endl;
  }
  server.Listen();
  listening = false;
  pthread_kill(stopper.native_handle(), SIGTERM);  // ends the wait when the server stopped by itself
  stopper.join();
  return 0;
}
