#include "platform/store/kv_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/core/log.h"

namespace rb {

namespace fs = std::filesystem;

namespace {

constexpr int32_t kApplicationId = 0x52426C73;  // marks the file as the game's store
constexpr int kSchemaVersion = 1;
constexpr int kOpenBusyMs = 2000;     // another program (the prefs tool) may hold the file briefly
constexpr int kFrameBusyMs = 20;      // a frame does not wait long: the changes stay pending instead
constexpr int kDurableBusyMs = 2000;  // pausing and quitting may wait
constexpr long kLogEveryFailures = 600;
constexpr int kCheckpointPages = 1000;  // about 4 MB of write-ahead log
constexpr int kRestartPages = 4 * kCheckpointPages;
constexpr int kCheckpointBusyMs = 1000;
constexpr int kLogSizeLimit = 8 << 20;  // the log file shrinks back to this after it starts over

// The table as it is created; a file whose table reads differently is not ours.
constexpr const char* kSchema =
    "CREATE TABLE prefs ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK (type IN ('int', 'float')), "
    "value INTEGER NOT NULL CHECK (value BETWEEN -2147483648 AND 2147483647)"
    ") STRICT, WITHOUT ROWID";

constexpr const char* kUpsert =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kErase = "DELETE FROM prefs WHERE key = ?1";

int32_t FloatBits(float f) { return std::bit_cast<int32_t>(f); }
float BitsFloat(int32_t b) { return std::bit_cast<float>(b); }

bool SameValue(const StoreValue& a, const StoreValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* i = std::get_if<int32_t>(&a)) return *i == std::get<int32_t>(b);
  return FloatBits(std::get<float>(a)) == FloatBits(std::get<float>(b));
}

bool Exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
  char* msg = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
  sqlite3_free(msg);
  return rc == SQLITE_OK;
}

void RollbackIfOpen(sqlite3* db) {
  if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
}

std::string ColumnText(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

// Runs a statement, handing each row to `row`; returns SQLITE_DONE or the error code.
template <class F>
int Query(sqlite3* db, const char* sql, F&& row) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) row(s);
  sqlite3_finalize(s);
  return rc;
}

bool IsBrokenFile(int rc) {
  rc &= 0xff;
  return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

std::string DateStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

bool AnyExists(const std::string& base) {
  std::error_code ec;
  return fs::exists(base, ec) || fs::exists(base + "-wal", ec) || fs::exists(base + "-shm", ec);
}

// Moves an unusable store file and its write-ahead log aside, under a name with the date that no other
// file has: nothing is overwritten.
std::string MoveAside(const std::string& path) {
  const std::string base = path + ".broken-" + DateStamp();
  std::string target = base;
  for (int n = 2; AnyExists(target); ++n) target = base + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec)
    throw StoreError("the store file '" + path + "' cannot be used and could not be moved aside (" + ec.message() +
                     "); it was left as it is");
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string companion = path + suffix;
    if (!fs::exists(companion, ec)) continue;
    fs::rename(companion, target + suffix, ec);
    if (ec)
      throw StoreError("the store file '" + path + "' was moved to '" + target + "' but its companion '" + companion +
                       "' could not be moved (" + ec.message() + ")");
  }
  return target;
}

}  // namespace

// ---------------------------------------------------------------- checkpoints

// Copies the write-ahead log into the store file on a thread of its own, when the frame thread's commits
// have made the log long. A passive checkpoint never blocks the frame thread's commits; once it has
// copied everything, the next commit starts the log over from its beginning.
class KeyValueStore::Checkpointer {
 public:
  explicit Checkpointer(sqlite3* db) : db_(db), thread_([this] { Run(); }) {}
  ~Checkpointer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
    sqlite3_close_v2(db_);
  }
  void Request() {
    {
      std::lock_guard lock(mutex_);
      requested_ = true;
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return requested_ || stop_; });
      if (stop_) return;
      requested_ = false;
      lock.unlock();
      int logFrames = 0, copied = 0;
      int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
      // Commits so frequent that the log is never all copied between two of them: copy the rest while
      // holding the next commit back for a moment, so that the log starts over instead of growing.
      if (rc == SQLITE_OK && logFrames >= kRestartPages && copied < logFrames)
        rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
      if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        log::Warn("the store's log could not be copied into its file: {}", sqlite3_errmsg(db_));
      lock.lock();
    }
  }

  sqlite3* db_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool stop_ = false;
  std::thread thread_;
};

