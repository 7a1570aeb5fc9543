#include "platform/store/kv_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <thread>

#include "platform/core/log.h"
#include "platform/store/log_checkpointer.h"

namespace rb {

namespace fs = std::filesystem;

namespace {

constexpr int32_t kApplicationId = 0x52426C73;  // marks the file as the game's store
constexpr int kSchemaVersion = 1;
constexpr int kOpenBusyMs = 2000;     // another program (the prefs tool) may hold the file briefly
constexpr int kFrameBusyMs = 20;      // a frame does not wait long: the changes stay pending instead
constexpr int kDurableBusyMs = 2000;  // pausing and quitting may wait
constexpr long kLogEveryFailures = 600;
// The log is copied into the file once it holds this many pages (about 400 KB): often enough that on a
// nearly full disk the log starts over in its own room before the disk runs out, rarely enough that the
// worker's disk flushes stay a few a second at most.
constexpr int kCheckpointPages = 100;
constexpr int kLogSizeLimit = 1 << 20;  // the log file shrinks back to this after it starts over
constexpr int kCheckpointRetryMs = 10;
// Failed commits in a row before the player is told: the first failure on a full disk is usually saved by
// the next frame's commit, once the log has been copied and started over.
constexpr long kFailuresBeforeNotice = 3;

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

// The path as an SQLite file URI ("file:/data/prefs.db"), with the characters a URI gives a meaning escaped.
std::string FileUri(const std::string& path) {
  std::string uri = "file:";
  for (unsigned char c : fs::absolute(path).string()) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      static constexpr char kHex[] = "0123456789abcdef";
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri;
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

void KeyValueStore::StartCheckpointer() {
  std::string whyNot;
  checkpointer_ = LogCheckpointer::Start(path_, whyNot);
  if (!checkpointer_) {
    log::Warn("the store '{}' copies its log into the file on the frame thread: {}", path_, whyNot);
    return;  // SQLite's own automatic checkpoints stay on
  }
  // Replaces SQLite's automatic checkpoint on this connection.
  sqlite3_wal_hook(
      db_,
      [](void* self, sqlite3*, const char*, int pages) {
        if (pages >= kCheckpointPages) static_cast<KeyValueStore*>(self)->checkpointer_->Request();
        return SQLITE_OK;
      },
      this);
}

// Copies the whole log into the file on this thread, waiting a moment for a checkpoint under way on the
// worker. For the commits that pause and quit wait for; returns whether the log was all copied.
bool KeyValueStore::CheckpointNow() {
  for (int waited = 0;; waited += kCheckpointRetryMs) {
    int logFrames = 0, copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    if (rc == SQLITE_OK) return copied >= logFrames;
    if (rc != SQLITE_BUSY || waited >= kDurableBusyMs) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kCheckpointRetryMs));
  }
}

// ---------------------------------------------------------------- opening

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& dataDir) {
  return OpenLocked(dataDir, StoreLock::Kind::Shared);
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenToChange(const std::string& dataDir) {
  return OpenLocked(dataDir, StoreLock::Kind::Alone);
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenLocked(const std::string& dataDir, StoreLock::Kind kind) {
  if (dataDir.empty()) throw StoreError("no data directory was given for the store");
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) throw StoreError("the data directory '" + dataDir + "' cannot be created: " + ec.message());
  if (!fs::is_directory(dataDir, ec)) throw StoreError("the data directory '" + dataDir + "' is not a directory");
  const std::string path = (fs::path(dataDir) / kFileName).string();
  if (fs::exists(path, ec) && !fs::is_regular_file(path, ec))
    throw StoreError("'" + path + "' is in the way of the store file: it is not a regular file");

  // A game waits a moment for a command that is changing the store; a command does not wait for a game.
  const bool alone = kind == StoreLock::Kind::Alone;
  StoreLock lock = StoreLock::Take(dataDir, kind, alone ? 0 : kOpenBusyMs);
  if (!lock.held()) {
    if (alone)
      throw StoreInUse("a game is running on the store '" + path +
                       "': quit the game first (it keeps its own values and would write over the change)");
    throw StoreError("the store '" + path + "' is being changed by another program; try again in a moment");
  }

  std::unique_ptr<KeyValueStore> store(new KeyValueStore(path));
  store->lock_ = std::move(lock);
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

std::unique_ptr<KeyValueStore> KeyValueStore::ReadSnapshot(const std::string& dataDir) {
  if (dataDir.empty()) throw StoreError("no data directory was given for the store");
  std::error_code ec;
  const std::string path = (fs::path(dataDir) / kFileName).string();
  if (!fs::is_directory(dataDir, ec) || !fs::exists(path, ec)) return nullptr;  // nothing stored yet
  if (!fs::is_regular_file(path, ec))
    throw StoreError("'" + path + "' is in the way of the store file: it is not a regular file");

  // Held alone, nobody else uses the store: with no log beside the file, the file is all there is and is
  // read as it lies, with no log or index files made for the read. Otherwise the read goes through the
  // log like any reader's, and the log and index files that this read made are removed again.
  StoreLock alone = StoreLock::Take(dataDir, StoreLock::Kind::Alone, 0);
  const bool hadLog = fs::exists(path + "-wal", ec), hadIndex = fs::exists(path + "-shm", ec);
  const bool asItLies = alone.held() && !hadLog && !hadIndex;

  std::unique_ptr<KeyValueStore> store(new KeyValueStore(path));
  store->readOnly_ = true;
  const std::string uri = FileUri(path) + (asItLies ? "?immutable=1" : "?mode=ro");
  int rc = sqlite3_open_v2(uri.c_str(), &store->db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  std::string why;
  bool fresh = false;
  try {
    if (rc != SQLITE_OK)
      throw StoreError("the store '" + path + "' cannot be opened for reading: " +
                       (store->db_ ? sqlite3_errmsg(store->db_) : sqlite3_errstr(rc)));
    sqlite3_extended_result_codes(store->db_, 1);
    sqlite3_busy_timeout(store->db_, kOpenBusyMs);
    if (store->Inspect(why, fresh) == FileState::Broken)
      throw StoreError("the store '" + path + "' cannot be read: " + why +
                       "; it is left as it is (the game moves it aside and starts a fresh store when it next starts)");
    if (!fresh) store->Load();
  } catch (...) {
    store->CloseFile();
    if (alone.held()) {
      if (!hadLog) fs::remove(path + "-wal", ec);
      if (!hadIndex) fs::remove(path + "-shm", ec);
    }
    throw;
  }
  store->CloseFile();
  if (alone.held()) {
    if (!hadLog) fs::remove(path + "-wal", ec);
    if (!hadIndex) fs::remove(path + "-shm", ec);
  }
  return store;
}

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) {}

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() {
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::string()));
}

