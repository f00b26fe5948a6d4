#pragma once
// Date, time and duration texts of minute numbers and record times, in the program's own
// formats ("d/m/yyyy", "hh:mm"), never the locale's.

#include <cstdint>
#include <string>

#include "files/RecTime.h"

namespace files {

// "1yr 2d 3h 4m": years of 525,600 minutes, days, hours and minutes; parts that are 0 are left
// out, and every part but the minutes ends in a blank. 0 gives an empty text.
std::string MinutesToDurationText(int32_t minutes);

std::string MinuteToDateText(int32_t mn);         // 5/3/2024
std::string MinuteToDateTimeText(int32_t mn);     // 5/3/2024 14:07
std::string MinuteToDateTimeTextYMD(int32_t mn);  // 2024/3/5 14:07
std::string MinuteToPaddedYMDText(int32_t mn);    // 2024 03 05
std::string MinuteToYMDHMText(int32_t mn);        // 2024/3/5 7:4
std::string MinuteToDMYBlankText(int32_t mn);     // 5 3 2024
std::string MinuteToDMYText(int32_t mn);          // 05/03/2024

std::string RecTimeToCompactText(const tRecTime& t);  // 2024m3d5 7:4 12s
// 05/03/2024 14:07:09.005000; with `trim` the trailing zeros of the microseconds go, all six
// when the fraction is 0, so that a whole second ends in the point: 05/03/2024 14:07:09.
std::string RecTimeToFullText(const tRecTime& t, bool trim);

}  // namespace files
