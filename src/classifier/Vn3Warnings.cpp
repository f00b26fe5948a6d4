/*
 * Turns a VN3 file into its risk-reporting-version-2 warnings: the file in slot 1 is walked from
 * its first logged minute, with filters ignored and kHz taken from duration, into tallies of
 * clicks and ON minutes. EvaluateWarnings reduces the tallies to warning flags and a risk sum,
 * which are packed into header bytes and patched into the file in place. The batch path chooses
 * files, opens each in slot 1 in turn, skips non-VN3 files and those already at version 2, and
 * closes the slot again. The walk and the patch both rely on the shared slot state in files::Fs[1]
 * and on the global display range and filter flags, which are changed only for the duration of a
 * tally.
 */
#include "classifier/Vn3Warnings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <limits>
#include <vector>

#include "classifier/BatchRun.h"
#include "classifier/ClassifierRun.h"
#include "classifier/DerivativesExport.h"
#include "classifier/DevWindow.h"
#include "display/LongJob.h"
#include "files/BatchFileEdits.h"
#include "files/DataFileChanges.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/FileReports.h"
#include "files/FileSlot.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/VnHeader.h"

namespace classifier {

using namespace platform;

namespace {

// Header offsets of the bytes written; the warnings take two bytes, 241 and 242.
constexpr int kRiskVersionByte = 63;
constexpr int kWarningsByte = 241;  // 241..242
constexpr int kModeByte = 244;

// There is no zero guard: every caller keeps `whole` above 0 by adding 1 or by taking the maximum
// with 1.
double Ratio(int64_t part, int64_t whole) { return static_cast<double>(part) / static_cast<double>(whole); }

// A box of the main window ticked or cleared through its handler, or the value behind it when
// the window has no such box.
class tBoxSetting {
 public:
  // The starting state comes from the box when the window has one, otherwise from the bound value,
  // so Restore puts back whichever of the two was in use.
  tBoxSetting(const char* name, bool& value) : box_(files::MainWindowControl<CheckBox>(name)), value_(value) {
    was_ = box_ ? box_->Checked() : value_;
  }
  void Set(bool on) {
    if (box_)
      box_->SetChecked(on);
    else
      value_ = on;
  }
  void Restore() { Set(was_); }

 private:
  CheckBox* box_;
  bool& value_;
  bool was_ = false;
};

// While the tally reads: every click of the whole file, its kHz from its duration. The boxes and
// the display range are put back afterwards, however the tally ends.
class tEveryClickReading {
 public:
  // Range start, end and length are saved before anything is overwritten; length is not changed
  // here but is still restored.
  tEveryClickReading()
      : ignore_("IgnoreFilters", files::Filters.IgnoreFilters),
        duration_("ShowKHZfromDuration", files::ShowKHZfromDuration),
        start_(files::RangeStartMin),
        end_(files::RangeEndMin),
        length_(files::RangeLengthMins) {
    ignore_.Set(true);
    duration_.Set(true);
    // A range taken over from a saved selection would end the walk early.
    files::RangeStartMin = std::numeric_limits<int32_t>::min();
    files::RangeEndMin = std::numeric_limits<int32_t>::max();
  }
  // The range is restored before the boxes, and the boxes in the reverse order of setting;
  // exceptions are swallowed because a destructor that throws while a tally unwinds would end the
  // program.
  ~tEveryClickReading() {
    files::RangeStartMin = start_;
    files::RangeEndMin = end_;
    files::RangeLengthMins = length_;
    try {
      duration_.Restore();
      ignore_.Restore();
    } catch (...) {
    }
  }
  tEveryClickReading(const tEveryClickReading&) = delete;
  tEveryClickReading& operator=(const tEveryClickReading&) = delete;

