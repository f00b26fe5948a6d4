#pragma once
// "Verify File 1": reads the whole of the file in slot 1, checks that click times rise within each
// minute, counts the records of the kinds 246 to 255 and reports in the Results memo. With
// "repair" ticked, a VN file is mended in place: a click that goes back in time after more than
// NewTimeStampAfter records of its minute stands where a minute record was lost, and becomes that
// minute record (its wave records void); an end record that is not at the end is voided. The
// repairs are written only once the whole file has been read, and the minute index is rebuilt
// after them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Core.h"

namespace files {

// The largest number of records a minute holds.
inline constexpr int32_t MaxRecordsPerMinute = 16'384;

// "Verify File 1", with the repair box and the record count read from the window.
void TF_VerifyBtnClick(platform::Object* Sender);

// Admin mode: the up to five records before a repaired one (as many as the file has) and the
// repaired record itself, each as its 16 byte values in decimal followed by tabs; then an empty line.
std::vector<std::string> ListVerifyBufferRecords(const std::vector<std::array<uint8_t, 16>>& before,
                                                 const std::array<uint8_t, 16>& at);

}  // namespace files
