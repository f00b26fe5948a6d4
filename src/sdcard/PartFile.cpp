/*
 * Reads whole spans with pread, and writes a file through a ".part" twin that takes the real name
 * only at Finish. Create opens the twin, WriteAt and Append fill it while size_ tracks the
 * furthest byte written, Finish closes and renames it onto the path, and Discard closes and
 * deletes it. Failures leave their system text in error_ through Failed.
 */
#include "sdcard/PartFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

namespace sdcard {

std::string ErrnoText(int err) { return std::system_category().message(err); }

int64_t ReadAllAt(int fd, uint8_t* data, int64_t n, int64_t offset) {
  int64_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, data + got, static_cast<size_t>(n - got), offset + got);
    // Interrupted reads are retried; a read of 0 bytes is end of file, and the shorter count is
    // returned.
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += r;
  }
  return got;
}

std::filesystem::path tPartFile::TempPath() const { return std::filesystem::path(path_) += ".part"; }

bool tPartFile::Create(const std::filesystem::path& path) {
  // Discard runs before path_ changes, so it deletes the twin of the earlier path.
  Discard();
  path_ = path;
  size_ = 0;
  placed_ = false;
  error_.clear();
  // The read-only attribute is the owner's write permission; the rename at Finish would pass it by.
  struct stat old {};
  if (::stat(path_.c_str(), &old) == 0 && (old.st_mode & S_IWUSR) == 0) return Failed(EACCES);
  fd_ = ::open(TempPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd_ >= 0 || Failed(errno);
}

bool tPartFile::WriteAt(int64_t offset, const uint8_t* data, size_t n) {
  while (n > 0) {
    const ssize_t put = ::pwrite(fd_, data, n, offset);
    if (put < 0 && errno == EINTR) continue;
    // A write of 0 bytes would loop forever, so it is reported as ENOSPC.
    if (put <= 0) return Failed(put == 0 ? ENOSPC : errno);
    data += put;
    n -= static_cast<size_t>(put);
    offset += put;
    size_ = std::max(size_, offset);
  }
  return true;
}

bool tPartFile::Append(const uint8_t* data, size_t n) {
  const int64_t end = size_;
  if (WriteAt(end, data, n)) return true;
  // Cut back to what was whole before; the write's failure is the one reported.
  [[maybe_unused]] const int cut = ::ftruncate(fd_, end);
  size_ = end;
  return false;
}

bool tPartFile::Finish() {
  if (fd_ < 0) return Failed(EBADF);
  const bool closed = ::close(fd_) == 0;
  const int closeErr = errno;
  fd_ = -1;
  // The rename is tried even when closing failed; when both fail, error_ holds the close error,
  // which is set last.
  const bool renamed = std::rename(TempPath().c_str(), path_.c_str()) == 0;
  placed_ = renamed;
  if (!renamed) Failed(errno);
  if (!closed) Failed(closeErr);
  return closed && renamed;
}

void tPartFile::Discard() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(TempPath().c_str());
}

bool tPartFile::Failed(int err) {
  error_ = ErrnoText(err);
  return false;
}

}  // namespace sdcard
