// vorn-pageshots: a developer's tool that starts the main window at a chosen screen size, visits
// every page of the menu and saves a picture of the window for each, so that a reviewer sees every
// page without clicking. Runs under Xvfb or with QT_QPA_PLATFORM=offscreen.

#include "display/Keys.h"
#include "display/PointerReadout.h"
#include "display/State.h"
#include "files/FileSets.h"
#include "files/FileSlot.h"
#include "files/SharedState.h"
#include "platform/Headless.h"
#include "qtui/Backend.h"
#include "support/QtLayoutCheck.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kHelp = R"(Usage: vorn-pageshots [--size WIDTHxHEIGHT] [--out FOLDER] [--open FILE...]

Starts Vorn's main window as it starts on a screen of the given size (default 1920x1080),
shows the menu, visits every page and saves one PNG picture of the window per page into
FOLDER (default "pageshots"): 00-window.png without the menu, then 01-UploadSheet.png,
02-FilesAndDisplay.png ... in the order of the pages; then every page again in admin mode
(admin-01-UploadSheet.png ...), the waveform window alone, waveform.png, empty as it opens,
and window-<name>.png for each other window that holds controls (window-IntroForm.png is the
welcome window). Start-up messages (the small-screen
warning) are printed instead of shown, and so is every control whose widget leaves its
parent or cuts its text. Opens no file.

With --open, it opens the files instead, as the open dialogs do (one file: "open file set",
which also opens the data file's train file; more: "open up to 6 unrelated files"), and saves
pictures of the display rather than of the pages: after "show from start" at a click unit, a
minute unit and the coarsest unit (display-1ms.png, display-1hr.png, display-10d.png), after
each of Shift+F12, Shift+F12, F12 and F12 (panels-1-shift-F12.png ... panels-4-F12.png), and the
pointer read-out with the pointer on the ruler's centre mark at the click unit (readout.png).

Run it with QT_QPA_PLATFORM=offscreen, or under Xvfb:
  xvfb-run -s "-screen 0 1920x1080x24" build/tools/pageshots/vorn-pageshots --out shots
  QT_QPA_PLATFORM=offscreen build/tools/pageshots/vorn-pageshots --open demo.VN1 --out shots
)";

// Defaults used when options are missing. An empty Open means the pages are pictured; a non-empty
// one means the display is.
struct tOptions {
  int Width = 1920;
  int Height = 1080;
  std::string Out = "pageshots";
  std::vector<std::string> Open;
};

// sscanf must fill exactly three fields. "1280x720" gives 3 with x = 'x', while "1280x720p" also
// fills rest and gives 4, so trailing text is refused. Width and height are written into o even
// when the check fails, but ParseOptions then stops with Error.
bool ParseSize(const char* text, tOptions& o) {
  char x = 0;
  char rest = 0;
  return std::sscanf(text, "%d%c%d%c", &o.Width, &x, &o.Height, &rest) == 3 && (x == 'x' || x == 'X') &&
         o.Width >= 640 && o.Height >= 480 && o.Width <= 8192 && o.Height <= 8192;
}

enum class tParsed { Run, Help, Error };

// Reads the options in order. A later --size or --out replaces an earlier one, and a repeated
// --open adds more files.
tParsed ParseOptions(int argc, char** argv, tOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const bool hasValue = i + 1 < argc;
    // Help wins only when it comes before the first bad option, which returns Error at once.
    if (!std::strcmp(a, "-h") || !std::strcmp(a, "--help")) return tParsed::Help;
    if (!std::strcmp(a, "--size") && hasValue) {
      if (!ParseSize(argv[++i], o)) {
        std::fprintf(stderr, "vorn-pageshots: --size wants WIDTHxHEIGHT between 640x480 and 8192x8192\n");
        return tParsed::Error;
      }
    } else if (!std::strcmp(a, "--out") && hasValue) {
      o.Out = argv[++i];
    } else if (!std::strcmp(a, "--open") && hasValue) {
      while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) o.Open.push_back(argv[++i]);
    } else {
      // An option with no value after it also lands here, and the help goes to stderr.
      std::fprintf(stderr, "vorn-pageshots: unknown or incomplete option %s\n%s", a, kHelp);
      return tParsed::Error;
    }
  }
  return tParsed::Run;
}

// Grabs the widget as currently painted into a PNG. The path is printed on success, so the output
// lists the files written.
bool Save(QWidget& window, const QString& path) {
  if (window.grab().toImage().save(path, "PNG")) {
    std::printf("%s\n", path.toLocal8Bit().constData());
    return true;
  }
  std::fprintf(stderr, "vorn-pageshots: could not write %s\n", path.toLocal8Bit().constData());
  return false;
}

