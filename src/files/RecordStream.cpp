#include "files/RecordStream.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "files/FileReports.h"
#include "files/FilterTests.h"
#include "files/HeaderFields.h"
#include "files/Messages.h"
#include "files/MinuteMaps.h"
#include "files/MinuteRecord.h"
#include "files/NumberCodes.h"
#include "files/SharedState.h"
#include "files/TimeTexts.h"
#include "files/VnClickDecode.h"
#include "platform/TextCodec.h"

namespace files {

namespace {

constexpr int32_t VNRec = 16;
constexpr int32_t VNHeaderBytes = 1024;

uint64_t DataWriteCount = 0;
uint64_t WriteBackFailures = 0;

// Bytes of whole records that one block holds.
int32_t BlockBytes(const TFileRec& f) { return f.VORN ? FBufBytes : LkBlockBytes(f.RecBytes); }

void EnsureBuffer(TFileRec& f) {
  if (f.FBuf.size() != static_cast<size_t>(FBufBytes)) f.FBuf.assign(FBufBytes, 0);
}

int64_t StreamPos(TFileRec& f) { return static_cast<int64_t>(f.Infile.tellg()); }

// Reads up to `count` bytes from the stream's position into FBuf at `offset`; -1 when the
// stream failed (an end of file is no failure). The stream is left usable either way.
int32_t ReadInto(TFileRec& f, int32_t offset, int32_t count) {
  if (count <= 0) return 0;
  f.Infile.read(reinterpret_cast<char*>(f.FBuf.data() + offset), count);
  const auto got = static_cast<int32_t>(f.Infile.gcount());
  const bool bad = f.Infile.bad();
  f.Infile.clear();
  return bad ? -1 : got;
}

// Whether a whole record starts at BufPosn within the bytes read.
bool WholeRecordAt(const TFileRec& f, int32_t posn, int32_t rec) {
  const int64_t limit = std::min<int64_t>(f.NumBytesRead, static_cast<int64_t>(f.FBuf.size()));
  return posn >= 0 && static_cast<int64_t>(posn) + rec <= limit;
}

void StopPlaying(TFileRec& f) {
  f.InPlay = false;
  f.NRtypeN = 255;
  f.NrClk.Ncyc = 0;
}

// Buffers are compared a block at a time: an edit is a few bytes in 460,800.
constexpr int32_t kCompareBlock = 512;

// The first index from `from` below `to` where a and b differ; `to` when none.
int32_t FirstDifference(const uint8_t* a, const uint8_t* b, int32_t from, int32_t to) {
  while (to - from >= kCompareBlock && std::memcmp(a + from, b + from, kCompareBlock) == 0) from += kCompareBlock;
  while (from < to && a[from] == b[from]) ++from;
  return from;
}

// The last index from `to` down to `from` where a and b differ; from - 1 when none.
int32_t LastDifference(const uint8_t* a, const uint8_t* b, int32_t from, int32_t to) {
  while (to + 1 - from >= kCompareBlock &&
         std::memcmp(a + to + 1 - kCompareBlock, b + to + 1 - kCompareBlock, kCompareBlock) == 0)
    to -= kCompareBlock;
  while (to >= from && a[to] == b[to]) --to;
  return to;
}

void WriteBack(TFileRec& f) {
  f.WriteBackChangesRequired = false;
  f.NumBytesWritten = 0;
  const int32_t n = static_cast<int32_t>(std::clamp<int64_t>(f.NumBytesRead, 0, static_cast<int64_t>(f.FBuf.size())));
  if (f.OpenedReadOnly || n == 0) return;
  // Bytes kept before the last seek's target are no record of the seek's: no change is made
  // there, and the file's bytes stay as they are, as if the buffer started at the target.
  const int32_t lead = std::clamp(f.BufSource.Lead, 0, n);

  const int64_t end = StreamPos(f);
  const int64_t start = end - n;
  errno = 0;
  bool ok = start >= 0;
  if (ok) {
    // Only the span that differs from the file is written: the file ends up the same as after
    // writing the whole buffer, without rewriting 460,800 bytes for a one-byte edit.
    static std::vector<uint8_t> onDisk;
    onDisk.resize(static_cast<size_t>(n));
    f.Infile.seekg(start);
    f.Infile.read(reinterpret_cast<char*>(onDisk.data()), n);
    const auto got = static_cast<int32_t>(f.Infile.gcount());
    f.Infile.clear();
    // Bytes the read did not return count as changed.
    const int32_t first = lead < got ? FirstDifference(onDisk.data(), f.FBuf.data(), lead, got) : lead;
    const int32_t last = n - 1 < got ? LastDifference(onDisk.data(), f.FBuf.data(), first, n - 1) : n - 1;
    if (first <= last) {
      f.Infile.seekp(start + first);
      f.Infile.write(reinterpret_cast<const char*>(f.FBuf.data() + first), last - first + 1);
      f.Infile.flush();
      ok = !f.Infile.fail();
      f.Infile.clear();
      ++DataWriteCount;
    }
    f.Infile.seekg(end);
  }
  if (ok) {
    f.NumBytesWritten = n;
    if (f.BufSource.FileOffset == start) f.BufSource.WriteCount = DataWriteCount;
  } else {
    const std::string reason = SystemErrorText();
    f.BufSource.FileOffset = -1;
    ++WriteBackFailures;
    AddErrorsMemoLine("Writeback failed: " + f.Name + ": " + reason);
    ShowTimedMessage(2000, "Writeback failed");
  }
}

// Ends a seek that kept the bytes before its target (see KeepBufferFor): they go, the rest of the
// block is read after the bytes kept, and FBuf, BufPosn, NumBytesRead and the stream stand as a
// fresh read at the target would have left them. Nothing when FBuf starts at the target.
void SettleLead(TFileRec& f) {
  const tBufferSource src = f.BufSource;
  f.BufSource.Lead = 0;
  f.BufSource.SoughtAt = -1;
  const int32_t lead = src.Lead;
  const int32_t n = f.NumBytesRead;
  if (lead <= 0 || lead > n || n > static_cast<int32_t>(f.FBuf.size()) || f.BufPosn < lead) return;
  // The rest of the block follows the bytes read, wherever another user of the stream left it.
  const int64_t start = src.SoughtAt - lead;
  f.Infile.clear();
  f.Infile.seekg(start + n);
  if (f.Infile.fail()) {
    f.Infile.clear();
    return;
  }
  // Changes waiting to be written move with their bytes: from the target on, FBuf holds them
  // where a fresh read there would, and the next write-back puts them at their file positions.
  const int32_t kept = n - lead;
  std::memmove(f.FBuf.data(), f.FBuf.data() + lead, static_cast<size_t>(kept));
  const int32_t got = ReadInto(f, kept, BlockBytes(f) - kept);
  f.NumBytesRead = kept + std::max(0, got);
  f.BufPosn -= lead;
  const bool known = f.BufSource.FileOffset == start && f.BufSource.WriteCount == DataWriteCount;
  f.BufSource = {known ? src.SoughtAt : -1, DataWriteCount};
}

void Refill(TFileRec& f) {
  if (f.BufSource.Lead > 0) {
    // The block a fresh read at the last seek gave goes on past the bytes kept.
    SettleLead(f);
    if (f.BufPosn < f.NumBytesRead) return;
  }
  if (f.WriteBackChangesRequired) WriteBack(f);
  EnsureBuffer(f);
  const int64_t at = StreamPos(f);
  const int32_t n = ReadInto(f, 0, BlockBytes(f));
  f.NumBytesRead = std::max(0, n);
  f.BufPosn = 0;
  f.BufSource = {n > 0 ? at : -1, DataWriteCount};
  if (n < 1) StopPlaying(f);
}

// A seek to a record inside the buffer that this stream read, untouched since: the buffer stays
// and BufPosn goes to the record. Moving the bytes from there to the front cost a copy of up to
// a block on every seek of a job that goes minute by minute; the bytes before the target are
// kept as the buffer's lead instead, and SettleLead moves them away only when a reader goes past
// the bytes kept (the block a fresh read gives reaches further) or code needs FBuf to start at
// the target. Until then every record from the target on lies where the reader expects it.
bool KeepBufferFor(TFileRec& f, int64_t pos) {
  const tBufferSource src = f.BufSource;
  const int64_t n = f.NumBytesRead;
  const int32_t rec = f.VORN ? VNRec : f.RecBytes;
  if (src.FileOffset < 0 || src.WriteCount != DataWriteCount || rec <= 0) return false;
  if (n <= 0 || n > static_cast<int64_t>(f.FBuf.size()) || n > BlockBytes(f)) return false;
  if (pos < src.FileOffset || pos >= src.FileOffset + n) return false;
  // Before the last target, records voided in a slot opened read-only are void in FBuf only: a
  // fresh read gives them as the file holds them.
  if (src.Lead > 0 && pos < src.SoughtAt && f.OpenedReadOnly) return false;
  if (StreamPos(f) != src.FileOffset + n) return false;
  f.BufPosn = static_cast<int32_t>(pos - src.FileOffset);
  f.BufSource.Lead = f.BufPosn;
  f.BufSource.SoughtAt = f.BufPosn > 0 ? pos : -1;
  // The kept bytes must end where a record ends, as the block read at the target does; where
  // they do not, the bytes from the target on move to the front now.
  if ((pos - src.FileOffset) % rec != 0) SettleLead(f);
  return true;
}

// FBuf from byte `pos` of the file on (or kept, with BufPosn at `pos`); false when the stream
// fails.
bool LoadBufferAt(TFileRec& f, int64_t pos) {
  if (f.WriteBackChangesRequired) WriteBack(f);
  EnsureBuffer(f);
  if (KeepBufferFor(f, pos)) return true;
  f.Infile.clear();
  f.Infile.seekg(pos);
  if (f.Infile.fail()) {
    f.Infile.clear();
    return false;
  }
  const int32_t n = ReadInto(f, 0, BlockBytes(f));
  if (n < 0) return false;
  f.NumBytesRead = n;
  f.BufPosn = 0;
  f.BufSource = {pos, DataWriteCount};
  return true;
}

// Byte position of minute i of the map, or -1 when the map does not hold that minute (past the
// minutes mapped, or an entry that would point into the header).
int64_t MinuteStartPosition(const TFileRec& f, int64_t i) {
  if (f.Mapped && i >= f.MinStartsWritten) return -1;
  if (i < 0 || i >= static_cast<int64_t>(f.MinStarts.size())) return -1;
  const int64_t e = f.MinStarts[static_cast<size_t>(i)];
  const int64_t header = f.VORN ? VNHeaderBytes : std::max(1, f.HdrSizeAsBytes);
  if (e < 0 || e > INT64_MAX / VNRec) return -1;
  const int64_t pos = f.VORN ? e * VNRec : e;
  return pos < header ? -1 : pos;
}

void VoidInBuffer(TFileRec& f) {
  f.FBuf[static_cast<size_t>(f.BufPosn)] = 253;
  f.WriteBackChangesRequired = true;
}

// --- record handlers; each sets NRtypeN as its kind says ---

// Wave records after a click: up to three fill the wave array from the top, more are passed over.
// Out of line: few clicks have them.
[[gnu::noinline]] void ReadFollowingWaveRecords(TFileRec& f, bool keep) {
  tClk& c = f.NrClk;
  int32_t n = 0, ptr = 21;
  for (;;) {
    f.BufPosn += VNRec;
    if (f.InPlay && f.BufPosn >= f.NumBytesRead) Refill(f);
    if (!WholeRecordAt(f, f.BufPosn, VNRec) || f.FBuf[static_cast<size_t>(f.BufPosn)] != 250) break;
    if (++n < 4 && keep) {
      PutWaveCycles(&f.FBuf[static_cast<size_t>(f.BufPosn)], c.WavValsArr, ptr);
      ptr -= 7;
    }
  }
  f.BufPosn -= VNRec;
  if (!keep) return;
  c.nWavRecs = n;
  c.WavPtr = ptr;
  for (int32_t i = ptr; i >= 1; --i) c.WavValsArr[i] = tWavePoint{0, 255};
  c.ClickCyclesStartAt = 21 - c.Ncyc;
}

// Wave records met before their click are gathered for it; more than three drop the wave.
void ReadLeadingWaveRecords(TFileRec& f) {
  tClk& c = f.NrClk;
  if (!c.NextHasWave) {
    c = BlankClk;
    c.NextHasWave = true;
    c.NextnWavRecs = 0;
    c.NextWavPtr = 21;
  }
  while (WholeRecordAt(f, f.BufPosn, VNRec) && f.FBuf[static_cast<size_t>(f.BufPosn)] == 250) {
    if (++c.NextnWavRecs < 4) {
      PutWaveCycles(&f.FBuf[static_cast<size_t>(f.BufPosn)], c.NextWavValsArr, c.NextWavPtr);
      c.NextWavPtr -= 7;
    } else {
      c.NextHasWave = false;
      if (AdminMode) AddErrorsMemoLine(f.ShortName + "\t" + RecTimeToCompactText(f.NrTime) + "\t>3 wav recs");
    }
    f.BufPosn += VNRec;
    if (f.InPlay && f.BufPosn >= f.NumBytesRead) Refill(f);
  }
  f.BufPosn -= VNRec;
  if (f.InPlay) f.NRtypeN = 253;
}

// A click record. Clicks without a time are voided in place; clicks without cycles carry no click.
bool DecodeVNClick(TFileRec& f, int FN, const uint8_t* b, const tClickDecodeSettings& s) {
  f.NRtypeN = b[0];
  const int32_t tick = Tick24(b);
  f.NrTime.FiveMuSec = tick;
  if (tick == 0) {
    VoidInBuffer(f);
    f.NRtypeN = 253;
    f.NrClk = BlankClk;
  }
  if (b[3] == 0) {
    // No cycles: no click, only a logger fault to count. It is not returned, so it never
    // stands in for a click with the values of the one before; its wave records go with it.
    if (ReportFileErrors) {
      tErrorReport& e = ReadErrorReports[FN];
      ++((b[9] | b[10] | b[11]) == 0 ? e.nAmpErr : e.nNcycZero);
    }
    f.NrClk.Ncyc = 0;
    if (b[15] & 1) ReadFollowingWaveRecords(f, false);
    return false;
  }
  tClk& c = f.NrClk;
  const bool khzOfInterest = DecodeVNClickFields(b, s, f.NrTime, c, f.MinuteRec);
  const bool result = tick > 0 || khzOfInterest;
  if (c.HasWave)
    ReadFollowingWaveRecords(f, true);
  else
    c.nWavRecs = 0;
  if (c.NextHasWave) {
    c.WavValsArr = c.NextWavValsArr;
    c.NextHasWave = false;
    c.HasWave = true;
    c.nWavRecs = c.NextnWavRecs;
    c.WavPtr = c.NextWavPtr;
  }
  if (ReportFileErrors) {
    if (f.NrTime.FiveMuSec < f.lastReadTime) ++ReadErrorReports[FN].nTimereversals;
    f.lastReadTime = f.NrTime.FiveMuSec;
  }
  return result;
}

// Cluster size of the high nibble of a train record's byte 1.
int32_t ClusterSizeOfCode(int32_t h) {
  static constexpr int32_t sizes[16] = {1, 1, 2, 3, 4, 6, 8, 10, 12, 16, 20, 24, 32, 40, 42, 112};
  return sizes[h & 15];
}

void DecodeTrainRecord(TFileRec& f, const uint8_t* b) {
  if (f.FileType != ftVN3) {
    f.NRtypeN = 253;
    return;
  }
  tClk& c = f.NrClk;
  if (!c.NextHasWave && f.VN3Version == 0) c = BlankClk;
  f.NRtypeN = 249;
  c.Clstr.cNall = ClusterSizeOfCode(b[1] >> 4);
  c.tNinIncGaps = (b[1] & 15) << 8 | b[2];
  c.tMedKHZ = b[3];
  c.tavSPL = Expand8bit(b[4]);
  c.tavPkAt = b[5] >> 4;
  c.tAvPRF = (b[5] & 15) << 8 | b[6];
  c.PrecedingGap = (b[7] & 128) != 0;
  c.tWUTSrisk = (b[7] >> 4) & 7;
  c.tAvBWx8 = b[7] & 15;
  c.tRateGoodScore = b[9];
  c.tavNcyc = b[10] & 127;
  c.Clstr.cFmin = b[11];
  c.Clstr.cFmax = b[12];
  c.EncSpN = b[13];
  c.Qn = b[14] & 3;
  c.SpClass = static_cast<tSpClass>((b[14] >> 2) & 3);
  // The flags are the record's own: a train click of a later file version that lacks the
  // smoothed-interval record ahead of it must not keep the flags of the train before.
  c.Marked = (b[14] & 16) != 0;
  c.IsEcho = (b[14] & 32) != 0;
  c.SpGood = (b[14] & 64) != 0;
  c.RateGood = (b[14] & 128) != 0;
  c.TrnIDn = b[15];
}

void DecodeSmoothedInterval(TFileRec& f, const uint8_t* b) {
  if (!f.NrClk.NextHasWave) f.NrClk = BlankClk;
  f.NRtypeN = 248;
  f.NrClk.SmoothedICI5musecs = Expand16bit(b[1] << 8 | b[2]);
  f.NrClk.ICIslope = b[3] - 127;
}

void DecodeSonarRecord(TFileRec& f, const uint8_t* b) {
  f.NRtypeN = 252;
  tMinuteFeatureRec& m = f.MinuteRec;
  const tRecTime t{f.NrTime.Mn, Tick24(b + 1)};
  if (m.SeaSonar1FoundKHZ == 0) {
    m.SeaSonar1FoundTime = t;
    m.SeaSonar1FoundKHZ = b[4];
  } else {
    m.SeaSonar2FoundTime = t;
    m.SeaSonar2FoundKHZ = b[4];
  }
  f.NrClk = BlankClk;
}

void HandleIdentifiedRecord(TFileRec& f, int FN, const uint8_t* b) {
  if (b[0] == 246) {
    if (AdminMode)
      AddDataMemoLineIfFewer(1000, "Acoustic Release trigger fMin/5musec\t" + std::to_string(f.NrTime.Mn) +
                                       "\t" + std::to_string(Tick24(b + 1)));
    return;
  }
  f.NRtypeN = 253;
  if (b[0] == 247) {
    if (AdminMode && ReportFileErrors) {
      std::string text;
      for (int i = 3; i < 16; ++i)
        if (b[i] != 0) text += static_cast<char>(b[i]);
      AddDataMemoLine("Run error \tCode " + std::to_string(b[1]) + "." + std::to_string(b[2]) + "\t" +
                      platform::Latin1ToUtf8(text));
    }
    return;
  }
  if (ReportFileErrors) {
    if (b[0] == 195) AddDataMemoLine("recID 195 " + MinuteToDateTimeText(f.NrTime.Mn));
    ++ReadErrorReports[FN].OORrectype;
  }
}

void HandleVoidRecord(TFileRec& f, int FN, const uint8_t* b) {
  if (ReportFileErrors) {
    if (AdminMode) AddDataMemoLine("OOR Ntype error " + std::to_string(b[0]));
    ++ReadErrorReports[FN].OORrectype;
  }
  f.NrClk = BlankClk;
}

bool DecodeVNMinuteRecord(TFileRec& f, const uint8_t* b) {
  f.NRtypeN = 254;
  f.NrClk = BlankClk;
  f.NrTime.FiveMuSec = 0;
  f.lastReadTime = -2;
  f.LastAmpSeqFilterTime = 0;
  const int32_t okLast = f.MinuteRec.OKclicksReadInThisMin;
  f.MinuteRec.OKclicksReadInLastMin = okLast;
  f.MinuteRec.OKclicksReadInThisMin = 0;
  f.DetectionText.clear();
  f.LastMinuteRec = f.MinuteRec;
  f.MinuteRec = BlankMinuteRec;
  f.MinuteRec.OKclicksReadInLastMin = okLast;  // the count stays with the minute that follows
  DecodeVNMinuteFields(b, f.FileType, f.YEBset.PICcodeMajorVersion, f.MinuteRec);

  const bool excluded = !ListingAllMinutes && MinuteExcluded(f.MinuteRec, f.FileType, Filters);
  f.MinuteRec.WholeMinuteExcluded = excluded;
  if (excluded) f.MinuteRec.PriorMinON = false;

  if (ExportMinuteRecords) {
    std::string line;
    for (int i = 0; i < 16; ++i) line += std::to_string(b[i]) + "\t";
    AddDataMemoLine(line + "\tMinute records DegC:\t" + std::to_string(f.MinuteRec.DegC));
  }
  if (++f.NrTime.Mn > RangeEndMin) f.InPlay = false;
  return true;
}

// A 255 record is the end when its byte 1 is 255 too and the buffer in hand holds the
// file's last bytes; anywhere else it is a stray, voided at once. The buffer asked about is the
// block a fresh read at the last seek gave, not the bytes a seek inside the buffer kept.
bool HandleEndRecord(TFileRec& f) {
  SettleLead(f);
  const uint8_t* b = &f.FBuf[static_cast<size_t>(f.BufPosn)];
  bool result = false;
  if (b[1] == 255 && StreamPos(f) >= f.InFileSize) {
    result = true;
    f.NRtypeN = 255;
    f.NrClk = BlankClk;
    CompareRunActive = false;
    f.InPlay = false;
  } else {
    VoidInBuffer(f);
    f.NRtypeN = 253;
  }
  if (f.WriteBackChangesRequired) WriteBack(f);
  return result;
}

// Every record but a click that is read. Kept out of line, so that the path of clicks stays short.
[[gnu::noinline]] bool DispatchOtherRecord(TFileRec& f, int FN, bool ok, const uint8_t* b) {
  const uint8_t kind = b[0];
  if (kind == 254) return DecodeVNMinuteRecord(f, b);
  if (kind == 255) return HandleEndRecord(f);
  if (!ok) return false;
  switch (kind) {
    case 184: break;
    case 248: DecodeSmoothedInterval(f, b); break;
    case 249: DecodeTrainRecord(f, b); break;
    case 250: ReadLeadingWaveRecords(f); break;
    case 251: f.NrClk = BlankClk; break;
    case 252: DecodeSonarRecord(f, b); break;
    case 253: HandleVoidRecord(f, FN, b); break;
    default: HandleIdentifiedRecord(f, FN, b); break;
  }
  return false;
}

// One record, as ReadNextVNRecord says.
bool ReadNextVN(TFileRec& f, int FN, const tClickDecodeSettings& s) {
  bool result = false;
  const bool ok = !MinuteRecordsOnly && !f.MinuteRec.WholeMinuteExcluded;
  if (WholeRecordAt(f, f.BufPosn, VNRec)) {
    const uint8_t* b = &f.FBuf[static_cast<size_t>(f.BufPosn)];
    if (ok && b[0] < 184)
      result = DecodeVNClick(f, FN, b, s);
    else
      result = DispatchOtherRecord(f, FN, ok, b);
  } else if (f.BufPosn >= 0 && f.BufPosn < f.NumBytesRead) {
    StopPlaying(f);  // the file ends inside a record
  }
  if (f.NRtypeN < 255) f.BufPosn += VNRec;
  if (f.InPlay && f.BufPosn >= f.NumBytesRead) Refill(f);
  if (result && !Filters.IgnoreFilters) {
    result = f.NRtypeN < 184 && ok ? PassesVNClickFilters(f.NrClk, f.FileType, FN) : true;
    if (result) ++f.MinuteRec.OKclicksReadInThisMin;
  }
  return result;
}

// The click filters as the loop of plain clicks runs them on a click's test values. A test the
// click cannot pass for reasons that hold until the next record of another kind (its train
// values, the echo flag, a wave-only selection: these clicks have no wave) is decided once for
// the run of clicks.
struct tPlainClickFilter {
  enum tGate : uint8_t { PassAll, TestValues, RejectAll } gate = PassAll;
  bool testsIndex = false;  // the NBHF index range drops some of 0..32

