#pragma once
// The detection and noise listing of LK3 files ("List detections and noise of LK3 files" on the
// Export page): one line per chosen file in the Results memo with the shares of detection-positive
// minutes, 10-minute blocks and hours for NBHF clicks and dolphins, and the file's noise figures.

#include <cstdint>
#include <string>

#include "platform/Platform.h"

namespace exports {

// An hour counts as noisy when the raw clicks of its minutes before its first good train click
// exceed this many per minute of the logger's click limit: the minutes were, on average, a
// quarter full of clicks that no train explains.
inline constexpr int32_t kNoisyHourLimitMinutes = 15;

inline constexpr const char* kNoiseListingHeader =
    "File\tDays\tWhole Hours\tMins ON\tAll Clks\t% >120kHz\tNoisy Hours\tTrunc Mins\t%TimeLost\t%NBHFall DPM\t"
    "%NBHFall DP10M\t%NBHFall DPH\t%NBHFmod DPM\t%NBHFmod DP10M\t%NBHFmod DPH\t%DolMod DPM\t%DolMod DP10M\t"
    "%DolMod DPH";

// The line of the LK3 file in slot FN, read from its first minute to the end of the display range.
// "% >120kHz" is the share of the file's clicks (the train clicks an LK3 file keeps) whose kHz is
// above 120.
std::string NoiseListingLine(int FN);

void TF_ListNoiseBtnClick(platform::Object* Sender);

}  // namespace exports
