/*
 * Classifies the VN1 file in slot 1 and writes its VN3 train file, driven by
 * RunTrainClassifierOnFile. That call sets up the file, begins the VN3 file from the VN1 header,
 * and runs ProcessAllMinutes. For each minute, the loop reads the records, clusters the clicks,
 * seeks trains, writes the minute, steps the progress bar and clears the minute's clicks and
 * trains. A finished file is then reopened, mapped and checked for warnings. Two file-scope
 * structs carry state within a file: gRun holds progress, gAhead holds read-ahead bytes, and
 * InitClassifierForFile resets both. Any failure ends in AbortClassifierFile.
 */
#include "classifier/ClassifierRun.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "classifier/BatchRun.h"
#include "classifier/ClickClusters.h"
#include "classifier/DetectionFeedback.h"
#include "classifier/Medians.h"
#include "classifier/MinuteIntake.h"
#include "classifier/TrainTracker.h"
#include "classifier/Vn3Warnings.h"
#include "classifier/Vn3Writer.h"
#include "files/DateSerial.h"
#include "files/DiskFiles.h"
#include "files/DisplayCallbacks.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/MinuteMaps.h"
#include "files/ProgressBar.h"
#include "files/SharedState.h"
#include "files/VnHeader.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Services.h"

namespace classifier {

namespace {

using files::Fs;

// Bytes per record; file offsets are record numbers times this.
constexpr int kRecord = 16;
// First byte of a minute record; ReadMinute raises a file fault when the record at a minute's
// start holds anything else.
constexpr uint8_t kMinuteRecord = 254;
constexpr int64_t kMinuteTextGapMs = 250;  // the minute text is redrawn at most four times a second

// Reset to its defaults for each file by InitClassifierForFile.
struct tRunState {
  int64_t stepRecords = 1;     // records per step of the progress bar
  int64_t nextThreshold = 1;   // record count at which the bar steps next
  int32_t stepsDone = 0;
  int64_t recordsPassed = 0;
  int32_t traceX = 0;          // the progress trace: next column and baseline
  int32_t traceY = 0;
  // The minimum marks that no minute text has been drawn yet, so the first minute of a file is
  // always drawn.
  int64_t lastTextMs = std::numeric_limits<int64_t>::min();
};
tRunState gRun;

// The main window and its display area, when there is a main window that shows one.
platform::Form* DrawingWindow() {
  platform::Form* form = platform::app().MainForm();
  const platform::Rect a = files::Display().DisplayArea();
  // Null when there is no main form or the display area has no size; every drawing routine then
  // returns at once.
  return form && a.Width() > 0 && a.Height() > 0 ? form : nullptr;
}

// Only ASCII letters are changed.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The species a file's name hints at: "SON" sonar, else "DOL" dolphin, else "NBHF".
void TakeSpeciesHintFromName(files::TFileRec& f) {
  // Tested in order, so a name holding both SON and DOL gets 3; with no match FileSpN keeps its
  // value.
  const std::string name = Upper(f.ShortName);
  if (name.find("SON") != std::string::npos)
    f.FileSpN = 3;
  else if (name.find("DOL") != std::string::npos)
    f.FileSpN = 1;
  else if (name.find("NBHF") != std::string::npos)
    f.FileSpN = 0;
}

[[noreturn]] void RaiseFileFault(const std::string& what) {
  throw platform::FileError(Fs[1].ShortName + ": " + what);
}

// The file is read ahead a block at a time: the minutes follow one another, and a seek and a read
// for every minute cost more than classifying most of them. Emptied for every file.
struct tReadAhead {
  static constexpr int64_t kBlock = int64_t{1} << 20;
  std::vector<uint8_t> bytes;
  int64_t from = 0;
  int64_t count = 0;
};
tReadAhead gAhead;

// Up to n bytes of slot 1's file from `offset`; fewer only where the file ends.
int64_t ReadVn1(int64_t offset, uint8_t* data, int64_t n) {
  tReadAhead& a = gAhead;
  // Refills unless the whole request lies in the cached block. Example: from 0, count 1048576,
  // offset 1048568, n 16: 1048568 > 1048560, so the block is read again from 1048568.
  if (offset < a.from || offset - a.from > a.count - n) {
    std::fstream& in = Fs[1].Infile;
    in.clear();
    in.seekg(offset);
    if (!in) RaiseFileFault("cannot be read at byte " + std::to_string(offset));
    // At least n bytes, so one read covers a request larger than a block.
    a.bytes.resize(static_cast<std::size_t>(std::max(n, tReadAhead::kBlock)));
    in.read(reinterpret_cast<char*>(a.bytes.data()), static_cast<std::streamsize>(a.bytes.size()));
    a.from = offset;
    // Short only at the file's end; the stream is cleared after so that later seeks still work.
    a.count = in.gcount();
    in.clear();
  }
  // Example: from 1000, count 500, offset 1400, n 16: no refill, 100 bytes remain, clamped to 16.
  const int64_t got = std::clamp<int64_t>(a.from + a.count - offset, 0, n);
  if (got > 0) std::memcpy(data, a.bytes.data() + (offset - a.from), static_cast<std::size_t>(got));
  return got;
}

std::array<uint8_t, files::vnhdr::Size> ReadVn1Header() {
  std::array<uint8_t, files::vnhdr::Size> h{};
  if (ReadVn1(0, h.data(), files::vnhdr::Size) != files::vnhdr::Size) RaiseFileFault("the header cannot be read");
  return h;
}

void SetLabelCaption(const char* name, const std::string& caption) {
  if (auto* label = files::MainWindowControl<platform::Label>(name)) label->SetCaption(caption);
}

// The display area blacked out, ready for the minute text and the progress trace.
void PrepareCanvas() {
  platform::Form* form = DrawingWindow();
  if (!form) return;
  const platform::Rect a = files::Display().DisplayArea();
  platform::Canvas& c = form->GetCanvas();
  c.Brush.Color = platform::clBlack;
  c.Brush.Style = platform::BrushStyle::Solid;
  c.FillRect({a.Left, a.Top, form->ClientWidth(), a.Bottom});
  c.Pen.Style = platform::PenStyle::Solid;
  c.Font.SetHeight(20);
  c.Font.Color = platform::clWhite;
}

void DrawMinuteText(int32_t minutes) {
  platform::Form* form = DrawingWindow();
  if (!form) return;
  const int64_t now = platform::NowMs();
  // Example: text drawn at 1000 ms; a call at 1200 is skipped, one at 1250 draws.
  if (gRun.lastTextMs != std::numeric_limits<int64_t>::min() && now - gRun.lastTextMs < kMinuteTextGapMs) return;
  gRun.lastTextMs = now;
  const platform::Rect a = files::Display().DisplayArea();
  const auto* pages = files::MainWindowControl<platform::Control>("pp");
  platform::Canvas& c = form->GetCanvas();
  c.Font.SetSize(10);
  c.Font.Color = platform::clWhite;
  c.Brush.Color = platform::clBlack;
  c.Brush.Style = platform::BrushStyle::Solid;
  // The text sits at the top of the control "pp" when it exists.
  c.TextOut(a.Left + 20, pages ? pages->Top() : a.Top, std::to_string(MinuteIdx) + "  of  " + std::to_string(minutes));
}

void StepProgress() {
  // Steps once per threshold passed. Example: step 100, next 100, records 350: three steps, next
  // becomes 400.
  while (gRun.nextThreshold < gRun.recordsPassed) {
    ++gRun.stepsDone;
    files::StepProgressBar();
    gRun.nextThreshold += gRun.stepRecords;
  }
}

// Reads minute MinuteIdx: its minute record into the start of OutMinuteBuf, and its click and wave
// records into RawMinuteBuf, at most the buffer's capacity; records beyond it are passed over. The
// record after the last one read stays in the buffer as it stands in the file (the next minute
// record), so that a look beyond the minute's records finds no wave record of an earlier minute.
void ReadMinute(const files::TFileRec& f) {
  // MinStarts holds record numbers; a minute runs from its start up to the next minute's start.
  // The first record is the minute record, so n counts the others, never below 0.
  const int64_t start = f.MinStarts[static_cast<std::size_t>(MinuteIdx - 1)];
  const int64_t next = f.MinStarts[static_cast<std::size_t>(MinuteIdx)];
  const int64_t n = std::max<int64_t>(0, next - start - 1);
  // The minute record counts toward progress too.
  gRun.recordsPassed += n + 1;

  uint8_t* minute = OutMinuteBuf.At(0, kRecord);
  if (ReadVn1(start * kRecord, minute, kRecord) != kRecord || minute[0] != kMinuteRecord)
    RaiseFileFault("no minute record at record " + std::to_string(start) + " (minute " + std::to_string(MinuteIdx) +
                   " of the minute index)");
  // Byte 3 and the flag bit are counted before ResetMinuteHeaderBytes clears some bytes.
  if (minute[3] > 30) ++FileResults.NminsAngleOver30;
  if (minute[14] & 0x08) ++FileResults.MinsTruncated;
  ResetMinuteHeaderBytes();

  const int64_t capacity = RawMinuteBuf.Length() / kRecord;
  // One record of room is kept for the record after the minute. Example: n 10, capacity 1000: kept
  // 10, wanted 11, so the next minute record is read as well. With n 1200, kept 999 and wanted
  // 1000.
  const int64_t kept = std::min(n, capacity - 1);
  const int64_t wanted = std::min(n + 1, capacity);
  uint8_t* raw = RawMinuteBuf.At(0, wanted * kRecord);
  const int64_t got = ReadVn1((start + 1) * kRecord, raw, wanted * kRecord);
  // Only the extra record may be missing, as at the end of the file.
  if (got < kept * kRecord)
    RaiseFileFault("the file ends inside minute " + std::to_string(MinuteIdx) + " of the minute index");
  // Any part of the request past the file's end is filled with 255 bytes.
  std::memset(raw + got, 255, static_cast<std::size_t>(wanted * kRecord - got));
  MinuteRecordCount = static_cast<int32_t>(kept);
}

void ClearMinute() {
  // Empties clicks up to one past the minute's last click, but not past the array's end.
  Clks.Fill(0, std::min<int64_t>(Clks.Length() - 1, int64_t{CurMinute.NClks} + 1), EmptyClick);
  const int32_t used = NTrnSlotsUsed;
  // Only slots holding clicks are vacated; the count is reset afterwards.
  for (int32_t s = 1; s <= used; ++s)
    if (Trains[s].Nin > 0) VacateTrainSlot(s);
  NTrnSlotsUsed = 0;
}

void ProcessMinute(const files::TFileRec& f, int32_t minutes) {
  CurMinute = CurMinuteTemplate;
  CurMinute.Minute = f.FirstLoggedMin + MinuteIdx - 1;
  ReadMinute(f);
  // A stride below 1 counts as 1, so every minute is classified. With 3, minutes 3, 6, 9 and so on
  // are classified, and the others are still written.
  const bool onStride = MinuteIdx % std::max(1, Settings.MinsOffStride) == 0;
  // Minutes of four or fewer records are written unclassified.
  if (MinuteRecordCount > 4 && onStride) {
    DrawMinuteText(minutes);
    if (ReadMinuteClicks() && ClusterMinuteClicks()) FindTrainsInMinute();
  }
  WriteMinuteToVN3();
  StepProgress();
  ClearMinute();
  // Window messages are handled every eighth minute (7, 15, …), so a press of the stop button is
  // seen.
  if (MinuteIdx % 8 == 7) platform::ProcessMessages();
}

// The minute maps beside the VN1 file: its own and the one of its VN3 file, which no longer fits.
void RemoveInputMaps() {
  for (const char* ext : {".v1m", ".v3m"}) {
    std::string error;
    // A failed removal is reported in the memo and does not stop the file.
    if (!files::RemoveSiblingFiles(Fs[1].Name, ext, error)) files::AddDataMemoLine(error);
  }
}

platform::Color TraceColour() {
  // The first species found, in this order, sets the colour.
  if (CurMinute.NinSureHP > 0) return platform::Rgb(93, 30, 255);
  if (CurMinute.NinSureDOL > 0) return platform::Rgb(225, 140, 0);
  if (CurMinute.NinSonar > 0) return platform::clMaroon;
  if (CurMinute.NinUnclassed > 0) return platform::clSilver;
  return platform::clGray;
}

}  // namespace

// LastSonarPkPRF carries from file to file until a new run begins.
void BeginClassifierRun() { LastSonarPkPRF = 0; }

double NowAsDateTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const double fraction = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(t)).count();
  // Seconds since local midnight, with the sub-second fraction. Example: 18:00:00 adds 0.75 of a
  // day.
  const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
  return files::DateToSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) + seconds / 86'400.0;
}

