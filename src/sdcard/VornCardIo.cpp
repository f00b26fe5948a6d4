/*
 * Wraps a POSIX descriptor for positioned card reads and a tPartFile for VN1 output, turning each
 * failed call into a tCardIoError carrying the file's path and the system's text.
 */
#include "sdcard/VornCardIo.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

#include "files/HeaderInts.h"

namespace sdcard {

tCardReader::~tCardReader() { Close(); }

bool tCardReader::Open(const std::filesystem::path& path) {
  // Any file held before is closed first, so one reader can be reused across card files.
  Close();
  path_ = path;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = files::ErrnoText(errno);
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
  const int64_t got = files::ReadAllAt(fd_, data, static_cast<int64_t>(n), offset);
  if (got < 0) throw tCardIoError(path_, files::ErrnoText(errno));
  return static_cast<size_t>(got);
}

void tVn1Output::Throw() const { throw tCardIoError(file_.Path(), file_.Error()); }

void tVn1Output::Create(const std::filesystem::path& path, const tVn1Header& header) {
  if (!file_.Create(path)) Throw();
  // Without its whole header the file is none: it goes, and a file of its name stays as it was.
  if (!file_.Append(header.data(), header.size())) {
    const tCardIoError error(file_.Path(), file_.Error());
    file_.Discard();
    throw error;
  }
}

void tVn1Output::Append(const uint8_t* data, size_t n) {
  if (!file_.Append(data, n)) Throw();
}

void tVn1Output::Finish(int32_t lastMinute, bool zeroLoggingMinutes) {
  std::optional<tCardIoError> first;
  // Records only the first failure, so later steps still run and the first reason is the one
  // thrown.
  const auto step = [&](bool ok) {
    if (!ok && !first) first.emplace(file_.Path(), file_.Error());
  };
  std::array<uint8_t, kRecordBytes> end;
  end.fill(255);
  step(file_.Append(end.data(), end.size()));
  tVn1Header fields{};
  files::WriteBigEndian(fields, files::vnhdr::LastLoggedMin, lastMinute, 4);
  files::WriteBigEndian(fields, files::vnhdr::StoredLastProcessMin, lastMinute, 4);
  // Only four-byte slices of a zeroed scratch header are written, so nLoggingMins receives 0 and
  // no other header byte changes.
  const auto put = [&](int at) { return file_.WriteAt(at, fields.data() + at, 4); };
  // The `&&` skips the second write, and the logging minutes, once a header write has failed.
  bool header = put(files::vnhdr::LastLoggedMin) && put(files::vnhdr::StoredLastProcessMin);
  if (header && zeroLoggingMinutes) header = put(files::vnhdr::nLoggingMins);
  step(header);
  // A header that does not tell the file's minutes gives it no name: its data stay where they are.
  step(header ? file_.Finish() : file_.Keep());
  if (first) throw *first;
}

}  // namespace sdcard
