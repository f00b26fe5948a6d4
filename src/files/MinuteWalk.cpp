/*
 * Tells which minute the current record closes, and puts a slot at a minute's start without
 * seeking when the last read already stands on it.
 */
#include "files/MinuteWalk.h"

#include "files/RecordStream.h"

namespace files {

std::optional<tClosedMinute> ClosedMinute(const TFileRec& f) {
  // A minute record closes the minute before its own.
  if (f.NRtypeN == 254) return tClosedMinute{f.NrTime.Mn - 1, f.LastMinuteRec, f.MinuteRec.PriorMinON};
  if (f.NRtypeN == 255)
    return tClosedMinute{f.NrTime.Mn, f.MinuteRec, f.VORN ? f.MinuteRec.FollowingMinON : f.MinuteRec.PriorMinON};
  return std::nullopt;
}

void GoToMinuteStart(int FN, int32_t Mn, bool readOn) {
  const TFileRec& f = Fs[FN];
  if (readOn && f.InPlay && f.NRtypeN == 254 && f.NrTime.Mn == Mn && f.NrTime.FiveMuSec == 0) return;
  GoToTimeInFile(FN, Mn, 0);
}

}  // namespace files