  explicit tPlainClickFilter(const TFileRec& f, int FN) {
    if (Filters.IgnoreFilters) return;
    const tClk& c = f.NrClk;
    if ((f.FileType == ftVN2 || f.FileType == ftVN3) && !PassesTrainFilters(c, FN, Filters))
      gate = RejectAll;
    else if (SkipClickFilters)
      gate = PassAll;
    else if (Filters.MarkFilterState == TOnlyHasWave || (ShowOnlyEchoes && c.IsEcho))
      gate = RejectAll;
    else
      gate = TestValues;
    testsIndex = gate == TestValues && (Filters.MinNBHFindex > 0 || Filters.MaxNBHFindex < 32);
  }

  // The click value tests, of the values before they are written. The index is 0 where it is not
  // worked out yet: the tests do not drop 0 unless testsIndex.
  bool Passes(int32_t ncyc, const tClickTestValues& v, int32_t nbhfIndex) const {
    if (gate != TestValues) return gate == PassAll;
    return PassesClickValueFilters(tClickFilterValues{ncyc, v.KHZinUse, v.DisplayMaxPk, nbhfIndex}, Filters);
  }
};

// A click the filters dropped whose fields are not written yet (see ReadVNToRecordOfInterest).
struct tDroppedClick {
  const uint8_t* record = nullptr;

