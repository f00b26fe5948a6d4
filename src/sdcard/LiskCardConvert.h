#pragma once
// The record loop of a Lisk card conversion: it reads the card series (LiskCardStream.h), turns
// minute marks and raw clicks into LK1 records (LiskCardRecords.h), writes them minute by minute
// into LK1 files with an .l1m minute map beside each, starts a further file near 1 GB, and ends at
// a run of blank records, at the end of the series, on the stop request or on the first failure
// to write its output. Every LK1 file is closed properly whichever way the conversion ends.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "sdcard/LiskCardHeader.h"
#include "sdcard/LiskCardStream.h"

namespace sdcard {

// Where the conversion reports while it runs; the Read SD page puts it on the main window.
class tLiskHost {
 public:
  virtual ~tLiskHost() = default;
  virtual void UploadLine(const std::string& line) = 0;  // the upload log
  virtual void ErrorsLine(const std::string& line) = 0;  // the errors memo
  // Pumps window messages once per minute written; true when the user asked to stop.
  virtual bool Poll() = 0;
  virtual void Step() {}                                     // one of the progress bar's 120 steps
  virtual void Caption(const std::string& /*text*/) {}       // the big caption
  virtual void MinutesRead(int32_t /*minutes*/) {}           // minutes converted so far
  virtual void SummaryLabel(const std::string& /*text*/) {}  // what the card header reports
  virtual void FileCreated(const std::filesystem::path& /*lk1*/) {}
};

// Bytes written to an LK1 file after which the next minute goes to a further file.
inline constexpr int64_t LK1SizeLimit = 1'072'761'724;
// At most this many LK1 files.
inline constexpr int MaxLK1Files = 31;

// What the questions before the loop decided.
struct tLiskJob {
  std::filesystem::path FirstLK1;  // file01; later files replace its last six characters
  tLK1Header Header{};             // built from the card header, first minute set
  int32_t FirstMinute = 0;
  int Yeb = 0;
  tLiskSettings Settings;
  std::string Summary;            // the summary fields of every upload log line
  int64_t ProgressStep = 16'666;  // blocks of 512 bytes per progress step
  int32_t SkipBytes = 0;          // skipped before the search for the first minute mark
  int32_t BlanksLimit = 12;       // blank records in a row that end the data
  bool Admin = false;
  int64_t SizeLimit = LK1SizeLimit;
  std::function<int32_t()> NowMinute;  // the minute of the conversion, for each file's header
};

struct tLiskResult {
  std::vector<std::filesystem::path> Files;  // LK1 files kept
  int64_t Clicks = 0;                        // decoded, those before the first minute mark included
  int32_t Minutes = 0;
  int32_t LongestBlankRun = 0;
  bool Stopped = false;
  bool OutputFailed = false;  // an LK1 file or map could not be created or written
  // The first output that failed and the system's reason.
  std::filesystem::path FailedPath;
  std::string FailureText;
};

// The record loop from the first block of the open series to its end.
tLiskResult ConvertLiskMinutes(tLiskCardSeries& series, const tLiskJob& job, tLiskHost& host);

// The current local date-time as a minute number, rounded to the nearest minute.
int32_t LiskCurrentMinute();

}  // namespace sdcard
