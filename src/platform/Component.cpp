/*
 * Keeps the ownership tree: each component owns its children through unique_ptr, and the form
 * found by walking up the owners keeps a registry of their names. Adopt, Destroy, DestroyChildren
 * and Reparent keep that registry in step with the tree, registering a child as it enters and
 * unregistering it while it still exists, before it is freed. Observer lists are copied before
 * every round of calls, so an observer may add or remove itself while it is told. Control adds
 * bounds, colours, font, caption, focus and events; its setters go through Change, so an equal
 * value notifies nothing.
 */
#include "platform/Component.h"

#include "platform/Form.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform {

Component::~Component() {
  // Children go first, so observers hear Destroying only after every child is gone.
  DestroyChildren();
  // Observers may remove themselves while told.
  const auto observers = observers_;
  for (Observer* o : observers) o->Destroying(*this);
}

void Component::DestroyChildren() {
  // Children leave from the back, one at a time: each hears ChildRemoving and is unregistered
  // while it still exists, and pop_back then frees it along with its own children.
  while (!children_.empty()) {
    Component* last = children_.back().get();
    ChildRemoving(*last);
    if (Form* f = OwnerForm()) f->Unregister(*last);
    children_.pop_back();
  }
}

Form* Component::OwnerForm() const {
  // The first Form met on the way up wins, so a form returns itself.
  for (const Component* c = this; c; c = c->owner_)
    if (auto* f = dynamic_cast<const Form*>(c)) return const_cast<Form*>(f);
  return nullptr;
}

void Component::SetName(std::string name) {
  if (name == name_) return;
  // The form is looked up from the owner, so a component without an owner just takes the new name.
  Form* form = owner_ ? owner_->OwnerForm() : nullptr;
  if (form) form->Unregister(*this);
  std::string old = std::move(name_);
  name_ = std::move(name);
  if (form) {
    // If the new name clashes, the old name is restored and registered again before the exception
    // goes on, so the component never drops out of its form's registry.
    try {
      form->Register(*this);
    } catch (...) {
      name_ = std::move(old);
      form->Register(*this);
      throw;
    }
  }
  Notify(Prop::Name);
}

// Name and owner are set before registering, because OwnerForm is looked up from this component.
// If Register throws, the owner is reset and the child, still held by the by-value parameter, is
// freed as the exception leaves.
void Component::Adopt(std::unique_ptr<Component> child, std::string name) {
  child->name_ = std::move(name);
  child->owner_ = this;
  if (Form* form = OwnerForm()) {
    try {
      form->Register(*child);
    } catch (...) {
      child->owner_ = nullptr;
      throw;
    }
  }
  // The reference is taken before the move, because `child` is empty afterwards.
  Component& c = *child;
  children_.push_back(std::move(child));
  // The child's Adopted runs first, then the owner's ChildAdopted, then the observers' ChildAdded.
  c.Adopted();
  ChildAdopted(c);
  const auto observers = observers_;
  for (Observer* o : observers) o->ChildAdded(*this, c);
}

void Component::Destroy(Component* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& p) { return p.get() == child; });
  // A pointer that is not one of the children, nullptr included, is ignored.
  if (it == children_.end()) return;
  ChildRemoving(*child);
  if (Form* f = OwnerForm()) f->Unregister(*child);
  // Taken out of children_ before erase, the child is destroyed at the end of this scope, when its
  // owner no longer lists it.
  std::unique_ptr<Component> doomed = std::move(*it);
  children_.erase(it);
}

void Component::MoveChild(Component& child, size_t index) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& p) { return p.get() == &child; });
  if (it == children_.end()) return;
  std::unique_ptr<Component> moved = std::move(*it);
  children_.erase(it);
  // The index is clamped after the removal, so an index past the end appends.
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())), std::move(moved));
}

void Component::Reparent(Component& newOwner) {
  if (&newOwner == owner_) return;
  // Reaching this component on the way up from newOwner means newOwner is this component or one of
  // its descendants.
  for (const Component* c = &newOwner; c; c = c->owner_)
    if (c == this) throw std::logic_error("\"" + name_ + "\" cannot move into itself");
  if (!owner_ || newOwner.OwnerForm() != OwnerForm())
    throw std::logic_error("\"" + name_ + "\" can move only within its own window");
  auto& siblings = owner_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == this; });
  // No Unregister or Register is needed, because the form stays the same. Adopted does not run
  // again.
  owner_->ChildRemoving(*this);
  std::unique_ptr<Component> self = std::move(*it);
  siblings.erase(it);
  owner_ = &newOwner;
  newOwner.children_.push_back(std::move(self));
  newOwner.ChildAdopted(*this);
  const auto observers = newOwner.observers_;
  for (Observer* o : observers) o->ChildAdded(newOwner, *this);
}

