/*
 * Implements the platform's service interfaces over Qt: dialogs, clipboard, opening addresses,
 * sound, a sleep inhibitor, desktop queries and the event loop, all created together by
 * MakeQtServices. The dialogs and the desktop keep a reference to the Backend. They use it to find
 * the main form's widget as a parent and to read which keys are down. The loop ties the platform
 * scheduler to Qt's dispatcher: one single-shot timer runs pending work and then rearms itself
 * from the scheduler's state, and the scheduler's wake hook rearms it as well. File dialogs turn
 * the platform's pipe-separated filter strings into Qt name filters whose patterns match either
 * letter case.
 */
#include "qtui/QtServices.h"

#include "platform/RasterCanvasQt.h"
#include "qtui/Backend.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <limits>

namespace qtui {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// With no main form this returns null, so every dialog built on it opens without a parent window.
QWidget* MainWidget(Backend& b) {
  platform::Form* f = platform::app().MainForm();
  return f ? b.WidgetOf(*f) : nullptr;
}

// An empty application title falls back to a fixed name, so dialogs never get a blank caption.
QString Title() { return platform::app().Title().empty() ? QStringLiteral("Vorn") : Q(platform::app().Title()); }

// A word wrap breaks only between words: a long path gets a chance to break after each of its
// separators and, where a run of letters is still longer than a line may hold, every so often.
QString WithBreaksInLongWords(const QString& text) {
  // The run counts non-space characters since the last break; a space resets it, and so does each
  // inserted break. For example, "a/b" becomes "a/", a zero-width space, then "b", and a 90-letter
  // word gets breaks after its 40th and 80th letters.
  constexpr int kLongestRun = 40;
  const QChar zeroWidthSpace(0x200B);
  QString out;
  int run = 0;
  for (const QChar c : text) {
    out += c;
    run = c.isSpace() ? 0 : run + 1;
    if (run > 0 && (c == u'/' || c == u'\\' || run >= kLongestRun)) {
      out += zeroWidthSpace;
      run = 0;
    }
  }
  return out;
}

// The message that closes itself: black, white text; above 1000 ms a button and a filling bar.
// It spans the main window's width and is as tall as its text needs, so that a long text (a file
// name with its folders) shows whole and the button stays inside it.
class TimedMessageDialog : public QDialog {
 public:
  TimedMessageDialog(int ms, const QString& text, QWidget* parent) : QDialog(parent) {
    // Frameless, so only the palette's black and white show, with no title bar.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    // Without this the Window colour of the palette would not be painted behind the label.
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(WithBreaksInLongWords(text));
    QFont f = label->font();
    f.setPixelSize(22);
    label->setFont(f);
    label->setWordWrap(true);
    // The width is the window's, not the longest word's.
    QSizePolicy policy = label->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    label->setSizePolicy(policy);
    layout->addWidget(label);
    // The button and bar appear only above 1000 ms; shorter messages show just the text.
    if (ms > 1000) {
      auto* ok = new QPushButton("OK");
      connect(ok, &QPushButton::clicked, this, &QDialog::accept);
      layout->addWidget(ok);
      auto* row = new QHBoxLayout;
      auto* bar = new QProgressBar;
      // The bar has ten steps and the timer fires every ms/10. With 3000 ms it advances every 300
      // ms and is full about when the dialog closes. The std::min keeps it at 10 if a step fires
      // before the close.
      bar->setRange(0, 10);
      bar->setTextVisible(false);
      auto* press = new QLabel("press 'OK' or spacebar to skip this");
      QPalette silver = press->palette();
      silver.setColor(QPalette::WindowText, QColor(192, 192, 192));
      press->setPalette(silver);
      row->addWidget(bar);
      row->addWidget(press);
      layout->addLayout(row);
      auto* step = new QTimer(this);
      connect(step, &QTimer::timeout, this, [bar] { bar->setValue(std::min(10, bar->value() + 1)); });
      step->start(ms / 10);
      ok->setFocus();
    }
    // With ms of 0 or less there is no auto-close and no button, so only a key release closes the
    // dialog.
    if (ms > 0) QTimer::singleShot(ms, this, &QDialog::accept);
    // The width is the parent's minus 20 but never under 300, and 900 without a parent.
    const int width = parent ? std::max(300, parent->width() - 20) : 900;
    // totalHeightForWidth gives the height the wrapped label needs at that width, with a floor of
    // 159.
    int height = std::max(159, layout->totalHeightForWidth(width));
    if (parent) {
      // The height is capped at the parent's height minus 40, but never below 159. With a
      // 600-pixel-tall parent and text needing 800, the dialog is 560 tall.
      height = std::min(height, std::max(159, parent->height() - 40));
      const QPoint origin = parent->mapToGlobal(QPoint(0, 0));
      // The parent's top-left is mapped to screen coordinates, because the dialog is a separate
      // window placed in global coordinates.
      setGeometry(origin.x() + 5, origin.y() + 30, width, height);
    } else {
      resize(width, height);
    }
  }

