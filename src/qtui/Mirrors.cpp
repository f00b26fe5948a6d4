#include "qtui/Mirrors.h"

#include "platform/RasterCanvasQt.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>
#include <QScreen>
#include <QSignalBlocker>
#include <QScrollBar>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qtui {
namespace {

using platform::Prop;

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
QColor ToQColor(platform::Color c) { return QColor(c.R(), c.G(), c.B()); }

QFont ToQFont(const platform::Font& f) {
  QFont q(Q(platform::MapFontFace(f.Name)));
  q.setPixelSize(std::max(1, f.PixelSize));
  q.setBold(f.Bold);
  q.setItalic(f.Italic);
  q.setUnderline(f.Underline);
  return q;
}

platform::MouseButton ButtonOf(Qt::MouseButton b) {
  return b == Qt::RightButton ? platform::MouseButton::Right
                              : b == Qt::MiddleButton ? platform::MouseButton::Middle : platform::MouseButton::Left;
}

Qt::Alignment ToQAlign(platform::Alignment a) {
  switch (a) {
    case platform::Alignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case platform::Alignment::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

}  // namespace

// ---- Mirror

Mirror::~Mirror() = default;

void Mirror::Init(QWidget* widget) {
  widget_ = widget;
  widget->installEventFilter(this);
  widget->setAttribute(Qt::WA_Hover, true);
  SyncAll();
  control_.AddObserver(this);
}

void Mirror::Adopt(Mirror& child) {
  child.widget()->setParent(ChildHost());
}

void Mirror::SyncAll() {
  for (Prop p : {Prop::Bounds, Prop::Color, Prop::Font, Prop::Caption, Prop::Text, Prop::Checked, Prop::Items,
                 Prop::ItemIndex, Prop::Lines, Prop::ReadOnly, Prop::MaxLength, Prop::NumbersOnly, Prop::Alignment,
                 Prop::WordWrap, Prop::Transparent, Prop::Columns, Prop::Style, Prop::ActivePage, Prop::TabVisible,
                 Prop::Picture, Prop::ShapeKind, Prop::Bevel, Prop::Hint, Prop::Enabled, Prop::KeyPreview,
                 Prop::Canvas, Prop::WindowState, Prop::MouseTransparent, Prop::ItemHeight, Prop::BorderStyle,
                 Prop::ElideMiddle, Prop::Visible})
    Sync(p);
}

void Mirror::Sync(Prop p) {
  QWidget* w = widget_;
  if (!w) return;
  switch (p) {
    case Prop::Enabled: w->setEnabled(control_.Enabled()); break;
    case Prop::Visible:
      // A control's widget shows once its parent has adopted it (Backend::Build). Shown before, it
      // would be a window of its own; one without area keeps a mark from that which stops it from
      // ever painting as a child.
      if (control_.Parent() && !w->parentWidget()) break;
      w->setVisible(control_.Visible());
      break;
    case Prop::Hint: w->setToolTip(Q(platform::ShortHint(control_.Hint()))); break;
    case Prop::Bounds: w->setGeometry(control_.Left(), control_.Top(), control_.Width(), control_.Height()); break;
    case Prop::Color: {
      QPalette pal = w->palette();
      pal.setColor(QPalette::Window, ToQColor(control_.GetColor()));
      pal.setColor(QPalette::Base, ToQColor(control_.GetColor()));
      w->setPalette(pal);
      w->setAutoFillBackground(fillsBackground_);
      break;
    }
    case Prop::Font: {
      w->setFont(ToQFont(control_.GetFont()));
      QPalette pal = w->palette();
      const QColor c = ToQColor(control_.GetFont().Color);
      // The font's colour is the enabled text's; a disabled control keeps the style's greyed text.
      for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
          pal.setColor(group, role, c);
      w->setPalette(pal);
      break;
    }
    case Prop::Focus: w->setFocus(Qt::OtherFocusReason); break;
    case Prop::ZOrder: control_.ZOrderToBack() ? w->lower() : w->raise(); break;
    case Prop::Repaint: w->update(); break;
    case Prop::MouseTransparent: w->setAttribute(Qt::WA_TransparentForMouseEvents, control_.MouseTransparent()); break;
    default: break;
  }
}

void Mirror::Destroying(platform::Component&) {
  QWidget* w = widget_;
  backend_.Forget(*this);  // deletes this mirror
  delete w;
}

namespace {

// The last mouse button event that a control took. Qt hands what a widget leaves unused (a
// label's, a panel's) on to its parents as a copy with the same time and place.
struct tTakenMouseEvent {
  QEvent::Type Type = QEvent::None;
  quint64 Timestamp = 0;
  QPoint Global;  // the copies' are whole pixels
  QPointer<QWidget> By;
};
tTakenMouseEvent gTaken;

}  // namespace

bool Mirror::TakeMouseButtonEvent(const QMouseEvent& e) {
  const bool passedOn = gTaken.By && e.type() == gTaken.Type && e.timestamp() == gTaken.Timestamp &&
                        e.globalPosition().toPoint() == gTaken.Global && widget_->isAncestorOf(gTaken.By);
  if (passedOn || !widget_->isEnabled()) return false;
  gTaken = {e.type(), e.timestamp(), e.globalPosition().toPoint(), widget_};
  return true;
}

bool Mirror::eventFilter(QObject* watched, QEvent* event) {
  if (watched != widget_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      // A button event belongs to the one control under the pointer: a click on a label is not
      // also the window's click, and a click on a disabled button is nobody's.
      if (!TakeMouseButtonEvent(*static_cast<QMouseEvent*>(event))) {
        event->accept();
        return true;
      }
      break;
    default: break;
  }
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      pressed_ = true;
      const QPoint pos = e->position().toPoint();
      platform::RunEvent([&] {
        control_.MouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), pos.x(), pos.y());
      });
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      const QPoint pos = e->position().toPoint();
      const bool click = pressed_ && clickFromMouse_ && e->button() == Qt::LeftButton && widget_->rect().contains(pos);
      pressed_ = false;
      QPointer<QWidget> alive = widget_;
      platform::RunEvent([&] {
        control_.MouseUp(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), pos.x(), pos.y());
      });
      if (click && alive) platform::RunEvent([&] { control_.Click(); });
      break;
    }
    case QEvent::MouseButtonDblClick:
      platform::RunEvent([&] { control_.DblClick(); });
      break;
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      const QPoint pos = e->position().toPoint();
      platform::RunEvent([&] { control_.MouseMove(ShiftOf(e->modifiers(), e->buttons()), pos.x(), pos.y()); });
      // A control that follows the pointer itself keeps its moves, as the slider's bar does while it
      // is dragged: passed on, the window would take each move again, counted from where the bar
      // has just moved to. Over other controls the window's own handler follows the pointer.
      if (control_.OnMouseMove && !widget_->isWindow()) {
        event->accept();
        return true;
      }
      break;
    }
    case QEvent::Enter:
      platform::RunEvent([&] { platform::app().SetHint(control_.Hint()); });
      break;
    case QEvent::FocusIn:
      // The model follows the widget that took the focus; the control that had it runs OnExit.
      if (platform::Form* form = control_.OwnerForm(); form && form != &control_)
        platform::RunEvent([&] { form->SetActiveControl(&control_); });
      break;
    default: break;
  }
  return false;
}

