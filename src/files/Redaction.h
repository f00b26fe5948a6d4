#pragma once
// Redacted copies of VN1 files: the acoustic data of given periods removed, for data that must not
// be released for those times. The user pastes a location line and period lines into the Results
// memo, opens the VN1 files concerned in slots 1 upward in time order and clicks "Redact open
// VN1s". Each file that a period touches gets a copy beside it, "<name> RDCT.VN1", in which each
// minute of a period keeps only its minute record; the source is never written.
//
// A period line reads "05/03/24 1230Z-1415Z": character positions from 1, day 1-2, month 4-5,
// year in the century 7-8, start hour 10-11 and minute 12-13, "Z-" at 14-15, end hour 16-17 and
// minute 18-19, "Z" at 20; the end lies on the start's date.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Core.h"

namespace files {

// One non-empty line of the Results memo; entry 0 is the location line.
struct tRrec {
  std::string Rtext;           // the line without leading and trailing blanks and control characters
  bool TextValid = true;       // a usable period
  bool TextImperfect = false;  // its "Z-" or final "Z" is missing
  int32_t FirstMn = 0;         // first and last minute of the period, both included
  int32_t LastMn = 0;
};

struct tRedactionPeriods {
  std::vector<tRrec> Rrec;
  // Entry 0's text when every period line is usable; empty otherwise, which stops the run.
  std::string LocationText;
  int32_t BadLines = 0;
  int32_t ImperfectLines = 0;
  // Lines for the Results memo, in order: overlaps, then the location or the faulty lines.
  std::vector<std::string> Report;
};

// The memo's lines, trimmed, the empty ones left out, as entries, each period checked: valid
// start and end date-times, 5 to 300 minutes long, not starting before the previous period ends
// (it may start where that one ends).
tRedactionPeriods ParseRedactionPeriods(const std::vector<std::string>& memoLines);

// Every unusable period line, then every imperfect one, each with its tab and verdict.
std::vector<std::string> ListBadRedactionLines(const std::vector<tRrec>& rrec);

// Writes the redacted copy of slot FN under the periods, in a long job of its own; the minutes
// redacted (0 when no period touches the file or no copy was written). `stopped` tells whether the
// user stopped it, which leaves no copy.
int32_t RedactFile(int FN, const tRedactionPeriods& periods, bool& stopped);

// The whole run on the open files, from the Results memo's lines.
void RedactOpenFiles();

// "Redact open VN1s".
void TF_RedactFileBtnClick(platform::Object* Sender);

// The name of slot FN's redacted copy: its full name without the last four characters, then
// " RDCT.VN1".
std::string RedactedCopyName(const std::string& name);

}  // namespace files
