#include "files/StartTimeEdits.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/DataFileChanges.h"
#include "files/DateSerial.h"
#include "files/DiskFiles.h"
#include "files/FileDetails.h"
#include "files/FileOpen.h"
#include "files/FileReports.h"
#include "files/FileSlot.h"
#include "files/HeaderInts.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/RangeError.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "files/VnHeader.h"
#include "files/Waiting.h"
#include "platform/Controls.h"

namespace files {

namespace {

// The offsets are those of both header layouts.
constexpr int kFirstLogged = vnhdr::FirstLoggedMin;
constexpr int kLastLogged = vnhdr::LastLoggedMin;
constexpr int kStoredFirst = vnhdr::StoredFirstProcessMin;
constexpr int kStoredLast = vnhdr::StoredLastProcessMin;

tBytePatch MinutePatch(int offset, int32_t minute) {
  std::array<uint8_t, 4> bytes{};
  WriteBigEndian(bytes, 0, minute, 4);
  return {offset, {bytes.begin(), bytes.end()}};
}

// Patches a header; a failure goes to the errors memo and into a message under `heading`.
bool PatchHeader(const TFileRec& f, const std::vector<tBytePatch>& patches, const std::string& heading) {
  const tPatchResult r = PatchDataFile(f.Name, patches);
  if (r.Ok) return true;
  AddErrorsMemoLine(heading + ": " + r.Error);
  ShowMsg(heading + "\r\n" + r.Error);
  return false;
}

// The maps of a file of the current generation, or of the previous one.
constexpr const char* kVornMaps[] = {".v1m", ".v2m", ".v3m"};
constexpr const char* kLiskMaps[] = {".l1m", ".l2m", ".l3m"};

void RemoveMaps(const TFileRec& f) {
  for (const char* ext : f.VORN ? kVornMaps : kLiskMaps) {
    std::string error;
    if (!RemoveSiblingFiles(f.Name, ext, error)) AddErrorsMemoLine("Minute map not removed: " + error);
  }
}

struct tNewStart {
  int FN;
  int32_t First, Last;
};

// Writes each open file's new logged span (the stored selection with it), removes its maps, which
// no longer fit, and opens it again in its slot. Every span is worked out before any file is
// touched, so a span that does not fit stops the edit with every file unchanged.
template <class NewFirst>
void MoveOpenFiles(NewFirst newFirst) {
  std::vector<tNewStart> moves;
  for (int FN = 1; FN <= MaxFileSlots; ++FN) {
    const TFileRec& f = Fs[FN];
    if (!f.Open) continue;
    const int64_t first = newFirst(f);
    const int64_t last = first + (int64_t{f.LastLoggedMin} - f.FirstLoggedMin);
    moves.push_back({FN, CheckedInt32(first, "new start time"), CheckedInt32(last, "new end time")});
  }
  for (const tNewStart& m : moves) {
    TFileRec& f = Fs[m.FN];
    const std::string name = f.Name;
    const bool readOnly = f.OpenedReadOnly;
    if (!PatchHeader(f,
                     {MinutePatch(kFirstLogged, m.First), MinutePatch(kLastLogged, m.Last),
                      MinutePatch(kStoredFirst, m.First), MinutePatch(kStoredLast, m.Last)},
                     "Start time not changed"))
      continue;
    RemoveMaps(f);
    CloseFileSlot(m.FN);
    OpenFileInSlot(name, m.FN, readOnly);
  }
}

int32_t EditInteger(const char* name, int32_t absent) {
  const auto* edit = MainWindowControl<platform::Edit>(name);
  if (!edit) return absent;
  int32_t value = 0;
  if (!TryStrToInt(edit->Text(), value))
    throw std::invalid_argument("'" + edit->Text() + "' is not a valid integer value");
  return value;
}

}  // namespace

void TF_SaveEndPointsBtnClick(platform::Object*) {
  SetMainWindowCaption("SaveEndpointsLbl", "wait");
  TF_SaveEndPoints();
  WaitMs(1000);
  SetMainWindowCaption("SaveEndpointsLbl", "save endpoints");
}

void TF_SaveEndPoints() {
  if (!SelectionActive) {
    ShowTimedMessage(10'000, "No time selection exists at present");
    return;
  }
  for (int FN = 1; FN <= MaxFileSlots; ++FN) {
    const TFileRec& f = Fs[FN];
    if (!f.Open) continue;
    if (RangeStartMin < f.FirstLoggedMin || RangeEndMin > f.LastLoggedMin) {
      ShowTimedMessage(10'000, "Time range goes beyond time limits of this file. \r\nNo change made.");
      continue;
    }
    PatchHeader(f, {MinutePatch(kStoredFirst, RangeStartMin), MinutePatch(kStoredLast, RangeEndMin)},
                "Selection end times not saved");
  }
}

void TF_DeleteSavedEndpointsClick(platform::Object*) {
  for (int FN = 1; FN <= MaxFileSlots; ++FN) {
    const TFileRec& f = Fs[FN];
    if (!f.Open) continue;
    SetMainWindowCaption("DeleteEndPointsLbl", std::to_string(FN));
    PatchHeader(f, {MinutePatch(kStoredFirst, f.FirstLoggedMin), MinutePatch(kStoredLast, f.LastLoggedMin)},
                "Error clearing endpoints");
  }
  RefreshFileDetailsPage();
  WaitMs(500);
  SetMainWindowCaption("DeleteEndPointsLbl", "Delete saved endpoints");
}

void TF_ChangeFileTimeBtnClick(platform::Object*) {
  if (NofOpenFiles < 1) return;
  if (MsgDlgAt("The start time on the Read SD page will be applied to all Open files and the rest of their sets. OK?",
               platform::MsgDlgType::Confirmation, platform::mbYesNo) != platform::mrYes)
    return;
  const int32_t start = std::max(1, BoxesStartMin);
  MoveOpenFiles([start](const TFileRec&) { return int64_t{start}; });
}

void TF_AddMinsToStartBtnClick(platform::Object* Sender) {
  if (NofOpenFiles < 1) return;
  int64_t delta = 1;
  if (IsMainWindowControl(Sender, "AddMinsToStartBtn"))
    delta = EditInteger("MinsToAddToStartEdit", 1);
  else if (IsMainWindowControl(Sender, "AddYrsToStartBtn"))
    delta = int64_t{EditInteger("YrsToAddToStartEdit", 1)} * MinutesPerYear;
  // A shift back stops at minute 1 for the file's start; its end keeps the span.
  MoveOpenFiles([delta](const TFileRec& f) { return std::max<int64_t>(1, f.FirstLoggedMin + delta); });
}

void TF_FileYearEditChange(platform::Object*) {
  auto text = [](const char* name) {
    const auto* edit = MainWindowControl<platform::Edit>(name);
    return edit ? edit->Text() : std::string();
  };
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
  if (!TryStrToInt(text("FileYearEdit"), year) || year == 0 || !TryStrToInt(text("FileDayEdit"), day) || day == 0) {
    ShowMsg("Year or day values are out of range");
    return;
  }
  auto* timeLabel = MainWindowControl<platform::Label>("TimeInBoxesLbl");
  auto showTime = [timeLabel](const std::string& caption, platform::Color colour) {
    if (!timeLabel) return;
    timeLabel->SetFontColor(colour);
    timeLabel->SetCaption(caption);
  };
  if (!TryStrToInt(text("FileMonthEdit"), month) || !TryStrToInt(text("FileHrEdit"), hour) ||
      !TryStrToInt(text("FileMnEdit"), minute)) {
    showTime("error", platform::clRed);
    return;
  }
  int32_t mn = 0;
  if (!TryEncodeMinute(year, month, day, hour, minute, mn)) {
    showTime("error", platform::clRed);
    SetMainWindowCaption("MinInBoxesLbl", "...");
    return;
  }
  showTime(MinuteToDateTimeText(mn), platform::clBlack);
  BoxesStartMin = mn;
  SetMainWindowCaption("MinInBoxesLbl", std::to_string(mn));
}

}  // namespace files