void StartProgressTrace() {
  const platform::Rect a = files::Display().DisplayArea();
  gRun.traceX = a.Left + 2;
  gRun.traceY = a.Bottom - 50;
}

void InitClassifierForFile() {
  files::TFileRec& f = Fs[1];
  // Drops the earlier file's cached bytes, so the new file is never served them.
  gAhead.count = 0;
  TakeSpeciesHintFromName(f);
  SizeClassifierArrays(f.FileMinutecountLimit, f.MinStartsWritten);
  FileResults = tTNfileProcessRec{};
  FileResults.MinStarts = f.MinStartsWritten;
  FileResults.ErrorReport = files::ReadErrorReports[1];

  gRun = tRunState{};
  // About 120 bar steps per file. Example: 1,920,000 bytes is 120,000 records, a step of 1000;
  // files under 1920 bytes step every record.
  gRun.stepRecords = std::max<int64_t>(1, f.InFileSize / kRecord / 120);
  gRun.nextThreshold = gRun.stepRecords;
  // Ending then starting resets the bar for this file.
  files::EndProgressBar("");
  files::StartProgressBar("");
  files::StopRequested = false;
  if (auto* stop = files::MainWindowControl<platform::Control>("StopShowBtn")) stop->SetHint(StopButtonHint);
  StartProgressTrace();
  BuildAmpExpand();
  PrepareCanvas();
}