 private:
  tBoxSetting ignore_, duration_;
  int32_t start_, end_, length_;
};

// A Qn outside 0..3 counts only in AllClicks. The comparisons add 0 or 1, so an NBHF click with
// tAvPRF 900 raises both NBHFclicks and FastNBHF. A kHz outside 0..255 is left out of the
// histogram.
void AddClick(tWarningTallies& t, const files::tClk& c) {
  ++t.AllClicks;
  if (c.Qn >= 0 && c.Qn <= 3) ++t.Q[static_cast<size_t>(c.Qn)];
  switch (c.SpClass) {
    case files::spHP:
      ++t.NBHFclicks;
      t.FastNBHF += c.tAvPRF > 800;
      t.SlowNBHF += c.tAvPRF < 9;
      if (c.ClkKHZinUse >= 0 && c.ClkKHZinUse <= 255) ++t.NBHFkHZ[static_cast<size_t>(c.ClkKHZinUse)];
      break;
    case files::spDOL:
      ++t.DOLclicks;
      t.FastDOL += c.tAvPRF > 1000;
      t.SlowDOL += c.tAvPRF < 7;
      break;
    case files::spUNX:
      ++t.UNXclicks;
      t.FastUNX += c.tAvPRF > 800;
      break;
    case files::spSON:
      ++t.SONclicks;
      t.HFsonar += c.ClkKHZinUse >= 100 && c.ClkKHZinUse <= 135;
      break;
    default: break;  // possible sonar counts only as a click
  }
}

// Only minutes next to an ON minute (prior or following) are counted; angle and deadband are
// summed here so that averages per ON minute can be taken later.
void AddMinute(tWarningTallies& t, const files::tMinuteFeatureRec& m) {
  if (!m.PriorMinON && !m.FollowingMinON) return;
  ++t.MinsON;
  t.SedMins += m.SedNoiseRisk;
  t.SumAngle += m.AngleDeg;
  t.SumDeadband += m.MinuteDeadband;
}

// Record types below 184 are clicks and 254 is the minute record. The record in hand is tallied
// before the stop test, so the last record read while the file was still in play counts. The loop
// also ends when reading closes the slot.
tWarningTallies TallySlot1() {
  tWarningTallies t;
  files::TFileRec& f = files::Fs[1];
  const tEveryClickReading reading;
  files::GoToTimeInFile(1, f.FirstLoggedMin, 0);
  while (f.Open) {
    if (f.NRtypeN < 184)
      AddClick(t, f.NrClk);
    else if (f.NRtypeN == 254)
      AddMinute(t, f.MinuteRec);
    if (f.NRtypeN == 255 || !f.InPlay) break;
    files::ReadNextRecord(1);
  }
  return t;
}

// The folder always ends in '/' unless it is empty. Days are MinsON / 1440 to one decimal, so
// 2,880 ON minutes give "2.0".
std::string FileColumns(const tWarningTallies& t, int32_t mode) {
  const files::TFileRec& f = files::Fs[1];
  std::string folder = std::filesystem::path(f.Name).parent_path().string();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const std::string cols[] = {folder,
                              f.ShortNameV,
                              std::to_string(f.FirstLoggedMin),
                              std::to_string(f.LastLoggedMin),
                              files::IntToStrThousands(t.MinsON),
                              files::FormatFixed(t.MinsON / 1440.0, 1),
                              files::IntToStrThousands(t.NBHFclicks),
                              std::to_string(mode),
                              std::to_string(f.NBHFtargetMode),
                              files::IntToStrThousands(t.DOLclicks),
                              files::IntToStrThousands(t.SONclicks),
                              files::IntToStrThousands(t.UNXclicks),
                              files::IntToStrThousands(t.AllClicks)};
  std::string s = cols[0];
  for (size_t i = 1; i < std::size(cols); ++i) s += "\t" + cols[i];
  return s;
}

// The batch's files: a folder and its sub-folders, or the open dialog.
std::vector<std::string> ChooseVN3Files() {
  const bool folders = DevMsgDlgAt("Do you wish to search directories", MsgDlgType::Confirmation, mbYesNo) == mrYes;
  return files::ChooseFilesForBatch({.Types = {".VN3"},
                                     .NoFolderText = "No directory selected",
                                     .NoFolderMs = 3000,
                                     .FilterIndex = files::OpenFilterVN3,
                                     .Title = "Generate warnings for these VN3 files:",
                                     .NoFilesText = "No Files selected",
                                     .NoFilesMs = 3000,
                                     .FoldersAllowed = folders,
                                     .FolderQuestion = "",
                                     .BoxDecides = false});
}

// An open failure is logged and returns before CloseFileSlot; otherwise the slot is closed
// whatever the outcome. The risk revision can be forced over an existing version 2.
void WarningsOfFile(const std::string& path, Object* Caller, tStringArr& Texts) {
  files::OpenFileInSlot(path, 1, false);
  const files::TFileRec& f = files::Fs[1];
  if (!f.Open) {
    files::AddDataMemoLine("ERROR\t\t" + path);
    return;
  }
  // Warnings belong in a train file's header; other files keep theirs as they are.
  if (f.FileType != files::ftVN3)
    files::AddDataMemoLine(path + "\tnot a VN3 file: no warnings written");
  else if (f.UsedErrorVersion == 2 && !ForceRiskRevisionTicked())
    files::AddDataMemoLine(f.Name + "\talready has risk reporting version 2");
  else
    TallyVN3Warnings(Caller, Texts);
  files::CloseFileSlot(1);
}

}  // namespace

// A strict > keeps the lowest kHz on ties: 40 clicks at both 130 and 135 give 130.
int32_t NBHFmodeOf(const tWarningTallies& t) {
  int32_t mode = 0, most = 0;
  for (int32_t k = 20; k <= 220; ++k)
    if (t.NBHFkHZ[static_cast<size_t>(k)] > most) {
      most = t.NBHFkHZ[static_cast<size_t>(k)];
      mode = k;
    }
  return mode;
}

// Warning w (from 0) goes in bit w, so warnings 0 and 3 give 9.
int32_t tWarnings::Byte241() const {
  int32_t b = 0;
  for (int w = 0; w < 8; ++w) b |= Holds[static_cast<size_t>(w)] ? 1 << w : 0;
  return b;
}

// The risk sum is at most 13 (ten terms, three of them worth up to 2), so 13 × 16 + 15 = 223 still
// fits in a byte.
int32_t tWarnings::Byte242() const {
  int32_t b = 0;
  for (int w = 8; w < 12; ++w) b |= Holds[static_cast<size_t>(w)] ? 1 << (w - 8) : 0;
  return b + 16 * RiskSum;
}

// Every ratio has a denominator of at least 1, so empty classes give 0 rather than a division by
// zero. As an example of the unclassed test, 7 classed clicks against 99 UNX gives 7 × 100 / 100 =
// 7 < 8, so the warning holds; a file with no clicks at all also meets it.
tWarnings EvaluateWarnings(const tWarningTallies& t, int32_t modeKHZ, int32_t targetKHZ) {
  const auto& q = t.Q;
  const int64_t nbhf = t.NBHFclicks, dol = t.DOLclicks, unx = t.UNXclicks;
  const int64_t minsOn = std::max(1, t.MinsON);
  const bool loQ3 = q[3] < q[2], loQ23 = int64_t{q[2]} + q[3] < 2 * int64_t{q[1]};
  const bool unclassed = Ratio(nbhf + dol + t.SONclicks, unx + 1) * 100 < 8;
  const bool unxFast = Ratio(t.FastUNX, unx + 1) > 0.02;
  const double fastNBHF = Ratio(t.FastNBHF, nbhf + 1), slowNBHF = Ratio(t.SlowNBHF, nbhf + 1);
  const double fastDOL = Ratio(t.FastDOL, dol + 1), slowDOL = Ratio(t.SlowDOL, dol + 1);
  const int64_t onPlusNBHF = int64_t{t.MinsON} + nbhf;
  // When the file has no NBHF mode, modeKHZ is 0 and is compared with the target all the same.
  const bool offTarget = std::abs(int64_t{modeKHZ} - targetKHZ) > 8;
  // This is the mean deadband per ON minute, with minsOn at least 1.
  const double deadband = Ratio(t.SumDeadband, minsOn);

  // The order of Holds sets the bit positions used by Byte241 and Byte242.
  tWarnings w;
  w.Holds = {loQ3 || loQ23,
             unclassed,
             unxFast,
             nbhf > 0 && fastNBHF > 0.01,
             nbhf > 0 && slowNBHF > 0.15,
             nbhf > 0 && onPlusNBHF < t.HFsonar,
             nbhf > 0 && offTarget,
             dol > 0 && fastDOL > 0.01,
             dol > 0 && slowDOL > 0.05,
             deadband > 2,
             deadband > 5 || Ratio(int64_t{t.SedMins} * 100, minsOn) > 30,
             Ratio(t.SumAngle, minsOn) > 60};
  // Only the click findings score; they need no NBHF or dolphin clicks to be present.
  w.RiskSum = loQ3 + loQ23 + unclassed + unxFast + (fastNBHF > 0.03 ? 2 : fastNBHF > 0.01 ? 1 : 0) +
              (slowNBHF > 0.15) + (onPlusNBHF * 4 < t.HFsonar ? 2 : onPlusNBHF < t.HFsonar ? 1 : 0) + offTarget +
              (fastDOL > 0.05 ? 2 : fastDOL > 0.01 ? 1 : 0) + (slowDOL > 0.05);
  return w;
}

// Values are clamped to 0..255 before being stored as bytes, and all three patches go to the file
// named in slot 1 through a single PatchDataFile call.
bool WriteWarningsToHeader(int32_t Byte241, int32_t Byte242, int32_t ModeKHZ) {
  const auto byte = [](int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
  const files::tBytePatch patches[] = {{kRiskVersionByte, {2}},
                                       {kWarningsByte, {byte(Byte241), byte(Byte242)}},
                                       {kModeByte, {byte(ModeKHZ)}}};
  const files::tPatchResult r = files::PatchDataFile(files::Fs[1].Name, patches);
  if (!r.Ok) files::AddErrorsMemoLine("File warnings not written: " + r.Error);
  return r.Ok;
}

// The mode is computed once and used both for the off-target test and for byte 244. The header
// write's result is not checked, so the text is returned even when the write fails.
std::string EvaluateVN3Warnings(const tWarningTallies& t) {
  const int32_t mode = NBHFmodeOf(t);
  const tWarnings w = EvaluateWarnings(t, mode, files::Fs[1].NBHFtargetMode);
  std::string s = std::to_string(w.RiskSum);
  for (bool h : w.Holds) s += h ? "\t1" : "\t0";
  WriteWarningsToHeader(w.Byte241(), w.Byte242(), mode);
  return s;
}

// FileColumns recomputes the same mode from the same tallies. Str3 is cleared on every call, and
// the memo line is added only when the caller is the batch's button.
void TallyVN3Warnings(Object* Caller, tStringArr& Texts) {
  const tWarningTallies t = TallySlot1();
  Texts.Str2 = EvaluateVN3Warnings(t);
  Texts.Str1 = FileColumns(t, NBHFmodeOf(t));
  Texts.Str3.clear();
  if (files::IsMainWindowControl(Caller, "ApplyV2errorBtn")) files::AddDataMemoLine(Texts.Str1 + "\t" + Texts.Str2);
}

// All slots are closed before each file so that it can open in slot 1. A stop request is seen only
// after a whole file is done, and Texts keep the last file tallied.
void GenerateVN3Warnings(bool JustClassified, Object* Caller, tStringArr& Texts) {
  if (JustClassified) {
    TallyVN3Warnings(Caller, Texts);
    return;
  }
  const std::vector<std::string> names = ChooseVN3Files();
  ExportHeaderWritten = false;
  files::StopRequested = false;
  if (auto* stop = files::MainWindowControl<Control>("StopShowBtn")) stop->SetHint(StopButtonHint);
  files::BatchRunning = true;
  desktop().SetCursor(Cursor::HourGlass);
  const auto n = static_cast<int32_t>(names.size());
  for (int32_t i = 0; i < n; ++i) {
    if (files::NofOpenFiles > 0) files::CloseAllFileSlots();
    const std::string progress = "Revising warnings in file " + std::to_string(i + 1) + " of " + std::to_string(n);
    files::SetMainWindowCaption("BigLbl", progress);
    files::SetMainWindowCaption("DataPosnLbl", progress);
    ProcessMessages();
    WarningsOfFile(names[static_cast<size_t>(i)], Caller, Texts);
    if (files::StopRequested) break;
  }
  files::BatchRunning = false;
  files::SetMainWindowCaption("DataPosnLbl", "");
}

// Nothing starts while mapping, train finding or a batch is running. The long-job object lives
// until the batch returns.
void TF_ApplyV2errorBtnClick(Object* Sender) {
  if (files::FileMappingInProgress || files::TrainFinderBusy || files::BatchRunning) return;
  files::AddDataMemoLine(BatchResultHeader(26));
  display::TLongJob job;  // ends with EndBatchOperation
  tStringArr texts;
  GenerateVN3Warnings(false, Sender, texts);
}

}  // namespace classifier
