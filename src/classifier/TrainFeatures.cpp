#include "classifier/TrainFeatures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "classifier/ClickScores.h"
#include "classifier/Medians.h"
#include "classifier/Narrow.h"
#include "classifier/QualityGrading.h"
#include "classifier/TrainCounters.h"
#include "files/RangeError.h"
#include "files/Rounding.h"
#include "files/SharedState.h"

namespace classifier {

namespace {

// A histogram of values 0..Hi that knows its lowest filled bin, so that the search for a median
// does not sum the empty bins below it.
template <int Hi>
struct tLowHist {
  files::CheckedArray<int32_t, 0, Hi> Bins{};
  int32_t Lowest = Hi + 1;  // no bin filled yet

  void Count(int32_t v) {
    Bins[v] += 1;
    Lowest = std::min(Lowest, v);
  }
  // FirstBinReaching over from..to.
  int32_t FirstReaching(int32_t from, int32_t to, int64_t count) const {
    if (count <= 0) return from <= to ? from : -1;
    return FirstBinReaching(Bins, std::max(from, Lowest), to, count);
  }
};

// The sums, counts and histograms of one description.
struct tTrainWork {
  tLowHist<255> KhzHist{};       // by KHZ of the train's clicks
  tLowHist<416> AmpHist{};       // by MaxPk of the train's clicks
  tLowHist<255> ClstrKhzHist{};  // by KHZ of every click of their clusters
  tIntervalBins TrainBins{};

  int64_t SumKHZ = 0, SumEndF = 0, SumFirstHalfKHZ = 0, SumSecondHalfKHZ = 0;
  int64_t SumPrePeakIPIdf = 0, SumPostPeakIPIdf = 0, SumExpClkIPIrange = 0, SumPeakIPIdf = 0;
  int64_t SumAmp = 0, SumNcycPerAmp = 0, SumNcycPerRootAmp = 0, SumAmpRevExcess = 0, SumClkAmpRevCount = 0;
  int64_t SumPkAt = 0, SumSidePeaks = 0, SumNcyc = 0, SumCSlope = 0;
  int64_t SumBW = 0, SumSONnotDOL = 0, SumNotNBHF = 0, SumNBHFi = 0;
  int64_t SumKhzStep = 0, SumPkAtStep = 0, SumNcycStep = 0;

