#pragma once
// The data-file layer reaches the few main-window controls it writes to (the Results memo, the
// hint line, the big caption, the progress bar) by their names on the application's main form.
// Before the main window exists there are none, and the helpers that use them do nothing.

#include <string_view>

#include "platform/Form.h"

namespace files {

template <class T>
T* MainWindowControl(std::string_view name) {
  platform::Form* f = platform::app().MainForm();
  return f ? f->Find<T>(name) : nullptr;
}

}  // namespace files
