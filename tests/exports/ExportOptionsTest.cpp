// The Export page's options: the controls as the program starts, the handlers that keep the data
// group and the period compatible, the separator and the exported fields, the twin boxes.

#include "exports/ExportOptions.h"

#include <gtest/gtest.h>

#include "ExportsFixture.h"
#include "exports/ExportState.h"

namespace exportstest {
namespace {

using namespace exports;
using platform::CheckBox;
using platform::RadioGroup;

// Each control is looked up by name through the fixture's program, and its caption and starting
// state are compared with the table. Captions must match exactly, so spelling and a trailing space
// both count.
TEST_F(ExportsTest, ControlsStartWithTheirCaptionsAndDefaults) {
  struct Box {
    const char* name;
    const char* caption;
    bool ticked;
  };
  // Only TABchk and ExpVN3Chk start ticked; every other box in this table must start unticked.
  const Box boxes[] = {
      {"TABchk", "tab separator", true},
      {"CSVchk", "csv files", false},
      {"DropBlanksChkBox", "omit negative time periods", false},
      {"SeparateFiles", "seperate text files", false},
      {"IncludeSpreadsheetHeaders", "include headers", false},
      {"ExportSightingsText", "include annotations", false},
      {"UseSiteCodeOnly", "site code only", false},
      {"ExportSelectedTime", "use current time selection", false},
      {"ExportSavedTime", "use end times saved in each file ", false},
      {"SearchDirectories2", "search directories for:", false},
      {"SearchDirectories3", "search directories", false},
      {"ExpVN1Chk", "VN1", false},
      {"ExpVN3Chk", "VN3", true},
      {"ExpLK1Chk", "LK1", false},
      {"ExpLK3Chk", "LK3", false},
  };
  // The loop body is the same for all fifteen boxes, so SCOPED_TRACE tags each failure with the
  // box name.
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.name);
    const auto& box = program.C<CheckBox>(b.name);
    EXPECT_EQ(box.Caption(), b.caption);
    EXPECT_EQ(box.Checked(), b.ticked);
  }
  struct Group {
    const char* name;
    const char* caption;
    std::vector<std::string> items;
    int item;
  };
  // Item lists are compared whole, so adding, removing or reordering an item fails. The last field
  // is the starting ItemIndex; for example, 3 on the period group selects "10 mins".
  const Group groups[] = {
      {"FileOrMemo", "Output to:", {"text file", "Results"}, 1},
      {"ExportTimeFormatGp", "Date format:", {"d/m/y", "y-m-d", "neither"}, 0},
      {"JulianOrMinGp", "plus", {"MinN", "Julian day", "neither"}, 0},
      {"ExpPeriodRadioGp", "Period:", {"1 second", "15 seconds", "1 min", "10 mins", "hours", "1/4 tides", "days", "all"}, 3},
  };
  for (const Group& g : groups) {
    SCOPED_TRACE(g.name);
    const auto& group = program.C<RadioGroup>(g.name);
    EXPECT_EQ(group.Caption(), g.caption);
    std::vector<std::string> items;
    // The items are copied into a std::vector so that the whole list compares in one EXPECT_EQ and
    // a failure prints both lists.
    for (int i = 0; i < group.Items().Count(); ++i) items.push_back(group.Items()[i]);
    EXPECT_EQ(items, g.items);
    EXPECT_EQ(group.ItemIndex(), g.item);
  }
  EXPECT_EQ(program.C<platform::Button>("ExportBatchBtn").Caption(), "Export from batch of files");
  EXPECT_EQ(program.C<platform::Button>("CopyExportMemoToClipBtn").Caption(), "copy  to clipboard and clear");
  EXPECT_EQ(program.C<platform::Button>("EnableSpCodesBtn").Caption(), "Enable species codes");
  EXPECT_EQ(program.C<platform::Edit>("MinIPIforRawExportEdit").Text(), "27");
  // The six ExportFile boxes start disabled. The run tests tick them only after opening files into
  // the matching slots.
  for (int n = 1; n <= 6; ++n) EXPECT_FALSE(program.C<CheckBox>("ExportFile" + std::to_string(n)).Enabled());

