/*
 * Saves or loads a settings file through a file dialog and reports the outcome as a message. The
 * main window's named dialog is used when it exists; otherwise one static dialog per dialog type
 * is used. The caller's callback does the reading or writing and signals failure by throwing
 * platform::FileError.
 */
#include "exports/SettingsDialogs.h"

#include <filesystem>

#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "platform/Platform.h"

namespace exports {

namespace {

template <class T>
T& SettingsDialog(const char* name, const char* ownFilter) {
  if (T* d = files::MainWindowControl<T>(name)) {
    d->FilterIndex = 5;  // "All files"
    return *d;
  }
  // Static, so one fallback instance per dialog type lives for the whole program and is reused,
  // with its filter set again on each call.
  static T own;
  own.Filter = ownFilter;
  own.FilterIndex = 2;
  return own;
}

}  // namespace

void SaveSettingsFile(const char* extension, const char* ownFilter, const std::function<void(const std::string&)>& save) {
  auto& dialog = SettingsDialog<platform::SaveDialog>("SaveSettingsDialog", ownFilter);
  if (!dialog.Execute()) {
    files::ShowTimedMessage(3000, "Failed to create file " + dialog.FileName);
    return;
  }
  // For example, a picked "C:\x\settings.ini" with ".tpe3" becomes "C:\x\settings.tpe3", and a
  // name without an extension gets ".tpe3" added.
  const std::string path = std::filesystem::path(dialog.FileName).replace_extension(extension).string();
  try {
    save(path);
  } catch (const platform::FileError& e) {
    files::ShowMsg("Failed to create file " + path + ". " + e.what());
    return;
  }
  files::ShowMsg(path + " saved");
}

std::string LoadSettingsFile(const char* ownFilter, const std::function<void(const std::string&)>& load) {
  auto& dialog = SettingsDialog<platform::OpenDialog>("LoadSettingsDialog", ownFilter);
  if (!dialog.Execute()) {
    files::ShowTimedMessage(5000, "Settings file not found");
    return {};
  }
  try {
    load(dialog.FileName);
  } catch (const platform::FileError& e) {
    files::ShowMsg("Settings not loaded from " + dialog.FileName + ". " + e.what());
    return {};
  }
  return dialog.FileName;
}

}  // namespace exports
