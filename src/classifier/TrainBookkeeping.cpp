/*
 * Ends trains and keeps their slots consistent. EndTrain trims a train's weak or poorly fitted
 * tail, measures the clear time on either side, drops trains that end up too short, marks single
 * missed clicks and then computes deconvolution and features. FindTrainsToJoin merges trains
 * separated by one missed click, and ResolveOverlappingTrains flags overlapping pairs whose clicks
 * alternate as echoes. AllocateTrainClicks, BuildTrainFlagByte and NumberTrainsInMinute write each
 * train's results into its clicks in Clks. A tail cut needs Nin lowered first, because
 * TakeBackTail reads the new last entry and restores totals from the four-entry ring.
 */
#include "classifier/TrainBookkeeping.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "classifier/DerivativesExport.h"
#include "classifier/Records.h"
#include "classifier/SharedClicks.h"
#include "classifier/Shifts.h"
#include "classifier/TrainArithmetic.h"
#include "classifier/TrainFeatures.h"
#include "classifier/TrainFits.h"

namespace classifier {

namespace {

constexpr int32_t kWeakTailFit = 130;     // a rolling fit above this trims the train's tail
constexpr int32_t kPendingSingleFit = 50;  // a pending single candidate below this joins an ending train
// A time fit above this, counted back from the end of the train, makes TrimPoorTimeFits cut that
// click off.
constexpr int32_t kPoorTimeFit = 15;
constexpr int32_t kKeptClicks = 5;         // trims never leave fewer clicks

// Fit list entries pack the time fit in bits 8..15 and the interval type in bits 16..17; for
// example, 0x20F00 gives time fit 15 and type 2.
int32_t TimeFitOf(int32_t fit) { return fit >> 8 & 255; }
int32_t IntervalTypeOf(int32_t fit) { return fit >> 16 & 3; }
// The per-train running totals sit in a ring of four entries, so stepping back from 0 wraps to 3.
int32_t RingBefore(int32_t k) { return k == 0 ? 3 : k - 1; }

// The train's tail taken back to its entry Nin: its last click, end and duration, and the running
// totals as the ring held them after ring entry k.
void TakeBackTail(int32_t Slot, int32_t k) {
  tFtrainRec& t = Trains[Slot];
  MarkRestChanged(t);
  FollowTrainClicks(Slot);
  // The caller has already lowered Nin, so entry Nin is the new last click.
  t.TrnLastClkN = TrainClick(Slot, t.Nin);
  t.TrnEndTime5musec = ClickTime(t.TrnLastClkN);
  t.tDuration5musec = TrainValue(int64_t{t.TrnEndTime5musec} - t.StartTime5musec);
  t.SumOfTimeFits = t.SumOfTimeFitsArr[k];
  t.nDblIntvls = t.nDoublesArr[k];
  t.TotalNofBests = t.NofBestsArr[k];
  t.nEarlySentWtd = t.nEarlySentArr[k];
  t.nPossSentWtd = t.nPossSentArr[k];
  // A train is counted as truncated once, however often its tail is cut.
  if (!t.Truncated) AddTo(FileResults.NofTrnTruncations, 1);
  t.Truncated = true;
}

// Click k may end the clear space around a train: a click that trains are made of, at least a
// quarter of the train's mean amplitude.
bool BoundsClearSpace(int32_t k, int32_t level) {
  const tTDAClkRec& c = Clks[k];
  return (c.ClkStatus == tSentinel || c.ClkStatus == tAllocatedClk) && c.MaxPk >= level;
}

// Steps 3 to 6 of EndTrain: the clear time before and after the train in eighths of its duration.
void MeasureClearSpace(tFtrainRec& t) {
  t.tDuration5musec = TrainValue(int64_t{t.TrnEndTime5musec} - t.StartTime5musec);
  const int32_t level = Shr(t.tAvAmp, 2);
  // The backward walk stops at click 1 even if no earlier click bounds the space.
  if (t.FirstClkN > 2) {
    int32_t k = t.FirstClkN - 1;
    while (k > 1 && !BoundsClearSpace(k, level)) --k;
    // For example, 500 units of clear time before a train lasting 1000 gives 500*8/1000 = 4
    // eighths.
    t.tPreDivDuration = TrainValue(TrainDiv((int64_t{t.StartTime5musec} - ClickTime(k)) * 8, t.tDuration5musec));
  } else {
    // With no earlier clicks to search, the clear time is taken as four intervals, since
    // INTERVAL*32 is 4*8 intervals.
    t.tPreDivDuration = TrainValue(TrainDiv(int64_t{t.INTERVAL} * 32, t.tDuration5musec));
  }
  const int32_t g = Clks[t.TrnLastClkN].Clstr.GroupEndN;
  const int32_t last = CurMinute.NClks;
  // The search starts after the last click's group, so that group's own clicks do not end the
  // space; if no click qualifies, it stops at the minute's last click.
  int32_t k = std::min(g + 1, last);
  while (k < last && !BoundsClearSpace(k, level)) ++k;
  const int64_t after = TrainDiv((int64_t{ClickTime(k)} - ClickTime(g)) * 8, t.tDuration5musec);
  // When the start click is not after g, the difference can be zero or negative, and it is held at
  // 0.
  t.tPostDivDuration = TrainValue(std::max<int64_t>(0, after));
  t.tMinPrePostDivDur = std::min(t.tPreDivDuration, t.tPostDivDuration);
}

// The walk of ResolveOverlappingTrains over two trains' clicks: runs of clicks that alternate
// between the trains, and the summed preceding intervals of each train's alternating clicks.
struct tAlternation {
  int64_t run = 0, maxRun = 0, sumRuns = 0, sumI = 0, sumJ = 0;

