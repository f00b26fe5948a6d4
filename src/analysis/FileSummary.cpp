#include "analysis/FileSummary.h"

#include "files/RecordStream.h"
#include "files/SharedState.h"

#include <algorithm>
#include <climits>

namespace analysis {

using files::TFileRec;
using files::tClk;
using files::tMinuteFeatureRec;

namespace {

// One more in the bin of v, or in the last (first) bin when v lies beyond the histogram.
template <class T, std::size_t N>
inline void Count(std::array<T, N>& h, int64_t v) {
  // A histogram's values mostly fall one way (inside, or all beyond its end): one well-predicted
  // test costs less than the clamp's two selections on every count.
  if (static_cast<uint64_t>(v) < N) [[likely]]
    ++h[static_cast<std::size_t>(v)];
  else
    ++h[v < 0 ? 0 : N - 1];
}

[[gnu::noinline]] void CountEncounterSpecies(tFileSummary& s, const tSummaryPass& pass, int32_t code) {
  if (code == 0) {
    ++s.EncounterSpecies[0];
    return;
  }
  for (int k = 1; k <= 6; ++k)
    if (pass.EncounterCodes[static_cast<std::size_t>(k)] == code) {
      ++s.EncounterSpecies[static_cast<std::size_t>(k)];
      return;
    }
}

[[gnu::always_inline]] inline void CountClassesOf(tFileSummary& s, const tSummaryPass& pass, const tClk& c) {
  if (!pass.CountClasses) return;
  Count(s.Quality, c.Qn);
  Count(s.Species, c.SpClass);
  if (pass.CountEncounterSpecies) CountEncounterSpecies(s, pass, c.EncSpN);
}

[[gnu::always_inline]] inline void CountLkClick(tFileSummary& s, const tSummaryPass& pass, const tClk& c) {
  Count(s.Rate, c.avPRF);
  Count(s.Ncyc, std::min(c.Ncyc, 31));
  if (c.ClkKHZinUse >= 20) Count(s.KHZ, std::min(c.ClkKHZinUse, 160));
  Count(s.SPL, c.MaxPkExtrapolated);
  Count(s.BW, c.BW);
  CountClassesOf(s, pass, c);
  Count(s.NinTrain, std::min(128, c.tNinIncGaps));
}

[[gnu::always_inline]] inline void CountVnClick(tFileSummary& s, const tSummaryPass& pass, const tClk& c, int32_t& lastTrain) {
  Count(s.Rate, c.tAvPRF);
  Count(s.Ncyc, std::min(c.Ncyc, 31));
  Count(s.KHZ, std::min(c.ClkKHZinUse, 160));
  Count(s.EndKHZ, c.EndKHZ);
  Count(s.SPL, c.MaxPkExtrapolated / 4);
  Count(s.BW, c.BW);
  CountClassesOf(s, pass, c);
  // A train's length once, at its first click in the minute. These tests go either way from one
  // click to the next: they add their outcome rather than branch on it.
  const bool trainStarts = c.TrnIDn > lastTrain;
  s.NinTrain[static_cast<std::size_t>(std::clamp(std::min(128, c.tNinIncGaps), 0, 256))] += trainStarts;
  lastTrain = std::max(lastTrain, c.TrnIDn);
  s.WaveClicks += c.HasWave;
  const bool ipisKnown = (c.IPIplus1 != 0) & (c.IPIplus2 != 0) & (c.IPIpreMax != 0);
  const int32_t d = c.IPIplus1 + c.IPIplus2 - c.IPIpreMax - c.IPIatMax;
  s.IPIrisingClicks += ipisKnown & (static_cast<uint32_t>(d) <= 3);
}

// What the pass reads of a minute's own record.
struct tMinuteFacts {
  int32_t DegC, AngleDeg, MinuteDeadband;
  bool MinTruncated, WholeMinuteExcluded, SedNoiseRisk, MnSonarRiskBool, mWUTSrisk;
};

tMinuteFacts FactsOf(const tMinuteFeatureRec& m) {
  return {m.DegC,         m.AngleDeg,          m.MinuteDeadband,  m.MinTruncated,
          m.WholeMinuteExcluded, m.SedNoiseRisk, m.MnSonarRiskBool, m.mWUTSrisk};
}

// Closes a minute of c counted clicks with its own features.
void CloseMinute(tFileSummary& s, const tSummaryPass& pass, const TFileRec& f, const tMinuteFacts& own, int32_t c) {
  if (f.FileType > files::ftVN2 && c > 0) ++s.DetectionPositiveMinutes;
  const bool truncated = pass.Generation == tGeneration::VN
                             ? f.FileType == files::ftVN1 && own.MinTruncated
                             : (f.FileType == files::ftLK3 ? own.MinTruncated : pass.MinuteLimit - c < 2);
  if (truncated) ++s.TruncatedMinutes;
  s.TotalClicks += c;
}

}  // namespace

tSummaryPass SummaryPassFor(int FN, tGeneration generation) {
  const TFileRec& f = files::Fs[FN];
  tSummaryPass pass;
  pass.Generation = generation;
  pass.MinuteLimit = f.FileMinutecountLimit;
  // An end point saved less than 2 minutes before the file's end is no end point.
  const bool endPoint = int64_t{f.LastLoggedMin} - f.LastProcessMin >= 2 &&
                        (generation == tGeneration::VN || f.LastProcessMin >= 1);
  pass.EndMinute = endPoint ? f.LastProcessMin : INT32_MAX;
  pass.RangeStartMin = files::RangeStartMin;
  pass.RangeEndMin = files::RangeEndMin;
  pass.ProgressStep = files::RangeLengthMins / 120;
  if (generation == tGeneration::LK) pass.ProgressStep = std::max(1, pass.ProgressStep);
  pass.CountClasses = f.FileType > files::ftVN2;
  pass.CountEncounterSpecies = files::Filters.EncSpInUse;
  for (int k = 1; k <= 6; ++k) pass.EncounterCodes[static_cast<std::size_t>(k)] = files::LocalSp[k].EncSpByte;
  return pass;
}

namespace {

// The pass of one generation: the tests of the generation leave the per-click loop.
template <tGeneration G>
tFileSummary Accumulate(int FN, const tSummaryPass& pass, tSummaryPacer& pacer) {
  tFileSummary s;
  s.Generation = pass.Generation;
  TFileRec& f = files::Fs[FN];
  constexpr bool vorn = G == tGeneration::VN;
  // The Vorn logger's limit lets one click more into a minute than the Lisk logger's.
  const int64_t clicksCounted = vorn ? int64_t{pass.MinuteLimit} + 1 : pass.MinuteLimit;
  tMinuteFacts open = FactsOf(f.MinuteRec);  // the features of the minute being read
  int32_t c = 0;
  int32_t lastTrain = 0;
  int64_t m = pass.RangeStartMin;
  int64_t progressAt = pass.RangeStartMin;
  bool endMark = false;
  while (!endMark) {
    files::ReadNextRecord(FN);
    if (!f.InPlay) break;
    const int32_t kind = f.NRtypeN;
    if (kind < 184) {
      if (c < clicksCounted) {
        ++c;
        if constexpr (vorn)
          CountVnClick(s, pass, f.NrClk, lastTrain);
        else
          CountLkClick(s, pass, f.NrClk);
      }
    } else if (kind == 255) {
      endMark = true;
    } else if (kind == 254) {
      if (s.MinutesAnalysed % 16 == 0 && pacer.Poll()) endMark = true;
      const tMinuteFacts closed = open;
      open = FactsOf(f.MinuteRec);
      if (vorn && !closed.WholeMinuteExcluded) {
        if (closed.SedNoiseRisk) ++s.NoiseMinutes;
        if (closed.MnSonarRiskBool) ++s.SonarMinutes;
        if (closed.mWUTSrisk) ++s.WUTSriskMinutes;
        Count(s.Deadband, closed.MinuteDeadband);
      }
      if (f.NrTime.Mn > pass.EndMinute) endMark = true;
      ++s.MinutesAnalysed;
      CloseMinute(s, pass, f, closed, c);
      if (c > 0 || (vorn ? f.MinuteRec.PriorMinON : f.MinuteRec.FollowingMinON)) {
        ++s.MinutesOn;
        s.TemperatureSum += closed.DegC;
        s.AngleSum += closed.AngleDeg;
        if (closed.DegC != 0) s.TemperatureLogged = true;
      }
      c = 0;
      lastTrain = 0;
      if (++m > pass.RangeEndMin) break;
      if (m > progressAt) {
        progressAt += pass.ProgressStep;
        pacer.Step();
      }
    }
  }
  s.Stopped = files::StopRequested;
  if (!s.Stopped) {
    // The last minute has no record to close it: it counts its clicks but is never on.
    ++s.MinutesAnalysed;
    CloseMinute(s, pass, f, open, c);
  }
  return s;
}

}  // namespace

tFileSummary AccumulateFileSummary(int FN, const tSummaryPass& pass, tSummaryPacer& pacer) {
  return pass.Generation == tGeneration::VN ? Accumulate<tGeneration::VN>(FN, pass, pacer)
                                            : Accumulate<tGeneration::LK>(FN, pass, pacer);
}

}  // namespace analysis
