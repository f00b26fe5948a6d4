#include "qtui/Backend.h"

#include <clocale>

#include "platform/RasterCanvasQt.h"
#include "qtui/Mirrors.h"
#include "qtui/QtServices.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace qtui {
namespace {

Backend* g_instance = nullptr;

// Key events of every window pass here first: the window's key preview sees them before the control.
class KeyFilter : public QObject {
 public:
  explicit KeyFilter(Backend& b) : backend_(b) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    // An event that goes unhandled travels up to the parents; it is handled once, at its first widget.
    const bool propagating =
        event == lastEvent_ && lastWidget_ && widget != lastWidget_ && widget->isAncestorOf(lastWidget_);
    lastEvent_ = event;
    lastWidget_ = widget;
    if (propagating) return false;
    auto* e = static_cast<QKeyEvent*>(event);
    const bool up = type == QEvent::KeyRelease;
    int key = VirtualKey(e->key(), e->modifiers() & Qt::KeypadModifier);
    if (key == 0) return false;
    if (!e->isAutoRepeat()) {
      if (up) backend_.KeysDown().erase(key);
      else backend_.KeysDown().insert(key);
    }
    if (up && e->isAutoRepeat()) return false;  // one release per press, as on the desktop
    Mirror* target = nullptr;
    for (QWidget* w = widget; w && !target; w = w->parentWidget()) target = backend_.MirrorOfWidget(w);
    if (!target) return false;
    platform::Form* form = target->control().OwnerForm();
    if (!form) return false;
    const auto shift = ShiftOf(e->modifiers(), QGuiApplication::mouseButtons());
    bool consumed = false;
    platform::RunEvent([&] {
      consumed = up ? form->KeyUp(key, shift, &target->control()) : form->KeyDown(key, shift, &target->control());
    });
    // A consumed press of a character key still types it, as on the desktop.
    return consumed && (up || e->text().isEmpty() || !e->text()[0].isPrint());
  }

 private:
  Backend& backend_;
  QEvent* lastEvent_ = nullptr;
  QPointer<QWidget> lastWidget_;
};

}  // namespace

int VirtualKey(int k, bool keypad) {
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return keypad ? platform::vkNumpad0 + (k - Qt::Key_0) : '0' + (k - Qt::Key_0);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return platform::vkF1 + (k - Qt::Key_F1);
  // Shifted top-row digits are still their digit keys.
  static const char kShiftedDigits[] = ")!@#$%^&*(";
  for (int d = 0; d < 10; ++d)
    if (k == kShiftedDigits[d]) return '0' + d;
  switch (k) {
    case Qt::Key_Escape: return platform::vkEscape;
    case Qt::Key_Return:
    case Qt::Key_Enter: return platform::vkReturn;
    case Qt::Key_Space: return platform::vkSpace;
    case Qt::Key_Tab: return platform::vkTab;
    case Qt::Key_Backspace: return platform::vkBack;
    case Qt::Key_Left: return platform::vkLeft;
    case Qt::Key_Up: return platform::vkUp;
    case Qt::Key_Right: return platform::vkRight;
    case Qt::Key_Down: return platform::vkDown;
    case Qt::Key_Home: return platform::vkHome;
    case Qt::Key_End: return platform::vkEnd;
    case Qt::Key_PageUp: return platform::vkPrior;
    case Qt::Key_PageDown: return platform::vkNext;
    case Qt::Key_Insert: return platform::vkInsert;
    case Qt::Key_Delete: return platform::vkDelete;
    case Qt::Key_Shift: return platform::vkShift;
    case Qt::Key_Control: return platform::vkControl;
    case Qt::Key_Alt: return platform::vkMenu;
    case Qt::Key_Plus: return keypad ? platform::vkAdd : 0xBB;
    case Qt::Key_Minus: return keypad ? platform::vkSubtract : 0xBD;
    case Qt::Key_Asterisk: return keypad ? platform::vkMultiply : 0;
    case Qt::Key_Slash: return keypad ? platform::vkDivide : 0xBF;
    case Qt::Key_Period: return keypad ? platform::vkDecimal : 0xBE;
    default: return 0;
  }
}

