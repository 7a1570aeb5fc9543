#pragma once
// The key-value store: 32-bit signed integers and 32-bit floats by string key, the only state the game
// keeps between runs.
//
// Values live in memory: every read and write on the frame thread is a hash lookup, and every write is
// visible to every reader at once. The keys changed since the last commit are written to one SQLite file
// (WAL mode) in the data directory, all in one transaction, when Commit() is called (the store system
// does that at the end of every frame, and at once when the app is paused or quits). A process killed at
// any moment therefore loses at most the changes not yet committed, and never leaves a file that cannot
// be opened.
//
// Keys are case-sensitive; a key holds one type, and reading it as the other type returns the default.
// Keys only ever reach SQLite as bound parameters, never as SQL text.
//
// On disk: table prefs(key TEXT, type 'int' or 'float', value INTEGER); a float is kept as the 32 bits of
// its IEEE-754 form, so every float (NaN, infinities, -0) comes back exactly as it was written.
//
// Who uses the file: a game holds its data folder shared for as long as its store is open (StoreLock), a
// command that changes the store (OpenToChange) holds it alone and is refused while a game runs, and a
// command that only reads (ReadSnapshot) takes a copy of the values and changes nothing on disk.
//
// A full disk: a commit that cannot be written keeps its changes for the next one, and has the log
// copied into the file so that the log can start over in the room it already has; saving resumes by
// itself once there is room. While it cannot save, cannotSave() says so (for the player's notice), and
// Close() says how many changes were lost if the store ends that way.
//
// Threads: the store is used from the frame thread only. Copying the write-ahead log back into the file
// (a checkpoint, which waits for the disk) runs on a worker thread of the store with its own connection,
// so a commit never stalls a frame for it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/store/store_lock.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rb {

class LogCheckpointer;

// The store cannot be used: the data directory cannot be written, or the file is in use or from a newer
// version of the game. The message says which file and why.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The store cannot be changed now: a game is running on it.
class StoreInUse : public StoreError {
 public:
  using StoreError::StoreError;
};

using StoreValue = std::variant<int32_t, float>;

enum class Durability {
  Normal,  // survives the process being killed
  Full,    // also survives a power cut (flushed to the device): used when the app is paused or quits
};

class KeyValueStore {
 public:
  static constexpr const char* kFileName = "prefs.db";

  // Opens (or creates) the store file in `dataDir` for a game, creating the folder if needed, and holds
  // the folder shared while the store is open. A file that is not a database, is damaged, or holds tables
  // that are not the store's is moved aside with its log under a name with the date (the log says where)
  // and a fresh store is started. Throws StoreError when the folder or the file cannot be written, the
  // file belongs to a newer version of the game, or a command keeps changing the store.
  static std::unique_ptr<KeyValueStore> Open(const std::string& dataDir);
  // The same for a command that changes the store, holding the folder alone; throws StoreInUse while a
  // game holds it.
  static std::unique_ptr<KeyValueStore> OpenToChange(const std::string& dataDir);
  // The stored values as they are, for a command that only reads: creates no folder and no file, moves
  // nothing aside, and writes nothing. Null when no store exists yet. Throws StoreError when the file
  // cannot be read (damaged, not the game's, or of a newer version), saying so; the file is left alone.
  // The snapshot cannot be changed (a write is a std::logic_error).
  static std::unique_ptr<KeyValueStore> ReadSnapshot(const std::string& dataDir);
  // A store that keeps nothing on disk (tests and tools that run without a data directory).
  static std::unique_ptr<KeyValueStore> InMemory();

  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;
  ~KeyValueStore();  // Close()

  int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::optional<StoreValue> Get(std::string_view key) const;
  bool HasKey(std::string_view key) const;

  void SetInt(std::string_view key, int32_t value) { Set(key, StoreValue(value)); }
  void SetFloat(std::string_view key, float value) { Set(key, StoreValue(value)); }
  void Set(std::string_view key, StoreValue value);  // replaces the value and the type
  void DeleteKey(std::string_view key);

  // Every key with its value, sorted by key.
  std::vector<std::pair<std::string, StoreValue>> Entries() const;

  // Writes the changed keys in one transaction. On failure (disk full, file locked by another program)
  // nothing is lost: the changes stay pending and the next commit tries again. Returns whether the file
  // now holds every change.
  bool Commit(Durability durability = Durability::Normal);
  std::size_t pendingChanges() const { return dirty_.size(); }

  // Saving has failed for more than a moment: several commits in a row, or one that was to survive a
  // pause or the end of the game. The game tells the player while this holds.
  bool cannotSave() const;
  // What stops saving, in words for the player ("the disk is full"); empty while saving works.
  std::string cannotSaveReason() const;

  // Commits what is pending (durably) and closes the file; returns the number of changes that could not be
  // saved and are lost (0: everything is on disk). Writes after this are lost too, and logged.
  std::size_t Close();

  bool persistent() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }  // empty for an in-memory store

 private:
  struct Slot {
    StoreValue value{int32_t{0}};
    bool present = false;  // false: deleted (kept until the deletion is committed)
    bool dirty = false;
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;
  enum class FileState { Ready, Broken };

  explicit KeyValueStore(std::string path);
  static std::unique_ptr<KeyValueStore> OpenLocked(const std::string& dataDir, StoreLock::Kind kind);
  FileState OpenFile(std::string& whyBroken);
  // What the open file holds; `fresh` when it is empty (a store not yet set up). Throws StoreError for a
  // file of a newer version or one that cannot be read at all.
  FileState Inspect(std::string& whyBroken, bool& fresh);
  void CloseFile();
  void Load();
  int WriteChanges(std::string& error);  // SQLITE_OK or the error code
  bool CheckpointNow();
  void StartCheckpointer();
  void MarkDirty(Map::value_type& entry);
  void FinishCommit();
  void CheckWritable() const;

  std::string path_;
  StoreLock lock_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  std::unique_ptr<LogCheckpointer> checkpointer_;
  Map entries_;
  std::vector<Map::value_type*> dirty_;  // node pointers stay valid while their node is in the map
  long failedCommits_ = 0;               // in a row, to keep the log readable while the disk is full
  int lastFailure_ = 0;                  // SQLite's code for the last failed commit
  bool durableCommitFailed_ = false;     // since the last commit that worked
  bool failedBefore_ = false;            // a commit has failed in this run: later short failures log quietly
  bool readOnly_ = false;                // a snapshot
  bool closed_ = false;
};

}  // namespace rb
