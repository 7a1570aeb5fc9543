/*
 * Collects the log lines of error level or worse during each test and turns those that were not
 * announced into failures of that test. A listener attaches a fresh sink to the default logger
 * when a test starts, then detaches it at the end and compares its lines with the announced
 * pieces. The output of a child process is fed into the same sink, so both go through one
 * comparison. The pieces and the sink are shared by the whole process and reset for each test.
 */
#include "support/error_lines.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

namespace rb::test {
namespace {

// Keeps the error lines logged while a test runs (from any thread).
struct ErrorSink : spdlog::sinks::base_sink<std::mutex> {
  std::vector<std::string> lines;
  void sink_it_(const spdlog::details::log_msg& msg) override {
    if (msg.level >= spdlog::level::err) lines.emplace_back(msg.payload.data(), msg.payload.size());
  }
  void flush_() override {}
  void Add(std::string line) {
    // spdlog holds this same mutex while it calls sink_it_, so the methods called from outside
    // lock it themselves and sink_it_ must not.
    std::lock_guard lock(mutex_);
    lines.push_back(std::move(line));
  }
  std::vector<std::string> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(lines, {});
  }
};

std::vector<std::string>& Expected() {
  static std::vector<std::string> pieces;
  return pieces;
}

// The running test's sink (none between tests).
std::shared_ptr<ErrorSink>& Current() {
  static std::shared_ptr<ErrorSink> sink;
  return sink;
}

class ErrorLineListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    Expected().clear();
    Current() = std::make_shared<ErrorSink>();
    spdlog::default_logger()->sinks().push_back(Current());
  }
  // Runs before the result printer (end events go to the listeners in reverse order), so a failure
  // raised here shows as the test's own.
  void OnTestEnd(const ::testing::TestInfo&) override {
    // Emptying Current makes CheckErrorLinesOf do nothing until the next test starts.
    std::shared_ptr<ErrorSink> sink = std::exchange(Current(), nullptr);
    if (!sink) return;
    auto& sinks = spdlog::default_logger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
    for (const std::string& line : sink->Take()) {
      // A piece may match anywhere in a line and may cover several lines; a piece that matches
      // none is not a failure.
      const bool expected = std::any_of(Expected().begin(), Expected().end(),
                                        [&](const std::string& p) { return line.find(p) != std::string::npos; });
      if (!expected)
        ADD_FAILURE() << "unexpected error line: " << line
                      << "\n(a test that means to provoke it says so with ExpectErrorLine)";
    }
    Expected().clear();
  }
};

}  // namespace

void ExpectErrorLine(std::string piece) { Expected().push_back(std::move(piece)); }

void CheckErrorLinesOf(const std::string& output) {
  std::shared_ptr<ErrorSink> sink = Current();
  if (!sink) return;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const std::string_view line(output.data() + start, end - start);
    // The prefix is cut off because a line logged in this process arrives without one: "[error] no
    // scene" is kept as "no scene".
    for (std::string_view prefix : {"[error] ", "[critical] "})
      if (line.starts_with(prefix)) sink->Add(std::string(line.substr(prefix.size())));
    start = end + 1;
  }
}

void InstallErrorLineCheck() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ErrorLineListener);
}

}  // namespace rb::test
