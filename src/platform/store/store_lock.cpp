#include "platform/store/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/core/log.h"
#include "platform/store/kv_store.h"

namespace rb {

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

StoreLock::~StoreLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor of the open folder lets the lock go
}

StoreLock StoreLock::Take(const std::string& dir, Kind kind, int waitMs) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    throw StoreError("the data directory '" + dir + "' cannot be opened: " + std::strerror(errno));
  const int how = (kind == Kind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  constexpr int kStepMs = 10;
  for (int waited = 0;; waited += kStepMs) {
    if (::flock(fd, how) == 0) return StoreLock(fd);
    const int err = errno;
    if (err == EINTR) continue;
    if (err != EWOULDBLOCK) {
      // A file system without locks: the store still works, only a game on it cannot be detected.
      log::Warn("the data directory '{}' cannot be locked ({}): a command cannot tell whether a game is using it",
                dir, std::strerror(err));
      return StoreLock(fd);
    }
    if (waited >= waitMs) {
      ::close(fd);
      return StoreLock();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
  }
}

}  // namespace rb
