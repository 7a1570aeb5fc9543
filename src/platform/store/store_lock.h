#pragma once
// Who may change the store in a data folder. A running game holds the folder shared (several may), so a
// command that would change the store under it can tell and refuse: the game keeps its values in memory
// and would overwrite the change at its next commit. A command that changes the store holds the folder
// alone for the moment of its change. The lock is the kernel's (flock on the folder itself): it leaves no
// file behind and goes away with the process that held it, however that process ends.
#include <string>

namespace rb {

class StoreLock {
 public:
  enum class Kind { Shared, Alone };

  StoreLock() = default;
  StoreLock(StoreLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  StoreLock& operator=(StoreLock&& other) noexcept;
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  ~StoreLock();

  // Takes the lock on the existing folder `dir`, waiting up to `waitMs` for a holder of the other kind
  // to let go. Returns an empty lock (held() false) when it is still held then; throws StoreError when
  // the folder cannot be opened. On a file system without locks it logs that and counts as held.
  static StoreLock Take(const std::string& dir, Kind kind, int waitMs);

  bool held() const { return fd_ >= 0; }

 private:
  explicit StoreLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace rb