  // Start-up ran the handlers: the globals follow the controls, the group's help is the hint, and
  // the data-group handler enabled "seperate text files".
  EXPECT_EQ(ExportDataGroup, egDetectionsAndEnvironment);
  // ExportPeriod equals the period group's start index 3, so the period enum values double as item
  // indices of ExpPeriodRadioGp.
  EXPECT_EQ(ExportPeriod, ep10Mins);
  EXPECT_EQ(ExportSeparator, '\t');
  // FileOrMemo starts on item 1, "Results", so the global says the output goes to the memo and not
  // to a text file.
  EXPECT_FALSE(ExportToTextFile);
  EXPECT_TRUE(program.C<CheckBox>("SeparateFiles").Enabled());
  EXPECT_EQ(program.C<RadioGroup>("ExpWhatRadioGp").Hint(), kExportGroupTexts[0].Help);
  // An empty Messages() shows that running the start-up handlers raised no dialog.
  EXPECT_TRUE(Messages().empty());
}

// Each case sets a starting group, period and blank-dropping box, then changes one of the three.
// It then checks where the handlers leave all three, which messages they show, and that the
// globals and the group hint follow the controls.
TEST_F(ExportsTest, GroupAndPeriodMoveUntilTheyFit) {
  enum Kind { kGroup, kPeriod, kBlanks };
  struct Case {
    const char* what;
    int group, period;
    bool blanks;
    Kind kind;
    int value;
    int endGroup, endPeriod;
    std::vector<std::string> messages;
    bool endBlanks;
  };
  // This text repeats once for each message the handler shows; for example, "DPM with 1 second"
  // expects three copies.
  const std::string incompatible = "Time period incompatible";
  // In these cases, a period of seconds forces click counts and ticks the blanks box. A group the
  // period does not fit ends on click counts. A period too short for DP10M or DPH is refused and
  // reverts. For inflections, days becomes "all". Modal ICIs and the dev item move the period to
  // "all" without a message. The blanks box is refused for detections and for periods of seconds.
  const Case cases[] = {
      {"1 second with detections", egDetectionsAndEnvironment, ep10Mins, false, kPeriod, ep1Second, egClickCounts,
       ep1Second, {"Data for export changed to click counts (in each second)", "Seconds without clicks will not be listed"},
       true},
      {"15 seconds with DPM", egDPM, ep10Mins, false, kPeriod, ep15Seconds, egClickCounts, ep15Seconds,
       {"Data for export changed to click counts (in each 15 second period)",
        "15 second periods without clicks will not be listed"},
       true},
      {"DPM with 1 second", egClickCounts, ep1Second, true, kGroup, egDPM, egClickCounts, ep1Second,
       {incompatible, incompatible, incompatible}, true},
      {"DP10M with 1 min", egDPM, ep1Min, false, kGroup, egDP10M, egClickCounts, ep1Min, {incompatible, incompatible},
       false},
      {"DPH with 10 mins", egDPM, ep10Mins, false, kGroup, egDPH, egClickCounts, ep10Mins, {incompatible}, false},
      {"1 min with DP10M", egDP10M, ep10Mins, false, kPeriod, ep1Min, egDP10M, ep10Mins,
       {"Time period will be changed to enable export of Detection Postive 10 Minutes"}, false},
      {"10 mins with DPH", egDPH, epHours, false, kPeriod, ep10Mins, egDPH, epHours,
       {"Time period will be changed to enable export of Detection Postive Hours"}, false},
      {"days with inflections", egInflections, epAll, false, kPeriod, epDays, egInflections, epAll,
       {"Time period set to All"}, false},
      {"modal ICIs", egDPM, ep1Min, false, kGroup, egModalICIs, egModalICIs, epAll, {}, false},
      {"dev item", egDPM, epHours, false, kGroup, egDevItem, egDevItem, epAll, {}, false},
      {"clicks fit every period", egDPM, ep1Min, false, kGroup, egClickCounts, egClickCounts, ep1Min, {}, false},
      {"blanks with detections", egDetectionsAndEnvironment, epHours, false, kBlanks, 1, egDetectionsAndEnvironment,
       epHours, {"If exporting Detections and Environment this option is not available"}, false},
      {"blanks of seconds", egClickCounts, ep1Second, true, kBlanks, 0, egClickCounts, ep1Second,
       {"The number of seconds without clicks can be many millions, so this option is not available"}, true},
      {"blanks of 15 seconds", egClickCounts, ep15Seconds, true, kBlanks, 0, egClickCounts, ep15Seconds,
       {"The number of 15 seconds without clicks can be very large, so this option is not available"}, true},
      {"blanks of DPM", egDPM, epHours, false, kBlanks, 1, egDPM, epHours, {}, true},
  };
  auto& what = program.C<RadioGroup>("ExpWhatRadioGp");
  auto& period = program.C<RadioGroup>("ExpPeriodRadioGp");
  auto& blanks = program.C<CheckBox>("DropBlanksChkBox");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The ASSERTs below stop a case whose starting combination the handlers already rewrote, since
    // its expectations would then test the wrong step.
    period.SetItemIndex(epDays);
    what.SetItemIndex(c.group);
    period.SetItemIndex(c.period);
    blanks.SetChecked(c.blanks);
    ASSERT_EQ(what.ItemIndex(), c.group);
    ASSERT_EQ(period.ItemIndex(), c.period);
    ASSERT_EQ(blanks.Checked(), c.blanks);
    // Clearing the records here limits Messages() to what the step under test showed, not the
    // setup steps above.
    program.env.dialogs.ClearRecords();
    if (c.kind == kGroup) what.SetItemIndex(c.value);
    if (c.kind == kPeriod) period.SetItemIndex(c.value);
    // For a kBlanks case the value is 1 or 0, read as tick or untick.
    if (c.kind == kBlanks) blanks.SetChecked(c.value != 0);
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(what.ItemIndex(), c.endGroup);
    EXPECT_EQ(period.ItemIndex(), c.endPeriod);
    EXPECT_EQ(ExportDataGroup, c.endGroup);
    EXPECT_EQ(ExportPeriod, c.endPeriod);
    EXPECT_EQ(blanks.Checked(), c.endBlanks);
    // The hint is the Help text of kExportGroupTexts indexed by the group value, so it must follow
    // the group even when a handler moved it.
    EXPECT_EQ(what.Hint(), kExportGroupTexts[static_cast<size_t>(c.endGroup)].Help);
  }
}

