/*
 * Starts the program under the Qt backend on a headless desktop of a chosen size and checks the
 * real widgets of a control tree against their controls. StartOnScreen installs headless services
 * only while the windows are created, then puts the Qt services back before showing the main
 * window. Settle must run after any change so that geometry is final before a check.
 * QtLayoutFaults walks the tree once through CheckTree, CheckWidget and CheckText.
 * tPaintedTextCheck runs the same CheckWidget from an application-wide event filter on each paint
 * of a widget whose control lies under the root, and keeps each fault line once.
 */
#include "support/QtLayoutCheck.h"

#include "platform/Headless.h"
#include "qtui/Mirrors.h"
#include "support/HeadlessProgram.h"
#include "support/LayoutCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace testsupport {

using platform::Control;

// InstallServices hands back the services it replaced. The headless desktop and dialogs are
// therefore in place only around RegisterSubsystems and CreateProgramWindows: start-up sees the
// chosen screen, and its messages go to HeadlessDialogs rather than to the screen.
std::unique_ptr<vornapp::tProgramWindows> StartOnScreen(int screenWidth, int screenHeight,
                                                        std::vector<std::string>* messages) {
  ForgetProgramState();
  platform::Services screen;
  auto desktop = std::make_unique<platform::HeadlessDesktop>();
  desktop->screenWidth = screenWidth;
  desktop->screenHeight = screenHeight;
  screen.desktop = std::move(desktop);
  auto dialogs = std::make_unique<platform::HeadlessDialogs>();
  // `said` keeps a reference to the dialogs after ownership moves into `screen`, so that their
  // messages can still be read once the windows exist.
  const platform::HeadlessDialogs& said = *dialogs;
  screen.dialogs = std::move(dialogs);
  platform::Services qt = platform::InstallServices(std::move(screen));
  vornapp::RegisterSubsystems();
  auto windows = vornapp::CreateProgramWindows({});
  // The messages are copied before the Qt services are put back on the next line, because that
  // call replaces the services that hold the headless dialogs.
  if (messages) *messages = said.Messages();
  platform::InstallServices(std::move(qt));
  // The window is shown only after the Qt services are reinstalled.
  windows->F->SetWindowState(platform::WindowState::Normal);
  windows->F->Show();
  // The caller gets the windows with their widgets already placed.
  Settle();
  return windows;
}

void Settle() {
  platform::ProcessMessages();
  // A page shown for the first time lays out its groups in a second round of events.
  for (int round = 0; round < 2; ++round) QApplication::processEvents();
}

void ShowMenuPage(const platform::Form& f, int index) {
  auto& pp = f.Get<platform::PageControl>("pp");
  // The menu button is clicked only while the page control is hidden, so a menu that is already
  // open is not clicked again.
  if (!pp.Visible()) f.Get<platform::Button>("MenuBtn").Click();
  pp.SetActivePage(pp.Page(index));
  // Without this, the newly active page would not have laid out its groups yet.
  Settle();
}

namespace {

std::string SizeText(QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); }

// QRect's right() and bottom() are inclusive, so 1 is added to print an end-exclusive rectangle;
// for example, a 10x5 rect at (2,3) prints [2,3 .. 12,8].
std::string RectText(const QRect& r) {
  return "[" + std::to_string(r.left()) + "," + std::to_string(r.top()) + " .. " + std::to_string(r.right() + 1) +
         "," + std::to_string(r.bottom() + 1) + "]";
}

// The widget is passed so that the style can answer for that widget in particular.
int Metric(const QWidget& w, QStyle::PixelMetric m) { return w.style()->pixelMetric(m, nullptr, &w); }