namespace {

// ---- Form: the window, showing its backing image under its controls.

class FormMirror;

class FormWidget : public QWidget {
 public:
  FormWidget(FormMirror& m) : mirror_(m) { setMouseTracking(true); }
  bool selfUpdate = false;
  bool updatePending = false;  // a repaint of the image is asked for and not yet done
  bool syncing = false;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  // The model's Left and Top are where the client area lies on the screen.
  void SyncOrigin();

  FormMirror& mirror_;
};

class FormMirror : public Mirror {
 public:
  FormMirror(Backend& b, platform::Control& c) : Mirror(b, c), form_(static_cast<platform::Form&>(c)) {
    clickFromMouse_ = true;
    fillsBackground_ = true;
    Init(new FormWidget(*this));
  }
  platform::Form& form() { return form_; }
  FormWidget* fw() { return static_cast<FormWidget*>(widget()); }

  void Sync(Prop p) override {
    FormWidget* w = fw();
    if (!w) return;
    switch (p) {
      case Prop::Caption: w->setWindowTitle(Q(form_.Caption())); break;
      case Prop::Bounds: {
        w->syncing = true;
        if (form_.GetBorderStyle() != platform::BorderStyle::Sizeable)
          w->setFixedSize(form_.Width(), form_.Height());
        else if (w->size() != QSize(form_.Width(), form_.Height()))
          w->resize(form_.Width(), form_.Height());
        const QPoint at(form_.Left(), form_.Top());
        if (!w->isVisible()) {
          w->setGeometry(QRect(at, w->size()));  // the client area, not the frame, goes there
        } else if (at != placed_) {
          // Code placed a shown window (a window's OnShow places it): its client area goes there.
          w->move(w->pos() + at - w->mapToGlobal(QPoint(0, 0)));
        }
        placed_ = at;
        w->syncing = false;
        break;
      }
      case Prop::BorderStyle: ApplyBorderStyle(); break;
      case Prop::Canvas:
        if (platform::RasterCanvas* image = form_.BackingImage()) {
          QPointer<FormWidget> target = w;
          // One repaint for all that is drawn until the next pump: a screen is tens of thousands of
          // primitives.
          image->SetChangeHook([target] {
            if (!target || target->updatePending) return;
            target->updatePending = true;
            target->selfUpdate = true;
            target->update();
          });
        }
        w->update();
        break;
      case Prop::Modal: w->setWindowModality(form_.Modal() ? Qt::ApplicationModal : Qt::NonModal); break;
      case Prop::Visible:
      case Prop::WindowState: ApplyShowState(); break;
      default: Mirror::Sync(p);
    }
  }

  // A fixed frame keeps the size code gives the window; the dialog frame has no minimise and
  // maximise buttons; no frame at all for None.
  void ApplyBorderStyle() {
    FormWidget* w = fw();
    using B = platform::BorderStyle;
    const B style = form_.GetBorderStyle();
    w->syncing = true;
    if (style == B::Sizeable) {
      w->setMinimumSize(0, 0);
      w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
      w->setFixedSize(form_.Width(), form_.Height());
    }
    w->syncing = false;
    Qt::WindowFlags flags = Qt::Window;
    if (style == B::Dialog)
      flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    else if (style == B::None)
      flags |= Qt::FramelessWindowHint;
    if (w->windowFlags() != flags) {
      w->setWindowFlags(flags);  // hides the window: it is shown again as the model says
      ApplyShowState();
    }
  }

  void ApplyShowState() {
    FormWidget* w = fw();
    if (!form_.Visible()) {
      w->hide();
      return;
    }
    // Where code placed the window: showing it moves the model to where the desktop put it.
    const QPoint at(form_.Left(), form_.Top());
    const bool appears = !w->isVisible();
    switch (form_.GetWindowState()) {
      case platform::WindowState::Minimized: w->showMinimized(); break;
      case platform::WindowState::Maximized: w->showMaximized(); break;
      case platform::WindowState::Normal:
        w->showNormal();
        // A frame that the desktop put at the place asked for moves the client area to it.
        if (const QPoint origin = w->mapToGlobal(QPoint(0, 0)); appears && origin != at) w->move(w->pos() + at - origin);
        break;
    }
  }

