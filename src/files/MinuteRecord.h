#pragma once
// The VN minute record (first byte 254): its fields, and whether the minute filters exclude the
// minute. Pure functions; the record stream keeps the minute count and the previous minute.

#include <cstdint>

#include "files/SharedState.h"
#include "files/SlotTypes.h"

namespace files {

// The fields of minute record b into m (the fields it does not carry are left alone). The
// landmark score, raw click count and bits 3..7 of the flags are the classifier's and are read
// in VN3 files only; loggers before PIC code 28 could write the battery levels one byte late.
void DecodeVNMinuteFields(const uint8_t* b, TFileType type, int32_t picCodeMajorVersion,
                          tMinuteFeatureRec& m);

// Operational threshold level 0..15 of byte 14: bits 0..2, plus 8 when bit 4 is set.
inline int32_t MinuteDeadbandOfByte(uint8_t b) { return (b & 7) + ((b & 16) ? 8 : 0); }

// Whether the minute filters drop the whole minute. "Exclude minutes with" drops a minute that
// has any ticked feature; "include only minutes with" drops one that lacks any. Nothing is
// dropped while all filters are ignored.
bool MinuteExcluded(const tMinuteFeatureRec& m, TFileType type, const tFilterState& f);

}  // namespace files
