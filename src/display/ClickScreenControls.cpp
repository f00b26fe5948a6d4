/*
 * Adds the click screen's check boxes to the "Display" page and ties the file-error box to the
 * shared flag. Each box in the table is placed by a Placer in one column, skipping any box the
 * form already holds. Only "ReportFileErrors" gets a click handler here; the other boxes are read
 * by name elsewhere.
 */
#include "display/ClickScreen.h"

#include "display/Placer.h"
#include "display/State.h"
#include "files/SharedState.h"

namespace display {

using namespace platform;

namespace {

// Copies the box's new state into files::ReportFileErrors on every click, so the file layer sees
// the choice at once.
void TF_ReportFileErrorsClick(Object*) { files::ReportFileErrors = Ctl<CheckBox>("ReportFileErrors").Checked(); }

struct tBoxSpec {
  const char* Name;
  const char* Caption;
  bool Checked;
};

// The click screen's own boxes, below the ruler choice of the "Display" page.
constexpr tBoxSpec kDisplayBoxes[] = {
    {"ShowEndFreq", "end kHz", false},
    {"ShowRealTimeSonarFilterBands", "show sonars found at sea", false},
    {"IPIbeforeChk", "IPI before", false},
    {"DottedMarks", "marked clicks dashed", false},
    {"ShowClicksWithRawDataAsDottedLines", "clicks + waveform dotted", false},
    {"ColorByTrN", "colour clicks by train N", false},
    {"UseSmoothedICIs", "use and show smoothed ICIs", true},
    {"ShowOneTenthOfClickRate", "blue line for PRF/10", false},
    {"DontShowVN1Wavs", "Wave display: exclude VN1", false},
    {"ReportFileErrors", "report", false},
    {"SuppressTimeErrors", "hide", false},
    {"ExportScores", "ExpScrs", false},
};

}  // namespace

void AddClickScreenControls(Form& f) {
  Placer display(f.Get<TabSheet>("Display2"), 700, 250, 330);
  for (const tBoxSpec& b : kDisplayBoxes)
    if (!f.Find<CheckBox>(b.Name)) display.AddCheckBox(b.Name, b.Caption, b.Checked);
  // After the loop the box exists, whether placed here or found, so Get can look it up by name.
  f.Get<CheckBox>("ReportFileErrors").OnClick = TF_ReportFileErrorsClick;
}

}  // namespace display
