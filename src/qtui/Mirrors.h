#pragma once
// A mirror keeps one widget in step with one control: Sync(prop) applies a model change to the widget;
// the widget's user input goes through the control's setters inside platform::RunEvent.

#include "platform/Platform.h"
#include "qtui/Backend.h"

#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace qtui {

class Mirror : public QObject, public platform::Observer {
 public:
  Mirror(Backend& backend, platform::Control& control) : backend_(backend), control_(control) {}
  ~Mirror() override;

  platform::Control& control() const { return control_; }
  QWidget* widget() const { return widget_; }

  // Sets the widget and applies every property; the backend then places it under the parent.
  void Init(QWidget* widget);
  // Where the widgets of child controls go.
  virtual QWidget* ChildHost() { return widget_; }
  // Places a child's widget (a page control makes it a tab).
  virtual void Adopt(Mirror& child);
  virtual void Sync(platform::Prop p);

  void PropertyChanged(platform::Component&, platform::Prop p) override { Sync(p); }
  void ChildAdded(platform::Component&, platform::Component& child) override { backend_.Build(child, this); }
  void Destroying(platform::Component&) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Whether this control takes a mouse button event: not when a child control took it first, nor
  // while this control is disabled; Qt would hand it on to the parents.
  bool TakeMouseButtonEvent(const QMouseEvent& e);
  void SyncAll();
  friend class Backend;
  // Whether a press and release of the mouse button over the widget is a click (labels, panels, ...).
  bool clickFromMouse_ = false;
  // Whether the control's colour fills the widget's background.
  bool fillsBackground_ = false;
  Backend& backend_;

 private:
  platform::Control& control_;
  QPointer<QWidget> widget_;
  bool pressed_ = false;
};

}  // namespace qtui