void ResetMinuteHeaderBytes() {
  uint8_t* m = OutMinuteBuf.At(0, kRecord);
  // Byte 14 is taken after the clearing, which leaves it untouched.
  for (int b : {1, 2, 6, 8, 9, 13}) m[b] = 0;
  CurMinute.DeadbandByte = m[14];
}

bool ProcessAllMinutes() {
  const files::TFileRec& f = Fs[1];
  const int32_t minutes = f.MinStartsWritten;
  // ReadMinute reads MinStarts[MinuteIdx], so the index needs minutes + 1 entries.
  if (minutes < 0 || f.MinStarts.size() <= static_cast<std::size_t>(minutes)) files::RaiseRangeError("minute index");
  FileResults.ProcessStartTime = NowAsDateTime();
  CurMinute = CurMinuteTemplate;
  Clks.Fill(0, Clks.Length() - 1, EmptyClick);
  // A file with no minutes counts as completed.
  bool completed = minutes == 0;
  MinuteIdx = 0;
  HoldVN3Output(true);
  while (MinuteIdx < minutes) {
    ++MinuteIdx;
    ProcessMinute(f, minutes);
    // The stop is tested first: a stop during the last minute still ends the file as stopped.
    if (files::StopRequested) {
      files::ShowTimedMessage(4000, "Current file processing ended early by user: " + f.ShortName);
      break;
    }
    if (MinuteIdx >= minutes) {
      completed = true;
      break;
    }
  }
  FileResults.ProcessEndTime = NowAsDateTime();
  // Only a completed file gets medians and a finished VN3 file; its old minute maps are removed. A
  // stopped file's VN3 file is discarded.
  if (completed) {
    MedianKHZofFile();
    FinishVN3File();
    RemoveInputMaps();
  } else {
    DiscardVN3File();
  }
  files::CloseFileSlot(1);
  return completed;
}

