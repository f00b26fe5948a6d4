/*
 * Implements top-level windows and the single application object. Each Form adds itself to the
 * application's form list when built and removes itself when destroyed, and keeps a
 * case-insensitive index of its named components, which Component fills through Register and
 * Unregister. Showing a form runs BeforeShow and makes it the main form when there is none; Close
 * goes through OnCloseQuery and OnClose and ends the application when the main form hides.
 * ShowModal and Application::Run both pump loop() until a result, hiding or termination stops
 * them.
 */
#include "platform/Form.h"

#include "platform/Services.h"
#include "platform/TextCodec.h"

#include <algorithm>

namespace platform {

// The canvas starts as a 640x480 backing image matching the initial bounds, so BackingImage is
// non-null until SetCanvas replaces it.
Form::Form() : canvas_(std::make_unique<RasterCanvas>(640, 480)) {
  // The qualified call skips Form::SetBounds, so construction neither resizes the canvas nor fires
  // OnResize.
  Control::SetBounds(0, 0, 640, 480);
  // The qualified call also skips Form::SetVisible, so neither BeforeShow nor OnHide runs here.
  Control::SetVisible(false);  // windows appear when shown
  app().forms_.push_back(this);
}

Form::~Form() {
  // Set before DestroyChildren so each child's Unregister returns at once instead of editing the
  // index of a form being torn down.
  dying_ = true;
  DestroyChildren();
  auto& forms = app().forms_;
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  // Clears the pointer so MainForm and Run never reach a destroyed form.
  if (app().mainForm_ == this) app().mainForm_ = nullptr;
}

// Keys are ASCII-lowercased, so "Button1" and "BUTTON1" share one entry.
std::string Form::Key(std::string_view name) { return AsciiLower(name); }

void Form::Register(Component& c) {
  // Unnamed components are not indexed and cannot be found by name.
  if (c.Name().empty()) return;
  auto [it, inserted] = byName_.emplace(Key(c.Name()), &c);
  // Registering the same component again is allowed; only a different component whose name
  // matches, ignoring case, throws.
  if (!inserted && it->second != &c)
    throw std::logic_error("A component named \"" + c.Name() + "\" already exists on form \"" + Name() + "\"");
}

void Form::Unregister(Component& c) {
  if (dying_) return;
  if (!c.Name().empty()) {
    auto it = byName_.find(Key(c.Name()));
    // The entry is erased only while it still maps to c, so another component under that key keeps
    // its entry.
    if (it != byName_.end() && it->second == &c) byName_.erase(it);
  }
  if (activeControl_ == &c) activeControl_ = nullptr;
  // Recurses so a whole subtree leaves the index and none of it stays the active control.
  for (const auto& child : c.Children()) Unregister(*child);
}

void Form::SetActiveControl(Control* c) {
  if (c == activeControl_) return;
  Control* leaving = activeControl_;
  // Updated before OnExit fires, so the handler already sees the new active control.
  activeControl_ = c;
  if (leaving) Fire(leaving->OnExit, leaving);
}

void Form::SetBounds(int left, int top, int width, int height) {
  // Compared before Control::SetBounds changes the size; a move at the same size leaves the image
  // alone and fires no OnResize.
  const bool resized = width != Width() || height != Height();
  // Only a backing image follows the size, with negative sizes clamped to 0; a canvas set by
  // SetCanvas is left as it is.
  if (resized)
    if (RasterCanvas* image = BackingImage()) image->SetSize(std::max(0, width), std::max(0, height), GetColor());
  Control::SetBounds(left, top, width, height);
  // Fires after the bounds change, so the handler reads the new Width and Height.
  if (resized) Fire(OnResize, this);
}

void Form::SetWindowState(platform::WindowState s) {
  Change(windowState_, s, Prop::WindowState);
}

void Form::SetBorderStyle(platform::BorderStyle b) { Change(borderStyle_, b, Prop::BorderStyle); }

void Form::SetKeyPreview(bool on) {
  Change(keyPreview_, on, Prop::KeyPreview);
}

void Form::SetCanvas(std::unique_ptr<Canvas> canvas) {
  canvas_ = std::move(canvas);
  Notify(Prop::Canvas);
}

void Form::SetVisible(bool on) {
  // Returning on no change means BeforeShow, OnShow and OnHide run only on a real transition.
  if (on == Visible()) return;
  if (on) {
    if (app().BeforeShow) app().BeforeShow(*this);
    if (!app().MainForm()) app().SetMainForm(this);
  }
  Control::SetVisible(on);
  Fire(on ? OnShow : OnHide, this);
}

int Form::ShowModal() {
  // Reset so a result left from an earlier close cannot end this loop at once.
  modalResult_ = mrNone;
  modal_ = true;
  Notify(Prop::Modal);
  // finish runs on both normal and exceptional exit, so modal_ is cleared and the window hidden
  // even when a handler throws.
  const auto finish = [this] {
    modal_ = false;
    Notify(Prop::Modal);
    if (Visible()) Hide();
  };
  try {
    Show();
    while (modalResult_ == mrNone && Visible() && !app().Terminated()) {
      ProcessMessages();
      // Checked again after the handlers ran, so the loop does not block waiting once one of them
      // set a result, hid the window or terminated.
      if (modalResult_ != mrNone || !Visible() || app().Terminated()) break;
      // With no time limit, false means nothing can ever arrive (the headless loop says so when no
      // timer is due); throwing beats spinning forever.
      if (!loop().WaitForEvents(-1))
        throw std::logic_error("Window \"" + Name() + "\" waits modally for input that cannot come");
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  // Ending without a result, by hiding or termination, reports mrCancel.
  return modalResult_ == mrNone ? mrCancel : modalResult_;
}

void Form::Close() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  if (!canClose) return;
  // Hide unless OnClose picks another action.
  CloseAction action = CloseAction::Hide;
  if (OnClose) OnClose(this, action);
  switch (action) {
    case CloseAction::None: return;
    case CloseAction::Minimize: SetWindowState(platform::WindowState::Minimized); return;
    case CloseAction::Hide:
      // A modal form closed without a result reads mrCancel in ModalResult as well as from
      // ShowModal.
      if (modal_ && modalResult_ == mrNone) modalResult_ = mrCancel;
      Hide();
      // Hiding the main form ends Application::Run.
      if (app().MainForm() == this) app().Terminate();
      return;
  }
}

bool Form::DeliverKey(bool up, int key, ShiftState shift, Control* target) {
  // The form's own handler runs when KeyPreview is on, or when the key has no target or targets
  // the form itself.
  if (keyPreview_ || !target || target == this) {
    const KeyEvent& own = up ? OnKeyUp : OnKeyDown;
    if (own) {
      own(this, key, shift);
      // A handler that sets key to 0 consumes it; the target's handler is then skipped.
      if (key == 0) return true;
    }
  }
  if (target && target != this) {
    const KeyEvent& h = up ? target->OnKeyUp : target->OnKeyDown;
    if (h) {
      h(target, key, shift);
      if (key == 0) return true;
    }
  }
  return false;
}

bool Form::KeyDown(int key, ShiftState shift, Control* target) { return DeliverKey(false, key, shift, target); }
bool Form::KeyUp(int key, ShiftState shift, Control* target) { return DeliverKey(true, key, shift, target); }

bool Form::MouseWheel(ShiftState shift, int wheelDelta, Point mousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
  return handled;
}

void Form::Paint() { Fire(OnPaint, this); }

// ---- Application

Application& app() {
  // Function-local static: one instance, created on first use.
  static Application instance;
  return instance;
}

void Application::SetHint(std::string hint) {
  if (hint == hint_) return;
  hint_ = std::move(hint);
  // Fires only on a real change, with nullptr as sender.
  if (OnHint) OnHint(nullptr);
}

void Application::Run() {
  // Cleared so an earlier Terminate does not stop a new run at once.
  terminated_ = false;
  if (mainForm_) mainForm_->Show();
  while (!terminated_) {
    loop().ProcessMessages();
    if (terminated_) break;
    // Returns instead of blocking when the loop reports that no event can ever come.
    if (!loop().WaitForEvents(-1)) break;
  }
}

Form* Application::FindForm(std::string_view name) const {
  // Exact, case-sensitive match, unlike Form::Find; the first form of that name wins.
  for (Form* f : forms_)
    if (f->Name() == name) return f;
  return nullptr;
}

void Application::Terminate() {
  terminated_ = true;
  // Wake lets a blocked WaitForEvents return so the loop sees the flag.
  loop().Wake();
}

void Application::Minimize() {
  if (mainForm_) mainForm_->SetWindowState(WindowState::Minimized);
}

// forms_ is not cleared; forms that still exist stay listed.
void Application::Reset() {
  mainForm_ = nullptr;
  title_.clear();
  hint_.clear();
  OnHint = {};
  BeforeShow = {};
  terminated_ = false;
}

std::string ShortHint(std::string_view hint) {
  // Splits at the first '|': "a|b|c" gives short "a" and long "b|c".
  const auto bar = hint.find('|');
  return std::string(bar == std::string_view::npos ? hint : hint.substr(0, bar));
}

std::string LongHint(std::string_view hint) {
  const auto bar = hint.find('|');
  return std::string(bar == std::string_view::npos ? hint : hint.substr(bar + 1));
}

}  // namespace platform
