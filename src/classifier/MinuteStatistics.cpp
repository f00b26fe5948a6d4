#include "classifier/MinuteStatistics.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "classifier/Medians.h"
#include "classifier/RateClasses.h"
#include "classifier/Records.h"
#include "classifier/VoteLadder.h"
#include "files/RangeError.h"
#include "files/Rounding.h"

namespace classifier {

namespace {

using enum tTest;

int32_t Narrow(int64_t v) { return files::CheckedInt32(v, "minute statistics out of range"); }
void Count(int32_t& counter, int64_t by = 1) { counter = Narrow(counter + by); }

// A logical right shift, as the rules halve and quarter.
int64_t Shr(int32_t v, int n) { return static_cast<int64_t>(static_cast<uint32_t>(v) >> n); }

int64_t SumOf(const int32_t* from, std::size_t n) {
  int64_t s = 0;
  for (std::size_t i = 0; i < n; ++i) s += from[i];
  return s;
}

template <class Hist>
int64_t SumOf(const Hist& h, int32_t from, int32_t to) {
  int64_t s = 0;
  for (int32_t v = from; v <= to; ++v) s += h[v];
  return s;
}

// A train whose class and click rate the minute's rate rules trust.
bool GoodRateTrain(const tFtrainRec& t) { return t.Qclass3Hi > 1 && t.tRateGoodScore > 4; }

// Votes 1..12 of a train's click-rate confidence; entries 9 to 11 stay 0.
void VoteRateGoodness(tFtrainRec& t) {
  const int64_t N = t.Nin;
  auto& g = t.tICIgoodArr;
  g.fill(0);
  g[1] = Ladder(t.tAvTimeFit, {{Below, 5, 8}, {Below, 10, 6}, {Below, 20, 4}, {Below, 40, 2}, {Below, 70, 1}}) +
         (t.tAvTimeFit < 3 * N ? 2 : 0);
  g[2] = Ladder(int64_t{t.NnrHalf} * 16 / AtLeast1(N - 1),
                {{Equal, 0, 1}, {Above, 12, -3}, {Above, 8, -2}, {Above, 6, -1}});
  g[3] = Ladder(int64_t{t.TotalNofBests} * 16 / AtLeast1(N - 2),
                {{Below, 16, 2}, {Below, 18, 1}, {Above, 40, -4}, {Above, 30, -3}, {Above, 20, -2}});
  g[4] = Ladder(int64_t{t.nEarlySentWtd} * 16 / AtLeast1(N - 1),
                {{Equal, 0, 2}, {Above, 40, -8}, {Above, 20, -6}, {Above, 10, -4}, {Above, 5, -3}, {Above, 3, -2},
                 {Above, 1, -1}});
  g[5] = Ladder(int64_t{t.nPossSentWtd} * 16 / AtLeast1(N - 1),
                {{Above, 150, -2}, {Above, 50, -1}, {Below, 20, 2}, {Below, 30, 1}});
  g[6] = Ladder(t.tWithinsDivAvAmpDivNin, {{Below, 2, 2}, {Below, 6, 1}, {Above, 50, -1}});
  g[7] = (int64_t{t.NSentWithin} - N) * 16 / AtLeast1(N - 1) - std::max<int64_t>(12, 60 - int64_t{t.tPRF}) < 5 ? 2 : 0;
  g[8] = std::min<int64_t>(12, Shr(t.tPRF, 3) + 8) - std::min(16, t.tHHpreICIfrac) > 14 ? 2 : 0;
  g[12] = Ladder(t.BestsFitSum / AtLeast1(N - 2),
                 {{Below, 3, 2}, {Below, 6, 1}, {Above, 60, -4}, {Above, 40, -3}, {Above, 20, -2}, {Above, 12, -1}});
  t.tRateGoodScore = Narrow(t.tRateGoodScore + SumOf(&g[1], 12));
}

// The median of the trains' mean amplitudes: in the ascending list, the entry at which the count
// of positive entries reaches half the trains listed; 0 when no entry is positive.
int32_t MedianOfPositive(const std::vector<int32_t>& sorted, int32_t listed) {
  const int32_t half = listed >> 1;
  int32_t counted = 0;
  for (const int32_t v : sorted) {
    if (v > 0 && ++counted >= half) return v;
  }
  return 0;
}

// The rate steps between successive good trains with a rate, and their ratio to the rates.
void ScoreRateSteps(tCurMinuteRec& m) {
  int64_t steps = 0, rates = 0;
  int32_t previous = -1;
  for (int32_t s = 1; s <= NTrnSlotsUsed; ++s) {
    const tFtrainRec& t = Trains[s];
    if (!GoodRateTrain(t) || t.tPRF <= 3) continue;
    if (previous >= 0) {
      steps += std::abs(int64_t{t.tPRF} - previous);
      Count(m.NPRFsteps);
      rates += t.tPRF;
    }
    previous = t.tPRF;
  }
  if (m.NPRFsteps > 1) m.PRFstepRatio = Narrow(std::min<int64_t>(90, steps * 4096 / AtLeast1(rates)));
}

void TakeRecurrentIntervalPeak(tCurMinuteRec& m) {
  const auto& bins = m.RcrntICIbins;
  int32_t i = bins[1].Count > bins[2].Count ? 1 : 2;
  if (bins[i].Count < bins[3].Count) i = 3;
  if (bins[i].Count < bins[4].Count) i = 4;
  m.RcrntICIpeakCount = bins[i].Count;
  m.RcrntICIpeakValue = bins[i].Value;
  if (bins[i].Value > 0) m.RcrntICIpeakRate = Narrow(files::RoundHalfEven(200000.0 / bins[i].Value));
}

// The good train's intervals into the minute's rate histograms, and its own sonar peak rate: the
// first three-bin rate peak that stands well above the flanks of the one before.
void TakeTrainRates(int32_t slot, tCurMinuteRec& m) {
  tFtrainRec& t = Trains[slot];
  files::CheckedArray<int32_t, 0, 511> h{};
  int64_t previous = t.StartTime5musec;
  for (int32_t i = 2; i <= t.Nin; ++i) {
    const int64_t time = Clks[TrnClkList[slot][i] & 0xFFFF].Time5musec;
    const int64_t interval = std::max<int64_t>(1, time - previous);
    previous = time;
    Count(m.TrnRateClassHist[IntervalToRateClass(Narrow(interval))]);
    if (interval > 400 && interval < 190'000) {
      const int64_t r = 200'000 / interval;
      Count(h[r]);
      Count(m.TrnRateHist[r]);
    }
  }
  int64_t best = 0;
  int32_t k = 2;
  for (int32_t r = 3; r <= 495; ++r) {
    const int64_t s = int64_t{h[r - 1]} + h[r] + h[r + 1];
    if (s > best && s > 2 * (int64_t{h[k - 2]} + h[k + 2])) k = r, best = s;
  }
  t.tSonarPkPRF = k;
  t.tSonarPkness = Narrow(std::min<int64_t>(64, best * 2 / AtLeast1(int64_t{h[k - 1]} + h[k + 3])));
  // Consecutive good trains at one sonar rate, across minutes and the files of a run.
  if (std::abs(int64_t{LastSonarPkPRF} - k) < Shr(k, 4) - 3) {
    Count(t.tPRFmatchCount);
    Count(m.NPRFmatches);
  }
  LastSonarPkPRF = k;
}

void TakeTrainRateClassPeak(tCurMinuteRec& m) {
  for (int32_t c = 1; c <= 99; ++c) {
    if (m.TrnRateClassHist[c] > m.TrnRateClassPeak) {
      m.TrnRateClassPeak = m.TrnRateClassHist[c];
      m.TrnRateClassPeakClass = c;
    }
  }
  const int64_t peak = m.TrnRateClassPeak;
  const int64_t v = peak * 16 / AtLeast1(int64_t{m.TrnClickTotal} - m.MinTrainCount - 2 * peak);
  if (v > 0) {
    m.TrnRateClassPeakValue = RateClassValue[m.TrnRateClassPeakClass];
    m.TrnRateClassPeakness = Narrow(v);
  }
}

void TakeTrainRatePeak(tCurMinuteRec& m) {
  const auto& h = m.TrnRateHist;
  const int64_t total = SumOf(h, 1, 495);
  int64_t best = int64_t{h[1]} + h[2] + h[3];
  int32_t k = 2;
  for (int32_t r = 3; r <= 495; ++r) {
    const int64_t s = int64_t{h[r - 1]} + h[r] + h[r + 1];
    if (s > best && s > 50 * (int64_t{h[k - 2]} + h[k + 2])) k = r, best = s;
  }
  if (k > 2) {
    m.TrnRatePeakness = Narrow(std::min<int64_t>(250, best * 4 / AtLeast1(int64_t{h[k - 2]} + h[k + 2])));
    m.TrnRatePeakShare = Narrow(best * 64 / AtLeast1(total));
  }
}

// Votes 16 and 17: how little the good trains' rates step, by how many steps were compared.
int32_t RateStepVote(const tCurMinuteRec& m) {
  switch (m.NPRFsteps) {
    case 2:
    case 3: return Ladder(m.PRFstepRatio, {{Equal, 0, 4}, {Below, 50, 2}});
    case 4: return Ladder(m.PRFstepRatio, {{Equal, 0, 4}, {Below, 90, 3}});
    default: return Ladder(m.PRFstepRatio, {{Below, 90, 4}});
  }
}

}  // namespace

void ComputeMinuteNoiseLevel() {
  tCurMinuteRec& m = CurMinute;
  int32_t n = 0;
  for (int32_t s = 1; s <= NTrnSlotsUsed; ++s) {
    const tFtrainRec& t = Trains[s];
    if (t.Nin <= 0) continue;
    ++n;
    const int32_t q = t.Qcomposite;
    if (q > 0) Count(m.SumPosQcomposite, q);
    if (q > Settings.SensM0) Count(m.NTrnsAboveSens);
    if (q > m.SecondBestQcomposite) {
      if (q > m.BestQcomposite) {
        m.SecondBestQcomposite = m.BestQcomposite;
        m.BestQcomposite = q;
      } else {
        m.SecondBestQcomposite = q;
      }
    }
  }
  if (n == 0) return;
  const int32_t points[] = {
      Ladder(m.SumPosQcomposite / n, {{Below, 2, 10}, {Below, 5, 6}, {Below, 10, 2}}),
      Ladder(m.NFusedClx, {{Above, 8000, 4}, {Above, 6000, 2}, {Above, 5000, 1}}),
      m.MaxRunWithIPIbefore > 2000 ? 1 : 0,
      Ladder(m.SedNoiseScore, {{Above, 1, 4}, {Equal, 1, 2}}),
      m.NTrnsAboveSens < 2 ? 5 : 0,
  };
  Count(m.MinuteNoiseLevel, SumOf(points, std::size(points)));
}

void ScoreTrainRateGoodness() {
  for (int32_t s = 1; s <= NTrnSlotsUsed; ++s)
    if (Trains[s].TrnStatus != tVacant) VoteRateGoodness(Trains[s]);
}

void ComputeMinuteTrainAmpStats() {
  tCurMinuteRec& m = CurMinute;
  std::vector<int32_t> amps(static_cast<std::size_t>(std::max(0, NTrnSlotsUsed)) + 1, 0);
  int32_t listed = 0;
  int64_t ampSum = 0;
  for (int32_t s = 1; s <= NTrnSlotsUsed; ++s) {
    tFtrainRec& t = Trains[s];
    if (t.Nin <= 0) continue;
    Count(m.TrnClickTotal, t.Nin);
    Count(m.TrnClstrPlusClickSum, int64_t{t.NinClstrs} + t.Nin);
    ampSum += t.tAvAmp;
    if (t.tAvAmp < Settings.UpperTrnAvAmpForWUTS && t.tavNinClstrsx4 < Settings.WUTSclstrLimit) {
      t.WeakAndUnclustered = true;
      Count(m.NWeakUnclusteredTrns);
    }
    Count(m.TrnClxByQclass[t.Qclass3Hi], t.Nin);
    if (t.Qclass3Hi > 1) m.LoudestGoodTrnAmp = std::max(m.LoudestGoodTrnAmp, t.tAvAmp);
    amps[static_cast<std::size_t>(listed++)] = t.tAvAmp;
  }
  m.WeakUnclusteredShare = Narrow(int64_t{m.NWeakUnclusteredTrns} * 32 / AtLeast1(int64_t{m.MinTrainCount} + 1));
  if (m.MinTrainCount > 5) {
    QuickSortInts(amps, 0, static_cast<int32_t>(amps.size()) - 1);
    const int32_t a = m.MedianTrnAmp = MedianOfPositive(amps, listed);
    m.ClxNearTrnAmpShare = Narrow(SumOf(m.AmpHist, std::max(0, a - 5), a + 5) * 128 / AtLeast1(m.NClks));
    // From bin 0 at the lowest, as the shares of all clicks count, so that a median below 5 reads
    // no bin before the histogram.
    m.TrnClxNearTrnAmpShare = Narrow(SumOf(m.TrnAmpHist, std::clamp(a - 5, 0, 254), std::min(254, a + 5)) * 128 /
                                     AtLeast1(m.MinTrainClxSum));
  } else {
    m.MedianTrnAmp = Narrow(ampSum / AtLeast1(m.MinTrainCount));
    m.ClxNearTrnAmpShare = m.TrnClxNearTrnAmpShare = 0;
  }
}

void ComputeMinutePRFconsistency() {
  tCurMinuteRec& m = CurMinute;
  if (m.MinTrainCount > 1) {
    ScoreRateSteps(m);
    TakeRecurrentIntervalPeak(m);
  }
  for (int32_t s = 1; s <= NTrnSlotsUsed; ++s)
    if (GoodRateTrain(Trains[s])) TakeTrainRates(s, m);
  TakeTrainRateClassPeak(m);
  TakeTrainRatePeak(m);
}

void ScoreMinuteSonarRisk() {
  tCurMinuteRec& m = CurMinute;
  const int32_t modal = std::max({m.BandModalCount[1], m.BandModalCount[2], m.BandModalCount[3]});
  const int64_t votes[] = {
      Ladder(m.NFusedClx, {{Above, 12000, 2}, {Above, 8000, 1}}),
      Ladder(m.MaxRunWithIPIbefore, {{Above, 10000, 2}, {Above, 8000, 1}}),
      Ladder(modal, {{Above, 5, 20}, {Above, 4, 10}, {Above, 3, 4}, {Above, 2, 2}}),
      m.NcycOver140 > 1 ? 2 : 0,
      m.NcycOver250 > 1 ? 4 : 0,
      int64_t{m.NPRFsteps} + m.TrnRatePeakShare > 55 ? 2 : 0,
      Ladder(m.TrnRatePeakness, {{Above, 150, 8}, {Above, 60, 4}, {Above, 50, 3}, {Above, 40, 2}, {Above, 20, 1}}),
      m.RatePeakProminence > 5 ? std::min<int64_t>(8, int64_t{m.RatePeakProminence} - 5) : 0,
      Ladder(m.TightMatchRate, {{Above, 7, 4}, {Above, 5, 2}, {Above, 2, 1}}),
      Ladder(m.Share189to212, {{Above, 4, 3}, {Above, 2, 2}, {Above, 1, 1}}),
      m.RcrntICIpeakCount > 20 ? Shr(m.RcrntICIpeakCount, 2)
                               : Ladder(m.RcrntICIpeakCount, {{Above, 18, 3}, {Above, 15, 2}, {Above, 12, 1}}),
      Ladder(m.TrnRateClassPeak, {{Above, 500, 3}, {Above, 350, 2}, {Above, 220, 1}}),
      Ladder(m.TrnRateClassPeakness, {{Above, 2500, 3}, {Above, 500, 2}, {Above, 200, 1}}),
      Ladder(m.PRFpeakScore, {{Above, 60, 6}, {Above, 50, 4}, {Above, 40, 3}, {Above, 30, 2}, {Above, 25, 1}}),
      Ladder(m.ModalRateBinWeight,
             {{Above, 150, 8}, {Above, 140, 4}, {Above, 130, 3}, {Above, 120, 2}, {Above, 100, 1}}),
      RateStepVote(m),
      std::max<int64_t>(0, int64_t{m.NPRFmatches} - 1),
  };
  int64_t risk = 0;
  for (const int64_t v : votes) risk += v;
  // Trains at a fast common rate are cetaceans rather than a sonar.
  if (m.TrnRateClassPeakValue > 400) risk = std::min<int64_t>(risk, 1);
  if (risk > 5) risk = std::min<int64_t>(10, 6 + (risk >> 2));
  m.MinuteSonarRisk = Narrow(risk);
  if (m.MinuteSonarRisk > 4) Count(FileResults.MinsWithSonar);
}

void ScoreMinuteWUTSrisk() {
  tCurMinuteRec& m = CurMinute;
  const int64_t W = Settings.UpperTrnAvAmpForWUTS;
  const int32_t votes[] = {
      int64_t{m.AmpP20} * 64 / AtLeast1(m.MeanClkAmp) > 37 ? 1 : 0,
      Ladder(int64_t{m.AmpMedian} * 16 / AtLeast1(m.MeanClkAmp), {{Above, 15, 2}, {Above, 14, 1}}),
      (int64_t{m.AmpP80} - m.AmpP20) * 16 / AtLeast1(m.AmpMedian) < 10 ? 1 : 0,
      (int64_t{m.TrnClstrPlusClickSum} - m.MinTrainClxSum) * 64 / AtLeast1(m.MinTrainClxSum) < 2 ? 1 : 0,
      m.ClxNearTrnAmpShare > 30 ? 1 : 0,
      Ladder(m.TrnClxNearTrnAmpShare, {{Above, 80, 2}, {Above, 40, 1}}),
      Ladder(m.WeakUnclusteredShare, {{Above, 30, 4}, {Above, 29, 2}, {Above, 25, 1}}),
      Ladder(m.LoudestGoodTrnAmp,
             {{Above, 2 * W, -4}, {Above, W + Shr(Settings.UpperTrnAvAmpForWUTS, 1), -2}, {Above, W, -1}}),
      Ladder(int64_t{m.MinSimilarWithinsSum} * 4 / AtLeast1(m.MinTrainClxSum), {{Above, 20, -2}, {Above, 10, -1}}),
  };
  int32_t risk = 0;
  for (const int32_t v : votes) risk += v;
  m.MinuteWUTSrisk = std::max(0, risk);
  // The risk itself, not a count of minutes: the file's score weighs how risky its minutes were.
  if (m.MinuteWUTSrisk > 3) Count(FileResults.fnMinsHiWUTSscore, m.MinuteWUTSrisk);
}

}  // namespace classifier