  int64_t nDownsweep = 0, nIPIbeforeBelow50 = 0, nP2aboveP0 = 0, nIPIprePkHighKHZ = 0;
  int64_t nLowNBHFi = 0, nHighClkIPIrange = 0, nKhzMatch = 0, nShapeCompared = 0, nShapeMatch = 0;
  int64_t nPlus1Compared = 0, nPlus1Match = 0, nPlus2Compared = 0, nPlus2Match = 0;
  int64_t nIPIanyMatch = 0, nIPIexact = 0, nPeakIPIcases = 0, nPkAtEqual = 0, nPkAtDiffers = 0;
  int64_t nEnvelopePeak = 0, nICItrend = 0;
};

int32_t Narrow(int64_t v) { return NarrowTo32(v, "train feature out of range"); }

void Add(int32_t& field, int64_t v) { field = Narrow(int64_t{field} + v); }

// Integer division truncating toward zero; a zero divisor, which only a train that breaks the
// tracker's guarantees can give, is a range error rather than a crash.
int64_t Div(int64_t a, int64_t b) {
  if (b == 0) files::RaiseRangeError("division by zero in train features");
  return a / b;
}

// Click number of entry i of train T's click list.
int32_t ClickOf(int32_t T, int32_t i) { return ClickNumberOf(TrnClkList[T][i]); }

// a and b agree within 1/`scale` of their sum.
bool Matches(int32_t a, int32_t b, int32_t scale) { return std::abs(a - b) * scale < a + b; }

int32_t ClickRate(const tFtrainRec& t) {
  const double r = 200000.0 / t.tDuration5musec * (t.Nin - 1 + t.NofGaps);
  if (!(r <= 2000)) return 2000;
  return std::max<int32_t>(1, static_cast<int32_t>(files::RoundHalfEven(r)));
}

// For every click strictly between the train's first and last: the part of its larger
// neighbouring gap beyond 2 ms, as a share x 32 of the train's span; and the clicks below 80 kHz.
void MeasureClearSpace(tFtrainRec& t, int32_t first, int32_t last) {
  int64_t sum = 0;
  const tTDAClkRec* clk = first + 1 < last ? ClickRange(first, last) : nullptr;
  for (int32_t k = first + 1; k < last; ++k) {
    const int64_t time = clk[k].Time5musec;
    sum += std::max<int64_t>({0, time - clk[k - 1].Time5musec - 400, clk[k + 1].Time5musec - time - 400});
    if (clk[k].KHZ < 80) Add(t.tNsub80KHZwithin, 1);
  }
  t.tClearSpaceFrac = Narrow(Div(sum * 32, int64_t{t.TrnEndTime5musec} - t.StartTime5musec));
}

// Steps of the walk that look at one click: c is the copy of train click i, which the click rules
// score.
void ProfileOneClick(tFtrainRec& t, tTrainWork& w, tTDAClkRec& c, int32_t i, int32_t& loudest) {
  const files::tNBHFsettings& nbhf = files::NBHFsettings;
  const int32_t n = t.Nin;
  const tClstr& cl = c.Clstr;

  w.KhzHist.Count(c.KHZ);
  FileResults.ftKHZarr[c.KHZ] = Narrow(int64_t{FileResults.ftKHZarr[c.KHZ]} + 1);
  Add(t.tcKHZfromSum, cl.cFmin);
  Add(t.tcKHZtoSum, cl.cFmax);
  w.SumKHZ += c.KHZ;
  w.SumEndF += c.EndF;
  if (c.KHZ > 189) Add(t.t200KhzCount, 1);
  else if (c.KHZ < 30) Add(t.tsub30KhzCount, 1);
  if (c.cDownsweep > 0) ++w.nDownsweep;
  Add(t.tSumOfClkEndFoffsets, int64_t{c.EndF} - c.KHZ);
  // The middle click of an odd train is in neither half.
  if (i <= n / 2) w.SumFirstHalfKHZ += c.KHZ;
  else if (i <= 2 * (n / 2)) w.SumSecondHalfKHZ += c.KHZ;

  if (c.IPIbefore < 50) ++w.nIPIbeforeBelow50;
  else CountThresholdRun(Prior255Seq, c.IPIbefore == 255);
  w.SumPrePeakIPIdf += std::abs(c.IPIpreMax - c.IPIatMax);
  w.SumPostPeakIPIdf += std::abs(c.IPIplus1 - c.IPIatMax);
  w.SumExpClkIPIrange += c.ExpClkIPIrange;
  if (cl.cNall > 1 && cl.GroupStartN <= cl.GroupEndN) {
    const tTDAClkRec* clk = ClickRange(cl.GroupStartN, cl.GroupEndN);
    for (int32_t k = cl.GroupStartN; k <= cl.GroupEndN; ++k) w.ClstrKhzHist.Count(clk[k].KHZ);
  }

  w.AmpHist.Count(c.MaxPk);
  CurMinute.TrnAmpHist[std::min(c.MaxPk, 255)] = Narrow(int64_t{CurMinute.TrnAmpHist[std::min(c.MaxPk, 255)]} + 1);
  Add(t.tAmpSumWithin, cl.cAmpSum);
  w.SumAmp += c.MaxPk;
  // A click without amplitude (only when the amplitude minimum is set to 0) has no cycles per
  // amplitude to add.
  if (c.MaxPk > 0) {
    w.SumNcycPerAmp += c.Ncyc * 64 / c.MaxPk;
    w.SumNcycPerRootAmp += files::RoundHalfEven(16.0 * c.Ncyc / std::sqrt(static_cast<double>(c.MaxPk)));
  }
  if (c.Ncyc > 95) Add(t.tNcycOver95sum, c.Ncyc - 95);
  w.SumAmpRevExcess += std::max(0, c.ClkAmpRevCount - c.Ncyc / 8 + 1);
  w.SumClkAmpRevCount += c.ClkAmpRevCount;
  w.SumPkAt += c.PkAt;
  w.SumSidePeaks += int64_t{c.PkMinus1} + c.Pkplus1;
  if (c.Pkplus1 - c.PkMinus1 > c.PkMinus1 / 32) ++w.nP2aboveP0;
  if (c.MaxPk >= loudest) {
    t.tSecondLoudestAmp = loudest;
    loudest = c.MaxPk;
  } else {
    t.tSecondLoudestAmp = std::max(t.tSecondLoudestAmp, c.MaxPk);
  }
  w.SumNcyc += c.Ncyc;

  CountIPIatPkSeq(c.IPIatMax);
  CountIPIflatSeq(c.IPIpreMax, c.IPIatMax, c.IPIplus1);
  CountNcycSeq(c.Ncyc);
  CountPkAtSeq(c.PkAt);
  CountAmpZigZag(c.MaxPk);
  Add(t.nFused, cl.cNfused);
  Add(t.nUpSteps, cl.cUpSteps);
  w.SumCSlope += cl.cSlope;
  CountSlopeSeq(cl.cSlope);
  CountFusionSeq(cl.cNfused);
  if (cl.cNall > 1) {
    Add(t.NofClstrs, 1);
    Add(t.NinClstrs, cl.cNall);
    t.MaxNin1Clstr = std::max(t.MaxNin1Clstr, cl.cNall);
  }
  if (cl.cFrange > t.tMaxClstrFrange) {
    t.tSecondClstrFrange = t.tMaxClstrFrange;
    t.tMaxClstrFrange = cl.cFrange;
  } else if (cl.cFrange > t.tSecondClstrFrange) {
    t.tSecondClstrFrange = cl.cFrange;
  }
  if (c.Ncyc > 2 && c.IPIpreMax < 25) ++w.nIPIprePkHighKHZ;

  ScoreClickIPIirregularity(c);
  w.SumBW += c.BW;
  ScoreClickSONnotDOL(c);
  w.SumSONnotDOL += c.clkSONnotDol;
  const bool wide = InWideNBHFband(c.KHZ, nbhf);
  if (wide) ScoreClickNotNBHF(c);
  else c.cNotNBHFi = 10;
  w.SumNotNBHF += c.cNotNBHFi;
  if (wide) {
    ScoreClickNBHFi(c, nbhf);
    w.SumNBHFi += c.NBHFi;
    CurMinute.TrnNBHFkHZhist[c.KHZ] = Narrow(int64_t{CurMinute.TrnNBHFkHZhist[c.KHZ]} + 1);
    CountThresholdRun(NBHFover5Seq, c.NBHFi > 5);
  }
  const int32_t target = nbhf.NBHFtargetKHZ;
  Add(t.tKHZspreadReNBHF,
      std::max(0, std::abs(c.KHZ - target) / 8 - 2) + std::max(0, std::abs(c.EndF - target) / 16 - 1));
  if (c.NBHFi < 2) ++w.nLowNBHFi;
  if (c.ClkIPIrange > 10) ++w.nHighClkIPIrange;
}

// Steps that compare train click c with the previous one, p, across the interval I.
void CompareWithPrevious(tFtrainRec& t, tTrainWork& w, const tTDAClkRec& c, const tTDAClkRec& p, int32_t I) {
  if (t.tPRF > 200) CountICIZigZag(I);
  if (t.tPRF < 120) TallyRecurrentICI(w.TrainBins, I);
  w.SumKhzStep += std::abs(c.KHZ - p.KHZ);
  w.SumPkAtStep += std::abs(p.PkAt - c.PkAt);
  w.SumNcycStep += std::abs(p.Ncyc - c.Ncyc);
  if (c.Clstr.cNall > 1) Add(t.SumOfClstrPreICIs, c.Clstr.HHiciPre);
  if (std::abs(c.KHZ - p.KHZ) * 64 < c.KHZ + p.KHZ) ++w.nKhzMatch;
  if (c.MaxPk < 230) {
    ++w.nShapeCompared;
    w.nShapeMatch += Matches(c.PkMinus1, p.PkMinus1, 32) + Matches(c.MaxPk, p.MaxPk, 32) +
                     Matches(c.Pkplus1, p.Pkplus1, 32);
  }
  if (c.IPIatMax > 40) {
    if (c.IPIplus1 >= 17 && c.IPIplus1 <= 160 && p.IPIplus1 > 0) {
      ++w.nPlus1Compared;
      w.nPlus1Match += Matches(c.IPIplus1, p.IPIplus1, 64);
    }
    if (c.IPIplus2 >= 17 && c.IPIplus2 <= 160 && p.IPIplus2 > 0) {
      ++w.nPlus2Compared;
      w.nPlus2Match += Matches(c.IPIplus2, p.IPIplus2, 64);
    }
  }
  w.nIPIanyMatch += Matches(c.IPIpreMax, p.IPIpreMax, 32) + Matches(c.IPIatMax, p.IPIatMax, 32) +
                    Matches(c.IPIplus1, p.IPIplus1, 32) + Matches(c.IPIplus2, p.IPIplus2, 32);

  const auto exactRange = [](int32_t v) { return v >= 20 && v <= 254; };
  if (exactRange(c.IPIpreMax)) {
    w.nIPIexact += p.IPIpreMax == c.IPIpreMax;
    w.SumPeakIPIdf += std::abs(c.IPIpreMax - c.IPIatMax);
    ++w.nPeakIPIcases;
  }
  w.nIPIexact += p.IPIatMax == c.IPIatMax;
  if (exactRange(c.IPIplus1)) {
    w.nIPIexact += p.IPIplus1 == c.IPIplus1;
    w.SumPeakIPIdf += std::abs(c.IPIplus1 - c.IPIatMax);
    ++w.nPeakIPIcases;
  }
  if (exactRange(c.IPIplus2) && p.IPIplus2 == c.IPIplus2) ++w.nIPIexact;

  if (c.PkAt > 2) {
    Add(t.tPkAtMatchCases, 1);
    w.nPkAtEqual += c.PkAt == p.PkAt;
  }
  if (c.PkAt != p.PkAt) ++w.nPkAtDiffers;
}

// Steps over two successive intervals, I' then I, and the amplitudes a, b, c of their clicks.
void CompareIntervals(tFtrainRec& t, tTrainWork& w, int32_t prevI, int32_t I, int32_t a, int32_t b, int32_t c) {
  if (std::max(a, c) < b) ++w.nEnvelopePeak;
  const int64_t D = std::abs(int64_t{I} - prevI);
  Add(t.IntervalDfSum, D);
  if (D < 1500 && I > 1667) {
    if (I + 1000 > D * 1024) Add(t.tICItightMatchCount, 1);
    if (I + 1000 > D * 512) Add(t.tICIcloseMatchCount, 1);
  }
  // A step that keeps the open direction (within 1/64 of the previous interval) grows its run.
  const bool keeps = t.ICIrising ? I > prevI - prevI / 64 : I < prevI + prevI / 64;
  tSequenceRec& open = t.ICIrising ? ICIupSeq : ICIdownSeq;
  tSequenceRec& other = t.ICIrising ? ICIdownSeq : ICIupSeq;
  if (keeps) {
    GrowIntervalRun(open);
    if (open.CurrentNinSeq > 2) ++w.nICItrend;
  } else {
    TurnIntervalRun(open, other);
    t.ICIrising = !t.ICIrising;
  }
}

// The run counters' results; their records stay as they are, since the quality features read the
// longest runs the half rules recorded, without a run still open at the end.
void TakeRunResults(tFtrainRec& t) {
  t.FusionSeqN = SeqResult(FusionSeq);
  t.cSlopeSeqN = SeqResult(cSlopeSeq);
  t.ICIdownSeqN = SeqResult(ICIdownSeq);
  t.ICIupSeqN = SeqResult(ICIupSeq);
  t.IPIatPkSeqN = SeqResult(IPIatPkSeq);
  t.IPIflatProfileSeqN = SeqResult(IPIflatSeq);
  t.NBHFover5SeqN = SeqResult(NBHFover5Seq);
  t.NcycSeqN = SeqResult(NcycSeq);
  t.PkAtSeqN = SeqResult(PkAtSeq);
  t.PkAtSeqVal = PkAtSeq.ValueOfMax;
  t.tPrior255SeqN = SeqResult(Prior255Seq);
  t.AmpZigZagSeqN = AmpZigZag.Result();
  t.ICIZigZagSeqN = t.tPRF > 200 ? ICIZigZag.Result() : 0;
  t.tClstrSeq.MaxNinSeq = SeqResult(t.tClstrSeq);  // the tracker's cluster run ends with the train
  // Amplitude and interval alternating together, in a fast train, mark the echo of another train.
  if (t.tPRF > 200 && t.AmpZigZagSeqN + ICIZigZag.Longest > 10) t.PossEcho = true;
}

// After the walk: run results, amplitude runs at the ends, the minute's sums, the median kHz.
void FinishProfile(int32_t T, const tTrainWork& w) {
  tFtrainRec& t = Trains[T];
  const int32_t n = t.Nin;
  TakeRunResults(t);

  t.NrisingAmpsAtStart = 0;
  for (int32_t i = 2; i <= n && Clks[ClickOf(T, i)].MaxPk > Clks[ClickOf(T, i - 1)].MaxPk; ++i)
    ++t.NrisingAmpsAtStart;
  t.NfallingAmpsAtEnd = 0;
  for (int32_t i = n; i >= 2 && Clks[ClickOf(T, i)].MaxPk < Clks[ClickOf(T, i - 1)].MaxPk; --i)
    ++t.NfallingAmpsAtEnd;

  int64_t allWithin = 0;
  if (const int32_t end = Clks[t.TrnLastClkN].Clstr.GroupEndN; t.FirstClkN <= end) {
    const tTDAClkRec* clk = ClickRange(t.FirstClkN, end);
    for (int32_t k = t.FirstClkN; k <= end; ++k) allWithin += clk[k].MaxPk;
  }
  t.tAmpSumAllWithin = Narrow(allWithin);

  Add(CurMinute.SumTrnNinMinus2, n - 2);
  Add(CurMinute.SumTrnICItightMatches, t.tICItightMatchCount);
  t.tRcrntICIcount = 0;
  for (const tIntervalBin& b : w.TrainBins) t.tRcrntICIcount = std::max(t.tRcrntICIcount, b.Count);

  // Clicks below 15 kHz do not count towards the median.
  if (const int32_t med = w.KhzHist.FirstReaching(15, 255, n / 2); med >= 0) t.tMedF = med;
  const int32_t f = t.tMedF;
  t.tSonarKHZbandN = f < Settings.MinDOLkHz ? 0 : f < 45 ? 1 : f < 90 ? 2 : f < 160 ? 3 : 0;
  if (InWideNBHFband(f)) t.tInNBHFwide = true;
  if (t.NinClstrs > 3) {
    if (const int32_t k = w.ClstrKhzHist.FirstReaching(16, 255, t.NinClstrs / 2 - 1); k >= 0)
      t.tClstrKHZmedianDf = std::abs(k - t.tMedF);
  }
}

void ProfileTrainClicks(int32_t T, tTrainWork& w) {
  tFtrainRec& t = Trains[T];
  const int32_t n = t.Nin;
  ResetTrainCounters(t.tPRF > 200);
  const int32_t first = ClickOf(T, 1), last = ClickOf(T, n);
  t.FirstInterval = Narrow(int64_t{Clks[ClickOf(T, 2)].Time5musec} - t.StartTime5musec);
  MeasureClearSpace(t, first, last);
  t.InterveningClickRate = Narrow(Div((int64_t{last} - first + 1 - n) * 16, n - 1));

  // The previous click is read as it stands in Clks: the comparisons read none of the scores
  // that the walk gives its own copy of each click.
  const tTDAClkRec* previous = &EmptyClick;
  int32_t loudest = 0, prevI = 0, prePrevAmp = 0;
  const int32_t* const list = TrnClkList[T].At(1, n) - 1;  // entries 1..n, range-tested at once
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t ci = ClickNumberOf(list[i]);
    const tTDAClkRec& original = Clks[ci];
    tTDAClkRec c = original;
    c.BW = c.clkSONnotDol = c.cNotNBHFi = c.NBHFi = 0;
    ProfileOneClick(t, w, c, i, loudest);

    if (i < n) {
      const int32_t next = ClickNumberOf(list[i + 1]);
      const tTDAClkRec* clk = ClickRange(ci + 1, next - 1);
      for (int32_t k = ci + 1; k < next; ++k) {
        if (clk[k].MaxPk < c.MaxPk + c.MaxPk / 2) {
          Add(t.tAmpSumSimilarAmpClxWithin, clk[k].MaxPk);
          Add(t.NofSimilarWithins, 1);
        }
      }
    }
    const tTDAClkRec& p = *previous;
    if (i >= 2) {
      const int32_t I = Narrow(int64_t{c.Time5musec} - p.Time5musec);
      CompareWithPrevious(t, w, c, p, I);
      if (i >= 3) CompareIntervals(t, w, prevI, I, prePrevAmp, p.MaxPk, c.MaxPk);
      prevI = I;
    }
    prePrevAmp = p.MaxPk;
    previous = &original;
  }
  FinishProfile(T, w);
}

int64_t Round(double v) { return files::RoundHalfEven(v); }

// Averages and fractions of the walk's sums, in this order (later rows read earlier ones).
void ComputeClusterStats(int32_t T, const tTrainWork& w) {
  tFtrainRec& t = Trains[T];
  const int64_t n = t.Nin;
  const tTDAClkRec& lastClick = Clks[t.TrnLastClkN];

  // Amplitude 0 (possible only without an amplitude minimum) is left out; 0 when no level reaches
  // the median count.
  t.tMedAmp = std::max(0, w.AmpHist.FirstReaching(1, 416, n / 2));
  if (t.NofClstrs > 1) {
    t.tavNinClstrsx4 = Narrow(int64_t{t.NinClstrs} * 4 / t.NofClstrs);
    t.avNinClstr = t.NinClstrs / t.NofClstrs;
  }
  t.tavClstrKHZrange = Narrow(std::clamp<int64_t>((int64_t{t.tcKHZtoSum} - t.tcKHZfromSum) / n, 0, 255));
  t.tAvFdf = Narrow(Div(w.SumKhzStep * 4, n - 1));
  t.tEndFavOffset = Narrow((w.SumEndF - w.SumKHZ) / n);
  t.tavEndFoffset = Narrow(t.tSumOfClkEndFoffsets / n);
  t.tIPIprePk200kFrac = Narrow(w.nIPIprePkHighKHZ * 16 / n);
  t.tAvBWx8 = Narrow(w.SumBW * 8 / n);
  t.tFtrend = Narrow(std::clamp<int64_t>((w.SumSecondHalfKHZ - w.SumFirstHalfKHZ) / n + 127, 0, 255));
  t.tavNBHFix8 = Narrow(w.SumNBHFi * 16 / n);
  t.tavNBHFi = t.tavNBHFix8 / 8;
  t.tAvNotNBHFx8 = Narrow(w.SumNotNBHF * 16 / n);
  t.tavSONnotDOLx8 = Narrow(w.SumSONnotDOL * 8 / n);
  t.tLowNBHFfrac = Narrow(w.nLowNBHFi * 64 / n);
  t.tHiClkIPIrangeFrac = Narrow(w.nHighClkIPIrange * 16 / n);
  t.tAvExpClkIPIrangeX8 = Narrow(w.SumExpClkIPIrange * 8 / n);
  t.tKHZspreadReNBHF = Narrow(int64_t{t.tKHZspreadReNBHF} * 16 / n);
  t.tAvAmp = Narrow(w.SumAmp / n);
  t.tOtherClkCount = Narrow(int64_t{t.TrnLastClkN} - t.FirstClkN - n + 1);
  if (t.tOtherClkCount > 4) {
    const int64_t otherAmp = std::max<int64_t>(1, (t.tAmpSumAllWithin - w.SumAmp) / std::max(1, t.tOtherClkCount));
    t.tAmpProminence = Narrow(std::min<int64_t>(250, int64_t{t.tAvAmp} * 16 / otherAmp));
  }
  if (t.NofSimilarWithins > 4) {
    t.tTrnNoiseScore =
        Narrow(Div(int64_t{t.tAmpSumSimilarAmpClxWithin} * 32, int64_t{t.NofSimilarWithins} * t.tAvAmp));
    t.tWithinsDivAvAmpDivNin = Narrow(int64_t{t.tTrnNoiseScore} * 32 / n);
  }
  t.tClstrMtchWtdFrac = Narrow(Div(int64_t{t.tClstrMtchWtdCount} * 16, int64_t{t.tClstrCompare} + 1));
  t.P2aboveP0frac = Narrow(w.nP2aboveP0 * 16 / (n + 1));
  t.tPkDivParaPk = Narrow(w.SumAmp * 32 / std::max<int64_t>(1, w.SumSidePeaks) - 16);
  t.tAmpSumWithinDivN = Narrow(Div(t.tAmpSumWithin, n + t.NinClstrs));
  t.tClassedFrac = Narrow(Div((n + t.NinClstrs - t.NofClstrs) * 64, int64_t{lastClick.Clstr.GroupEndN} - t.FirstClkN + 1));
  t.tAvcSlope = Narrow(Div(w.SumCSlope * 16, int64_t{t.NofClstrs} + 4));
  if (w.nShapeCompared > 4) t.tAMPshapeMatchFrac = Narrow(w.nShapeMatch * 16 / (w.nShapeCompared + 1));
  t.tEnvPeaksFrac = Narrow(Div((w.nEnvelopePeak + (t.NfallingAmpsAtEnd == 0 ? 1 : 0)) * 32, n - 2));
  t.tavClkAmpRevFrac = Narrow(w.SumClkAmpRevCount * 16 / n);
  t.tClkAmpRevNcycXSfrac = Narrow(w.SumAmpRevExcess * 32 / n);
  t.tAvNcyc = Narrow(std::min<int64_t>(255, w.SumNcyc / n));
  t.tNsub80KHZWithinFrac = Narrow(std::min<int64_t>(255, int64_t{t.tNsub80KHZwithin} * 2 / n));
  t.tAvNcycx8 = Narrow(std::min<int64_t>(255, Round(static_cast<double>(w.SumNcyc * 8) / static_cast<double>(n))));
  t.tAvNcycDivAmp = Narrow(w.SumNcycPerAmp * 8 / n);
  t.tAvNcycDivAmpRt = Narrow(w.SumNcycPerRootAmp * 8 / n);
  t.tNcycSteps = Narrow(Div((int64_t{t.tAvNcyc} + 1) * w.SumNcycStep * 16, n - 1));
  t.tAvPkAt = Narrow(Round(static_cast<double>(w.SumPkAt) / static_cast<double>(n)));
  t.tPkAtSteps = Narrow(Div((int64_t{t.tAvPkAt} + 1) * w.SumPkAtStep * 16, n - 1));
  t.tAvPkAtx8 = Narrow(Round(static_cast<double>(w.SumPkAt * 8) / static_cast<double>(n)));
  t.tPkAtMatchFrac = Narrow(w.nPkAtEqual * 16 / std::max(6, t.tPkAtMatchCases));
  t.tPkAtDiffFrac = Narrow(Div(w.nPkAtDiffers * 16, n - 1));
  t.tFmatchFrac = Narrow(w.nKhzMatch * 32 / (n + 1));
  t.tIPIanyMatchFrac = Narrow(w.nIPIanyMatch * 16 / (n + 1));
  if (w.nIPIexact > 0) t.tIPIExactMatchFrac = Narrow(Div(w.nIPIexact * 16, n - 1));
  if (w.nPlus1Compared > 5) t.tIPIplus1MatchFrac = Narrow(w.nPlus1Match * 32 / w.nPlus1Compared);
  if (w.nPlus2Compared > 5) t.tIPIplus2MatchFrac = Narrow(w.nPlus2Match * 32 / w.nPlus2Compared);
  t.tClkAvPkIPIDiff = Narrow(w.SumPeakIPIdf * 4 / std::max<int64_t>(1, w.nPeakIPIcases));
  t.tavIPIpreMaxDiff = Narrow(w.SumPrePeakIPIdf / n);
  t.tavIPIpostMaxDiff = Narrow(w.SumPostPeakIPIdf / n);
  t.tPkIPIriseFrac = Narrow(w.nDownsweep * 32 / n);
  t.tIPIbeforeBelow50frac = Narrow(w.nIPIbeforeBelow50 * 16 / n);
  t.t200KhzFrac = Narrow(int64_t{t.t200KhzCount} * 16 / n);
  t.tICItrendFrac = Narrow(Div(w.nICItrend * 32, n - 2));
  t.tFracICIcloseMatch = Narrow(Div(int64_t{t.tICIcloseMatchCount} * 16, n - 2));
  t.tFracICItightMatch = Narrow(Div(int64_t{t.tICItightMatchCount} * 16, n - 2));
  t.IntervalDfFrac = Narrow(Div(int64_t{t.IntervalDfSum} * 128, t.tDuration5musec));
  t.tAvFitScore = Narrow(Div(int64_t{t.SumOfFitScores} * 16, n - 2));
  t.tAvTimeFit = Narrow(Div(int64_t{t.SumOfTimeFits} * 16, n - 4));
  t.tHHpreICIfrac =
      Narrow(Div(int64_t{t.tSumMaxFitHHpreICIs} * 16, int64_t{t.TrnEndTime5musec} - t.StartTime5musec));
  t.nAllClksWithin = Narrow(int64_t{t.TrnLastClkN} - t.FirstClkN + lastClick.Clstr.cNall);
  t.NinClstrNwithinMetric = Narrow(Div(int64_t{t.NinClstrs} * 16, t.nAllClksWithin));
  const int64_t e = int64_t{t.NinClstrs} - t.NofClstrs;
  t.tStrongClstrVal = Narrow(e * 16 / std::max<int64_t>(1, t.nAllClksWithin - e + 1));
  if (t.tDuration5musec == 0) files::RaiseRangeError("train of no duration");
  t.CleanClstrsScore = Narrow(Round(16.0 * t.SumOfClstrPreICIs / t.tDuration5musec - 7));
  const bool clear = t.tClearSpaceFrac - (t.tHHpreICIfrac + 45) > -9 &&
                     t.InterveningClickRate - 8 * (64 - t.tClearSpaceFrac) > -9 && t.tPRF > 3;
  t.tClearSpaceGood = clear ? 1 : -255;
}

}  // namespace