// What a widget needs to show its text whole at its font; an invalid size when it has no text or
// its text may scroll (memos).
QSize TextNeeds(const QWidget& w) {
  // `frame` counts the frame on both sides; for example, a frame width of 2 gives 4.
  const QFontMetrics fm = w.fontMetrics();
  const int frame = 2 * Metric(w, QStyle::PM_DefaultFrameWidth);
  if (const auto* label = qobject_cast<const QLabel*>(&w)) {
    if (label->text().isEmpty()) return {};
    // A word-wrapped label is checked only in height: width 0 always fits, and the height is what
    // the label needs at its current width.
    if (label->wordWrap()) return {0, label->heightForWidth(label->width())};
    return label->sizeHint();
  }
  if (const auto* button = qobject_cast<const QPushButton*>(&w)) {
    if (button->text().isEmpty()) return {};
    // Text advance plus both frames plus the style's button margin; for example, a text of 50 px,
    // a frame of 2 and a margin of 6 need 60 px.
    return {fm.horizontalAdvance(button->text()) + frame + Metric(w, QStyle::PM_ButtonMargin), fm.height() + frame};
  }
  if (qobject_cast<const QCheckBox*>(&w) || qobject_cast<const QRadioButton*>(&w)) {
    const bool check = qobject_cast<const QCheckBox*>(&w);
    const int indicator = Metric(w, check ? QStyle::PM_IndicatorHeight : QStyle::PM_ExclusiveIndicatorHeight);
    // The width comes from sizeHint; the height is the larger of the indicator and one text line.
    return {w.sizeHint().width(), std::max(indicator, fm.height())};
  }
  if (const auto* edit = qobject_cast<const QLineEdit*>(&w)) {
    // The frame, the edit's own margins on both sides and the cursor.
    return {fm.horizontalAdvance(edit->text()) + frame + 4 + 1, fm.height() + frame};
  }
  // A combo box's width comes from its size hint; the widest item is reported separately by
  // ShownText.
  if (qobject_cast<const QComboBox*>(&w)) return {w.sizeHint().width(), fm.height() + frame};
  if (const auto* group = qobject_cast<const QGroupBox*>(&w)) {
    if (group->title().isEmpty()) return {};
    // The title plus one average character of room, and one line of height.
    return {fm.horizontalAdvance(group->title()) + fm.averageCharWidth(), fm.height()};
  }
  // Height 0 makes only the tab bar's width count against the tab widget.
  if (const auto* tabs = qobject_cast<const QTabWidget*>(&w)) return {tabs->tabBar()->sizeHint().width(), 0};
  // Any other kind of widget gets an invalid size, so CheckText skips it.
  return {};
}

// QAbstractButton covers push, check and radio buttons alike.
std::string ShownText(const QWidget& w) {
  if (const auto* l = qobject_cast<const QLabel*>(&w)) return l->text().toStdString();
  if (const auto* b = qobject_cast<const QAbstractButton*>(&w)) return b->text().toStdString();
  if (const auto* e = qobject_cast<const QLineEdit*>(&w)) return e->text().toStdString();
  if (const auto* g = qobject_cast<const QGroupBox*>(&w)) return g->title().toStdString();
  // Returns the widest item by pixel advance; on a tie the earlier item is kept, and an empty
  // combo box gives an empty string.
  if (const auto* combo = qobject_cast<const QComboBox*>(&w)) {  // its width is its widest item's
    QString widest;
    for (int i = 0; i < combo->count(); ++i)
      if (combo->fontMetrics().horizontalAdvance(combo->itemText(i)) > combo->fontMetrics().horizontalAdvance(widest))
        widest = combo->itemText(i);
    return widest.toStdString();
  }
  return {};
}

// A fault is recorded when either dimension is short; for example, a widget that needs 60x20 but
// has 58x24 fails on width.
void CheckText(const std::string& title, const QWidget& w, std::vector<std::string>& faults) {
  const QSize needs = TextNeeds(w);
  if (!needs.isValid()) return;
  if (needs.width() > w.width() || needs.height() > w.height())
    faults.push_back(title + " shows \"" + ShownText(w) + "\" cut: it needs " + SizeText(needs) + ", has " +
                     SizeText(w.size()));
}

