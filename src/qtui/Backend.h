#pragma once
// The Qt 6 backend of the desktop layer: builds a widget for every control of a form, mirrors changes
// both ways, and installs the Qt services (dialogs, clipboard, shell, sound, keep-awake, desktop,
// event loop). Forms are mirrored when they are first shown, or at once with Attach.

#include "platform/Platform.h"

#include <memory>
#include <set>
#include <string_view>
#include <unordered_map>

class QApplication;
class QObject;
class QWidget;

namespace qtui {

class Mirror;

class Backend {
 public:
  // Creates the QApplication (or uses the one that exists) and installs the Qt services.
  Backend(int& argc, char** argv);
  ~Backend();
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  void Attach(platform::Form& form);
  // Runs the application until it terminates (the main form closes); returns the exit code.
  int Run();

  QWidget* WidgetOf(const platform::Component& c) const;
  static Backend* Instance();

  // Used by the mirrors.
  void Build(platform::Component& c, Mirror* parent);
  void Forget(Mirror& m);
  Mirror* MirrorOfWidget(const QWidget* w) const;
  std::set<int>& KeysDown() { return keysDown_; }

 private:
  std::unique_ptr<QApplication> ownedApp_;
  std::unordered_map<const platform::Component*, Mirror*> mirrors_;
  std::unordered_map<const QWidget*, Mirror*> byWidget_;
  std::set<int> keysDown_;
  std::unique_ptr<QObject> keyFilter_;
  platform::Services previous_;
};

// Builds the mirror of a control kind (the name its Kind() returns).
using MirrorFactory = Mirror* (*)(Backend&, platform::Control&);
MirrorFactory FindMirrorFactory(std::string_view kind);

// The desktop's virtual key for a Qt key event (0 when it has none).
int VirtualKey(int qtKey, bool keypad);
platform::ShiftState ShiftOf(unsigned modifiers, unsigned buttons);

}  // namespace qtui