  template <class S>
  void Write(tClk& c, const S& s) {
    if (!record) return;
    const tClickTestValues v = VNClickTestValues(record, s);
    PutVNClickFields(record, s, v, VNClickNBHF(record, s, v), c);
    c.nWavRecs = 0;
    record = nullptr;
  }
};

enum class tPlainRun : uint8_t { Ended, NewBlock, OtherRecord };

// The tick of the record at b when it is a plain click (a time, cycles, no wave records after
// it), else 0.
int32_t PlainClickTick(const uint8_t* b) {
  if (b[0] >= 184 || b[3] == 0 || (b[15] & 1)) return 0;
  return Tick24(b);
}

// What a plain click at b with `tick` does besides its fields, read now: its kind and time, its
// sea-sonar find and its count of time reversals.
[[gnu::always_inline]] inline void NotePlainClick(TFileRec& f, int FN, const uint8_t* b, int32_t tick) {
  f.NRtypeN = b[0];
  f.NrTime.FiveMuSec = tick;
  NoteVNClickSeaSonar(b, f.NrTime, f.MinuteRec);
  if (ReportFileErrors) {
    if (tick < f.lastReadTime) ++ReadErrorReports[FN].nTimereversals;
    f.lastReadTime = tick;
  }
}

// The bytes a whole record can start in: up to the bytes read, within FBuf.
int32_t RecordBytes(const TFileRec& f) {
  return static_cast<int32_t>(std::min<int64_t>(f.NumBytesRead, static_cast<int64_t>(f.FBuf.size())));
}

// A plain click at b that the filters keep, with its values: written whole, and the stream moved
// on to `next`.
template <class S>
[[gnu::always_inline]] inline void KeepPlainClick(TFileRec& f, const uint8_t* b, const S& s, const tClickTestValues& v,
                                                  const tClickNBHF& n, int32_t next) {
  PutVNClickFields(b, s, v, n, f.NrClk);
  f.NrClk.nWavRecs = 0;
  f.BufPosn = next;
  if (next >= f.NumBytesRead) Refill(f);
  if (!Filters.IgnoreFilters) ++f.MinuteRec.OKclicksReadInThisMin;
}

// The plain click at BufPosn when the filters keep it, read as a whole; false, with nothing
// changed, for any other record and a click they drop. Where the filters keep most clicks, a
// read is one such click, and it pays nothing for setting up the loop of ReadPlainClicks.
template <class S>
[[gnu::noinline]] bool ReadKeptPlainClick(TFileRec& f, int FN, const S& s) {
  const int32_t pos = f.BufPosn;
  if (pos < 0 || pos > RecordBytes(f) - VNRec) return false;
  const uint8_t* __restrict b = f.FBuf.data() + pos;
  const int32_t tick = PlainClickTick(b);
  if (tick == 0) return false;
  const tPlainClickFilter filter(f, FN);
  const tClickTestValues v = VNClickTestValues(b, s);
  tClickNBHF n{false, 0, 0};
  if (filter.testsIndex) n = VNClickNBHF(b, s, v);
  if (!filter.Passes(b[3], v, n.NBHFindex)) return false;
  if (!filter.testsIndex) n = VNClickNBHF(b, s, v);
  NotePlainClick(f, FN, b, tick);
  KeepPlainClick(f, b, s, v, n, pos + VNRec);
  return true;
}

// Plain clicks from BufPosn on, in the bounds of the buffer proven once: Ended when one was kept
// or play ended, NewBlock when dropped clicks used up the block, OtherRecord at a record for
// ReadNextVN.
template <class S>
tPlainRun ReadPlainClicks(TFileRec& f, int FN, const S& s, tDroppedClick& dropped) {
  tClk& c = f.NrClk;
  const tPlainClickFilter filter(f, FN);
  // The index comes first where the filters test it, or where a dropped click keeps its bandwidth.
  const bool indexFirst = filter.testsIndex || (s.NBHFvals && !s.BWvals);
  const uint8_t* const buf = f.FBuf.data();
  const int32_t bytes = RecordBytes(f);
  int32_t pos = f.BufPosn;
  while (pos >= 0 && pos <= bytes - VNRec) {
    // Nothing written while a click is decoded changes the bytes it is decoded from.
    const uint8_t* __restrict b = buf + pos;
    const int32_t tick = PlainClickTick(b);
    if (tick == 0) break;
    NotePlainClick(f, FN, b, tick);
    const tClickTestValues v = VNClickTestValues(b, s);
    tClickNBHF n{false, 0, 0};
    if (indexFirst) n = VNClickNBHF(b, s, v);
    pos += VNRec;
    if (filter.Passes(b[3], v, n.NBHFindex)) {
      dropped.record = nullptr;
      if (!indexFirst) n = VNClickNBHF(b, s, v);
      KeepPlainClick(f, b, s, v, n, pos);
      return tPlainRun::Ended;
    }
    PutVNDroppedClickFields(s, n, c);
    dropped.record = b;
    if (pos >= f.NumBytesRead) {
      f.BufPosn = pos;
      dropped.Write(c, s);
      Refill(f);
      return f.InPlay ? tPlainRun::NewBlock : tPlainRun::Ended;
    }
  }
  f.BufPosn = pos;
  return tPlainRun::OtherRecord;
}

// Whether plain clicks are read at all: not in minutes excluded or while only minute records
// are read, and not while wave records wait for their click.
bool PlainClicksRead(const TFileRec& f) {
  return !MinuteRecordsOnly && !f.MinuteRec.WholeMinuteExcluded && !f.NrClk.NextHasWave;
}

// Reads on to the next record of interest: plain clicks in ReadPlainClicks, every other record
// in ReadNextVN. A click the filters drop writes only its sea-sonar find and what
// PutVNDroppedClickFields says: the next plain click writes all it would have written, and before
// anything else could see it (another record, a refill, the end of play) it is written whole.
template <class S>
[[gnu::noinline]] void ReadVNToRecordOfInterest(TFileRec& f, int FN, const S& s) {
  tDroppedClick dropped;
  for (;;) {
    if (PlainClicksRead(f)) {
      const tPlainRun run = ReadPlainClicks(f, FN, s, dropped);
      if (run == tPlainRun::Ended) return;
      if (run == tPlainRun::NewBlock) continue;
    }
    dropped.Write(f.NrClk, s);
    if (ReadNextVN(f, FN, ClickDecodeSettingsOf(f)) || !f.InPlay) return;
  }
}

// A read of a VN slot, compiled for the common settings and for any.
template <class S>
void ReadVN(TFileRec& f, int FN, const S& s) {
  if (PlainClicksRead(f) && ReadKeptPlainClick(f, FN, s)) return;
  ReadVNToRecordOfInterest(f, FN, s);
}

}  // namespace

tStreamServices& StreamServices() {
  static tStreamServices services;
  return services;
}

void NoteDataFileWrite() { ++DataWriteCount; }

uint64_t WriteBackFailureCount() { return WriteBackFailures; }

int64_t BufferFilePosition(const TFileRec& f) {
  return f.BufSource.FileOffset >= 0 ? f.BufSource.FileOffset : -1;
}

bool ReadDataBytesAt(const TFileRec& f, int64_t pos, uint8_t* data, int32_t n) {
  if (pos < 0 || n < 0) return false;
  std::ifstream in(f.Name, std::ios::binary);
  in.seekg(pos);
  in.read(reinterpret_cast<char*>(data), n);
  return in.gcount() == n;
}

bool WriteDataBytesAt(int FN, int64_t pos, const uint8_t* data, int32_t n) {
  TFileRec& f = Fs[FN];
  if (f.OpenedReadOnly || pos < 0) return false;
  f.Infile.clear();
  const int64_t back = StreamPos(f);
  errno = 0;
  const bool ok = back >= 0 && WriteAt(f.Infile, pos, data, n);
  const std::string reason = ok ? "" : SystemErrorText();
  f.Infile.clear();
  if (back >= 0) f.Infile.seekg(back);
  ++DataWriteCount;
  if (!ok) {
    ++WriteBackFailures;
    AddErrorsMemoLine("Writeback failed: " + f.Name + ": " + reason);
    ShowTimedMessage(2000, "Writeback failed");
  }
  return ok;
}

void GoToTimeInAllFiles(int32_t Mn, int32_t FiveMuSec) {
  for (int FN = 1; FN <= MaxFileSlots; ++FN)
    if (Fs[FN].Open) GoToTimeInFile(FN, Mn, FiveMuSec);
}

void GoToTimeInFile(int FN, int32_t Mn, int32_t FiveMuSec) {
  TFileRec& f = Fs[FN];
  if (!f.Open) return;
  ++DisplayChanges;
  if (f.FirstLoggedMin < Mn && !f.Mapped) {
    MapFileMinutes(FN, RefreshMapFiles, f.VORN);
    f.BufSource = {};  // the mapper read its own blocks into FBuf
  }
  if (f.LastLoggedMin < Mn) {
    f.InPlay = false;
    return;
  }
  const int64_t pos = MinuteStartPosition(f, std::max<int64_t>(0, int64_t{Mn} - f.FirstLoggedMin));
  if (pos < 0) {
    f.InPlay = false;  // past the minutes the map holds: the file has nothing after them
    return;
  }
  if (!LoadBufferAt(f, pos)) {
    f.InPlay = false;
    f.NRtypeN = 254;
    f.NrClk.Ncyc = 0;
    f.NrTime.FiveMuSec = 0;
    return;
  }
  f.InPlay = true;
  // A VN minute record adds its minute as it is read; an LK one carries it.
  f.NrTime.Mn = f.VORN ? std::max(f.FirstLoggedMin - 1, Mn - 1) : std::max(f.FirstLoggedMin, Mn);
  f.NRtypeN = 254;
  f.lastDegcYposn = 0;
  if (f.VORN) {
    ReadNextVN(f, FN, ClickDecodeSettingsOf(f));
  } else if (StreamServices().DecodeLKMinuteRecord) {
    StreamServices().DecodeLKMinuteRecord(FN);
    f.BufPosn += f.RecBytes;
  } else {
    StopPlaying(f);
  }
  const tRecTime target{Mn, FiveMuSec};
  while (f.InPlay && RecTimeLess(f.NrTime, target)) ReadNextRecord(FN);
}

void ReadNextRecord(int FN) {
  TFileRec& f = Fs[FN];
  if (!f.InPlay) return;
  if (f.VORN) {
    if (CommonClickSettingsHold(f))
      ReadVN(f, FN, CommonClickSettingsOf(f));
    else
      ReadVN(f, FN, ClickDecodeSettingsOf(f));
  } else if (auto read = StreamServices().ReadLKToRecordOfInterest) {
    read(f, FN);
  } else {
    StopPlaying(f);
  }
}

bool ReadNextVNRecord(int FN) { return ReadNextVN(Fs[FN], FN, ClickDecodeSettingsOf(Fs[FN])); }

void WriteBackBuffer(int FN) { WriteBack(Fs[FN]); }

void RefillBuffer(int FN) { Refill(Fs[FN]); }

void StartBufferAtSeekTarget(int FN) { SettleLead(Fs[FN]); }

}  // namespace files
