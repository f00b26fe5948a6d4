#pragma once
// Going to a typed date and time: DropTimeTextEdit holds it as day/month/year, a blank and
// hour:minute; "Move to:" shows the screen that starts there, and the selection labels read it
// as well. The two readings differ on purpose: "Move to:" takes the hour after the first blank
// and the digits after the colon; the selection's reading skips every blank before the hour and
// takes all up to a second colon as the minute.

#include "platform/Platform.h"

#include <cstdint>
#include <string>

namespace display {

inline constexpr const char* kDateFormatError =
    "Format error. \r\nTry dragging the slider on the bar above the display, and then zooming in";

// The minute numbers of a text as "Move to:" and as the selection read it; false when a part is
// not a number or the parts make no date and time.
bool ReadMoveToText(const std::string& Text, int32_t& Minute);
bool ReadDropTimeText(const std::string& Text, int32_t& Minute);

// "Move to:": a typed minute inside the display range starts the screen (the array viewer goes to
// it while it runs); MinuteNumberTranslatorEdit shows the minute number.
void TF_GoToTimeBtnClick(platform::Object* Sender);
// A double click on DropTimeTextEdit (or WavFileNamePrefixEdit) is "Move to:".
void TF_DropTimeTextEditDblClick(platform::Object* Sender);
// The minute in DropTimeTextEdit, shown in MinuteNumberTranslatorEdit; a text that cannot be read
// gives the format message and false (ParseDropTimeText: 0).
bool TryParseDropTimeText(int32_t& Minute);
int32_t ParseDropTimeText();

}  // namespace display
