/*
 * Computes the features of the VN3 export from the file in slot 1. It reads the detection-positive
 * minutes and joins them into encounters that are split into chunks. It then loads the trains of a
 * span of minutes into TrnList and fills their features by reading each minute again. Minute,
 * chunk and file records are summed from finished trains and turned into percentage bins by
 * ComputeCommonBins. State passes through the globals DPMList, EncRecs, TrnList, CurMinRec and
 * FileTotals. Trains must be loaded before their features are computed, and finished before they
 * are summed; each reader moves the slot's read position.
 */
#include "exports/ThirdPartyFeatures.h"

#include <algorithm>
#include <numeric>

#include "exports/ThirdPartyOutput.h"
#include "files/FileSlot.h"
#include "files/MinuteMaps.h"
#include "files/Messages.h"
#include "files/RecordStream.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "platform/Services.h"

namespace exports {

namespace {

using files::Fs;
using files::TFileRec;

// Every read in this file goes through file slot 1.
constexpr int kSlot = 1;
// Marks an unused entry of a train-number table; real entries are positions, so they are never
// negative.
constexpr int32_t kNoTrain = -1;

// Record types below 184 are taken as clicks; the other types handled here are 254, which closes a
// minute, and 255, which ends the reading.
bool IsClick(const TFileRec& f) { return f.NRtypeN < 184; }

// kHz and cycle counts index the 256-entry arrays; a damaged record may say more.
size_t Index256(int32_t v) { return static_cast<size_t>(std::clamp(v, 0, 255)); }

// A mean of a 64-bit sum over a count, 0 for none.
// Index i of a list of n entries, else the program's range error.
size_t Checked(int32_t i, size_t n, const char* what) {
  // Raises the program's range error for a negative index or one at or past n, so callers never
  // index past the end.
  if (i < 0 || static_cast<size_t>(i) >= n) files::RaiseRangeError(what);
  return static_cast<size_t>(i);
}

// Rounds through files::RoundHalfEven rather than truncating, so a sum of 7 over 2 clicks gives
// the rounded 3.5, not 3.
int64_t MeanOf(int64_t sum, int64_t count) {
  return count > 0 ? files::RoundHalfEven(static_cast<double>(sum) / static_cast<double>(count)) : 0;
}

template <size_t N>
void AddArray(std::array<int64_t, N>& to, const std::array<int64_t, N>& from) {
  for (size_t k = 0; k < N; ++k) to[k] += from[k];
}

// The five 256-entry arrays that minutes, chunks and files sum from their trains.
void AddTrainArrays(CommonFtrs& to, const CommonFtrs& train) {
  AddArray(to.KHZarr, train.KHZarr);
  AddArray(to.loudKHZarr, train.loudKHZarr);
  AddArray(to.KHZtrendArr, train.KHZtrendArr);
  AddArray(to.WkClkKHZarr, train.WkClkKHZarr);
  AddArray(to.NcycArr, train.NcycArr);
}

// NBHF, dolphin, sonar and other clicks and trains, the same for minutes, chunks and files.
template <class Rec>
void AddTrainClasses(Rec& r, const TrnRec& t) {
  // Each train adds one to NofTrns and its click count to exactly one class, chosen by its
  // SpClass.
  const int64_t clicks = t.Common.NofClks;
  ++r.NofTrns;
  switch (t.SpClass) {
    case files::spHP: r.NofNBHFClks += clicks, ++r.NofNBHFTrns; break;
    case files::spDOL: r.NofDolClks += clicks, ++r.NofDolTrns; break;
    case files::spSON: r.NofSonarClks += clicks, ++r.NofSonarTrns; break;
    default: r.NofOtherClks += clicks, ++r.NofOtherTrns; break;
  }
}

// What the feature pass keeps of one train while it reads the train's minute.
struct tTrainPass {
  // Set from AmpMax found while loading, so it is half the loudest click of the whole train.
  int32_t Half = 0;  // loud clicks lie above half the train's loudest
  // The time of the previous click; 0 means no interval can be taken yet.
  int32_t Prev = 0;
  // The times of the first five clicks, used for the fragment test at the fifth click.
  int32_t FirstFive[5] = {};
};

void AddClickToTrain(TrnRec& t, tTrainPass& p, const TFileRec& f) {
  CommonFtrs& c = t.Common;
  const files::tClk& k = f.NrClk;
  const int32_t time = f.NrTime.FiveMuSec;
  const int32_t amp = k.MaxPkLinear;
  const size_t khz = Index256(k.ClkKHZpk);
  // First5us and Last5us were already set while loading; the min and max only keep them.
  c.First5us = std::min(c.First5us, time);
  c.Last5us = std::max(c.Last5us, time);
  if (c.NofClks < 5) p.FirstFive[c.NofClks] = time;
  ++c.NofClks;
  // The train keeps the quality of its last click read.
  t.Quality = k.Qn;
  // Holds the amplitude sum until FinishTrain divides it by the click count.
  c.AmpAv += amp;
  if (p.Prev > 0) AddPRFBin(int64_t{time} - p.Prev, c);
  p.Prev = time;
  t.MeankHz += static_cast<int64_t>(khz);
  ++c.KHZarr[khz];
  // A click exactly at half the loudest counts as weak.
  if (amp > p.Half) {
    ++c.loudKHZarr[khz];
    // The IPI trend is summed for loud clicks only; ComputeCommonBins later divides it by each
    // band's loud count.
    c.KHZtrendArr[khz] += k.EndIPI - k.IPIatMax;
    t.MeanLoudkHz += static_cast<int64_t>(khz);
    ++t.NofLoud;
  } else {
    ++c.WkClkKHZarr[khz];
    t.MeanWeakkHz += static_cast<int64_t>(khz);
    ++t.NofWeak;
  }
  ++c.NcycArr[Index256(k.Ncyc)];
  // A train whose first click came sooner after the minute's start than the mean interval of its
  // first five clicks began in the minute before.
  if (c.NofClks == 5 && p.FirstFive[0] < (p.FirstFive[4] - p.FirstFive[0]) / 4.0) t.FragmentType = tftEndFrag;
}

void FinishTrain(TrnRec& t) {
  CommonFtrs& c = t.Common;
  // A train that got no clicks in this pass keeps its raw sums and fragment type.
  if (c.NofClks <= 0) return;
  // A train whose last click lies closer to the minute's end than a quarter of its span goes on.
  const double first = c.First5us, last = c.Last5us;
  // Example: a train spanning 4000 ticks continues when its last click lies fewer than 1000 ticks
  // before the minute's end.
  const bool continues = (kTicksPerMinute - last) < (last - first) / 4.0;
  // A train that both began earlier and goes on is a middle fragment; an end fragment that stops
  // keeps its type.
  if (continues)
    t.FragmentType = t.FragmentType == tftEndFrag ? tftMidFrag : tftStartFrag;
  else if (t.FragmentType != tftEndFrag)
    t.FragmentType = tftFull;
  c.AmpRange = c.AmpMax - c.AmpMin;
  c.AmpAv = MeanOf(c.AmpAv, c.NofClks);
  c.AmpDirection = c.AmpEnd - c.AmpStart;
  t.MeankHz = MeanOf(t.MeankHz, c.NofClks);
  // RawPRF keeps the interval counts before ComputeCommonBins turns PRFarr into percentages;
  // AddTrainToEncounter sums these counts.
  t.RawPRF = c.PRFarr;
  ComputeCommonBins(c);
  t.MeanLoudkHz = MeanOf(t.MeanLoudkHz, t.NofLoud);
  t.MeanWeakkHz = MeanOf(t.MeanWeakkHz, t.NofWeak);
}

// Reads `minute` once and hands every click of the trains `which` (indexes into TrnList, all of
// that minute) to its train, found by its train number.
void ComputeTrainsOfMinute(int32_t minute, const std::vector<int32_t>& which) {
  // Maps a train number to its place in `which`; if two trains share a number, only the first gets
  // clicks.
  std::array<int32_t, 256> byTrainNumber;
  byTrainNumber.fill(kNoTrain);
  std::vector<tTrainPass> pass(which.size());
  for (size_t w = 0; w < which.size(); ++w) {
    const TrnRec& t = TrnList[static_cast<size_t>(which[w])];
    if (t.TrnN >= 0 && t.TrnN <= 255 && byTrainNumber[static_cast<size_t>(t.TrnN)] == kNoTrain)
      byTrainNumber[static_cast<size_t>(t.TrnN)] = static_cast<int32_t>(w);
    // The loud threshold needs AmpMax, so the trains must have been loaded by LoadTrainsOfMinutes.
    pass[w].Half = t.Common.AmpMax / 2;
  }
  TFileRec& f = Fs[kSlot];
  files::GoToTimeInFile(kSlot, minute, 0);
  while (f.InPlay) {
    files::ReadNextRecord(kSlot);
    // Reading stops at the first record of a later minute or at type 255.
    if (f.NRtypeN == 255 || f.NrTime.Mn > minute) break;
    if (!IsClick(f) || f.NrTime.Mn != minute) continue;
    const int32_t n = f.NrClk.TrnIDn;
    if (n < 0 || n > 255 || byTrainNumber[static_cast<size_t>(n)] == kNoTrain) continue;
    const auto w = static_cast<size_t>(byTrainNumber[static_cast<size_t>(n)]);
    AddClickToTrain(TrnList[static_cast<size_t>(which[w])], pass[w], f);
  }
  // Each train of `which` is finished, even one that got no clicks.
  for (const int32_t j : which) FinishTrain(TrnList[static_cast<size_t>(j)]);
}

}  // namespace

// Counts chunks of maxMins minutes in len minutes, adding one only for a remainder above half a
// chunk. Examples with maxMins 10: len 25 gives 2, len 26 gives 3, and len 5 gives 1.
int32_t ChunkCount(int32_t len, int32_t maxMins) {
  if (maxMins < 1) files::RaiseRangeError("chunk length below 1 minute");
  int32_t n = std::max(1, len / maxMins);
  if (len > maxMins && len % maxMins > maxMins / 2) ++n;
  return n;
}

// Joins each minute to the one before when its gap is at most maxGap; the first minute always
// opens an encounter. Example with maxGap 5: minutes 10, 12 and 20 give the encounters 10 to 12
// and 20.
std::vector<tEncList> JoinEncounters(const std::vector<DPMListRec>& dpm, int32_t maxGap) {
  std::vector<tEncList> encounters;
  for (size_t i = 0; i < dpm.size(); ++i) {
    const DPMListRec& d = dpm[i];
    if (i > 0 && d.GapBefore <= maxGap) {
      encounters.back().LastM = d.MinN;
      encounters.back().Last5us = d.End5us;
    } else {
      encounters.push_back({d.MinN, d.Start5us, d.MinN, d.End5us});
    }
  }
  return encounters;
}

// Splits each encounter into ChunkCount windows of maxMins minutes. Since the count rounds down,
// the last chunk can be longer: an encounter from minute 0 to 25 with maxMins 10 gives chunks 0 to
// 9 and 10 to 25. EncIDN numbers chunks across all encounters, starting at 1.
std::vector<EncRec> ChunkEncounters(const std::vector<DPMListRec>& dpm, int32_t maxGap, int32_t maxMins) {
  std::vector<EncRec> chunks;
  const int32_t M = maxMins;
  size_t from = 0;  // the first detection-positive minute of the encounter
  for (const tEncList& e : JoinEncounters(dpm, maxGap)) {
    size_t to = from;  // one past its last
    while (to < dpm.size() && dpm[to].MinN <= e.LastM) ++to;
    const int32_t n = ChunkCount(e.LastM - e.FirstM, M);
    int64_t g = e.FirstM;
    for (int32_t h = 1; h <= n; ++h, g += M) {
      EncRec r;
      r.EncIDN = static_cast<int32_t>(chunks.size()) + 1;
      r.ChunkN = h;
      r.NofChunks = n;
      CommonFtrs& c = r.Common;
      const int64_t windowEnd = g + M - 1;
      c.FirstM = static_cast<int32_t>(g);
      if (h == 1) {
        c.First5us = e.First5us;
      } else {
        // A later chunk starts at its window's first detection-positive minute; if it has none, it
        // keeps minute g and the default start time.
        const auto first = std::find_if(dpm.begin() + static_cast<ptrdiff_t>(from), dpm.begin() + static_cast<ptrdiff_t>(to),
                                        [&](const DPMListRec& d) { return d.MinN >= g && d.MinN <= windowEnd; });
        if (first != dpm.begin() + static_cast<ptrdiff_t>(to)) {
          c.FirstM = first->MinN;
          c.First5us = first->Start5us;
        }
      }
      if (h == n) {
        c.LastM = e.LastM;
        c.Last5us = e.Last5us;
      } else {
        c.LastM = static_cast<int32_t>(windowEnd);
        // Searches backward for the window's last detection-positive minute; if none is found,
        // LastM stays at the window's end.
        for (size_t k = to; k > from; --k) {
          const DPMListRec& d = dpm[k - 1];
          if (d.MinN >= c.FirstM && d.MinN <= windowEnd) {
            c.LastM = d.MinN;
            c.Last5us = d.End5us;
            break;
          }
        }
      }
      // Lengths are in 5 µs ticks across minute boundaries, in 64 bits so that long chunks do not
      // overflow.
      c.length5us = (int64_t{c.LastM} - c.FirstM) * kTicksPerMinute + c.Last5us - c.First5us;
      chunks.push_back(r);
    }
    from = to;
  }
  return chunks;
}

// Makes one entry for each minute with at least one click. The entry holds the minute's first and
// last click times and its distance from the previous such minute. The first entry is measured
// from RangeStartMin - 1, so a click in the range's first minute gives a gap of 1.
std::vector<DPMListRec> ReadDetectionPositiveMinutes() {
  std::vector<DPMListRec> list;
  list.reserve(static_cast<size_t>(std::max(1000, files::RangeLengthMins / 10)));
  TFileRec& f = Fs[kSlot];
  int32_t prev = files::RangeStartMin - 1;
  bool inMinute = false;
  int32_t minutes = 0;
  files::GoToTimeInFile(kSlot, files::RangeStartMin, 0);
  while (f.InPlay) {
    files::ReadNextRecord(kSlot);
    if (IsClick(f)) {
      if (!inMinute) {
        list.push_back({f.NrTime.Mn, f.NrTime.FiveMuSec, f.NrTime.FiveMuSec, f.NrTime.Mn - prev});
        prev = f.NrTime.Mn;
        inMinute = true;
      }
      list.back().End5us = f.NrTime.FiveMuSec;
    } else if (f.NRtypeN == 254) {
      // The next click opens a new entry; until then, clicks extend the current one.
      inMinute = false;
      // A long file keeps the window alive and the Stop button heard.
      if (++minutes % 1440 == 0) {
        // Every 1440th closed minute, messages are pumped and a stop ends the reading with the
        // list so far.
        platform::ProcessMessages();
        if (ExportStopped) break;
      }
    } else if (f.NRtypeN == 255) {
      break;
    }
  }
  return list;
}

void BuildEncounters() {
  DPMList = ReadDetectionPositiveMinutes();
  EncRecs.clear();
  // With no clicks, EncRecs stays empty and only a timed message is shown.
  if (DPMList.empty()) {
    files::ShowTimedMessage(3000, "No detections found");
    return;
  }
  EncRecs = ChunkEncounters(DPMList, MaxGapInEnc, MaxMinsEnc);
}

// Fills TrnList with one record for each train number in each minute from firstMin to lastMin, in
// order of first click. So a train number met again in a new minute starts a new record, and
// ComputeTrainListFeatures relies on this grouping by minute.
void LoadTrainsOfMinutes(int32_t firstMin, int32_t lastMin) {
  TrnList.clear();
  TrnList.reserve(64);
  // The entry of each train number in the minute being read.
  std::array<int32_t, 256> byTrainNumber;
  byTrainNumber.fill(kNoTrain);
  int32_t minute = firstMin;
  TFileRec& f = Fs[kSlot];
  files::GoToTimeInFile(kSlot, firstMin, 0);
  while (f.InPlay) {
    files::ReadNextRecord(kSlot);
    if (f.NRtypeN == 255 || f.NrTime.Mn > lastMin) break;
    // Train number 0 is no train: such a click belongs to none.
    if (!IsClick(f) || f.NrClk.TrnIDn == 0) continue;
    if (f.NrTime.Mn != minute) {
      minute = f.NrTime.Mn;
      byTrainNumber.fill(kNoTrain);
    }
    const int32_t n = f.NrClk.TrnIDn;
    const int32_t time = f.NrTime.FiveMuSec;
    const int32_t amp = f.NrClk.MaxPkLinear;
    // A train number outside 0 to 255 has no table entry, so each of its clicks makes a separate
    // record.
    int32_t* entry = n >= 0 && n <= 255 ? &byTrainNumber[static_cast<size_t>(n)] : nullptr;
    if (entry && *entry != kNoTrain) {
      CommonFtrs& c = TrnList[static_cast<size_t>(*entry)].Common;
      c.Last5us = time;
      c.length5us = int64_t{c.Last5us} - c.First5us;
      c.AmpEnd = amp;
      c.AmpMax = std::max(c.AmpMax, amp);
      c.AmpMin = std::min(c.AmpMin, amp);
      continue;
    }
    TrnRec t;
    // TrnID is the 1-based position in TrnList.
    t.TrnID = static_cast<int32_t>(TrnList.size()) + 1;
    t.TrnN = n;
    t.SpClass = f.NrClk.SpClass;
    t.FragmentType = tftUnknown;
    t.Common.FirstM = t.Common.LastM = f.NrTime.Mn;
    t.Common.First5us = t.Common.Last5us = time;
    t.Common.AmpStart = t.Common.AmpEnd = t.Common.AmpMax = t.Common.AmpMin = amp;
    if (entry) *entry = static_cast<int32_t>(TrnList.size());
    TrnList.push_back(t);
  }
}

void ComputeExportTrainFeatures(int32_t minute, int32_t j) {
  // Raises the range error before reading when j is not a loaded train.
  Checked(j, TrnList.size(), "train of the loaded list");
  ComputeTrainsOfMinute(minute, {j});
}

void ComputeTrainListFeatures() {
  // Trains were loaded minute by minute, so each minute's trains stand together.
  for (size_t j = 0; j < TrnList.size();) {
    const int32_t minute = TrnList[j].Common.FirstM;
    std::vector<int32_t> which;
    for (; j < TrnList.size() && TrnList[j].Common.FirstM == minute; ++j) which.push_back(static_cast<int32_t>(j));
    ComputeTrainsOfMinute(minute, which);
  }
}

// PRFarr needs nine bins. Example: an interval of 4000 is at most 25000, 12500 and 6250 but above
// 3125, so it lands in bin 3.
void AddPRFBin(int64_t interval, CommonFtrs& common) {
  // Bin 0 above 25000 ticks, each further bin above half the last limit; bin 8 at 195 and below.
  static constexpr int64_t kLimits[] = {25000, 12500, 6250, 3125, 1562, 781, 390, 195};
  size_t bin = 0;
  while (bin < std::size(kLimits) && interval <= kLimits[bin]) ++bin;
  ++common.PRFarr[bin];
}

// Band b covers kHz indices 20b+6 to 20b+25, so band 0 is 6 to 25 and band 1 is 26 to 45. The
// totals are added to, so they must start at 0 and the bins are computed once per record.
// Percentages truncate: 3 loud clicks of 7 give 42.
void ComputeCommonBins(CommonFtrs& c) {
  for (size_t b = 0; b < kKhzBands; ++b)
    for (size_t k = 20 * b + 6; k <= 20 * b + 25; ++k) {
      c.KHZtrendbin[b] += c.KHZtrendArr[k];
      c.KHZbin[b] += c.loudKHZarr[k] + c.WkClkKHZarr[k];
      c.loudKHZbin[b] += c.loudKHZarr[k];
      c.WkClkKHZbin[b] += c.WkClkKHZarr[k];
    }
  c.TotalNofLoudKHZ += std::accumulate(c.loudKHZbin.begin(), c.loudKHZbin.end(), int64_t{0});
  // Turns each band's trend sum into its mean per loud click, with 1 as the divisor for an empty
  // band.
  for (size_t b = 0; b < kKhzBands; ++b) c.KHZtrendbin[b] /= std::max<int64_t>(1, c.loudKHZbin[b]);
  c.TotalNofWeakKHZ += std::accumulate(c.WkClkKHZbin.begin(), c.WkClkKHZbin.end(), int64_t{0});
  for (size_t b = 0; b < kKhzBands; ++b) {
    if (c.TotalNofLoudKHZ > 0) c.loudKHZbin[b] = c.loudKHZbin[b] * 100 / c.TotalNofLoudKHZ;
    if (c.TotalNofWeakKHZ > 0) c.WkClkKHZbin[b] = c.WkClkKHZbin[b] * 100 / c.TotalNofWeakKHZ;
    if ((c.TotalNofLoudKHZ > 0 || c.TotalNofWeakKHZ > 0) && c.NofClks > 0) c.KHZbin[b] = c.KHZbin[b] * 100 / c.NofClks;
  }
  c.NofPRF += std::accumulate(c.PRFarr.begin(), c.PRFarr.begin() + kPrfBins, int64_t{0});
  if (c.NofPRF > 0)
    for (size_t b = 0; b < kPrfBins; ++b) c.PRFarr[b] = c.PRFarr[b] * 100 / c.NofPRF;
  // Cycle bands: 1..5 one each, then 6-7, 8-12, 13-29, 30-59, 60-255; no click of 0 cycles counts.
  static constexpr size_t kBandStarts[kNcycBands + 1] = {1, 2, 3, 4, 5, 6, 8, 13, 30, 60, 256};
  for (size_t b = 0; b < kNcycBands; ++b)
    for (size_t n = kBandStarts[b]; n < kBandStarts[b + 1]; ++n) c.Ncycbin[b] += c.NcycArr[n];
  // Clicks of 0 cycles fall in no band, so the cycle percentages can sum to less than 100.
  if (c.NofClks > 0)
    for (auto& v : c.Ncycbin) v = files::RoundHalfEven(static_cast<double>(v) / static_cast<double>(c.NofClks) * 100);
}

// Counts the minutes from FirstLoggedMin to LastLoggedMin inclusive, capped by MinStartsWritten
// once the file is mapped. Example: minutes 100 to 199 give 100, or 80 if only 80 minute starts
// were written.
int64_t HeldMinutes() {
  TFileRec& f = Fs[kSlot];
  if (f.Open && !f.Mapped) files::MapFileMinutes(kSlot, files::RefreshMapFiles, f.VORN);
  // The mapper pumps messages: the slot may have been closed meanwhile.
  if (!f.Open) return 0;
  const int64_t named = int64_t{f.LastLoggedMin} - f.FirstLoggedMin + 1;
  return f.Mapped ? std::min<int64_t>(named, f.MinStartsWritten) : named;
}

// The minute's record values are read at FirstLoggedMin + i, while its click features are summed
// over all of TrnList, which must therefore hold only that minute's trains.
void ComputeMinuteFeatures(int32_t i) {
  CurMinRec = MinRec{};
  TFileRec& f = Fs[kSlot];
  files::GoToTimeInFile(kSlot, f.FirstLoggedMin + i, 0);
  MinRec& m = CurMinRec;
  m.MinN = f.NrTime.Mn;
  m.Angle = f.MinuteRec.AngleDeg;
  m.temp = f.MinuteRec.DegC;
  m.SeaSonar1 = f.MinuteRec.SeaSonar1FoundKHZ;
  m.SeaSonar2 = f.MinuteRec.SeaSonar2FoundKHZ;
  m.WutsRisk = f.MinuteRec.mWUTSrisk;
  for (const TrnRec& t : TrnList) {
    m.Common.NofClks += t.Common.NofClks;
    AddTrainClasses(m, t);
    AddTrainArrays(m.Common, t.Common);
  }
  if (m.Common.NofClks > 0) ComputeCommonBins(m.Common);
}

// j == 0 seeds the amplitude range from the first train, so TrnList must hold just this chunk's
// trains. AmpAv is weighted by click count: 10 clicks averaging 100 and 30 averaging 200 give
// (1000 + 6000) / 40 = 175 in FinishEncounterFeatures.
void AddTrainToEncounter(int32_t i, int32_t j) {
  EncRec& e = EncRecs[Checked(i, EncRecs.size(), "encounter chunk")];
  const TrnRec& t = TrnList[Checked(j, TrnList.size(), "train of the loaded list")];
  CommonFtrs& c = e.Common;
  const CommonFtrs& tc = t.Common;
  c.NofClks += tc.NofClks;
  if (j == 0) {
    c.AmpStart = tc.AmpStart;
    c.AmpMin = tc.AmpMin;
    c.AmpMax = tc.AmpMax;
  }
  c.AmpEnd = tc.AmpEnd;
  c.AmpMin = std::min(c.AmpMin, tc.AmpMin);
  c.AmpMax = std::max(c.AmpMax, tc.AmpMax);
  c.AmpAv += tc.AmpAv * tc.NofClks;
  AddTrainClasses(e, t);
  AddTrainArrays(c, tc);
  // Raw counts are added, not the train's percentages, so the trains must have been finished
  // first.
  for (size_t b = 0; b < kPrfBins; ++b) c.PRFarr[b] += t.RawPRF[b];
}

void FinishEncounterFeatures(int32_t i) {
  CommonFtrs& c = EncRecs[Checked(i, EncRecs.size(), "encounter chunk")].Common;
  c.AmpRange = c.AmpMax - c.AmpMin;
  c.AmpDirection = c.AmpEnd - c.AmpStart;
  c.AmpAv = MeanOf(c.AmpAv, c.NofClks);
}

void AddTrainToFileTotals(int32_t j) {
  const TrnRec& t = TrnList[Checked(j, TrnList.size(), "train of the loaded list")];
  // NofEncs counts chunks, because EncRecs holds one record for each chunk.
  FileTotals.NofEncs = static_cast<int64_t>(EncRecs.size());
  AddTrainClasses(FileTotals, t);
  FileTotals.Common.NofClks += t.Common.NofClks;
  AddTrainArrays(FileTotals.Common, t.Common);
}

}  // namespace exports