 private:
  platform::Form& form_;
  // The model's Left and Top when the bounds were last applied: a resize by the user keeps them,
  // a move by code changes them.
  QPoint placed_;
};

void FormWidget::paintEvent(QPaintEvent*) {
  updatePending = false;
  QPainter p(this);
  platform::Form& form = mirror_.form();
  if (platform::RasterCanvas* image = form.BackingImage())
    p.drawImage(0, 0, platform::ImageOf(*image));
  else
    p.fillRect(rect(), ToQColor(form.GetColor()));
  // A repaint the program did not cause (uncovered, resized) is the window's OnPaint.
  if (!selfUpdate) {
    QPointer<FormWidget> alive = this;
    platform::Post([alive] {
      if (alive) alive->mirror_.form().Paint();
    });
  }
  selfUpdate = false;
}

void FormWidget::resizeEvent(QResizeEvent*) {
  if (syncing) return;
  platform::Form& f = mirror_.form();
  platform::RunEvent([&] { f.SetBounds(f.Left(), f.Top(), width(), height()); });
}

void FormWidget::moveEvent(QMoveEvent*) {
  if (!syncing) SyncOrigin();
}

// The desktop may put a window elsewhere than it was placed before it was shown (a frame around
// it, the screen's edges): the model takes where its client area is.
void FormWidget::showEvent(QShowEvent*) {
  SyncOrigin();
  QTimer::singleShot(0, this, [this] { SyncOrigin(); });
}

void FormWidget::SyncOrigin() {
  platform::Form& f = mirror_.form();
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  if (origin == QPoint(f.Left(), f.Top())) return;
  syncing = true;
  platform::RunEvent([&] { f.SetBounds(origin.x(), origin.y(), f.Width(), f.Height()); });
  syncing = false;
}

void FormWidget::closeEvent(QCloseEvent* e) {
  e->ignore();  // the model decides, and hides the window through its mirror
  platform::RunEvent([&] { mirror_.form().Close(); });
}

void FormWidget::wheelEvent(QWheelEvent* e) {
  const QPoint pos = e->position().toPoint();
  const auto shift = ShiftOf(e->modifiers(), e->buttons());
  platform::RunEvent([&] { mirror_.form().MouseWheel(shift, e->angleDelta().y(), {pos.x(), pos.y()}); });
}

// ---- Simple kinds

class LabelMirror : public Mirror {
 public:
  LabelMirror(Backend& b, platform::Control& c) : Mirror(b, c), label_(static_cast<platform::Label&>(c)) {
    clickFromMouse_ = true;
    auto* w = new QLabel;
    w->setTextFormat(Qt::PlainText);
    Init(w);
  }
  void Sync(Prop p) override {
    auto* w = static_cast<QLabel*>(widget());
    if (!w) return;
    switch (p) {
      case Prop::Caption:
      case Prop::ElideMiddle: ShowCaption(*w); break;
      case Prop::Bounds:
      case Prop::Font:
        Mirror::Sync(p);
        if (label_.ElideMiddle()) ShowCaption(*w);
        break;
      case Prop::Alignment: w->setAlignment(ToQAlign(label_.Alignment())); break;
      case Prop::WordWrap: w->setWordWrap(label_.WordWrap()); break;
      case Prop::Transparent:
      case Prop::Color:
        fillsBackground_ = !label_.Transparent();
        Mirror::Sync(Prop::Color);
        break;
      default: Mirror::Sync(p);
    }
  }

 private:
  void ShowCaption(QLabel& w) {
    const QString text = Q(label_.Caption());
    w.setText(label_.ElideMiddle() ? w.fontMetrics().elidedText(text, Qt::ElideMiddle, w.contentsRect().width()) : text);
  }

  platform::Label& label_;
};

class ButtonMirror : public Mirror {
 public:
  ButtonMirror(Backend& b, platform::Control& c) : Mirror(b, c) {
    auto* w = new QPushButton;
    QObject::connect(w, &QPushButton::clicked, this, [this] { platform::RunEvent([this] { control().Click(); }); });
    Init(w);
  }
  void Sync(Prop p) override {
    if (p == Prop::Caption && widget()) static_cast<QPushButton*>(widget())->setText(Q(control().Caption()));
    else Mirror::Sync(p);
  }
};

class CheckBoxMirror : public Mirror {
 public:
  CheckBoxMirror(Backend& b, platform::Control& c) : Mirror(b, c), box_(static_cast<platform::CheckBox&>(c)) {
    auto* w = new QCheckBox;
    QObject::connect(w, &QCheckBox::clicked, this, [this](bool on) {
      platform::RunEvent([&] { box_.SetChecked(on); });
      Sync(Prop::Checked);  // a handler may have put the tick back
    });
    Init(w);
  }
  void Sync(Prop p) override {
    auto* w = static_cast<QCheckBox*>(widget());
    if (!w) return;
    if (p == Prop::Caption) w->setText(Q(box_.Caption()));
    else if (p == Prop::Checked) {
      QSignalBlocker block(w);
      w->setChecked(box_.Checked());
    } else Mirror::Sync(p);
  }

