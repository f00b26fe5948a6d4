/*
 * Builds the hub window in code: a bold title over two lowered panels side by side, export on the
 * left and import on the right, each holding a wrapped title, a button and a read-only memo of
 * explanation. The one live hub is kept in gHub. The constructor sets it, and the destructor
 * clears it only while it still points at that instance. The button handlers move the export or
 * import window to just inside the main window's "pp" page, show it, and then hide the hub through
 * gHub.
 */
#include "exports/ThirdPartyHub.h"

#include <algorithm>

#include "display/Placer.h"
#include "display/State.h"
#include "exports/ThirdPartyExportWindow.h"

namespace exports {

using namespace platform;
using display::Put;
using display::PutLabel;

namespace {

TThirdPartyInfoF* gHub = nullptr;

constexpr int kClientWidth = 780;
constexpr int kClientHeight = 330;

void AddSide(Form& f, int left, const char* panel, const char* title, const char* button, const char* caption,
             const char* memo, const char* text, void (*click)(Object*)) {
  // Panels are 370 wide at left 12 and 398, so the right one ends at 768 and leaves a 12-pixel
  // margin in the 780-wide client area.
  auto* p = Put<Panel>(f, panel, left, 44, 370, 276);
  p->SetBevelOuter(Panel::Bevel::Lowered);
  auto* t = PutLabel(*p, std::string(panel) + "Lbl", title, 8, 8, 354);
  t->SetWordWrap(true);
  // The height of 36 gives a wrapped title room for two lines above the button at top 48.
  t->SetBounds(8, 8, 354, 36);
  auto* b = Put<Button>(*p, button, 8, 48, 200, 30);
  b->SetCaption(caption);
  b->OnClick = click;
  auto* m = Put<Memo>(*p, memo, 8, 88, 354, 180);
  m->SetReadOnly(true);
  m->SetWordWrap(true);
  m->Lines().SetText(text);
}

void BuildControls(Form& f) {
  f.SetCaption("Third party export/import");
  f.SetBorderStyle(BorderStyle::Dialog);
  f.SetClientSize(kClientWidth, kClientHeight);
  auto* title = PutLabel(f, "ThirdPartyInfoTitleLbl", "Exporting or importing?", 12, 10, 400);
  Font font = title->GetFont();
  font.Bold = true;
  title->SetFont(font);
  AddSide(f, 12, "ThirdPartyInfoExportPanel", "Export features for display / analysis  /  AI etc",
          "ThirdPartyInfoExportBtn", "Third Party Export", "ExportInfoMemo",
          "Click, train, minute, encounter and file data can be exported as text tables.\n"
          "Every line carries identifiers (file, minute, encounter and train IDs) that link the tables of the "
          "different levels to each other.",
          ThirdPartyInfoExportBtnClick);
  AddSide(f, 398, "ThirdPartyInfoImportPanel", "Import your revised species classifications",
          "ThirdPartyInfoImportBtn", "Third Party Import", "ImportInfoMemo",
          "Your classifications are injected back into the VN3 file.\n"
          "They must be given per train: one class for all clicks of a train; the selection of clicks cannot "
          "change.\n"
          "They do not overwrite the TALVO-F classification.\n"
          "The species classes (max 8 characters) must be provided before the trains are imported.",
          ThirdPartyInfoImportBtnClick);
}

// Where the satellite windows open: just inside the menu page's top left corner.
Point OverMenuPage() {
  // The loop adds the Left and Top of "pp" and of each parent up to the main window, which gives
  // the page's position in that window. The window's own Left and Top then make it a screen
  // position. Without "pp" the result is 10,10 from the window's corner.
  Point at{10, 10};
  if (!display::F) return at;
  const auto* pp = display::F->Find<Control>("pp");
  for (const Control* c = pp; c && c != display::F; c = c->Parent()) {
    at.X += c->Left();
    at.Y += c->Top();
  }
  return {at.X + display::F->Left(), at.Y + display::F->Top()};
}

}  // namespace

TThirdPartyInfoF::TThirdPartyInfoF() { gHub = this; }

TThirdPartyInfoF::~TThirdPartyInfoF() {
  if (gHub == this) gHub = nullptr;
}

// When the screen was rescaled, the hub is scaled by TargetClientHeight over the main window's
// client height, the same ratio the main window got. The check for a height above zero keeps that
// ratio defined.
std::unique_ptr<Component> CreateThirdPartyInfoF(const char* name) {
  auto f = std::make_unique<TThirdPartyInfoF>();
  f->SetName(name);
  BuildControls(*f);
  if (display::ScreenRescaled && display::F && display::F->ClientHeight() > 0)
    f->ScaleBy(display::TargetClientHeight, display::F->ClientHeight());
  return f;
}

TThirdPartyInfoF* ThirdPartyInfoF() { return gHub; }

void TF_Export3rdPartyDataBtnClick(Object*) {
  if (!gHub) return;
  const Point at = OverMenuPage();
  // Only the position changes; the hub keeps its own size.
  gHub->SetBounds(at.X, at.Y, gHub->Width(), gHub->Height());
  gHub->Show();
}

void ThirdPartyInfoExportBtnClick(Object*) {
  Form* w = TPexpForm();
  if (!w) return;
  const Point at = OverMenuPage();
  int items = 0;
  // items is the longest feature list over all levels, so the window is tall enough for every
  // list. The Clk list's top and item height are taken for all of them: with 30 items of 16 pixels
  // the lists need 16 * 31 = 496 pixels below their top, plus 20.
  for (const TFeatureLevel& level : FeatureLevels) items = std::max(items, LevelList(level.ShortName).Count());
  const CheckListBox& clk = LevelList("Clk");
  const int height = w->Get<Panel>("VN3ExportPanel").Top() + clk.Top() + clk.ItemHeight() * (items + 1) + 20;
  w->SetBounds(at.X, at.Y, w->Width(), height);
  w->Show();
  if (gHub) gHub->Hide();
}

void ThirdPartyInfoImportBtnClick(Object* Sender) {
  Form* w = app().FindForm("ThirdPartyImportForm");
  if (!w) return;
  const Point at = OverMenuPage();
  w->SetBounds(at.X, at.Y, w->Width(), w->Height());
  w->Show();
  if (gHub) gHub->Hide();
  // The import window installs this hook when it is created, so the code grid is refilled each
  // time the hub shows that window.
  if (ThirdPartyHooks.ImportWindowShown) ThirdPartyHooks.ImportWindowShown(Sender);
}

}  // namespace exports