void TallyInBins(tIntervalBins& bins, int32_t I, int32_t tolerance) {
  static_assert(tIntervalBins::size() == 4);
  tIntervalBin* const bin = bins.data();  // the four bins, whatever the index they are known by
  // No interval lies within a tolerance below 1, which most short intervals have.
  if (tolerance > 0) {
    // |I - Value| < tolerance, as one unsigned comparison of I - Value + tolerance - 1.
    const int64_t shifted = int64_t{I} + tolerance - 1;
    const uint64_t width = 2 * static_cast<uint64_t>(tolerance) - 1;
#pragma GCC unroll 4
    for (int32_t b = 0; b < 4; ++b) {
      if (static_cast<uint64_t>(shifted - bin[b].Value) < width) {
        bin[b].Count = Narrow(int64_t{bin[b].Count} + 1);
        return;
      }
    }
  }
  int32_t least = 0, fewest = bin[0].Count;
  for (int32_t b = 1; b < 4; ++b) {
    if (bin[b].Count < fewest) {
      least = b;
      fewest = bin[b].Count;
    }
  }
  bin[least] = tIntervalBin{I, 1};
}

void TallyRecurrentICI(tIntervalBins& trainBins, int32_t I) {
  TallyInBins(trainBins, I, I / 1024);
  TallyInBins(CurMinute.RcrntICIbins, I, I / 512);
}