void KeyValueStore::StartCheckpointer() {
  sqlite3* second = nullptr;
  // A first read makes the connection find the file in WAL mode; before it, it cannot checkpoint.
  if (sqlite3_open_v2(path_.c_str(), &second, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
      !Exec(second, "SELECT count(*) FROM sqlite_schema")) {
    log::Warn("the store '{}' copies its log into the file on the frame thread: {}", path_,
              second ? sqlite3_errmsg(second) : "cannot open a second connection");
    sqlite3_close_v2(second);
    return;  // SQLite's own automatic checkpoints stay on
  }
  sqlite3_busy_timeout(second, kCheckpointBusyMs);
  checkpointer_ = std::make_unique<Checkpointer>(second);
  // Replaces SQLite's automatic checkpoint on this connection.
  sqlite3_wal_hook(
      db_,
      [](void* self, sqlite3*, const char*, int pages) {
        if (pages >= kCheckpointPages) static_cast<KeyValueStore*>(self)->checkpointer_->Request();
        return SQLITE_OK;
      },
      this);
}

// ---------------------------------------------------------------- opening

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& dataDir) {
  if (dataDir.empty()) throw StoreError("no data directory was given for the store");
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) throw StoreError("the data directory '" + dataDir + "' cannot be created: " + ec.message());
  if (!fs::is_directory(dataDir, ec)) throw StoreError("the data directory '" + dataDir + "' is not a directory");
  const std::string path = (fs::path(dataDir) / kFileName).string();
  if (fs::exists(path, ec) && !fs::is_regular_file(path, ec))
    throw StoreError("'" + path + "' is in the way of the store file: it is not a regular file");

  std::unique_ptr<KeyValueStore> store(new KeyValueStore(path));
  std::string why;
  if (store->OpenFile(why) == FileState::Broken) {
    store->CloseFile();
    const std::string moved = MoveAside(path);
    log::Error("the store file '{}' could not be used ({}); it was moved to '{}' and a fresh store was started", path,
               why, moved);
    if (store->OpenFile(why) == FileState::Broken)
      throw StoreError("a fresh store could not be started in '" + path + "': " + why);
  }
  store->Load();
  return store;
}

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) {}

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() {
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::string()));
}

