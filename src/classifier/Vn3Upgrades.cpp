/*
 * Upgrades VN3 files in two ways. UpgradeVn3File writes an unversioned file out as a new one:
 * tMinuteReader hands over each minute's 16-byte records, and UpgradeMinute puts a blank 248
 * record before every 249 train record and gathers each train's click intervals. It then fills
 * those blanks with smoothed intervals (SmoothTrainIntervals, ClearEndBuzz) and slope codes, marks
 * the header version 1 minor 2 and removes the old minute map before the commit.
 * AddSlopesToVn3File patches slope codes into a version 1 file in place and sets the minor version
 * last. AddSmoothedICIs and AddICIslopes run these on an open slot, and the batch button picks the
 * one each file needs.
 */
#include "classifier/Vn3Upgrades.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "display/DisplayRange.h"
#include "display/LongJob.h"
#include "display/MenuPage.h"
#include "files/BatchFileChoice.h"
#include "files/DataFileChanges.h"
#include "files/DiskFiles.h"
#include "files/FileOpen.h"
#include "files/NeighbourServices.h"
#include "files/FileSlot.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/MinuteMaps.h"
#include "files/NumberCodes.h"
#include "files/PartFile.h"
#include "files/ProgressBar.h"
#include "files/SharedState.h"

namespace classifier {

namespace {

// Every record is 16 bytes; byte 0 gives its kind: 254 minute, 255 end, 249 train, 248 smoothed
// interval, and below 185 a click.
constexpr int kRec = 16;
// Records start after a 1024-byte header.
constexpr int64_t kHeaderBytes = 1024;
// 4 MiB per read; also the amount of pending patches at which AddSlopesToVn3File writes them out.
constexpr int64_t kReadChunk = 4 << 20;
// Header offsets of the VN3 version and the minor version.
constexpr int kVersionByte = 284, kMinorVersionByte = 285;

// Halving and eighths of non-negative sums, as logical shifts.
int32_t Shr(int64_t v, int k) { return static_cast<int32_t>(static_cast<uint64_t>(v) >> k); }

// v / d to the nearest integer, halves to even; v >= 0, d > 0.
int32_t DivRoundHalfEven(int64_t v, int64_t d) {
  int64_t q = v / d;
  const int64_t r2 = 2 * (v % d);
  if (r2 > d || (r2 == d && (q & 1))) ++q;
  return static_cast<int32_t>(q);
}

// Saturates at the int32 limits instead of wrapping.
int32_t Narrow(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Reads a file's records minute by minute: each minute from its minute record (254) up to the
// next minute record or the end record (255). Bytes before the first minute record make a minute
// of their own; a trailing part record is ignored.
class tMinuteReader {
 public:
  // Reading starts just past the header; chunk_ is empty, so the first Next fills it.
  tMinuteReader(int fd, int64_t size) : fd_(fd), size_(size), pos_(kHeaderBytes) {}
  // The next minute's records and the file offset of its first; false at the end or on a read
  // failure (Error() then holds the system's text).
  bool Next(std::vector<uint8_t>& minute, int64_t& offset) {
    minute.clear();
    // The file position of the minute's first record; AddSlopesToVn3File places its patches from
    // it.
    offset = pos_;
    while (!ended_) {
      // The chunk holds whole records only, so fewer than 16 bytes left means it is used up and
      // must be refilled.
      if (at_ + kRec > static_cast<int64_t>(chunk_.size()) && !Fill()) break;
      const uint8_t* r = chunk_.data() + at_;
      if (r[0] == 255) {
        ended_ = true;
        break;
      }
      // A 254 record opens a minute: it ends the minute being gathered, and because at_ does not
      // move past it, it becomes the first record of the next call.
      if (r[0] == 254 && !minute.empty()) break;
      minute.insert(minute.end(), r, r + kRec);
      at_ += kRec;
      pos_ += kRec;
    }
    // Empty only when the end record or the end of the readable data came before any record.
    return !minute.empty();
  }
  const std::string& Error() const { return error_; }
  // Progress from 0 to 1 by bytes consumed; an empty file reports 1.
  double Fraction() const { return size_ > 0 ? static_cast<double>(pos_) / static_cast<double>(size_) : 1; }

 private:
  bool Fill() {
    // At most one chunk, and never past the file size.
    const int64_t n = std::min<int64_t>(kReadChunk, size_ - pos_);
    // Fewer than 16 bytes left cannot make a record, so a trailing partial record ends the reading
    // with no error.
    if (n < kRec) {
      ended_ = true;
      return false;
    }
    chunk_.resize(static_cast<size_t>(n));
    const int64_t got = files::ReadAllAt(fd_, chunk_.data(), n, pos_);
    if (got < 0) error_ = files::ErrnoText(errno);
    // A failed or short read ends the reading; Error() stays empty unless `got` was negative.
    if (got < kRec) {
      ended_ = true;
      return false;
    }
    // Bytes past the last whole record are dropped; pos_ advances only by whole records, so the
    // next Fill reads them again.
    chunk_.resize(static_cast<size_t>(got - got % kRec));
    at_ = 0;
    return true;
  }
  int fd_;
  int64_t size_, pos_;
  std::vector<uint8_t> chunk_;
  int64_t at_ = 0;
  bool ended_ = false;
  std::string error_;
};

// Grows with zeros and never shrinks.
void EnsureSize(std::vector<int32_t>& v, size_t n) {
  if (v.size() < n) v.resize(n, 0);
}

}  // namespace

int32_t SmoothTrainIntervals(std::vector<int32_t>& I, std::vector<int32_t>& S, int32_t n, int32_t NinTrain,
                             std::vector<int64_t>& W) {
  if (n <= 0) return 0;
  EnsureSize(I, static_cast<size_t>(n) + 1);
  EnsureSize(S, static_cast<size_t>(n) + 1);
  if (n != NinTrain) {
    // A train cut by the minute, or with clicks out of order: only its run of usable intervals.
    int32_t i = 2;
    while (i <= n && I[i] >= 1) ++i;
    // Intervals at 2 to 4 followed by I[5] = 0 give n = 4, which is returned below without
    // smoothing.
    n = i - 1;
  }
  // With fewer than five clicks nothing is smoothed, and S keeps what it held.
  if (n < 5) return n;
  for (int32_t i = 2; i <= n - 2; ++i) {
    const bool peak = I[i] > I[i - 1] && I[i] > I[i + 2] && I[i + 1] < I[i - 1] && I[i + 1] < I[i + 2];
    const bool dip = I[i] < I[i - 1] && I[i] < I[i + 2] && I[i + 1] > I[i - 1] && I[i + 1] > I[i + 2];
    if (peak || dip) I[i] = I[i + 1] = Shr(int64_t{I[i]} + I[i + 1], 1);
  }
  // The last interval becomes a linear extrapolation of the three before it, at least 100: 500,
  // 520, 540 as I[n-3] to I[n-1] give 540 + 520 - 500 = 560.
  I[n] = Narrow(std::max<int64_t>(100, int64_t{I[n - 1]} + I[n - 2] - I[n - 3]));
  S[1] = 0;
  // Five or six clicks take the intervals as they now stand, with no median step.
  if (n <= 6) {
    for (int32_t i = 2; i <= n; ++i) S[i] = I[i];
    return n;
  }
  auto sum3 = [&](int32_t a) { return int64_t{I[a]} + I[a + 1] + I[a + 2]; };
  S[2] = I[2];
  S[3] = I[3];
  S[4] = Narrow(sum3(3) / 3);
  S[5] = Narrow(sum3(4) / 3);
  // Each inner point j takes the pairs (j-4, j-3), (j-2, j-1), (j, j+1) and (j+2, j+3). low is the
  // smaller of max(lo0, lo1) and max(lo2, lo3), high is the larger of min(hi0, hi1) and min(hi2,
  // hi3), and S[j] is their midpoint.
  for (int32_t j = 6; j <= n - 3; ++j) {
    std::array<int32_t, 4> lo{}, hi{};
    for (int p = 0; p < 4; ++p) {
      const int32_t a = I[j - 4 + 2 * p], b = I[j - 3 + 2 * p];
      lo[p] = std::min(a, b);
      hi[p] = std::max(a, b);
    }
    const int64_t low = std::min(std::max(lo[0], lo[1]), std::max(lo[2], lo[3]));
    const int64_t high = std::max(std::min(hi[0], hi[1]), std::min(hi[2], hi[3]));
    S[j] = Shr(low + high, 1);
  }
  // The points near the end take plain three-interval means, the second last at least 100; S[n]
  // extrapolates from I, also at least 100.
  S[n - 2] = Narrow(sum3(n - 3) / 3);
  S[n - 1] = Narrow(std::max<int64_t>(100, sum3(n - 2) / 3));
  S[n] = Narrow(std::max<int64_t>(100, 2 * int64_t{I[n - 1]} - I[n - 2]));

  if (W.size() < static_cast<size_t>(n) + 1) W.resize(static_cast<size_t>(n) + 1);
  // Second pass: each W[j] is eight times a 1-2-1 weighted mean of S around j, and the ends hold
  // eight times their value.
  W[2] = 8 * int64_t{S[2]};
  for (int32_t j = 3; j <= n - 1; ++j) W[j] = 2 * (int64_t{S[j - 1]} + 2 * int64_t{S[j]} + S[j + 1]);
  // W[n] extrapolates again from S[n-2] and S[n-3], at least 100.
  W[n] = 8 * std::max<int64_t>(100, 2 * int64_t{S[n - 2]} - S[n - 3]);
  S[2] = Shr(W[2], 3);
  // Each inner S becomes the mean of three neighbouring W, divided by 24 = 3 x 8 with halves to
  // even; W is complete before this loop, so the new S values do not feed back.
  for (int32_t j = 3; j <= n - 1; ++j) S[j] = DivRoundHalfEven(W[j - 1] + W[j] + W[j + 1], 24);
  S[n] = Shr(W[n], 3);
  return n;
}

// Zeroes the smoothed tail of a train whose intervals end in a sharp drop. It acts only with more
// than nine clicks, when the last smoothed value is under 2000 and its fall over the last three
// points is more than twice the fall over the three before. The first of intervals n-5 to n-1 that
// exceeds 1.6 times its successor then marks where S is cleared to the end: with I[j] at 1000 and
// I[j+1] at 600, 1000 exceeds 960, so S[j+1] to S[n] become 0.
void ClearEndBuzz(const std::vector<int32_t>& I, std::vector<int32_t>& S, int32_t n) {
  if (n <= 9 || static_cast<int32_t>(S.size()) <= n || static_cast<int32_t>(I.size()) <= n) return;
  if (!(S[n] < 2000 && S[n - 3] > S[n] && int64_t{S[n - 3]} - S[n] > 2 * (int64_t{S[n - 7]} - S[n - 4]))) return;
  for (int32_t j = n - 5; j <= n - 1; ++j) {
    if (I[j] > std::nearbyint(1.6 * I[j + 1])) {
      for (int32_t k = j + 1; k <= n; ++k) S[k] = 0;
      return;
    }
  }
}

// The byte is 127 minus round(2000 x log10(s / sPrev)), clamped to 0..254. Equal values give 127,
// a rise of 10 percent gives 127 - 83 = 44, and ratios beyond about 1.157 either way saturate at 0
// or 254.
uint8_t SlopeCode(double s, double sPrev) {
  const double v = std::clamp(std::nearbyint(2000.0 * std::log10(s / sPrev)), -127.0, 127.0);
  return static_cast<uint8_t>(127 - static_cast<int>(v));
}

// Upgrades one minute into `out`, reusing trains and W from minute to minute. The result counts
// copied clicks and out-of-order ticks, or flags a 248 record that is already there.
tMinuteUpgrade UpgradeMinute(std::span<const uint8_t> minute, std::vector<uint8_t>& out,
                             std::vector<tSmoothingTrnRec>& trains, std::vector<int64_t>& W) {
  tMinuteUpgrade result;
  out.clear();
  // 256 slots, one for each value of the train byte b[15].
  if (trains.size() < 256) trains.resize(256);
  for (tSmoothingTrnRec& t : trains)
    if (t.nLastClk != 0) t.nLastClk = 0, t.LastClkTime = 0, t.PrecedingGap = false, t.NinTrain = 0;
  const size_t n = minute.size() / kRec;
  if (n == 0) return result;
  out.reserve(2 * minute.size());
  // The minute record, or whatever stands first, as it is.
  out.insert(out.end(), minute.begin(), minute.begin() + kRec);
  // e is the train of the latest 249 record, or -1 before any; highest bounds the smoothing loop
  // below.
  int e = -1, highest = 0;
  // First byte 248 and the other fifteen zero; bytes 1 to 3 are filled after smoothing.
  static constexpr std::array<uint8_t, kRec> kBlank248{248};
  for (size_t r = 1; r < n; ++r) {
    const uint8_t* b = minute.data() + r * kRec;
    // A 248 record means the minute already carries smoothed intervals; it is abandoned, and the
    // caller discards the rewrite.
    if (b[0] == 248) {
      result.Found248 = true;
      return result;
    }
    // 251 and 253 records are left out of the new file, as `continue` skips the copy below.
    if (b[0] == 251 || b[0] == 253) continue;
    if (b[0] == 249) {
      // Byte 15 picks the train; the click records that follow belong to it until the next 249
      // record.
      e = b[15];
      tSmoothingTrnRec& t = trains[static_cast<size_t>(e)];
      t.nLastClk += 1;
      // Bit 7 of byte 7 marks a gap before this click, which halves its interval below.
      t.PrecedingGap = (b[7] & 0x80) != 0;
      const size_t k = static_cast<size_t>(t.nLastClk);
      if (t.nLastClk == 1) {
        // The train's click count has 12 bits, the low four bits of byte 1 above byte 2: 0x12 and
        // 0x34 give 2 x 256 + 52 = 564.
        t.NinTrain = (b[1] & 15) * 256 + b[2];
        // Room for 256 more than the count; the arrays grow by 256 at a time when the clicks
        // outrun it.
        const size_t len = static_cast<size_t>(t.NinTrain) + 256;
        t.Posn248InMinBuf.assign(len, 0);
        t.ICI.assign(len, 0);
        t.SmoothICI.assign(len, 0);
        highest = std::max(highest, e);
      } else if (k >= t.ICI.size()) {
        for (auto* v : {&t.Posn248InMinBuf, &t.ICI, &t.SmoothICI}) v->resize(v->size() + 256, 0);
      }
      // The offset in `out` of the blank that goes in just before this 249 record; offsets stay
      // valid as `out` grows, so the smoothing loop can fill the blank in place.
      t.Posn248InMinBuf[k] = static_cast<int32_t>(out.size());
      out.insert(out.end(), kBlank248.begin(), kBlank248.end());
    } else if (b[0] < 185 && e >= 0) {
      tSmoothingTrnRec& t = trains[static_cast<size_t>(e)];
      // The tick is the 24-bit time in bytes 0 to 2 of a click record.
      const int32_t tick = b[0] << 16 | b[1] << 8 | b[2];
      // Only from the train's second click on is there an interval, stored under that click's
      // number.
      if (t.nLastClk > 1) {
        // The interval stays 0 for an out-of-order click; a 0 ends the run that
        // SmoothTrainIntervals keeps when the count differs from NinTrain.
        int32_t interval = 0;
        if (tick < t.LastClkTime)
          ++result.TimeSeqErrors;  // out of order: no interval, the upgrade goes on
        else
          interval = t.PrecedingGap ? Shr(tick - t.LastClkTime, 1) : tick - t.LastClkTime;
        t.ICI[static_cast<size_t>(t.nLastClk)] = interval;
      }
      // Updated even when out of order, so the next interval is measured from this tick.
      t.LastClkTime = tick;
      ++result.ClicksCopied;
    } else if (b[0] < 185) {
      ++result.ClicksCopied;
    }
    // Every record not skipped above is copied unchanged, after any blank that was inserted before
    // it.
    out.insert(out.end(), b, b + kRec);
  }
  // Train numbers from 1 up to the highest first seen in this minute; unused slots have nLastClk
  // 0.
  for (int te = 1; te <= highest; ++te) {
    tSmoothingTrnRec& t = trains[static_cast<size_t>(te)];
    if (t.nLastClk == 0) continue;
    const int32_t cut = SmoothTrainIntervals(t.ICI, t.SmoothICI, t.nLastClk, t.NinTrain, W);
    ClearEndBuzz(t.ICI, t.SmoothICI, cut);
    const std::vector<int32_t>& S = t.SmoothICI;
    // Only clicks up to the cut get values; blanks past it stay zero.
    for (int32_t k = 1; k <= cut && k < static_cast<int32_t>(t.Posn248InMinBuf.size()); ++k) {
      uint8_t* p = out.data() + t.Posn248InMinBuf[static_cast<size_t>(k)];
      // Bytes 1 and 2 take the compressed smoothed interval, or 0 where S is 0, as at the first
      // click or after ClearEndBuzz.
      const int32_t code = S[k] > 0 ? files::Compress16bit(S[k]) : 0;
      p[1] = static_cast<uint8_t>(code >> 8);
      p[2] = static_cast<uint8_t>(code & 255);
      // Byte 3 takes a slope only when this and the previous smoothed interval both exceed 90.
      p[3] = k > 1 && S[k - 1] > 90 && S[k] > 90 ? SlopeCode(S[k], S[k - 1]) : 0;
    }
  }
  return result;
}

// Copies the file through tDataFileRewrite and commits only when every step has succeeded; `step`
// receives the fraction read after each minute.
tUpgradeResult UpgradeVn3File(const std::string& path, void (*step)(double)) {
  tUpgradeResult result;
  const files::tReadFile in(path);
  if (in.Error() != 0) {
    result.Error = path + ": " + files::ErrnoText(in.Error());
    return result;
  }
  std::array<uint8_t, kHeaderBytes> header{};
  const int64_t size = in.Size();
  const int64_t got = files::ReadAllAt(in.Fd(), header.data(), kHeaderBytes, 0);
  if (got != kHeaderBytes) {
    result.Error = path + ": " + (got < 0 ? files::ErrnoText(errno) : std::string("shorter than a VN3 header"));
    return result;
  }
  // A version byte of 1 means the file is already upgraded; nothing is written.
  if (header[kVersionByte] == 1) {
    result.AlreadyVersion1 = true;
    return result;
  }
  // The new header already claims minor version 2, because this rewrite writes slope codes as
  // well.
  header[kVersionByte] = 1;
  header[kMinorVersionByte] = 2;
  files::tDataFileRewrite rewrite(path);
  if (!rewrite.Append(header.data(), header.size())) {
    result.Error = "failed to copy header to new file: " + rewrite.Error();
    return result;
  }
  tMinuteReader reader(in.Fd(), size);
  std::vector<uint8_t> minute, out;
  // The train slots and the scratch W are reused across all minutes of the file.
  std::vector<tSmoothingTrnRec> trains(256);
  std::vector<int64_t> W;
  int64_t offset = 0;
  while (reader.Next(minute, offset)) {
    const tMinuteUpgrade m = UpgradeMinute(minute, out, trains, W);
    // One 248 record anywhere ends the whole file as already version 1, whatever its header says.
    if (m.Found248) {
      rewrite.Discard();
      result.AlreadyVersion1 = true;
      return result;
    }
    result.TimeSeqErrors += m.TimeSeqErrors;
    result.ClicksCopied += m.ClicksCopied;
    if (!rewrite.Append(out.data(), out.size())) break;
    if (step) step(reader.Fraction());
  }
  if (!reader.Error().empty()) {
    rewrite.Discard();
    result.Error = path + ": " + reader.Error();
    return result;
  }
  // Sixteen 255 bytes: the end record that closes the new file.
  static constexpr std::array<uint8_t, kRec> kEnd{255, 255, 255, 255, 255, 255, 255, 255,
                                                   255, 255, 255, 255, 255, 255, 255, 255};
  if (!rewrite.Append(kEnd.data(), kEnd.size())) {
    result.Error = rewrite.Error();
    rewrite.Discard();
    return result;
  }
  // The map's record positions do not hold in the new file, whatever the letter case of its name:
  // it goes before the file is replaced, and a map that stays keeps the old file with it. The next
  // opening builds a new one.
  std::string mapError;
  if (!files::RemoveSiblingFiles(path, files::MapExtension(files::ftVN3), mapError)) {
    rewrite.Discard();
    result.Error = "the old minute map could not be removed: " + mapError;
    return result;
  }
  // On a failed commit the error is kept and the rewrite is discarded.
  if (!rewrite.Commit()) {
    result.Error = rewrite.Error();
    rewrite.Discard();
    return result;
  }
  result.Ok = true;
  return result;
}

// Writes slope codes into the 248 records of a version 1 file in place. The changed byte ranges
// are gathered as patches and applied in batches of about 4 MiB.
tUpgradeResult AddSlopesToVn3File(const std::string& path, void (*step)(double)) {
  tUpgradeResult result;
  std::vector<files::tBytePatch> patches;
  int64_t pending = 0;
  // Applies and clears the pending patches; on failure it keeps the error and returns false, which
  // ends the upgrade before the minor version is set.
  auto apply = [&]() {
    const files::tPatchResult p = files::PatchDataFile(path, patches);
    patches.clear();
    pending = 0;
    if (!p.Ok) result.Error = p.Error;
    return p.Ok;
  };
  {
    const files::tReadFile in(path);
    if (in.Error() != 0) {
      result.Error = path + ": " + files::ErrnoText(in.Error());
      return result;
    }
    const int64_t size = in.Size();
    if (size < kHeaderBytes) {
      result.Error = path + ": shorter than a VN3 header";
      return result;
    }
    tMinuteReader reader(in.Fd(), size);
    std::vector<uint8_t> minute;
    std::array<float, 256> last{};
    int64_t offset = 0;
    int32_t s = 0;  // the latest smoothed interval, carried on from minute to minute
    while (reader.Next(minute, offset)) {
      const size_t n = minute.size() / kRec;
      // A minute of four records or fewer gets no slopes.
      if (n <= 4) continue;
      // Each train's previous interval starts afresh every minute, so a train's first smoothed
      // interval in a minute never gets a slope.
      last.fill(0);
      size_t first = 0, lastChanged = 0;
      for (size_t r = 1; r < n; ++r) {
        uint8_t* b = minute.data() + r * kRec;
        if (b[0] == 248) {
          // A 248 record carries the compressed smoothed interval for the train record after it; s
          // holds its expanded value.
          s = files::Expand16bit(b[1] << 8 | b[2]);
        } else if (b[0] == 249) {
          // Indexed by the train byte b[15], so each of the 256 trains keeps its own previous
          // interval.
          float& prev = last[b[15]];
          uint8_t* before = b - kRec;
          // Only into a smoothed-interval record right before the train record.
          if (s > 0 && prev > 0 && before[0] == 248) {
            const uint8_t code = SlopeCode(s, prev);
            if (before[3] != code) {
              before[3] = code;
              if (first == 0) first = r - 1;
              lastChanged = r - 1;
              ++result.SlopesWritten;
            }
          }
          // Updated whether or not a code was written, so the next slope compares with this
          // interval.
          prev = static_cast<float>(s);
        }
      }
      // One patch covers the records from the first changed one to the last, including unchanged
      // ones between; `offset` places it in the file.
      if (first > 0) {
        const auto from = minute.begin() + static_cast<ptrdiff_t>(first * kRec);
        const auto to = minute.begin() + static_cast<ptrdiff_t>((lastChanged + 1) * kRec);
        patches.push_back({offset + static_cast<int64_t>(first) * kRec, std::vector<uint8_t>(from, to)});
        pending += to - from;
        if (pending >= kReadChunk && !apply()) return result;
      }
      if (step) step(reader.Fraction());
    }
    if (!reader.Error().empty()) {
      result.Error = path + ": " + reader.Error();
      return result;
    }
  }
  // The minor version last, so that a file stopped short is upgraded again as a whole.
  patches.push_back({kMinorVersionByte, {2}});
  if (!apply()) return result;
  result.Ok = true;
  return result;
}

namespace {

// Advances the progress bar in 120 steps over a whole file; a fraction of 0 resets the count for a
// new file.
void StepBar(double fraction) {
  static int steps = 0;
  if (fraction <= 0) steps = 0;
  while (steps < static_cast<int>(fraction * 120)) {
    files::StepProgressBar();
    ++steps;
  }
}

void WarningsLine(const std::string& line) {
  if (auto* memo = files::MainWindowControl<platform::Memo>("WarningsMemo")) memo->Lines().Add(line);
}

// True for an open slot in 1..MaxFileSlots that holds a VN1, VN2 or VN3 file.
bool UsableVn3Slot(int FN) {
  if (FN < 1 || FN > files::MaxFileSlots) return false;
  const files::TFileRec& f = files::Fs[FN];
  return f.Open && (f.FileType == files::ftVN3 || f.FileType == files::ftVN1 || f.FileType == files::ftVN2);
}

}  // namespace

bool AddSmoothedICIs(int FN) {
  // Only VN3 slots; the name is copied first because the slot is closed and reopened below.
  if (!UsableVn3Slot(FN) || files::Fs[FN].FileType != files::ftVN3) return false;
  files::TFileRec& f = files::Fs[FN];
  const std::string name = f.Name, shortName = f.ShortName;
  const bool readOnly = f.OpenedReadOnly;
  // Raised for the length of the rewrite and lowered before any message is shown.
  files::FileMappingInProgress = true;
  files::EndProgressBar("");
  files::StartProgressBar("Updating VN3 file: calculating smoothed ICIs");
  StepBar(0);
  const tUpgradeResult r = UpgradeVn3File(name, StepBar);
  files::FileMappingInProgress = false;
  // Either the header already said version 1 or a 248 record turned up in a minute.
  if (r.AlreadyVersion1) {
    files::EndProgressBar("");
    files::ShowMsg("Updating failed. Please delete " + shortName + " and regnerate it from the VN1 file");
    WarningsLine("Updating to VN3 version 1 failed\t" + name);
    return false;
  }
  if (!r.Ok) {
    files::EndProgressBar("");
    files::ShowMsg("Updating failed: " + r.Error);
    WarningsLine("Updating to VN3 version 1 failed\t" + r.Error);
    return false;
  }
  // The bar ends by showing the number of clicks copied.
  files::EndProgressBar(std::to_string(r.ClicksCopied));
  if (r.TimeSeqErrors > 0)
    files::AddDataMemoLine(shortName + "\t" + std::to_string(r.TimeSeqErrors) + " clicks out of time order (wb01 time seq error)");
  // Reopened so that the slot reads the new file; the return says whether that worked.
  files::CloseFileSlot(FN);
  files::OpenFileInSlot(name, FN, readOnly);
  return files::Fs[FN].Open;
}

bool AddICIslopes(int FN) {
  // Any usable slot; the file type is not narrowed to VN3 here.
  if (!UsableVn3Slot(FN)) return false;
  files::TFileRec& f = files::Fs[FN];
  files::EndProgressBar("");
  files::FileMappingInProgress = true;
  files::StartProgressBar("Updating VN3 file: calculating ICI slopes");
  StepBar(0);
  const tUpgradeResult r = AddSlopesToVn3File(f.Name, StepBar);
  files::EndProgressBar("");
  files::FileMappingInProgress = false;
  if (!r.Ok) {
    files::ShowMsg("Updating failed: " + r.Error);
    WarningsLine("Updating VN3 ICI slopes failed\t" + r.Error);
    return false;
  }
  // Keeps the open slot's record in step with the patched header.
  f.VN3MinorVersion = 2;
  return true;
}

void TF_UpdateVN3versionBtnClick(platform::Object*) {
  // Ignored while a batch run is going.
  if (files::BatchRunning) return;
  files::StopRequested = false;
  files::ScreenDrawn = false;
  display::TF_ClearSelection();
  auto* search = files::MainWindowControl<platform::CheckBox>("SearchDirectories3");
  const bool searchDirectories = search && search->Checked();
  // With directory search, only the VN3 type box is left ticked before the files are chosen.
  if (searchDirectories) {
    for (const char* box : {"ExpLK1Chk", "ExpLK3Chk", "ExpVN1Chk"})
      if (auto* c = files::MainWindowControl<platform::CheckBox>(box)) c->SetChecked(false);
    if (auto* c = files::MainWindowControl<platform::CheckBox>("ExpVN3Chk")) c->SetChecked(true);
  }
  if (!files::ChooseBatchFiles(searchDirectories, 6)) {
    files::ShowMsg("No files selected");
    return;
  }
  // A copy, since BatchFileList is cleared at the end of the job.
  const std::vector<std::string> chosen = files::BatchFileList;
  int32_t failures = 0;
  {
    display::TLongJob job({.KeepAwake = true});
    files::SetMainWindowCaption("DataPosnLbl", "Exporting from " + std::to_string(chosen.size()) + " files");
    for (size_t i = 0; i < chosen.size(); ++i) {
      // Every file is opened in slot 1, so all slots are closed first.
      if (files::NofOpenFiles > 0) files::CloseAllFileSlots();
      const std::string count = "Updating " + std::to_string(i + 1) + " of " + std::to_string(chosen.size());
      files::SetMainWindowCaption("DataPosnLbl", count);
      files::SetMainWindowCaption("BigLbl", count);
      // Polled before the file is opened, so a stop request still lets this file finish.
      const bool stop = job.Poll();
      files::OpenFileInSlot(chosen[i], 1, false);
      const files::TFileRec& f = files::Fs[1];
      bool ok = f.Open && f.FileType == files::ftVN3;
      // Version 1 without minor 2 needs only slopes, and any other version gets the full rewrite,
      // which adds slopes too; version 1 minor 2 passes unchanged and is reported as updated.
      if (ok && f.VN3Version == 1 && f.VN3MinorVersion != 2)
        ok = files::ClassifierServices().AddICIslopes(1);
      else if (ok && f.VN3Version != 1)
        ok = files::ClassifierServices().AddSmoothedICIs(1);
      if (ok) {
        files::AddDataMemoLine(files::Fs[1].ShortName + "\tupdated to VN3version 1 minor version 2");
      } else {
        // Failures are said and counted, never reported as updated.
        files::AddDataMemoLine(chosen[i] + "\tERROR");
        ++failures;
      }
      if (files::Fs[1].Open) files::CloseFileSlot(1);
      // Stops after the current file, by the polled job or a stop request.
      if (stop || files::StopRequested) break;
    }
    files::BatchFileList.clear();
    files::AcceptedFileTypeList.clear();
  }
  // The failure count is given only when at least one file failed.
  const std::string done = failures > 0 ? "Batch update completed. " + std::to_string(failures) +
                                              " files could not be processed"
                                        : "Batch update completed      ";
  files::SetMainWindowCaption("CurrentActivityLbl", done);
  files::SetMainWindowCaption("BigLbl", done);
  files::ShowResultsPage();
}

}  // namespace classifier
