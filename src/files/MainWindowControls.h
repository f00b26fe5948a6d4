#pragma once
// The data-file layer reaches the few main-window controls it writes to (the Results memo, the
// hint line, the big caption, the progress bar) by their names on the application's main form.
// Before the main window exists there are none, and the helpers that use them do nothing.

#include <string>
#include <string_view>

#include "platform/Controls.h"
#include "platform/Form.h"

namespace files {

template <class T>
T* MainWindowControl(std::string_view name) {
  platform::Form* f = platform::app().MainForm();
  return f ? f->Find<T>(name) : nullptr;
}

// The caption of a main-window control, when it exists.
inline void SetMainWindowCaption(std::string_view name, const std::string& caption) {
  if (auto* c = MainWindowControl<platform::Control>(name)) c->SetCaption(caption);
}

// Whether the sender is the main-window control of that name.
inline bool IsMainWindowControl(const platform::Object* sender, std::string_view name) {
  return sender != nullptr && sender == MainWindowControl<platform::Control>(name);
}

}  // namespace files
