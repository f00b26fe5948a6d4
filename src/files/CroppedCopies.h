#pragma once
// Cropped copies ("PART" copies) of data files: the minutes of a file inside the display range or
// selection [RangeStartMin, RangeEndMin], with the header's logged span and stored selection set
// to them and an end block after the last minute. The bytes come straight from the file (never
// through its slot's reader) and go into a new file beside it, which takes its name only when
// complete: a failure or a stop leaves no copy and no temporary file behind.

#include <cstdint>
#include <string>

#include "platform/Core.h"

namespace files {

// The copy's name: the source's name without its extension, " PART ", the duration text of the
// minutes (which ends in a blank unless minutes remain) and the source's extension; the file's own
// name (not its folder) through TrimToUnderscores. "site A 2024.VN1", 1440 minutes:
// "site A 2024 PART 1d .VN1".
std::string CroppedCopyName(const std::string& source, int32_t minutes);

// "Create new cropped copies of all open files": one copy of each file open in a slot.
void TF_CreateCroppedCopyBtnClick(platform::Object* Sender);

// The cropped copy of slot FN; true when a copy was made. A range that covers the whole file asks
// first whether to copy it whole. The auto-crop (Sender AutoCropBtn) gets no closing message.
bool TF_CreateCroppedCopy(platform::Object* Sender, int FN);

// "Crop sync": copies of chosen files cropped to File 1's logged span.
void TF_SameTimeSpanCopiesBtnClick(platform::Object* Sender);

// Starts a run of copies: a copy never replaces a file an earlier copy of the same run made, nor a
// file open in a slot; such a copy gets a number after its name.
void BeginCopyRun();

// Bytes the copy moves at a time.
inline constexpr int64_t CopyBlockBytes = 7'372'800;

}  // namespace files
