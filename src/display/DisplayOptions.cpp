/*
 * Handlers for the "Display" page's options, each reading its controls by name and writing shared
 * display state such as files::AmpDisplayType, LineWidthExtra, SkipRawFileRedraw, CalibTargetAmp
 * and MinCycForWavDisplay. Ticked and EditNumberOr let other code read a box or a number without
 * knowing whether the control exists. Pairs of boxes are kept apart by Exclusive. The line width
 * has no field of its own: the label's caption holds it, clicks cycle the caption, and
 * ReadLineWidthSetting turns the caption back into LineWidthExtra.
 */
#include "display/DisplayOptions.h"

#include "display/Frame.h"
#include "display/Hooks.h"
#include "display/State.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"

#include <string>

namespace display {

using platform::CheckBox;
using platform::Label;

namespace {

// The index of a caption is the extra width, so these texts must match the design caption given in
// BuildDisplayPage exactly, or the label stops cycling.
constexpr const char* kLineWidthCaptions[4] = {"Display line width + 0", "Display line width + 1",
                                               "Display line width + 2", "Display line width + 3"};

// A name with no box on the window is ignored.
void Untick(const char* name) {
  if (auto* box = F->Find<CheckBox>(name)) box->SetChecked(false);
}

// Ticking one of two boxes unticks the other.
void Exclusive(const char* clicked, const char* other) {
  // Only a tick clears the other box; unticking the clicked box leaves the other as it is.
  if (Ticked(clicked)) Untick(other);
}

}  // namespace

// With no main window, or no box of that name, the answer is false.
bool Ticked(const char* name) {
  const auto* box = F ? F->Find<CheckBox>(name) : nullptr;
  return box && box->Checked();
}

int32_t EditNumberOr(const char* name, int32_t fallback) {
  const auto* edit = F ? F->Find<platform::Edit>(name) : nullptr;
  // A missing edit gives `fallback`, and so does text that StrToIntDef cannot read, e.g. an empty
  // edit.
  return edit ? files::StrToIntDef(edit->Text(), fallback) : fallback;
}

void TF_AmplitudeDisplayRadioGpClick(platform::Object*) {
  // The item index is cast straight to the enum, so the order of the group's four items decides
  // which amplitude type each one sets.
  files::AmpDisplayType = static_cast<files::tAmpDisplayType>(Ctl<platform::RadioGroup>("AmplitudeDisplayRadioGp").ItemIndex());
}

void TF_LineWidthLblClick(platform::Object*) {
  Label& label = Ctl<Label>("LineWidthLbl");
  for (int i = 0; i < 4; ++i)
    if (label.Caption() == kLineWidthCaptions[i]) {
      label.SetCaption(kLineWidthCaptions[(i + 1) % 4]);
      break;
    }
  ReadLineWidthSetting();
}

void ReadLineWidthSetting() {
  // Reset first so that a caption matching none of the four gives no extra width.
  LineWidthExtra = 0;
  const std::string& caption = Ctl<Label>("LineWidthLbl").Caption();
  for (int i = 0; i < 4; ++i)
    if (caption == kLineWidthCaptions[i]) LineWidthExtra = i;
}

void TF_WhiteScreenClick(platform::Object*) {
  platform::Canvas& canvas = F->GetCanvas();
  const bool white = Ticked("WhiteScreen");
  // The text colour is always the opposite of the background.
  canvas.Font.Color = white ? platform::clBlack : platform::clWhite;
  canvas.Brush.Color = white ? platform::clWhite : platform::clBlack;
  // Both shapes get the same fixed colours in either mode; a missing shape is skipped.
  if (auto* s = F->Find<platform::Shape>("DolShape")) s->SetBrushColor(platform::RgbHex(0xE18C00));
  if (auto* s = F->Find<platform::Shape>("ModQShape")) s->SetBrushColor(platform::RgbHex(0xC8C80F));
}

void TF_AsTimesClick(platform::Object*) {
  auto& times = Ctl<platform::RadioButton>("AsTimes");
  // The two ruler buttons are kept opposite by hand before the redraw switches the ruler.
  Ctl<platform::RadioButton>("AsDistances").SetChecked(!times.Checked());
  RedrawDisplayFrame();
}

void TF_AsDistancesClick(platform::Object*) {
  auto& distances = Ctl<platform::RadioButton>("AsDistances");
  Ctl<platform::RadioButton>("AsTimes").SetChecked(!distances.Checked());
  RedrawDisplayFrame();
}

void TF_ReduceTempsClick(platform::Object*) { RedrawDisplayFrame(); }

// Sightings annotations and the sonar-risk and continuous-noise bars are never on together.
void TF_ShowSonarRiskClick(platform::Object*) { Exclusive("ShowSonarRisk", "ShowSightings"); }
void TF_ShowSedNoiseClick(platform::Object*) { Exclusive("ShowSedNoise", "ShowSightings"); }
void TF_ShowSightingsClick(platform::Object*) {
  // Only a tick clears the two bar boxes; unticking changes nothing.
  if (!Ticked("ShowSightings")) return;
  Untick("ShowSedNoise");
  Untick("ShowSonarRisk");
}

void TF_ShowTopLineMeanClick(platform::Object*) {
  // The mean label shows only in admin mode with the box ticked.
  Ctl<Label>("MeanSplLbl").SetVisible(files::AdminMode && Ticked("ShowTopLineMean"));
}

void TF_ShowWaveformClick(platform::Object*) {
  // Without a length hook the length counts as 0, so the array is built whenever the builder hook
  // exists and the array is shorter than 2000.
  const int length = Hooks.SineArrayLength ? Hooks.SineArrayLength() : 0;
  if (length < 2000 && Hooks.TF_BuildSineArray) Hooks.TF_BuildSineArray();
}

void TF_DoNotRedrawLK1VN1filesChkClick(platform::Object*) { SkipRawFileRedraw = Ticked("DoNotRedrawLK1VN1filesChk"); }

void TF_TargetCalibAmpEditChange(platform::Object*) {
  // Text that is not a number sets 0.
  CalibTargetAmp = files::StrToIntDef(Ctl<platform::Edit>("TargetCalibAmpEdit").Text(), 0);
}

void TF_MinCycForWavDisplayEditChange(platform::Object*) {
  MinCycForWavDisplay = files::StrToIntDef(Ctl<platform::Edit>("MinCycForWavDisplayEdit").Text(), 0);
}

void TF_UseClippedFileNamesClick(platform::Object*) { Exclusive("UseClippedFileNames", "UseSiteCodeOnly"); }
void TF_UseSiteCodeOnlyClick(platform::Object*) { Exclusive("UseSiteCodeOnly", "UseClippedFileNames"); }

}  // namespace display
