#include "classifier/TrainTracker.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <type_traits>

#include "classifier/MinuteIntervals.h"
#include "classifier/MinuteStatistics.h"
#include "classifier/QualityGrading.h"
#include "classifier/Records.h"
#include "classifier/SharedClicks.h"
#include "classifier/Shifts.h"
#include "classifier/SpeciesDecision.h"
#include "classifier/TrainArithmetic.h"
#include "classifier/TrainBookkeeping.h"
#include "classifier/TrainFeatures.h"
#include "classifier/TrainFits.h"

namespace classifier {

namespace {

constexpr int32_t kMinInterval = 100;        // ticks from a one-click train's click to its second
constexpr int32_t kOneClickWait = 200'000;   // ticks a one-click train waits for its second click
constexpr int32_t kBranchBefore = 30'000;    // a second click this long before the wait ends is branched
constexpr int32_t kMaxSentinelsWaited = 3;   // a one-click train is dropped at the next sentinel
constexpr int32_t kPasses = 4;
constexpr int32_t kGoodPassQcomposite = 10;  // a pass whose best train is below this is the last
constexpr int32_t kKeptSlots = 8;            // after culling, the top slots stay free
constexpr int32_t kLastCullLimit = 6;        // culling takes four steps, from trains of 3 clicks to 6
constexpr int32_t kSharerClicks = 7;         // while clicks are offered, trains this long resolve shared clicks

// Slots lie some 5 KB apart, too far for the processor to see the scan coming: the fields of the
// next slot that an offered click reads are fetched while this one is offered its click.
static_assert(std::is_standard_layout_v<tFtrainTrack>);
void PrefetchOfferedFields(const tFtrainRec& t) {
  const char* const p = reinterpret_cast<const char*>(&t);
  for (std::size_t line = 0; line < offsetof(tFtrainTrack, tClstrSeq); line += 64) __builtin_prefetch(p + line);
}

bool Overlap(const tFtrainRec& a, const tFtrainRec& b) {
  return a.TrnEndTime5musec >= b.StartTime5musec && b.TrnEndTime5musec >= a.StartTime5musec;
}

// Cluster sizes of two successive clicks compared: a close match counts 2, a rough one 1.
void CompareClusters(tFtrainRec& t, int32_t a, int32_t b) {
  const int64_t m = Shr(TrainValue(int64_t{a} + b), 1);
  if (m <= 5) return;
  AddTo(t.tClstrCompare, 1);
  const int64_t d = std::llabs(int64_t{a} - b);
  AddTo(t.tClstrMtchWtdCount, d < m / 4 ? 2 : d < m / 2 ? 1 : 0);
}

// Click ClkN (time T, amplitude A) becomes the second click of one-click train i, which gets its
// first interval and a single window a quarter interval wide either side; no half or double window.
void TakeSecondClick(int32_t i, int32_t ClkN, int32_t T, int32_t A) {
  tFtrainRec& t = Trains[i];
  const tTDAClkRec& click = Clks[ClkN];
  t.Nin = 2;
  const int32_t I = TrainValue(int64_t{T} - t.StartTime5musec);
  t.FirstInterval = t.SmallestInterval = t.LargestInterval = t.StartICI = t.INTERVAL = I;
  t.IntervalType = tSingle;
  TrnClkList[i][2] = ClkN;
  TrnFitList[i][2] = 0;
  FollowTrainClicks(i);
  t.TrnLastClkN = ClkN;
  t.TrnLastAmp = A;
  t.tFminSoFar = std::min(t.tFminSoFar, click.Clstr.cFmin);
  t.tFmaxSoFar = std::max(t.tFmaxSoFar, click.Clstr.cFmax);
  t.MinAmpNxtClk = Shr(A, 1);
  t.tSumMaxFitHHpreICIs = click.Clstr.HHiciPre;
  UpdateClusterSequence(i, click.Clstr.cNall);
  CompareClusters(t, click.Clstr.cNall, Clks[t.FirstClkN].Clstr.cNall);
  t.TrnEndTime5musec = T;
  t.SingleTarget = T + I;
  t.SingleEarly = t.SingleTarget - Shr(I, 2);
  t.SingleLate = t.SingleTarget + Shr(I, 2);
  t.HalfEarly = 0;
  t.HalfLate = 0;
  t.DoubleLate = t.SingleLate;
}

// Step 1.3 of OfferClickToTrains: click ClkN offered to one-click train i.
void OfferToOneClickTrain(int32_t i, int32_t ClkN, int32_t T, int32_t A) {
  tFtrainRec& t = Trains[i];
  if (t.DoubleLate < T || t.NSentWithin > kMaxSentinelsWaited) {
    VacateTrainSlot(i);
    return;
  }
  if (T < t.SingleEarly && Clks[ClkN].Clstr.cNall + 2 >= Shr(t.NinLastClstr, 1)) CountEarlySentinel(i, A);
  // A second click is louder than three quarters of the first.
  if (A <= Shr(t.TrnLastAmp, 1) + Shr(t.TrnLastAmp, 2) || T < t.SingleEarly) return;
  if (T < t.SingleLate) CountPossibleSentinel(i, A);
  // An early second click may be the wrong one: a copy of the one-click train waits for a later one.
  if (int64_t{t.SingleLate} - T > kBranchBefore) {
    const int32_t s = FindFreeTrainSlot();
    if (s > 0 && Trains[i].Nin == 1) {
      tFtrainRec& copy = Trains[s];
      CopyTrainSlot(copy, Trains[i]);
      copy.SameStartAsTrn = i;
      TrnClkList[s][1] = Trains[i].FirstClkN;
      TrnFitList[s][1] = 0;
      FollowTrainClicks(s);
      copy.MadeAtClkN = ClkN;
      copy.SingleEarly = T + kMinInterval;
    }
  }
  if (Trains[i].Nin == 1) TakeSecondClick(i, ClkN, T, A);
}

// The weaker of two trains sharing a click, by `score`; with equal scores B, when A has more clicks
// or starts earlier, else A.
template <class Score>
int32_t Weaker(int32_t A, int32_t B, Score score) {
  const tFtrainRec& a = Trains[A];
  const tFtrainRec& b = Trains[B];
  if (score(a) != score(b)) return score(a) < score(b) ? A : B;
  return a.Nin > b.Nin || a.FirstClkN < b.FirstClkN ? B : A;
}

// Pass step 3: every train still open is ended, or vacated when too short.
void CloseActiveTrains() {
  const int32_t n = NTrnSlotsUsed;
  for (int32_t s = 1; s <= n; ++s) {
    if (Trains[s].TrnStatus != tActive) continue;
    if (Trains[s].Nin < 5) VacateTrainSlot(s);
    else EndTrain(s);
  }
}

// Pass step 4: every pair of overlapping trains, of any status, keeps the better at a shared click.
void ResolveSharedClicksAfterPass() {
  const int32_t n = NTrnSlotsUsed - 1;
  for (int32_t i = 1; i <= n; ++i) {
    // Vacating the weaker of a pair frees clicks and never makes a new sharer.
    if (Trains[i].Nin <= 0 || !MayShareClicks(i, 1)) continue;
    const int32_t m = NTrnSlotsUsed;
    NoteSharerSteps(m - i);
    for (int32_t j = NextPossibleSharer(i, i, 1); j <= m && Trains[i].Nin > 0; j = NextPossibleSharer(i, j, 1))
      if (Trains[j].Nin > 0 && Overlap(Trains[i], Trains[j])) ResolveSharedClicks(i, j, true);
  }
}

// Pass step 5: the ended trains take their clicks.
void AllocateEndedTrains() {
  const int32_t n = NTrnSlotsUsed;
  for (int32_t s = 1; s <= n; ++s) {
    tFtrainRec& t = Trains[s];
    if (t.TrnStatus != tEnded || t.Nin <= 0) continue;
    AllocateTrainClicks(s);
    t.UsePass2and3bonus = PassNumber == 2 || PassNumber == 3;
    PassBestQcomposite = std::max(PassBestQcomposite, t.Qcomposite);
  }
}

}  // namespace

void FindTrainsInMinute() {
  RunTrackerPasses();
  FinishMinuteTrains();
}

void FinishMinuteTrains() {
  tCurMinuteRec& m = CurMinute;
  const bool sonars = !Settings.NoSONflag;
  if (sonars && (NTrnSlotsUsed > 0 || m.NClks > 100)) AnalyseMinuteIntervals();
  if (NTrnSlotsUsed > 1) FindTrainsToJoin();
  if (NTrnSlotsUsed > 0) {
    ComputeMinuteNoiseLevel();
    AssignQualityClass();
    for (int32_t s = 1; s <= NTrnSlotsUsed; ++s) {
      const tFtrainRec& t = Trains[s];
      if (t.Nin <= 0) continue;
      AddTo(m.MinTrainCount, 1);
      if (t.Qclass3Hi > 1) AddTo(m.MinGoodQTrainCount, 1);
      AddTo(m.MinTrainClxSum, t.Nin);
      AddTo(m.MinSimilarWithinsSum, t.NofSimilarWithins);
    }
  }
  if (m.MinTrainCount == 0) {
    if (sonars) ScoreMinuteSonarRisk();
    return;
  }
  ScoreTrainRateGoodness();
  ResolveOverlappingTrains();
  ComputeMinuteTrainAmpStats();
  ComputeMinutePRFconsistency();
  if (sonars) ScoreMinuteSonarRisk();
  if (Settings.UpperTrnAvAmpForWUTS > 0) ScoreMinuteWUTSrisk();
  DecideSpeciesOfMinute();
  BuildTrainFlagByte();
  NumberTrainsInMinute();
}

void RunTrackerPasses() {
  LastTrainClkN = 0;
  PassNumber = 0;
  NTrnSlotsUsed = 0;
  const tCurMinuteRec& m = CurMinute;
  BeginSharedClickSearch();
  TrackerPartCopies = true;
  FirstMaybeVacant = 1;
  // A failure ends the file's run; the index is then left to be cleared by the next minute.
  struct tAbandonOnFailure {
    bool done = false;
    ~tAbandonOnFailure() {
      TrackerPartCopies = false;
      if (!done) AbandonSharedClicks();
    }
  } guard;
  do {
    ++PassNumber;
    if (PassNumber == 2) MaxTrnSlots = TrainSlots;
    PassBestQcomposite = -INT32_MAX;
    // Pass 3 looks for the louder trains only.
    const int32_t level = PassNumber == 3 ? std::max(m.AdjustedSPLmin, m.AmpMedian + Shr(m.AmpMedian, 2))
                                          : m.AdjustedSPLmin;
    for (int32_t c = 1; c <= m.NClks; ++c)
      if (Clks[c].ClkStatus == tSentinel && Clks[c].MaxPk > level) OfferClickToTrains(c);
    CloseActiveTrains();
    ResolveSharedClicksAfterPass();
    AllocateEndedTrains();
  } while (PassNumber < kPasses && PassBestQcomposite >= kGoodPassQcomposite);
  EndSharedClickSearch();
  guard.done = true;
  FileResults.MaxNofPassesInAnyMinute = std::max(FileResults.MaxNofPassesInAnyMinute, PassNumber);
}

void OfferClickToTrains(int32_t ClkN) {
  const int32_t T = ClickTime(ClkN);
  const int32_t A = Clks[ClkN].MaxPk;
  // The slots are range-tested once for each loop; the tracker never resizes the array.
  const int32_t n = NTrnSlotsUsed;
  tFtrainRec* const slots = Trains.At(0, int64_t{n} + 1);
  for (int32_t i = 1; i <= n; ++i) {
    tFtrainRec& t = slots[i];
    if (i < n) PrefetchOfferedFields(slots[i + 1]);
    // A train is never offered the click it was opened or branched at.
    if (t.TrnStatus != tActive || t.MadeAtClkN == ClkN) continue;
    AddTo(t.NSentWithin, 1);
    if (t.Nin > 1) FitClickToTrain(i, ClkN, T, A);
    else OfferToOneClickTrain(i, ClkN, T, A);
  }
  const int32_t below = NTrnSlotsUsed - 1;
  const tFtrainRec* const checked = Trains.At(0, std::max(below, 0) + int64_t{1});
  for (int32_t i = 1; i <= below; ++i) {
    // Most trains are neither branch copies nor at a click count that looks for sharers.
    const tFtrainRec& t = checked[i];
    if (t.Nin > 4 && (t.SameStartAsTrn > 0 || (t.Nin >= kSharerClicks && t.Nin % 2 != 0)))
      CheckBranchAndSharedClicks(i);
  }
  const tTDAClkRec& click = Clks[ClkN];
  if (click.GoodStart && click.ClkStatus < tAllocatedClk) StartNewTrain(ClkN);
}

void StartNewTrain(int32_t ClkN) {
  const int32_t slot = FindFreeTrainSlot();
  if (slot == 0) return;
  const tTDAClkRec& click = Clks[ClkN];
  if (ClkN < 1 || ClkN >= kMissedClickMark) files::RaiseRangeError("click number of a train click");
  tFtrainRec& t = Trains[slot];
  t.TrnStatus = tActive;
  t.FirstClkN = t.TrnLastClkN = t.MadeAtClkN = ClkN;
  t.Nin = 1;
  t.tFminSoFar = click.Clstr.cFmin;
  t.tFmaxSoFar = click.Clstr.cFmax;
  t.TrnLastAmp = click.MaxPk;
  t.NinLastClstr = click.Clstr.cNall;
  UpdateClusterSequence(slot, t.NinLastClstr);
  t.StartTime5musec = click.Time5musec;
  t.tMinute = CurMinute.Minute;
  t.tPassN = PassNumber;
  t.SingleEarly = click.Time5musec + kMinInterval;
  t.SingleLate = click.Time5musec + kOneClickWait;
  t.DoubleLate = t.SingleLate;
  TrnClkList[slot][1] = ClkN;
  TrnFitList[slot][1] = 0;
  FollowTrainClicks(slot);
}

int32_t FindFreeTrainSlot() {
  const auto firstVacant = [](int32_t upTo) {
    const tFtrainRec* const slots = Trains.At(0, std::max(int64_t{upTo}, int64_t{0}) + 1);
    for (int32_t s = TrackerPartCopies ? FirstMaybeVacant : 1; s <= upTo; ++s)
      if (slots[s].TrnStatus == tVacant) return s;
    return 0;
  };
  int32_t s = firstVacant(MaxTrnSlots);
  if (s == 0) {
    CullShortTrains();
    // An occupied slot is never handed out: without a vacant one no train is opened.
    s = firstVacant(MaxTrnSlots - kKeptSlots);
    if (s == 0) return 0;
  }
  if (TrackerPartCopies) FirstMaybeVacant = s;
  if (s > NTrnSlotsUsed) NTrnSlotsUsed = s;
  FileResults.HighestTrainUsed = std::max(FileResults.HighestTrainUsed, s);
  return s;
}

void CullShortTrains() {
  int32_t limit = 3;
  while (limit <= kLastCullLimit) {
    const int32_t n = NTrnSlotsUsed;
    bool vacated = false;
    // A slot vacated before has no clicks and counts again as a step.
    for (int32_t s = 1; s <= n && limit <= kLastCullLimit; ++s) {
      if (Trains[s].Nin > limit) continue;
      VacateTrainSlot(s);
      ++limit;
      vacated = true;
    }
    // A scan that finds no train short enough moves on to the next limit, so that culling ends.
    if (!vacated) ++limit;
  }
}

void CheckBranchAndSharedClicks(int32_t Slot) {
  tFtrainRec& t = Trains[Slot];
  const int32_t k = t.SameStartAsTrn;
  if (k > 0 && t.SumOfFitScores > Trains[k].SumOfFitScores) {
    Trains[k].SameStartAsTrn = 0;
    VacateTrainSlot(Slot);
    return;
  }
  if (t.Nin < kSharerClicks || t.Nin % 2 == 0 || !MayShareClicks(Slot, kSharerClicks)) return;
  const int32_t n = NTrnSlotsUsed;
  NoteSharerSteps(n);
  const tFtrainRec* const slots = Trains.At(0, int64_t{n} + 1);
  for (int32_t j = NextPossibleSharer(Slot, 0, kSharerClicks); j <= n; j = NextPossibleSharer(Slot, j, kSharerClicks))
    if (j != Slot && slots[j].Nin >= kSharerClicks && Overlap(t, slots[j])) ResolveSharedClicks(Slot, j, false);
}

void ResolveSharedClicks(int32_t A, int32_t B, bool AfterPass) {
  if (ShareAClick(A, B)) DropWeakerSharer(A, B, AfterPass);
}

void DropWeakerSharer(int32_t A, int32_t B, bool AfterPass) {
  MarkRestChanged(Trains[A]);
  MarkRestChanged(Trains[B]);
  if (AfterPass) {
    VacateTrainSlot(Weaker(A, B, [](const tFtrainRec& t) { return t.Qcomposite; }));
    return;
  }
  for (const int32_t s : {A, B})
    if (Trains[s].QdeconUpTo < Trains[s].Nin) ComputeQdecon(s);
  const int32_t weaker = Weaker(A, B, [](const tFtrainRec& t) { return t.Qdecon; });
  const int32_t stronger = weaker == A ? B : A;
  const tFtrainRec& w = Trains[weaker];
  const tFtrainRec& s = Trains[stronger];
  // A long train of slower clicks that another train took over is kept up to where that one begins.
  if (w.Nin > 10 && int64_t{s.FirstClkN} - w.FirstClkN > 6 && int64_t{w.INTERVAL} > 2 * int64_t{s.INTERVAL})
    CutAtOtherTrainStart(weaker, stronger);
  else
    VacateTrainSlot(weaker);
}

void CutAtOtherTrainStart(int32_t Slot, int32_t Other) {
  tFtrainRec& t = Trains[Slot];
  MarkRestChanged(t);
  int32_t k = t.Nin - 1;
  while (k > 9 && Trains[Other].FirstClkN < TrainClick(Slot, k)) --k;
  const int32_t removed = t.Nin - k;
  t.Nin = k;
  CutTrainTail(Slot, removed);
  t.BoostQcompositeBy = std::min(Shr(t.Nin, 2), 4);
  EndTrain(Slot);
}

}  // namespace classifier
