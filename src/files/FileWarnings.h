#pragma once
// The classifier's warnings of a train file: the twelve warning bits of a VN3 header and the
// assessment of the counters an LK file carries, shown on the "Filters +files" page and listed
// by the metadata listing. Nothing here changes a file.

#include <array>
#include <cstdint>
#include <string>

#include "platform/Core.h"

namespace files {

// The texts of the warning bits (0..11) and of the summed risk (12); 13..16 are empty. Filled by
// the main window's start-up.
inline std::array<std::string, 17> WarningRiskTexts;
void FillWarningRiskTexts();

// -1 when slot FN does not hold a VN3 file, else how many of the twelve warning bits are set.
int32_t CountFileWarnings(int FN);

// WarningStrings[0..3] of slot FN from its LK counters: NBHF, other cetaceans, sonars, ambient
// noise. Clears WarningsMemo first.
void AssessLiskWarnings(int FN);

// "Show classification warnings for File:" and the file choice WarningsFileNumberGp: the
// warnings of that slot into WarningsMemo.
void TF_ShowWarningsFromOpenFileBtnClick(platform::Object* Sender);

}  // namespace files
