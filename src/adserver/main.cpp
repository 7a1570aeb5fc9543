// ramblast-adserver: serves the game's ads, the switch file, the promotion records and their pictures from
// a folder (see README). The first line it prints names the address it listens on.
#include <csignal>
#include <iostream>
#include <mutex>
#include <string>

#include <CLI/CLI.hpp>

#include "adserver/ad_server.h"

namespace {
rb::adserver::AdServer* g_server = nullptr;
void OnSignal(int) {
  if (g_server) g_server->Stop();
}
}  // namespace

int main(int argc, char** argv) {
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
  g_server = &server;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  {
    std::lock_guard lock(out);
    std::cout << "ramblast-adserver: serving " << options.root.string() << " on http://" << options.host << ":"
              << port << std::endl;
  }
  server.Listen();
  g_server = nullptr;
  return 0;
}