// Choosing detections and environment ticks OtherCetBox and sets files::Filters.OtherCetBox with
// it. Choosing ICIs ticks "site code only" and moves the date format to item 2, "neither".
TEST_F(ExportsTest, GroupsSetTheBoxesTheyNeed) {
  program.C<CheckBox>("OtherCetBox").SetChecked(false);
  program.C<RadioGroup>("ExpWhatRadioGp").SetItemIndex(egDPM);
  program.C<RadioGroup>("ExpWhatRadioGp").SetItemIndex(egDetectionsAndEnvironment);
  EXPECT_TRUE(program.C<CheckBox>("OtherCetBox").Checked()) << "detections count every class";
  EXPECT_TRUE(files::Filters.OtherCetBox);
  program.C<RadioGroup>("ExpWhatRadioGp").SetItemIndex(egICIs);
  EXPECT_TRUE(program.C<CheckBox>("UseSiteCodeOnly").Checked());
  EXPECT_EQ(program.C<RadioGroup>("ExportTimeFormatGp").ItemIndex(), 2);
}

// The two separator boxes stay opposites: unticking either one ticks the other, and
// ExportSeparator follows whichever box is ticked.
TEST_F(ExportsTest, SeparatorBoxesMirrorEachOther) {
  auto& tab = program.C<CheckBox>("TABchk");
  auto& csv = program.C<CheckBox>("CSVchk");
  tab.SetChecked(false);
  EXPECT_TRUE(csv.Checked());
  EXPECT_EQ(ExportSeparator, ',');
  csv.SetChecked(false);
  EXPECT_TRUE(tab.Checked());
  EXPECT_EQ(ExportSeparator, '\t');
  csv.SetChecked(true);
  EXPECT_FALSE(tab.Checked());
  EXPECT_EQ(ExportSeparator, ',');

  // Text fields stay one field whatever they hold.
  const struct {
    char separator;
    const char* text;
    const char* field;
  } cases[] = {
      {',', "/data/pier, north/a.VN3", "\"/data/pier, north/a.VN3\""},
      {',', "say \"hi\"", "\"say \"\"hi\"\"\""},
      {',', "tab\tstays", "tab\tstays"},
      {',', "12.5", "12.5"},
      {'\t', "a,b", "a,b"},
      {'\t', "one\ttwo\r\nthree", "one two  three"},
  };
  // With a comma separator, a field holding a comma or a quote is wrapped in quotes with inner
  // quotes doubled, so say "hi" becomes "say ""hi""", while a tab passes through. With a tab
  // separator, commas pass, and each tab, CR or LF becomes a space, so CR LF gives two spaces.
  for (const auto& c : cases) {
    ExportSeparator = c.separator;
    EXPECT_EQ(ExportField(c.text), c.field) << c.text;
  }
  ExportSeparator = ',';
  // JoinExportFields quotes each field the same way and joins them with ExportSeparator, so "a,b"
  // and "1" give "a,b" in quotes, a comma, then 1.
  EXPECT_EQ(JoinExportFields({"a,b", "1"}), "\"a,b\",1");
}

