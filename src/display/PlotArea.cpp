#include "display/PlotArea.h"

#include "display/BandTitle.h"
#include "display/DisplayOptions.h"
#include "display/Frame.h"
#include "display/State.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/SharedState.h"

#include <algorithm>
#include <string>

namespace display {

namespace {

void Fill(const platform::Rect& r, platform::Color colour) {
  ++files::DisplayChanges;
  platform::Canvas& canvas = F->GetCanvas();
  canvas.Brush.Style = platform::BrushStyle::Solid;
  canvas.Brush.Color = Ticked("WhiteScreen") ? platform::clWhite : colour;
  canvas.FillRect(r);
  // One pump shows the cleared plot; a pause here would cost more than painting a whole screen.
  platform::ProcessMessages();
}

}  // namespace

void ClearPlotArea(platform::Color Colour) { Fill({DisplayLeft, DisplayTop - 3, DisplayRight, DisplayBottom}, Colour); }

platform::Rect WholeDisplayArea() {
  // The scale column takes the width of its widest number, which can pass the design's reach.
  const int reach = std::max(kScaleColumnReach, ScaleColumnWidth());
  return {DisplayAreaLeft, DisplayTop - 3, DisplayRight + reach, RulerBottom};
}

void ClearDisplayArea(platform::Color Colour) {
  files::ScalesNeedRedraw = true;
  // A minute screen paints its bands only; the row under the last one would keep this picture.
  files::ClearPlotAreaRequest = true;
  DisplayAreaCleared = true;
  Fill(WholeDisplayArea(), Colour);
}

void GiveBackUnpaintedMargins() {
  if (!DisplayAreaCleared) return;
  DisplayAreaCleared = false;
  const platform::Rect cleared = WholeDisplayArea();
  const int titles = DisplayLeft - kTitleStrip;
  // Left of the title strip (under and below the control panel), and the two rows left and right
  // of the plot's top, where the title strip and the scale column begin a row under the plot.
  const platform::Rect unpainted[] = {{cleared.Left, cleared.Top, titles, cleared.Bottom},
                                      {titles, cleared.Top, DisplayLeft, DisplayTop - 1},
                                      {DisplayRight, cleared.Top, cleared.Right, DisplayTop - 1}};
  platform::Canvas& canvas = F->GetCanvas();
  canvas.Brush = {F->GetColor(), platform::BrushStyle::Solid};
  for (const platform::Rect& r : unpainted) {
    const platform::Rect part{std::max(r.Left, cleared.Left), r.Top, std::min(r.Right, cleared.Right), r.Bottom};
    if (part.Left < part.Right && part.Top < part.Bottom) canvas.FillRect(part);
  }
}

void ListReadErrors() {
  auto* memo = F->Find<platform::Memo>("ErrorsMemo");
  if (!memo) return;
  platform::StringList& lines = memo->Lines();
  lines.Clear();
  lines.Add("time\tNcyc=0\tDur=0\tAmps all=0\tPk-1=0\trectype\tfile");
  int64_t total = 0;
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN) {
    const files::TFileRec& f = files::Fs[FN];
    if (!f.Open || !f.VORN) continue;
    const files::tErrorReport& e = files::ReadErrorReports[FN];
    lines.Add(std::to_string(e.nTimereversals) + "\t" + std::to_string(e.nNcycZero) + "\t" +
              std::to_string(e.nDurationZero) + "\t" + std::to_string(e.nAmpErr) + "\t" + std::to_string(e.nIPIerr) +
              "\t" + std::to_string(e.OORrectype) + "\t" + e.FileName);
    // Amplitude errors are listed but not counted.
    total += static_cast<int64_t>(e.nTimereversals) + e.nNcycZero + e.nDurationZero + e.nIPIerr + e.OORrectype;
  }
  if (total > 10) files::ShowTimedMessage(500, std::to_string(total) + " errors listed");
}

}  // namespace display