void CheckWidget(const Control& c, const QWidget& w, std::vector<std::string>& faults) {
  const QWidget* parent = w.parentWidget();
  // Tab sheets are pages placed by the tab widget, so they skip the parent and geometry checks.
  // Top-level windows skip them too.
  const bool placedByQt = dynamic_cast<const platform::TabSheet*>(&c) != nullptr;
  if (parent && !w.isWindow() && !placedByQt) {
    // geometry() is in parent coordinates, so the parent's own rectangle is anchored at the
    // origin.
    if (!QRect(QPoint(0, 0), parent->size()).contains(w.geometry()))
      faults.push_back(ControlTitle(c) + " " + RectText(w.geometry()) + " leaves its parent widget of " +
                       SizeText(parent->size()));
    // A widget that will not take the size it is given (its minimum is larger) covers its neighbours
    // where the control model sees none.
    const QRect given(c.Left(), c.Top(), c.Width(), c.Height());
    // This is an exact match with the control's Left, Top, Width and Height; a difference of a
    // single pixel is reported.
    if (w.geometry() != given)
      faults.push_back(ControlTitle(c) + " takes " + RectText(w.geometry()) + " where it is given " + RectText(given));
  }
  CheckText(ControlTitle(c), w, faults);
  // A radio group's items are widgets of its own, placed by its layout.
  if (qobject_cast<const QGroupBox*>(&w))
    for (const QRadioButton* item : w.findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
      // Each item is measured against the group's own rectangle, since the items' geometry is
      // relative to the group.
      if (!QRect(QPoint(0, 0), w.size()).contains(item->geometry()))
        faults.push_back(ControlTitle(c) + " item \"" + ShownText(*item) + "\" " + RectText(item->geometry()) +
                         " leaves the group of " + SizeText(w.size()));
      CheckText(ControlTitle(c) + " item", *item, faults);
    }
}

// A missing or hidden widget ends the descent, so nothing under a hidden page is checked. Children
// that are not Controls are passed over.
void CheckTree(const qtui::Backend& backend, const Control& c, std::vector<std::string>& faults) {
  const QWidget* w = backend.WidgetOf(c);
  if (!w || !w->isVisible()) return;
  CheckWidget(c, *w, faults);
  for (const auto& child : c.Children())
    if (const auto* control = dynamic_cast<const Control*>(child.get())) CheckTree(backend, *control, faults);
}

}  // namespace

// Lines come depth first, each control before its children.
std::vector<std::string> QtLayoutFaults(const qtui::Backend& backend, const Control& root) {
  std::vector<std::string> faults;
  CheckTree(backend, root, faults);
  return faults;
}

// Installed on qApp, so it sees the events of every object. It always returns false, so painting
// goes ahead unchanged.
class tPaintedTextCheck::Filter : public QObject {
 public:
  Filter(const qtui::Backend& backend, const Control& root) : backend_(backend), root_(root) {
    qApp->installEventFilter(this);
  }
  // Removing the filter here means no filter outlives the check that owns it.
  ~Filter() override { qApp->removeEventFilter(this); }
  std::vector<std::string> faults;
  std::vector<std::string> shortened;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only paint events of widgets are checked; every other event passes straight through.
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    const auto* w = static_cast<const QWidget*>(watched);
    const qtui::Mirror* m = backend_.MirrorOfWidget(w);
    // Widgets with no mirror, or whose control is outside the root's tree, are ignored.
    if (!m || !Under(m->control())) return false;
    std::vector<std::string> found;
    // Faults go into a local list first, so that each one passes through Note's duplicate check
    // before it is kept.
    CheckWidget(m->control(), *w, found);
    for (std::string& fault : found) Note(faults, std::move(fault));
    const auto* label = dynamic_cast<const platform::Label*>(&m->control());
    // Reports a label whose widget shows a different text from its caption. The same text may be
    // painted many times, so it is also noted only once.
    if (label && label->Caption() != ShownText(*w))
      Note(shortened, ControlTitle(*label) + " shows \"" + ShownText(*w) + "\" for \"" + label->Caption() + "\"");
    return false;
  }

 private:
  // A linear search keeps the first occurrence in the order met, at the cost of one scan of the
  // list per line.
  static void Note(std::vector<std::string>& list, std::string line) {
    if (std::find(list.begin(), list.end(), line) == list.end()) list.push_back(std::move(line));
  }
  // Walks up the parent chain; the root itself counts as under the root.
  bool Under(const Control& c) const {
    for (const Control* p = &c; p; p = p->Parent())
      if (p == &root_) return true;
    return false;
  }
  const qtui::Backend& backend_;
  const Control& root_;
};

// The filter starts watching at construction; the vectors returned by Faults and Shortened belong
// to it and live only as long as this object.
tPaintedTextCheck::tPaintedTextCheck(const qtui::Backend& backend, const Control& root)
    : filter_(std::make_unique<Filter>(backend, root)) {}
tPaintedTextCheck::~tPaintedTextCheck() = default;
const std::vector<std::string>& tPaintedTextCheck::Faults() const { return filter_->faults; }
const std::vector<std::string>& tPaintedTextCheck::Shortened() const { return filter_->shortened; }

}  // namespace testsupport
