#pragma once
// Walking a file minute by minute.
//
// The minute that the record just read closes. A minute record describes the minute it opens
// (after a seek, MinuteRec holds that minute's features), but its PriorMinON tells whether the
// minute before it was logged. So at the record that closes minute w (the next minute record, or
// the end) w's features are in LastMinuteRec, or still in MinuteRec at the end, and w's ON state
// is that record's PriorMinON. Walkers that list minutes take each minute's values from here, so
// that no value of a line belongs to the minute before or after.

#include <cstdint>
#include <optional>

#include "files/FileSlot.h"

namespace files {

struct tClosedMinute {
  int32_t Mn = 0;
  tMinuteFeatureRec Features;
  bool ON = false;
};

// The minute that slot f's current record closes, after ReadNextRecord; nothing when the record is
// no minute record and not the end. (Right after a seek the minute record in hand closes nothing:
// the reader has not read the minute before it.) At the end no later record tells the last
// minute's ON state: a VN minute record's following-minute bit says it, and an LK file keeps the
// state that the minute opened with.
std::optional<tClosedMinute> ClosedMinute(const TFileRec& f);

// Positions slot FN on the record of minute Mn, as GoToTimeInFile(FN, Mn, 0) does. With `readOn`
// (the caller's last ReadNextRecord on this slot may have brought it onto that record, and nothing
// else used the slot since) a slot standing on the record stays where it is, so that a scan of
// chosen minutes seeks only across the minutes it passes over (FBuf then does not start at it).
void GoToMinuteStart(int FN, int32_t Mn, bool readOn);

}  // namespace files