// The two time boxes exclude each other: the one ticked last stays ticked and the other is
// unticked.
TEST_F(ExportsTest, TimeBoxesExcludeEachOtherAndSearchBoxesAgree) {
  auto& selected = program.C<CheckBox>("ExportSelectedTime");
  auto& saved = program.C<CheckBox>("ExportSavedTime");
  selected.SetChecked(true);
  saved.SetChecked(true);
  EXPECT_FALSE(selected.Checked());
  selected.SetChecked(true);
  EXPECT_FALSE(saved.Checked());

  // Ticking or unticking any of the three search boxes sets all three the same way, including the
  // box that has no caption check in the start-up table.
  const char* const twins[] = {"SearchDirectories", "SearchDirectories2", "SearchDirectories3"};
  for (const char* name : twins) {
    SCOPED_TRACE(name);
    program.C<CheckBox>(name).SetChecked(true);
    for (const char* other : twins) EXPECT_TRUE(program.C<CheckBox>(other).Checked()) << other;
    program.C<CheckBox>(name).SetChecked(false);
    for (const char* other : twins) EXPECT_FALSE(program.C<CheckBox>(other).Checked()) << other;
  }

  // FileOrMemo item 0 is a text file. "seperate text files" is enabled only while the output goes
  // to text files.
  program.C<RadioGroup>("FileOrMemo").SetItemIndex(0);
  EXPECT_TRUE(ExportToTextFile);
  EXPECT_TRUE(program.C<CheckBox>("SeparateFiles").Enabled());
  program.C<RadioGroup>("FileOrMemo").SetItemIndex(1);
  EXPECT_FALSE(ExportToTextFile);
  EXPECT_FALSE(program.C<CheckBox>("SeparateFiles").Enabled());
}

// PeriodEnd returns the last minute number of the period holding w. Minute 37 of the hour gives 39
// for 10 minutes and 59 for the hour. Position 109 in its quarter tide ends at 185, that is w+76.
// Minute 757 of the day ends at 1439. For 1 second and 1 minute, the end is w itself.
TEST(ExportPeriods, EndsAlignOnTheMinuteNumber) {
  const int32_t w = 65'395'440 + 37;  // minute 37 of a clock hour (72 + 37 of a quarter tide)
  const struct {
    int period;
    int32_t end;
  } cases[] = {{ep1Second, w},           {ep1Min, w},           {ep10Mins, w + 2},
               {epHours, w + 22},        {epQuarterTides, w + 76}, {epDays, w - 757 + 1439}};
  for (const auto& c : cases) EXPECT_EQ(PeriodEnd(c.period, w), c.end) << c.period;
  EXPECT_GT(PeriodEnd(epAll, w), 1'000'000'000);
}

}  // namespace
}  // namespace exportstest
