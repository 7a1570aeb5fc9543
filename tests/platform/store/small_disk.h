/*
 * Counts bytes against a budget by sitting between SQLite and its default file layer. The
 * constructor copies the real layer, replaces its open and delete calls and makes the copy the
 * default; Open then gives a file a method table where write, truncate and close are handled here
 * and the rest is forwarded. Write charges growth to free_, Truncate and Delete pay it back, and
 * sizes_ holds the length per path behind these sums, all under mutex_. The callbacks find the
 * object through instance_, so connections opened on it must be closed before it is destroyed.
 */
#pragma once
// A small disk for store tests: an SQLite file layer over the real one that refuses, as a full disk
// does (SQLITE_FULL), every write that would make the files it opened take more room than is free. Files
// that are made shorter or deleted give their room back. While a SmallDisk lives, every new SQLite
// connection of the process uses it.
#include <sqlite3.h>

#include <cstring>
#include <new>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

namespace rb::test {

class SmallDisk {
 public:
  // freeBytes is the room for growth beyond what the files already take, not the size of the whole
  // disk.
  explicit SmallDisk(long long freeBytes) : free_(freeBytes) {
    if (instance_) throw std::logic_error("one small disk at a time");
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "small-disk";
    // SQLite allocates this many bytes for an open file. It must hold our File and the real
    // layer's part behind it, or the real layer would write past the end.
    vfs_.szOsFile = static_cast<int>(sizeof(File) + real_->szOsFile);
    vfs_.xOpen = &Open;
    vfs_.xDelete = &Delete;
    // Version 3 tells SQLite that the shared memory and fetch calls exist, so those pointers must
    // be filled in below.
    methods_.iVersion = 3;
    methods_.xClose = &Close;
    methods_.xWrite = &Write;
    methods_.xTruncate = &Truncate;
    // Pass every other call straight through to the real file.
    methods_.xRead = [](sqlite3_file* x, void* b, int n, sqlite3_int64 o) { return Real(x)->xRead(Of(x)->real(), b, n, o); };
    methods_.xSync = [](sqlite3_file* x, int fl) { return Real(x)->xSync(Of(x)->real(), fl); };
    methods_.xFileSize = [](sqlite3_file* x, sqlite3_int64* s) { return Real(x)->xFileSize(Of(x)->real(), s); };
    methods_.xLock = [](sqlite3_file* x, int l) { return Real(x)->xLock(Of(x)->real(), l); };
    methods_.xUnlock = [](sqlite3_file* x, int l) { return Real(x)->xUnlock(Of(x)->real(), l); };
    methods_.xCheckReservedLock = [](sqlite3_file* x, int* r) { return Real(x)->xCheckReservedLock(Of(x)->real(), r); };
    methods_.xFileControl = [](sqlite3_file* x, int op, void* a) { return Real(x)->xFileControl(Of(x)->real(), op, a); };
    methods_.xSectorSize = [](sqlite3_file* x) { return Real(x)->xSectorSize(Of(x)->real()); };
    methods_.xDeviceCharacteristics = [](sqlite3_file* x) { return Real(x)->xDeviceCharacteristics(Of(x)->real()); };
    // The index of a write-ahead log grows through this call and not through xWrite, so it is not
    // charged to free_.
    methods_.xShmMap = [](sqlite3_file* x, int r, int s, int e, void volatile** p) { return Real(x)->xShmMap(Of(x)->real(), r, s, e, p); };
    methods_.xShmLock = [](sqlite3_file* x, int o, int n, int fl) { return Real(x)->xShmLock(Of(x)->real(), o, n, fl); };
    methods_.xShmBarrier = [](sqlite3_file* x) { Real(x)->xShmBarrier(Of(x)->real()); };
    methods_.xShmUnmap = [](sqlite3_file* x, int del) { return Real(x)->xShmUnmap(Of(x)->real(), del); };
    methods_.xFetch = [](sqlite3_file* x, sqlite3_int64 o, int n, void** p) { return Real(x)->xFetch(Of(x)->real(), o, n, p); };
    methods_.xUnfetch = [](sqlite3_file* x, sqlite3_int64 o, void* p) { return Real(x)->xUnfetch(Of(x)->real(), o, p); };
    // Set before registering, because Open reads it as soon as a connection uses this layer.
    instance_ = this;
    if (sqlite3_vfs_register(&vfs_, 1) != SQLITE_OK) throw std::runtime_error("cannot register the small disk");
  }
  ~SmallDisk() {
    sqlite3_vfs_unregister(&vfs_);
    instance_ = nullptr;
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  void SetFree(long long bytes) {
    std::lock_guard lock(mutex_);
    free_ = bytes;
  }
  long long free() const {
    std::lock_guard lock(mutex_);
    return free_;
  }
  long refusedWrites() const {
    std::lock_guard lock(mutex_);
    return refused_;
  }

 private:
  // Our part of an open file, followed in memory by the real layer's part.
  struct File {
    // Must stay the first member: SQLite holds a pointer to it, and Of casts that pointer back to
    // the whole File.
    sqlite3_file base;
    std::string path;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };

  static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

  static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    SmallDisk& d = *instance_;
    // SQLite hands over raw memory, so the File with its string is built in place and must be
    // destroyed by hand, here on failure or in Close.
    File* f = new (file) File{};
    const int rc = d.real_->xOpen(d.real_, name, f->real(), flags, outFlags);
    if (rc != SQLITE_OK) {
      f->~File();
      // With no methods set SQLite does not call xClose after a failed open, so the File is not
      // destroyed twice.
      file->pMethods = nullptr;
      return rc;
    }
    f->path = name ? name : "";
    sqlite3_int64 size = 0;
    f->real()->pMethods->xFileSize(f->real(), &size);
    {
      std::lock_guard lock(d.mutex_);
      // emplace leaves an entry that is already there, so a second connection to the same path
      // keeps the running size.
      d.sizes_.emplace(f->path, size);  // what is already on the disk takes no new room
    }
    file->pMethods = &d.methods_;
    return SQLITE_OK;
  }

