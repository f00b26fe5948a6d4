// Step 5 of the trend window: the result tables on the clipboard and the day values saved to a
// text file.

#include <filesystem>

#include "files/Messages.h"
#include "trends/DayValuesText.h"
#include "trends/TrendState.h"
#include "trends/TrendTables.h"
#include "trends/TrendWindow.h"
#include "trends/TrendWindowParts.h"

namespace trends {

using namespace platform;

namespace {

// The clipboard is filled before the message appears, so the user can paste as soon as the message
// shows.
void ToClipboard(const std::string& table, const std::string& message) {
  clipboard().SetText(table);
  files::ShowMsg(message);
}

// The time frame edit texts, and whether the first item of the data-import file-type radio group
// is selected.
tReportSettings ReportSettings() {
  return {TimeFrameEditTexts(), Pyra<RadioGroup>("DataImportFileTypeRadioGp").ItemIndex() == 0};
}

}  // namespace

void TPyraF_PutSiteListOnClipBtnClick(Object*) {
  ToClipboard(SiteListTable(Trend), "Site file lists on clipboard.  Paste now...");
}

void TPyraF_PutTrendOnClipBtnClick(Object*) {
  ToClipboard(OverallTrendTable(Trend), "Overall trend series on clipboard.  Paste now...");
}

void TPyraF_PutSiteTrendsOnClipBtnClick(Object*) {
  ToClipboard(SiteTrendsTable(Trend), "Site totals for all runs for each year on clipboard.  Paste now...");
}

void TPyraF_PyraSummaryBtnClick(Object*) {
  ToClipboard(TrendReportText(Trend, ReportSettings()), "Report on clipboard.  Paste now...");
}

// A cancelled dialog does nothing.
void TPyraF_PutOriginalDataOnClipBtnClick(Object*) {
  auto& dialog = PyraF->Get<SaveDialog>("SaveDataDialog");
  if (!dialog.Execute()) return;
  std::string name = dialog.FileName;
  // Only a name with no extension gets ".txt"; any other extension is kept as typed.
  if (std::filesystem::path(name).extension().empty()) name += ".txt";
  std::string error;
  // On failure SaveOriginalDataFile fills error, and that text is shown in place of the saved
  // path.
  if (SaveOriginalDataFile(Trend, name, error)) files::ShowMsg("File saved to: \r\n" + name);
  else files::ShowMsg(error);
}

}  // namespace trends
