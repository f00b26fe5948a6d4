#pragma once
// The VN3 format upgrades. Version 1 puts a smoothed-interval record (first byte 248) before every
// train record: the click's smoothed inter-click interval within its train (16-bit compact code in
// bytes 1-2) and, from minor version 2, a slope code in byte 3 (127 - the clamped, rounded 2000 x
// log10 of the interval over the train's previous one in the minute; 0 = none).
//
// AddSmoothedICIs rewrites a version-0 file through a copy that takes its name only when whole;
// AddICIslopes patches byte 3 of the existing records of a version-1 file in place. Both read the
// file's bytes themselves, minute by minute, so a minute of any size is handled whole.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Core.h"

namespace classifier {

// One train of the minute being rewritten.
struct tSmoothingTrnRec {
  int32_t Minute = 0;
  int32_t NinTrain = 0;
  int32_t nLastClk = 0;
  int32_t LastClkTime = 0;
  bool PrecedingGap = false;
  // Indexed by click number from 1: output position of the click's 248 record, the interval
  // before the click (index 1 holds none) and its smoothed value.
  std::vector<int32_t> Posn248InMinBuf, ICI, SmoothICI;
};

// Smooths the intervals I[2..n] of one train (I and S indexed from 1, at least n + 1 entries; I is
// changed by the zig-zag step and the extrapolated last interval). Trains of under 5 clicks keep S
// at 0. W is a work array kept between calls. Returns the click count used, which is cut before
// the first zero interval when n differs from the train's own count NinTrain.
int32_t SmoothTrainIntervals(std::vector<int32_t>& I, std::vector<int32_t>& S, int32_t n, int32_t NinTrain,
                             std::vector<int64_t>& W);
// Clears the smoothed values after the first sharp interval drop among the last clicks of a train
// ending in a fast buzz.
void ClearEndBuzz(const std::vector<int32_t>& I, std::vector<int32_t>& S, int32_t n);
// 127 - clamp(round(2000 x log10(s / sPrev)), -127, 127); both above 0.
uint8_t SlopeCode(double s, double sPrev);

struct tMinuteUpgrade {
  bool Found248 = false;      // the minute already has smoothed-interval records
  int32_t TimeSeqErrors = 0;  // clicks earlier than their train's previous click
  int64_t ClicksCopied = 0;
};

// The version-1 records of one minute of a version-0 file: `minute` holds its records, the minute
// record first; `out` receives them with a 248 record before every train record. Trashed (251)
// and voided (253) records are left out; every other record is copied. `trains` keeps its
// storage from minute to minute.
tMinuteUpgrade UpgradeMinute(std::span<const uint8_t> minute, std::vector<uint8_t>& out,
                             std::vector<tSmoothingTrnRec>& trains, std::vector<int64_t>& W);

struct tUpgradeResult {
  bool Ok = false;
  bool AlreadyVersion1 = false;  // a smoothed-interval record was met: nothing changed
  int32_t TimeSeqErrors = 0;
  int64_t ClicksCopied = 0;
  int64_t SlopesWritten = 0;
  std::string Error;  // the file's name and the system's reason
};

// The file at `path` (a VN3 file of version 0) rewritten as version 1 minor 2; the file and its
// .v3m map are untouched unless the whole new file was written. The map (not valid for the new
// file) is removed before the new file takes the name; when it cannot be, the file stays as it was.
// `step` is called between minutes with the fraction of the file read.
tUpgradeResult UpgradeVn3File(const std::string& path, void (*step)(double fraction) = nullptr);

// The slope codes of the version-1 file at `path` filled in place and its minor version set to 2.
tUpgradeResult AddSlopesToVn3File(const std::string& path, void (*step)(double fraction) = nullptr);

// Slot operations: upgrade the file in slot FN (afterwards open again in that slot), report
// failures by name, count the time sequence errors in the Results memo. True when upgraded.
bool AddSmoothedICIs(int FN);
bool AddICIslopes(int FN);

// "Update VN3 version": the right upgrade for each chosen file; files already at version 1 minor
// 2 are left as they are.
void TF_UpdateVN3versionBtnClick(platform::Object* Sender);

}  // namespace classifier