  // One step means the walk passed exactly one click before the other train's next click, so the
  // two trains alternate there; any other count closes the run.
  void Step(int32_t steps, int64_t& sum, int32_t clk) {
    if (steps == 1) {
      ++run;
      sum += Clks[clk].Clstr.HHiciPre;
      return;
    }
    // Only runs of two or more alternations are counted.
    if (run > 1) {
      sumRuns += run;
      maxRun = std::max(maxRun, run);
    }
    run = 0;
  }
};

void CheckEchoPair(int32_t i, int32_t j) {
  tFtrainRec& ti = Trains[i];
  tFtrainRec& tj = Trains[j];
  tAlternation w;
  // Click lists are indexed from 1.
  int32_t a = 1;
  int32_t b = 1;
  do {
    int32_t steps = 0;
    while (TrainClick(i, a) < TrainClick(j, b) && a < ti.Nin) ++a, ++steps;
    w.Step(steps, w.sumI, TrainClick(i, a));
    // Each pass adds one to both trains' counts of interleaving with another train.
    AddTo(ti.ClxOtherTrn, 1);
    steps = 0;
    while (TrainClick(j, b) < TrainClick(i, a) && b < tj.Nin) ++b, ++steps;
    w.Step(steps, w.sumJ, TrainClick(j, b));
    AddTo(tj.ClxOtherTrn, 1);
    // A click that both trains hold: both walk on past it, as neither walk above moves.
    if (a < ti.Nin && b < tj.Nin && TrainClick(i, a) == TrainClick(j, b)) ++a, ++b;
  } while (a != ti.Nin && b != tj.Nin);

  // Runs are scored in sixteenths of the shorter train; for example, runs totalling 10 in a
  // 20-click train give 8, which makes the pair an echo pair.
  const int64_t frac = w.sumRuns > 4 ? w.sumRuns * 16 / std::min(ti.Nin, tj.Nin) : 0;
  if (w.maxRun <= 4 && frac <= 4) return;
  ti.TrnIsEchoOfTrN = j;
  tj.TrnIsEchoOfTrN = i;
  // The echo is the train whose alternating clicks follow the other's more closely.
  if (w.sumI >= w.sumJ) tj.PossEcho = true;
  else ti.PossEcho = true;
}

bool Overlap(const tFtrainRec& a, const tFtrainRec& b) {
  return a.StartTime5musec <= b.TrnEndTime5musec && b.StartTime5musec <= a.TrnEndTime5musec;
}

// The slot's click list entries 1..Nin.
template <class F>
void ForEachTrainClick(int32_t Slot, F f) {
  const int32_t n = Trains[Slot].Nin;
  for (int32_t k = 1; k <= n; ++k) f(Clks[TrainClick(Slot, k)]);
}

}  // namespace

// The order matters: first trim or extend, then drop trains below five clicks, then measure clear
// space, then vet short trains, trim, mark gaps and compute features.
void EndTrain(int32_t Slot) {
  const uint64_t mark = ++EndTrainCalls;
  tFtrainRec& t = Trains[Slot];
  MarkRestChanged(t);
  // TakeBackTail sets Truncated, so the EndTrain that TrimWeakTail calls does not trim again.
  if (t.RollingFit > kWeakTailFit && !t.Truncated) TrimWeakTail(Slot);
  else if (t.BestSfit.Score < kPendingSingleFit && t.IntervalType == tSingle) ExtendTrain(Slot, tSingle, false);
  // A nested EndTrain has ended what was left; measuring it again would count its gaps twice.
  if (TrainLetGo(Slot, mark)) return;
  if (t.Nin < kKeptClicks) {
    VacateTrainSlot(Slot);
    return;
  }
  MeasureClearSpace(t);
  // CheckShortTrain vacates a failing train itself, so nothing more is done with it here.
  if (t.Nin < 8 && !CheckShortTrain(Slot)) return;
  TrimPoorTimeFits(Slot);
  if (t.nHalfIntvls > 0 || t.nDblIntvls > 0) TrimAndMarkGaps(Slot);
  t.NinIncGaps = TrainValue(int64_t{t.Nin} + t.NofGaps);
  t.TrnStatus = tEnded;
  if (t.QdeconUpTo != t.Nin) ComputeQdecon(Slot);
  if (t.QscoreUpTo == 0) ComputeTrainFeatures(Slot);
}

bool CheckShortTrain(int32_t Slot) {
  const tFtrainRec& t = Trains[Slot];
  const auto amp = [&](int32_t i) { return Clks[TrainClick(Slot, i)].MaxPk; };
  // A short train must rise at its start, fall at its end, and have at least six eighths of its
  // duration clear on each side.
  if (amp(1) <= amp(2) && amp(t.Nin - 1) >= amp(t.Nin) && t.tPreDivDuration >= 6 && t.tPostDivDuration >= 6)
    return true;
  VacateTrainSlot(Slot);
  return false;
}

void TrimPoorTimeFits(int32_t Slot) {
  tFtrainRec& t = Trains[Slot];
  int32_t k = t.Nin;
  while (k > kKeptClicks && TimeFitOf(TrnFitList[Slot][k]) > kPoorTimeFit) --k;
  if (k == t.Nin) return;
  const int32_t n = t.Nin - k;
  t.Nin = k;
  CutTrainTail(Slot, n);
}

void TrimAndMarkGaps(int32_t Slot) {
  tFtrainRec& t = Trains[Slot];
  const auto single = [&](int32_t k) { return IntervalTypeOf(TrnFitList[Slot][k]) == tSingle; };
  int32_t k = t.Nin;
  while (k > kKeptClicks && !(single(k) && single(k - 1))) --k;
  if (k < t.Nin) {
    const int32_t n = t.Nin - k;
    t.Nin = k;
    CutTrainTail(Slot, n);
  }
  // An interval that equals its two neighbours together holds one missed click.
  const auto time = [&](int32_t m) { return int64_t{ClickTime(TrainClick(Slot, m))}; };
  // p, q and r are three consecutive intervals; for example, 100, 205, 100 gives |205-200| = 5 <
  // 205/8, so q holds a missed click.
  int64_t p = time(2) - time(1);
  int64_t q = time(3) - time(2);
  for (int32_t m = 4; m <= t.Nin; ++m) {
    const int64_t r = time(m) - time(m - 1);
    if (std::llabs(q - (r + p)) < q / 8) {
      AddTo(t.NofGaps, 1);
      // The mark is kept on the click entry; AllocateTrainClicks turns it into PrecedingMissedClk.
      TrnClkList[Slot][m - 1] |= kMissedClickMark;
      // q becomes the mean of its neighbours, so the next test compares with a single interval.
      q = (r + p) / 2;
    }
    p = q;
    q = r;
  }
}

void CutTrainTail(int32_t Slot, int32_t N) {
  int32_t k = Trains[Slot].Next4slot;
  // The cut goes back N mod 4 ring places; for example, Next4slot 1 and N 2 give entry 3.
  for (int32_t i = 0; i < N % 4; ++i) k = RingBefore(k);
  TakeBackTail(Slot, k);
}

void TrimWeakTail(int32_t Slot) {
  tFtrainRec& t = Trains[Slot];
  MarkRestChanged(t);
  // The cut starts at the newest of the last four clicks from which the fits were good.
  int32_t c = t.Next4slot;
  int32_t s = t.FitScoreArr[c];
  int32_t back = 0;
  // For example, scores 9, 7 and 4 going back: 7 is lower, then 4 is lower, then the walk stops
  // because s < 6, so back = 2 and three clicks are cut.
  if (s > 5) {
    int32_t e = c;
    for (int32_t step = 1; step <= 3 && s >= 6; ++step) {
      e = RingBefore(e);
      if (t.FitScoreArr[e] < s) {
        c = e;
        s = t.FitScoreArr[e];
        back = step;
      }
    }
  }
  t.Nin -= back + 1;
  if (t.Nin < kKeptClicks) {
    VacateTrainSlot(Slot);
    return;
  }
  TakeBackTail(Slot, c);
  // The train is ended again from its shortened length.
  EndTrain(Slot);
}

void FindTrainsToJoin() {
  for (int32_t i = 1; i <= NTrnSlotsUsed; ++i) {
    for (int32_t j = i + 1; j <= NTrnSlotsUsed; ++j) {
      const tFtrainRec& ti = Trains[i];
      const tFtrainRec& tj = Trains[j];
      // Once slot i is empty, no pair with it can join, so the rest of the row is skipped.
      if (ti.Nin == 0) break;
      if (tj.Nin == 0) continue;
      int32_t E = 0;
      int32_t L = 0;
      if (ti.TrnEndTime5musec < tj.StartTime5musec) E = i, L = j;
      else if (tj.TrnEndTime5musec < ti.StartTime5musec) E = j, L = i;
      else continue;
      const tFtrainRec& e = Trains[E];
      const tFtrainRec& l = Trains[L];
      // For example, INTERVAL 1000, FirstInterval 1050 and gap 2100 give tolerance 525, and both
      // differences (50 and 100) are within it, so the trains join.
      const int64_t tol = Shr(l.FirstInterval, 1);
      const int64_t gap = int64_t{l.StartTime5musec} - e.TrnEndTime5musec;
      if (std::llabs(int64_t{l.FirstInterval} - e.INTERVAL) < tol && std::llabs(gap - 2 * int64_t{e.INTERVAL}) < tol)
        JoinTrains(E, L);
    }
  }
}

void JoinTrains(int32_t Earlier, int32_t Later) {
  tFtrainRec& e = Trains[Earlier];
  const tFtrainRec& l = Trains[Later];
  e.Joined = true;
  e.Truncated = l.Truncated;
  // Zeroing these makes EndTrain recompute deconvolution and features over the joined train.
  e.QdeconUpTo = 0;
  e.QscoreUpTo = 0;

  const int32_t total = TrainValue(int64_t{e.Nin} + l.Nin);
  // Entries run from 1 to total, and the lists are grown with some slack past that.
  if (TrnClkList[Earlier].Length() < int64_t{total} + 5) {
    TrnClkList[Earlier].Resize(int64_t{total} + 4);
    TrnFitList[Earlier].Resize(int64_t{total} + 4);
  }
  for (int32_t k = 1; k <= l.Nin; ++k) {
    TrnClkList[Earlier][e.Nin + k] = TrnClkList[Later][k];
    TrnFitList[Earlier][e.Nin + k] = TrnFitList[Later][k];
  }
  // The join gap counts as one missed click, one gap and one double interval.
  Clks[TrainClick(Later, 1)].PrecedingMissedClk = 1;
  e.Nin = total;
  AddTo(e.NofGaps, int64_t{l.NofGaps} + 1);
  AddTo(e.nDblIntvls, int64_t{l.nDblIntvls} + 1);
  e.NinIncGaps = TrainValue(int64_t{e.NofGaps} + total);
  // The joined train continues at the later train's interval.
  e.INTERVAL = l.INTERVAL;

  // These counts and sums are simply added together; the sequence maximum and the smallest
  // interval below are merged with max and min instead.
  for (int32_t tFtrainRec::*f : {&tFtrainRec::NnrHalf, &tFtrainRec::nPossSentWtd, &tFtrainRec::TotalNofBests,
                                 &tFtrainRec::nEarlySentWtd, &tFtrainRec::tSumMaxFitHHpreICIs,
                                 &tFtrainRec::SumOfFitScores, &tFtrainRec::SumOfTimeFits, &tFtrainRec::tClstrCompare,
                                 &tFtrainRec::tClstrMtchWtdCount})
    AddTo(e.*f, l.*f);
  e.NnrHalfInSeq = std::max(e.NnrHalfInSeq, l.NnrHalfInSeq);
  e.SmallestInterval = std::min(e.SmallestInterval, l.SmallestInterval);
  e.tClstrSeq.MaxNinSeq = std::max(e.tClstrSeq.MaxNinSeq, l.tClstrSeq.MaxNinSeq);
  e.TrnEndTime5musec = l.TrnEndTime5musec;
  e.TrnLastAmp = l.TrnLastAmp;
  e.TrnLastClkN = l.TrnLastClkN;
  VacateTrainSlot(Later);
  AddTo(FileResults.nJoinedTrns, 1);
}

void ResolveOverlappingTrains() {
  for (int32_t i = 1; i <= NTrnSlotsUsed - 1; ++i) {
    const tFtrainRec& ti = Trains[i];
    // Only the outer train of a pair needs a nonzero quality class.
    if (ti.TrnStatus == tVacant || ti.Qclass3Hi == 0 || ti.Joined) continue;
    for (int32_t j = i + 1; j <= NTrnSlotsUsed; ++j) {
      const tFtrainRec& tj = Trains[j];
      if (tj.TrnStatus != tVacant && !tj.Joined && Overlap(ti, tj)) CheckEchoPair(i, j);
    }
  }
}

void AllocateTrainClicks(int32_t Slot) {
  tFtrainRec& t = Trains[Slot];
  MarkRestChanged(t);
  t.TrnStatus = tAllocated;
  for (int32_t k = 1; k <= t.Nin; ++k) {
    const int32_t entry = TrnClkList[Slot][k];
    tTDAClkRec& c = Clks[ClickNumberOf(entry)];
    c.ClkStatus = tAllocatedClk;
    c.ClkTrN = Slot;
    if (entry & kMissedClickMark) c.PrecedingMissedClk = 1;
  }
  // LastTrainClkN only ever grows.
  LastTrainClkN = std::max(LastTrainClkN, TrainClick(Slot, t.Nin));
}

void BuildTrainFlagByte() {
  for (int32_t s = 1; s <= NTrnSlotsUsed; ++s) {
    tFtrainRec& t = Trains[s];
    if (t.Nin <= 0) continue;
    // Possible sonar is written out as unexplained.
    if (t.SpClass == files::spPossSON) t.SpClass = files::spUNX;
    // A class outside its two bits would spill into the species bits, or out of the byte.
    if (t.Qclass3Hi < 0 || t.Qclass3Hi > 3) files::RaiseRangeError("quality class of the train flag byte");
    // The byte holds the quality class in bits 0..1 and the species from bit 2, with one-bit flags
    // at 0x10 to 0x80.
    const int32_t flag = t.Qclass3Hi | t.SpClass << 2 | (t.MarkThisTrain ? 0x10 : 0) | (t.TrnIsEchoOfTrN > 0 ? 0x20 : 0) |
                         (t.TrnSpGood ? 0x40 : 0) | (t.tRateGoodScore > Settings.GoodRateThresh ? 0x80 : 0);
    ForEachTrainClick(s, [&](tTDAClkRec& c) {
      c.QrecByte = flag;
      c.Byte8in249rec = t.tUpgradeCode;
      // The risk is copied only when positive and is capped at 7.
      if (t.tWUTSrisk > 0) c.WUTSrisk = std::min(t.tWUTSrisk, 7);
    });
  }
}

void NumberTrainsInMinute() {
  std::vector<int32_t> order;
  for (int32_t s = 1; s <= NTrnSlotsUsed; ++s)
    if (Trains[s].Nin > 0) order.push_back(s);
  // The stable sort keeps slot order among trains that start at the same time.
  std::stable_sort(order.begin(), order.end(),
                   [](int32_t a, int32_t b) { return Trains[a].StartTime5musec < Trains[b].StartTime5musec; });
  int32_t n = 1;
  for (const int32_t s : order) {
    Trains[s].TrNumberInVN3 = n;
    // Numbers run from 1 to 255 and then wrap to 1, never to 0.
    n = n == 255 ? 1 : n + 1;
  }

  for (int32_t s = 1; s <= NTrnSlotsUsed; ++s) {
    const tFtrainRec& t = Trains[s];
    if (t.Nin <= 0) continue;
    ForEachTrainClick(s, [&](tTDAClkRec& c) {
      c.ClkTrN = s;
      c.VN3TrN = t.TrNumberInVN3;
    });
    if (DerivativesExportOn && DerivativesWriter) DerivativesWriter->WriteDerivativesLine(s);
  }
  // Echo partners' numbers are read only after every train has been numbered above.
  for (int32_t s = 1; s <= NTrnSlotsUsed; ++s) {
    const tFtrainRec& t = Trains[s];
    if (t.TrnIsEchoOfTrN <= 0 || t.Nin <= 0) continue;
    const int32_t partner = Trains[t.TrnIsEchoOfTrN].TrNumberInVN3;
    ForEachTrainClick(s, [&](tTDAClkRec& c) { c.EchoPairTrN = partner; });
  }
}

}  // namespace classifier
