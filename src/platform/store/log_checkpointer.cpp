#include "platform/store/log_checkpointer.h"

#include <sqlite3.h>

#include <memory>

#include "platform/core/log.h"

namespace rb {

namespace {
// Commits so frequent that the log is never all copied between two of them: past this many pages the rest
// is copied while the next commit is held back for a moment, so that the log starts over instead of
// growing.
constexpr int kRestartPages = 400;
constexpr int kBusyMs = 1000;
}  // namespace

std::unique_ptr<LogCheckpointer> LogCheckpointer::Start(const std::string& path, std::string& whyNot) {
  sqlite3* db = nullptr;
  // A first read makes the connection find the file in WAL mode; before it, it cannot checkpoint.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
      sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK) {
    whyNot = db ? sqlite3_errmsg(db) : "cannot open a second connection";
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyMs);
  return std::unique_ptr<LogCheckpointer>(new LogCheckpointer(db, path));
}

LogCheckpointer::LogCheckpointer(sqlite3* db, std::string path)
    : db_(db), path_(std::move(path)), thread_([this] { Run(); }) {}

LogCheckpointer::~LogCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
  sqlite3_close_v2(db_);
}

void LogCheckpointer::Request() {
  {
    std::lock_guard lock(mutex_);
    requested_ = true;
  }
  wake_.notify_one();
}

void LogCheckpointer::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return requested_ || stop_; });
    if (stop_) return;
    requested_ = false;
    lock.unlock();
    int logFrames = 0, copied = 0;
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    if (rc == SQLITE_OK && logFrames >= kRestartPages && copied < logFrames)
      rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
    // Busy: a commit or another checkpoint is under way, and the next request tries again.
    const bool failed = rc != SQLITE_OK && rc != SQLITE_BUSY;
    if (failed && !failing_)
      log::Warn("the log of the store '{}' could not be copied into its file ({}); this is tried again at the "
                "next commit",
                path_, sqlite3_errmsg(db_));
    else if (!failed && rc == SQLITE_OK && failing_)
      log::Info("the log of the store '{}' is copied into its file again", path_);
    if (rc != SQLITE_BUSY) failing_ = failed;
    lock.lock();
  }
}

}  // namespace rb
