#pragma once
// The files of a Vorn conversion: a card file read by position, and a VN1 file written as a
// files::tPartFile. Every call is checked; a failure throws tCardIoError naming the file with the
// system's reason.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "files/PartFile.h"
#include "sdcard/VornCardHeader.h"

namespace sdcard {

class tCardIoError : public std::runtime_error {
 public:
  tCardIoError(const std::filesystem::path& path, const std::string& systemText)
      : std::runtime_error(path.string() + ": " + systemText), Path(path.string()), SystemText(systemText) {}
  std::string Path;
  std::string SystemText;
};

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
  // Starts `path` with its header; nothing of that name is touched until Finish. A failure leaves
  // no file open.
  void Create(const std::filesystem::path& path, const tVn1Header& header);
  bool IsOpen() const { return file_.IsOpen(); }
  const std::filesystem::path& Path() const { return file_.Path(); }
  // Bytes of the file: the header and the records appended so far.
  int64_t Size() const { return file_.Size(); }
  // A failed append leaves the file as it was before it.
  void Append(const uint8_t* data, size_t n);
  // Appends the end record, puts the last minute (and, when asked, 0 logging minutes) into the
  // header and renames the file to its own name, replacing a file of that name. Each step is
  // tried even after one failed; the first failure is thrown at the end. A file whose end record
  // is missing is still complete up to its last record: the data-file layer adds the end when it
  // maps it. A file whose header could not be completed keeps its temporary name.
  void Finish(int32_t lastMinute, bool zeroLoggingMinutes);
  // Closes and removes the file begun by Create; a file of its name is left as it was.
  void Discard() { file_.Discard(); }
  // Finish gave the file its own name (whatever else failed).
  bool Placed() const { return file_.Placed(); }
  // Where the data stays when the file could not take its name.
  std::filesystem::path TempPath() const { return file_.TempPath(); }

 private:
  [[noreturn]] void Throw() const;
  files::tPartFile file_;  // a file never finished is removed with its temporary name
};

}  // namespace sdcard