KeyValueStore::FileState KeyValueStore::OpenFile(std::string& whyBroken) {
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  auto fail = [&](const std::string& what) {
    std::string msg = what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    CloseFile();
    throw StoreError("the store '" + path_ + "' " + msg);
  };
  if (rc != SQLITE_OK) fail("cannot be opened for writing");
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kOpenBusyMs);
  if (sqlite3_db_readonly(db_, "main") == 1) {
    CloseFile();
    throw StoreError("the store '" + path_ + "' can only be read: check the permissions of the file and its folder");
  }

  // What is in the file? The first read of the header tells a database from anything else.
  int32_t appId = 0, version = 0;
  rc = Query(db_, "PRAGMA application_id", [&](sqlite3_stmt* s) { appId = sqlite3_column_int(s, 0); });
  if (IsBrokenFile(rc)) {
    whyBroken = (rc & 0xff) == SQLITE_NOTADB ? "it is not a database" : "it is damaged";
    return FileState::Broken;
  }
  if (rc != SQLITE_DONE) fail("cannot be read");
  std::vector<std::string> objects;  // "type name" of everything in the schema
  std::string tableSql;
  rc = Query(db_, "SELECT type, name, sql FROM sqlite_schema", [&](sqlite3_stmt* s) {
    objects.push_back(ColumnText(s, 0) + " " + ColumnText(s, 1));
    if (ColumnText(s, 0) == "table" && ColumnText(s, 1) == "prefs") tableSql = ColumnText(s, 2);
  });
  if (rc == SQLITE_DONE) rc = Query(db_, "PRAGMA user_version", [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); });
  // Damage to the file's structure; a row that breaks the table's rules is not damage (Load skips it).
  std::string damage;
  if (rc == SQLITE_DONE)
    rc = Query(db_, "PRAGMA quick_check(100)", [&](sqlite3_stmt* s) {
      std::string line = ColumnText(s, 0);
      if (line == "ok" || line.rfind("CHECK constraint failed", 0) == 0 || !damage.empty()) return;
      std::replace(line.begin(), line.end(), '\n', ' ');
      damage = line.size() > 160 ? line.substr(0, 160) + "..." : line;
    });
  if (IsBrokenFile(rc) || !damage.empty()) {
    whyBroken = "it is damaged" + (damage.empty() ? std::string() : ": " + damage);
    return FileState::Broken;
  }
  if (rc != SQLITE_DONE) fail("cannot be read");

  const bool fresh = objects.empty() && (appId == 0 || appId == kApplicationId);
  if (!fresh) {
    if (appId != kApplicationId) {
      whyBroken = "it is another program's database, not the game's store";
      return FileState::Broken;
    }
    if (version > kSchemaVersion) {
      CloseFile();
      throw StoreError("the store '" + path_ + "' was written by a newer version of the game (format " +
                       std::to_string(version) + "); it is left as it is");
    }
    if (objects.size() != 1 || tableSql != kSchema) {
      whyBroken = "its tables are not the store's";
      return FileState::Broken;
    }
  }

  std::string mode;
  rc = Query(db_, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) { mode = ColumnText(s, 0); });
  if (rc != SQLITE_DONE || mode != "wal") fail("cannot keep its write-ahead log beside it");
  Exec(db_, "PRAGMA synchronous=NORMAL");
  Exec(db_, ("PRAGMA journal_size_limit=" + std::to_string(kLogSizeLimit)).c_str());

  // Create the table, or prove the folder and the file can be written, before the game relies on them.
  std::string error;
  const std::string setup = "BEGIN IMMEDIATE; PRAGMA application_id=" + std::to_string(kApplicationId) +
                            "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; " +
                            (fresh ? std::string(kSchema) + "; " : std::string()) + "COMMIT;";
  if (!Exec(db_, setup.c_str(), &error)) {
    RollbackIfOpen(db_);
    CloseFile();
    throw StoreError("the store '" + path_ + "' cannot be written: " + error);
  }
  if (sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, kErase, -1, &erase_, nullptr) != SQLITE_OK)
    fail("cannot be prepared");
  StartCheckpointer();
  return FileState::Ready;
}

void KeyValueStore::CloseFile() {
  if (checkpointer_ && db_) sqlite3_wal_hook(db_, nullptr, nullptr);
  checkpointer_.reset();  // first, so that closing the last connection folds the log into the file
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  upsert_ = erase_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void KeyValueStore::Load() {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &s, nullptr);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    if ((rc = sqlite3_step(s)) != SQLITE_ROW) break;
    std::string key = ColumnText(s, 0);
    std::string type = ColumnText(s, 1);
    sqlite3_int64 v = sqlite3_column_int64(s, 2);
    const bool known = type == "int" || type == "float";
    if (!known || sqlite3_column_type(s, 2) != SQLITE_INTEGER || v < std::numeric_limits<int32_t>::min() ||
        v > std::numeric_limits<int32_t>::max()) {
      log::Error("the store '{}' holds a value of type '{}' under the key '{}' that the game cannot read; the key "
                 "reads as its default and the file keeps the value until the key is written",
                 path_, type, key);
      continue;
    }
    Slot slot;
    slot.present = true;
    slot.value = type == "int" ? StoreValue(static_cast<int32_t>(v)) : StoreValue(BitsFloat(static_cast<int32_t>(v)));
    entries_.insert_or_assign(std::move(key), slot);
  }
  std::string error = sqlite3_errmsg(db_);
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) {
    CloseFile();
    throw StoreError("the store '" + path_ + "' cannot be read: " + error);
  }
}

