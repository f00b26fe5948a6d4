// The fault matrix of the reports written from results on screen: the trend window's day values
// and its plot image, and the radial calibration report written beside its data file, each over an
// earlier file of its name.

#include "FaultMatrix.h"

#include "display/Navigation.h"
#include "display/TimeUnits.h"
#include "files/SharedState.h"
#include "support/CalibrationRun.h"
#include "support/TrendResults.h"
#include "trends/TrendState.h"
#include "trends/TrendWindow.h"

namespace faultmatrix::report_rows {
namespace {

using namespace testsupport;

void WriteEarlier(const fs::path& path) { WriteText(path, "an earlier file\r\n"); }

// The trend window showing an analysed five-year result, as after a run.
void ShowTrendResult(tWorld&) {
  trends::Trend = trends::tTrendState{};
  FillFiveYearTrendResult(trends::Trend);
  trends::ShowTrendWindow();
  trends::FillSitesToPlotList();
  trends::SetGroupEnabled(trends::tControlGroup::Results, true);
}

TEST(FaultMatrix, Reports) {
  const tRow rows[] = {
      {.Name = "Trend day values saved over an earlier file",
       .Build = [](const fs::path& dir) { WriteEarlier(dir / "days.txt"); },
       .Prepare = ShowTrendResult,
       .Act = [](tWorld& w) {
         w.Choose({"days.txt"});
         w.Click("PutOriginalDataOnClipBtn", "PyraF");
       }},
      {.Name = "Trend plot saved as a picture over an earlier one",
       .Build = [](const fs::path& dir) { WriteEarlier(dir / "plot.png"); },
       .Prepare = [](tWorld& w) {
         ShowTrendResult(w);
         w.Click("GraphTrendsBtn", "PyraF");
       },
       .Act = [](tWorld& w) {
         w.Choose({"plot.png"});
         w.Dialogs().Answer(platform::mrYes);
         w.Click("SavePlotBtn", "PyraF");
       }},
      {.Name = "Radial calibration report over an earlier one",
       .Build = [](const fs::path& dir) {
         CalibrationRun run{.FirstTick = 55 * kTicksPerSecond};
         for (int t = 0; t < 5; ++t) run.Turns.push_back(UniformTurn(72, 60, 40));
         VnFile file = CalibrationVnFile(run);
         file.Header.YEBID = 1234;
         WriteVnFile(dir / "cal.VN1", file);
         WriteEarlier(dir / "YEB 1234 Calibration Report.txt");
       },
       .Prepare = [](tWorld& w) {
         w.Open(1, "cal.VN1");
         display::ChooseScreenEndingAt({files::Fs[1].LastLoggedMin + 1, 0});
         display::ScreenSpan = files::RecTimeSub(files::ScreenEndTime, {files::Fs[1].FirstLoggedMin, 0});
       },
       .Act = [](tWorld& w) { w.Click("CreateHydrophoneReportBtn"); }},
  };
  for (const tRow& row : rows) RunRow(row);
}

}  // namespace
}  // namespace faultmatrix::report_rows
