#pragma once
// The Qt implementations of the desktop services.

#include "platform/Services.h"

#include <QStringList>

namespace qtui {

class Backend;

platform::Services MakeQtServices(Backend& backend);

// "Text files|*.txt;*.TXT|All|*.*" -> Qt name filters; extensions match in either letter case.
QStringList ToQtNameFilters(const std::string& filter);

}  // namespace qtui
