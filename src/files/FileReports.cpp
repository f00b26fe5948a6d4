#include "files/FileReports.h"

#include "files/MainWindowControls.h"
#include "platform/Controls.h"

namespace files {

void AddErrorsMemoLine(const std::string& text) {
  if (auto* memo = MainWindowControl<platform::Memo>("ErrorsMemo")) memo->Lines().Add(text);
}

}  // namespace files
