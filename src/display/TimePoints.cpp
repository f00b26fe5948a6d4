#include "display/TimePoints.h"

#include "display/Bands.h"
#include "display/Navigation.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/DataFileChanges.h"
#include "files/FileReports.h"
#include "files/FileSlot.h"
#include "files/HeaderInts.h"
#include "files/LkHeader.h"
#include "files/Messages.h"
#include "files/SharedState.h"
#include "files/VnHeader.h"

#include <algorithm>
#include <string>
#include <vector>

namespace display {

using files::Fs;

namespace {

files::tPatchResult WriteTimePoint(const files::TFileRec& f, const files::tRecTime& t) {
  if (f.OpenedReadOnly) return {.Error = f.Name + ": the file is open read-only"};
  files::tBytePatch patch{f.VORN ? files::vnhdr::GoToMin : files::lkhdr::GoToMin, std::vector<uint8_t>(8)};
  files::WriteBigEndian(patch.Bytes, 0, t.Mn, 4);
  files::WriteBigEndian(patch.Bytes, 4, t.FiveMuSec, 4);
  return files::PatchDataFile(f.Name, {&patch, 1});
}

}  // namespace

void TF_SaveGoToTime(platform::Object*) {
  const files::tRecTime t = XposnToRecTime(RightClickX);
  std::vector<std::string> failures;
  for (files::TFileRec& f : Fs) {
    if (!f.Open) continue;
    const files::tPatchResult r = WriteTimePoint(f, t);
    f.NumBytesWritten = static_cast<int32_t>(r.BytesWritten);
    if (r.Ok) {
      f.GoToMin = t.Mn;
      f.GoToFiveMusec = t.FiveMuSec;
    } else {
      files::AddErrorsMemoLine("Time point not saved: " + r.Error);
      failures.push_back(r.Error);
    }
  }
  if (failures.empty()) return;
  std::string text = "Time point not saved in";
  for (const std::string& failure : failures) text += "\r\n" + failure;
  files::ShowMsg(text);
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
  files::ScreenEndTime = files::RecTimeAdd({f.GoToMin, ticks}, HalfScreenSpan);
  TF_RefreshBtnClick(F);
}

}  // namespace display
