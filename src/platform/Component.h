#pragma once
// Components own their children; controls are the visible ones. See Platform.h for the overview.

#include "platform/Canvas.h"
#include "platform/Core.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Component;
class Control;
class Form;

// What changed on a component; observers (the Qt backend, tests) read the new value from the component.
enum class Prop {
  Name, Enabled, Visible, Hint, Bounds, Color, Font, Caption, Text, Checked, ItemIndex, Items, Lines,
  ReadOnly, MaxLength, NumbersOnly, Alignment, WordWrap, Transparent, Columns, Style, ActivePage,
  TabVisible, Picture, ShapeKind, Pen, Brush, Bevel, WindowState, KeyPreview, Canvas, Position,
  Focus, ZOrder, Repaint,  // actions rather than values
  Modal, MouseTransparent, ItemHeight, BorderStyle, ElideMiddle
};

class Observer {
 public:
  virtual ~Observer() = default;
  virtual void PropertyChanged(Component& c, Prop p) = 0;
  // A new child, or one moved here from another owner (Component::Reparent).
  virtual void ChildAdded(Component& parent, Component& child) {
    (void)parent;
    (void)child;
  }
  // Called once, after the component's children are gone and while only its Component part is left:
  // an observer may not read the component's properties here.
  virtual void Destroying(Component& c) { (void)c; }
};

class Component : public Object {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  ~Component() override;

  // The kind a backend builds a widget for; every control class returns its own.
  virtual std::string_view Kind() const { return "Component"; }

  const std::string& Name() const { return name_; }
  // Names are unique within a form, letter case aside; a clash throws std::logic_error.
  void SetName(std::string name);
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  Component* Owner() const { return owner_; }
  // The form this component belongs to (itself for a form), or nullptr.
  Form* OwnerForm() const;

  // Creates a child owned by this component: auto* b = panel->Add<Button>("StartBtn");
  template <class T, class... Args>
  T* Add(std::string name, Args&&... args) {
    auto child = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = child.get();
    Adopt(std::move(child), std::move(name));
    return raw;
  }
  const std::vector<std::unique_ptr<Component>>& Children() const { return children_; }
  void Destroy(Component* child);
  // Hands this component, with its children, to another owner of the same window (a control then
  // shows inside its new parent, at its own Left and Top there); observers of the new owner hear
  // ChildAdded. A move into itself or one of its children, or to another window, is refused with
  // std::logic_error.
  void Reparent(Component& newOwner);

  void AddObserver(Observer* o);
  void RemoveObserver(Observer* o);

 protected:
  void Notify(Prop p);
  // Every setter's first steps: false for an equal value; else stores the value, notifies, true.
  template <class T, class V>
  bool Change(T& field, V&& value, Prop p) {
    if (field == value) return false;
    field = std::forward<V>(value);
    Notify(p);
    return true;
  }
  // Runs after the component got its owner and name.
  virtual void Adopted() {}
  virtual void ChildAdopted(Component& child) { (void)child; }
  // Runs before a child is destroyed.
  virtual void ChildRemoving(Component& child) { (void)child; }
  void DestroyChildren();
  // Moves a child to position `index` among its siblings (the end when beyond it).
  void MoveChild(Component& child, size_t index);

 private:
  void Adopt(std::unique_ptr<Component> child, std::string name);

  std::string name_;
  int tag_ = 0;
  Component* owner_ = nullptr;
  std::vector<std::unique_ptr<Component>> children_;
  std::vector<Observer*> observers_;
};

enum class Alignment { Left, Right, Center };

class Control : public Component {
 public:
  std::string_view Kind() const override { return "Control"; }

  // The owner when it is a control (containers: forms, panels, tab sheets, group boxes).
  Control* Parent() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool on);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and so are all its parents.
  bool Showing() const;

  // A control transparent to the mouse lets the pointer's events through to what lies under it.
  bool MouseTransparent() const { return mouseTransparent_; }
  void SetMouseTransparent(bool on);

  // "short|long": the tooltip shows the short part, the application's hint the long part.
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string hint);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  Rect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
  Rect ClientRect() const { return {0, 0, width_, height_}; }

  // Background colour; GetColor/GetFont are named so that the type names stay usable in derived windows.
  platform::Color GetColor() const { return color_; }
  void SetColor(platform::Color c);
  const platform::Font& GetFont() const { return font_; }
  virtual void SetFont(const platform::Font& f);
  void SetFontColor(platform::Color c);

  // The text a label, button, box, panel, page or window shows.
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);

  NotifyEvent OnClick;
  NotifyEvent OnDblClick;
  MouseEvent OnMouseDown;
  MouseEvent OnMouseUp;
  MouseMoveEvent OnMouseMove;
  KeyEvent OnKeyDown;
  KeyEvent OnKeyUp;
  // Runs when the input focus leaves this control for another control of its window.
  NotifyEvent OnExit;

  // What a user's click does: runs OnClick (a check box toggles first, and its setter runs OnClick).
  virtual void Click();
  void DblClick();
  void MouseDown(MouseButton button, ShiftState shift, int x, int y);
  void MouseUp(MouseButton button, ShiftState shift, int x, int y);
  void MouseMove(ShiftState shift, int x, int y);

  // Makes this the window's active control (the previous one's OnExit runs) and gives it the focus.
  void SetFocus();
  // The window's active control: what the user types goes here.
  bool Focused() const;
  void BringToFront();
  void SendToBack();
  // During a Prop::ZOrder notification: true for SendToBack, false for BringToFront.
  bool ZOrderToBack() const { return sentToBack_; }
  void Invalidate();

  // Scales position, size and font, and those of all child controls, by multiplier / divider.
  void ScaleBy(int multiplier, int divider);

 protected:
  static void Fire(const NotifyEvent& e, Object* sender) {
    if (e) e(sender);
  }

 private:
  bool enabled_ = true;
  bool visible_ = true;
  std::string hint_;
  int left_ = 0, top_ = 0, width_ = 100, height_ = 25;
  platform::Color color_ = clBtnFace;
  platform::Font font_;
  std::string caption_;
  bool sentToBack_ = false;
  bool mouseTransparent_ = false;
};

}  // namespace platform