 private:
  platform::CheckBox& box_;
};

class RadioButtonMirror : public Mirror {
 public:
  RadioButtonMirror(Backend& b, platform::Control& c) : Mirror(b, c), rb_(static_cast<platform::RadioButton&>(c)) {
    auto* w = new QRadioButton;
    w->setAutoExclusive(false);  // the model unticks the siblings
    QObject::connect(w, &QRadioButton::clicked, this, [this] {
      platform::RunEvent([&] { rb_.SetChecked(true); });
      Sync(Prop::Checked);
    });
    Init(w);
  }
  void Sync(Prop p) override {
    auto* w = static_cast<QRadioButton*>(widget());
    if (!w) return;
    if (p == Prop::Caption) w->setText(Q(rb_.Caption()));
    else if (p == Prop::Checked) {
      QSignalBlocker block(w);
      w->setChecked(rb_.Checked());
    } else Mirror::Sync(p);
  }

 private:
  platform::RadioButton& rb_;
};

class RadioGroupMirror : public Mirror {
 public:
  RadioGroupMirror(Backend& b, platform::Control& c) : Mirror(b, c), group_(static_cast<platform::RadioGroup&>(c)) {
    auto* w = new QGroupBox;
    // The group keeps the size the program gives it, as every control does; the items share it.
    auto* grid = new QGridLayout(w);
    grid->setSizeConstraint(QLayout::SetNoConstraint);
    Init(w);
  }
  void Sync(Prop p) override {
    auto* w = static_cast<QGroupBox*>(widget());
    if (!w) return;
    switch (p) {
      case Prop::Caption: w->setTitle(Q(group_.Caption())); break;
      case Prop::Font:
        Mirror::Sync(p);
        FitSpacingToFont();
        break;
      case Prop::Items:
      case Prop::Columns: Rebuild(); break;
      case Prop::ItemIndex:
        for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
          QSignalBlocker block(buttons_[static_cast<size_t>(i)]);
          buttons_[static_cast<size_t>(i)]->setChecked(i == group_.ItemIndex());
        }
        break;
      default: Mirror::Sync(p);
    }
  }

 private:
  // The style's spacing is made for one font size; a window scaled down keeps its items apart in
  // proportion to their text instead.
  void FitSpacingToFont() {
    auto* grid = static_cast<QGridLayout*>(widget()->layout());
    const int px = std::max(1, group_.GetFont().PixelSize);
    grid->setContentsMargins(px / 2, px / 4, px / 2, px / 4);
    grid->setHorizontalSpacing(px / 2);
    grid->setVerticalSpacing(0);
  }
  void Rebuild() {
    auto* grid = static_cast<QGridLayout*>(widget()->layout());
    for (QRadioButton* rb : buttons_) delete rb;
    buttons_.clear();
    const int n = group_.Items().Count();
    const int rows = (n + group_.Columns() - 1) / group_.Columns();
    for (int i = 0; i < n; ++i) {
      auto* rb = new QRadioButton(Q(group_.Items()[i]));
      rb->setAutoExclusive(false);
      grid->addWidget(rb, rows ? i % rows : 0, rows ? i / rows : 0);  // columns fill top to bottom
      QObject::connect(rb, &QRadioButton::clicked, this, [this, i] {
        platform::RunEvent([&] { group_.SetItemIndex(i); });
        Sync(Prop::ItemIndex);
      });
      buttons_.push_back(rb);
    }
    Sync(Prop::ItemIndex);
  }
  platform::RadioGroup& group_;
  std::vector<QRadioButton*> buttons_;
};

class ComboBoxMirror : public Mirror {
 public:
  ComboBoxMirror(Backend& b, platform::Control& c) : Mirror(b, c), combo_(static_cast<platform::ComboBox&>(c)) {
    auto* w = new QComboBox;
    w->setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(w, &QComboBox::activated, this, [this](int i) {
      platform::RunEvent([&] { combo_.UserSelect(i); });
      Sync(Prop::ItemIndex);
    });
    Init(w);
  }
  void Sync(Prop p) override {
    auto* w = static_cast<QComboBox*>(widget());
    if (!w) return;
    QSignalBlocker block(w);
    switch (p) {
      case Prop::Style: {
        const bool editable = combo_.GetStyle() == platform::ComboBox::Style::DropDown;
        if (w->isEditable() == editable) break;
        w->setEditable(editable);
        if (editable)
          QObject::connect(w->lineEdit(), &QLineEdit::textEdited, this,
                           [this](const QString& t) { platform::RunEvent([&] { combo_.UserEdit(S(t)); }); });
        Sync(Prop::Text);
        break;
      }
      case Prop::Items:
        w->clear();
        for (const std::string& item : combo_.Items().Lines()) w->addItem(Q(item));
        Sync(Prop::ItemIndex);
        break;
      case Prop::ItemIndex:
      case Prop::Text:
        w->setCurrentIndex(combo_.ItemIndex());
        if (w->isEditable() && w->currentText() != Q(combo_.Text())) w->setEditText(Q(combo_.Text()));
        break;
      default: Mirror::Sync(p);
    }
  }

 private:
  platform::ComboBox& combo_;
};

// A user's typing or pasting becomes, before the widget shows it, what the model edit takes from it
// (one line, digits only, as much as its limit leaves room for), so that the widget never holds
// what the model would not; a change that leaves nothing to take is undone. The limit is the
// model's alone: a widget's own would count the line ends of a paste, cut a longer text that code
// set, which shows whole, and cut either between the two halves of a letter above U+FFFF before
// this rule sees it. A text that code set passes as it is.
class EditInputRule : public QValidator {
 public:
  EditInputRule(const platform::Edit& edit, QObject* parent) : QValidator(parent), edit_(edit) {}
  State validate(QString& input, int& pos) const override {
    const std::string typed = S(input);
    if (typed == edit_.Text()) return Acceptable;
    const QString taken = Q(edit_.UserText(typed));
    if (taken == Q(edit_.Text())) return Invalid;
    // The cursor stays before what followed it, or, where that was cut, after what it followed.
    const QString after = Q(platform::WithoutControls(S(input.mid(pos))));
    const auto dropped = std::count_if(input.cbegin(), input.cbegin() + std::clamp<qsizetype>(pos, 0, input.size()),
                                       [](QChar c) { return c.unicode() < 32 || c.unicode() == 127; });
    pos = static_cast<int>(taken.endsWith(after) ? taken.size() - after.size()
                                                 : std::clamp<qsizetype>(pos - dropped, 0, taken.size()));
    input = taken;
    return Acceptable;
  }

