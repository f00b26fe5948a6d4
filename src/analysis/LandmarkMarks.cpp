/*
 * Writes a landmark search's scores into the searched VN3 or LK3 file in place, at byte positions
 * taken from the slot's minute map. Each writer zeroes the header count, builds one mark byte per
 * written minute from the scores, rewrites each minute record's mark byte through
 * WriteMinuteMarks, then writes the final count and flushes. Every step returns through Failed on
 * error, so the first failure ends the writer.
 */
#include "analysis/LandmarkMarks.h"

#include <algorithm>

#include "files/FileReports.h"
#include "files/FileSlot.h"
#include "files/HeaderFields.h"
#include "files/LkHeader.h"
#include "files/Messages.h"
#include "files/RecordStream.h"
#include "files/VnHeader.h"

namespace analysis {

namespace {

constexpr const char* kClearingFailed = "Error clearing LandMark Sequence marker bytes";
constexpr const char* kMarkingFailed = "Landmark sequence marks not written";

// The full path and reason go to the Errors memo; LK3 files then get ShowMsg and VN3 files a 5000
// ms timed message. Returning false lets callers end with it.
bool Failed(const files::TFileRec& f, const char* notice, const std::string& reason, bool lisk) {
  files::AddErrorsMemoLine(std::string(notice) + ": " + f.Name + ": " + reason);
  if (lisk) files::ShowMsg(std::string(notice) + ": " + f.ShortName);
  else files::ShowTimedMessage(5000, std::string(notice) + ": " + f.ShortName);
  return false;
}

bool WriteByte(files::TFileRec& f, int64_t pos, uint8_t value) {
  errno = 0;
  return files::WriteAt(f.Infile, pos, &value, 1);
}

// Zero or fewer lines give 255, the value for none; more than 254 is held at 254, so 300 lines
// write 254.
uint8_t HeaderCount(int32_t lines) { return lines <= 0 ? 255 : static_cast<uint8_t>(std::min(lines, 254)); }

// The minute records' mark bytes: `value(i)` for minute i; a record that is not a minute record
// where the map places it stops the marks before anything is written there.
template <class Value>
bool WriteMinuteMarks(files::TFileRec& f, int64_t recordBytes, int64_t unit, int markByte, int kindByte, Value value,
                      bool lisk) {
  std::vector<uint8_t> record(static_cast<size_t>(recordBytes));
  for (int32_t i = 0; i < f.MinStartsWritten && i < static_cast<int32_t>(f.MinStarts.size()); ++i) {
    // The map entry times unit gives the byte: a VN3 entry of 100 with unit 16 is read at byte
    // 1600.
    const int64_t at = f.MinStarts[static_cast<size_t>(i)] * unit;
    if (files::ReadAt(f.Infile, at, record.data(), recordBytes) != recordBytes || record[kindByte] != 254)
      return Failed(f, kClearingFailed, "no minute record at byte " + std::to_string(at), lisk);
    const uint8_t want = value(i);
    if (record[markByte] != want && !WriteByte(f, at + markByte, want))
      return Failed(f, kClearingFailed, files::SystemErrorText(), lisk);
  }
  return true;
}

bool Writable(files::TFileRec& f, bool lisk) {
  if (!f.Open || f.OpenedReadOnly) return Failed(f, kClearingFailed, "the file is open for reading only", lisk);
  files::NoteDataFileWrite();
  return true;
}

}  // namespace

bool WriteLandmarkMarksVN3(int FN, const std::vector<tScoreRec>& scores, int32_t lines) {
  files::TFileRec& f = files::Fs[FN];
  if (!Writable(f, false)) return false;
  if (!WriteByte(f, files::vnhdr::nLandmarks, 0)) return Failed(f, kClearingFailed, files::SystemErrorText(), false);
  // Index is the minute less FirstLoggedMin; scores outside the written minutes are dropped, a
  // later score for a minute replaces an earlier one, and each is clamped to 0..15 and moved to
  // the high four bits, so 9 becomes 144.
  std::vector<uint8_t> marks(static_cast<size_t>(std::max(f.MinStartsWritten, 0)), 0);
  for (const tScoreRec& s : scores) {
    const int64_t i = int64_t{s.Mn} - f.FirstLoggedMin;
    if (i >= 0 && i < static_cast<int64_t>(marks.size()))
      marks[static_cast<size_t>(i)] = static_cast<uint8_t>(std::clamp(s.Score, 0, 15) * 16);
  }
  // VN3 minute records are 16 bytes, kind in byte 0, mark in byte 6.
  if (!WriteMinuteMarks(f, 16, 16, 6, 0, [&](int32_t i) { return marks[static_cast<size_t>(i)]; }, false)) return false;
  if (!WriteByte(f, files::vnhdr::nLandmarks, HeaderCount(lines))) return Failed(f, kMarkingFailed, files::SystemErrorText(), false);
  f.Infile.flush();
  if (!f.Infile) return Failed(f, kMarkingFailed, files::SystemErrorText(), false);
  return true;
}

bool LkFileTakesLandmarks(int FN) {
  const files::TFileRec& f = files::Fs[FN];
  return f.FileType == files::ftLK3 && f.LK3version >= 2 && f.RecBytes > 20;
}

bool WriteLandmarkMarksLK3(int FN, const std::vector<tScoreRec>& scores, int32_t lines) {
  files::TFileRec& f = files::Fs[FN];
  if (!LkFileTakesLandmarks(FN) || f.MinStartsWritten <= 0) return false;
  if (!Writable(f, true)) return false;
  if (!WriteByte(f, files::lkhdr::nLandmarks, 0)) return Failed(f, kClearingFailed, files::SystemErrorText(), true);
  std::vector<uint8_t> marks(static_cast<size_t>(f.MinStartsWritten), 0);
  int32_t p = scores.empty() ? 0 : scores.front().Mn;
  for (const tScoreRec& s : scores) {
    // A gap of more than two minutes between consecutive scores lowers the header count by one,
    // never below 1: scores at minutes 3, 4 and 10 with 3 lines leave 2.
    if (s.Mn - p > 2) lines = std::max(1, lines - 1);
    p = s.Mn;
    // The minute after the sequence's start, as the marks have always been placed; the last
    // minute record is as far as they go.
    const int64_t i = std::clamp<int64_t>(int64_t{s.Mn} + 1, 0, f.MinStartsWritten - 1);
    // The whole byte holds the score, clamped to 0..255; in a 10-minute file a score at minute 9
    // lands in index 9, not 10.
    marks[static_cast<size_t>(i)] = static_cast<uint8_t>(std::clamp(s.Score, 0, 255));
  }
  // LK3 minute records carry the kind in their last byte and the mark in byte 20; map entries are
  // used as byte positions, unit 1.
  if (!WriteMinuteMarks(f, f.RecBytes, 1, 20, f.RecBytes - 1, [&](int32_t i) { return marks[static_cast<size_t>(i)]; },
                        true))
    return false;
  if (!WriteByte(f, files::lkhdr::nLandmarks, HeaderCount(lines))) return Failed(f, kMarkingFailed, files::SystemErrorText(), true);
  f.Infile.flush();
  if (!f.Infile) return Failed(f, kMarkingFailed, files::SystemErrorText(), true);
  return true;
}

}  // namespace analysis
