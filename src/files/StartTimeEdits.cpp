#include "files/StartTimeEdits.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/DataFileChanges.h"
#include "files/DateSerial.h"
#include "files/DiskFiles.h"
#include "files/FileDetails.h"
#include "files/FileOpen.h"
#include "files/FileReports.h"
#include "files/FileSetActions.h"
#include "files/FileSlot.h"
#include "files/HeaderFields.h"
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

namespace fs = std::filesystem;

// The offsets are those of both header layouts.
constexpr int kFirstLogged = vnhdr::FirstLoggedMin;
constexpr int kLastLogged = vnhdr::LastLoggedMin;
constexpr int kStoredFirst = vnhdr::StoredFirstProcessMin;
constexpr int kStoredLast = vnhdr::StoredLastProcessMin;

// Patches a header; a failure goes to the errors memo and into a message under `heading`.
bool PatchHeader(const TFileRec& f, const std::vector<tBytePatch>& patches, const std::string& heading) {
  const tPatchResult r = PatchDataFile(f.Name, patches);
  if (r.Ok) return true;
  AddErrorsMemoLine(heading + ": " + r.Error);
  ShowMsg(heading + "\r\n" + r.Error);
  return false;
}

// One file of a moved set: what its span fields hold now and its logged span after the shift, or
// why it cannot be rewritten.
struct tMove {
  fs::path Name;
  std::vector<std::vector<uint8_t>> Now;
  int32_t First = 0, Last = 0;
  std::string Refusal;
};

// The logged span, and the stored selection, which becomes the whole file.
std::vector<tBytePatch> SpanPatches(int32_t first, int32_t last) {
  return {MinutePatch(kFirstLogged, first), MinutePatch(kLastLogged, last), MinutePatch(kStoredFirst, first),
          MinutePatch(kStoredLast, last)};
}

std::vector<tBytePatch> FieldsAsTheyWere(const tMove& m) {
  std::vector<tBytePatch> patches = SpanPatches(0, 0);
  for (size_t i = 0; i < patches.size(); ++i) patches[i].Bytes = m.Now[i];
  return patches;
}

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

bool Planned(const std::vector<tMove>& moves, const fs::path& name) {
  return std::any_of(moves.begin(), moves.end(), [&](const tMove& m) { return SameFile(m.Name, name); });
}

// The files of an open file's set, the open file first: its stem with each data extension of its
// generation, in any letter case.
std::vector<fs::path> SetOf(const TFileRec& f) {
  std::vector<fs::path> set{f.Name};
  for (const tSetMember& m : FileSetMembers(f.VORN)) {
    const fs::path member = FindFileAnyCase(fs::path(f.Name).replace_extension(std::string(m.Data)));
    if (!member.empty() && !SameFile(member, f.Name)) set.push_back(member);
  }
  return set;
}

// Adds the files of slot FN's set that no earlier set holds, all shifted by one shift, so that
// files of different spans stay in step: the open file's, unless that would take a file of the set
// before minute 1; then the set's earliest file starts at minute 1.
template <class NewFirst>
void PlanSet(int FN, NewFirst newFirst, std::vector<tMove>& moves) {
  const TFileRec& f = Fs[FN];
  if (Planned(moves, f.Name)) return;
  int64_t shift = newFirst(f) - f.FirstLoggedMin;
  const size_t from = moves.size();
  for (const fs::path& name : SetOf(f)) {
    if (Planned(moves, name)) continue;
    tMove m;
    m.Name = name;
    if (const tPatchResult check = CheckDataFilePatch(name, SpanPatches(0, 0), &m.Now); !check.Ok) {
      m.Refusal = check.Error;
      moves.push_back(std::move(m));
      continue;
    }
    // An open file's span is the slot's, as the opener found it; a closed file's is its header's.
    const std::vector<int> slots = SlotsHoldingFile(name.string());
    m.First = slots.empty() ? ReadBigEndian(m.Now[0], 0, 4) : Fs[slots[0]].FirstLoggedMin;
    m.Last = slots.empty() ? ReadBigEndian(m.Now[1], 0, 4) : Fs[slots[0]].LastLoggedMin;
    shift = std::max<int64_t>(shift, int64_t{1} - m.First);
    moves.push_back(std::move(m));
  }
  for (size_t i = from; i < moves.size(); ++i) {
    tMove& m = moves[i];
    if (!m.Refusal.empty()) continue;
    const int64_t newStart = m.First + shift;
    m.Last = CheckedInt32(newStart + (int64_t{m.Last} - m.First), "new end time");
    m.First = CheckedInt32(newStart, "new start time");
  }
}

// The map of one data file, which no longer fits it.
void RemoveMapOf(const fs::path& data) {
  const std::string ext = UpperExtension(data.string());
  for (bool vorn : {true, false})
    for (const tSetMember& m : FileSetMembers(vorn)) {
      if (m.Data != ext) continue;
      std::string error;
      if (!RemoveSiblingFiles(data, m.Map, error)) AddErrorsMemoLine("Minute map not removed: " + error);
    }
}

