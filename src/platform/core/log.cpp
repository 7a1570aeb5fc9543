/*
 * Sets up the default spdlog logger and lets a Capture listen to it by adding a sink for as long
 * as it lives.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <mutex>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace rb::log {

struct Capture::Sink : spdlog::sinks::base_sink<std::mutex> {
  std::vector<std::string> lines;
  void sink_it_(const spdlog::details::log_msg& msg) override {
    // The payload is a view that does not outlive the call, so the text is copied, without the
    // pattern's level prefix.
    lines.emplace_back(msg.payload.data(), msg.payload.size());
  }
  void flush_() override {}
  // base_sink holds this mutex while it writes, so readers of lines must take the same one.
  std::mutex& guard() { return mutex_; }
};

void Configure(const std::string& level) {
  // spdlog throws if the name is already registered, so this can run only once per process.
  auto logger = spdlog::stderr_color_mt("ramblast");
  logger->set_pattern("[%l] %v");
  spdlog::set_default_logger(logger);
  spdlog::set_level(spdlog::level::from_str(level));
}

Capture::Capture() : sink_(std::make_shared<Sink>()) {
  spdlog::default_logger()->sinks().push_back(sink_);
  // A stricter level would drop info lines before they reach the sink.
  if (spdlog::get_level() > spdlog::level::info) spdlog::set_level(spdlog::level::info);
}

Capture::~Capture() {
  auto& sinks = spdlog::default_logger()->sinks();
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

std::vector<std::string> Capture::Lines() const {
  std::lock_guard lock(sink_->guard());
  return sink_->lines;
}

bool Capture::Contains(const std::string& text) const {
  for (const auto& line : Lines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

void Capture::Clear() {
  std::lock_guard lock(sink_->guard());
  sink_->lines.clear();
}

}  // namespace rb::log