platform::ShiftState ShiftOf(unsigned modifiers, unsigned buttons) {
  platform::ShiftState s = platform::ssNone;
  if (modifiers & Qt::ShiftModifier) s |= platform::ssShift;
  if (modifiers & Qt::ControlModifier) s |= platform::ssCtrl;
  if (modifiers & Qt::AltModifier) s |= platform::ssAlt;
  if (buttons & Qt::LeftButton) s |= platform::ssLeft;
  if (buttons & Qt::RightButton) s |= platform::ssRight;
  if (buttons & Qt::MiddleButton) s |= platform::ssMiddle;
  return s;
}

Backend::Backend(int& argc, char** argv) {
  if (!QCoreApplication::instance()) {
    ownedApp_ = std::make_unique<QApplication>(argc, argv);
  } else if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    throw std::logic_error("The Qt backend needs a QApplication; a plain Qt application object exists already");
  }
  // Qt takes the user's locale for the whole process; the program writes and reads numbers with
  // '.' whatever the locale, and the C library's number formatting must stay with it.
  std::setlocale(LC_NUMERIC, "C");
  g_instance = this;
  previous_ = platform::InstallServices(MakeQtServices(*this));
  keyFilter_ = std::make_unique<KeyFilter>(*this);
  qApp->installEventFilter(keyFilter_.get());
  platform::app().BeforeShow = [this](platform::Form& f) { Attach(f); };
}

Backend::~Backend() {
  platform::app().BeforeShow = {};
  qApp->removeEventFilter(keyFilter_.get());
  // Top-level widgets first: their children go with them.
  std::vector<Mirror*> all;
  for (auto& [c, m] : mirrors_) all.push_back(m);
  for (Mirror* m : all) m->control().RemoveObserver(m);
  for (Mirror* m : all)
    if (m->widget() && !m->widget()->parentWidget()) delete m->widget();
  for (Mirror* m : all) delete m;
  mirrors_.clear();
  byWidget_.clear();
  platform::scheduler().SetWakeHook({});
  platform::InstallServices(std::move(previous_));
  g_instance = nullptr;
}

Backend* Backend::Instance() { return g_instance; }

void Backend::Attach(platform::Form& form) {
  if (mirrors_.count(&form)) return;
  Build(form, nullptr);
}

void Backend::Build(platform::Component& c, Mirror* parent) {
  auto* control = dynamic_cast<platform::Control*>(&c);
  if (!control) return;  // timers, menus and dialogs have no widget
  if (auto built = mirrors_.find(&c); built != mirrors_.end()) {
    // A control moved to another parent takes its widget, and the widgets of its children, along.
    if (parent) {
      parent->Adopt(*built->second);
      built->second->Sync(platform::Prop::Bounds);
      built->second->Sync(platform::Prop::Visible);
    }
    return;
  }
  MirrorFactory factory = FindMirrorFactory(c.Kind());
  if (!factory) factory = FindMirrorFactory("Panel");  // an unknown container still shows its children
  Mirror* m = factory(*this, *control);
  mirrors_[&c] = m;
  byWidget_[m->widget()] = m;
  if (parent) {
    parent->Adopt(*m);
    m->Sync(platform::Prop::Bounds);
    m->Sync(platform::Prop::Visible);
  }
  for (const auto& child : c.Children()) Build(*child, m);
}

void Backend::Forget(Mirror& m) {
  mirrors_.erase(&m.control());
  byWidget_.erase(m.widget());
  delete &m;
}

QWidget* Backend::WidgetOf(const platform::Component& c) const {
  auto it = mirrors_.find(&c);
  return it == mirrors_.end() ? nullptr : it->second->widget();
}

Mirror* Backend::MirrorOfWidget(const QWidget* w) const {
  auto it = byWidget_.find(w);
  return it == byWidget_.end() ? nullptr : it->second;
}

int Backend::Run() {
  platform::app().Run();
  return 0;
}

}  // namespace qtui