void ComputeTrainFeatures(int32_t T) {
  tFtrainRec& t = Trains[T];
  MarkRestChanged(t);
  t.tPRF = ClickRate(t);
  t.QscoreUpTo = t.Nin;
  tTrainWork w;
  ProfileTrainClicks(T, w);
  ComputeClusterStats(T, w);
  ScoreSedimentNoise();
  ScoreBadQuality(T);
  ComputeQualityFeatures(T, Narrow(w.SumClkAmpRevCount));
  GradeQualityVotes(T);
  ComputeQcomposite(T);
}

void ComputeQdecon(int32_t T) {
  tFtrainRec& t = Trains[T];
  MarkRestChanged(t);
  t.QdeconUpTo = t.Nin;
  // Too short to rate: the score divides by Nin - 2.
  if (t.Nin < 3) {
    t.Qdecon = 0;
    return;
  }
  int32_t s = 0;
  if (t.tClstrCompare > 2) s += t.tClstrMtchWtdCount > 8 ? 3 : t.tClstrMtchWtdCount > 4 ? 2 : t.tClstrMtchWtdCount > 2 ? 1 : 0;
  if (SeqResult(t.tClstrSeq) > 6) ++s;
  t.tHHpreICIfrac =
      Narrow(Div(int64_t{t.tSumMaxFitHHpreICIs} * 16, int64_t{t.TrnEndTime5musec} - t.StartTime5musec));
  if (t.tHHpreICIfrac < 10) --s;
  else if (t.tHHpreICIfrac == 15 || t.tHHpreICIfrac == 16) ++s;
  if (int64_t{t.nPossSentWtd} * 16 / (t.Nin - 1) > 1000) --s;
  if (t.BestsFitSum / (t.Nin - 2) < t.Nin - 1) ++s;
  const int64_t timeFit = int64_t{t.SumOfTimeFits} * 16 / (int64_t{t.Nin} + 1);
  if (timeFit < 16 || timeFit < 4 * int64_t{t.Nin} - 10) ++s;
  t.Qdecon = s;
}

}  // namespace classifier
