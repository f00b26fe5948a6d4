#pragma once
// Windows (forms) and the application object.

#include "platform/Component.h"
#include "platform/RasterCanvas.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace platform {

inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrRetry = 4;
inline constexpr int mrIgnore = 5;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

enum class WindowState { Normal, Minimized, Maximized };
// The frame: Sizeable lets the user resize the window; Single and Dialog keep the size that code
// gives it (Dialog without minimise and maximise buttons); None has no frame at all.
enum class BorderStyle { Sizeable, Single, Dialog, None };

// A top-level window. Width and Height are its client area (the frame is the window manager's); Left
// and Top are where that area starts on the screen. The window's canvas is a persistent backing
// image of the client size that code may paint at any time; the window shows it under its controls.
class Form : public Control {
 public:
  Form();
  ~Form() override;
  std::string_view Kind() const override { return "Form"; }

  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  void SetClientSize(int width, int height) { SetBounds(Left(), Top(), width, height); }
  void SetBounds(int left, int top, int width, int height) override;

  platform::WindowState GetWindowState() const { return windowState_; }
  void SetWindowState(platform::WindowState s);
  platform::BorderStyle GetBorderStyle() const { return borderStyle_; }
  void SetBorderStyle(platform::BorderStyle b);

  // Key releases and presses anywhere in the window reach the window's handlers first.
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool on);

  Canvas& GetCanvas() { return *canvas_; }
  // The backing image, or nullptr after SetCanvas put a recording canvas in its place.
  RasterCanvas* BackingImage() { return canvas_->AsRaster() ? static_cast<RasterCanvas*>(canvas_.get()) : nullptr; }
  // Replaces the canvas (tests record the painting this way).
  void SetCanvas(std::unique_ptr<Canvas> canvas);

  void SetVisible(bool on) override;
  // Shows the window modally and pumps messages until ModalResult is set or the window closes.
  int ShowModal();
  bool Modal() const { return modal_; }
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int r) { modalResult_ = r; }
  // Asks OnCloseQuery, runs OnClose and hides (or minimises) the window; closing the main form
  // terminates the application.
  void Close();

  // Controls of this window by name (letter case aside); Get throws when there is none of that type.
  template <class T = Component>
  T* Find(std::string_view name) const {
    auto it = byName_.find(Key(name));
    return it == byName_.end() ? nullptr : dynamic_cast<T*>(it->second);
  }
  template <class T = Component>
  T& Get(std::string_view name) const {
    if (T* c = Find<T>(name)) return *c;
    throw std::logic_error("No control \"" + std::string(name) + "\" of that kind on form \"" + Name() + "\"");
  }

  Control* ActiveControl() const { return activeControl_; }
  // When the active control changes, the one that loses the focus runs its OnExit.
  void SetActiveControl(Control* c);

  Point ScreenToClient(Point screen) const { return {screen.X - Left(), screen.Y - Top()}; }
  Point ClientToScreen(Point client) const { return {client.X + Left(), client.Y + Top()}; }

  NotifyEvent OnShow;
  NotifyEvent OnHide;
  NotifyEvent OnResize;
  NotifyEvent OnPaint;
  CloseQueryEvent OnCloseQuery;
  CloseEvent OnClose;
  MouseWheelEvent OnMouseWheel;

  // Input from the backend or from tests. With KeyPreview the window's handler runs first and a key
  // it sets to 0 goes no further; then the target control's handler. Returns true when consumed.
  bool KeyDown(int key, ShiftState shift, Control* target = nullptr);
  bool KeyUp(int key, ShiftState shift, Control* target = nullptr);
  bool MouseWheel(ShiftState shift, int wheelDelta, Point mousePos);
  void Paint();

 private:
  friend class Component;
  static std::string Key(std::string_view name);
  void Register(Component& c);
  void Unregister(Component& c);
  bool DeliverKey(bool up, int key, ShiftState shift, Control* target);

  std::unordered_map<std::string, Component*> byName_;
  std::unique_ptr<Canvas> canvas_;
  platform::WindowState windowState_ = platform::WindowState::Normal;
  platform::BorderStyle borderStyle_ = platform::BorderStyle::Sizeable;
  bool keyPreview_ = false;
  bool modal_ = false;
  int modalResult_ = mrNone;
  bool dying_ = false;
  Control* activeControl_ = nullptr;
};

// The one application: main form, title, hints, termination and the main loop.
class Application {
 public:
  Form* MainForm() const { return mainForm_; }
  void SetMainForm(Form* f) { mainForm_ = f; }
  const std::string& Title() const { return title_; }
  void SetTitle(std::string t) { title_ = std::move(t); }

  // The hint of the control under the pointer ("short|long"); OnHint runs when it changes.
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string hint);
  NotifyEvent OnHint;
  int HintPause = 500;       // ms before a tooltip shows
  int HintHidePause = 2500;  // ms a tooltip stays

  // Shows the main form and handles events until Terminate.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  void Minimize();

  const std::vector<Form*>& Forms() const { return forms_; }
  // The window of that name, or nullptr.
  Form* FindForm(std::string_view name) const;
  // Called before a form shows the first time (the backend builds its window then).
  std::function<void(Form&)> BeforeShow;

  // Forgets the main form, hint and termination (test environments).
  void Reset();

 private:
  friend class Form;
  Form* mainForm_ = nullptr;
  std::string title_;
  std::string hint_;
  bool terminated_ = false;
  std::vector<Form*> forms_;
};

Application& app();

// "short|long" -> "short" and "long"; without "|" both are the whole text.
std::string ShortHint(std::string_view hint);
std::string LongHint(std::string_view hint);

}  // namespace platform
