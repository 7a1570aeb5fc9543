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

struct sqlite3;
struct sqlite3_stmt;

namespace rb {

// The store cannot be used: the data directory cannot be written, or the file is in use or from a newer
// version of the game. The message says which file and why.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using StoreValue = std::variant<int32_t, float>;

enum class Durability {
  Normal,  // survives the process being killed
  Full,    // also survives a power cut (flushed to the device): used when the app is paused or quits
};

class KeyValueStore {
 public:
  static constexpr const char* kFileName = "prefs.db";

  // Opens (or creates) the store file in `dataDir`, creating the folder if needed. A file that is not a
  // database, is damaged, or holds tables that are not the store's is moved aside under a name with the
  // date (the log says where) and a fresh store is started. Throws StoreError when the folder or the
  // file cannot be written, or the file belongs to a newer version of the game.
  static std::unique_ptr<KeyValueStore> Open(const std::string& dataDir);
  // A store that keeps nothing on disk (tests and tools that run without a data directory).
  static std::unique_ptr<KeyValueStore> InMemory();

  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;
  ~KeyValueStore();  // commits what is pending (durably) and closes the file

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
  FileState OpenFile(std::string& whyBroken);
  void CloseFile();
  void Load();
  bool WriteChanges(std::string& error);
  void StartCheckpointer();
  void MarkDirty(Map::value_type& entry);
  void FinishCommit();

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  class Checkpointer;
  std::unique_ptr<Checkpointer> checkpointer_;
  Map entries_;
  std::vector<Map::value_type*> dirty_;  // node pointers stay valid while their node is in the map
  long failedCommits_ = 0;               // in a row, to keep the log readable while the disk is full
};

}  // namespace rb
