#pragma once
// Which source wav file of a data file made from wav recordings holds a time: the search of the
// wav index (one entry per line, from entry 1, each the minute and second where a wav file starts).

#include "files/SlotTypes.h"

#include <istream>
#include <string>
#include <vector>

namespace analysis {

struct tWavIndexPick {
  int32_t Entry = 0;    // 1.. the line of the index; 0 when none, with the message
  std::string Message;
};

// `entries[0]` holds nothing. The first entry at or after the target minute, then on while the
// entries stay within the minute and start before the second, and back to the one that starts at
// or before the time.
tWavIndexPick FindSourceWavEntry(const std::vector<files::tWavFileTimesRecord>& entries, int32_t mn, int32_t second);

// Line `entry` of the index read from its start (the last line when it has fewer), with the text
// after its last tab: the wav file's name.
std::string SourceWavNameAtLine(std::istream& index, int32_t entry);

}  // namespace analysis