// What the layout check on the widgets finds on the page shown, for the developer to mend.
void ReportFaults(const qtui::Backend& backend, const platform::Form& f, std::set<std::string>& reported) {
  // The set keeps a fault from being printed again when the same control is checked on later pages
  // or windows.
  for (const std::string& fault : testsupport::QtLayoutFaults(backend, f))
    if (reported.insert(fault).second) std::printf("  layout: %s\n", fault.c_str());
}

// The display with the files open, as a user sees it step by step.
class tDisplayShots {
 public:
  // Keeps references only: the backend, form and folder must outlive the object, as they do in
  // SaveDisplayShots.
  tDisplayShots(const qtui::Backend& backend, display::TF& f, const QDir& out) : backend_(backend), f_(f), out_(out) {}

  // Installs scripted headless dialogs that answer the open dialog with the given names, runs the
  // open handler, then installs the earlier services that InstallServices returned. One name opens
  // a file set; more open unrelated files.
  bool Open(const std::vector<std::string>& names) {
    platform::Services scripted;
    auto dialogs = std::make_unique<platform::HeadlessDialogs>();
    platform::HeadlessDialogs& said = *dialogs;
    dialogs->ChooseFiles(names);
    scripted.dialogs = std::move(dialogs);
    platform::Services qt = platform::InstallServices(std::move(scripted));
    if (names.size() == 1)
      files::TF_OpenFileSetBtnClick(&f_);
    else
      files::TF_OpenUnrelatedFilesBtnClick(&f_);
    // Read before the earlier services go back, since said refers into the dialogs that the
    // scripted services hold.
    for (const std::string& m : said.Messages()) std::printf("opening says: %s\n", m.c_str());
    platform::InstallServices(std::move(qt));
    // Lets queued events run, so the opened files are drawn before any picture is taken.
    testsupport::Settle();
    std::printf("%d file(s) open\n", static_cast<int>(files::NofOpenFiles));
    return files::NofOpenFiles > 0;
  }

  // Picks the display unit by clicking its label, then presses StartBtn so the display shows from
  // the start at that unit.
  bool ShowFromStart(const char* unitLabel, const char* picture) {
    f_.Get<platform::Label>(unitLabel).Click();
    f_.Get<platform::Button>("StartBtn").Click();
    return Save(picture);
  }

  bool Key(int key, platform::ShiftState shift, const char* picture) {
    // Sends the key-up event to the form's handler, as a released key would.
    display::TF_FormKeyUp(&f_, key, shift);
    return Save(picture);
  }

  // The read-out as the pointer on the centre mark of the ruler, over the lowest band, shows it.
  bool Readout(const char* picture) {
    // x lies midway between DisplayLeft and DisplayRight.
    const int x = (display::DisplayLeft + display::DisplayRight) / 2;
    // The search starts at slot 1 and takes the first open slot.
    int FN = 1;
    while (FN < files::MaxFileSlots && !files::Fs[FN].Open) ++FN;
    // 20 pixels above the bottom of that file's band.
    const int y = files::Fs[FN].FileYbottom - 20;
    platform::Services placed;
    // The headless desktop reports the pointer at the same screen point as the move event, so code
    // that asks for the pointer position agrees with the event.
    auto desktop = std::make_unique<platform::HeadlessDesktop>();
    desktop->pointer = f_.ClientToScreen({x, y});
    placed.desktop = std::move(desktop);
    platform::Services qt = platform::InstallServices(std::move(placed));
    display::TF_FormMouseMove(&f_, platform::ssNone, x, y);
    platform::InstallServices(std::move(qt));
    testsupport::Settle();
    // Only the MIF panel is pictured, and only if it is shown after the move; otherwise this shot
    // fails.
    QWidget* mif = backend_.WidgetOf(f_.Get<platform::Panel>("MIF"));
    return mif && mif->isVisible() && ::Save(*mif, out_.filePath(picture));
  }

 private:
  // Settles first, so pending repaints are part of the grab.
  bool Save(const char* picture) {
    testsupport::Settle();
    QWidget* window = backend_.WidgetOf(f_);
    return window && ::Save(*window, out_.filePath(picture));
  }

  const qtui::Backend& backend_;
  display::TF& f_;
  const QDir& out_;
};

