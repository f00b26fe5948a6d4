/*
 * Sends the data-file layer's reports to the errors memo and makes one job's repair writes into
 * one slot's file. Each writer first asks Allowed, which turns a read-only open into an unreported
 * failure. A failed write goes through Fail: the memo line and, outside a batch, a timed message
 * come only for the job's first failure, and failed_ then stays set. Write and Append go through
 * the slot's stream, while WriteHeaderFields patches the file by its name.
 */
#include "files/FileReports.h"

#include <cerrno>

#include "files/FileSlot.h"
#include "files/HeaderFields.h"
#include "files/HeaderInts.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "platform/Controls.h"

namespace files {

void AddErrorsMemoLine(const std::string& text) {
  if (auto* memo = MainWindowControl<platform::Memo>("ErrorsMemo")) memo->Lines().Add(text);
}

// A read-only open writes nothing by intent: that is no failure to report.
bool TRepairWrites::Allowed() {
  if (!Fs[FN_].OpenedReadOnly) return true;
  // Failed() then shows the job wrote nothing.
  failed_ = true;
  return false;
}

void TRepairWrites::Fail(const std::string& reason, bool evenIfTold) {
  if (!failed_ || evenIfTold) {
    const TFileRec& f = Fs[FN_];
    AddErrorsMemoLine("Repair not written to " + f.Name + ": " + reason);
    if (!BatchRunning) ShowTimedMessage(3000, "Repair not written to " + f.ShortName + ": " + reason);
  }
  failed_ = true;
}

bool TRepairWrites::Write(int64_t position, const uint8_t* bytes, int64_t count) {
  if (!Allowed()) return false;
  NoteDataFileWrite();
  if (WriteAt(Fs[FN_].Infile, position, bytes, count)) return true;
  Fail(SystemErrorText());
  return false;
}

bool TRepairWrites::WriteBigEndian(int64_t position, int64_t value, int count) {
  uint8_t bytes[4] = {};
  files::WriteBigEndian(std::span<uint8_t>(bytes, 4), 0, value, count);
  return Write(position, bytes, count);
}

bool TRepairWrites::WriteHeaderFields(std::span<const tBytePatch> fields) {
  if (!Allowed()) return false;
  const std::string& name = Fs[FN_].Name;
  const tPatchResult r = PatchDataFile(name, fields);
  if (r.Ok) return true;
  // The report names the file itself.
  const std::string named = name + ": ";
  // Fail's report names the file already, so a leading "name: " is dropped.
  const std::string reason = r.Error.starts_with(named) ? r.Error.substr(named.size()) : r.Error;
  if (r.AsBefore)
    Fail(reason + "; the header is as it was");
  else
    Fail(reason, true);
  return false;
}

bool TRepairWrites::Append(const uint8_t* bytes, int64_t count) {
  if (!Allowed()) return false;
  NoteDataFileWrite();
  TFileRec& f = Fs[FN_];
  // Clears the stream state, since an earlier failure or end of file would make seekp fail.
  f.Infile.clear();
  errno = 0;
  // -1 when the seek fails, so nothing is written.
  const std::streamoff end = f.Infile.seekp(0, std::ios::end) ? static_cast<std::streamoff>(f.Infile.tellp()) : -1;
  if (end >= 0 && WriteAt(f.Infile, end, bytes, count)) {
    f.InFileSize = end + count;
    return true;
  }
  Fail(SystemErrorText());
  return false;
}

}  // namespace files