bool RunTrainClassifierOnFile() {
  const std::string name = Fs[1].ShortName;
  SetLabelCaption("ClickCountLbl", name);
  // Chooses the memo text: whether the fault came before or after the VN3 file was finished.
  bool made = false;
  try {
    InitClassifierForFile();
    const std::filesystem::path vn3 = files::SiblingFile(Fs[1].Name, ".VN3");
    CreateVN3File(vn3, ReadVn1Header());
    if (!ProcessAllMinutes()) {
      files::AddDataMemoLine("User ended process. No VN3 file was written for " + name +
                             "; an earlier VN3 file is unchanged");
      // ProcessAllMinutes has already closed slot 1 and discarded the VN3 file; only the arrays
      // remain.
      FreeClassifierArrays();
      return false;
    }
    made = true;
    ComputeFileMedians();
    // The finished VN3 file is reopened in slot 1 for mapping, feedback and warnings.
    if (!files::OpenVNFile(vn3.string(), 1, false)) {
      files::AddDataMemoLine(vn3.filename().string() + " not opened");
      AbortClassifierFile();
      return false;
    }
    files::MapVNFile(1, true);
    if (!Settings.BlockFeedback) ApplyDetectionFeedback();
    tStringArr texts;
    GenerateVN3Warnings(true, nullptr, texts);
    files::AddDataMemoLine(BatchResultLine(texts));
    files::CloseFileSlot(1);
    return true;
  } catch (const platform::Abort&) {
    AbortClassifierFile();
    throw;
  } catch (const std::exception& e) {
    AbortClassifierFile();
    files::AddDataMemoLine(made ? name + ": " + e.what()
                                : name + " not classified: " + e.what() +
                                      ". No VN3 file was written; an earlier VN3 file is unchanged");
    return false;
  }
}

