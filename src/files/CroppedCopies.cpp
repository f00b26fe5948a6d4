/*
 * Makes cropped copies of open data files: the minutes of the display range
 * RangeStartMin..RangeEndMin, or the whole file when the range covers it. A copy is planned as a
 * new header, a run of source bytes found through the slot's minute index and an end block of 0xFF
 * bytes, then written through tPartFile, which gives it its name only when finished. Names made
 * during a run are kept in gMadeThisRun so later copies pick a new "_n" name instead of replacing
 * them; BeginCopyRun clears that set and comes first in each run.
 */
#include "files/CroppedCopies.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "files/DisplayCallbacks.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/FileReports.h"
#include "files/FileSlot.h"
#include "files/HeaderInts.h"
#include "files/LkHeader.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/MinuteMaps.h"
#include "files/PartFile.h"
#include "files/ProgressBar.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "files/VnHeader.h"
#include "platform/Controls.h"

namespace files {

namespace {

namespace fs = std::filesystem;

constexpr int kProgressSteps = 120;
constexpr uint8_t kEndByte = 0xFF;
constexpr int kVnRecordBytes = 16;
constexpr const char* kCopyButtonCaption = "Create new cropped copies of all open files";

// Copies made since the run began.
std::set<std::string> gMadeThisRun;

// What goes into a copy: a header of its own (none for a whole copy), a run of the source's bytes
// and an end block.
struct tCopyPlan {
  std::vector<uint8_t> Header;
  int64_t From = 0, Bytes = 0;
  std::vector<uint8_t> EndBlock;
};

enum class tCopyOutcome { Made, Stopped, Failed };

void ShowControlPages() {
  auto* pp = MainWindowControl<platform::Control>("pp");
  if (pp && !pp->Visible()) Display().TF_MenuBtnClick();
}

bool SameFileId(const std::string& a, const struct stat& b) {
  struct stat st {};
  return ::stat(a.c_str(), &st) == 0 && st.st_dev == b.st_dev && st.st_ino == b.st_ino;
}

// An existing file the copy must not replace: one this run made, or one a slot has open.
bool Protected(const std::string& name) {
  // A name that does not exist is never protected; an existing one is compared to open slots by
  // device and inode, so another spelling of the same file's path still counts.
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return false;
  if (gMadeThisRun.count(name) > 0) return true;
  for (int FN = 1; FN <= MaxFileSlots; ++FN)
    if (Fs[FN].Open && SameFileId(Fs[FN].Name, st)) return true;
  return false;
}

std::string FreeCopyName(const std::string& name) {
  const fs::path p(name);
  std::string candidate = name;
  // Example: with "x.VN1" taken, "x_2.VN1" is tried, then "x_3.VN1", each suffix built on the
  // original stem rather than stacked.
  for (int n = 2; Protected(candidate); ++n)
    candidate = (p.parent_path() / (p.stem().string() + "_" + std::to_string(n) + p.extension().string())).string();
  return candidate;
}

// Writes the copy through the checked writer; it takes its name only when complete.
tCopyOutcome WriteCopy(const tReadFile& source, const std::string& target, const tCopyPlan& plan,
                       std::string& error) {
  tPartFile out;
  auto fail = [&] {
    error = out.Error();
    out.Abandon();
    return tCopyOutcome::Failed;
  };
  if (!out.Create(target)) return fail();
  if (!plan.Header.empty() && !out.Append(plan.Header.data(), plan.Header.size())) return fail();
  StartProgressBar("Creating cropped copy");
  int steps = 0;
  // The copy goes in blocks of CopyBlockBytes with a stop poll before each; a stop discards the
  // part file, while a failed write abandons it through fail, which first takes its error text.
  for (int64_t done = 0; done < plan.Bytes;) {
    if (Display().PollLongJob()) {
      EndProgressBar("");
      out.Discard();
      return tCopyOutcome::Stopped;
    }
    const int64_t n = std::min(CopyBlockBytes, plan.Bytes - done);
    if (!out.AppendFrom(source.Fd(), plan.From + done, n)) {
      EndProgressBar("");
      return fail();
    }
    done += n;
    // Catches the bar up to done*120/Bytes steps: a quarter of the bytes done means 30 steps in
    // all, so one large block can step several times. A zero Bytes never enters the loop, so there
    // is no division by zero.
    for (const int64_t due = done * kProgressSteps / plan.Bytes; steps < due; ++steps) StepProgressBar();
  }
  EndProgressBar("");
  if (!plan.EndBlock.empty() && !out.Append(plan.EndBlock.data(), plan.EndBlock.size())) return fail();
  if (!out.Finish()) return fail();
  return tCopyOutcome::Made;
}

// The byte range of minutes first..last of slot f, from its minute index; nothing when the index
// does not fit the file.
std::optional<std::pair<int64_t, int64_t>> MinuteBytes(const TFileRec& f, int32_t first, int32_t last,
                                                       int64_t fileSize) {
  // VN entries count 16-byte records and are multiplied by 16; LK entries are byte offsets.
  const int64_t unit = f.VORN ? kVnRecordBytes : 1;
  const int64_t from = int64_t{first} - f.FirstLoggedMin;
  // The end entry is the start of the minute after last, capped at the minute starts written;
  // FirstLoggedMin 1000, first 1010 and last 1019 give entries 10 and 20, ten minutes of bytes.
  const int64_t to = std::min<int64_t>(f.MinStartsWritten, int64_t{last} - f.FirstLoggedMin + 1);
  if (from < 0 || to <= from || to >= static_cast<int64_t>(f.MinStarts.size())) return std::nullopt;
  const int64_t startEntry = f.MinStarts[static_cast<size_t>(from)];
  const int64_t endEntry = f.MinStarts[static_cast<size_t>(to)];
  // The run must lie after the header and inside the file; testing endEntry against fileSize/unit
  // before multiplying keeps the product from overflowing.
  if (startEntry < 0 || endEntry < startEntry || endEntry > fileSize / unit) return std::nullopt;
  if (startEntry * unit < f.HdrSizeAsBytes || endEntry * unit > fileSize) return std::nullopt;
  return std::pair{startEntry * unit, endEntry * unit};
}

// The source's header with the copy's span and stored selection; an LK copy is marked shortened
// and its click count left for the mapper.
bool CopyHeader(const TFileRec& f, const tReadFile& source, int32_t first, int32_t last,
                std::vector<uint8_t>& header) {
  // The header is the source's own first HdrSizeAsBytes bytes, read whole; a short read fails the
  // copy.
  header.assign(static_cast<size_t>(f.HdrSizeAsBytes), 0);
  if (ReadAllAt(source.Fd(), header.data(), f.HdrSizeAsBytes, 0) != f.HdrSizeAsBytes) return false;
  // The vnhdr offsets are written for LK headers too: the used-error version byte is zeroed and
  // the logged and stored processing spans set to first..last through WriteBigEndian.
  header[vnhdr::UsedErrorVersion] = 0;
  WriteBigEndian(header, vnhdr::FirstLoggedMin, first, 4);
  WriteBigEndian(header, vnhdr::StoredFirstProcessMin, first, 4);
  WriteBigEndian(header, vnhdr::LastLoggedMin, last, 4);
  WriteBigEndian(header, vnhdr::StoredLastProcessMin, last, 4);
  if (!f.VORN) {
    header[lkhdr::Shortened] = 1;
    WriteBigEndian(header, lkhdr::NloggedClx, 0, 4);
  }
  return true;
}

// Changes the slots hold for the file go into it before its bytes are copied.
void WriteBackPending(const std::string& name) {
  // Every open slot on this name with unsaved changes is written back first, so the bytes read
  // next include them.
  for (int FN = 1; FN <= MaxFileSlots; ++FN)
    if (Fs[FN].Open && Fs[FN].Name == name && Fs[FN].WriteBackChangesRequired) WriteBackBuffer(FN);
}

// Only a made copy returns true and is recorded for the run; a stop is noted in the data memo, a
// failure in the errors memo and a 60-second message.
bool Report(tCopyOutcome outcome, const std::string& target, const std::string& error) {
  if (outcome == tCopyOutcome::Made) {
    gMadeThisRun.insert(target);
    return true;
  }
  if (outcome == tCopyOutcome::Stopped) {
    AddDataMemoLine("Stopped: " + target + " not created");
  } else {
    AddErrorsMemoLine("Copy failed: " + target + ": " + error);
    ShowTimedMessage(60'000, "Failed to create copy file " + target + "\r\n" + error);
  }
  return false;
}

// True when a lower slot has the same name open, so a file held by several slots is copied once.
bool SlotHeldEarlier(int FN) {
  for (int k = 1; k < FN; ++k)
    if (Fs[k].Open && Fs[k].Name == Fs[FN].Name) return true;
  return false;
}

// One copy of each file open in a slot; a batch that calls it runs it inside its own frame.
void CopyOpenFiles(platform::Object* Sender, bool ownFrame) {
  // A frame of its own keeps the slots open; inside a batch none is made, and job.reset ends the
  // own frame before the captions are set.
  std::optional<TJobFrame> job;
  if (ownFrame) job.emplace(tLongJobOptions{.KeepSlots = true});
  SetMainWindowCaption("BigLbl", "Creating copy file");
  SetMainWindowCaption("CreateCroppedCopyBtn", "wait");
  int made = 0;
  for (int FN = 1; FN <= MaxFileSlots; ++FN) {
    if (!Fs[FN].Open || SlotHeldEarlier(FN)) continue;
    if (StopRequested) break;
    SetMainWindowCaption("CreateCroppedCopyBtn", "Copying " + Fs[FN].ShortName);
    if (TF_CreateCroppedCopy(Sender, FN)) ++made;
  }
  job.reset();
  SetMainWindowCaption("BigLbl", made == 1   ? "copy created"
                                 : made == 0 ? "No copies created"
                                             : std::to_string(made) + "copies created");
  SetMainWindowCaption("CreateCroppedCopyBtn", kCopyButtonCaption);
  ShowControlPages();
}

}  // namespace

std::string CroppedCopyName(const std::string& source, int32_t minutes) {
  // Example: "/d/logfile03.VN1" with duration text D becomes "/d/logfile03 PART D.VN1", the part
  // after the last slash then passed through TrimToUnderscores; the last four characters are taken
  // as the extension.
  const size_t cut = source.size() >= 4 ? source.size() - 4 : 0;
  const std::string name = source.substr(0, cut) + " PART " + MinutesToDurationText(minutes) + source.substr(cut);
  const size_t slash = name.rfind('/');
  const size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
  return name.substr(0, fileStart) + TrimToUnderscores(name.substr(fileStart));
}

void BeginCopyRun() { gMadeThisRun.clear(); }

bool TF_CreateCroppedCopy(platform::Object* Sender, int FN) {
  if (FN < 1 || FN > MaxFileSlots || !Fs[FN].Open) return false;
  TFileRec& f = Fs[FN];
  // The copy covers the overlap of the display range with the logged span: range 500..2000 on a
  // file logged 1000..3000 copies 1000..2000, named for 1001 minutes.
  const int32_t first = std::max(RangeStartMin, f.FirstLoggedMin);
  const int32_t last = std::min(RangeEndMin, f.LastLoggedMin);
  if (first > last) {
    ShowTimedMessage(5000, "The time range lies outside " + f.ShortName + ". No copy made.");
    return false;
  }
  const std::string target = FreeCopyName(CroppedCopyName(f.Name, last - first + 1));
  // A range covering the whole file copies the source byte for byte, its own header and end
  // included, and only after a Yes.
  const bool whole = RangeStartMin <= f.FirstLoggedMin && RangeEndMin >= f.LastLoggedMin;
  if (whole && MsgDlgAt("Whole file is selected. Do you wish to copy the whole file?",
                        platform::MsgDlgType::Confirmation, platform::mbYesNo) != platform::mrYes)
    return false;

  WriteBackPending(f.Name);
  const tReadFile source(f.Name);
  if (source.Fd() < 0) return Report(tCopyOutcome::Failed, target, f.Name + ": " + ErrnoText(source.Error()));
  tCopyPlan plan;
  if (whole) {
    SetMainWindowCaption("CreateCroppedCopyBtn", "Copying whole file...");
    plan.Bytes = source.Size();
    std::string error;
    const tCopyOutcome outcome = WriteCopy(source, target, plan, error);
    if (outcome == tCopyOutcome::Made) ShowTimedMessage(3000, "Whole of " + f.ShortName + " copied");
    return Report(outcome, target, error);
  }

  if (!f.Mapped) MapFileMinutes(FN, true, f.VORN);
  const auto bytes = MinuteBytes(f, first, last, source.Size());
  if (!bytes || !CopyHeader(f, source, first, last, plan.Header))
    return Report(tCopyOutcome::Failed, target, f.Name + ": the minute index does not fit the file");
  plan.From = bytes->first;
  plan.Bytes = bytes->second - bytes->first;
  // The end block is one 16-byte record of 0xFF for VN files, or two LK records' worth of 0xFF.
  plan.EndBlock.assign(static_cast<size_t>(f.VORN ? kVnRecordBytes : 2 * f.RecBytes), kEndByte);
  std::string error;
  if (!Report(WriteCopy(source, target, plan, error), target, error)) return false;

  // From the auto-crop each copy is made quietly: no caption, message or page change per file.
  if (!IsMainWindowControl(Sender, "AutoCropBtn")) {
    SetMainWindowCaption("BigLbl", "");
    MainOpenDialog().FileName = target;
    ShowTimedMessage(4000, std::to_string(last - first + 1) + " minutes copied");
    ShowControlPages();
  }
  return true;
}

void TF_CreateCroppedCopyBtnClick(platform::Object* Sender) {
  if (BatchRunning || TrainFinderBusy || FileMappingInProgress) return;
  BeginCopyRun();
  CopyOpenFiles(Sender, true);
}

void TF_SameTimeSpanCopiesBtnClick(platform::Object* Sender) {
  if (BatchRunning || TrainFinderBusy || FileMappingInProgress) return;
  if (!Fs[1].Open) {
    ShowTimedMessage(10'000, "File 1 must be Open");
    return;
  }
  const int32_t targetFirst = Fs[1].FirstLoggedMin, targetLast = Fs[1].LastLoggedMin;
  BeginCopyRun();
  int failures = 0;
  {
    TJobFrame job;  // a batch: every slot is closed now and at its end
    SetMainWindowCaption("BigLbl", "Creating copy files");
    platform::OpenDialog& dialog = MainOpenDialog();
    dialog.FilterIndex = 5;
    dialog.Title = "Open LK3 files to copy";
    dialog.MultiSelect = true;
    const std::vector<std::string> names = dialog.Execute() ? dialog.Files : std::vector<std::string>{};
    for (size_t i = 0; i < names.size(); ++i) {
      if (job.Poll()) break;
      const std::string& name = names[i];
      SetMainWindowCaption("SameTimeSpanCopiesBtn", "Copying " + std::to_string(i + 1) + " of " + std::to_string(names.size()));
      OpenFileInSlot(name, 1, false);
      if (!Fs[1].Open) {
        AddDataMemoLine("ERROR\t\t" + name);
        ++failures;
        continue;
      }
      // Only files covering the whole of File 1's span are copied, each cropped to that span; one
      // starting later or ending earlier is listed and counted as a failure.
      if (Fs[1].FirstLoggedMin > targetFirst || Fs[1].LastLoggedMin < targetLast) {
        AddDataMemoLine(name + "starts later or ends earlier than target time span");
        ++failures;
      } else {
        RangeStartMin = targetFirst;
        RangeEndMin = targetLast;
        // Runs without a frame of its own here; a file whose span equals File 1's exactly counts
        // as whole and asks its Yes/No question.
        CopyOpenFiles(Sender, false);
      }
      CloseFileSlot(1);
    }
  }
  SetMainWindowCaption("CurrentActivityLbl", "Completed");
  if (failures > 0) ShowTimedMessage(2000, "BUT .....  some Files could not be processed");
  SetMainWindowCaption("SameTimeSpanCopiesBtn", "Create copies with same time span");
  SetMainWindowCaption("BigLbl", "completed             ");
}

}  // namespace files