 protected:
  // Any released key closes the dialog, the spacebar among them. The event is accepted so it is
  // not handed on.
  void keyReleaseEvent(QKeyEvent* e) override {
    e->accept();
    accept();
  }
};

class QtDialogs : public platform::Dialogs {
 public:
  explicit QtDialogs(Backend& b) : backend_(b) {}

  void ShowMessage(const std::string& text) override {
    QMessageBox box(QMessageBox::NoIcon, Title(), Q(text), QMessageBox::Ok, MainWidget(backend_));
    box.exec();
  }

  // The box sizes itself for its text and the screen as it is shown, so it is shown once where no
  // one sees it. The frame is taken to be the main window's.
  int MessageHeight(const std::string& text) override {
    QWidget* parent = MainWidget(backend_);
    QMessageBox box(QMessageBox::NoIcon, Title(), Q(text), QMessageBox::Ok, parent);
    box.setAttribute(Qt::WA_DontShowOnScreen);
    box.show();
    const int height = box.height();
    box.hide();
    // Adds the difference between the main window's frame and its client height, so the result
    // includes a title bar and borders. Without a parent nothing is added.
    return height + (parent ? parent->frameGeometry().height() - parent->height() : 0);
  }

  int MessageDlg(const std::string& text, platform::MsgDlgType type, platform::MsgDlgButtons buttons,
                 platform::DialogPlace place) override {
    // The order of this table is the order in which the buttons are added to the box.
    static const std::pair<platform::MsgDlgButtons, QMessageBox::StandardButton> kButtons[] = {
        {platform::mbYes, QMessageBox::Yes}, {platform::mbNo, QMessageBox::No},
        {platform::mbOK, QMessageBox::Ok}, {platform::mbCancel, QMessageBox::Cancel}};
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (type) {
      case platform::MsgDlgType::Warning: icon = QMessageBox::Warning; break;
      case platform::MsgDlgType::Error: icon = QMessageBox::Critical; break;
      case platform::MsgDlgType::Information: icon = QMessageBox::Information; break;
      case platform::MsgDlgType::Confirmation: icon = QMessageBox::Question; break;
      case platform::MsgDlgType::Custom: break;
    }
    // ScreenCenter opens the box without a parent, so it is not tied to the main window.
    QWidget* parent = place.Where == platform::DialogPlace::Kind::ScreenCenter ? nullptr : MainWidget(backend_);
    QMessageBox box(icon, Title(), Q(text), QMessageBox::NoButton, parent);
    for (auto [b, qb] : kButtons)
      if (buttons & b) box.addButton(qb);
    // With no buttons requested, OK is added so the box can still be closed.
    if (buttons == 0) box.addButton(QMessageBox::Ok);
    if (place.Where == platform::DialogPlace::Kind::At) box.move(place.At.X, place.At.Y);
    box.exec();
    // Any outcome other than Yes, No or OK, including closing with no button clicked, maps to
    // mrCancel.
    switch (box.standardButton(box.clickedButton())) {
      case QMessageBox::Yes: return platform::mrYes;
      case QMessageBox::No: return platform::mrNo;
      case QMessageBox::Ok: return platform::mrOk;
      default: return platform::mrCancel;
    }
  }

  void TimedMessage(int ms, const std::string& text) override {
    TimedMessageDialog dlg(ms, Q(text), MainWidget(backend_));
    dlg.exec();
  }