void AbortClassifierFile() {
  files::CloseFileSlot(1);
  DiscardVN3File();
  FreeClassifierArrays();
}

void DrawClassifierProgress() {
  platform::Form* form = DrawingWindow();
  if (!form) return;
  const platform::Rect a = files::Display().DisplayArea();
  platform::Canvas& c = form->GetCanvas();
  // Within 20 pixels of the right edge, the area above the baseline is blacked out and the trace
  // restarts at the left.
  if (gRun.traceX > form->ClientWidth() - 20) {
    c.Brush.Color = platform::clBlack;
    c.Brush.Style = platform::BrushStyle::Solid;
    c.FillRect({a.Left, a.Top, form->ClientWidth(), gRun.traceY + 2});
    StartProgressTrace();
  }
  // Half the class 2 and 3 train clicks, at least 2. Example: 30 gives 15; none gives 2.
  const int32_t h = std::max(4, CurMinute.TrnClxByQclass[2] + CurMinute.TrnClxByQclass[3]) / 2;
  c.Pen.Color = TraceColour();
  c.Pen.Width = 1;
  c.Pen.Style = platform::PenStyle::Solid;
  c.MoveTo(gRun.traceX, gRun.traceY);
  // The line never rises above 20 pixels below the display area's top.
  c.LineTo(gRun.traceX, std::max(a.Top + 20, gRun.traceY - h));
  c.Pen.Color = platform::clGray;
  // The grey baseline is redrawn from the left edge to the current column.
  c.MoveTo(a.Left + 2, gRun.traceY);
  c.LineTo(gRun.traceX, gRun.traceY);
  ++gRun.traceX;
}

}  // namespace classifier