void Component::AddObserver(Observer* o) {
  // A duplicate is ignored, so each observer hears each change once.
  if (std::find(observers_.begin(), observers_.end(), o) == observers_.end()) observers_.push_back(o);
}

void Component::RemoveObserver(Observer* o) { observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end()); }

void Component::Notify(Prop p) {
  if (observers_.empty()) return;
  const auto observers = observers_;
  for (Observer* o : observers) o->PropertyChanged(*this, p);
}

// ---- Control

Control* Control::Parent() const { return dynamic_cast<Control*>(Owner()); }

void Control::SetEnabled(bool on) {
  Change(enabled_, on, Prop::Enabled);
}

void Control::SetVisible(bool on) {
  Change(visible_, on, Prop::Visible);
}

bool Control::Showing() const {
  // The walk follows Parent, so it stops at the first owner that is not a Control.
  for (const Control* c = this; c; c = c->Parent())
    if (!c->visible_) return false;
  return true;
}

void Control::SetMouseTransparent(bool on) { Change(mouseTransparent_, on, Prop::MouseTransparent); }

void Control::SetHint(std::string hint) {
  Change(hint_, std::move(hint), Prop::Hint);
}

void Control::SetBounds(int left, int top, int width, int height) {
  // Negative sizes become 0 before the comparison, so SetWidth(-5) on a control that is 0 wide
  // notifies nothing.
  width = std::max(0, width), height = std::max(0, height);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left, top_ = top, width_ = width, height_ = height;
  Notify(Prop::Bounds);
}

void Control::SetColor(platform::Color c) {
  Change(color_, c, Prop::Color);
}

void Control::SetFont(const platform::Font& f) {
  Change(font_, f, Prop::Font);
}

void Control::SetFontColor(platform::Color c) {
  // The change goes through SetFont, which is virtual, so a derived control's override still runs.
  platform::Font f = font_;
  f.Color = c;
  SetFont(f);
}

void Control::SetCaption(std::string caption) {
  Change(caption_, std::move(caption), Prop::Caption);
}

void Control::Click() { Fire(OnClick, this); }
void Control::DblClick() { Fire(OnDblClick, this); }

void Control::MouseDown(MouseButton button, ShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}
void Control::MouseUp(MouseButton button, ShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}
void Control::MouseMove(ShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void Control::SetFocus() {
  if (Form* f = OwnerForm()) f->SetActiveControl(this);
  // Focus is notified even when there is no form to record the active control.
  Notify(Prop::Focus);
}
bool Control::Focused() const {
  const Form* f = OwnerForm();
  return f && f->ActiveControl() == this;
}

void Control::BringToFront() { Notify(Prop::ZOrder); }
void Control::SendToBack() {
  // sentToBack_ is true only for the length of the notification, which is when ZOrderToBack reads
  // it.
  sentToBack_ = true;
  Notify(Prop::ZOrder);
  sentToBack_ = false;
}
void Control::Invalidate() { Notify(Prop::Repaint); }

void Control::ScaleBy(int multiplier, int divider) {
  if (divider == 0) throw std::invalid_argument("ScaleBy with divider 0");
  const auto scale = [&](int v) { return static_cast<int>(std::lround(static_cast<double>(v) * multiplier / divider)); };
  // A form keeps its place on the screen; its children move with the scale. Edges are scaled rather
  // than sizes, so that controls that meet still meet, and never overlap, after rounding.
  if (dynamic_cast<Form*>(this)) {
    SetBounds(left_, top_, scale(width_), scale(height_));
  } else {
    const int left = scale(left_), top = scale(top_);
    // Example at 3/2: left 10 and width 15 give left 15 and right lround(37.5) = 38, so width 23.
    // A neighbour starting at 25 also starts at 38.
    SetBounds(left, top, scale(left_ + width_) - left, scale(top_ + height_) - top);
  }
  platform::Font f = font_;
  // The pixel size never drops below 1, however small the scale.
  f.PixelSize = std::max(1, scale(f.PixelSize));
  SetFont(f);
  // Only child controls are scaled; other children are left as they are.
  for (const auto& child : Children())
    if (auto* c = dynamic_cast<Control*>(child.get())) c->ScaleBy(multiplier, divider);
}

}  // namespace platform
