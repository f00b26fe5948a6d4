// The filter description texts and their "blocks all" flags, where they are shown, and the
// filter snapshot.

#include "FilterFixture.h"

#include "display/FilterControls.h"
#include "display/FilterSnapshot.h"
#include "files/SharedState.h"

#include <functional>
#include <string>

using namespace platform;
using namespace display;

namespace displaytest {
namespace {

// The train text that start-up leaves: Hi and Mod quality, the three species classes ticked, and
// good species ID only.
constexpr const char* kStartTrainText = "Train filters: Q: Hi,Mod,Species: NBHF,'Dolphins',sonar, Good Sp ID only";

TEST_F(FilterTest, TextsAfterStartUpAndWhereTheyAreShown) {
  // Start-up keeps the texts that the edits' handlers built and showed.
  EXPECT_EQ(ClickFilterText, "No click filters");
  EXPECT_EQ(TrainFilterText, kStartTrainText);
  const std::pair<const char*, const char*> shown[] = {
      {"ClickFiltersLbl", "No click filters"}, {"ExportClkFilterLbl", "No click filters"},
      {"TrainFiltersLbl", kStartTrainText},    {"ExportTrnFilterLbl", kStartTrainText}};
  for (const auto& [label, text] : shown) EXPECT_EQ(L(label).Caption(), text) << label;
  EXPECT_EQ(E("ClickFiltersInForceEdit").Text(), "No click filters");
  EXPECT_EQ(E("TrainFiltersInForceEdit").Text(), kStartTrainText);
  EXPECT_FALSE(ClickFiltersBlockAll);
  EXPECT_FALSE(TrainFiltersBlockAll);

  // Any filter edit clears SkipClickFilters, so the click filters apply again.
  files::SkipClickFilters = true;
  E("MinNcycEdit").SetText("4");
  EXPECT_FALSE(files::SkipClickFilters);
  EXPECT_EQ(E("ClickFiltersInForceEdit").Text(), "Click filter:   Duration: 4-255cyc");
  const Label& clicks = L("ClickFiltersLbl");
  // The activity label sits 50 pixels to the right of the click-filters label, in the same parent.
  EXPECT_EQ(L("CurrentActivityLbl").Left(), clicks.Left() + clicks.Width() + 50);
  EXPECT_EQ(L("CurrentActivityLbl").Parent(), clicks.Parent());
}

// Declared ahead so that TextCase's setter can take a FilterTextTest before the class is defined.
class FilterTextTest;

// A named filter setting with the two texts and both "blocks all" flags it should leave. The flags
// default to false.
struct TextCase {
  const char* what;
  std::function<void(FilterTextTest&)> set;
  const char* clickText;
  const char* trainText;
  bool clicksBlocked = false;
  bool trainsBlocked = false;
};

// Each case starts from a fresh window.
class FilterTextTest : public FilterTest {
 public:
  // Start() builds a fresh window for each case, so no case sees the edits of the one before.
  void Run(const TextCase& c) {
    SCOPED_TRACE(c.what);
    Start();
    c.set(*this);
    EXPECT_EQ(ClickFilterText, c.clickText);
    EXPECT_EQ(TrainFilterText, c.trainText);
    EXPECT_EQ(ClickFiltersBlockAll, c.clicksBlocked);
    EXPECT_EQ(TrainFiltersBlockAll, c.trainsBlocked);
  }
  using FilterTest::E;
  using FilterTest::L;
  using FilterTest::Tick;
};

TEST_F(FilterTextTest, TextsAsTheFiltersStand) {
  const TextCase cases[] = {
      {"start-up (rebuilt)", [](FilterTextTest&) { TF_SetFilterStrings(F); }, "No click filters", kStartTrainText},
      {"frequency band that passes nothing",
       [](FilterTextTest& t) {
         // Setting min 120 before max 100 leaves a band that passes nothing, marked with "blocks
         // all clicks".
         t.E("MinKHzEdit").SetText("120");
         t.E("MaxKHzEdit").SetText("100");
       },
       "Click filter:   Freq: 120-100kHz blocks all clicks", kStartTrainText, true},
      {"a text that is not a number, as typed", [](FilterTextTest& t) { t.E("MinKHzEdit").SetText("1o0"); },
       "Click filter:   Freq: 1o0-255kHz", kStartTrainText},
      {"click parts in order",
       [](FilterTextTest& t) {
         // The edits are set in a different order from the text's fixed order: excluded band,
         // duration, amplitude, NBHFindex.
         t.E("MaxNBHFindexEdit").SetText("20");
         t.E("MaxAmplitudeEdit").SetText("500");
         t.E("MinNcycEdit").SetText("3");
         t.E("KHZbandToEdit").SetText("110");
         t.E("KHZbandFromEdit").SetText("100");
       },
       "Click filter:   kHz 100-110 excluded,  Duration: 3-255cyc,  Amplitude: 1-500,  NBHFindex: 0-20",
       kStartTrainText},
      {"no quality box",
       [](FilterTextTest& t) {
         // With no quality box ticked, only the train text blocks all; the click text is
         // unchanged.
         t.Tick("qHiBox", false);
         t.Tick("QLoBox", false);
       },
       "No click filters", "Train filters: Q: ALL EXCLUDED,Species: NBHF,'Dolphins',sonar, Good Sp ID only blocks all trains",
       false, true},
      {"no species box",
       [](FilterTextTest& t) {
         for (const char* box : {"NBHFbox", "OtherCetBox", "SonarBox"}) t.Tick(box, false);
       },
       "No click filters", "Train filters: Q: Hi,Mod,Species: ALL EXCLUDED blocks all trains", false, true},
      {"everything kept",
       [](FilterTextTest& t) {
         for (const char* box : {"UnclassedSpBox", "AllQClass"}) t.Tick(box);  // "unclassed" unticks "allQ"
       },
       "No click filters", "No train filters"},
      {"ignore all filters",
       [](FilterTextTest& t) {
         // Ignoring overrides two blocking settings at once: both texts read "No ... filters".
         t.E("MinKHzEdit").SetText("120");
         t.E("MaxKHzEdit").SetText("100");
         t.Tick("qHiBox", false);
         t.Tick("QLoBox", false);
         t.Tick("IgnoreFilters");
       },
       "No click filters", "No train filters"},
      {"rate quality, excluding minutes, marks, social trains and train values",
       [](FilterTextTest& t) {
         // A threshold of 2 shows as "RateQ 2-15", where 15 is the design confidence maximum.
         t.E("ClickRateGoodThresholdEdit").SetText("2");
         for (const char* box : {"FilterByAnnotationCode", "MaxAngleForMinuteChk", "ExcludeDeadbandRange",
                                 "ExcludeSedMins", "ExcludeMarkedMinutes"})
           t.Tick(box);
         t.E("AnnotationCodeFilterEdit").SetText("142");
         t.E("MinNinEdit").SetText("10");
         t.E("tExcludeKHZfromEdit").SetText("100");
         // Two clicks on the marked label and three on the social label (states 0, 1, 2) reach
         // "social only".
         t.L("MarkedTrainLbl").Click();
         t.L("MarkedTrainLbl").Click();
         for (int i = 0; i < 3; ++i) t.L("SocialTrainLbl").Click();
       },
       "No click filters",
       "Train filters: Q: Hi,Mod, RateQ 2-15, Species: NBHF,'Dolphins',sonar, Good Sp ID only, -Sed noise mins,"
       " -Mins with deadband in 0 to 8, -Mins with fMax angle > 180, -Mins without Harbour Porpoise marked only,"
       " social only, TrainAvkHzFrom: 100-255, N Clx in train: 10-9999"},
      // The annotation part has no comma of its own: as the last part it keeps its name whole, and
      // a code outside the species table is named by its number.
      {"including minutes, an annotation code beyond the table",
       [](FilterTextTest& t) {
         // In include mode, the minute parts read "only ..." instead of "-...".
         t.L("ExcludeIncludeLbl").Click();
         for (const char* box : {"ExcludeSonarMins", "NoHiOrModInMinuteChk", "FilterByAnnotationCode"}) t.Tick(box);
         t.E("AnnotationCodeFilterEdit").SetText("300");
         TF_SetFilterStrings(F);
       },
       "No click filters",
       "Train filters: Q: Hi,Mod,Species: NBHF,'Dolphins',sonar, Good Sp ID only, only Sonar noise mins, only Mins"
       " with no Hi or ModQ trains, only Mins with code 300"},
      {"train values that pass nothing",
       [](FilterTextTest& t) {
         // 16 above the confidence maximum of 15 blocks all trains, and an NBHF index of 40 above
         // 32 blocks all clicks.
         t.E("ClickRateGoodThresholdEdit").SetText("16");
         t.E("MinNBHFindexEdit").SetText("40");
       },
       "Click filter:   NBHFindex: 40-32 blocks all clicks",
       "Train filters: Q: Hi,Mod, RateQ 16-15, Species: NBHF,'Dolphins',sonar, Good Sp ID only blocks all trains", true,
       true},
  };
  for (const TextCase& c : cases) Run(c);
}

TEST_F(FilterTest, ASnapshotRestoresTheFiltersThroughTheirControls) {
  E("MinKHzEdit").SetText("100");
  Tick("DoubtfulBox");
  L("MarkedTrainLbl").Click();
  // MinClxInEnc is set before saving, so the snapshot is seen to copy it.
  MinClxInEnc = 7;
  TF_SetFilterStrings(F);
  const std::string clickText = ClickFilterText, trainText = TrainFilterText;
  // SaveFilterSet fills SavedFilterSet, and a copy is kept for the comparison at the end.
  SaveFilterSet();
  const tFilterSet saved = SavedFilterSet;
  EXPECT_EQ(saved.MinKHz, 100);
  EXPECT_TRUE(saved.DoubtfulBox);
  EXPECT_EQ(saved.MarkFilterState, 1);
  EXPECT_EQ(saved.MinClxInEnc, 7);
  EXPECT_EQ(saved.MaxPRF, 2500);

  // Ignoring, edits, boxes, labels, the amplitude display and MinClxInEnc are all changed, so the
  // restore has something to undo in each.
  Tick("IgnoreFilters");
  for (const char* edit : {"MinKHzEdit", "MaxNcycEdit", "MinTrainAvNcycEdit", "MaxPRFedit", "tAvSPLMaxEdit",
                           "ClickRateConfidenceMaxEdit"})
    E(edit).SetText("9");
  for (const char* box : {"qHiBox", "DoubtfulBox", "SonarBox", "SpQHiBox"}) Box(box).Click();
  Tick("AllQClass");
  L("MarkedTrainLbl").Click();
  L("SocialTrainLbl").Click();
  L("SocialTrainLbl").Click();
  C<RadioGroup>("AmplitudeDisplayRadioGp").SetItemIndex(2);
  MinClxInEnc = 9;

  // The restore goes through the controls: ignoring is unticked, the greyed boxes come back and
  // both texts match those saved.
  RestoreFilterSet();
  EXPECT_FALSE(Box("IgnoreFilters").Checked());
  EXPECT_TRUE(Box("qHiBox").Enabled());  // the boxes ignoring greyed out are back
  EXPECT_EQ(MinClxInEnc, 9);             // copied, never restored
  EXPECT_EQ(files::AmpDisplayType, files::taExtrapolated);
  EXPECT_EQ(L("MarkedTrainLbl").Caption(), "marked trains excluded");
  EXPECT_EQ(ClickFilterText, clickText);
  EXPECT_EQ(TrainFilterText, trainText);
  // A second save equals the first except for MinClxInEnc, which the restore does not take back.
  SaveFilterSet();
  tFilterSet expected = saved;
  expected.MinClxInEnc = 9;
  EXPECT_EQ(SavedFilterSet, expected);
}

}  // namespace
}  // namespace displaytest
