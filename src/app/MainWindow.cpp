/*
 * Builds the main form with its menu page control, whose pages come in table order from kPages. It
 * shows the Files page first and puts the command-line arguments, joined by blanks, into the open
 * dialog's file name. The caller owns the form; the page control and dialog are added to it under
 * the names other code looks them up by.
 */
#include "app/MainWindow.h"

namespace vornapp {
namespace {

struct PageSpec {
  const char* name;
  const char* caption;
};

// The menu's pages, in their order on the page control.
constexpr PageSpec kPages[] = {
    {"UploadSheet", "Read SD"}, {"FilesAndDisplay", "Files"}, {"FileDetails", "Filters +files"},
    {"Display2", "Display"},    {"Trains", "Trains"},         {"Settings", "Settings"},
    {"dev", "Navigation"},      {"About", "About"},           {"ExportPage", "Export"},
    {"Results", "Results"},     {"Analysis", "Analysis"},
};

}  // namespace

// Arguments are joined with one blank between them, so {"a", "b c"} gives "a b c" and an empty
// list gives "".
std::string JoinArguments(const std::vector<std::string>& args) {
  std::string joined;
  for (const std::string& a : args) {
    if (!joined.empty()) joined += ' ';
    joined += a;
  }
  return joined;
}

std::unique_ptr<platform::Form> BuildMainWindow(const std::vector<std::string>& args) {
  auto tf = std::make_unique<platform::Form>();
  tf->SetName("F");
  tf->SetCaption("Vorn.exe");
  tf->SetKeyPreview(true);
  tf->SetBounds(0, 0, 1600, 1000);
  platform::app().SetTitle("Vorn.exe");

  auto* pp = tf->Add<platform::PageControl>("pp");
  pp->SetBounds(8, 8, 1200, 800);
  for (const PageSpec& page : kPages) pp->AddPage(page.name, page.caption);
  // The sheet is looked up by name, so it exists only because the loop above has just added it.
  pp->SetActivePage(&tf->Get<platform::TabSheet>("FilesAndDisplay"));

  auto* open = tf->Add<platform::OpenDialog>("OpenDialog");
  // With no arguments the dialog's file name is left as it was.
  if (!args.empty()) open->FileName = JoinArguments(args);
  return tf;
}

}  // namespace vornapp