KeyValueStore::FileState KeyValueStore::OpenFile(std::string& whyBroken) {
  std::error_code ec;
  const bool hadLog = fs::exists(path_ + "-wal", ec) && fs::file_size(path_ + "-wal", ec) > 0;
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
  // Until the file is known to be the store, closing it must not copy a log it has into it: a file moved
  // aside or left alone keeps its log beside it, both as they were. (With no log, closing only removes the
  // empty one that reading made.)
  if (hadLog) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  bool fresh = false;
  if (Inspect(whyBroken, fresh) == FileState::Broken) return FileState::Broken;
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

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

KeyValueStore::FileState KeyValueStore::Inspect(std::string& whyBroken, bool& fresh) {
  auto fail = [&](const std::string& what) {
    std::string msg = what + ": " + sqlite3_errmsg(db_);
    CloseFile();
    throw StoreError("the store '" + path_ + "' " + msg);
  };
  // What is in the file? The first read of the header tells a database from anything else.
  int32_t appId = 0, version = 0;
  int rc = Query(db_, "PRAGMA application_id", [&](sqlite3_stmt* s) { appId = sqlite3_column_int(s, 0); });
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

  fresh = objects.empty() && (appId == 0 || appId == kApplicationId);
  if (fresh) return FileState::Ready;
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

KeyValueStore::~KeyValueStore() { Close(); }

std::size_t KeyValueStore::Close() {
  if (!db_) return 0;
  Commit(Durability::Full);
  const std::size_t lost = dirty_.size();
  if (lost > 0)
    log::Error("the store '{}' is closing with {} changes that could not be saved ({}); they are lost", path_, lost,
               cannotSaveReason());
  CloseFile();
  closed_ = true;
  return lost;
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

void KeyValueStore::CheckWritable() const {
  if (readOnly_) throw std::logic_error("the store '" + path_ + "' was read as a snapshot and cannot be changed");
}

void KeyValueStore::Set(std::string_view key, StoreValue value) {
  CheckWritable();
  auto it = entries_.find(key);
  if (it == entries_.end()) it = entries_.emplace(std::string(key), Slot{}).first;
  else if (it->second.present && SameValue(it->second.value, value)) return;
  it->second.value = value;
  it->second.present = true;
  MarkDirty(*it);
}

void KeyValueStore::DeleteKey(std::string_view key) {
  CheckWritable();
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
  if (closed_) {
    log::Error("the store '{}' was written after it closed: {} changes are lost", path_, dirty_.size());
    FinishCommit();
    return false;
  }
  if (!db_) {
    FinishCommit();
    return true;
  }
  const bool full = durability == Durability::Full;
  sqlite3_busy_timeout(db_, full ? kDurableBusyMs : kFrameBusyMs);
  if (full) Exec(db_, "PRAGMA synchronous=FULL");
  std::string error;
  int rc = WriteChanges(error);
  // Pausing and quitting cannot wait for the next frame: make room in the log now and try once more.
  if (rc != SQLITE_OK && full && CheckpointNow()) rc = WriteChanges(error);
  if (full) Exec(db_, "PRAGMA synchronous=NORMAL");
  if (rc != SQLITE_OK) {
    lastFailure_ = rc;
    durableCommitFailed_ = durableCommitFailed_ || full;
    // The log may have filled the disk: once it is copied into the file it starts over in its own room,
    // so the next commit can succeed with no new space (the copy runs on the worker, not in this frame).
    if (checkpointer_) checkpointer_->Request();
    else CheckpointNow();
    // A failure that the next frame's commit repairs is no news; one that lasts is, now and then.
    ++failedCommits_;
    if (failedCommits_ == 1 && !full && failedBefore_)
      log::Debug("the store '{}' could not save {} changes ({}); trying again", path_, dirty_.size(), error);
    else if (failedCommits_ == 1 || failedCommits_ == kFailuresBeforeNotice || full ||
             failedCommits_ % kLogEveryFailures == 0)
      log::Error("the store '{}' could not save {} changes ({}); they are kept and saving is tried again", path_,
                 dirty_.size(), error);
    failedBefore_ = true;
    return false;
  }
  if (failedCommits_ >= kFailuresBeforeNotice)
    log::Info("the store '{}' is saving again after {} failed attempts", path_, failedCommits_);
  failedCommits_ = 0;
  lastFailure_ = 0;
  durableCommitFailed_ = false;
  FinishCommit();
  return true;
}

bool KeyValueStore::cannotSave() const {
  return !dirty_.empty() && (failedCommits_ >= kFailuresBeforeNotice || durableCommitFailed_);
}

std::string KeyValueStore::cannotSaveReason() const {
  if (failedCommits_ == 0) return {};
  switch (lastFailure_ & 0xff) {
    case SQLITE_FULL: return "the disk is full";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "another program is using the save file";
    case SQLITE_IOERR: return "the disk cannot be written";
    default: return "the save file cannot be written";
  }
}

int KeyValueStore::WriteChanges(std::string& error) {
  int rc = SQLITE_OK;  // the code of a failed step
  auto failed = [&] {
    const int code = sqlite3_extended_errcode(db_);
    error = sqlite3_errmsg(db_);
    RollbackIfOpen(db_);
    return code == SQLITE_OK ? SQLITE_ERROR : code;
  };
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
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
    const int step = sqlite3_step(st);
    if (step != SQLITE_DONE) {
      rc = sqlite3_extended_errcode(db_);
      error = sqlite3_errmsg(db_);
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (step != SQLITE_DONE) {
      RollbackIfOpen(db_);
      return rc == SQLITE_OK ? SQLITE_ERROR : rc;
    }
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
  return SQLITE_OK;
}

void KeyValueStore::FinishCommit() {
  for (Map::value_type* e : dirty_) {
    e->second.dirty = false;
    if (!e->second.present) entries_.erase(entries_.find(e->first));
  }
  dirty_.clear();
}

}  // namespace rb
