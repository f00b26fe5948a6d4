#include "classifier/TrainFits.h"

#include <algorithm>
#include <cstdlib>

#include "classifier/SharedClicks.h"
#include "classifier/Shifts.h"
#include "classifier/TrainArithmetic.h"
#include "classifier/TrainBookkeeping.h"

namespace classifier {

namespace {

constexpr int32_t kSingleCap = 45;
constexpr int32_t kHalfCap = 40;
constexpr int32_t kLenientHalfCap = 80;
constexpr int32_t kDoubleCap = 30;
constexpr int32_t kMinInterval = 100;      // ticks: no click closer than this to the train's last
constexpr int32_t kMaxPeriod = 200'000;    // ticks: the longest period a train predicts with
constexpr int32_t kMaxClusterSize = 500;   // a click of a larger cluster ends the train

int64_t Abs(int64_t v) { return v < 0 ? -v : v; }

// How unlike the train's last amplitude A is; a jump far above the train's rise counts more.
[[gnu::always_inline]] inline int32_t AmpMisfit(const tFtrainRec& t, int32_t A) {
  const int64_t L = t.TrnLastAmp;
  int64_t fit = TrainDiv((Abs(A - L) + 5) * 64, std::max<int64_t>(100, L + A));
  if (t.Nin > 5 && 2 * L - t.PreLastAmp + Shr(t.TrnLastAmp, 2) < A - L) fit += 20;
  return TrainValue(fit);
}

// A click outside the train's kHz span so far by more than 8 kHz scores a quarter worse.
int32_t FrequencyRule(const tFtrainRec& t, int32_t khz, int32_t score) {
  if (khz > t.tFmaxSoFar + 8 || khz < t.tFminSoFar - 8) return TrainValue(int64_t{score} + Shr(score, 2));
  return score;
}

// The fits run for nearly every click offered: these take the slot and click in hand.
[[gnu::always_inline]] inline void PossibleSentinel(tFtrainRec& t, int32_t A) {
  const int64_t L = t.TrnLastAmp;
  if (A <= L - Shr(t.TrnLastAmp, 2)) return;
  AddTo(t.nPossSentWtd, A > 2 * L ? 4 : A > L ? 3 : 2);
}

[[gnu::always_inline]] inline void EarlySentinel(tFtrainRec& t, int32_t A) {
  const int64_t L = t.TrnLastAmp;
  AddTo(t.nEarlySentWtd, A > 4 * L ? 5 : A > 2 * L ? 4 : A > L ? 3 : A > Shr(t.TrnLastAmp, 1) ? 1 : 0);
}

[[gnu::always_inline]] inline void CountIfLoudCluster(tFtrainRec& t, const tTDAClkRec& click, int32_t A) {
  if (click.Clstr.cNall + 2 >= Shr(t.NinLastClstr, 1)) PossibleSentinel(t, A);
}

[[gnu::always_inline]] inline void ClusterSequence(tSequenceRec& s, int32_t N) {
  if (N >= s.TargetVal) {
    AddTo(s.CurrentNinSeq, 1);
  } else {
    s.MaxNinSeq = std::max(s.CurrentNinSeq, s.MaxNinSeq);
    s.CurrentNinSeq = 1;
  }
  s.TargetVal = Shr(N, 1) + 2;
}

void Accept(tFtrainRec& t, tClkFitToTrainSlotRec& best, int32_t cap, const tClkFitToTrainSlotRec& fit) {
  if (fit.Score >= std::min(best.Score, cap)) return;
  AddTo(t.SlotNofBests, 1);
  AddTo(t.TotalNofBests, 1);
  AddTo(t.BestsFitSum, std::max(0, fit.Score));
  best = fit;
}

tClkFitToTrainSlotRec& BestOf(tFtrainRec& t, tIntervalType IT) {
  return IT == tHalf ? t.BestHfit : IT == tDouble ? t.BestDfit : t.BestSfit;
}

// Step 2 of ExtendTrain: a single interval after a double one first looks for the click the double
// interval skipped and takes it as a half interval; then the single candidate is judged against the
// moved windows. False when the extension should stop.
bool FillSkippedClick(int32_t Slot) {
  tFtrainRec& t = Trains[Slot];
  const int32_t c = FindHalfTargetClick(Slot);
  if (c == 0) return true;
  const int32_t s = t.BestSfit.ClkN;
  t.BestSfit = EmptyFit;
  FitHalf(Slot, Clks[c].MaxPk, ClickTime(c), c, true);
  if (t.BestHfit.ClkN > 0) {
    const uint64_t mark = EndTrainCalls;
    ExtendTrain(Slot, tHalf, true);
    if (TrainLetGo(Slot, mark)) return false;
    AddTo(t.nHalfIntvls, -1);  // the filled click is not a half interval of the animal's
  }
  FitSingle(Slot, Clks[s].MaxPk, ClickTime(s), s);
  return t.BestSfit.ClkN != 0;
}

int32_t PackFit(const tClkFitToTrainSlotRec& f, tIntervalType IT) {
  const auto byte = [](int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return static_cast<int32_t>(byte(f.AmpFit) | byte(f.TimeFit) << 8 | uint32_t{IT} << 16 | byte(f.Score) << 24);
}

// Steps 6 to 12 of ExtendTrain: the click C joins the train after interval type IT with fit F.
void AddClickToTrain(int32_t Slot, tIntervalType IT, const tClkFitToTrainSlotRec& F, const tTDAClkRec& C) {
  tFtrainRec& t = Trains[Slot];
  t.PrePreviousInterval = t.PreviousInterval;
  t.PreviousInterval = t.INTERVAL;
  t.INTERVAL = TrainValue(int64_t{C.Time5musec} - t.TrnEndTime5musec);
  if (IT == tSingle) {
    t.LargestInterval = std::max(t.LargestInterval, t.INTERVAL);
    t.SmallestInterval = std::min(t.SmallestInterval, t.INTERVAL);
  }
  t.PrePreviousIntervalType = t.PreviousIntervalType;
  t.PreviousIntervalType = t.IntervalType;
  t.IntervalType = IT;
  AddTo(t.Nin, 1);
  t.SlotNofBests = 0;

  if (TrnClkList[Slot].Length() <= t.Nin) {
    TrnClkList[Slot].Resize(int64_t{t.Nin} + TrainListEntries);
    TrnFitList[Slot].Resize(int64_t{t.Nin} + TrainListEntries);
  }
  if (C.ClkArrN < 1 || C.ClkArrN >= kMissedClickMark) files::RaiseRangeError("click number of a train click");
  TrnClkList[Slot][t.Nin] = C.ClkArrN;
  TrnFitList[Slot][t.Nin] = PackFit(F, IT);
  FollowTrainClicks(Slot);

  AddTo(t.SumOfTimeFits, F.TimeFit);
  AddTo(t.SumOfFitScores, F.Score);
  t.PreLastAmp = t.TrnLastAmp;
  t.TrnLastAmp = C.MaxPk;

  const int32_t p = Clks[TrainClick(Slot, t.Nin - 1)].Clstr.cNall;
  const int64_t m = int64_t{C.Clstr.cNall} + p;
  if (m > 5) {
    AddTo(t.tClstrCompare, 1);
    const int64_t d = Abs(int64_t{C.Clstr.cNall} - p);
    AddTo(t.tClstrMtchWtdCount, d < m / 4 ? 2 : d < m / 2 ? 1 : 0);
  }
  ClusterSequence(t.tClstrSeq, C.Clstr.cNall);
  AddTo(t.tSumMaxFitHHpreICIs, std::min(t.INTERVAL, t.MaxSfitHiciPre));
  t.MaxSfitHiciPre = 0;
  t.tFminSoFar = std::min(t.tFminSoFar, C.Clstr.cFmin);
  t.tFmaxSoFar = std::max(t.tFmaxSoFar, C.Clstr.cFmax);
}

// Step 14: the windows of the next click from the last click at Tn with period W.
void MoveWindowsTo(tFtrainRec& t, int32_t Tn, int32_t W) {
  t.HalfTarget = Tn + Shr(W, 1);
  t.HalfEarly = t.HalfTarget - Shr(W, 3);
  t.HalfLate = t.HalfTarget + Shr(W, 3);
  t.SingleEarly = t.HalfTarget - 1;
  t.SingleTarget = Tn + W;
  t.SingleLate = Tn + W + Shr(W, 1);
  t.DoubleTarget = Tn + 2 * W;
  t.DoubleLate = Tn + 2 * W + Shr(W, 1);
}

// Step 16: the ring of the last four clicks takes the new click; returns the rolling fit before.
int32_t AdvanceRing(tFtrainRec& t, const tClkFitToTrainSlotRec& F, const tTDAClkRec& C) {
  t.Next4slot = t.Next4slot == 3 ? 0 : t.Next4slot + 1;
  const int32_t k = t.Next4slot;
  // The ring's eight arrays share the index: tested once here.
  if (k < 0 || k > 3) files::RaiseRangeError("ring entry of a train");
  const auto at = [k](auto& ring) -> int32_t& { return ring.data()[k]; };
  const int32_t oldRF = t.RollingFit;
  const int32_t oldScore = at(t.FitScoreArr);
  const int32_t oldPre = at(t.PreICIarr);
  at(t.PreICIarr) = C.Clstr.HHiciPre;
  at(t.ClstrNarr) = C.Clstr.cNall;
  at(t.FitScoreArr) = F.Score;
  at(t.SumOfTimeFitsArr) = t.SumOfTimeFits;
  at(t.nDoublesArr) = t.nDblIntvls;
  at(t.NofBestsArr) = t.TotalNofBests;
  at(t.nEarlySentArr) = t.nEarlySentWtd;
  at(t.nPossSentArr) = t.nPossSentWtd;
  AddTo(t.SumLast4PreICI, int64_t{C.Clstr.HHiciPre} - oldPre);
  AddTo(t.RollingFit, int64_t{F.Score} - oldScore);
  return oldRF;
}

// Step 17: the last four fits are poor, either far worse than before while the clicks' own
// preceding intervals fill their span (a train of echoes), or poor outright.
bool FitsTurnedPoor(int32_t Slot, int32_t oldRF) {
  const tFtrainRec& t = Trains[Slot];
  if (t.Nin <= 5) return false;
  const int64_t span = int64_t{ClickTime(TrainClick(Slot, t.Nin))} - ClickTime(TrainClick(Slot, t.Nin - 4));
  const bool worse = t.RollingFit > std::max<int64_t>(65, 4 * int64_t{oldRF} + 6) && span - span / 8 <= t.SumLast4PreICI;
  return worse || t.RollingFit > 130;
}

}  // namespace

void CountPossibleSentinel(int32_t Slot, int32_t A) { PossibleSentinel(Trains[Slot], A); }

void CountEarlySentinel(int32_t Slot, int32_t A) { EarlySentinel(Trains[Slot], A); }

namespace {

// The three fits of a click to the train in hand; the slot and the click are looked up once by the caller.
[[gnu::always_inline]] inline void SingleFit(tFtrainRec& t, tTDAClkRec& click, int32_t A, int32_t T, int32_t ClkN) {
  CountIfLoudCluster(t, click, A);
  int32_t ampFit = AmpMisfit(t, A);
  if (CurMinute.SedNoiseMinute && A < CurMinute.AmpMedian) ampFit += 10;
  int32_t timeFit = TrainValue((Abs(int64_t{T} - t.SingleTarget) + 10) * 128 / std::max(1, t.INTERVAL));
  if (t.SlotNofBests == 0 && ampFit < 3 && timeFit > 10) timeFit = Shr(timeFit, 1) + 5;
  int32_t score = FrequencyRule(t, click.KHZ, TrainValue(int64_t{ampFit} + timeFit));

  // A click of a cluster like the train's recent ones fits better.
  static_assert(sizeof(t.ClstrNarr) == 4 * sizeof(int32_t), "the ring holds four clusters");
  const int32_t* const ring = t.ClstrNarr.data();
  const int32_t c = std::max(std::max(ring[0], ring[1]), std::max(ring[2], ring[3]));
  const int32_t n = click.Clstr.cNall;
  if (c > 0 || n > 0) {
    const int64_t d = Abs(int64_t{n} - c);
    if (d < Shr(c, 1)) score = Shr(score, 2);
    else if (c > d) score = Shr(score, 1);
  }
  // So does a click whose own preceding interval matches the train's.
  const int64_t e = Abs(int64_t{click.Clstr.HHiciPre} - t.INTERVAL);
  if (e < Shr(t.INTERVAL, 3)) score = Shr(score, 2);
  else if (e < Shr(t.INTERVAL, 2)) score = Shr(score, 1);

  // A click that fits a long train this well opens no train of its own.
  if (t.Nin > 5 && score < 8) click.GoodStart = false;
  Accept(t, t.BestSfit, kSingleCap, {ampFit, timeFit, score, ClkN, T});
  t.MaxSfitHiciPre = std::min(std::max(t.MaxSfitHiciPre, click.Clstr.HHiciPre), t.INTERVAL);
}

[[gnu::always_inline]] inline void HalfFit(tFtrainRec& t, const tTDAClkRec& click, int32_t A, int32_t T, int32_t ClkN,
                                         bool Lenient) {
  CountIfLoudCluster(t, click, A);
  AddTo(t.NnrHalf, 1);
  AddTo(t.NnrHalfInSeq, 1);
  const int32_t ampFit = AmpMisfit(t, A);
  const int32_t timeFit = TrainValue(TrainDiv(Abs(int64_t{T} - t.HalfTarget) * 256, t.INTERVAL));
  int32_t score = FrequencyRule(t, click.KHZ, TrainValue(int64_t{ampFit} + timeFit));
  if (Abs(int64_t{click.Clstr.HHiciPre} - t.INTERVAL) < Shr(t.INTERVAL, 3)) score = Shr(score, 1);
  Accept(t, t.BestHfit, Lenient ? kLenientHalfCap : kHalfCap, {ampFit, timeFit, score, ClkN, T});
}

[[gnu::always_inline]] inline void DoubleFit(tFtrainRec& t, const tTDAClkRec& click, int32_t A, int32_t T, int32_t ClkN) {
  CountIfLoudCluster(t, click, A);
  const int32_t ampFit = AmpMisfit(t, A);
  const int32_t timeFit = TrainValue(TrainDiv(Abs(int64_t{T} - t.DoubleTarget) * 128, t.INTERVAL));
  int32_t score = FrequencyRule(t, click.KHZ, TrainValue(int64_t{ampFit} + timeFit));
  const int32_t h = Clks[t.TrnLastClkN].Clstr.HHiciPre;
  if (Abs(int64_t{click.Clstr.HHiciPre} - h) > Shr(h, 3) + 1) score = TrainValue(int64_t{score} + 15);
  Accept(t, t.BestDfit, kDoubleCap, {ampFit, timeFit, score, ClkN, T});
}

}  // namespace

void FitSingle(int32_t Slot, int32_t A, int32_t T, int32_t ClkN) { SingleFit(Trains[Slot], Clks[ClkN], A, T, ClkN); }

void FitHalf(int32_t Slot, int32_t A, int32_t T, int32_t ClkN, bool Lenient) {
  HalfFit(Trains[Slot], Clks[ClkN], A, T, ClkN, Lenient);
}

void FitDouble(int32_t Slot, int32_t A, int32_t T, int32_t ClkN) { DoubleFit(Trains[Slot], Clks[ClkN], A, T, ClkN); }

void FitClickToTrain(int32_t Slot, int32_t ClkN, int32_t T, int32_t A) {
  tFtrainRec& t = Trains[Slot];
  const uint64_t mark = EndTrainCalls;
  const auto letGo = [&] { return TrainLetGo(Slot, mark); };

  // Past the single window: the kept candidates become clicks of the train.
  if (T > t.SingleLate && (t.BestSfit.ClkN > 0 || t.BestHfit.ClkN > 0)) {
    if (t.BestHfit.ClkN > 0) {
      if (t.BestSfit.Score > t.BestHfit.Score || t.NnrHalfInSeq > 1) {
        ExtendTrain(Slot, tHalf, true);
        if (letGo()) return;
        ExtendTrain(Slot, tSingle, true);
      } else {
        ExtendTrain(Slot, tSingle, true);
        if (letGo()) return;
        t.BestHfit = EmptyFit;
      }
    } else {
      ExtendTrain(Slot, tSingle, true);
      if (letGo()) return;
      t.NnrHalfInSeq = 0;
    }
    if (letGo()) return;
  }
  if (T > t.DoubleLate && t.BestDfit.ClkN > 0) {
    ExtendTrain(Slot, tDouble, true);
    if (letGo()) return;
  }
  // Past every window without a candidate.
  if (T > t.DoubleLate) {
    if (t.Nin < 5) {
      VacateTrainSlot(Slot);
    } else if (t.Nin > 10 && ClkN < CurMinute.NClks - 2) {
      if (!RescanGapClicks(Slot, t.TrnLastClkN + 1, ClkN) && !letGo()) EndTrain(Slot);
    } else {
      EndTrain(Slot);
    }
    return;
  }

  tTDAClkRec& click = Clks[ClkN];
  if (T < t.SingleEarly && click.Clstr.cNall + 2 >= Shr(t.NinLastClstr, 1)) EarlySentinel(t, A);
  if (A <= t.MinAmpNxtClk) return;
  // The half and single windows overlap at their ends: a click may be scored against both.
  if (t.HalfEarly < T && T < t.HalfLate && t.IntervalType != tHalf) HalfFit(t, click, A, T, ClkN, false);
  if (t.SingleEarly < T && T <= t.SingleLate) SingleFit(t, click, A, T, ClkN);
  if (t.SingleLate < T && T < t.DoubleLate && t.IntervalType != tDouble) DoubleFit(t, click, A, T, ClkN);
}

bool RescanGapClicks(int32_t Slot, int32_t From, int32_t UpTo) {
  tFtrainRec& t = Trains[Slot];
  const uint64_t mark = EndTrainCalls;
  bool extended = false;
  int32_t k = From;
  do {
    ++k;
    const int32_t Tk = ClickTime(k);
    const int32_t Ak = Clks[k].MaxPk;
    if (Tk < t.SingleEarly) EarlySentinel(t, Ak);
    if (Tk > t.SingleLate && t.BestSfit.ClkN > 0) {
      ExtendTrain(Slot, tSingle, true);
      if (TrainLetGo(Slot, mark)) return extended;
      extended = true;
    }
    if (Ak > t.MinAmpNxtClk && t.SingleEarly <= Tk && Tk <= t.SingleLate) FitSingle(Slot, Ak, Tk, k);
  } while (k + 1 < UpTo);
  return extended;
}

int32_t FindHalfTargetClick(int32_t Slot) {
  const tFtrainRec& t = Trains[Slot];
  const int32_t tol = Shr(t.INTERVAL, 4);
  const int64_t L = t.TrnLastAmp;
  for (int32_t c = t.TrnLastClkN + 1; c < t.BestSfit.ClkN; ++c) {
    const int32_t a = Clks[c].MaxPk;
    if (Abs(int64_t{ClickTime(c)} - t.HalfTarget) < tol && Shr(t.TrnLastAmp, 1) < a && a < 2 * L) return c;
  }
  return 0;
}

void ExtendTrain(int32_t Slot, tIntervalType IT, bool MoveWindows) {
  tFtrainRec& t = Trains[Slot];
  // A train's fourth click must follow a single interval.
  if (t.Nin == 3 && (IT == tHalf || IT == tDouble)) {
    VacateTrainSlot(Slot);
    return;
  }
  if (IT == tSingle && t.IntervalType == tDouble && !FillSkippedClick(Slot)) return;
  // The train has lost its rhythm when fewer than two of its last intervals and this one are single.
  const int singles = (IT == tSingle) + (t.IntervalType == tSingle) + (t.PreviousIntervalType == tSingle) +
                      (t.PrePreviousIntervalType == tSingle);
  if (t.Nin > 4 && singles < 2) {
    EndTrain(Slot);
    return;
  }

  tClkFitToTrainSlotRec& best = BestOf(t, IT);
  const tClkFitToTrainSlotRec F = best;
  best = EmptyFit;
  if (IT == tHalf) AddTo(t.nHalfIntvls, 1);
  if (IT == tDouble) AddTo(t.nDblIntvls, 1);

  // An empty candidate (click 0 at time 0) always stops here.
  const tTDAClkRec& C = Clks[F.ClkN];
  if (int64_t{C.Time5musec} - t.TrnEndTime5musec < kMinInterval) return;
  if (C.Clstr.cNall > kMaxClusterSize) {
    if (t.Nin > 5) EndTrain(Slot);
    else VacateTrainSlot(Slot);
    return;
  }

  AddClickToTrain(Slot, IT, F, C);
  // After a half interval the period is the half interval; a double interval after a single one
  // predicts with half of it.
  const int32_t interval = IT == tDouble && t.PreviousIntervalType == tSingle ? Shr(t.INTERVAL, 1) : t.INTERVAL;
  const int32_t W = std::max(kMinInterval, std::min(interval, kMaxPeriod));
  const int32_t Tn = C.Time5musec;
  if (MoveWindows) MoveWindowsTo(t, Tn, W);
  t.TrnLastClkN = C.ClkArrN;
  t.TrnEndTime5musec = Tn;
  t.TrnLastAmp = C.MaxPk;
  t.MinAmpNxtClk = Shr(C.MaxPk, 3);
  t.NinLastClstr = C.Clstr.cNall;
  const int32_t oldRF = AdvanceRing(t, F, C);
  if (FitsTurnedPoor(Slot, oldRF)) EndTrain(Slot);
}

void UpdateClusterSequence(int32_t Slot, int32_t N) { ClusterSequence(Trains[Slot].tClstrSeq, N); }

}  // namespace classifier
