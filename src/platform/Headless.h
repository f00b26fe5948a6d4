#pragma once
// Headless services: what the program uses when no backend is attached, and what tests script.

#include "platform/Services.h"

#include <set>

namespace platform {

// Records every dialog and answers from a script, in order, or with a default.
class HeadlessDialogs : public Dialogs {
 public:
  enum class Kind { Message, Question, Timed, OpenFile, SaveFile, Folder, Input, Popup };
  struct Record {
    Kind What = Kind::Message;
    std::string Text;       // message, question, prompt, dialog title or menu name
    MsgDlgButtons Buttons = 0;
    DialogPlace Place;
    int Ms = 0;             // timed messages
    int Result = mrNone;    // questions: the answer given; other dialogs: mrOk or mrCancel
    std::vector<std::string> Files;  // file dialogs: what was chosen; folder and input: the value
  };

  // Script: one entry per dialog, taken in order. An entry of the wrong kind throws std::logic_error.
  void Answer(int modalResult);  // the next question
  void ChooseFiles(std::vector<std::string> files, int filterIndex = 0);  // next open/save; 0 keeps the index
  void ChooseFolder(std::string folder);
  void EnterText(std::string text);
  void ChooseMenuItem(std::string itemName);  // the next pop-up menu; "" picks nothing
  void CancelNext();  // the next file, folder or input dialog
  bool ScriptDone() const { return script_.empty(); }

  // Unscripted questions get DefaultAnswer when it is among the buttons, else the first button
  // offered (Yes, OK, No, Cancel). Unscripted file, folder and input dialogs and menus are cancelled.
  int DefaultAnswer = mrYes;

  const std::vector<Record>& Records() const { return records_; }
  // The texts of the messages, questions and timed messages, in order.
  std::vector<std::string> Messages() const;
  void ClearRecords() { records_.clear(); }

  void ShowMessage(const std::string& text) override;
  // Lines stack unwrapped, each kMessageLineHeight high, with kMessageFrameHeight for the title, the
  // margins and the button.
  int MessageHeight(const std::string& text) override;
  static constexpr int kMessageLineHeight = 17;
  static constexpr int kMessageFrameHeight = 100;
  int MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons, DialogPlace place) override;
  // Waits the time out (WaitMs), as the shown message would; 0 ms returns at once.
  void TimedMessage(int ms, const std::string& text) override;
  bool Execute(FileDialog& dialog) override;
  bool SelectFolder(const std::string& prompt, std::string& folder) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  MenuItem* TrackPopup(PopupMenu& menu, Point screen) override;

 private:
  struct Step {
    Kind What;
    int Result = mrOk;
    std::vector<std::string> Values;
    int FilterIndex = 0;
    bool Cancel = false;
  };
  // The next script step for a dialog of kind k (file dialogs accept Open and Save steps), if any.
  bool Take(Kind k, Step& step);

  std::deque<Step> script_;
  std::vector<Record> records_;
};

class HeadlessClipboard : public Clipboard {
 public:
  void SetText(const std::string& text) override { text_ = text; }
  std::string Text() override { return text_; }
  void SetBitmap(const RasterCanvas& picture) override;
  const RasterCanvas* Bitmap() const { return bitmap_.get(); }

 private:
  std::string text_;
  std::unique_ptr<RasterCanvas> bitmap_;
};

class HeadlessShell : public Shell {
 public:
  bool Open(const std::string& address) override {
    opened.push_back(address);
    return true;
  }
  std::vector<std::string> opened;
};

class HeadlessSound : public Sound {
 public:
  bool PlayWav(const std::string& path) override {
    played.push_back(path);
    return true;
  }
  std::vector<std::string> played;
};

class HeadlessKeepAwake : public KeepAwake {
 public:
  void SetAwake(bool on) override { awake_ = on; }
  bool Awake() const override { return awake_; }

 private:
  bool awake_ = false;
};

class HeadlessDesktop : public Desktop {
 public:
  int ScreenWidth() override { return screenWidth; }
  int ScreenHeight() override { return screenHeight; }
  Point PointerPos() override { return pointer; }
  bool IsKeyDown(int virtualKey) override { return keysDown.count(virtualKey) > 0; }
  void SetCursor(Cursor c) override { cursor = c; }
  Cursor GetCursor() override { return cursor; }

  int screenWidth = 1920;
  int screenHeight = 1080;
  Point pointer;
  std::set<int> keysDown;
  Cursor cursor = Cursor::Default;
};

// A fake clock that moves only when the program waits: WaitForEvents jumps to the next due timer.
class HeadlessLoop : public EventLoop {
 public:
  int64_t NowMs() override { return now_; }
  void ProcessMessages() override;
  bool WaitForEvents(int64_t maxMs) override;

 private:
  int64_t now_ = 0;
};

// Fresh headless services, scheduler and application state for the lifetime of the object (tests).
class HeadlessEnvironment {
 public:
  HeadlessEnvironment();
  ~HeadlessEnvironment();
  HeadlessEnvironment(const HeadlessEnvironment&) = delete;
  HeadlessEnvironment& operator=(const HeadlessEnvironment&) = delete;

  HeadlessDialogs& dialogs;
  HeadlessClipboard& clipboard;
  HeadlessShell& shell;
  HeadlessSound& sound;
  HeadlessKeepAwake& keepAwake;
  HeadlessDesktop& desktop;
  HeadlessLoop& loop;

 private:
  HeadlessEnvironment(Services fresh);
  Services previous_;
};

}  // namespace platform
