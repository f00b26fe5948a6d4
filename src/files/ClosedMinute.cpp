/*
 * Gives the minute that a record of type 254 or 255 closes, with its record and ON flag; other
 * types give nothing.
 */
#include "files/ClosedMinute.h"

namespace files {

std::optional<tClosedMinute> ClosedMinute(const TFileRec& f) {
  if (f.NRtypeN == 254) return tClosedMinute{f.NrTime.Mn - 1, f.LastMinuteRec, f.MinuteRec.PriorMinON};
  if (f.NRtypeN == 255)
    return tClosedMinute{f.NrTime.Mn, f.MinuteRec, f.VORN ? f.MinuteRec.FollowingMinON : f.MinuteRec.PriorMinON};
  return std::nullopt;
}

}  // namespace files
