/*
 * Sizes and releases the classifier's arrays, fills the amplitude table, and copies and vacates
 * train slots. CopyTrainSlot copies the head and adds the bulk only when either side's BulkChanged
 * flag is set. While TrackerPartCopies is set, it copies only the tracker part, or just the
 * opening fields of a one-click train. VacateTrainSlot uses it to put a slot back to the template
 * and keeps NTrnSlotsUsed and FirstMaybeVacant in step.
 */
#include "classifier/Records.h"

#include <algorithm>

#include "classifier/SharedClicks.h"

namespace classifier {

void SizeClassifierArrays(int32_t minuteLimit, int32_t minutes) {
  if (minutes < 0) files::RaiseRangeError("minute count");
  // Capacity is never below MinMinuteCapacity, so a small minuteLimit still gets full-sized
  // buffers.
  const int64_t capacity = std::max<int64_t>(MinMinuteCapacity, minuteLimit);
  Trains.Assign(TrainSlots + 1, tFtrainRec{});
  TrnClkList.Assign(TrainSlots + 1, CheckedVector<int32_t>("TrnClkList entry"));
  TrnFitList.Assign(TrainSlots + 1, CheckedVector<int32_t>("TrnFitList entry"));
  for (int32_t s = 0; s <= TrainSlots; ++s) {
    TrnClkList[s].Assign(TrainListEntries, 0);
    TrnFitList[s].Assign(TrainListEntries, 0);
  }
  // Ten spare entries beyond the minute count, so minutes+10 entries in all.
  MinSpRecs.Assign(int64_t{minutes} + 10, MinSpRecTemplate);
  MaxTrnSlots = 30;
  // Three spare 16-byte records beyond capacity; the output buffer is three times this size.
  RawMinuteBuf.Assign((capacity + 3) * 16, 0);
  OutMinuteBuf.Assign(3 * RawMinuteBuf.Length(), 0);
  Clks.Assign(capacity + 2, EmptyClick);
  CurMinute = CurMinuteTemplate;
  NTrnSlotsUsed = 0;
  LastTrainClkN = 0;
  MinuteIdx = 0;
}

void FreeClassifierArrays() {
  Trains.Free();
  TrnClkList.Free();
  TrnFitList.Free();
  RawMinuteBuf.Free();
  OutMinuteBuf.Free();
  Clks.Free();
  MinSpRecs.Free();
}

void BuildAmpExpand() {
  // Code 127 gives 127, 128 gives 129, 222 gives 317, 223 gives 320 and 255 gives 416.
  for (int32_t i = 0; i <= 255; ++i) AmpExpand[i] = i <= 127 ? i : i <= 222 ? 2 * i - 127 : 3 * i - 349;
}

namespace {

// A vacant slot holds the template, and a train of one click differs from it only in what opening
// the train, waiting for its second click and branching it write: between two such slots these
// fields are all there is to copy.
void CopyOneClickTrain(tFtrainTrack& to, const tFtrainTrack& from) {
  to.TrnStatus = from.TrnStatus;
  to.Nin = from.Nin;
  to.MadeAtClkN = from.MadeAtClkN;
  to.SameStartAsTrn = from.SameStartAsTrn;
  to.StartTime5musec = from.StartTime5musec;
  to.FirstClkN = from.FirstClkN;
  to.TrnLastClkN = from.TrnLastClkN;
  to.tFminSoFar = from.tFminSoFar;
  to.tFmaxSoFar = from.tFmaxSoFar;
  to.TrnLastAmp = from.TrnLastAmp;
  to.NinLastClstr = from.NinLastClstr;
  to.tClstrSeq = from.tClstrSeq;
  to.tMinute = from.tMinute;
  to.tPassN = from.tPassN;
  to.SingleEarly = from.SingleEarly;
  to.SingleLate = from.SingleLate;
  to.DoubleLate = from.DoubleLate;
  to.NSentWithin = from.NSentWithin;
  to.nEarlySentWtd = from.nEarlySentWtd;
  to.nPossSentWtd = from.nPossSentWtd;
  to.tSedNoiseScore = from.tSedNoiseScore;
#ifndef NDEBUG
  // Equality after the copy shows the rest of the track part already matched, as the one-click
  // rule requires.
  if (!(to == from)) files::RaiseRangeError("train of one click written beyond its opening fields");
#endif
}

}  // namespace

void CopyTrainSlot(tFtrainRec& to, const tFtrainRec& from) {
  // Taken before the head copy, because that copy overwrites to.BulkChanged with from's flag.
  const bool bulk = to.BulkChanged || from.BulkChanged;
  if (TrackerPartCopies && !to.RestChanged && !from.RestChanged) {
#ifndef NDEBUG
    // A field written outside the tracker part without the mark would be left behind here.
    const auto& rest = static_cast<const tFtrainRest&>(Trains[0]);
    if (!(static_cast<const tFtrainRest&>(to) == rest) || !(static_cast<const tFtrainRest&>(from) == rest))
      files::RaiseRangeError("train slot written outside its tracker part");
#endif
    if (to.Nin <= 1 && from.Nin <= 1) CopyOneClickTrain(to, from);
    else static_cast<tFtrainTrack&>(to) = from;
  } else {
    static_cast<tFtrainHead&>(to) = from;
  }
  if (bulk) static_cast<tFtrainBulk&>(to) = from;
}

void VacateTrainSlot(int32_t Slot) {
  tFtrainRec& t = Trains[Slot];
  // Done before the template copy, while the slot still holds its train.
  ForgetTrainClicks(Slot);
  tFtrainRec& origin = Trains[t.SameStartAsTrn];
  // The origin forgets the branch only if it still starts at the same time, that is, if it has not
  // since held another train.
  if (origin.StartTime5musec != 0 && origin.StartTime5musec == t.StartTime5musec) origin.SameStartAsTrn = 0;
  CopyTrainSlot(t, Trains[0]);
  FirstMaybeVacant = std::min(FirstMaybeVacant, Slot);
  if (TrnClkList[Slot].Length() > TrainListEntries) {
    TrnClkList[Slot].Resize(TrainListEntries);
    TrnFitList[Slot].Resize(TrainListEntries);
  }
  // Example: slots 1..5 in use and slot 5 vacated; if slot 4 holds a train, NTrnSlotsUsed becomes
  // 4.
  if (Slot == NTrnSlotsUsed) {
    int32_t s = Slot - 1;
    while (s > 0 && Trains[s].TrnStatus == tVacant) --s;
    NTrnSlotsUsed = std::max(s, 0);
  }
}

}  // namespace classifier
