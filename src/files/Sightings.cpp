// Sightings from the Results memo into the minute records of chosen files.

#include <algorithm>
#include <string>
#include <vector>

#include "files/BatchFileEdits.h"
#include "files/DataFileChanges.h"
#include "files/DiskFiles.h"
#include "files/DisplayCallbacks.h"
#include "files/FileDetails.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/FileReports.h"
#include "files/FileSlot.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/MinuteMaps.h"
#include "files/ProgressBar.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/VnHeader.h"
#include "platform/Controls.h"
#include "platform/TextCodec.h"

namespace files {

namespace {

// WriteAnnotations splits a file's minutes into about this many batches, one patch call and one
// progress step each.
constexpr int kProgressSteps = 120;
// Where a minute's annotation lies: byte 13 of a VN minute record; in an LK minute record the six
// sighting bytes from byte 26, of which the first takes the code.
constexpr int64_t kVnAnnotation = 13;
// AnnotationPatch adds this to MinStarts as a byte offset for LK files, while for VN files it
// multiplies MinStarts by kVnRecordBytes first.
constexpr int64_t kLkAnnotation = 26;
constexpr size_t kLkAnnotationBytes = 6;
constexpr int kVnRecordBytes = 16;
// The names go into the header's eight name places.
constexpr size_t kHeaderNameBytes = 64;

std::string LineText(size_t index, const std::string& line) {
  return "Line " + std::to_string(index + 1) + " of the Results memo: \"" + line + "\"";
}

// Empty when the memo control is not found. Only trailing blank lines are dropped; blank lines in
// between stay and, after the sightings, count as name lines.
std::vector<std::string> ResultsLines() {
  std::vector<std::string> lines;
  if (const auto* memo = MainWindowControl<platform::Memo>("DataMemo"))
    for (int i = 0; i < memo->Lines().Count(); ++i) lines.push_back(memo->Lines()[i]);
  while (!lines.empty() && platform::TrimBlanks(lines.back()).empty()) lines.pop_back();
  return lines;
}

// Whether the sightings reach into the file's span at all.
bool Overlaps(const TFileRec& f, const tSightingsMemo& memo) {
  // Only the first and the last sighting are compared with the file's logged minutes.
  const std::vector<tSighting>& s = memo.Sightings;
  return !s.empty() && s.front().Minute <= f.LastLoggedMin && s.back().Minute >= f.FirstLoggedMin;
}

// One file's new annotation bytes: the sightings in its span (the last of several in one minute
// stays) over every minute cleared. Returns the count written.
int PlaceSightings(const TFileRec& f, const tSightingsMemo& memo, bool oneFile, std::vector<uint8_t>& codes) {
  // Each sighting counts in `written`, also when a later one of the same minute overwrites it.
  // Out-of-span messages appear only when a single file was chosen; for example, FirstLoggedMin
  // 1000 and a sighting at 990 give "precedes start … by 10m".
  int written = 0;
  for (const tSighting& sighting : memo.Sightings) {
    if (sighting.Minute < f.FirstLoggedMin || sighting.Minute > f.LastLoggedMin) {
      if (oneFile)
        ShowTimedMessage(2000, sighting.Minute < f.FirstLoggedMin
                                   ? "Sighting precedes start of " + f.ShortName + " by " +
                                         std::to_string(f.FirstLoggedMin - sighting.Minute) + "m"
                                   : "Sighting after end of " + f.ShortName + " by " +
                                         std::to_string(sighting.Minute - f.LastLoggedMin) + "m");
      continue;
    }
    // The offset from the first logged minute indexes both codes and MinStarts.
    const auto index = static_cast<size_t>(sighting.Minute - f.FirstLoggedMin);
    if (index >= codes.size()) continue;  // a minute the file's records do not reach
    codes[index] = sighting.Code;
    ++written;
    SetMainWindowCaption("BigLbl", std::to_string(written) + " sightings written");
  }
  return written;
}

// A VN patch is the single code byte; an LK patch writes the code and zeros over the other five
// sighting bytes.
tBytePatch AnnotationPatch(const TFileRec& f, size_t minute, uint8_t code) {
  const int64_t start = f.MinStarts[minute];
  if (f.VORN) return {start * kVnRecordBytes + kVnAnnotation, {code}};
  std::vector<uint8_t> bytes(kLkAnnotationBytes, 0);
  bytes[0] = code;
  return {start + kLkAnnotation, bytes};
}

// Writes the annotation bytes in 120 steps of minutes; false (reported) when a write failed.
bool WriteAnnotations(const TFileRec& f, const std::vector<uint8_t>& codes) {
  StartProgressBar("Erasing sightings in " + f.ShortName);
  // For 1000 minutes: (1000 + 119) / 120 = 9 minutes a step, 112 steps. With no minutes the step
  // is 1 and nothing is written.
  const size_t stepMinutes = std::max<size_t>(1, (codes.size() + kProgressSteps - 1) / kProgressSteps);
  bool ok = true;
  // A failed batch ends the loop, and batches written before it stay written.
  for (size_t from = 0; from < codes.size() && ok; from += stepMinutes) {
    std::vector<tBytePatch> patches;
    for (size_t m = from; m < std::min(codes.size(), from + stepMinutes); ++m) patches.push_back(AnnotationPatch(f, m, codes[m]));
    const tPatchResult r = PatchDataFile(f.Name, patches);
    if (!r.Ok) {
      AddErrorsMemoLine("Sightings not written: " + r.Error);
      ShowMsg("Sightings not written\r\n" + r.Error);
      ok = false;
    }
    StepProgressBar();
  }
  EndProgressBar("");
  return ok;
}

bool WriteNames(const TFileRec& f, const tSightingsMemo& memo) {
  // Only LK headers are checked for room. A header without room is reported but counts as success,
  // so the file's minutes are still added.
  if (!f.VORN && f.HdrSizeAsBytes < vnhdr::SpeciesNames + static_cast<int>(kHeaderNameBytes)) {
    AddDataMemoLine(f.ShortName + "\tno room in its header for species names");
    return true;
  }
  const tBytePatch names{vnhdr::SpeciesNames, {memo.NameBlock.begin(), memo.NameBlock.begin() + kHeaderNameBytes}};
  // A one-element span over the single patch.
  const tPatchResult r = PatchDataFile(f.Name, {&names, 1});
  if (r.Ok) return true;
  AddErrorsMemoLine("Species names not written: " + r.Error);
  ShowMsg("Species names not written\r\n" + r.Error);
  return false;
}

bool AcceptsSightings(const std::string& name) {
  // The extension is compared in capitals, so any letter case is accepted; other chosen files are
  // skipped without a message.
  const std::string ext = UpperExtension(name);
  return ext == ".LK3" || ext == ".VN3" || ext == ".VN1";
}

}  // namespace

std::optional<tSightingsMemo> ParseSightingsMemo(const std::vector<std::string>& lines, std::string& error) {
  tSightingsMemo memo;
  // Fewer than two lines give an empty memo with no error: every chosen file is then only cleared.
  if (lines.size() < 2) return memo;  // nothing to write: the files are only cleared
  size_t i = 0;
  for (; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // A line comparing above "9", such as one starting with a letter, ends the sighting lines.
    if (line > "9") break;
    int32_t minute = 0, code = 0;
    // Any unreadable minute rejects the whole memo, so no file is touched.
    if (!TryStrToInt(std::string(platform::TrimBlanks(line.substr(0, 8))), minute)) {
      error = LineText(i, line) + " has no minute number in characters 1 to 8";
      return std::nullopt;
    }
    // A minute below 1 also ends the sighting lines; that line and those after it are taken as
    // names.
    if (minute < 1) break;
    // For "    1440  12", characters 10 to 12 are " 12", giving code 12. A line of nine characters
    // or fewer has no code.
    if (!TryStrToInt(std::string(platform::TrimBlanks(line.size() > 9 ? line.substr(9, 3) : "")), code) || code < 0 ||
        code > 255) {
      error = LineText(i, line) + " has no code of 0 to 255 in characters 10 to 12";
      return std::nullopt;
    }
    memo.Sightings.push_back({minute, static_cast<uint8_t>(code)});
  }
  if (memo.Sightings.empty()) {
    error = LineText(0, lines[0]) + " is not a sighting";
    return std::nullopt;
  }
  // Each remaining line k, converted to Latin-1, is written from byte 8·k until its bytes or
  // NameBlock run out.
  for (size_t k = 0; i < lines.size(); ++i, ++k) {
    memo.HasNames = true;
    const std::string bytes = platform::Utf8ToLatin1(lines[i]);
    for (size_t j = 0; j < bytes.size() && 8 * k + j < memo.NameBlock.size(); ++j)
      memo.NameBlock[8 * k + j] = static_cast<uint8_t>(bytes[j]);
  }
  return memo;
}

void TF_AddSightingsDataBtnClick(platform::Object*) {
  // Returns at once while a batch run, train finding or minute mapping is under way.
  if (BatchRunning || TrainFinderBusy || FileMappingInProgress) return;
  std::string error;
  const std::optional<tSightingsMemo> memo = ParseSightingsMemo(ResultsLines(), error);
  if (!memo) {
    ShowMsg(error + "\r\nNo file changed.");
    return;
  }
  // Each chosen file is opened in slot 1, so every slot is closed first.
  CloseAllFileSlots();
  const std::vector<std::string> names = ChooseFilesForBatch(
      {.FilterIndex = OpenFilterYebFiles,
       .Title = "Select the LK3, VN3, or VN1 files that will receive these sightings data",
       .FoldersAllowed = false});
  if (names.empty()) return;
  int annotated = 0;
  {
    TJobFrame job;
    for (size_t i = 0; i < names.size(); ++i) {
      if (!AcceptsSightings(names[i])) continue;
      if (job.Poll()) break;
      OpenFileInSlot(names[i], 1, false);
      const TFileRec& f = Fs[1];
      if (!f.Open) {
        AddDataMemoLine("ERROR\t\t" + names[i]);
        continue;
      }
      if (f.FileType == ftLK3 && f.LK3version < 2) {
        ShowMsg(f.ShortName + "This LK3 file version is too early to support this feature.");
        return;  // the run ends here; the frame ends the batch
      }
      if (!f.VORN && f.RecBytes < kLkAnnotation + static_cast<int>(kLkAnnotationBytes)) {
        AddDataMemoLine(f.ShortName + "\trecords too short to hold sightings");
        CloseFileSlot(1);
        continue;
      }
      // Builds MinStarts and MinStartsWritten, which codes and AnnotationPatch depend on.
      MapFileMinutes(1, true, f.VORN);
      // Every mapped minute starts at code 0, so minutes without a sighting have any earlier
      // annotation erased.
      std::vector<uint8_t> codes(static_cast<size_t>(std::max(0, f.MinStartsWritten)), 0);
      int written = 0;
      const bool overlaps = Overlaps(f, *memo);
      if (overlaps) {
        SetMainWindowCaption("AddSightingsDataBtn", "File " + std::to_string(i + 1) + " of" + std::to_string(names.size()));
        written = PlaceSightings(f, *memo, names.size() == 1, codes);
      }
      // A file's sightings count only when its annotations were written and, if names were due,
      // its names as well. Names are due only for an overlapping file when the memo had name
      // lines.
      if (WriteAnnotations(f, codes) && (!overlaps || !memo->HasNames || WriteNames(f, *memo))) annotated += written;
      CloseFileSlot(1);
    }
  }
  SetMainWindowCaption("BigLbl", "Sightings written to file               ");
  SetMainWindowCaption("AddSightingsDataBtn", "Add sightings to files");
  RefreshFileDetailsPage();
  // The total counts sightings placed, not distinct minutes.
  ShowMsg(std::to_string(annotated) + " minutes annotated");
}

}  // namespace files