  static const sqlite3_io_methods* Real(sqlite3_file* f) { return Of(f)->real()->pMethods; }

  // The entry in sizes_ stays, since a closed file still takes its room.
  static int Close(sqlite3_file* file) {
    File* f = Of(file);
    const int rc = Real(file)->xClose(f->real());
    f->~File();
    return rc;
  }

  static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    SmallDisk& d = *instance_;
    File* f = Of(file);
    {
      std::lock_guard lock(d.mutex_);
      sqlite3_int64& size = d.sizes_[f->path];
      const sqlite3_int64 end = offset + amount;
      // Only bytes past the known end cost room. With a size of 4096, writing 4096 bytes at offset
      // 0 costs nothing, and at offset 4096 the end is 8192 and the growth 4096.
      const sqlite3_int64 growth = end > size ? end - size : 0;
      // A write that fits exactly is let through; one that does not is refused whole, before any
      // of it reaches the real file.
      if (growth > d.free_) {
        ++d.refused_;
        return SQLITE_FULL;
      }
      d.free_ -= growth;
      size += growth;
    }
    return Real(file)->xWrite(f->real(), data, amount, offset);
  }

  static int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    SmallDisk& d = *instance_;
    File* f = Of(file);
    const int rc = Real(file)->xTruncate(f->real(), size);
    if (rc == SQLITE_OK) {
      std::lock_guard lock(d.mutex_);
      sqlite3_int64& had = d.sizes_[f->path];
      if (size < had) {
        // Cutting a file from 12288 to 4096 bytes gives back 8192. This happens only after the
        // real call succeeded, so the sums follow the file.
        d.free_ += had - size;
        had = size;
      }
    }
    return rc;
  }

  static int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    SmallDisk& d = *instance_;
    const int rc = d.real_->xDelete(d.real_, name, syncDir);
    if (rc == SQLITE_OK) {
      std::lock_guard lock(d.mutex_);
      if (auto it = d.sizes_.find(name); it != d.sizes_.end()) {
        d.free_ += it->second;
        // Forgetting the path lets a file made again under this name be counted from its own size.
        d.sizes_.erase(it);
      }
    }
    return rc;
  }

  static inline SmallDisk* instance_ = nullptr;
  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods methods_{};
  mutable std::mutex mutex_;
  long long free_;
  long refused_ = 0;
  std::map<std::string, sqlite3_int64> sizes_;  // by path, of every file opened on this disk
};

}  // namespace rb::test