 private:
  const platform::Edit& edit_;
};

class EditMirror : public Mirror {
 public:
  EditMirror(Backend& b, platform::Control& c) : Mirror(b, c), edit_(static_cast<platform::Edit&>(c)) {
    clickFromMouse_ = true;
    fillsBackground_ = true;
    auto* w = new QLineEdit;
    // The largest limit the widget takes, so that it never cuts: the input rule does.
    w->setMaxLength(std::numeric_limits<int>::max());
    w->setValidator(new EditInputRule(edit_, w));
    QObject::connect(w, &QLineEdit::textEdited, this, [this](const QString& t) {
      platform::RunEvent([&] { edit_.UserSetText(S(t)); });
    });
    Init(w);
  }
  void Sync(Prop p) override {
    auto* w = static_cast<QLineEdit*>(widget());
    if (!w) return;
    switch (p) {
      case Prop::Text:
        if (w->text() != Q(edit_.Text())) {
          QSignalBlocker block(w);
          w->setText(Q(edit_.Text()));
        }
        break;
      case Prop::MaxLength:
      case Prop::NumbersOnly: break;  // the input rule asks the model
      case Prop::ReadOnly: w->setReadOnly(edit_.ReadOnly()); break;
      default: Mirror::Sync(p);
    }
  }

 private:
  platform::Edit& edit_;
};

class MemoMirror : public Mirror {
 public:
  MemoMirror(Backend& b, platform::Control& c) : Mirror(b, c), memo_(static_cast<platform::Memo&>(c)) {
    fillsBackground_ = true;
    auto* w = new QPlainTextEdit;
    QObject::connect(w, &QPlainTextEdit::textChanged, this, [this] {
      if (syncing_) return;
      fromUser_ = true;
      const std::string text = S(static_cast<QPlainTextEdit*>(widget())->toPlainText());
      platform::RunEvent([&] { memo_.Lines().SetText(text); });
      fromUser_ = false;
      shown_ = memo_.Lines().Count();
    });
    Init(w);
    w->viewport()->installEventFilter(this);
  }
  void Sync(Prop p) override {
    auto* w = static_cast<QPlainTextEdit*>(widget());
    if (!w) return;
    switch (p) {
      case Prop::Lines: {
        if (fromUser_) break;
        syncing_ = true;
        const auto& lines = memo_.Lines();
        if (memo_.LastChange() == platform::StringList::Change::Appended && memo_.LastChangeIndex() == shown_ &&
            shown_ > 0) {
          for (int i = shown_; i < lines.Count(); ++i) w->appendPlainText(Q(lines[i]));
        } else {
          QString all;
          for (int i = 0; i < lines.Count(); ++i) {
            if (i) all += '\n';
            all += Q(lines[i]);
          }
          w->setPlainText(all);
        }
        shown_ = lines.Count();
        syncing_ = false;
        break;
      }
      case Prop::ReadOnly: w->setReadOnly(memo_.ReadOnly()); break;
      case Prop::WordWrap:
        w->setLineWrapMode(memo_.WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        break;
      case Prop::Font:
        Mirror::Sync(p);
        // The desktop's memos set a tab stop every eight average characters of their font: the tab
        // stops shrink with the font of a scaled window, and a column of values stays beside its names.
        w->setTabStopDistance(8 * QFontMetricsF(w->font()).averageCharWidth());
        break;
      default: Mirror::Sync(p);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == static_cast<QPlainTextEdit*>(widget())->viewport() && event->type() == QEvent::MouseButtonDblClick)
      platform::RunEvent([&] { control().DblClick(); });
    return Mirror::eventFilter(watched, event);
  }

 private:
  platform::Memo& memo_;
  bool syncing_ = false;
  bool fromUser_ = false;
  int shown_ = 0;
};

// Read-only rich text: one paragraph per line, in the line's colour and size. The model asks the
// widget which line lies under a point, since only the widget knows its wrapping and scrolling.
class RichEditMirror : public Mirror {
 public:
  RichEditMirror(Backend& b, platform::Control& c) : Mirror(b, c), rich_(static_cast<platform::RichEdit&>(c)) {
    fillsBackground_ = true;
    auto* w = new QTextEdit;
    w->setReadOnly(true);
    w->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Init(w);
    // The viewport takes the mouse to select text; its button releases reach the model too.
    w->viewport()->installEventFilter(this);
    rich_.Locator = [this](int x, int y) { return LineAt(x, y); };
  }
  ~RichEditMirror() override {
    if (!controlGone_) rich_.Locator = {};
  }
  void Destroying(platform::Component& c) override {
    controlGone_ = true;  // only its Component part is left
    Mirror::Destroying(c);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* w = static_cast<QTextEdit*>(widget());
    if (w && watched == w->viewport() && event->type() == QEvent::MouseButtonRelease) {
      auto* e = static_cast<QMouseEvent*>(event);
      const QPoint pos = w->viewport()->mapTo(w, e->position().toPoint());
      platform::RunEvent([&] {
        control().MouseUp(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), pos.x(), pos.y());
      });
    }
    return Mirror::eventFilter(watched, event);
  }

