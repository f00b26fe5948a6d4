#include "display/TimePoints.h"

#include "display/Bands.h"
#include "display/Navigation.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/HeaderFields.h"
#include "files/FileReports.h"
#include "files/FileSlot.h"
#include "files/HeaderInts.h"
#include "files/LkHeader.h"
#include "files/Messages.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/VnHeader.h"

#include <algorithm>
#include <string>

namespace display {

using files::Fs;

namespace {

// The 8 bytes through the slot's own stream, which is put back where the record reader left it.
// Empty when written, else the file's name with the reason.
std::string WriteTimePoint(files::TFileRec& f, const files::tRecTime& t) {
  f.NumBytesWritten = 0;
  if (f.OpenedReadOnly) return f.Name + ": opened read-only";
  uint8_t bytes[8] = {};
  files::WriteBigEndian(bytes, 0, t.Mn, 4);
  files::WriteBigEndian(bytes, 4, t.FiveMuSec, 4);
  const int64_t at = f.VORN ? files::vnhdr::GoToMin : files::lkhdr::GoToMin;
  f.Infile.clear();
  const std::streamoff back = f.Infile.tellg();
  const bool ok = files::WriteAt(f.Infile, at, bytes, sizeof bytes);
  const std::string reason = ok ? "" : files::SystemErrorText();
  if (back >= 0) f.Infile.seekg(back);
  f.Infile.clear();
  // No slot may serve this file's bytes from what it read before.
  files::NoteDataFileWrite();
  if (!ok) return f.Name + ": " + reason;
  f.NumBytesWritten = sizeof bytes;
  return {};
}

}  // namespace

void TF_SaveGoToTime(platform::Object*) {
  if (!PointerTimesShown()) return;
  const files::tRecTime t = XposnToRecTime(RightClickX);
  std::string failures;
  for (files::TFileRec& f : Fs) {
    if (!f.Open) continue;
    const std::string error = WriteTimePoint(f, t);
    if (error.empty()) {
      f.GoToMin = t.Mn;
      f.GoToFiveMusec = t.FiveMuSec;
      continue;
    }
    files::AddErrorsMemoLine("Time point not saved: " + error);
    failures += "\r\n" + error;
  }
  if (!failures.empty()) files::ShowMsg("Time point not saved in" + failures);
}

void TF_GoToStoredTimeBtnClick(platform::Object*) {
  const int FN = GetFNofRightClickMousePosn();
  if (FN == 0) return;
  const files::TFileRec& f = Fs[FN];
  if (f.GoToMin == 0) {
    files::ShowMsg(f.ShortName + " has no stored time point");
    return;
  }
  if (f.GoToMin < 0) return;
  // Ticks from a header are taken only as far as a minute holds them.
  const int32_t ticks = std::clamp(f.GoToFiveMusec, 0, files::TicksPerMinute - 1);
  // Refresh draws the screen that ends here: the point stands in its middle.
  ShowScreenEndingAt(files::RecTimeAdd({f.GoToMin, ticks}, HalfScreenSpan));
}

}  // namespace display
