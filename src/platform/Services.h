#pragma once
// Services of the desktop, each an interface reached through one accessor (dialogs(), clipboard(), ...).
// With no backend the headless implementations (Headless.h) serve; the Qt backend installs its own;
// tests install fresh headless ones with HeadlessEnvironment.

#include "platform/Controls.h"
#include "platform/Core.h"
#include "platform/Form.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };
using MsgDlgButtons = unsigned;
inline constexpr MsgDlgButtons mbYes = 1;
inline constexpr MsgDlgButtons mbNo = 2;
inline constexpr MsgDlgButtons mbOK = 4;
inline constexpr MsgDlgButtons mbCancel = 8;
inline constexpr MsgDlgButtons mbYesNo = mbYes | mbNo;
inline constexpr MsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr MsgDlgButtons mbOKCancel = mbOK | mbCancel;

// Where a dialog appears: centred on the screen or on the main window, or with its top left at a point.
struct DialogPlace {
  enum class Kind { ScreenCenter, MainFormCenter, At } Where = Kind::MainFormCenter;
  Point At;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Modal message with an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // The height, frame included, of the message that ShowMessage(text) shows, for a caller that must
  // keep a long message inside the main window.
  virtual int MessageHeight(const std::string& text) = 0;
  // Modal question; returns the pressed button: mrYes (6), mrNo (7), mrCancel (2), mrOk (1).
  virtual int MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons, DialogPlace place = {}) = 0;
  // A message that closes itself after ms milliseconds (0: only when dismissed); above 1000 ms it has a
  // close button and a bar that fills over the time. Other windows' timers keep running meanwhile.
  virtual void TimedMessage(int ms, const std::string& text) = 0;
  // Open or save dialog, by the dialog's mode; false when cancelled.
  virtual bool Execute(FileDialog& dialog) = 0;
  // A folder; `folder` holds the start and receives the choice. False when cancelled.
  virtual bool SelectFolder(const std::string& prompt, std::string& folder) = 0;
  // A line of text; `value` holds the default and receives the entry. False when cancelled.
  virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) = 0;
  // Shows the menu at the screen point; the chosen item or nullptr.
  virtual MenuItem* TrackPopup(PopupMenu& menu, Point screen) = 0;
};

// The entry, or the default when cancelled.
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue);

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // The text as given (tables use CR LF line ends).
  virtual void SetText(const std::string& text) = 0;
  virtual std::string Text() = 0;
  virtual void SetBitmap(const RasterCanvas& picture) = 0;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens a web or mail address with the desktop's program for it; false when that failed.
  virtual bool Open(const std::string& address) = 0;
};

class Sound {
 public:
  virtual ~Sound() = default;
  // Plays a WAV file and returns when it has ended; false when it could not be played.
  virtual bool PlayWav(const std::string& path) = 0;
};

class KeepAwake {
 public:
  virtual ~KeepAwake() = default;
  // On: the computer does not go to sleep until switched off again.
  virtual void SetAwake(bool on) = 0;
  virtual bool Awake() const = 0;
};

enum class Cursor { Default, Arrow, HourGlass, Cross, HandPoint };

// Screen, pointer, keyboard state and cursor.
class Desktop {
 public:
  virtual ~Desktop() = default;
  virtual int ScreenWidth() = 0;
  virtual int ScreenHeight() = 0;
  // The part of the screen that windows may fill (without task bars and docks), in screen pixels.
  virtual Rect WorkArea() { return {0, 0, ScreenWidth(), ScreenHeight()}; }
  virtual Point PointerPos() = 0;  // screen coordinates
  virtual bool IsKeyDown(int virtualKey) = 0;  // e.g. vkEscape held down now
  virtual void SetCursor(Cursor c) = 0;  // for the whole application
  virtual Cursor GetCursor() = 0;
};

// The message pump and the clock.
class EventLoop {
 public:
  virtual ~EventLoop() = default;
  virtual int64_t NowMs() = 0;
  // Handles waiting window events, posted calls and due timers. May be called from inside a handler.
  virtual void ProcessMessages() = 0;
  // Waits until something may have happened, at most maxMs (negative: no limit). False when nothing
  // ever can (headless, with no timer running and nothing posted).
  virtual bool WaitForEvents(int64_t maxMs) = 0;
  // Ends a blocking WaitForEvents early.
  virtual void Wake() {}
};

// Due timers and posted calls; both event loops run them from ProcessMessages.
class Scheduler {
 public:
  void Post(std::function<void()> call);
  // Runs the calls posted so far and the timers due now, each as a top-level event. True if any ran.
  bool RunPending();
  bool HasPosted() const { return !posted_.empty(); }
  std::optional<int64_t> NextDue() const;
  // Called when a timer is armed or a call posted (the Qt loop re-arms its wake-up with it).
  void SetWakeHook(std::function<void()> hook) { wake_ = std::move(hook); }
  void Reset();

  // Used by Timer.
  void Arm(const std::shared_ptr<Timer::State>& state, int64_t due);
  void Disarm(const std::shared_ptr<Timer::State>& state);

 private:
  std::deque<std::function<void()>> posted_;
  std::vector<std::shared_ptr<Timer::State>> timers_;
  uint64_t sequence_ = 0;
  std::function<void()> wake_;
};

Scheduler& scheduler();

Dialogs& dialogs();
Clipboard& clipboard();
Shell& shell();
Sound& sound();
KeepAwake& keepAwake();
Desktop& desktop();
EventLoop& loop();

struct Services {
  std::unique_ptr<Dialogs> dialogs;
  std::unique_ptr<Clipboard> clipboard;
  std::unique_ptr<Shell> shell;
  std::unique_ptr<Sound> sound;
  std::unique_ptr<KeepAwake> keepAwake;
  std::unique_ptr<Desktop> desktop;
  std::unique_ptr<EventLoop> loop;
};
// Puts the given services in place; empty members leave the present ones. Returns those replaced.
Services InstallServices(Services s);

// Shorthands.
inline void ProcessMessages() { loop().ProcessMessages(); }
inline int64_t NowMs() { return loop().NowMs(); }
inline void Post(std::function<void()> call) { scheduler().Post(std::move(call)); }
// Pumps messages until ms milliseconds have passed; timers fire meanwhile. Headless, the fake clock
// jumps from one due timer to the next.
void WaitMs(int64_t ms);

// Runs an event's code as the top level does: an Abort ends it silently; any other exception is shown
// as a message box and the program goes on. False when it ended with an exception.
bool RunEvent(const std::function<void()>& code);

}  // namespace platform
