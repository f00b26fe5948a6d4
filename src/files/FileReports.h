#pragma once
// Reports of the data-file layer that go to the main window's errors memo: failed map-file and
// repair writes, with the system's reason.

#include <string>

namespace files {

// Appends a line to the errors memo (ErrorsMemo); does nothing before the main window exists.
void AddErrorsMemoLine(const std::string& text);

}  // namespace files
