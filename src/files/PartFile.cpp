#include "files/PartFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdio.h>
#include <system_error>
#include <vector>

#include "files/FileReports.h"

namespace files {

std::string ErrnoText(int err) { return std::system_category().message(err); }

int64_t ReadAllAt(int fd, uint8_t* data, int64_t n, int64_t offset) {
  int64_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, data + got, static_cast<size_t>(n - got), offset + got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += r;
  }
  return got;
}

tReadFile::tReadFile(const std::string& name) : fd_(::open(name.c_str(), O_RDONLY | O_CLOEXEC)), err_(fd_ < 0 ? errno : 0) {}

tReadFile::~tReadFile() {
  if (fd_ >= 0) ::close(fd_);
}

int64_t tReadFile::Size() const {
  struct stat st {};
  return fd_ >= 0 && ::fstat(fd_, &st) == 0 ? st.st_size : 0;
}

std::filesystem::path tPartFile::TempPath() const { return std::filesystem::path(path_) += ".part"; }

bool tPartFile::Create(const std::filesystem::path& path) {
  Discard();
  path_ = path;
  size_ = 0;
  written_ = 0;
  made_ = placed_ = false;
  error_.clear();
  // The read-only attribute is the owner's write permission; the rename at Finish would pass it by.
  struct stat old {};
  if (::stat(path_.c_str(), &old) == 0 && (old.st_mode & S_IWUSR) == 0) return Failed(EACCES);
  fd_ = ::open(TempPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  made_ = fd_ >= 0;
  return made_ || Failed(errno);
}

bool tPartFile::WriteAt(int64_t offset, const uint8_t* data, size_t n) {
  while (n > 0) {
    const ssize_t put = ::pwrite(fd_, data, n, offset);
    if (put < 0 && errno == EINTR) continue;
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
  if (WriteAt(end, data, n)) {
    // A long file is handed to the disk as it grows, so that the flush at the end has only its
    // tail to wait for. A failure here shows again at that flush, which reports it.
    if (size_ - written_ >= kWriteBehind) {
      ::sync_file_range(fd_, written_, size_ - written_, SYNC_FILE_RANGE_WRITE);
      written_ = size_;
    }
    return true;
  }
  // Cut back to what was whole before; the write's failure is the one reported.
  [[maybe_unused]] const int cut = ::ftruncate(fd_, end);
  size_ = end;
  return false;
}

bool tPartFile::AppendFrom(int fd, int64_t offset, int64_t n) {
  const int64_t end = size_;
  // Kernel copies first; file systems or descriptors that cannot do them fall back to reading and
  // writing through a buffer, from where the kernel stopped.
  bool kernel = true;
  std::vector<uint8_t> buffer;
  int64_t done = 0;
  int err = 0;
  while (done < n && err == 0) {
    if (kernel) {
      loff_t in = offset + done, out = size_;
      const ssize_t got = ::copy_file_range(fd, &in, fd_, &out, static_cast<size_t>(n - done), 0);
      if (got > 0) {
        done += got;
        size_ = out;
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      if (got == 0) {
        err = EIO;  // the source ended early
      } else if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) {
        kernel = false;
      } else {
        err = errno;
      }
      continue;
    }
    buffer.resize(static_cast<size_t>(std::min<int64_t>(n - done, int64_t{1} << 20)));
    const int64_t got = ReadAllAt(fd, buffer.data(), static_cast<int64_t>(buffer.size()), offset + done);
    if (got <= 0) {
      err = got < 0 ? errno : EIO;
    } else if (WriteAt(size_, buffer.data(), static_cast<size_t>(got))) {
      done += got;
    } else {
      break;  // WriteAt kept its reason
    }
  }
  if (done == n) return true;
  [[maybe_unused]] const int cut = ::ftruncate(fd_, end);
  size_ = end;
  return err == 0 ? false : Failed(err);
}

bool tPartFile::SetPermissions(mode_t mode) {
  if (fd_ < 0) return Failed(EBADF);
  return ::fchmod(fd_, mode & 07777) == 0 || Failed(errno);
}

bool tPartFile::Finish() { return Place(true); }

bool tPartFile::FinishNew() { return Place(false); }

bool tPartFile::Keep() {
  const bool closed = Close();
  made_ = false;  // no longer ours to remove
  return closed;
}

bool tPartFile::Close() {
  if (fd_ < 0) return Failed(EBADF);
  bool ok = ::fdatasync(fd_) == 0 || Failed(errno);
  if (::close(fd_) != 0 && ok) ok = Failed(errno);
  fd_ = -1;
  return ok;
}

// Gives the closed file its name. A file whose flush or close failed does not take it: what it
// holds may not be on the disk. Without replacing, renameat2's no-replace is tried first; where the
// file system lacks it, a hard link refuses an existing name just the same. A temporary file that
// could not take its name stays (a converted card's data are in it), except when its name was
// taken by another file and nothing was to be replaced.
bool tPartFile::Place(bool replace) {
  if (!Close()) return false;
  const std::string temp = TempPath().string();
  int rc;
  if (replace) {
    rc = std::rename(temp.c_str(), path_.c_str());
  } else {
    rc = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
      rc = ::link(temp.c_str(), path_.c_str());
      if (rc == 0) ::unlink(temp.c_str());
    }
  }
  placed_ = rc == 0;
  if (placed_) made_ = false;
  if (placed_) return true;
  const int err = errno;
  if (!replace && err == EEXIST) Remove();
  return Failed(err);
}

void tPartFile::Discard() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  Remove();
}

void tPartFile::Abandon() {
  Discard();
  if (made_) Remove();
}

void tPartFile::Remove() {
  // A temporary file that stays is no user's data, but the user must know to remove it.
  if (::unlink(TempPath().c_str()) != 0 && errno != ENOENT)
    AddErrorsMemoLine("Temporary file not removed: " + TempPath().string() + ": " + ErrnoText(errno));
  made_ = false;
}

bool tPartFile::Failed(int err) {
  error_ = ErrnoText(err);
  return false;
}

}  // namespace files
