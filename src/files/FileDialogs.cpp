/*
 * Returns the main window's dialog of that name when there is one; otherwise it returns a
 * function-local dialog made once, whose filter list is set again on each call.
 */
#include "files/FileDialogs.h"

#include "files/MainWindowControls.h"

namespace files {

platform::OpenDialog& MainOpenDialog() {
  if (auto* d = MainWindowControl<platform::OpenDialog>("OpenDialog")) return *d;
  static platform::OpenDialog own;
  own.Filter = kOpenDialogFilter;
  return own;
}

platform::SaveDialog& MainSaveDialog() {
  if (auto* d = MainWindowControl<platform::SaveDialog>("SaveDialog")) return *d;
  static platform::SaveDialog own;
  own.Filter = kSaveDialogFilter;
  return own;
}

}  // namespace files
