#pragma once
// Header edits of the open files: the stored selection (bytes 272..279), saved or reset to the
// whole file, and the start time (256..263 and the stored selection with it), moved to the Read
// SD page's date boxes or shifted by minutes or years. A start time moves the open file's whole set
// (VN1, VN2, VN3 or LK1, LK2, LK3 of its stem, open or not) by the same shift, so that its raw and
// train files stay in step. Each file is patched in place; a set whose start time changed loses
// its minute maps and the open files are opened again in their slots.

#include <cstdint>

#include "platform/Core.h"

namespace files {

// "save selection end times": the time selection into the headers of the open files.
void TF_SaveEndPointsBtnClick(platform::Object* Sender);
void TF_SaveEndPoints();
// "delete saved selection end times": the stored selection of every open file becomes its whole
// logged span.
void TF_DeleteSavedEndpointsClick(platform::Object* Sender);

// "Change start time": every open file starts at BoxesStartMin (at least minute 1), keeping its
// span; the rest of its set moves with it.
void TF_ChangeFileTimeBtnClick(platform::Object* Sender);
// "Add m to start" (the minutes of MinsToAddToStartEdit, may be negative) and "Add yr to start"
// (the years of YrsToAddToStartEdit, 525,600 minutes each): every open file, and the rest of its
// set, moves by that much. A file keeps its span; a shift back stops where the set's earliest file
// starts at minute 1, so that the set stays in step.
void TF_AddMinsToStartBtnClick(platform::Object* Sender);

// Change handler of the five date boxes: BoxesStartMin and its two labels.
void TF_FileYearEditChange(platform::Object* Sender);

// Minutes in a year of the start-time shift.
inline constexpr int32_t MinutesPerYear = 525'600;

}  // namespace files
