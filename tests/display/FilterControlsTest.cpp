// The filter controls: every edit into its filter value, the boxes and labels with their cascades,
// the clear buttons and the fish-tag preset.

#include "FilterFixture.h"

#include "display/FilterControls.h"
#include "display/SpeciesSlots.h"
#include "files/SharedState.h"

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

using namespace platform;
using namespace display;
using files::tFilterState;

namespace displaytest {
namespace {

// One row for each filter edit: the control's name, the tFilterState member it writes, and how
// that edit is expected to behave. The defaulted fields hold the behaviour most edits share, so a
// row lists only where its edit differs.
struct EditRow {
  const char* edit;
  // Member pointer read as files::Filters.*value, so one loop can check every edit's own field in
  // the shared filter state.
  int32_t tFilterState::*value;
  // Parsed with std::stoi after a double-click, so it must be a whole number in decimal.
  const char* noFilter;               // the design text, which a double-click restores
  std::optional<int32_t> notANumber;  // none: the text is refused and the value stays
  bool rebuilds = true;               // a change rebuilds the texts
  bool dblClickRebuilds = false;      // so does every double-click
  int32_t from300 = 300;              // what "300" gives
};

// An empty optional, named so that a row reads as refusing the text. Such rows expect the message
// "'x' is not a valid integer value" and an unchanged value.
constexpr std::optional<int32_t> kRefused;

// The notANumber column is not always the design text: MinPRFedit and tAvSPLMinEdit get 0 where
// the design shows "1", and AngleFilterEdit gets 0 where it shows "180". Only the two TrainAvNcyc
// rows turn "300" into 255. Only the NBHFindex and deadband rows rebuild on each double-click, and
// the two ExcludePRF rows and AnnotationCodeFilterEdit do not rebuild on a change.
const EditRow kEditRows[] = {
    {"MinKHzEdit", &tFilterState::MinKHz, "0", 255},
    {"MaxKHzEdit", &tFilterState::MaxKHz, "255", 255},
    {"KHZbandFromEdit", &tFilterState::KhzBandFrom, "255", 255},
    {"KHZbandToEdit", &tFilterState::KhzBandTo, "255", 255},
    {"MinNcycEdit", &tFilterState::MinNcyc, "0", 0},
    {"MaxNcycEdit", &tFilterState::MaxNcyc, "255", 255},
    {"MinAmplitudeEdit", &tFilterState::MinAmplitude, "1", 1},
    {"MaxAmplitudeEdit", &tFilterState::MaxAmplitude, "9999", 9999},
    {"MinNBHFindexEdit", &tFilterState::MinNBHFindex, "0", 0, true, true},
    {"MaxNBHFindexEdit", &tFilterState::MaxNBHFindex, "32", 32, true, true},
    {"MinTrainKHZedit", &tFilterState::MinTrainKHZ, "0", 0},
    {"MaxTrainKHZedit", &tFilterState::MaxTrainKHZ, "255", 255},
    {"tExcludeKHZfromEdit", &tFilterState::tExcludeKHZfrom, "255", 255},
    {"tExcludeKHZtoEdit", &tFilterState::tExcludeKHZto, "255", kRefused},
    {"MinTrainAvNcycEdit", &tFilterState::MinTrainAvNcyc, "0", 0, true, false, 255},
    {"MaxTrainAvNcycEdit", &tFilterState::MaxTrainAvNcyc, "255", 255, true, false, 255},
    {"MinNinEdit", &tFilterState::MinNin, "5", 5},
    {"MaxNinEdit", &tFilterState::MaxNin, "9999", 9999},
    {"MinPRFedit", &tFilterState::MinPRF, "1", 0},
    {"MaxPRFedit", &tFilterState::MaxPRF, "2500", 2000},
    {"ExcludePRFfromEdit", &tFilterState::ExcludePRFfrom, "2500", 2500, false},
    {"ExcludePRFtoEdit", &tFilterState::ExcludePRFto, "2500", 2500, false},
    {"tAvSPLMinEdit", &tFilterState::tAvSPLMin, "1", 0},
    {"tAvSPLMaxEdit", &tFilterState::tAvSPLMax, "9999", 9999},
    {"MinAvBWEdit", &tFilterState::MinAvBW, "0", 0},
    {"MaxAvBWEdit", &tFilterState::MaxAvBW, "31", 31},
    {"MinAvPkAtEdit", &tFilterState::MinAvPkAt, "0", kRefused},
    {"MaxAvPkAtEdit", &tFilterState::MaxAvPkAt, "16", 16},
    {"MinWUTSriskEdit", &tFilterState::MinWUTSrisk, "0", 0},
    {"MaxWUTSriskEdit", &tFilterState::MaxWUTSrisk, "7", 7},
    {"ClickRateGoodThresholdEdit", &tFilterState::ClickRateGoodThreshold, "0", 0},
    {"ClickRateConfidenceMaxEdit", &tFilterState::ClickRateConfidenceMax, "15", 15},
    {"ExcludeDeadbandFromEdit", &tFilterState::ExcludeDeadbandFrom, "0", 0, true, true},
    {"ExcludeDeadbandToEdit", &tFilterState::ExcludeDeadbandTo, "8", 8, true, true},
    {"AngleFilterEdit", &tFilterState::MaxMinuteAngle, "180", 0},
    {"AnnotationCodeFilterEdit", &tFilterState::AnnotationCodeFilter, "0", 0, false},
};

// Each row runs in one sequence on the same window: design text, "6", "300", "-4", "x", then two
// double-clicks. Each step starts from the value the step before left behind.
TEST_F(FilterTest, EveryFilterEditSetsItsValue) {
  for (const EditRow& row : kEditRows) {
    SCOPED_TRACE(row.edit);
    Edit& edit = E(row.edit);
    // A lambda so that each check reads the live value after the latest edit, not a copy taken
    // before it.
    auto value = [&] { return files::Filters.*row.value; };
    EXPECT_EQ(edit.Text(), row.noFilter);

    // trendResets is raised by the fixture's hook once per rebuild of the filter texts, so the
    // difference counts the rebuilds caused by one SetText.
    int resets = trendResets;
    edit.SetText("6");
    EXPECT_EQ(value(), 6);
    EXPECT_EQ(trendResets - resets, row.rebuilds ? 1 : 0);
    edit.SetText("300");
    EXPECT_EQ(value(), row.from300);
    edit.SetText("-4");  // outside the byte values: kept, and the tests and texts hold
    EXPECT_EQ(value(), -4);

    // The dialog log is cleared first, so that only a message caused by "x" is seen.
    env.dialogs.ClearRecords();
    resets = trendResets;
    // The train text is copied so that a refused text can be shown to leave the texts unbuilt.
    const std::string trainText = TrainFilterText;
    edit.SetText("x");
    // For an accepted "x", the value becomes the row's fallback without any message. For a refused
    // one, the -4 from the step before stays.
    if (row.notANumber) {
      EXPECT_EQ(value(), *row.notANumber);
      EXPECT_TRUE(env.dialogs.Messages().empty());
    } else {
      EXPECT_EQ(value(), -4);
      EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{"'x' is not a valid integer value"});
      EXPECT_EQ(trendResets, resets);
      EXPECT_EQ(TrainFilterText, trainText);
    }

    // A double-click writes the design text back, and through it the value: for MaxPRFedit, "2500"
    // gives 2500 even after "x" had set 2000.
    edit.DblClick();
    EXPECT_EQ(edit.Text(), row.noFilter);
    EXPECT_EQ(value(), std::stoi(row.noFilter));
    // The second double-click puts the same text back, so only rows with dblClickRebuilds show a
    // rebuild here.
    resets = trendResets;
    edit.DblClick();  // the text is already there
    EXPECT_EQ(trendResets - resets, row.dblClickRebuilds ? 1 : 0);
  }
}

// MinAvPkAtEdit refuses non-numbers, so "abc" leaves MinAvPkAt at 3, and the later MaxAvPkAtEdit
// still takes effect.
TEST_F(FilterTest, ARefusedTextDoesNotStopTheEditsSetAfterIt) {
  E("MinAvPkAtEdit").SetText("3");
  E("MinAvPkAtEdit").SetText("abc");
  E("MaxAvPkAtEdit").SetText("9");
  EXPECT_EQ(files::Filters.MinAvPkAt, 3);
  EXPECT_EQ(files::Filters.MaxAvPkAt, 9);
  // The train text is built from the edits' texts, not the stored values: it shows "abc-9" while
  // MinAvPkAt holds 3.
  EXPECT_NE(TrainFilterText.find(" Train avPkAt: abc-9"), std::string::npos) << TrainFilterText;
}

// Every box's tick and its value in files::Filters, compared after any change.
void ExpectFiltersFollowTheBoxes(const std::function<CheckBox&(std::string_view)>& box) {
  // Pairs a box's control name with the bool member of tFilterState that the box's handler must
  // keep in step.
  struct Field {
    const char* box;
    bool tFilterState::*value;
  };
  static const Field kFields[] = {
      {"qHiBox", &tFilterState::qHiBox},
      {"QLoBox", &tFilterState::QLoBox},
      {"DoubtfulBox", &tFilterState::DoubtfulBox},
      {"VdoubtfulBox", &tFilterState::VdoubtfulBox},
      {"AllQClass", &tFilterState::AllQClass},
      {"NBHFbox", &tFilterState::NBHFbox},
      {"OtherCetBox", &tFilterState::OtherCetBox},
      {"UnclassedSpBox", &tFilterState::UnclassedSpBox},
      {"SonarBox", &tFilterState::SonarBox},
      {"SpQHiBox", &tFilterState::SpQHiBox},
      {"IgnoreFilters", &tFilterState::IgnoreFilters},
      {"ExcludeSonarMins", &tFilterState::ExcludeSonarMins},
      {"ExcludeWUTSmins", &tFilterState::ExcludeWUTSmins},
      {"ExcludeSedMins", &tFilterState::ExcludeSedMins},
      {"ExcludeDeadbandRange", &tFilterState::ExcludeDeadbandRange},
      {"NoHiOrModInMinuteChk", &tFilterState::NoHiOrModInMinuteChk},
      {"MaxAngleForMinuteChk", &tFilterState::MaxAngleForMinuteChk},
      {"ExcludeMarkedMinutes", &tFilterState::ExcludeMarkedMinutes},
      {"FilterByAnnotationCode", &tFilterState::FilterByAnnotationCode},
  };
  // Every box is checked after each click, so a cascade that unticks another box without updating
  // its field shows up as a mismatch.
  for (const Field& f : kFields) EXPECT_EQ(files::Filters.*f.value, box(f.box).Checked()) << f.box;
  // EncSpBoxes[0] belongs to the unclassed encounter box, and indices 1 to 6 belong to Sp1Box to
  // Sp6Box.
  EXPECT_EQ(files::Filters.EncSpBoxes[0], box("EncSpUnclassedBox").Checked());
  for (int k = 1; k <= 6; ++k)
    EXPECT_EQ(files::Filters.EncSpBoxes[k], box("Sp" + std::to_string(k) + "Box").Checked()) << k;
}

TEST_F(FilterTest, TheReadersSeeEveryBoxAsItIsShown) {
  // Six codes are registered so that every species box, Sp1Box to Sp6Box, has a species and can be
  // clicked.
  for (int code = 22; code <= 27; ++code) RegisterEncounterSpecies(1, code, "sp" + std::to_string(code));
  const auto box = [this](std::string_view name) -> CheckBox& { return Box(name); };
  // Some names appear twice ("OtherCetBox", "IgnoreFilters"), so a box is also checked after it is
  // clicked back off.
  const char* const walk[] = {
      "qHiBox",         "QLoBox",           "DoubtfulBox",      "VdoubtfulBox",         "AllQClass",
      "UnclassedSpBox", "NBHFbox",          "OtherCetBox",      "SonarBox",             "SpQHiBox",
      "Sp3Box",         "EncSpUnclassedBox", "Sp6Box",          "OtherCetBox",          "IgnoreFilters",
      "IgnoreFilters",  "ExcludeSonarMins", "ExcludeWUTSmins",  "ExcludeSedMins",       "ExcludeDeadbandRange",
      "NoHiOrModInMinuteChk", "MaxAngleForMinuteChk", "ExcludeMarkedMinutes", "FilterByAnnotationCode", "Sp1Box"};
  for (const char* name : walk) {
    SCOPED_TRACE(name);
    Box(name).Click();  // with whatever cascade it starts
    ExpectFiltersFollowTheBoxes(box);
  }
  ClearSpeciesSlot(1);  // code unticks its box
  ExpectFiltersFollowTheBoxes(box);
}

// Registering two species gives Sp2Box the second one, "Orca", which the train text then names.
TEST_F(FilterTest, EncounterSpeciesBoxesTakeOverFromTheSpeciesClasses) {
  RegisterEncounterSpecies(1, 23, "Beluga");
  RegisterEncounterSpecies(1, 24, "Orca");
  // Ticking an encounter species turns on EncSpInUse, clears the species-class boxes and ticks
  // AllQClass, as the checks below show.
  Tick("Sp2Box");
  EXPECT_TRUE(files::Filters.EncSpInUse);
  for (const char* name : {"NBHFbox", "OtherCetBox", "SonarBox", "UnclassedSpBox"}) EXPECT_FALSE(Box(name).Checked()) << name;
  EXPECT_TRUE(Box("AllQClass").Checked());
  EXPECT_EQ(TrainFilterText, "Train filters: Species: Orca, Good Sp ID only");
  EXPECT_TRUE(env.dialogs.Messages().empty());  // no file open to warn about

  // Ticking a species class hands the selection back: EncSpInUse goes off and the encounter box
  // and AllQClass are unticked.
  Tick("NBHFbox");
  EXPECT_FALSE(files::Filters.EncSpInUse);
  EXPECT_FALSE(Box("Sp2Box").Checked());
  EXPECT_FALSE(Box("AllQClass").Checked());
  EXPECT_EQ(TrainFilterText, "Train filters: Q: Hi,Mod,Species: NBHF, Good Sp ID only");

  // Open files without encounter species are pointed out; unticking the last box leaves the
  // selection on, but no longer for every quality class.
  OpenVn1(1);
  // OpenVn1(1) opens a file with no encounter classification, which is why this tick raises the
  // note.
  Tick("EncSpUnclassedBox");
  EXPECT_EQ(env.dialogs.Messages(),
            std::vector<std::string>{"Note: none of the open files have any encounter classification"});
  Tick("EncSpUnclassedBox", false);
  EXPECT_TRUE(files::Filters.EncSpInUse);
  EXPECT_FALSE(Box("AllQClass").Checked());
  // With the selection on and no encounter box ticked, the train filters pass nothing.
  EXPECT_TRUE(TrainFiltersBlockAll);
}

TEST_F(FilterTest, QualityBoxes) {
  Tick("AllQClass");
  EXPECT_TRUE(env.dialogs.Messages().empty());  // Lo and ?/echo were not kept
  Tick("QLoBox", false);
  EXPECT_TRUE(Box("AllQClass").Checked());  // only "Hi" unticks "allQ"
  Tick("qHiBox", false);
  EXPECT_FALSE(Box("AllQClass").Checked());

  // All four quality boxes are ticked, so ticking AllQClass afterwards changes nothing and only
  // shows the message.
  for (const char* name : {"qHiBox", "QLoBox", "DoubtfulBox", "VdoubtfulBox"}) Tick(name);
  Tick("AllQClass");
  EXPECT_EQ(env.dialogs.Messages(),
            std::vector<std::string>{"At present this has no effect \r\nas all Q classes are already selected"});
}

TEST_F(FilterTest, UnclassedTrainsCannotBeKeptForGoodSpeciesOnly) {
  // Ticking UnclassedSpBox clears the good-species-only box, both on screen and in files::Filters.
  Tick("UnclassedSpBox");
  EXPECT_FALSE(Box("SpQHiBox").Checked());
  EXPECT_FALSE(files::Filters.SpQHiBox);
  Tick("SpQHiBox");
  EXPECT_TRUE(Box("UnclassedSpBox").Checked());  // the other way round nothing cascades
}

TEST_F(FilterTest, IgnoringAllFilters) {
  RegisterEncounterSpecies(1, 23, "Beluga");
  auto& ignore = Box("IgnoreFilters");
  EXPECT_EQ(ignore.GetFont().Color, clRed);  // not the green of the other boxes
  EXPECT_EQ(Box("qHiBox").GetFont().Color, Rgb(40, 90, 0));
  const char* const greyed[] = {"qHiBox",   "QLoBox",           "DoubtfulBox", "VdoubtfulBox",
                                "NBHFbox",  "OtherCetBox",      "UnclassedSpBox", "SonarBox",
                                "Sp1Box",   "EncSpUnclassedBox"};
  // Min 120 above max 100 makes the click filter block everything. The ASSERT makes sure this is
  // true before ignoring is switched on, so its clearing of the flag is meaningful.
  E("MinKHzEdit").SetText("120");
  E("MaxKHzEdit").SetText("100");
  ASSERT_TRUE(ClickFiltersBlockAll);
  const int resets = trendResets;

  // Ignoring tints the shape, hides the "more" label, greys the species and quality boxes and
  // reduces both texts to "No ... filters", without a rebuild reset.
  ignore.Click();
  EXPECT_EQ(C<Shape>("IgnoreFiltersShape").GetBrush().Color, clAqua);
  EXPECT_FALSE(L("ViewMoreFiltersLbl").Visible());
  for (const char* name : greyed) EXPECT_FALSE(Box(name).Enabled()) << name;
  EXPECT_TRUE(Box("AllQClass").Enabled());
  EXPECT_TRUE(Box("SpQHiBox").Enabled());
  EXPECT_EQ(ClickFilterText, "No click filters");
  EXPECT_EQ(TrainFilterText, "No train filters");
  EXPECT_FALSE(ClickFiltersBlockAll);
  EXPECT_EQ(L("ClickFiltersLbl").Caption(), "No click filters");
  EXPECT_EQ(trendResets, resets);  // the trend window keeps its confirmation

  // Switching ignoring off restores the tint, the label and the boxes, and the real filters, so
  // the click filter blocks all again. This takes one rebuild.
  ignore.Click();
  EXPECT_EQ(C<Shape>("IgnoreFiltersShape").GetBrush().Color, RgbHex(0xEBFFEB));
  EXPECT_TRUE(L("ViewMoreFiltersLbl").Visible());
  for (const char* name : greyed) EXPECT_TRUE(Box(name).Enabled()) << name;
  EXPECT_FALSE(Box("Sp2Box").Enabled());  // a free slot has no species to select
  EXPECT_TRUE(ClickFiltersBlockAll);
  EXPECT_EQ(trendResets, resets + 1);
}

TEST_F(FilterTest, MarkedTrainsCycleThroughFourStates) {
  struct Step {
    files::tMarkFilterState state;
    const char* caption;
    Color colour;
  } const steps[] = {
      {files::tOnlyUnmarked, "marked trains excluded", clRed},
      {files::tOnlyMarked, "marked trains only", clRed},
      {files::TOnlyHasWave, "Clicks with wave only", clRed},
      {files::tAll, "marked trains included", RgbHex(0x005A28)},
  };
  // Each click moves to the next state in the order of steps. The fourth click returns to tAll
  // with the green caption colour.
  for (const Step& s : steps) {
    L("MarkedTrainLbl").Click();
    EXPECT_EQ(files::Filters.MarkFilterState, s.state);
    EXPECT_EQ(L("MarkedTrainLbl").Caption(), s.caption);
    EXPECT_EQ(L("MarkedTrainLbl").GetFont().Color, s.colour);
  }
  TF_SetMarkedTrainState(7);  // stored, the label left alone
  EXPECT_EQ(files::Filters.MarkFilterState, 7);
  EXPECT_EQ(L("MarkedTrainLbl").Caption(), "marked trains included");
}

TEST_F(FilterTest, SocialTrainsAndMinuteModeCycle) {
  // The start-up caption says "calls", while the cycle's captions say "trains". The first click
  // sets state 0.
  EXPECT_EQ(L("SocialTrainLbl").Caption(), "Social calls included");
  const std::pair<int, const char*> social[] = {
      {0, "Social trains included"}, {1, "Social trains excluded"}, {2, "Social trains only"}, {0, "Social trains included"}};
  for (const auto& [state, caption] : social) {
    L("SocialTrainLbl").Click();
    EXPECT_EQ(files::Filters.SocialCallFilterState, state);
    EXPECT_EQ(L("SocialTrainLbl").Caption(), caption);
  }

  // The minute filter starts in exclude mode, and each click on the label toggles it.
  EXPECT_TRUE(files::Filters.MinuteFilterExcludes);
  L("ExcludeIncludeLbl").Click();
  EXPECT_FALSE(files::Filters.MinuteFilterExcludes);
  EXPECT_EQ(L("ExcludeIncludeLbl").Caption(), "include only minutes with:");
  L("ExcludeIncludeLbl").Click();
  EXPECT_TRUE(files::Filters.MinuteFilterExcludes);
  EXPECT_EQ(L("ExcludeIncludeLbl").Caption(), "exclude minutes with:");
}

TEST_F(FilterTest, NoNbhfClearsNoDolphins) {
  // Ticking NoNBHF unticks NoDOL but leaves NoSON ticked, and while NoNBHF stays ticked, NoDOL
  // cannot be ticked again.
  Tick("NoDOL");
  Tick("NoSON");
  Tick("NoNBHF");
  EXPECT_FALSE(Box("NoDOL").Checked());
  EXPECT_TRUE(Box("NoSON").Checked());
  Tick("NoDOL");  // not while "No NBHF" is ticked
  EXPECT_FALSE(Box("NoDOL").Checked());
}

TEST_F(FilterTest, ClearButtonsLeaveTheSelectionsAlone) {
  // "3" is typed into edits of both groups, so each clear button can be seen to reset only its own
  // group.
  for (const char* name : {"MinKHzEdit", "MaxNBHFindexEdit", "MinTrainKHZedit", "ExcludePRFtoEdit", "MaxAvPkAtEdit",
                           "ClickRateConfidenceMaxEdit", "ExcludeDeadbandToEdit", "AngleFilterEdit",
                           "AnnotationCodeFilterEdit"})
    E(name).SetText("3");
  for (const char* name : {"DoubtfulBox", "UnclassedSpBox", "ExcludeSedMins", "ExcludeDeadbandRange",
                           "MaxAngleForMinuteChk", "ExcludeMarkedMinutes", "FilterByAnnotationCode"})
    Tick(name);
  // One marked click and two social clicks move both states away from the start-up, so the
  // snapshot below holds values a clear could reset.
  L("MarkedTrainLbl").Click();
  L("SocialTrainLbl").Click();
  L("SocialTrainLbl").Click();
  L("ExcludeIncludeLbl").Click();
  // The quality and species selections and the marked and social states, which no clear button may
  // change.
  const auto selections = [] {
    const tFilterState& f = files::Filters;
    return std::tuple{f.qHiBox, f.DoubtfulBox, f.UnclassedSpBox, f.SpQHiBox, f.NBHFbox, f.MarkFilterState,
                      f.SocialCallFilterState};
  };
  const auto before = selections();

  // Only the click edits return to their design texts, so MinTrainKHZedit keeps "3". The page
  // control is hidden.
  C<Button>("RemoveClickFiltersBtn").Click();
  EXPECT_EQ(E("MinKHzEdit").Text(), "0");
  EXPECT_EQ(E("MaxNBHFindexEdit").Text(), "32");
  EXPECT_EQ(E("MinTrainKHZedit").Text(), "3");
  EXPECT_FALSE(C<PageControl>("pp").Visible());

  // The train edits return to their design texts, but AngleFilterEdit keeps "3", which only the
  // full clear resets.
  C<Button>("RemoveTrainFiltersBtn").Click();
  for (const auto& [name, text] : {std::pair{"MinTrainKHZedit", "0"}, std::pair{"ExcludePRFtoEdit", "2500"},
                                   std::pair{"MaxAvPkAtEdit", "16"}, std::pair{"ClickRateConfidenceMaxEdit", "15"}})
    EXPECT_EQ(E(name).Text(), text) << name;
  EXPECT_EQ(E("AngleFilterEdit").Text(), "3");
  EXPECT_TRUE(C<PageControl>("pp").Visible());  // the pages show what was cleared

  // IgnoreFilters is ticked first, so the full clear is seen to untick it too.
  Tick("IgnoreFilters");
  C<Button>("ClearAllFiltersBtn").Click();
  EXPECT_FALSE(Box("IgnoreFilters").Checked());
  for (const char* name : {"ExcludeSedMins", "ExcludeDeadbandRange", "MaxAngleForMinuteChk", "ExcludeMarkedMinutes",
                           "FilterByAnnotationCode"})
    EXPECT_FALSE(Box(name).Checked()) << name;
  EXPECT_EQ(L("ExcludeIncludeLbl").Caption(), "exclude minutes with:");
  EXPECT_TRUE(files::Filters.MinuteFilterExcludes);
  // The full clear resets the minute exclusion values and mode, while the compared selections stay
  // as they were.
  EXPECT_EQ(files::Filters.ExcludeDeadbandTo, 8);
  EXPECT_EQ(files::Filters.MaxMinuteAngle, 180);
  EXPECT_EQ(files::Filters.AnnotationCodeFilter, 0);
  EXPECT_EQ(selections(), before);

  // MaxNcyc is set to 40 first, so the preset is seen to put it back to 255.
  E("MaxNcycEdit").SetText("40");
  // The preset sets 66 to 72 kHz and at least 20 cycles, and changes no selection.
  C<Button>("FilterForFishTagsBtn").Click();
  EXPECT_EQ(files::Filters.MinKHz, 66);
  EXPECT_EQ(files::Filters.MaxKHz, 72);
  EXPECT_EQ(files::Filters.MinNcyc, 20);
  EXPECT_EQ(files::Filters.MaxNcyc, 255);
  EXPECT_EQ(ClickFilterText, "Click filter:   Freq: 66-72kHz,  Duration: 20-255cyc");
  EXPECT_EQ(selections(), before);
}

TEST_F(FilterTest, MoreLeadsToTheFilterEditsAndTheTidalOffsetIsSet) {
  auto& pp = C<PageControl>("pp");
  // Another page is made active first, so the label's switch to FilesAndDisplay is visible.
  pp.SetActivePage(&C<TabSheet>("About"));
  L("ViewMoreFiltersLbl").Click();
  EXPECT_TRUE(pp.Visible());
  EXPECT_EQ(pp.ActivePage()->Name(), "FilesAndDisplay");
  EXPECT_EQ(E("MinKHzEdit").Parent(), pp.ActivePage());

  E("TidalOffsetEdit").SetText("45");
  EXPECT_EQ(files::Filters.TidalOffset, 45);
  // A text that is not a whole number sets the offset to 0 rather than keeping 45.
  E("TidalOffsetEdit").SetText("4h");
  EXPECT_EQ(files::Filters.TidalOffset, 0);
}

}  // namespace
}  // namespace displaytest