  void Sync(Prop p) override {
    auto* w = static_cast<QTextEdit*>(widget());
    if (!w) return;
    if (p != Prop::Lines) {
      Mirror::Sync(p);
      return;
    }
    const auto& lines = rich_.Lines();
    if (rich_.LastChange() == platform::RichEdit::Change::Appended && rich_.LastChangeIndex() == shown_) {
      for (int i = shown_; i < rich_.LineCount(); ++i) Append(*w, lines[static_cast<size_t>(i)], i > 0);
      w->verticalScrollBar()->setValue(w->verticalScrollBar()->maximum());  // a log shows its newest line
    } else {
      w->clear();
      for (int i = 0; i < rich_.LineCount(); ++i) Append(*w, lines[static_cast<size_t>(i)], i > 0);
    }
    shown_ = rich_.LineCount();
  }

 private:
  static void Append(QTextEdit& w, const platform::RichEdit::Line& line, bool newParagraph) {
    QTextCursor cursor(w.document());
    cursor.movePosition(QTextCursor::End);
    if (newParagraph) cursor.insertBlock();
    QTextCharFormat format;
    format.setForeground(ToQColor(line.Colour));
    format.setFontPointSize(std::max(1, line.Points));
    cursor.setBlockCharFormat(format);
    cursor.insertText(Q(line.Text), format);
  }

  // (x, y) in the widget's coordinates; the paragraph whose box holds y.
  int LineAt(int x, int y) const {
    auto* w = static_cast<QTextEdit*>(widget());
    if (!w) return -1;
    const QPoint inView = w->viewport()->mapFrom(w, QPoint(x, y));
    if (!w->viewport()->rect().contains(inView)) return -1;
    const QTextCursor cursor = w->cursorForPosition(inView);
    const QTextBlock block = cursor.block();
    QRectF box = w->document()->documentLayout()->blockBoundingRect(block);
    box.translate(0, -w->verticalScrollBar()->value());
    return box.top() <= inView.y() && inView.y() < box.bottom() ? block.blockNumber() : -1;
  }

  platform::RichEdit& rich_;
  int shown_ = 0;
  bool controlGone_ = false;
};

// Items with a tick each; the model decides every tick, so a click on a tick goes to the list's
// UserClickCheck and the widget then shows what the model holds.
class CheckListBoxMirror : public Mirror {
 public:
  CheckListBoxMirror(Backend& b, platform::Control& c)
      : Mirror(b, c), list_(static_cast<platform::CheckListBox&>(c)) {
    fillsBackground_ = true;
    auto* w = new QListWidget;
    w->setUniformItemSizes(true);
    QObject::connect(w, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
      if (syncing_) return;
      const int row = static_cast<QListWidget*>(widget())->row(item);
      platform::RunEvent([&] { list_.UserClickCheck(row); });
      Sync(Prop::Checked);  // a disabled item or a handler may have kept the tick
    });
    Init(w);
  }
  void Sync(Prop p) override {
    auto* w = static_cast<QListWidget*>(widget());
    if (!w) return;
    syncing_ = true;
    switch (p) {
      case Prop::Items:
        w->clear();
        for (int i = 0; i < list_.Count(); ++i) w->addItem(Q(list_.Item(i)));
        ApplyStates(*w);
        w->setCurrentRow(list_.ItemIndex());
        break;
      case Prop::Checked:
      case Prop::ItemHeight: ApplyStates(*w); break;
      case Prop::ItemIndex: w->setCurrentRow(list_.ItemIndex()); break;
      default: Mirror::Sync(p);
    }
    syncing_ = false;
  }

 private:
  void ApplyStates(QListWidget& w) {
    for (int i = 0; i < list_.Count() && i < w.count(); ++i) {
      QListWidgetItem* item = w.item(i);
      Qt::ItemFlags flags = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
      if (list_.ItemEnabled(i)) flags |= Qt::ItemIsEnabled;
      item->setFlags(flags);
      item->setCheckState(list_.Checked(i) ? Qt::Checked : Qt::Unchecked);
      item->setSizeHint(QSize(-1, list_.ItemHeight()));
    }
  }
  platform::CheckListBox& list_;
  bool syncing_ = false;
};

// A read-only table; the grid's first fixed row becomes the column header, which stays in place
// while the rows scroll, as the grid's fixed row does.
class StringGridMirror : public Mirror {
 public:
  StringGridMirror(Backend& b, platform::Control& c) : Mirror(b, c), grid_(static_cast<platform::StringGrid&>(c)) {
    fillsBackground_ = true;
    auto* w = new QTableWidget;
    w->setEditTriggers(QAbstractItemView::NoEditTriggers);
    w->verticalHeader()->hide();
    w->horizontalHeader()->setHighlightSections(false);
    w->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Init(w);
  }
  void Sync(Prop p) override {
    auto* w = static_cast<QTableWidget*>(widget());
    if (!w) return;
    switch (p) {
      case Prop::Items: Fill(*w); break;
      case Prop::Columns:
        w->setColumnCount(grid_.ColCount());
        for (int c = 0; c < grid_.ColCount(); ++c) w->setColumnWidth(c, grid_.ColWidth(c));
        break;
      default: Mirror::Sync(p);
    }
  }

