/*
 * Opens VN and LK data files into slots of Fs, sets up their minute index and the window, and
 * closes slots again. OpenFileInSlot checks the name, the extension and the write permission, then
 * hands the file to OpenVNFile or OpenLiskFile. Each of these opens a stream, checks the file's
 * size, marks the slot open through TakeStream and decodes the header under OpenOrClose, which
 * closes the slot if anything throws. BatchRunning suppresses most window updates. CloseFileSlot
 * writes back pending changes, closes the stream, frees the slot's buffers and resets it.
 * SetFollowingMinuteFlags rewrites a flag bit in every VN minute record.
 */
#include "files/FileOpen.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "files/DisplayCallbacks.h"
#include "files/FileDetails.h"
#include "files/FileReports.h"
#include "files/FileWarnings.h"
#include "files/FileSlot.h"
#include "files/HeaderFields.h"
#include "files/LkHeader.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/MinuteMaps.h"
#include "files/PartFile.h"
#include "files/ProgressBar.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/DiskFiles.h"
#include "files/VnHeader.h"
#include "files/WavIndex.h"
#include "platform/Controls.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"

namespace files {

namespace {

namespace fs = std::filesystem;

constexpr int64_t kVnSmallest = 1040;  // a header and one record
constexpr int64_t kLkSmallest = 390;
// A logged span shorter than the bound gets an index sized to it (see SizeMinuteIndex). A longer
// span gets the start-up size, and for LK files it also forces a mapping.
constexpr int64_t kVnSpanBound = 1'051'200;
constexpr int64_t kLkSpanBound = 5'000'000;

std::string Numbered(const char* stem, int FN) { return stem + std::to_string(FN); }

void Enable(const std::string& name, bool on) {
  if (auto* c = MainWindowControl<platform::Control>(name)) c->SetEnabled(on);
}
void Caption(const std::string& name, const std::string& text) {
  if (auto* c = MainWindowControl<platform::Control>(name)) c->SetCaption(text);
}
void WindowCaption(const std::string& text) {
  if (platform::Form* f = platform::app().MainForm()) f->SetCaption(text);
}
void ShowPage(const std::string& page) {
  auto* pp = MainWindowControl<platform::PageControl>("pp");
  auto* sheet = MainWindowControl<platform::TabSheet>(page);
  if (pp && sheet) pp->SetActivePage(sheet);
}
void SetCursor(platform::Cursor c) { platform::desktop().SetCursor(c); }

// The controls that need at least one open file.
void EnableFileControls(bool closeAllToo) {
  const bool any = NofOpenFiles > 0;
  if (closeAllToo) Enable("CloseAllFilesBtn", any);
  for (const char* name : {"SaveEndpointsLbl", "DeleteEndPointsLbl", "SaveTextBtn", "CreateCroppedCopyBtn"})
    Enable(name, any);
}

void UpdateSkipHints() {
  for (int s = 1; s <= MaxFileSlots; ++s) {
    auto* box = MainWindowControl<platform::CheckBox>(Numbered("SkipOn", s));
    if (!box) continue;
    // A ticked box names the file it skips on. An unticked box explains what ticking does.
    box->SetHint(box->Checked() ? "Skip on " + Fs[s].ShortName
                                : "  Seek clicks in File" + std::to_string(s) +
                                      ", skipping screens with fewer clicks than minimum number set");
  }
}

// With one file open, a next screen outside its span starts at its first minute. Whatever screen
// was shown before, the next show command starts at the range's start.
void MoveNextScreenIntoSpan(const TFileRec& f) {
  // The screen is moved only when a single file is open. With several files, each may have a
  // different span.
  if (NofOpenFiles == 1 && (ScreenEndTime.Mn < f.FirstProcessMin || ScreenEndTime.Mn > f.LastProcessMin))
    ScreenEndTime = {f.FirstProcessMin, 0};
  ScreenOnShow = tScreenOnShow::FilesOpened;
}

// Minute-start index of a freshly opened file: room for its span, else the start-up size.
void SizeMinuteIndex(TFileRec& f, int64_t bound, int64_t first) {
  const int64_t span = int64_t{f.LastLoggedMin} - f.FirstLoggedMin;
  // For example, FirstLoggedMin 100 and LastLoggedMin 1100 give a span of 1000 and 1010 entries. A
  // LastLoggedMin of 0, or a span at or above the bound, gives 1044 entries. For VN files the
  // entries count 16-byte records (CompleteFollowingFlags multiplies them by 16), so the caller
  // passes the header size in records. LK passes its header size in bytes.
  f.MinStarts.assign(f.LastLoggedMin > 0 && span < bound ? static_cast<std::size_t>(span + 10) : 1044, 0);
  f.MinStarts[0] = first;
}

// Opens the stream; false (reported) when it cannot be created.
bool OpenStream(std::fstream& s, const std::string& name, bool readOnly) {
  const auto mode = readOnly ? std::ios::in | std::ios::binary : std::ios::in | std::ios::out | std::ios::binary;
  UnbufferedSlotStream(s);
  // errno is cleared so that SystemErrorText reports this open's own failure and not an older one.
  errno = 0;
  s.open(name, mode);
  if (s.is_open()) return true;
  ShowTimedMessage(5000, name + " not opened: " + SystemErrorText());
  return false;
}

void TooSmall(const std::string& name) { Caption("DataPosnLbl", name + " is too small to hold any data"); }

// Marks the slot open with the stream; the rest of the opening fills it.
void TakeStream(int FN, std::fstream&& stream, const std::string& name, bool vorn, bool readOnly) {
  // Any file already in the slot is closed first, so that its pending changes are written and its
  // buffers freed before the new stream replaces it.
  if (Fs[FN].Open) CloseFileSlot(FN);
  TFileRec& f = Fs[FN];
  f.Infile = std::move(stream);
  f.OpenedReadOnly = readOnly;
  f.Name = name;
  f.ShortName = f.ShortNameV = fs::path(name).filename().string();
  f.VORN = vorn;
  f.Open = f.InPlay = true;
  // The buffer is reallocated only when its size differs; CloseFileSlot empties it.
  if (static_cast<int32_t>(f.FBuf.size()) != FBufBytes) f.FBuf.assign(FBufBytes, 0);
  // This comes after Open is set, so NofOpenFiles counts the new slot.
  RecountOpenFiles();
}

// Runs the rest of an opening; whatever fails on the way closes the slot again before the error
// goes on to the window's report.
template <class Steps>
bool OpenOrClose(int FN, Steps steps) {
  try {
    return steps();
  } catch (...) {
    // The slot is closed and the hourglass cursor put back before the exception goes on; otherwise
    // a half-decoded slot would stay open.
    CloseFileSlot(FN);
    SetCursor(platform::Cursor::Arrow);
    throw;
  }
}

TFileType VnType(const std::string& ext) {
  if (ext == ".VN1") return ftVN1;
  if (ext == ".VN2") return ftVN2;
  if (ext == ".VN3") return ftVN3;
  return ftUnknown;
}
TFileType LkType(const std::string& ext) {
  if (ext == ".LK1") return ftLK1;
  if (ext == ".LK2") return ftLK2;
  if (ext == ".LK3") return ftLK3;
  return ftUnknown;
}

constexpr const char* kEarlyVN3 =
    "This VN3 file was produced using an early temporary version of the TALVO-F classifier. The VN1 file "
    "should be reprocessed using the current version, available free on Quarnell's website";

bool DecodeAndSetUpVN(int FN) {
  TFileRec& f = Fs[FN];
  // The header must be in HeaderBuf before any of the decoders below read it.
  ReadHeaderIntoBuf(FN, vnhdr::BytesRead);
  DecodeVNLoggerNumber(FN);
  if (!BatchRunning) {
    Display().TF_SetYheightForOneFile();
    Display().TF_EnableVideoButtons();
    Display().TF_SetFileYaxisTypeToItsComboValue(FN);
  }
  DecodeVNHeader(FN);
  const tYEBset& y = f.YEBset;
  if (y.PICcodeMajorVersion > 15)
    Caption("CurrentActivityLbl", AdminMode ? "PIC code v" + y.PICcodeVersionStr + " FPGA code v" + y.FPGAcodeVersionStr
                                            : "opening " + f.ShortName);
  f.ShortNameV = f.ShortName;
  // A VN3 file whose TDAversion header byte is 0 gets "(v0)" added to its displayed name and a
  // warning, outside batch runs only.
  if (f.FileType == ftVN3 && HeaderBuf[vnhdr::TDAversion] == 0 && !BatchRunning) {
    ShowTimedMessage(4000, kEarlyVN3);
    f.ShortNameV = f.ShortName + "(v0)";
  }
  // The first index entry is the record that follows the header.
  SizeMinuteIndex(f, kVnSpanBound, vnhdr::Size / 16);
  if (RefreshMapFiles) MapVNFile(FN, true);
  if (!f.Open) return false;  // the mapping pumps messages: the slot may have been closed meanwhile

  Display().TF_SetFullRange();
  MoveNextScreenIntoSpan(f);
  Enable(Numbered("SkipOn", FN), true);
  if (y.FromWavFileData && !BatchRunning) ReadWavIndexFile(FN);
  WindowCaption("Vorn file  " + f.ShortName);
  RebuildEncounterClassifierNames();
  if (!BatchRunning) {
    UpdateOpenFilesBtnCaption(NofOpenFiles);
    EnableFileControls(true);
    ShowPage("FilesAndDisplay");
    UpdateSkipHints();
  }
  ClearPlotAreaRequest = true;
  RefreshFileDetailsPage();
  SetCursor(platform::Cursor::Arrow);
  // Runs the flag pass only when the header decode left FollowingMinValsSet false.
  if (!f.FollowingMinValsSet) SetFollowingMinuteFlags(FN);
  return true;
}

// Minute records nearer each other than this are read, and written back, in one piece of at most
// kRecordRunBytes: a file of a million minutes then costs some thousand reads and writes.
constexpr int64_t kNearRecordBytes = int64_t{64} << 10;
constexpr int64_t kRecordRunBytes = int64_t{1} << 20;
constexpr int64_t kVnRecordBytes = 16;
constexpr int64_t kMinuteFlagsByte = 10;
constexpr uint8_t kFollowingMinOn = 4;

// The bar of a pass through a large file, as the mapping shows it: about 120 steps over the file's
// bytes, each of which lets the window work; the navigation, which the pass refuses, is off
// meanwhile, and the big caption is put back at the end.
class tFilePassProgress {
 public:
  tFilePassProgress(const TFileRec& f, const std::string& caption) {
    // No bar is shown for files of up to about 1.92 million bytes. For example, 1,920,000 / 16 /
    // 120 = 1000, so there is no bar. With step_ left at 0, Reached and the destructor then do
    // nothing.
    if (f.InFileSize / kVnRecordBytes / 120 <= 1000) return;
    // For example, 12,000,000 bytes give a step every 100,000 bytes.
    step_ = next_ = f.InFileSize / 120;
    if (auto* big = MainWindowControl<platform::Label>("BigLbl")) before_ = big->Caption();
    if (!BatchRunning) Display().TF_DisableVideoButtons();
    StartProgressBar(caption);
  }
  ~tFilePassProgress() {
    if (step_ == 0) return;
    EndProgressBar(before_);
    if (!BatchRunning) Display().TF_EnableVideoButtons();
  }
  tFilePassProgress(const tFilePassProgress&) = delete;
  tFilePassProgress& operator=(const tFilePassProgress&) = delete;
  // The pass has come to byte `at` of the file.
  void Reached(int64_t at) {
    // A pass that jumps over several step boundaries at once takes all of those steps here.
    for (; step_ > 0 && at >= next_; next_ += step_) StepProgressBar();
  }