// The open files opened again in their slots, which read their headers anew.
void ReopenOpenFiles() {
  for (int FN = 1; FN <= MaxFileSlots; ++FN) {
    if (!Fs[FN].Open) continue;
    const std::string name = Fs[FN].Name;
    const bool readOnly = Fs[FN].OpenedReadOnly;
    CloseFileSlot(FN);
    OpenFileInSlot(name, FN, readOnly);
  }
}

// What one file of a failed set edit holds.
enum class tLeft { AsItWas, Moved, Part };

// Writes every planned file's new span, or none: when a write, flush or close fails, the file it
// failed in and the files written before it are put back. True when all were written. When a file
// could not be put back, the message says what each file of the set now holds, the files that
// changed lose their maps and the open files are opened again.
bool WriteMoves(const std::vector<tMove>& moves) {
  for (size_t i = 0; i < moves.size(); ++i) {
    const tPatchResult r = PatchDataFile(moves[i].Name, SpanPatches(moves[i].First, moves[i].Last));
    if (r.Ok) continue;
    AddErrorsMemoLine("Start time not changed: " + r.Error);
    std::vector<tLeft> left(moves.size(), tLeft::AsItWas);
    if (!r.AsBefore) left[i] = tLeft::Part;
    for (size_t j = 0; j < i; ++j) {
      const tPatchResult back = PatchDataFile(moves[j].Name, FieldsAsTheyWere(moves[j]));
      if (back.Ok) continue;
      AddErrorsMemoLine("Start time not put back: " + back.Error);
      left[j] = back.AsBefore ? tLeft::Moved : tLeft::Part;
    }
    if (std::all_of(left.begin(), left.end(), [](tLeft l) { return l == tLeft::AsItWas; })) {
      ShowMsg("Start time not changed\r\n" + r.Error);
      return false;
    }
    std::string text = "Start time changed in part of the set only\r\n" + r.Error;
    for (size_t j = 0; j < moves.size(); ++j) {
      const std::string name = moves[j].Name.string();
      if (left[j] == tLeft::AsItWas) text += "\r\n" + name + ": start time as it was";
      if (left[j] == tLeft::Moved)
        text += "\r\n" + name + ": start time moved to " + MinuteToDateTimeText(moves[j].First);
      if (left[j] == tLeft::Part) text += "\r\n" + name + ": start time fields may be part written";
      if (left[j] != tLeft::AsItWas) RemoveMapOf(moves[j].Name);
    }
    ShowMsg(text);
    ReopenOpenFiles();
    return false;
  }
  return true;
}

// The maps of a set, which no longer fit its files.
void RemoveMaps(const TFileRec& f) {
  for (const tSetMember& m : FileSetMembers(f.VORN)) {
    std::string error;
    if (!RemoveSiblingFiles(f.Name, m.Map, error)) AddErrorsMemoLine("Minute map not removed: " + error);
  }
}

// Moves the set of each open file (VN1, VN2, VN3 or LK1, LK2, LK3 of its stem, open or not) by one
// shift: the open file's new start less its start, limited so that no file of the set starts before
// minute 1. A file held by two slots, or in the set of two
// open files, moves once, with the first of them. Every file is checked before any is written: one
// that cannot be rewritten, or a span that does not fit, leaves every file as it was. Then the
// maps are removed and the open files opened again in their slots.
template <class NewFirst>
void MoveOpenFileSets(NewFirst newFirst) {
  std::vector<tMove> moves;
  for (int FN = 1; FN <= MaxFileSlots; ++FN)
    if (Fs[FN].Open) PlanSet(FN, newFirst, moves);
  std::string refused;
  for (const tMove& m : moves) {
    if (m.Refusal.empty()) continue;
    AddErrorsMemoLine("Start time not changed: " + m.Refusal);
    refused += "\r\n" + m.Refusal;
  }
  if (!refused.empty()) {
    ShowMsg("Start time not changed: no file was moved. These files cannot be rewritten:" + refused);
    return;
  }
  if (!WriteMoves(moves)) return;
  for (const tMove& m : moves)
    AddDataMemoLine("Start time moved\t" + m.Name.string() + "\t" + MinuteToDateTimeText(m.First) + "\t" +
                    MinuteToDateTimeText(m.Last));
  for (int FN = 1; FN <= MaxFileSlots; ++FN)
    if (Fs[FN].Open) RemoveMaps(Fs[FN]);
  ReopenOpenFiles();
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
  MoveOpenFileSets([start](const TFileRec&) { return int64_t{start}; });
}

void TF_AddMinsToStartBtnClick(platform::Object* Sender) {
  if (NofOpenFiles < 1) return;
  int64_t delta = 1;
  if (IsMainWindowControl(Sender, "AddMinsToStartBtn"))
    delta = EditInteger("MinsToAddToStartEdit", 1);
  else if (IsMainWindowControl(Sender, "AddYrsToStartBtn"))
    delta = int64_t{EditInteger("YrsToAddToStartEdit", 1)} * MinutesPerYear;
  // A shift back stops at minute 1 for the file's start (and for its set's earliest file).
  MoveOpenFileSets([delta](const TFileRec& f) { return std::max<int64_t>(1, f.FirstLoggedMin + delta); });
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
