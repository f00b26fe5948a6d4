// vorn-pageshots: a developer's tool that starts the main window at a chosen screen size, visits
// every page of the menu and saves a picture of the window for each, so that a reviewer sees every
// page without clicking. Runs under Xvfb or with QT_QPA_PLATFORM=offscreen.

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

namespace {

constexpr const char* kHelp = R"(Usage: vorn-pageshots [--size WIDTHxHEIGHT] [--out FOLDER]

Starts Vorn's main window as it starts on a screen of the given size (default 1920x1080),
shows the menu, visits every page and saves one PNG picture of the window per page into
FOLDER (default "pageshots"): 00-window.png without the menu, then 01-UploadSheet.png,
02-FilesAndDisplay.png ... in the order of the pages, then the waveform window alone,
waveform.png, empty as it opens, and window-<name>.png for each other window that holds
controls. Start-up messages (the small-screen
warning) are printed instead of shown, and so is every control whose widget leaves its
parent or cuts its text. Opens no file.

Run it with QT_QPA_PLATFORM=offscreen, or under Xvfb:
  xvfb-run -s "-screen 0 1920x1080x24" build/tools/pageshots/vorn-pageshots --out shots
)";

struct tOptions {
  int Width = 1920;
  int Height = 1080;
  std::string Out = "pageshots";
};

bool ParseSize(const char* text, tOptions& o) {
  char x = 0;
  char rest = 0;
  return std::sscanf(text, "%d%c%d%c", &o.Width, &x, &o.Height, &rest) == 3 && (x == 'x' || x == 'X') &&
         o.Width >= 640 && o.Height >= 480 && o.Width <= 8192 && o.Height <= 8192;
}

enum class tParsed { Run, Help, Error };

tParsed ParseOptions(int argc, char** argv, tOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(a, "-h") || !std::strcmp(a, "--help")) return tParsed::Help;
    if (!std::strcmp(a, "--size") && hasValue) {
      if (!ParseSize(argv[++i], o)) {
        std::fprintf(stderr, "vorn-pageshots: --size wants WIDTHxHEIGHT between 640x480 and 8192x8192\n");
        return tParsed::Error;
      }
    } else if (!std::strcmp(a, "--out") && hasValue) {
      o.Out = argv[++i];
    } else {
      std::fprintf(stderr, "vorn-pageshots: unknown or incomplete option %s\n%s", a, kHelp);
      return tParsed::Error;
    }
  }
  return tParsed::Run;
}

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
  for (const std::string& fault : testsupport::QtLayoutFaults(backend, f))
    if (reported.insert(fault).second) std::printf("  layout: %s\n", fault.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  tOptions o;
  switch (ParseOptions(argc, argv, o)) {
    case tParsed::Help: std::fputs(kHelp, stdout); return 0;
    case tParsed::Error: return 2;
    case tParsed::Run: break;
  }
  qtui::Backend backend(argc, argv);
  std::vector<std::string> said;
  auto windows = testsupport::StartOnScreen(o.Width, o.Height, &said);
  for (const std::string& m : said) std::printf("start-up says: %s\n", m.c_str());
  const display::TF& f = *windows->F;
  QWidget* window = backend.WidgetOf(f);
  if (!window || !QDir().mkpath(QString::fromStdString(o.Out))) {
    std::fprintf(stderr, "vorn-pageshots: could not make the folder %s\n", o.Out.c_str());
    return 1;
  }
  const QDir out(QString::fromStdString(o.Out));
  std::set<std::string> reported;
  bool ok = Save(*window, out.filePath("00-window.png"));
  ReportFaults(backend, f, reported);
  const auto& pp = f.Get<platform::PageControl>("pp");
  for (int i = 0; i < pp.PageCount(); ++i) {
    testsupport::ShowMenuPage(f, i);
    const QString name =
        QString("%1-%2.png").arg(i + 1, 2, 10, QChar('0')).arg(QString::fromStdString(pp.Page(i)->Name()));
    ok = Save(*window, out.filePath(name)) && ok;
    ReportFaults(backend, f, reported);
  }
  if (platform::Form* wave = platform::app().FindForm("WaveForm")) {
    wave->Show();
    testsupport::Settle();
    if (QWidget* w = backend.WidgetOf(*wave)) ok = Save(*w, out.filePath("waveform.png")) && ok;
    ReportFaults(backend, *wave, reported);
  }
  // The other windows that hold controls, each shown as the program shows it.
  for (const auto& other : windows->Others) {
    auto* form = dynamic_cast<platform::Form*>(other.get());
    if (!form || form->Children().empty() || form->Name() == "WaveForm") continue;
    form->Show();
    testsupport::Settle();
    if (QWidget* w = backend.WidgetOf(*form)) ok = Save(*w, out.filePath(QString::fromStdString("window-" + form->Name() + ".png"))) && ok;
    ReportFaults(backend, *form, reported);
    form->Hide();
  }
  return ok ? 0 : 1;
}
