#pragma once
// The questions before a Lisk card conversion: the start time, the logger number, a start in the
// future, the start delay and the OFF minutes, then the name and folder of the first LK1 file.
// They build the conversion's job from the card header and the texts of the Read SD page.

#include <functional>
#include <optional>
#include <string>

#include "sdcard/LiskCardConvert.h"

namespace sdcard {

// What the Read SD page holds for a conversion.
struct tLiskPanel {
  int32_t StartMinute = 0;       // of the date and time boxes
  std::string Year, Month, Day;  // the date boxes' texts
  bool DateEntered = true;       // false while the year and month boxes hold their start texts
  std::string Place;             // the site, for the file name
  tLiskSiteTexts Site;
  std::string SkipBytes;    // bytes to skip before the first minute mark
  std::string BlanksLimit;  // blank records in a row that end the data
  std::string LK1Folder;    // where the save dialog opens
  bool Admin = false;
  std::function<int32_t()> NowMinute = LiskCurrentMinute;
};

// Start minutes before this (3 April 2008 16:00) are asked about.
inline constexpr int32_t LiskEarliestStart = 56'940'000;

// Reads the card header of the open series, asks the questions and shows the save dialog. Nothing
// (and nothing written) when an answer ends the conversion, when the header could not be read or
// when the chosen path is refused; the reason has then been shown or logged.
std::optional<tLiskJob> PrepareLiskJob(tLiskCardSeries& series, const tLiskPanel& panel, tLiskHost& host);

}  // namespace sdcard
