#pragma once
// Copies the store's write-ahead log into the store file on a thread of its own, so that a commit on the
// frame thread never waits for the disk to do it. Internal to the store.
//
// A passive checkpoint never blocks the frame thread's commits; once it has copied everything, the next
// commit starts the log over from its beginning, writing over the old log instead of making the file
// longer. That is also what lets saving go on when the disk is full: the log has room in itself again.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace rb {

class LogCheckpointer {
 public:
  // Takes a connection of its own to the store at `path`; null when it cannot have one (the log is then
  // copied by the connection that commits, as SQLite does by itself).
  static std::unique_ptr<LogCheckpointer> Start(const std::string& path, std::string& whyNot);
  ~LogCheckpointer();  // waits for a checkpoint under way, then closes its connection
  LogCheckpointer(const LogCheckpointer&) = delete;
  LogCheckpointer& operator=(const LogCheckpointer&) = delete;

  // Asks for a checkpoint soon; requests made while one is under way are served by one more.
  void Request();

 private:
  explicit LogCheckpointer(sqlite3* db, std::string path);
  void Run();

  sqlite3* db_;
  std::string path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool stop_ = false;
  bool failing_ = false;  // the last checkpoint failed: said once in the log, not on every retry
  std::thread thread_;
};

}  // namespace rb