 private:
  int64_t step_ = 0;
  int64_t next_ = 0;
  std::string before_;
};

// Bit 2 of byte 10 of every minute record but the last, from bit 0 of the next minute's byte 10
// (always set for loggers of PIC code 14 and below). False when it stopped early: at a minute whose
// byte 10 is 255 or cannot be read (the minutes before it are done), at a failed write, or when the
// slot was closed while the window worked.
bool CompleteFollowingFlags(int FN, TRepairWrites& repairs) {
  TFileRec& f = Fs[FN];
  const bool oldLogger = f.YEBset.PICcodeMajorVersion <= 14;
  const int32_t n = f.MinStartsWritten;
  const auto recordAt = [&f](int32_t i) { return f.MinStarts[static_cast<std::size_t>(i)] * kVnRecordBytes; };
  tFilePassProgress progress(f, "Updating timestamps in " + f.ShortName);
  std::vector<uint8_t> run;
  uint8_t previous = 0;     // byte 10 of the minute before, as the file held it
  int64_t previousAt = -1;  // its position in the file
  for (int32_t first = 0; first < n;) {
    int32_t last = first;
    // A run grows while the next record lies after the last one, no more than 64 KiB beyond it,
    // and the whole run stays within 1 MiB. For example, records at bytes 10,000 and 10,016 join
    // one run, but one at 80,000 starts a new run (a 69,984-byte gap).
    while (last + 1 < n && recordAt(last + 1) > recordAt(last) &&
           recordAt(last + 1) - recordAt(last) <= kNearRecordBytes &&
           recordAt(last + 1) + kVnRecordBytes - recordAt(first) <= kRecordRunBytes)
      ++last;
    const int64_t start = recordAt(first);
    run.resize(static_cast<std::size_t>(recordAt(last) + kVnRecordBytes - start));
    // The read may return fewer bytes than the run when it reaches the end of the file; got bounds
    // every access below.
    const int64_t got = start < 0 ? 0 : ReadAt(f.Infile, start, run.data(), static_cast<int64_t>(run.size()));
    int64_t changedFrom = got, changedTo = -1;  // the bytes of the run to write back
    const auto change = [&](int64_t at, uint8_t value) {
      // The byte of the minute before this run's first minute lies in an earlier run, so it is
      // written straight through repairs.
      if (at < start || at >= start + got) return repairs.Write(at, &value, 1);
      run[static_cast<std::size_t>(at - start)] = value;
      changedFrom = std::min(changedFrom, at - start);
      changedTo = std::max(changedTo, at - start);
      return true;
    };
    bool whole = true;
    for (int32_t i = first; i <= last; ++i) {
      const int64_t at = recordAt(i) + kMinuteFlagsByte;
      // The pass stops at a minute whose flag byte was not read or is 255. The first minute's byte
      // is not checked against 255.
      whole = at - start < got && (i == 0 || run[static_cast<std::size_t>(at - start)] != 255);
      if (!whole) break;
      const uint8_t flags = run[static_cast<std::size_t>(at - start)];
      if (i > 0) {
        const bool following = oldLogger || (flags & 1) != 0;
        // For example, a previous byte of 0x01 and a current bit 0 that is set give 0x05. Only a
        // changed byte is written.
        const auto updated = static_cast<uint8_t>(following ? previous | kFollowingMinOn : previous & ~kFollowingMinOn);
        if (updated != previous && !change(previousAt, updated)) return false;
      }
      // previous and previousAt carry over into the next run, so that the first minute of that run
      // updates the last minute of this one.
      previous = flags;
      previousAt = at;
    }
    // All the changes of a run go back in one write, from the first changed byte to the last.
    if (changedTo >= 0 && !repairs.Write(start + changedFrom, run.data() + changedFrom, changedTo - changedFrom + 1))
      return false;
    // The part before the stopping minute has been written back before the pass reports that it
    // stopped early.
    if (!whole) return false;
    progress.Reached(recordAt(last));
    // Stepping the bar lets the window work, and that may close the slot.
    if (!f.Open || f.FBuf.empty()) return false;
    first = last + 1;
  }
  return true;
}

void RefuseOldLK3(int FN) {
  const TFileRec& f = Fs[FN];
  const std::string shortName = f.ShortName;
  ShowTimedMessage(10'000, shortName + " cetacean detection used a wrong setting\r\nYou should recreate it from the LK1 file");
  AddDataMemoLine(shortName + " cetacean detection used a wrong setting");
  // The LK1 file with the same name is put first in the open dialog's list, so the user can reopen
  // and reprocess it.
  if (auto* dialog = MainWindowControl<platform::OpenDialog>("OpenDialog")) {
    fs::path lk1 = f.Name;
    lk1.replace_extension(".LK1");
    if (dialog->Files.empty()) dialog->Files.emplace_back();
    dialog->Files[0] = lk1.string();
  }
  CloseFileSlot(FN);
  ShowPage("Trains");
}

bool DecodeAndSetUpLK(int FN) {
  TFileRec& f = Fs[FN];
  if (!BatchRunning) {
    Display().TF_SetYheightForOneFile();
    Display().TF_EnableVideoButtons();
    Display().TF_SetFileYaxisTypeToItsComboValue(FN);
  }
  if (!ReadLKHeaderStart(FN)) {
    RefuseOldLK3(FN);
    return false;
  }
  SizeMinuteIndex(f, kLkSpanBound, f.HdrSizeAsBytes);
  const int64_t span = int64_t{f.LastLoggedMin} - f.FirstLoggedMin;
  // Mapping runs when the header gives a zero span, a span beyond the bound, or when
  // RefreshMapFiles is set.
  if (f.FirstLoggedMin == f.LastLoggedMin || span > kLkSpanBound || RefreshMapFiles) MapLKFile(FN, true);
  if (!f.Open) return false;  // closed while the mapping pumped messages

  BoundLKStoredSelection(FN);
  Display().TF_SetFullRange();
  DecodeLKHeaderRest(FN);
  Enable(Numbered("SkipOn", FN), true);
  MoveNextScreenIntoSpan(f);
  WindowCaption("Lisk file  " + f.ShortName);
  if (f.FileType == ftLK3) RebuildEncounterClassifierNames();
  if (!BatchRunning) {
    if (auto* group = MainWindowControl<platform::RadioGroup>("WarningsFileNumberGp")) group->SetItemIndex(FN - 1);
    TF_ShowWarningsFromOpenFileBtnClick(nullptr);
    DecodeLKSiteTexts(FN);
  }
  UpdateOpenFilesBtnCaption(NofOpenFiles);
  EnableFileControls(true);
  ShowPage("FilesAndDisplay");
  RefreshFileDetailsPage();
  SetCursor(platform::Cursor::Arrow);
  ClearPlotAreaRequest = true;
  return true;
}

}  // namespace

bool OpenFileInSlot(const std::string& Name, int FN, bool ReadOnly) {
  FastForwardOn = false;
  CompareRunActive = false;
  if (Name.empty()) return false;
  if (ArrayViewActive) {
    ShowMsg("Cancel the array view first");
    return false;
  }
  std::string name = Name;
  const std::string lowerExt = platform::AsciiLower(fs::path(name).extension().string());
  // A .v1m or .v3m name stands for the VN1 or VN3 file beside it, in whatever letter case that
  // file is named.
  if (lowerExt == ".v1m") name = SiblingFile(name, ".VN1").string();
  if (lowerExt == ".v3m") name = SiblingFile(name, ".VN3").string();
  std::error_code ec;
  if (FN < 1 || FN > MaxFileSlots || !fs::is_regular_file(name, ec)) return false;

  const std::string ext = UpperExtension(name);
  // The generation is the second character of the capitalised extension. For example, "a.lk3"
  // gives ".LK3" and 'L', and its last character '3' passes the digit check below.
  const char generation = ext.size() > 1 ? ext[1] : ' ';
  if (generation != 'V' && generation != 'L') return false;
  const char last = name.back();
  if (last < '1' || last > '9') return false;
  // The read-only attribute is the owner's write permission: cleared for an ordinary open of a
  // data file only.
  if (!ReadOnly && !OwnerCanWrite(name)) {
    // The call tries to add the owner's write permission. Only when that fails is the open
    // refused.
    fs::permissions(name, fs::perms::owner_write, fs::perm_options::add, ec);
    if (ec) {
      ShowTimedMessage(5000, name + " is read-only. Copy to hard disc or change status");
      return false;
    }
  }

  if (Fs[FN].Open) CloseFileSlot(FN);
  ++DisplayChanges;
  if (!BatchRunning) {
    // The slot's number turns red while the file opens.
    SlotLabels().SetFileNumberColour(FN, platform::clRed);
    ScalesNeedRedraw = true;
  }
  // The result of either opener is not used here. Whether the slot opened is read from Fs[FN].Open
  // below.
  if (generation == 'V')
    OpenVNFile(name, FN, ReadOnly);
  else
    OpenLiskFile(name, FN);
  UpdateOpenFilesBtnCaption(NofOpenFiles);
  if (Fs[FN].Open) Enable(Numbered("ExportFile", FN), true);
  Display().TF_SetSkipFile();
  return true;
}

bool OpenVNFile(const std::string& Name, int FN, bool ReadOnly) {
  Caption("CurrentActivityLbl", "");
  std::error_code ec;
  if (!fs::is_regular_file(Name, ec)) {
    ShowTimedMessage(6000, "File in OpenDialog.Files list does not exist");
    return false;
  }
  std::fstream stream;
  if (!OpenStream(stream, Name, ReadOnly)) return false;
  // The size is taken after the stream has opened. A size that cannot be read counts as too small.
  const int64_t size = static_cast<int64_t>(fs::file_size(Name, ec));
  if (ec || size < kVnSmallest) {
    TooSmall(Name);
    return false;
  }
  if (!BatchRunning) Display().TF_ClearReportingLabels();
  TakeStream(FN, std::move(stream), Name, true, ReadOnly);
  TFileRec& f = Fs[FN];
  f.InFileSize = size;
  f.FileType = VnType(UpperExtension(Name));
  // VN records are 16 bytes long.
  f.RecBytes = 16;
  f.RecBytesMinus1 = 15;
  f.HdrSizeAsBytes = vnhdr::Size;
  WindowCaption("Vorn.exe");
  SetCursor(platform::Cursor::HourGlass);
  return OpenOrClose(FN, [FN] { return DecodeAndSetUpVN(FN); });
}

bool OpenLiskFile(const std::string& Name, int FN) {
  std::error_code ec;
  if (!fs::is_regular_file(Name, ec)) {
    ShowTimedMessage(6000, "File in OpenDialog.Files list does not exist");
    return false;
  }
  std::fstream stream;
  // A stream that cannot open also closes whatever the slot held. The later refusals leave the
  // slot as it was.
  if (!OpenStream(stream, Name, false)) {
    CloseFileSlot(FN);
    return false;
  }
  const int64_t size = static_cast<int64_t>(fs::file_size(Name, ec));
  if (ec || size < kLkSmallest) {
    TooSmall(Name);
    return false;
  }
  const TFileType type = LkType(UpperExtension(Name));
  if (type == ftUnknown) {
    ShowTimedMessage(5000, "File type not recognised ");
    return false;
  }
  if (!BatchRunning) Display().TF_ClearReportingLabels();
  TakeStream(FN, std::move(stream), Name, false, false);
  Fs[FN].InFileSize = size;
  Fs[FN].FileType = type;
  return OpenOrClose(FN, [FN] { return DecodeAndSetUpLK(FN); });
}

void CloseFileSlot(int FN) {
  TFileRec& f = Fs[FN];
  if (!f.Open) return;
  ++DisplayChanges;
  if (f.WriteBackChangesRequired) WriteBackBuffer(FN);  // a mend or edit not yet in the file
  f.Infile.clear();
  // errno is cleared so that the reason given below belongs to this close.
  errno = 0;
  f.Infile.close();
  // Written records are in the file only once it closed; a slot that only read loses nothing.
  if (f.Infile.fail() && !f.OpenedReadOnly) {
    const std::string reason = errno != 0 ? ErrnoText(errno) : "not closed";
    AddErrorsMemoLine("Close failed: " + f.Name + ": " + reason);
    ShowTimedMessage(3000, f.ShortName + " not closed properly: changes written to it may be lost\r\n" + reason);
  }
  f.Infile.clear();
  f.OpenedReadOnly = false;
  // Swapping with an empty vector releases the memory, not just the contents.
  std::vector<int64_t>().swap(f.MinStarts);
  std::vector<int32_t>().swap(f.SampleMins);
  std::vector<uint8_t>().swap(f.FBuf);
  if (f.WavIndexFileOpen) {
    f.WavIndexFile.close();
    f.WavFileTimes.clear();
  }
  Enable(Numbered("ExportFile", FN), false);
  ScreenDrawn = false;
  ResetFileSlot(FN);
  // The slot is counted again only after ResetFileSlot, so NofOpenFiles no longer includes it.
  RecountOpenFiles();

  if (FN == SeekFN) Display().TF_SetSkipFile();
  Enable(Numbered("SkipOn", FN), false);
  UpdateOpenFilesBtnCaption(NofOpenFiles);
  // Batch runs stop here: the action label, captions and controls of the window are left alone.
  if (BatchRunning) return;

  if (FN == FileForAction) {
    SlotLabels().SetActionLabelColour(FN, platform::clGray);
    FileForAction = 0;
  }
  if (NofOpenFiles == 0) {
    WindowCaption("Vorn.exe   No files Open");
    platform::app().SetTitle("Vorn.exe");
    if (auto* bar = MainWindowControl<platform::Control>("FrontBar")) bar->SetWidth(0);
    Display().TF_ClearReportingLabels();
    for (const char* lbl : {"RangeLbl", "StartSharedTimeLbl", "EndSharedTimeLbl"}) Caption(lbl, "");
    // With false, CloseAllFilesBtn keeps its current state; only the per-file controls are
    // disabled.
    EnableFileControls(false);
  } else {
    Display().TF_SetYheightForOneFile();
    WindowCaption("Vorn.exe");
    EnableFileControls(true);
    ScalesNeedRedraw = true;
  }
  Display().FreeUnusedSpeciesSlots();
  RefreshFileDetailsPage();
}

void CloseAllFileSlots() {
  // No slot is closed while the train finder is busy.
  if (TrainFinderBusy) return;
  for (int FN = 1; FN <= MaxFileSlots; ++FN) CloseFileSlot(FN);
}

void TF_CloseAllFilesBtnClick(platform::Object*) {
  if (FileMappingInProgress) {
    ShowMsg("Files will be closed when file mapping has ended");
    // While a mapping runs, the close is only requested, to be carried out after the mapping ends.
    RequestCloseAllAfterMapping();
    return;
  }
  CloseAllFileSlots();
}

void TF_CloseOneFileClick(platform::Object*) {
  CompareRunActive = false;
  const int FN = Display().GetFNofRightClickMousePosn();
  // A result of 0 (no slot under the pointer) closes nothing.
  if (FN >= 1 && FN <= MaxFileSlots) CloseFileSlot(FN);
  if (Display().TimeUnitShowsSingleClicks()) Display().TF_RefreshBtnClick();
}

void SetFollowingMinuteFlags(int FN) {
  TFileRec& f = Fs[FN];
  if (!f.Open) return;
  // The pass needs the minute index, so an unmapped file is mapped first, and that mapping may
  // close the slot.
  if (!f.Mapped) MapVNFile(FN, true);
  // Files opened read-only, and files with no minute written, are left unchanged.
  if (!f.Open || f.OpenedReadOnly || f.MinStartsWritten < 1) return;
  const tMappingBusy busy;
  TRepairWrites repairs(FN);
  if (!CompleteFollowingFlags(FN, repairs)) return;
  const uint8_t one = 1;
  // The header byte and FollowingMinValsSet are set only after every record is done. A pass that
  // stops early leaves both unset, so a later open runs the pass again.
  if (!repairs.Write(vnhdr::FollowingMinValsSet, &one, 1)) return;
  f.FollowingMinValsSet = true;
  AddErrorsMemoLine("Updated timestamps in " + f.ShortName);
}

void UpdateOpenFilesBtnCaption(int N) {
  static const char* const kCaptions[] = {"Open up to 6 unrelated files", "Open up to 5 unrelated files",
                                          "Open up to 4 unrelated files", "Open up to 3 unrelated files",
                                          "Open up to 2 unrelated files", "Open 1 file",
                                          "no file slot free"};
  auto* btn = MainWindowControl<platform::Control>("OpenUnrelatedFilesBtn");
  if (!btn) return;
  // For example, N = 2 gives "Open up to 4 unrelated files". N = 6 gives "no file slot free" and
  // disables the button. Any N outside 0..6 keeps the old caption and enables the button.
  if (N >= 0 && N <= 6) btn->SetCaption(kCaptions[N]);
  btn->SetEnabled(N != 6);
}

}  // namespace files
