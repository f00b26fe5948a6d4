#pragma once
// The marks of a landmark search written into the searched file in place: the score of each
// sequence in the minute record where it starts, and the count of sequences in the header. The
// header count is set to 0 (unsearched) before any minute is touched and to its final value last,
// so a file whose marks were interrupted never claims a search it did not get. Every write is
// checked; a failure is named with the file and the system's reason, and the file is left there.

#include <cstdint>
#include <vector>

#include "analysis/LandmarkSequences.h"

namespace analysis {

// VN3 file in slot FN (mapped): byte 6 of every minute record cleared, the score (0..15) of each
// stored sequence in its high four bits, header byte 253 the number of lines (255 for none, at
// most 254). True when every byte was written.
bool WriteLandmarkMarksVN3(int FN, const std::vector<tScoreRec>& scores, int32_t lines);

// Whether the LK file in slot FN has room for the marks: LK3 of version 2 or more, whose records
// are longer than 20 bytes (in shorter ones byte 20 is the next record).
bool LkFileTakesLandmarks(int FN);

// LK3 file in slot FN (mapped, LkFileTakesLandmarks): byte 20 of every minute record cleared, each
// score (minutes counted from the first logged minute) in the record of the minute after its
// start, never past the last minute record; header byte 142 the count (255 for none).
bool WriteLandmarkMarksLK3(int FN, const std::vector<tScoreRec>& scores, int32_t lines);

}  // namespace analysis