 private:
  void Fill(QTableWidget& w) {
    const bool header = grid_.FixedRows() > 0 && grid_.RowCount() > 0;
    const int first = header ? 1 : 0;
    w.setColumnCount(grid_.ColCount());
    w.setRowCount(grid_.RowCount() - first);
    w.horizontalHeader()->setVisible(header);
    QStringList titles;
    for (int c = 0; c < grid_.ColCount(); ++c) titles << (header ? Q(grid_.Cell(c, 0)) : QString());
    w.setHorizontalHeaderLabels(titles);
    for (int r = first; r < grid_.RowCount(); ++r)
      for (int c = 0; c < grid_.ColCount(); ++c) w.setItem(r - first, c, new QTableWidgetItem(Q(grid_.Cell(c, r))));
    for (int c = 0; c < grid_.ColCount(); ++c) w.setColumnWidth(c, grid_.ColWidth(c));
  }
  platform::StringGrid& grid_;
};

// Two states on a push button that stays down while on and shows the caption of its state.
class ToggleSwitchMirror : public Mirror {
 public:
  ToggleSwitchMirror(Backend& b, platform::Control& c)
      : Mirror(b, c), switch_(static_cast<platform::ToggleSwitch&>(c)) {
    auto* w = new QPushButton;
    w->setCheckable(true);
    QObject::connect(w, &QPushButton::clicked, this, [this](bool on) {
      platform::RunEvent([&] { switch_.SetOn(on); });
      Sync(Prop::Checked);
    });
    Init(w);
  }
  void Sync(Prop p) override {
    auto* w = static_cast<QPushButton*>(widget());
    if (!w) return;
    if (p == Prop::Caption || p == Prop::Checked) {
      QSignalBlocker block(w);
      w->setChecked(switch_.On());
      w->setText(Q(switch_.StateCaption()));
    } else {
      Mirror::Sync(p);
    }
  }

 private:
  platform::ToggleSwitch& switch_;
};

class UpDownMirror : public Mirror {
 public:
  UpDownMirror(Backend& b, platform::Control& c) : Mirror(b, c), upDown_(static_cast<platform::UpDown&>(c)) {
    auto* w = new QWidget;
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetNoConstraint);  // the control's bounds decide, however small
    for (const auto button : {platform::UpDown::Btn::Up, platform::UpDown::Btn::Down}) {
      auto* arrow = new QToolButton;
      arrow->setArrowType(button == platform::UpDown::Btn::Up ? Qt::UpArrow : Qt::DownArrow);
      arrow->setAutoRepeat(true);  // held down, it steps on, as the desktop's arrows do
      arrow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
      arrow->setMinimumSize(0, 0);
      QObject::connect(arrow, &QToolButton::clicked, this,
                       [this, button] { platform::RunEvent([&] { upDown_.UserClick(button); }); });
      column->addWidget(arrow);
    }
    Init(w);
  }

 private:
  platform::UpDown& upDown_;
};

// ---- Painted kinds

class PanelWidget : public QFrame {
 public:
  explicit PanelWidget(platform::Panel& p) : panel_(p) {}

 protected:
  void paintEvent(QPaintEvent* e) override {
    QFrame::paintEvent(e);
    if (panel_.Caption().empty()) return;
    QPainter p(this);
    p.drawText(contentsRect(), Qt::AlignCenter, Q(panel_.Caption()));
  }

 private:
  platform::Panel& panel_;
};

class PanelMirror : public Mirror {
 public:
  PanelMirror(Backend& b, platform::Control& c) : Mirror(b, c), panel_(static_cast<platform::Panel&>(c)) {
    clickFromMouse_ = true;
    fillsBackground_ = true;
    Init(new PanelWidget(panel_));
  }
  void Sync(Prop p) override {
    auto* w = static_cast<QFrame*>(widget());
    if (!w) return;
    if (p == Prop::Bevel) {
      switch (panel_.BevelOuter()) {
        case platform::Panel::Bevel::None: w->setFrameStyle(QFrame::NoFrame); break;
        case platform::Panel::Bevel::Raised: w->setFrameStyle(QFrame::Panel | QFrame::Raised); break;
        case platform::Panel::Bevel::Lowered: w->setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
      }
    } else if (p == Prop::Caption) {
      w->update();
    } else if (p == Prop::Transparent || p == Prop::Color) {
      fillsBackground_ = !panel_.Transparent();
      Mirror::Sync(Prop::Color);
    } else {
      Mirror::Sync(p);
    }
  }

 private:
  platform::Panel& panel_;
};

class ShapeWidget : public QWidget {
 public:
  explicit ShapeWidget(platform::Shape& s) : shape_(s) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const auto& pen = shape_.GetPen();
    const auto& brush = shape_.GetBrush();
    const int pw = std::max(1, pen.Width);
    p.setPen(pen.Style == platform::PenStyle::Clear ? QPen(Qt::NoPen) : QPen(ToQColor(pen.Color), pw));
    p.setBrush(brush.Style == platform::BrushStyle::Clear ? QBrush(Qt::NoBrush) : QBrush(ToQColor(brush.Color)));
    QRect r = rect().adjusted(pw / 2, pw / 2, -(pw + 1) / 2, -(pw + 1) / 2);
    using T = platform::Shape::Type;
    if (shape_.ShapeType() == T::Square || shape_.ShapeType() == T::Circle) {
      const int side = std::min(r.width(), r.height());
      r = QRect(r.left() + (r.width() - side) / 2, r.top() + (r.height() - side) / 2, side, side);
    }
    switch (shape_.ShapeType()) {
      case T::Rectangle:
      case T::Square: p.drawRect(r); break;
      case T::RoundRect: p.drawRoundedRect(r, 8, 8); break;
      case T::Circle:
      case T::Ellipse: p.drawEllipse(r); break;
    }
  }

 private:
  platform::Shape& shape_;
};