  bool Execute(platform::FileDialog& d) override {
    QFileDialog dlg(MainWidget(backend_), Q(d.Title));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList filters = ToQtNameFilters(d.Filter);
    if (!filters.isEmpty()) {
      dlg.setNameFilters(filters);
      // FilterIndex is 1-based and clamped into range. With three filters, an index of 0 selects
      // the first filter and 7 selects the third.
      dlg.selectNameFilter(filters.value(std::clamp(d.FilterIndex, 1, static_cast<int>(filters.size())) - 1));
    }
    if (d.DialogMode() == platform::FileDialog::Mode::Open) {
      dlg.setAcceptMode(QFileDialog::AcceptOpen);
      dlg.setFileMode(d.MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    } else {
      dlg.setAcceptMode(QFileDialog::AcceptSave);
      dlg.setFileMode(QFileDialog::AnyFile);
      if (!d.OverwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (!d.DefaultExt.empty()) dlg.setDefaultSuffix(Q(d.DefaultExt));
    if (!d.InitialDir.empty()) dlg.setDirectory(Q(d.InitialDir));
    if (!d.FileName.empty()) {
      const QFileInfo preset(Q(d.FileName));
      // When FileName contains '/', its folder replaces InitialDir (set just before) and only the
      // bare name is preselected. Otherwise the name is selected as given.
      if (d.FileName.find('/') != std::string::npos) dlg.setDirectory(preset.absolutePath());
      dlg.selectFile(d.FileName.find('/') != std::string::npos ? preset.fileName() : Q(d.FileName));
    }
    // On cancel, or when nothing is selected, d is left untouched.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    d.Files.clear();
    for (const QString& f : dlg.selectedFiles()) d.Files.push_back(f.toStdString());
    // FileName becomes the first selected file, even in multi-select.
    d.FileName = d.Files.front();
    // The chosen filter is found again in the list to return its 1-based index. If it is not
    // found, FilterIndex keeps its old value.
    const int index = static_cast<int>(filters.indexOf(dlg.selectedNameFilter()));
    if (index >= 0) d.FilterIndex = index + 1;
    return true;
  }

  bool SelectFolder(const std::string& prompt, std::string& folder) override {
    const QString chosen = QFileDialog::getExistingDirectory(MainWidget(backend_), Q(prompt), Q(folder),
                                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty()) return false;
    folder = chosen.toStdString();
    return true;
  }

  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override {
    QInputDialog box(MainWidget(backend_));
    box.setWindowTitle(Q(caption));
    box.setLabelText(Q(prompt));
    box.setTextValue(Q(value));
    // The box takes what is typed or pasted whole: a limit of its own would cut between the two
    // halves of a letter above U+FFFF.
    if (auto* line = box.findChild<QLineEdit*>()) line->setMaxLength(std::numeric_limits<int>::max());
    if (box.exec() != QDialog::Accepted) return false;
    value = box.textValue().toStdString();
    return true;
  }

  platform::MenuItem* TrackPopup(platform::PopupMenu& popup, platform::Point screen) override {
    // The menu is rebuilt on each call. Invisible items are skipped and a "-" caption becomes a
    // separator.
    QMenu menu;
    menu.setToolTipsVisible(true);
    std::vector<std::pair<QAction*, platform::MenuItem*>> actions;
    for (platform::MenuItem* item : popup.Items()) {
      if (!item->Visible) continue;
      if (item->Caption == "-") {
        menu.addSeparator();
        continue;
      }
      QAction* a = menu.addAction(Q(item->Caption));
      a->setEnabled(item->Enabled);
      // Only checked items are made checkable, so unchecked items show no check mark at all.
      a->setCheckable(item->Checked);
      a->setChecked(item->Checked);
      if (!item->Hint.empty()) a->setToolTip(Q(item->Hint));
      actions.emplace_back(a, item);
    }
    // exec blocks until the menu closes. It returns the triggered action, or null when dismissed,
    // and that action is mapped back to its model item.
    QAction* chosen = menu.exec(QPoint(screen.X, screen.Y));
    for (auto [a, item] : actions)
      if (a == chosen) return item;
    return nullptr;
  }

 private:
  Backend& backend_;
};

class QtClipboard : public platform::Clipboard {
 public:
  void SetText(const std::string& text) override { QGuiApplication::clipboard()->setText(Q(text)); }
  std::string Text() override { return QGuiApplication::clipboard()->text().toStdString(); }
  void SetBitmap(const platform::RasterCanvas& picture) override {
    QGuiApplication::clipboard()->setImage(platform::ImageOf(picture));
  }
};

class QtShell : public platform::Shell {
 public:
  // fromUserInput turns a plain path or host name into a URL. The result is whether Qt managed to
  // open it.
  bool Open(const std::string& address) override { return QDesktopServices::openUrl(QUrl::fromUserInput(Q(address))); }
};

// Plays through the sound server's or ALSA's command-line player, whichever is installed.
class QtSound : public platform::Sound {
 public:
  bool PlayWav(const std::string& path) override {
    // Only the first player found is used: its exit code decides the result, and later players are
    // not tried even if it fails. execute blocks until playback ends. With none installed the
    // result is false.
    for (const char* player : {"paplay", "aplay", "pw-play"}) {
      const QString exe = QStandardPaths::findExecutable(player);
      if (exe.isEmpty()) continue;
      return QProcess::execute(exe, {Q(path)}) == 0;
    }
    return false;
  }
};

// Holds a sleep inhibitor of the system's service manager while on.
class QtKeepAwake : public platform::KeepAwake {
 public:
  // Destroying the object releases any inhibitor still held.
  ~QtKeepAwake() override { SetAwake(false); }
  void SetAwake(bool on) override {
    // Repeated calls with the same state return here, so a second inhibitor is never started.
    if (on == awake_) return;
    // The flag is set before the tool is looked up, so Awake() reports true even when no inhibitor
    // process could be started.
    awake_ = on;
    if (on) {
      const QString exe = QStandardPaths::findExecutable("systemd-inhibit");
      if (exe.isEmpty()) return;
      inhibitor_ = std::make_unique<QProcess>();
      // The inhibitor lasts as long as its child command runs, which here is forever, so it is
      // released only by killing the process.
      inhibitor_->start(exe, {"--what=sleep:idle", "--who=Vorn", "--why=Long job running", "sleep", "infinity"});
    } else if (inhibitor_) {
      inhibitor_->kill();
      // Waits up to 2000 ms for the process to exit before the QProcess is destroyed.
      inhibitor_->waitForFinished(2000);
      inhibitor_.reset();
    }
  }
  bool Awake() const override { return awake_; }

 private:
  bool awake_ = false;
  std::unique_ptr<QProcess> inhibitor_;
};

class QtDesktop : public platform::Desktop {
 public:
  explicit QtDesktop(Backend& b) : backend_(b) {}
  int ScreenWidth() override { return Screen().width(); }
  int ScreenHeight() override { return Screen().height(); }
  platform::Rect WorkArea() override {
    const QScreen* s = QGuiApplication::primaryScreen();
    // QRect's right edge is left+width-1, so left+width and top+height give exclusive edges. An
    // available area at 0,0 of 1920×1040 becomes right 1920, bottom 1040.
    const QRect r = s ? s->availableGeometry() : Screen();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  }
  platform::Point PointerPos() override {
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
  }
  // True only while the key is present in the backend's KeysDown set.
  bool IsKeyDown(int virtualKey) override { return backend_.KeysDown().count(virtualKey) > 0; }
  void SetCursor(platform::Cursor c) override {
    cursor_ = c;
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    switch (c) {
      case platform::Cursor::Default: break;
      case platform::Cursor::Arrow: QGuiApplication::setOverrideCursor(Qt::ArrowCursor); break;
      case platform::Cursor::HourGlass: QGuiApplication::setOverrideCursor(Qt::WaitCursor); break;
      case platform::Cursor::Cross: QGuiApplication::setOverrideCursor(Qt::CrossCursor); break;
      case platform::Cursor::HandPoint: QGuiApplication::setOverrideCursor(Qt::PointingHandCursor); break;
    }
  }
  platform::Cursor GetCursor() override { return cursor_; }

 private:
  static QRect Screen() {
    const QScreen* s = QGuiApplication::primaryScreen();
    // Without a primary screen a fixed size is reported.
    return s ? s->geometry() : QRect(0, 0, 1920, 1080);
  }
  Backend& backend_;
  platform::Cursor cursor_ = platform::Cursor::Default;
};

// Qt's event dispatcher is the pump; one single-shot timer wakes it for the model's timers and
// posted calls, also inside Qt's own modal loops (message boxes, menus).
class QtLoop : public QObject, public platform::EventLoop {
 public:
  QtLoop() {
    // NowMs counts milliseconds from the construction of the loop.
    clock_.start();
    wake_.setSingleShot(true);
    limit_.setSingleShot(true);
    // When the timer fires, pending scheduler work runs first and the timer is then rearmed for
    // what remains.
    connect(&wake_, &QTimer::timeout, this, [this] {
      platform::scheduler().RunPending();
      Rearm();
    });
    platform::scheduler().SetWakeHook([this] { Rearm(); });
    Rearm();
  }
  // The hook captures this, so it is cleared before the loop is destroyed.
  ~QtLoop() override { platform::scheduler().SetWakeHook({}); }

  int64_t NowMs() override { return clock_.elapsed(); }

  void ProcessMessages() override {
    // Queued Qt events are handled before the scheduler's pending work runs.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    platform::scheduler().RunPending();
  }

  bool WaitForEvents(int64_t maxMs) override {
    // Already posted work means there is no need to block, so it returns at once.
    if (platform::scheduler().HasPosted()) return true;
    // The limit timer's event ends the blocking processEvents after maxMs. A negative maxMs waits
    // with no limit. The cap keeps the value within int.
    if (maxMs >= 0) limit_.start(static_cast<int>(std::min<int64_t>(maxMs, 1 << 30)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    limit_.stop();
    return true;
  }

  // A 0 ms start makes the wake timer fire on the dispatcher's next pass, even inside a modal
  // loop.
  void Wake() override { wake_.start(0); }

 private:
  void Rearm() {
    auto& s = platform::scheduler();
    if (s.HasPosted()) {
      wake_.start(0);
    } else if (auto due = s.NextDue()) {
      // The delay is the due time minus now, clamped to 0..2^30. Due at 1500 with now at 1200
      // gives 300 ms, and an overdue timer gives 0.
      wake_.start(static_cast<int>(std::clamp<int64_t>(*due - NowMs(), 0, 1 << 30)));
    } else {
      wake_.stop();
    }
  }

  QElapsedTimer clock_;
  QTimer wake_;
  QTimer limit_;
};

// Makes a glob match either letter case by replacing each cased letter with a bracket pair, so
// "*.Txt" becomes "*.[tT][xX][tT]". Other characters pass through unchanged, and "*.*" becomes
// "*".
QString CaseFreePattern(const QString& pattern) {
  if (pattern == "*.*") return "*";
  QString out;
  for (QChar c : pattern) {
    // Letters whose lower and upper forms are the same have no case and are kept as they are.
    if (c.isLetter() && c.toLower() != c.toUpper())
      out += QString("[%1%2]").arg(c.toLower()).arg(c.toUpper());
    else
      out += c;
  }
  return out;
}

}  // namespace

// The filter alternates names and pattern lists: "Text|*.txt;*.log" gives "Text (*.[tT][xX][tT]
// *.[lL][oO][gG])". A trailing name without patterns is dropped. Patterns are trimmed and empty
// ones skipped.
QStringList ToQtNameFilters(const std::string& filter) {
  QStringList out;
  const QStringList parts = Q(filter).split('|');
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts)) patterns << CaseFreePattern(p.trimmed());
    out << parts[i].trimmed() + " (" + patterns.join(' ') + ")";
  }
  return out;
}

// The dialogs and the desktop keep a reference to backend, so the backend must outlive the
// returned services.
platform::Services MakeQtServices(Backend& backend) {
  platform::Services s;
  s.dialogs = std::make_unique<QtDialogs>(backend);
  s.clipboard = std::make_unique<QtClipboard>();
  s.shell = std::make_unique<QtShell>();
  s.sound = std::make_unique<QtSound>();
  s.keepAwake = std::make_unique<QtKeepAwake>();
  s.desktop = std::make_unique<QtDesktop>(backend);
  s.loop = std::make_unique<QtLoop>();
  return s;
}

}  // namespace qtui
