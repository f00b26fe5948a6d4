#include "sdcard/VornCardIo.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <system_error>

#include "files/HeaderInts.h"

namespace sdcard {

namespace {

bool PWriteAll(int fd, const uint8_t* data, size_t n, int64_t offset) {
  while (n > 0) {
    const ssize_t put = ::pwrite(fd, data, n, offset);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = ENOSPC;
      return false;
    }
    data += put;
    n -= static_cast<size_t>(put);
    offset += put;
  }
  return true;
}

}  // namespace

std::string ErrnoText(int err) { return std::system_category().message(err); }

tCardReader::~tCardReader() { Close(); }

bool tCardReader::Open(const std::filesystem::path& path) {
  Close();
  path_ = path;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = ErrnoText(errno);
    return false;
  }
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  error_.clear();
  return true;
}

void tCardReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

size_t tCardReader::ReadAt(int64_t offset, uint8_t* data, size_t n) {
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd_, data + got, n - got, offset + static_cast<int64_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) throw tCardIoError(path_, ErrnoText(errno));
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return got;
}

tVn1Output::~tVn1Output() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(TempPath().c_str());
}

std::filesystem::path tVn1Output::TempPath() const {
  std::filesystem::path temp = path_;
  temp += ".part";
  return temp;
}

void tVn1Output::Create(const std::filesystem::path& path, const tVn1Header& header) {
  path_ = path;
  size_ = 0;
  fd_ = ::open(TempPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) throw tCardIoError(path_, ErrnoText(errno));
  Append(header.data(), header.size());
}

void tVn1Output::Append(const uint8_t* data, size_t n) {
  if (PWriteAll(fd_, data, n, size_)) {
    size_ += static_cast<int64_t>(n);
    return;
  }
  const int err = errno;
  // A part of the bytes may have gone in: the file is cut back to end on a record. Should that
  // fail too, the next append writes over them.
  if (::ftruncate(fd_, size_) != 0) errno = err;
  throw tCardIoError(path_, ErrnoText(err));
}

void tVn1Output::Finish(int32_t lastMinute, bool zeroLoggingMinutes) {
  std::optional<tCardIoError> first;
  const auto failed = [&] {
    if (!first) first.emplace(path_, ErrnoText(errno));
  };
  std::array<uint8_t, kRecordBytes> end;
  end.fill(255);
  try {
    Append(end.data(), end.size());
  } catch (const tCardIoError& e) {
    first = e;
  }
  tVn1Header fields{};
  files::WriteBigEndian(fields, files::vnhdr::LastLoggedMin, lastMinute, 4);
  files::WriteBigEndian(fields, files::vnhdr::StoredLastProcessMin, lastMinute, 4);
  if (!PWriteAll(fd_, fields.data() + files::vnhdr::LastLoggedMin, 4, files::vnhdr::LastLoggedMin) ||
      !PWriteAll(fd_, fields.data() + files::vnhdr::StoredLastProcessMin, 4, files::vnhdr::StoredLastProcessMin))
    failed();
  if (zeroLoggingMinutes && !PWriteAll(fd_, fields.data() + files::vnhdr::nLoggingMins, 4, files::vnhdr::nLoggingMins))
    failed();
  if (::close(fd_) != 0) failed();
  fd_ = -1;
  if (std::rename(TempPath().c_str(), path_.c_str()) != 0) failed();
  if (first) throw *first;
}

}  // namespace sdcard