class ShapeMirror : public Mirror {
 public:
  ShapeMirror(Backend& b, platform::Control& c) : Mirror(b, c) {
    clickFromMouse_ = true;
    auto* w = new ShapeWidget(static_cast<platform::Shape&>(c));
    w->setMouseTracking(true);
    Init(w);
  }
  void Sync(Prop p) override {
    if (p == Prop::Brush || p == Prop::Pen || p == Prop::ShapeKind) {
      if (widget()) widget()->update();
    } else {
      Mirror::Sync(p);
    }
  }
};

class ImageWidget : public QWidget {
 public:
  explicit ImageWidget(platform::Image& i) : image_(i) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QImage& img = platform::ImageOf(image_.Picture());
    if (image_.Stretch()) {
      // Smooth scaling keeps lines and text of one pixel visible when a picture shows smaller.
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(rect(), img);
    }
    else
      p.drawImage(0, 0, img);
  }

 private:
  platform::Image& image_;
};

class ImageMirror : public Mirror {
 public:
  ImageMirror(Backend& b, platform::Control& c) : Mirror(b, c) {
    clickFromMouse_ = true;
    Init(new ImageWidget(static_cast<platform::Image&>(c)));
  }
  void Sync(Prop p) override {
    if (p == Prop::Picture) {
      if (widget()) widget()->update();
    } else {
      Mirror::Sync(p);
    }
  }
};

// ---- Pages

class TabSheetMirror : public Mirror {
 public:
  TabSheetMirror(Backend& b, platform::Control& c) : Mirror(b, c) {
    fillsBackground_ = true;
    Init(new QWidget);
  }
  void Destroying(platform::Component& c) override {
    QSignalBlocker block(Tabs());  // removing the page is not the user choosing another
    Mirror::Destroying(c);
  }
  QTabWidget* Tabs() const {
    for (QWidget* w = widget(); w; w = w->parentWidget())
      if (auto* tabs = qobject_cast<QTabWidget*>(w)) return tabs;
    return nullptr;
  }
  void Sync(Prop p) override {
    QTabWidget* tabs = Tabs();
    switch (p) {
      case Prop::Bounds:
      case Prop::Visible: break;  // the page control places and shows its pages
      case Prop::Caption:
        if (tabs) tabs->setTabText(tabs->indexOf(widget()), Q(control().Caption()));
        break;
      case Prop::TabVisible:
        if (tabs) {
          QSignalBlocker block(tabs);
          tabs->setTabVisible(tabs->indexOf(widget()), static_cast<platform::TabSheet&>(control()).TabVisible());
        }
        break;
      default: Mirror::Sync(p);
    }
  }
};

class PageControlMirror : public Mirror {
 public:
  PageControlMirror(Backend& b, platform::Control& c) : Mirror(b, c), pages_(static_cast<platform::PageControl&>(c)) {
    auto* w = new QTabWidget;
    QObject::connect(w, &QTabWidget::currentChanged, this, [this](int i) {
      platform::RunEvent([&] { pages_.UserSelectPage(i); });
    });
    Init(w);
  }
  void Adopt(Mirror& child) override {
    auto* tabs = static_cast<QTabWidget*>(widget());
    auto* page = dynamic_cast<platform::TabSheet*>(&child.control());
    if (!page) {
      Mirror::Adopt(child);
      return;
    }
    QSignalBlocker block(tabs);
    tabs->insertTab(page->PageIndex(), child.widget(), Q(page->Caption()));
    tabs->setTabVisible(tabs->indexOf(child.widget()), page->TabVisible());
    Sync(Prop::ActivePage);
  }
  void Sync(Prop p) override {
    auto* tabs = static_cast<QTabWidget*>(widget());
    if (!tabs) return;
    if (p == Prop::ActivePage) {
      QSignalBlocker block(tabs);
      if (QWidget* w = pages_.ActivePage() ? backend_.WidgetOf(*pages_.ActivePage()) : nullptr) tabs->setCurrentWidget(w);
    } else {
      Mirror::Sync(p);
    }
  }

 private:
  platform::PageControl& pages_;
};

template <class M>
Mirror* Make(Backend& b, platform::Control& c) {
  return new M(b, c);
}

// Kind name -> mirror. A new control kind adds its line here.
const std::pair<std::string_view, MirrorFactory> kMirrors[] = {
    {"Form", &Make<FormMirror>},
    {"Label", &Make<LabelMirror>},
    {"Button", &Make<ButtonMirror>},
    {"CheckBox", &Make<CheckBoxMirror>},
    {"RadioButton", &Make<RadioButtonMirror>},
    {"RadioGroup", &Make<RadioGroupMirror>},
    {"ComboBox", &Make<ComboBoxMirror>},
    {"Edit", &Make<EditMirror>},
    {"Memo", &Make<MemoMirror>},
    {"RichEdit", &Make<RichEditMirror>},
    {"CheckListBox", &Make<CheckListBoxMirror>},
    {"StringGrid", &Make<StringGridMirror>},
    {"ToggleSwitch", &Make<ToggleSwitchMirror>},
    {"UpDown", &Make<UpDownMirror>},
    {"Panel", &Make<PanelMirror>},
    {"Shape", &Make<ShapeMirror>},
    {"Image", &Make<ImageMirror>},
    {"TabSheet", &Make<TabSheetMirror>},
    {"PageControl", &Make<PageControlMirror>},
};

}  // namespace

MirrorFactory FindMirrorFactory(std::string_view kind) {
  for (const auto& [name, factory] : kMirrors)
    if (name == kind) return factory;
  return nullptr;
}

}  // namespace qtui