// Each step runs even after an earlier picture failed, because the call stands to the left of &&
// ok and is always evaluated, while ok keeps any failure.
bool SaveDisplayShots(const qtui::Backend& backend, display::TF& f, const QDir& out, const tOptions& o) {
  tDisplayShots shots(backend, f, out);
  if (!shots.Open(o.Open)) {
    std::fprintf(stderr, "vorn-pageshots: no file opened\n");
    return false;
  }
  bool ok = shots.ShowFromStart("Lbl1Ms", "display-1ms.png");
  ok = shots.ShowFromStart("Lbl1h", "display-1hr.png") && ok;
  ok = shots.ShowFromStart("Lbl10days", "display-10d.png") && ok;
  ok = shots.Key(platform::vkF12, platform::ssShift, "panels-1-shift-F12.png") && ok;
  ok = shots.Key(platform::vkF12, platform::ssShift, "panels-2-shift-F12.png") && ok;
  ok = shots.Key(platform::vkF12, platform::ssNone, "panels-3-F12.png") && ok;
  ok = shots.Key(platform::vkF12, platform::ssNone, "panels-4-F12.png") && ok;
  // Returns to the click unit after the panel keys and pictures it again.
  ok = shots.ShowFromStart("Lbl1Ms", "display-1ms-again.png") && ok;
  return shots.Readout("readout.png") && ok;
}

}  // namespace

int main(int argc, char** argv) {
  tOptions o;
  switch (ParseOptions(argc, argv, o)) {
    case tParsed::Help: std::fputs(kHelp, stdout); return 0;
    case tParsed::Error: return 2;
    case tParsed::Run: break;
  }
  // The Qt backend must exist before the windows are started and before WidgetOf can find their
  // widgets.
  qtui::Backend backend(argc, argv);
  std::vector<std::string> said;
  // Start-up messages are collected into said and printed instead of shown.
  auto windows = testsupport::StartOnScreen(o.Width, o.Height, &said);
  for (const std::string& m : said) std::printf("start-up says: %s\n", m.c_str());
  const display::TF& f = *windows->F;
  QWidget* window = backend.WidgetOf(f);
  // Without a widget for the main window nothing can be pictured, so this fails the same way as a
  // folder that cannot be made.
  if (!window || !QDir().mkpath(QString::fromStdString(o.Out))) {
    std::fprintf(stderr, "vorn-pageshots: could not make the folder %s\n", o.Out.c_str());
    return 1;
  }
  const QDir out(QString::fromStdString(o.Out));
  // With files to open, only the display pictures are taken and no page is visited.
  if (!o.Open.empty()) return SaveDisplayShots(backend, *windows->F, out, o) ? 0 : 1;
  std::set<std::string> reported;
  bool ok = Save(*window, out.filePath("00-window.png"));
  ReportFaults(backend, f, reported);
  const auto& pp = f.Get<platform::PageControl>("pp");
  // Shows each page of pp in turn and saves it as prefix, a two-digit number from 1, and the page
  // name. Page 0 named UploadSheet with prefix "admin-" gives admin-01-UploadSheet.png.
  const auto pages = [&](const QString& prefix) {
    for (int i = 0; i < pp.PageCount(); ++i) {
      testsupport::ShowMenuPage(f, i);
      const QString name = QString("%1%2-%3.png")
                               .arg(prefix)
                               .arg(i + 1, 2, 10, QChar('0'))
                               .arg(QString::fromStdString(pp.Page(i)->Name()));
      ok = Save(*window, out.filePath(name)) && ok;
      ReportFaults(backend, f, reported);
    }
  };
  pages("");
  // Admin mode shows the developer's controls on several pages; the developer window it also
  // shows is not pictured.
  f.Get<platform::Image>("Image1").DblClick();
  // The double-click before this switches admin mode on. The developer window it brings up is
  // hidden here so it does not cover the pages.
  if (platform::Form* dev = platform::app().FindForm("DevF")) dev->Hide();
  pages("admin-");
  // The second double-click leaves admin mode, so the windows below are pictured as a normal user
  // sees them.
  f.Get<platform::Image>("Image1").DblClick();
  if (platform::Form* dev = platform::app().FindForm("DevF")) dev->Hide();
  // The waveform window is pictured here on its own, empty as it opens, and the loop below skips
  // it.
  if (platform::Form* wave = platform::app().FindForm("WaveForm")) {
    wave->Show();
    testsupport::Settle();
    if (QWidget* w = backend.WidgetOf(*wave)) ok = Save(*w, out.filePath("waveform.png")) && ok;
    ReportFaults(backend, *wave, reported);
  }
  // The other windows that hold controls, each shown as the program shows it.
  for (const auto& other : windows->Others) {
    // Only forms with child controls are pictured. Each is hidden again after its picture, so the
    // next one is shown alone.
    auto* form = dynamic_cast<platform::Form*>(other.get());
    if (!form || form->Children().empty() || form->Name() == "WaveForm") continue;
    form->Show();
    testsupport::Settle();
    if (QWidget* w = backend.WidgetOf(*form)) ok = Save(*w, out.filePath(QString::fromStdString("window-" + form->Name() + ".png"))) && ok;
    ReportFaults(backend, *form, reported);
    form->Hide();
  }
  // Returns 1 when any picture could not be saved. Layout faults are only printed and do not
  // change the exit code.
  return ok ? 0 : 1;
}
