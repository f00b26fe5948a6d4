#pragma once
// The files of a conversion: a card file read by position, and a VN1 file written under a
// temporary name beside its own until it is closed. Every call is checked; a failure throws
// tCardIoError naming the file with the system's reason.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "sdcard/VornCardHeader.h"

namespace sdcard {

class tCardIoError : public std::runtime_error {
 public:
  tCardIoError(const std::filesystem::path& path, const std::string& systemText)
      : std::runtime_error(path.string() + ": " + systemText), Path(path.string()), SystemText(systemText) {}
  std::string Path;
  std::string SystemText;
};

// The system's text for errno.
std::string ErrnoText(int err);

class tCardReader {
 public:
  tCardReader() = default;
  ~tCardReader();
  tCardReader(const tCardReader&) = delete;
  tCardReader& operator=(const tCardReader&) = delete;

  // False, with the reason in Error(), when the file cannot be opened for reading.
  bool Open(const std::filesystem::path& path);
  void Close();
  // Up to n bytes from `offset`; fewer only at the end of the file.
  size_t ReadAt(int64_t offset, uint8_t* data, size_t n);
  const std::string& Error() const { return error_; }

 private:
  int fd_ = -1;
  std::filesystem::path path_;
  std::string error_;
};

class tVn1Output {
 public:
  tVn1Output() = default;
  // A file that was never finished is removed with its temporary name.
  ~tVn1Output();
  tVn1Output(const tVn1Output&) = delete;
  tVn1Output& operator=(const tVn1Output&) = delete;

  // Starts `path` with its header; nothing of that name is touched until Finish.
  void Create(const std::filesystem::path& path, const tVn1Header& header);
  bool IsOpen() const { return fd_ >= 0; }
  const std::filesystem::path& Path() const { return path_; }
  // Bytes of the file: the header and the records appended so far.
  int64_t Size() const { return size_; }
  // A failed append leaves the file as it was before it.
  void Append(const uint8_t* data, size_t n);
  // Appends the end record, puts the last minute (and, when asked, 0 logging minutes) into the
  // header and renames the file to its own name, replacing a file of that name. Each step is
  // tried even after one failed; the first failure is thrown at the end. A file whose end record
  // is missing is still complete up to its last record: the data-file layer adds the end when it
  // maps it.
  void Finish(int32_t lastMinute, bool zeroLoggingMinutes);

 private:
  std::filesystem::path TempPath() const;
  int fd_ = -1;
  std::filesystem::path path_;
  int64_t size_ = 0;
};

}  // namespace sdcard
