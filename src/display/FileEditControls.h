#pragma once
// The controls of the file edits: cropped copies, the stored selection and start-time edits on the
// "Files" page, the batch edits on the "Filters +files" and "Results" pages, the date boxes of the
// Read SD page's Lisk panel and the display pop-up's "Adjust Y scales", with their handlers.

#include "platform/Platform.h"

namespace display {

void AddFileEditControls(platform::Form& f);
// The five date boxes and their two labels, inside the Lisk panel of the Read SD page.
void AddStartTimeBoxes(platform::Panel& panel);

}  // namespace display
