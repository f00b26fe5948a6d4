/*
 * Runs the array viewer on the main window. Opening reads a whole array file into ArrayImage, then
 * Relayout fits ArrayLayout to the display and the legend. From then on the frame's hooks move the
 * scan position ArrayPos forward, back or to a minute, and each drawn minute updates
 * ArrayFrameShown for the edge counts. ArrayImage, ArrayPos, ArrayFrameShown, ArraySpSelection and
 * ArrayLayout are shared by every handler, and every handler returns at once while no image is
 * open. RegisterArrayViewer must run first, since it installs the hooks, the file layer's service
 * and the controls.
 */
#include "analysis/ArrayViewer.h"

#include "analysis/ArrayWriter.h"
#include "display/Colours.h"
#include "display/Hooks.h"
#include "display/Layout.h"
#include "display/LongJob.h"
#include "display/MenuPage.h"
#include "display/Placer.h"
#include "display/PlotArea.h"
#include "display/Registry.h"
#include "display/State.h"
#include "files/FileDetails.h"
#include "files/FileOpen.h"
#include "files/KeepAwake.h"
#include "files/Messages.h"
#include "files/NeighbourServices.h"
#include "files/PartFile.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"

#include <algorithm>
#include <climits>
#include <filesystem>

namespace analysis {

using display::Ctl;
using display::F;
using namespace platform;

namespace {

// The order matches tArraySelection, so a caption's index is the selection it shows.
constexpr const char* kSelectionCaptions[] = {"show first species class", "show second species class",
                                              "show both species classes"};
constexpr int kTextFontSize = 14;

// Uses ArrayLayout.Scale, so it is only right after Relayout; 40 at a scale of 1.5 gives 60.
int Scaled(double v) { return static_cast<int>(files::RoundHalfEven(v * ArrayLayout.Scale)); }

Button& StartButton() { return Ctl<Button>("StartGridFile"); }

void TextFont(Canvas& c, int size) {
  c.Font.SetSize(size);
  c.Font.Color = clBlack;
  c.Brush.Color = clBtnFace;
  c.Brush.Style = BrushStyle::Solid;
}

// The legend's lines 0-9 are smaller than its last three.
int LegendFontSize(size_t line, double scale) {
  return static_cast<int>(files::RoundHalfEven((line < 10 ? 10 : 12) * scale));
}

std::vector<std::string> LegendLines() {
  return ArrayLegendLines(ArraySpSelection, ArrayImage->FirstMin, ArrayImage->LastMin, ArrayFileName);
}

// Right of the grid: the gap, then the wider of the colour key and the longest legend line, and a
// margin to the display's edge.
int LegendColumnWidth() {
  const double s = files::DisplayScaleFactor;
  Canvas& c = F->GetCanvas();
  // The canvas font is shared with all other drawing, so it is measured with temporary sizes and
  // then restored.
  const Font keep = c.Font;
  // The colour key's width is the starting minimum: 2.4 × 220 = 528 pixels at scale 1.
  int widest = static_cast<int>(files::RoundHalfEven(kArrayKeyWidthFactor * 220 * s));
  const std::vector<std::string> lines = LegendLines();
  for (size_t i = 0; i < lines.size(); ++i) {
    c.Font.SetSize(LegendFontSize(i, s));
    widest = std::max(widest, c.TextWidth(lines[i]));
  }
  c.Font = keep;
  return static_cast<int>(files::RoundHalfEven(40 * s)) + widest;
}

void Relayout() {
  ArrayLayout = ArrayLayoutFor({display::DisplayLeft, display::DisplayTop, display::DisplayRight, display::DisplayBottom},
                               files::DisplayScaleFactor, ArrayImage->Cols, ArrayImage->Rows, LegendColumnWidth());
}

void ShowColourKey() {
  display::TF_ShowColours(ArrayLayout.KeyX, ArrayLayout.KeyY, ArrayLayout.KeyHeight, kArrayKeyWidthFactor);
}

// The whole file, or nothing with the reason given to the user; a file that cannot be opened is
// passed over in silence.
std::optional<tArrayImage> ReadArrayFile(const std::string& path) {
  // A file that fails to open returns here before any message is built.
  files::tReadFile file(path);
  if (file.Error() != 0) return std::nullopt;
  const std::string name = std::filesystem::path(path).filename().string();
  // The header says how much to read: a file of any size is never taken whole on trust.
  std::vector<uint8_t> bytes(kArrayHeaderBytes);
  int64_t got = files::ReadAllAt(file.Fd(), bytes.data(), kArrayHeaderBytes, 0);
  // -1 when fewer than 200 bytes came back or ArrayFileBytes rejects the header.
  const int64_t needed = got == kArrayHeaderBytes ? ArrayFileBytes(bytes.data()) : -1;
  // Checked before the resize, so an oversized header never causes a huge allocation.
  if (needed > kMaxArrayFileBytes) {
    files::ShowMsg(name + ": the array is too large to view (" + files::FormatByteSize(needed) + ")");
    return std::nullopt;
  }
  if (needed > kArrayHeaderBytes) {
    bytes.resize(static_cast<size_t>(needed));
    const int64_t rest = files::ReadAllAt(file.Fd(), bytes.data() + kArrayHeaderBytes, needed - kArrayHeaderBytes,
                                          kArrayHeaderBytes);
    // A failed read makes got -1, which the resize below turns into an empty image that
    // ArrayImageOf rejects.
    got = rest < 0 ? -1 : kArrayHeaderBytes + rest;
  }
  bytes.resize(static_cast<size_t>(std::max<int64_t>(0, got)));
  // ArrayImageOf puts its own reason here when it rejects the bytes; the preset text covers a
  // short read.
  std::string why = "not all bytes read";
  std::optional<tArrayImage> image = ArrayImageOf(std::move(bytes), why);
  if (!image) files::ShowMsg(name + ": " + why);
  return image;
}

void StopViewer() {
  // ArrayPos can be INT_MAX after a restart, so it is capped at the image's end before its frame
  // is found.
  const int64_t frame = ArrayImage->FrameAt(std::min<int64_t>(ArrayPos, ArrayImage->Size()));
  // The display takes up one minute before the last minute drawn.
  const int64_t minute = std::clamp<int64_t>(int64_t{ArrayImage->FirstMin} + frame - 2, 0, INT32_MAX);
  ArrayImage.reset();
  files::ArrayViewActive = false;
  files::ScreenStartTime = {static_cast<int32_t>(minute), 0};
  StartButton().SetCaption("Start array view");
  Ctl<Label>("BigLbl").SetCaption("");
  display::TF_DisableVideoButtons();
  display::TF_OnResizeMainForm(F);
}

bool OpenViewer() {
  display::ClearDisplayArea(clBtnFace);
  // Calling the label's handler moves the selection one step round its cycle and sets
  // ArraySpSelection.
  TF_ArrayDisplaySelectionLblClick(&Ctl<Label>("ArrayDisplaySelectionLbl"));
  files::CloseAllFileSlots();
  display::TF_ClearReportingLabels(F);
  display::TF_EnableVideoButtons();
  OpenDialog dialog;
  dialog.Title = "Open array file *.arr";
  dialog.Filter = "Lisk array files|*.arr";
  if (!dialog.Execute()) return false;
  ArrayImage = ReadArrayFile(dialog.FileName);
  if (!ArrayImage) return false;
  ArrayFileName = std::filesystem::path(dialog.FileName).filename().string();
  const tArrayImage& image = *ArrayImage;
  files::RangeStartMin = image.FirstMin;
  files::RangeEndMin = image.LastMin;
  files::RangeLengthMins = image.LastMin - image.FirstMin + 1;
  files::UpdateRangeLabels();
  const int32_t start = files::ScreenStartTime.Mn;
  // A screen start of 1005 with FirstMin 1000 puts the position at frame 4, the frame for minute
  // 1004. A start outside the file's minutes puts it at the first frame.
  ArrayPos = start < image.FirstMin || start > image.LastMin
                 ? image.HeaderSize
                 : image.FrameStart(int64_t{start} - image.FirstMin - 1);
  // Keeps CountArrayEdgeCells idle until a minute has been drawn.
  ArrayFrameShown = -1;
  files::ArrayViewActive = true;
  StartButton().SetCaption("Cancel Array View");
  Ctl<Label>("CurrentActivityLbl").SetCaption("Array Viewer");
  Ctl<Label>("BigLbl").SetCaption("Array View");
  F->SetCaption("Vorn.exe");
  Ctl<Label>("DataPosnLbl").SetCaption("");
  Ctl<Label>("ClickCountLbl").SetCaption("");
  return true;
}

void PlaceFrontBar(int left, int width) {
  Panel& bar = Ctl<Panel>("FrontBar");
  bar.SetLeft(left);
  bar.SetWidth(width);
}

void DrawMinute(int64_t frame) {
  Canvas& c = F->GetCanvas();
  for (const tArrayFill& fill : ArrayMinuteFills(*ArrayImage, frame, ArraySpSelection, ArrayLayout, files::KhzColours)) {
    c.Brush.Color = fill.Colour;
    c.Brush.Style = BrushStyle::Solid;
    c.FillRect(fill.Box);
  }
  const int32_t minute = ArrayImage->FrameMinute(frame);
  // With minutes 1000..1099 on an 800-pixel display, minute 1050 gives an offset of 400. The clamp
  // below keeps the 8-pixel bar between DisplayLeft and DisplayRight - 8.
  const int64_t offset = (int64_t{minute} - files::RangeStartMin) * display::DisplayWidth /
                         std::max(1, files::RangeLengthMins);
  PlaceFrontBar(static_cast<int>(std::min<int64_t>(display::DisplayRight - 8,
                                                   std::max<int64_t>(display::DisplayLeft, display::DisplayLeft + offset))),
                8);
}

// The frame's hooks while the viewer runs.
void RestartViewer() { ArrayPos = INT_MAX; }

void BackOneFrame() {
  // Only moves the position; the next forward scan starts one frame earlier.
  if (ArrayImage) ArrayPos -= ArrayImage->FrameBytes;
}

void StepBack() {
  if (!ArrayImage) return;
  const tArrayBackStep back = StepArrayBack(*ArrayImage, ArrayPos, ArraySpSelection);
  ArrayPos = back.Pos;
  Canvas& c = F->GetCanvas();
  TextFont(c, kTextFontSize);
  // Written where a forward step's skipped text appears, so each replaces the other.
  c.TextOut(ArrayLayout.KeyX, ArrayLayout.GridTop + Scaled(40), ArrayBackSkippedText(back.Skipped));
}

void GoToMinute(int m) {
  if (!ArrayImage) return;
  // A minute before FirstMin maps to the first frame. The step then draws minute m if it has
  // detections, or else the next minute that does.
  ArrayPos = std::max<int64_t>(0, int64_t{m} - ArrayImage->FirstMin) * ArrayImage->FrameBytes + ArrayImage->HeaderSize;
  ShowNextArrayMinute();
}

// The file layer's entry of the viewer; the rest of the interface goes on to what was installed
// before it.
class tArrayServices final : public files::TAnalysisServices {
 public:
  void TF_StartGridFileClick(platform::Object* Sender) override { analysis::TF_StartGridFileClick(Sender); }
  void TF_TabulateDays(platform::Object* Sender) override { others->TF_TabulateDays(Sender); }
  // Set by RegisterArrayViewer and null before then; every call but the start button goes to it.
  files::TAnalysisServices* others = nullptr;
};
tArrayServices ArrayServices;

void AddArrayControls(Form& f) {
  TabSheet& page = f.Get<TabSheet>("Analysis");
  display::Placer p(page, 10, 220, 330);
  p.AddButton("CreateGridFile", "Make array file", 200)->OnClick = TF_CreateGridFileClick;
  // Added only when the form has none yet, so the selector is never duplicated.
  if (!f.Find<RadioGroup>("ArrayCreationSpSelector"))
    p.AddRadioGroup("ArrayCreationSpSelector", "",
                    {"NBHF && 'Dolphins'", "NBHF && Sonars", "'Dolphins' && Sonars", "NBHF && Dol+Unclassed"}, -1)
        ->SetHint("The second 'species' overwrites the first in the display if they co-occur in a 10 second period.   ");
  p.AddButton("StartGridFile", "Start array viewer", 200)->OnClick = TF_StartGridFileClick;
  // Starts on "both", matching the default ArraySpSelection.
  p.AddLabel("ArrayDisplaySelectionLbl", kSelectionCaptions[kBothSpecies])->OnClick = TF_ArrayDisplaySelectionLblClick;
  Button* cc = p.AddButton("ArrayCCbtn", "export array cross-correlation", 260);
  cc->SetHint(" runs a 'cross-correlation' on the first species between YEBs adjacent by column and row. Time "
              "resolution 10 secs, max offset 3 minutes. The cc.F button gives a much wider time range.");
  cc->OnClick = TF_ArrayCCbtnClick;
}

}  // namespace

void TF_StartGridFileClick(platform::Object* Sender) {
  // While the viewer runs, only the start button stops it; any other sender drops through and lays
  // the viewer out again.
  if (files::ArrayViewActive && ArrayImage) {
    if (Sender == &StartButton()) {
      StopViewer();
      return;
    }
  } else if (!OpenViewer()) {
    return;
  }
  Relayout();
  // Hides the menu page so it does not cover the grid.
  if (Ctl<PageControl>("pp").Visible()) display::TF_MenuBtnClick(F);
  F->Invalidate();
  DrawArrayViewLegend();
  // Wide until the first drawn minute narrows it to 8 pixels and moves it to its minute.
  PlaceFrontBar(display::DisplayLeft, 100);
  ShowColourKey();
}

void ShowNextArrayMinute() {
  if (!files::ArrayViewActive || !ArrayImage) return;
  auto endFastForward = [] {
    files::FastForwardOn = false;
    // Clears the critical flag set for the fast forward.
    files::SystemCritical.SetIsCritical(false);
  };
  // Fast forward ends at the end of the image rather than starting again.
  if (files::FastForwardOn && ArrayPos >= ArrayImage->Size() - 1) {
    ArrayPos = ArrayImage->HeaderSize;
    endFastForward();
    return;
  }
  const tArrayStep step = StepArrayForward(*ArrayImage, ArrayPos, ArraySpSelection);
  // StepArrayForward has already put the position back at the first frame.
  if (!step.Found) {
    endFastForward();
    return;
  }
  Canvas& c = F->GetCanvas();
  const int x = ArrayLayout.GridRight + 30;
  TextFont(c, kTextFontSize);
  if (step.Skipped > 0) {
    c.TextOut(x, ArrayLayout.GridTop + 40, ArraySkippedText(step.Skipped));
  } else {
    // The 28 spaces cover any earlier skipped text. Redrawing the legend changes the font, so the
    // text font is set again.
    c.TextOut(x, ArrayLayout.GridTop + 40, std::string(28, ' '));
    DrawArrayViewLegend();
    TextFont(c, kTextFontSize);
  }
  // Trailing spaces cover the end of a longer earlier date text.
  c.TextOut(x, ArrayLayout.GridTop + 10, files::MinuteToDateTimeText(ArrayImage->FrameMinute(step.Frame)) + "     ");
  DrawMinute(step.Frame);
  // Set only after drawing, so the edge counts always use the minute on screen.
  ArrayFrameShown = step.Frame;
}

void DrawArrayViewLegend() {
  if (!ArrayImage) return;
  const tArrayLayout& l = ArrayLayout;
  Canvas& c = F->GetCanvas();
  c.Brush.Color = clBtnFace;
  c.Brush.Style = BrushStyle::Solid;
  // Clears everything right of the grid, which also removes the colour key.
  c.FillRect({l.GridRight + 1, display::DisplayTop, display::DisplayRight, display::DisplayBottom});
  TextFont(c, Scaled(13));
  for (int r = 0; r < ArrayImage->Rows; ++r)
    c.TextOut(l.GridLeft + l.Cell * r + l.Cell / 2 - 5, l.GridTop - Scaled(30), std::string(1, static_cast<char>('A' + r)));
  for (int col = 0; col < ArrayImage->Cols; ++col)
    c.TextOut(l.GridLeft - Scaled(25), l.GridTop + l.Cell * col + l.Cell / 2 - 10, std::to_string(col));
  const std::vector<std::string> lines = LegendLines();
  auto lineFont = [&](size_t i) { TextFont(c, LegendFontSize(i, l.Scale)); };
  // Stacked up from the grid's lower edge, or from below the colour key when a short grid would
  // put the lines over it.
  int height = 0;
  // The comma sets each line's own font before its height is added.
  for (size_t i = 0; i < lines.size(); ++i) lineFont(i), height += c.TextHeight("bg");
  int y = std::max(l.GridTop + l.Cell * ArrayImage->Cols, l.KeyY + l.KeyHeight + Scaled(10) + height);
  for (size_t i = 0; i < lines.size(); ++i) {
    lineFont(i);
    if (i == 5) c.Font.Color = kArraySurfaceColour;
    y -= c.TextHeight("bg");
    c.TextOut(l.KeyX, y, lines[i]);
  }
  // The column's clearing took the key with it.
  ShowColourKey();
}

void TF_ArrayDisplaySelectionLblClick(platform::Object*) {
  Label& label = Ctl<Label>("ArrayDisplaySelectionLbl");
  const std::string caption = label.Caption();
  const auto* const shown = std::find(std::begin(kSelectionCaptions), std::end(kSelectionCaptions), caption);
  // both -> first -> second -> both
  const int next = shown == std::end(kSelectionCaptions) ? kFirstSpecies
                                                          : (static_cast<int>(shown - std::begin(kSelectionCaptions)) + 1) % 3;
  label.SetCaption(kSelectionCaptions[next]);
  // The new selection only shows on the next minute drawn.
  ArraySpSelection = next;
}

void TF_ArrayCCbtnClick(platform::Object*) {
  if (!files::ArrayViewActive || !ArrayImage) {
    files::ShowMsg("First start the array viewer");
    return;
  }
  Ctl<Label>("BigLbl").SetCaption("");
  Button& button = Ctl<Button>("ArrayCCbtn");
  button.SetCaption("wait");
  // Lets the "wait" caption appear before the long count runs.
  platform::ProcessMessages();
  Memo& results = Ctl<Memo>("DataMemo");
  // The lines are added after whatever the memo already holds.
  for (const std::string& line : ArrayCrossCorrelationLines(*ArrayImage, ArraySpSelection)) results.Lines().Add(line);
  button.SetCaption("export array cross-correlation");
  files::ShowResultsPage();
}

void CountArrayEdgeCells() {
  if (!files::ArrayViewActive || !ArrayImage || ArrayFrameShown < 0) return;
  Memo& results = Ctl<Memo>("DataMemo");
  // The header is written only into an empty memo, so repeated presses add just data lines.
  if (results.Lines().Count() == 0) results.Lines().Add(kArrayEdgeCountHeader);
  for (const std::string& line : ArrayEdgeCountLines(*ArrayImage, ArrayFrameShown, ArraySpSelection))
    results.Lines().Add(line);
}

void RegisterArrayViewer() {
  display::Hooks.DrawArrayViewLegend = DrawArrayViewLegend;
  display::Hooks.ShowNextArrayMinute = ShowNextArrayMinute;
  display::Hooks.ShowArrayViewColours = ShowColourKey;
  display::Hooks.ArrayViewRestart = RestartViewer;
  display::Hooks.ArrayViewBackOneRecord = BackOneFrame;
  display::Hooks.ArrayViewStepBack = StepBack;
  display::Hooks.ArrayViewGoToMinute = GoToMinute;
  display::Hooks.CountArrayEdgeCells = CountArrayEdgeCells;
  // The check stops ArrayServices from forwarding to itself when registration runs twice.
  if (&files::AnalysisServices() != &ArrayServices) ArrayServices.others = &files::AnalysisServices();
  files::SetAnalysisServices(&ArrayServices);
  display::AddControls(display::ControlSet::Analysis, AddArrayControls);
}

}  // namespace analysis