KeyValueStore::~KeyValueStore() {
  if (!db_) return;
  if (!Commit(Durability::Full))
    log::Error("the store '{}' is closing with {} changes that could not be saved", path_, dirty_.size());
  CloseFile();
}

// ---------------------------------------------------------------- values

std::optional<StoreValue> KeyValueStore::Get(std::string_view key) const {
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->second.present) return std::nullopt;
  return it->second.value;
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t fallback) const {
  auto it = entries_.find(key);
  if (it != entries_.end() && it->second.present)
    if (const auto* v = std::get_if<int32_t>(&it->second.value)) return *v;
  return fallback;
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
  auto it = entries_.find(key);
  if (it != entries_.end() && it->second.present)
    if (const auto* v = std::get_if<float>(&it->second.value)) return *v;
  return fallback;
}

bool KeyValueStore::HasKey(std::string_view key) const {
  auto it = entries_.find(key);
  return it != entries_.end() && it->second.present;
}

void KeyValueStore::Set(std::string_view key, StoreValue value) {
  auto it = entries_.find(key);
  if (it == entries_.end()) it = entries_.emplace(std::string(key), Slot{}).first;
  else if (it->second.present && SameValue(it->second.value, value)) return;
  it->second.value = value;
  it->second.present = true;
  MarkDirty(*it);
}

void KeyValueStore::DeleteKey(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->second.present) return;
  it->second.present = false;
  MarkDirty(*it);
}

void KeyValueStore::MarkDirty(Map::value_type& entry) {
  if (entry.second.dirty) return;
  entry.second.dirty = true;
  dirty_.push_back(&entry);
}

std::vector<std::pair<std::string, StoreValue>> KeyValueStore::Entries() const {
  std::vector<std::pair<std::string, StoreValue>> out;
  out.reserve(entries_.size());
  for (const auto& [key, slot] : entries_)
    if (slot.present) out.emplace_back(key, slot.value);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

// ---------------------------------------------------------------- committing

bool KeyValueStore::Commit(Durability durability) {
  if (dirty_.empty()) return true;
  if (!db_) {
    FinishCommit();
    return true;
  }
  const bool full = durability == Durability::Full;
  sqlite3_busy_timeout(db_, full ? kDurableBusyMs : kFrameBusyMs);
  if (full) Exec(db_, "PRAGMA synchronous=FULL");
  std::string error;
  const bool ok = WriteChanges(error);
  if (full) Exec(db_, "PRAGMA synchronous=NORMAL");
  if (!ok) {
    if (failedCommits_++ % kLogEveryFailures == 0)
      log::Error("the store '{}' could not save {} changes ({}); they are kept and saving is tried again", path_,
                 dirty_.size(), error);
    return false;
  }
  if (failedCommits_ > 0) log::Info("the store '{}' is saving again after {} failed attempts", path_, failedCommits_);
  failedCommits_ = 0;
  FinishCommit();
  return true;
}

bool KeyValueStore::WriteChanges(std::string& error) {
  if (!Exec(db_, "BEGIN IMMEDIATE", &error)) return false;
  for (Map::value_type* e : dirty_) {
    const std::string& key = e->first;
    const Slot& slot = e->second;
    sqlite3_stmt* st = slot.present ? upsert_ : erase_;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (slot.present) {
      const auto* i = std::get_if<int32_t>(&slot.value);
      sqlite3_bind_text(st, 2, i ? "int" : "float", -1, SQLITE_STATIC);
      sqlite3_bind_int(st, 3, i ? *i : FloatBits(std::get<float>(slot.value)));
    }
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE) {
      RollbackIfOpen(db_);
      return false;
    }
  }
  if (!Exec(db_, "COMMIT", &error)) {
    RollbackIfOpen(db_);
    return false;
  }
  return true;
}

void KeyValueStore::FinishCommit() {
  for (Map::value_type* e : dirty_) {
    e->second.dirty = false;
    if (!e->second.present) entries_.erase(entries_.find(e->first));
  }
  dirty_.clear();
}

}  // namespace rb
