#pragma once
// Reports of the data-file layer that go to the main window's errors memo, and the writer of the
// repairs that the mappers and the openers make in a data file.

#include <cstdint>
#include <span>
#include <string>

#include "files/DataFileChanges.h"

namespace files {

// Appends a line to the errors memo (ErrorsMemo); does nothing before the main window exists.
void AddErrorsMemoLine(const std::string& text);

// The repairs one job (a mapping, an opening) writes into slot FN's file. Nothing is written to a
// file opened read-only, and that is not reported. A write that fails is reported once per job,
// naming the file with the system's reason, and the job goes on with what it holds in memory; it
// never retries.
class TRepairWrites {
 public:
  explicit TRepairWrites(int FN) : FN_(FN) {}
  // True when all bytes were written.
  bool Write(int64_t position, const uint8_t* bytes, int64_t count);
  bool WriteBigEndian(int64_t position, int64_t value, int count);  // 1..4 bytes, negatives as 0
  // Appends at the end of the file; the slot's InFileSize follows.
  bool Append(const uint8_t* bytes, int64_t count);
  // Header fields that are one change: all go in, or the file keeps what it held, and the report
  // says which (also after an earlier failure of the job, when the header could not be put back).
  bool WriteHeaderFields(std::span<const tBytePatch> fields);
  bool Failed() const { return failed_; }

 private:
  bool Allowed();
  void Fail(const std::string& reason, bool evenIfTold = false);
  int FN_;
  bool failed_ = false;
};

}  // namespace files
