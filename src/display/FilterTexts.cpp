/*
 * Builds the two descriptions of the filters in force and shows them. The click text compares edit
 * texts against fixed "no filter" texts. The train text is assembled from the quality, click-rate,
 * species, minute, mark and social parts, read from files::Filters, and from the train-value
 * edits. Alongside the texts, both block-all flags are set from min and max pairs that cross.
 * TF_SetFilterStrings first takes the box states into the shared state, then rebuilds both texts,
 * and UpdateFilterLabels copies them into four labels and two read-only edits.
 */
#include "display/FilterTexts.h"

#include "display/ActivityLabel.h"
#include "display/FilterControls.h"
#include "display/Hooks.h"
#include "display/State.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"

#include <string_view>
#include <utility>

namespace display {

using platform::CheckBox;
using platform::Edit;
using platform::Label;

namespace {

// Returns a reference to the control's own text, with no copy.
const std::string& Text(const char* edit) { return Ctl<Edit>(edit).Text(); }

// The size check keeps substr in range: a text shorter than the tail is simply false.
bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// A pair of edits and the texts they hold when they filter nothing; the part of a description
// is Label + min text + "-" + max text + Tail.
struct tPairPart {
  const char* Label;
  const char* MinEdit;
  const char* MaxEdit;
  const char* MinNone;
  const char* MaxNone;
  const char* Tail;
};

// Comparison is by text, so a typed "00" counts as a change from "0". For example, 20 and 255 in
// the kHz edits give "  Freq: 20-255kHz,".
constexpr tPairPart kClickParts[] = {
    {"  Freq: ", "MinKHzEdit", "MaxKHzEdit", "0", "255", "kHz,"},
    {"  kHz ", "KHZbandFromEdit", "KHZbandToEdit", "255", "255", " excluded,"},
    {"  Duration: ", "MinNcycEdit", "MaxNcycEdit", "0", "255", "cyc,"},
    {"  Amplitude: ", "MinAmplitudeEdit", "MaxAmplitudeEdit", "1", "9999", ","},
    {"  NBHFindex: ", "MinNBHFindexEdit", "MaxNBHFindexEdit", "0", "32", ","},
};

constexpr tPairPart kTrainValueParts[] = {
    {" Train av kHz: ", "MinTrainKHZedit", "MaxTrainKHZedit", "0", "255", ","},
    {" Train av AvNcyc: ", "MinTrainAvNcycEdit", "MaxTrainAvNcycEdit", "0", "255", ","},
    {" TrainAvkHzFrom: ", "tExcludeKHZfromEdit", "tExcludeKHZtoEdit", "255", "255", ","},
    {" N Clx in train: ", "MinNinEdit", "MaxNinEdit", "5", "9999", ","},
    {" Train Clx/s: ", "MinPRFedit", "MaxPRFedit", "1", "2500", ","},
    {" Train avAmp: ", "tAvSPLMinEdit", "tAvSPLMaxEdit", "1", "9999", ","},
    {" Train avBW: ", "MinAvBWEdit", "MaxAvBWEdit", "0", "31", ","},
    {" Train avPkAt: ", "MinAvPkAtEdit", "MaxAvPkAtEdit", "0", "16", ","},
    {" WUTSrisk: ", "MinWUTSriskEdit", "MaxWUTSriskEdit", "0", "7", ","},
};

// The parts of the pairs that differ, as texts, from their no-filter texts.
template <size_t N>
std::string ChangedPairs(const tPairPart (&parts)[N]) {
  std::string text;
  for (const tPairPart& p : parts)
    if (Text(p.MinEdit) != p.MinNone || Text(p.MaxEdit) != p.MaxNone)
      text += std::string(p.Label) + Text(p.MinEdit) + "-" + Text(p.MaxEdit) + p.Tail;
  return text;
}

std::string ClickText(const files::tFilterState& f) {
  const std::string parts = ChangedPairs(kClickParts);
  // Every click tail ends in a comma, so the pop_back below drops the last part's comma.
  std::string text = parts.empty() ? "No click filters" : "Click filter: " + parts;
  if (!parts.empty()) text.pop_back();
  // Decided from the stored numbers, not the texts; the excluded band is not checked.
  ClickFiltersBlockAll = f.MaxNcyc < f.MinNcyc || f.MaxKHz < f.MinKHz || f.MaxAmplitude < f.MinAmplitude ||
                         f.MaxNBHFindex < f.MinNBHFindex;
  if (ClickFiltersBlockAll) text += " blocks all clicks";
  return text;
}

bool SelectionsBlockAllTrains(const files::tFilterState& f) {
  // With encounter species in use, only the seven encounter boxes, 0 to 6, count: all unticked
  // blocks everything.
  if (f.EncSpInUse) {
    for (int k = 0; k <= 6; ++k)
      if (f.EncSpBoxes[k]) return false;
    return true;
  }
  // "allQ" on its own is enough to pass quality.
  const bool noQuality = !f.qHiBox && !f.QLoBox && !f.DoubtfulBox && !f.VdoubtfulBox && !f.AllQClass;
  const bool noSpecies = !f.NBHFbox && !f.OtherCetBox && !f.UnclassedSpBox && !f.SonarBox;
  return noQuality || noSpecies;
}

bool ValuesBlockAllTrains(const files::tFilterState& f) {
  return f.MaxTrainAvNcyc < f.MinTrainAvNcyc || f.MaxTrainKHZ < f.MinTrainKHZ || f.MaxNBHFindex < f.MinNBHFindex ||
         f.MaxNin < f.MinNin || f.MaxPRF < f.MinPRF || f.tAvSPLMax < f.tAvSPLMin || f.MaxWUTSrisk < f.MinWUTSrisk ||
         f.MaxAvBW < f.MinAvBW || f.MaxAvPkAt < f.MinAvPkAt || f.ClickRateConfidenceMax < f.ClickRateGoodThreshold;
}

std::string QualityPart(const files::tFilterState& f) {
  // Empty when "allQ" or all four quality boxes are ticked, so nothing is said of quality.
  if (f.AllQClass || (f.qHiBox && f.QLoBox && f.DoubtfulBox && f.VdoubtfulBox)) return "";
  std::string text = "Q: ";
  if (f.qHiBox) text += "Hi,";
  if (f.QLoBox) text += "Mod,";
  if (f.DoubtfulBox) text += "Lo,";
  if (f.VdoubtfulBox) text += "?,";
  if (!f.qHiBox && !f.QLoBox && !f.DoubtfulBox && !f.VdoubtfulBox) text += "ALL EXCLUDED,";
  return text;
}

std::string SpeciesPart(const files::tFilterState& f) {
  // All four species boxes ticked gives an empty part, even when encounter boxes are ticked.
  if (f.NBHFbox && f.OtherCetBox && f.UnclassedSpBox && f.SonarBox) return "";
  std::string text = "Species: ";
  if (f.NBHFbox) text += "NBHF,";
  if (f.OtherCetBox) text += "'Dolphins',";
  if (f.UnclassedSpBox) text += "unclassed,";
  if (f.SonarBox) text += "sonar,";
  // Slot 0, the unclassed encounter box, is never named.
  for (int k = 1; k <= 6; ++k)
    if (f.EncSpBoxes[k]) text += files::LocalSp[k].LocalSpStr + ",";
  if (EndsWith(text, "Species: ")) text += "ALL EXCLUDED,";
  return text;
}

// A code outside the species table is named by its number, so that any typed code can be shown.
std::string AnnotationName(int32_t code) {
  // The range check keeps the table index within 0 to 255; a code of 300 gives "code 300".
  if (code < 0 || code > 255) return "code " + std::to_string(code);
  return std::string(files::SpeciesNames[code]);
}

std::string MinutePart(const files::tFilterState& f) {
  // Exact caption match: any other caption means include mode.
  const bool excluding = Ctl<Label>("ExcludeIncludeLbl").Caption() == "exclude minutes with:";
  auto word = [excluding](const char* exclude, const char* include) { return excluding ? exclude : include; };
  std::string text;
  if (f.ExcludeSedMins) text += word(" -Sed noise mins,", " only Sed noise mins,");
  if (f.ExcludeSonarMins) text += word(" -Sonar noise mins,", " only Sonar noise mins,");
  if (f.ExcludeWUTSmins) text += word(" -WUTS risk mins,", " only WUTS risk mins,");
  if (f.ExcludeDeadbandRange)
    text += word(" -Mins with deadband in ", " only Mins with deadband in ") + Text("ExcludeDeadbandFromEdit") +
            " to " + Text("ExcludeDeadbandToEdit") + ",";
  if (f.NoHiOrModInMinuteChk) text += word(" -Mins with no Hi or ModQ trains,", " only Mins with no Hi or ModQ trains,");
  if (f.MaxAngleForMinuteChk)
    text += word(" -Mins with fMax angle > ", " only Mins with fMax angle > ") + Text("AngleFilterEdit") + ",";
  // No trailing comma, so that the name stays whole when the text is trimmed.
  if (f.FilterByAnnotationCode) text += word(" -Mins without ", " only Mins with ") + AnnotationName(f.AnnotationCodeFilter);
  return text;
}

std::string MarkAndSocialPart(const files::tFilterState& f) {
  std::string text;
  if (f.MarkFilterState == files::tOnlyUnmarked) text += " marked excluded,";
  if (f.MarkFilterState == files::tOnlyMarked) text += " marked only,";
  if (f.MarkFilterState == files::TOnlyHasWave) text += " Clicks+Wave,";
  if (f.SocialCallFilterState == 1) text += " social excluded,";
  if (f.SocialCallFilterState == 2) text += " social only,";
  return text;
}

std::string TrainText(const files::tFilterState& f) {
  std::string text = "Train filters: " + QualityPart(f);
  // The defaults 0 and 15 say nothing; 2 and 15 give " RateQ 2-15, ".
  if (f.ClickRateGoodThreshold > 0 || f.ClickRateConfidenceMax < 15)
    text += " RateQ " + std::to_string(f.ClickRateGoodThreshold) + "-" + std::to_string(f.ClickRateConfidenceMax) + ", ";
  text += SpeciesPart(f);
  // Not added when the species part ends in "ALL EXCLUDED,".
  if (!EndsWith(text, "ALL EXCLUDED,") && f.SpQHiBox) text += " Good Sp ID only,";
  text += MinutePart(f) + MarkAndSocialPart(f) + ChangedPairs(kTrainValueParts);

  // Set from the numbers before the text is trimmed, so it does not depend on the wording.
  TrainFiltersBlockAll = SelectionsBlockAllTrains(f) || ValuesBlockAllTrains(f);
  // Every part ends in its separator except the annotation's, whose name must stay whole.
  if (text == "Train filters: ") text = "No train filters";
  else if (text.back() == ',' || text.back() == ' ') text.pop_back();
  if (TrainFiltersBlockAll) text += " blocks all trains";
  return text;
}

}  // namespace

// The boxes must be taken into files::Filters first, because every part below reads them from
// there.
void TF_SetFilterStrings(platform::Object*) {
  TakeFilterBoxes();
  files::SkipClickFilters = false;
  const files::tFilterState& f = files::Filters;
  // Ignoring all filters skips both builders and clears both flags; the trend hook is not called
  // on this path.
  if (f.IgnoreFilters) {
    ClickFilterText = "No click filters";
    TrainFilterText = "No train filters";
    ClickFiltersBlockAll = TrainFiltersBlockAll = false;
    UpdateFilterLabels();
    return;
  }
  ClickFilterText = ClickText(f);
  TrainFilterText = TrainText(f);
  UpdateFilterLabels();
  // The hook is optional and is called only when set.
  if (Hooks.ClearTrendFiltersConfirmed) Hooks.ClearTrendFiltersConfirmed();
}

void UpdateFilterLabels() {
  // Each also holds its text in its hint, for a window too narrow to show it whole.
  for (const auto& [name, text] : {std::pair{"ClickFiltersLbl", &ClickFilterText}, {"ExportClkFilterLbl", &ClickFilterText},
                                   {"TrainFiltersLbl", &TrainFilterText}, {"ExportTrnFilterLbl", &TrainFilterText}}) {
    Ctl<Label>(name).SetCaption(*text);
    Ctl<Label>(name).SetHint(*text);
  }
  for (const auto& [name, text] :
       {std::pair{"ClickFiltersInForceEdit", &ClickFilterText}, {"TrainFiltersInForceEdit", &TrainFilterText}}) {
    Ctl<Edit>(name).SetText(*text);
    Ctl<Edit>(name).SetHint(*text);
  }
  // Called last, because the click label's new caption changes the width the activity label must
  // stay clear of.
  FitClickFiltersLabel();
}

}  // namespace display
