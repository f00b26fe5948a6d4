#include "files/AppendFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "files/DataFileChanges.h"
#include "files/DiskFiles.h"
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
#include "files/SharedState.h"
#include "files/VnHeader.h"
#include "platform/Controls.h"
#include "platform/TextCodec.h"

namespace files {

namespace {

namespace fs = std::filesystem;

constexpr uint8_t kEndKind = 255;
constexpr uint8_t kMinuteKind = 254;
constexpr int kVnRecord = 16;

// The records of a data file worth appending: whole records from the header's end on, without the
// end records after them. A trailing part of a record is left out and counted.
struct tRecordSpan {
  int64_t Start = 0, End = 0;
  int64_t PartialBytes = 0;
};

tRecordSpan RecordsOf(int fd, int64_t size, int64_t header, int32_t recBytes, int32_t kindOffset) {
  tRecordSpan span;
  span.Start = std::min(header, size);
  span.PartialBytes = (size - span.Start) % recBytes;
  span.End = size - span.PartialBytes;
  std::vector<uint8_t> block;
  while (span.End > span.Start) {
    const int64_t records = std::min<int64_t>((span.End - span.Start) / recBytes, 4096);
    const int64_t from = span.End - records * recBytes;
    block.resize(static_cast<size_t>(records * recBytes));
    if (ReadAllAt(fd, block.data(), static_cast<int64_t>(block.size()), from) !=
        static_cast<int64_t>(block.size()))
      break;
    int64_t kept = records;
    while (kept > 0 && block[static_cast<size_t>((kept - 1) * recBytes + kindOffset)] == kEndKind) --kept;
    span.End = from + kept * recBytes;
    if (kept > 0) break;
  }
  return span;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

std::string ShortNameOf(const std::string& name) { return fs::path(name).filename().string(); }

void ClearDataMemo() {
  if (auto* memo = MainWindowControl<platform::Memo>("DataMemo")) memo->Lines().Clear();
}

void SetAppendCaption(const std::string& caption) {
  if (auto* b = MainWindowControl<platform::Control>("AppendFilesBtn")) b->SetCaption(caption);
}

// The names the user chose, without File 1 itself, which would be read while it is rewritten.
std::vector<std::string> WithoutFile1(const std::vector<std::string>& names) {
  std::vector<std::string> kept;
  for (const std::string& name : names) {
    if (SameFile(name, Fs[1].Name))
      AddDataMemoLine("Skipped\t" + ShortNameOf(name) + "\tthe same file as File 1");
    else
      kept.push_back(name);
  }
  return kept;
}

// File 1's header field of 4 bytes, big-endian, in the copy.
bool PutHeaderInt(tDataFileRewrite& out, int offset, int64_t value) {
  std::array<uint8_t, 4> bytes{};
  WriteBigEndian(bytes, 0, std::clamp<int64_t>(value, 0, INT32_MAX), 4);
  return out.WriteAt(offset, bytes.data(), bytes.size());
}

// File 1 replaced by the copy, when any file went into it, and only then the Results lines of the
// files that went in; what a rewrite that did not finish tells the user. True when File 1 was
// replaced.
bool Finished(tDataFileRewrite& out, const std::vector<std::string>& appendedLines) {
  if (appendedLines.empty() && out.Error().empty() && !out.Stopped()) {
    out.Discard();  // nothing went in: File 1 stays as it is
    return false;
  }
  if (out.Commit()) {
    for (const std::string& line : appendedLines) AddDataMemoLine(line);
    return true;
  }
  if (out.Stopped()) {
    AddDataMemoLine("Stopped: File 1 is unchanged");
  } else {
    AddDataMemoLine("Failed: File 1 is unchanged, no file was appended");
    AddErrorsMemoLine("Append failed: " + out.Error());
    ShowMsg("Files not appended. File 1 is unchanged.\r\n" + out.Error());
  }
  return false;
}

// The old minute map would not fit the longer file.
void RemoveOldMap(const std::string& data, TFileType type) {
  std::string error;
  if (!RemoveSiblingFiles(data, MapExtension(type), error)) AddErrorsMemoLine("Old minute map not removed: " + error);
}

struct tCandidate {
  std::string Name;
  int32_t First = 0, Last = 0;
};

// With gaps kept: the chosen VN1 files that start after File 1, in time order; a file that starts
// inside one taken before is dropped.
std::vector<std::string> InTimeOrderAfterFile1(const std::vector<std::string>& names) {
  std::vector<tCandidate> candidates;
  for (const std::string& name : names) {
    if (UpperExtension(name) != ".VN1" || !OpenVNFile(name, 2, true)) continue;
    const TFileRec& f = Fs[2];
    AddDataMemoLine("Listed\t" + f.ShortName + "\t\t" + std::to_string(int64_t{f.LastLoggedMin} - f.FirstLoggedMin + 1));
    if (f.FirstLoggedMin > Fs[1].LastLoggedMin) candidates.push_back({name, f.FirstLoggedMin, f.LastLoggedMin});
    CloseFileSlot(2);
  }
  std::vector<std::string> ordered;
  int32_t end = Fs[1].LastLoggedMin;
  for (;;) {
    const tCandidate* next = nullptr;
    for (const tCandidate& c : candidates)
      if (c.First > end && (!next || c.First < next->First)) next = &c;
    if (!next) break;
    ordered.push_back(next->Name);
    end = next->Last;
  }
  return ordered;
}

// Empty minute records for the minutes between two files.
bool AppendGapMinutes(tDataFileRewrite& out, int64_t minutes) {
  std::vector<uint8_t> block(static_cast<size_t>(std::min<int64_t>(minutes, 4096)) * kVnRecord, 0);
  for (size_t i = 0; i < block.size(); i += kVnRecord) block[i] = kMinuteKind;
  for (int64_t left = minutes; left > 0;) {
    const int64_t n = std::min<int64_t>(left, 4096);
    if (!out.Append(block.data(), static_cast<size_t>(n * kVnRecord))) return false;
    left -= n;
  }
  return true;
}

// The minutes a VN source really holds, by its minute records: a file cut short holds fewer than
// its header says, and the files after it must follow its last minute. Nothing when unreadable.
std::optional<int64_t> MinuteRecordsIn(const tReadFile& source, const tRecordSpan& span) {
  std::vector<uint8_t> block;
  int64_t minutes = 0;
  for (int64_t at = span.Start; at < span.End;) {
    const int64_t n = std::min<int64_t>(span.End - at, int64_t{4096} * kVnRecord);
    block.resize(static_cast<size_t>(n));
    if (ReadAllAt(source.Fd(), block.data(), n, at) != n) return std::nullopt;
    for (size_t i = 0; i < block.size(); i += kVnRecord) minutes += block[i] == kMinuteKind;
    at += n;
  }
  return minutes;
}

// Appends the records of a source after its header; a partial last record is dropped and noted.
bool AppendRecords(tDataFileRewrite& out, const tReadFile& source, const std::string& name,
                   const tRecordSpan& span) {
  if (span.PartialBytes > 0)
    AddDataMemoLine("Dropped\t" + ShortNameOf(name) + "\t" + std::to_string(span.PartialBytes) +
                    " bytes of an incomplete last record");
  return out.CopyFrom(source.Fd(), name, span.Start, span.End - span.Start);
}

// The VN1 files into the copy of File 1; the number appended, or nothing when File 1 was not
// replaced.
std::optional<int> AppendVnFiles(const std::vector<std::string>& names, bool keepGaps, TJobFrame& job) {
  const std::string file1 = Fs[1].Name;
  tDataFileRewrite out(file1, [&job] { return job.Poll(); });
  out.CopyOriginal(0, RecordsOf(out.OriginalFd(), out.OriginalSize(), vnhdr::Size, kVnRecord, 0).End);
  int64_t last = Fs[1].LastLoggedMin;
  std::vector<std::string> appendedLines;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (UpperExtension(name) != ".VN1" || !OpenVNFile(name, 2, true)) continue;
    SetAppendCaption("File " + std::to_string(i + 1));
    const TFileRec& f = Fs[2];
    const int64_t gap = keepGaps ? std::max<int64_t>(0, int64_t{f.FirstLoggedMin} - last - 1) : 0;
    const tReadFile source(name);
    if (source.Fd() < 0) {
      AddDataMemoLine("Not appended\t" + f.ShortName + "\t" + ErrnoText(source.Error()));
      CloseFileSlot(2);
      continue;
    }
    const tRecordSpan span = RecordsOf(source.Fd(), source.Size(), vnhdr::Size, kVnRecord, 0);
    const std::optional<int64_t> minutes = MinuteRecordsIn(source, span);
    if (!minutes) {
      AddDataMemoLine("Not appended\t" + f.ShortName + "\tits records could not be read");
      CloseFileSlot(2);
      continue;
    }
    if (!AppendGapMinutes(out, gap) || !AppendRecords(out, source, name, span)) {
      CloseFileSlot(2);
      break;
    }
    last += gap + *minutes;
    appendedLines.push_back("Appended\t" + f.ShortName + "\t" + std::to_string(gap) + "\t" + std::to_string(*minutes));
    CloseFileSlot(2);
  }
  const std::vector<uint8_t> end(kVnRecord, kEndKind);
  out.Append(end.data(), end.size());
  PutHeaderInt(out, vnhdr::LastLoggedMin, last);
  PutHeaderInt(out, vnhdr::StoredLastProcessMin, last);
  if (!Finished(out, appendedLines)) return std::nullopt;
  RemoveOldMap(file1, ftVN1);
  return static_cast<int>(appendedLines.size());
}

// The files to append, picked in the open dialog; none (after the notice) when nothing was picked.
std::vector<std::string> PickFiles(int filterIndex, const char* title, const char* nonePicked) {
  platform::OpenDialog& dialog = MainOpenDialog();
  dialog.FilterIndex = filterIndex;
  dialog.Title = title;
  dialog.MultiSelect = true;
  if (dialog.Execute() && !dialog.Files.empty()) return dialog.Files;
  ShowTimedMessage(2000, nonePicked);
  return {};
}

}  // namespace

void TF_AppendFilesBtnClick(platform::Object*) {
  if (MsgDlgAt("Do you wish to copy the first file? The current copy will have the other file(s) added to it.",
               platform::MsgDlgType::Confirmation, platform::mbYesNo) == platform::mrYes) {
    ShowMsg("You can use Copy and Paste in Windows Explorer to do this");
    return;
  }
  if (!Fs[1].Open) {
    ShowMsg("File1 must be open and will be the first file in the new longer file.");
    return;
  }
  if (Fs[1].FileType == ftVN1) {
    const bool keepGaps =
        MsgDlgAt("Do you wish to keep all gaps?", platform::MsgDlgType::Confirmation, platform::mbYesNo) ==
        platform::mrYes;
    TF_AppendFFiles(keepGaps);
  } else if (Fs[1].FileType == ftLK1) {
    ShowMsg("Appending LK1 files is not fully tested. Let Quarnell know if you need this function and it fails!");
    if (MsgDlgAt("Files you select will be appended in alphabetical order to File 1\r\nDo you wish to proceed?",
                 platform::MsgDlgType::Confirmation, platform::mbYesNo) == platform::mrYes)
      TF_AppendCFiles();
  } else {
    ShowMsg("File 1 must be a LK1 or VN1 file");
  }
}

void TF_AppendFFiles(bool KeepGaps) {
  if (!Fs[1].Open) return;
  const std::vector<std::string> picked =
      PickFiles(OpenFilterVN1, "Select one or more VN1 files to append", "No files selected");
  if (picked.empty()) return;
  ClearDataMemo();
  AddDataMemoLine("file\tGap minutes\tNew end time");
  AddDataMemoLine(Fs[1].ShortName);
  std::optional<int> appended;
  {
    TJobFrame job({.KeepSlots = true});
    for (int FN = 2; FN <= MaxFileSlots; ++FN) CloseFileSlot(FN);
    std::vector<std::string> names = WithoutFile1(picked);
    if (KeepGaps) {
      names = InTimeOrderAfterFile1(names);
      if (names.empty()) {
        ShowMsg("None of the files selected start after the open, first, file, so none have been appended.");
        return;
      }
    }
    appended = AppendVnFiles(names, KeepGaps, job);
    CloseAllFileSlots();
  }
  ShowMsg(std::to_string(appended.value_or(0)) + " files appended");
  SetAppendCaption("Append Files");
  ShowResultsPage();
}

void TF_AppendCFiles() {
  if (!Fs[1].Open) return;
  CloseFileSlot(2);
  CloseFileSlot(3);
  std::vector<std::string> names = PickFiles(OpenFilterLK1, "Open LK1 files to be appended to File 1", "No Files selected");
  if (names.empty()) return;
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return platform::AsciiLower(a) < platform::AsciiLower(b);
  });
  for (const std::string& name : names)
    if (fs::path(name).extension() != ".LK1") {
      ShowMsg("Please repeat, selecting only LK1 files");
      return;
    }

  const std::string file1 = Fs[1].Name;
  const int32_t recBytes = Fs[1].RecBytes;
  AddDataMemoLine("Files appended to      " + Fs[1].ShortName);
  {
    TJobFrame job({.KeepSlots = true});
    tDataFileRewrite out(file1, [&job] { return job.Poll(); });
    const int64_t header = Fs[1].HdrSizeAsBytes;
    out.CopyOriginal(0, RecordsOf(out.OriginalFd(), out.OriginalSize(), header, recBytes, recBytes - 1).End);
    // Only the clicks of files that went in are added to File 1's count.
    int64_t clicks = Fs[1].NloggedClx;
    std::vector<std::string> appended;
    for (const std::string& name : WithoutFile1(names)) {
      const tReadFile source(name);
      if (source.Fd() < 0) {
        if (source.Error() != ENOENT) ShowTimedMessage(10'000, name + ": " + ErrnoText(source.Error()));
        continue;
      }
      std::array<uint8_t, lkhdr::MinSize> head{};
      if (ReadAllAt(source.Fd(), head.data(), lkhdr::MinSize, 0) != lkhdr::MinSize) {
        ShowTimedMessage(3000, name + " is too small to hold any data");
        continue;
      }
      const int32_t sourceRecBytes = LkRecordLength(head[lkhdr::RecBytes]);
      const int64_t header = std::max(lkhdr::MinSize, 10 * head[lkhdr::HeaderSize]);
      if (sourceRecBytes != recBytes) {
        ShowTimedMessage(3000, "Record length differs.  File not Appended: " + name);
        continue;
      }
      if (!AppendRecords(out, source, name, RecordsOf(source.Fd(), source.Size(), header, recBytes, recBytes - 1)))
        break;
      clicks += static_cast<uint32_t>(ReadBigEndian(head, lkhdr::NloggedClx, 4));
      appended.push_back(name);
    }
    const std::vector<uint8_t> end(static_cast<size_t>(2 * recBytes), kEndKind);
    out.Append(end.data(), end.size());
    PutHeaderInt(out, lkhdr::NloggedClx, clicks);
    if (Finished(out, appended)) {
      RemoveOldMap(file1, ftLK1);
      MapLKFile(1, true);  // the index, and the header's last minute, of the longer file
    }
    CloseFileSlot(1);
  }
  ShowResultsPage();
}

}  // namespace files
