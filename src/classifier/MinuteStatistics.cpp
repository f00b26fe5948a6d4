#include "classifier/MinuteStatistics.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "classifier/Medians.h"
#include "classifier/Narrow.h"
#include "classifier/RateClasses.h"
#include "classifier/Records.h"
#include "classifier/Shifts.h"
#include "classifier/VoteRules.h"
#include "files/RangeError.h"
#include "files/Rounding.h"

namespace classifier {

namespace {

using namespace rules;

int32_t Narrow(int64_t v) { return NarrowTo32(v, "minute statistics out of range"); }
void Count(int32_t& counter, int64_t by = 1) { counter = Narrow(counter + by); }

// The rules of the minute alone read no train.
const tFtrainRec NoTrain{};
tScoreView MinuteView() { return {NoTrain, CurMinute}; }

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

// Votes on a train's click-rate confidence, by the entry of tICIgoodArr they go to; entries 9 to 11
// stay 0.
struct tEntryRule {
  int32_t Entry;
  tRule Rule;
};

int64_t PerInterval(int32_t count, const tFtrainRec& t, int32_t less) {
  return int64_t{count} * 16 / std::max<int64_t>(1, int64_t{t.Nin} - less);
}

const tEntryRule RateGoodnessRules[] = {
    {1, {VORN_TRAIN(tAvTimeFit), {Lt(5, 8), Lt(10, 6), Lt(20, 4), Lt(40, 2), Lt(70, 1)}}},
    {1, {VORN_VALUE("tAvTimeFit - 3N", int64_t{s.t.tAvTimeFit} - 3 * int64_t{s.t.Nin}), {Lt(0, 2)}}},
    {2, {VORN_VALUE("NnrHalf x 16 div (N - 1)", PerInterval(s.t.NnrHalf, s.t, 1)),
         {Eq(0, 1), Gt(12, -3), Gt(8, -2), Gt(6, -1)}}},
    {3, {VORN_VALUE("TotalNofBests x 16 div (N - 2)", PerInterval(s.t.TotalNofBests, s.t, 2)),
         {Lt(16, 2), Lt(18, 1), Gt(40, -4), Gt(30, -3), Gt(20, -2)}}},
    {4, {VORN_VALUE("nEarlySentWtd x 16 div (N - 1)", PerInterval(s.t.nEarlySentWtd, s.t, 1)),
         {Eq(0, 2), Gt(40, -8), Gt(20, -6), Gt(10, -4), Gt(5, -3), Gt(3, -2), Gt(1, -1)}}},
    {5, {VORN_VALUE("nPossSentWtd x 16 div (N - 1)", PerInterval(s.t.nPossSentWtd, s.t, 1)),
         {Gt(150, -2), Gt(50, -1), Lt(20, 2), Lt(30, 1)}}},
    {6, {VORN_TRAIN(tWithinsDivAvAmpDivNin), {Lt(2, 2), Lt(6, 1), Gt(50, -1)}}},
    {7, {VORN_VALUE("(NSentWithin - N) x 16 div (N - 1) - max(12, 60 - tPRF)",
                    PerInterval(s.t.NSentWithin - s.t.Nin, s.t, 1) - std::max<int64_t>(12, 60 - int64_t{s.t.tPRF})),
         {Lt(5, 2)}}},
    {8, {VORN_VALUE("min(12, tPRF shr 3 + 8) - min(16, tHHpreICIfrac)",
                    std::min<int64_t>(12, Shr(s.t.tPRF, 3) + 8) - std::min(16, s.t.tHHpreICIfrac)),
         {Gt(14, 2)}}},
    {12, {VORN_VALUE("BestsFitSum div (N - 2)", s.t.BestsFitSum / std::max<int64_t>(1, int64_t{s.t.Nin} - 2)),
          {Lt(3, 2), Lt(6, 1), Gt(60, -4), Gt(40, -3), Gt(20, -2), Gt(12, -1)}}},
};

void VoteRateGoodness(tFtrainRec& t) {
  t.BulkChanged = true;
  auto& g = t.tICIgoodArr;
  g.fill(0);
  for (const tEntryRule& r : RateGoodnessRules) g[r.Entry] = Narrow(g[r.Entry] + RuleVote(r.Rule, {t, CurMinute}));
  t.tRateGoodScore = Narrow(t.tRateGoodScore + SumOf(&g[1], 12));
}

// The minute's noise points besides those of its trains' composites.
const tRule NoiseRules[] = {
    {VORN_MINUTE(NFusedClx), {Gt(8000, 4), Gt(6000, 2), Gt(5000, 1)}},
    {VORN_MINUTE(MaxRunWithIPIbefore), {Gt(2000, 1)}},
    {VORN_MINUTE(SedNoiseScore), {Gt(1, 4), Eq(1, 2)}},
    {VORN_MINUTE(NTrnsAboveSens), {Lt(2, 5)}},
};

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
  if (m.NPRFsteps > 1) m.PRFstepRatio = Narrow(std::min<int64_t>(90, steps * 4096 / std::max<int64_t>(1, rates)));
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
  int32_t lo = h.High, hi = h.Low;  // the rate bins counted
  int64_t previous = t.StartTime5musec;
  for (int32_t i = 2; i <= t.Nin; ++i) {
    const int64_t time = Clks[ClickNumberOf(TrnClkList[slot][i])].Time5musec;
    const int64_t interval = std::max<int64_t>(1, time - previous);
    previous = time;
    Count(m.TrnRateClassHist[IntervalToRateClass(Narrow(interval))]);
    if (interval > 400 && interval < 190'000) {
      const int32_t r = static_cast<int32_t>(200'000 / interval);
      Count(h[r]);
      Count(m.TrnRateHist[r]);
      lo = std::min(lo, r);
      hi = std::max(hi, r);
    }
  }
  // Sums away from the counted bins are 0, never above the best so far: only the bins next to
  // counted ones are scanned. The bins read lie inside the array, untested.
  const int32_t* v = h.data();
  int64_t best = 0;
  int32_t k = 2;
  for (int32_t r = std::max(3, lo - 1); r <= std::min(495, hi + 1); ++r) {
    const int64_t s = int64_t{v[r - 1]} + v[r] + v[r + 1];
    if (s > best && s > 2 * (int64_t{v[k - 2]} + v[k + 2])) k = r, best = s;
  }
  t.tSonarPkPRF = k;
  t.tSonarPkness = Narrow(std::min<int64_t>(64, best * 2 / std::max<int64_t>(1, int64_t{h[k - 1]} + h[k + 3])));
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
  const int64_t v = peak * 16 / std::max<int64_t>(1, int64_t{m.TrnClickTotal} - m.MinTrainCount - 2 * peak);
  if (v > 0) {
    m.TrnRateClassPeakValue = RateClassValue[m.TrnRateClassPeakClass];
    m.TrnRateClassPeakness = Narrow(v);
  }
}

void TakeTrainRatePeak(tCurMinuteRec& m) {
  const int32_t* h = m.TrnRateHist.data();  // bins 0..497 only: inside the array, untested
  const int64_t total = SumOf(h + 1, 495);
  int64_t best = int64_t{h[1]} + h[2] + h[3];
  int32_t k = 2;
  for (int32_t r = 3; r <= 495; ++r) {
    const int64_t s = int64_t{h[r - 1]} + h[r] + h[r + 1];
    if (s > best && s > 50 * (int64_t{h[k - 2]} + h[k + 2])) k = r, best = s;
  }
  if (k > 2) {
    m.TrnRatePeakness = Narrow(std::min<int64_t>(250, best * 4 / std::max<int64_t>(1, int64_t{h[k - 2]} + h[k + 2])));
    m.TrnRatePeakShare = Narrow(best * 64 / std::max<int64_t>(1, total));
  }
}

// Eighteen votes; votes 16 and 17 (how little the good trains' rates step) are one rule here,
// whose bands depend on how many steps were compared.
const tRule SonarRules[] = {
    {VORN_MINUTE(NFusedClx), {Gt(12000, 2), Gt(8000, 1)}},
    {VORN_MINUTE(MaxRunWithIPIbefore), {Gt(10000, 2), Gt(8000, 1)}},
    {VORN_VALUE("the largest BandModalCount",
                std::max({s.m.BandModalCount[1], s.m.BandModalCount[2], s.m.BandModalCount[3]})),
     {Gt(5, 20), Gt(4, 10), Gt(3, 4), Gt(2, 2)}},
    {VORN_MINUTE(NcycOver140), {Gt(1, 2)}},
    {VORN_MINUTE(NcycOver250), {Gt(1, 4)}},
    {VORN_VALUE("NPRFsteps + TrnRatePeakShare", int64_t{s.m.NPRFsteps} + s.m.TrnRatePeakShare), {Gt(55, 2)}},
    {VORN_MINUTE(TrnRatePeakness), {Gt(150, 8), Gt(60, 4), Gt(50, 3), Gt(40, 2), Gt(20, 1)}},
    {VORN_MINUTE(RatePeakProminence), {Gt(5, VORN_BY(std::min<int64_t>(8, v - 5)))}},
    {VORN_MINUTE(TightMatchRate), {Gt(7, 4), Gt(5, 2), Gt(2, 1)}},
    {VORN_MINUTE(Share189to212), {Gt(4, 3), Gt(2, 2), Gt(1, 1)}},
    {VORN_MINUTE(RcrntICIpeakCount), {Gt(20, VORN_BY(v >> 2)), Gt(18, 3), Gt(15, 2), Gt(12, 1)}},
    {VORN_MINUTE(TrnRateClassPeak), {Gt(500, 3), Gt(350, 2), Gt(220, 1)}},
    {VORN_MINUTE(TrnRateClassPeakness), {Gt(2500, 3), Gt(500, 2), Gt(200, 1)}},
    {VORN_MINUTE(PRFpeakScore), {Gt(60, 6), Gt(50, 4), Gt(40, 3), Gt(30, 2), Gt(25, 1)}},
    {VORN_MINUTE(ModalRateBinWeight), {Gt(150, 8), Gt(140, 4), Gt(130, 3), Gt(120, 2), Gt(100, 1)}},
    {VORN_MINUTE(PRFstepRatio),
     {If(VORN_TEST(s.m.NPRFsteps == 2 || s.m.NPRFsteps == 3), VORN_BY(v == 0 ? 4 : v < 50 ? 2 : 0)),
      If(VORN_TEST(s.m.NPRFsteps == 4), VORN_BY(v == 0 ? 4 : v < 90 ? 3 : 0)), Lt(90, 4)}},
    {VORN_MINUTE(NPRFmatches), {Gt(1, VORN_BY(v - 1))}},
};

int64_t UpperAmp() { return Settings.UpperTrnAvAmpForWUTS; }

// Vote 5 of the ten is not used.
const tRule WUTSRules[] = {
    {VORN_VALUE("AmpP20 x 64 div MeanClkAmp", int64_t{s.m.AmpP20} * 64 / std::max<int64_t>(1, s.m.MeanClkAmp)),
     {Gt(37, 1)}},
    {VORN_VALUE("AmpMedian x 16 div MeanClkAmp", int64_t{s.m.AmpMedian} * 16 / std::max<int64_t>(1, s.m.MeanClkAmp)),
     {Gt(15, 2), Gt(14, 1)}},
    {VORN_VALUE("(AmpP80 - AmpP20) x 16 div AmpMedian",
                (int64_t{s.m.AmpP80} - s.m.AmpP20) * 16 / std::max<int64_t>(1, s.m.AmpMedian)),
     {Lt(10, 1)}},
    {VORN_VALUE("(TrnClstrPlusClickSum - MinTrainClxSum) x 64 div MinTrainClxSum",
                (int64_t{s.m.TrnClstrPlusClickSum} - s.m.MinTrainClxSum) * 64 /
                    std::max<int64_t>(1, s.m.MinTrainClxSum)),
     {Lt(2, 1)}},
    {VORN_MINUTE(ClxNearTrnAmpShare), {Gt(30, 1)}},
    {VORN_MINUTE(TrnClxNearTrnAmpShare), {Gt(80, 2), Gt(40, 1)}},
    {VORN_MINUTE(WeakUnclusteredShare), {Gt(30, 4), Gt(29, 2), Gt(25, 1)}},
    {VORN_MINUTE(LoudestGoodTrnAmp),
     {Gt(VORN_LIMIT(2 * UpperAmp()), -4), Gt(VORN_LIMIT(UpperAmp() + Shr(Settings.UpperTrnAvAmpForWUTS, 1)), -2),
      Gt(VORN_LIMIT(UpperAmp()), -1)}},
    {VORN_VALUE("MinSimilarWithinsSum x 4 div MinTrainClxSum",
                int64_t{s.m.MinSimilarWithinsSum} * 4 / std::max<int64_t>(1, s.m.MinTrainClxSum)),
     {Gt(20, -2), Gt(10, -1)}},
};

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
  const int64_t average = m.SumPosQcomposite / n;
  const int64_t fromComposites = average < 2 ? 10 : average < 5 ? 6 : average < 10 ? 2 : 0;
  Count(m.MinuteNoiseLevel, fromComposites + SumOfVotes(NoiseRules, MinuteView()));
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
  m.WeakUnclusteredShare =
      Narrow(int64_t{m.NWeakUnclusteredTrns} * 32 / std::max<int64_t>(1, int64_t{m.MinTrainCount} + 1));
  if (m.MinTrainCount > 5) {
    QuickSortInts(amps, 0, static_cast<int32_t>(amps.size()) - 1);
    const int32_t a = m.MedianTrnAmp = MedianOfPositive(amps, listed);
    m.ClxNearTrnAmpShare = Narrow(SumOf(m.AmpHist, std::max(0, a - 5), a + 5) * 128 / std::max<int64_t>(1, m.NClks));
    // From bin 0 at the lowest, as the shares of all clicks count, so that a median below 5 reads
    // no bin before the histogram.
    m.TrnClxNearTrnAmpShare = Narrow(SumOf(m.TrnAmpHist, std::clamp(a - 5, 0, 254), std::min(254, a + 5)) * 128 /
                                     std::max<int64_t>(1, m.MinTrainClxSum));
  } else {
    m.MedianTrnAmp = Narrow(ampSum / std::max<int64_t>(1, m.MinTrainCount));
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
  int64_t risk = SumOfVotes(SonarRules, MinuteView());
  // Trains at a fast common rate are cetaceans rather than a sonar.
  if (m.TrnRateClassPeakValue > 400) risk = std::min<int64_t>(risk, 1);
  if (risk > 5) risk = std::min<int64_t>(10, 6 + (risk >> 2));
  m.MinuteSonarRisk = Narrow(risk);
  if (m.MinuteSonarRisk > 4) Count(FileResults.MinsWithSonar);
}

void ScoreMinuteWUTSrisk() {
  tCurMinuteRec& m = CurMinute;
  const int64_t risk = SumOfVotes(WUTSRules, MinuteView());
  m.MinuteWUTSrisk = Narrow(std::max<int64_t>(0, risk));
  // The risk itself, not a count of minutes: the file's score weighs how risky its minutes were.
  if (m.MinuteWUTSrisk > 3) Count(FileResults.fnMinsHiWUTSscore, m.MinuteWUTSrisk);
}

}  // namespace classifier
