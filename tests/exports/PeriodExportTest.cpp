// The period data export over a three-hour VN3 file and its LK3 twin, every row worked out by
// hand from the description of the file below.

#include "exports/PeriodExport.h"

#include <gtest/gtest.h>

#include "ExportsFixture.h"
#include "exports/ExportOptions.h"
#include "exports/ExportOutput.h"
#include "files/RecordStream.h"
#include "files/SpeciesTable.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "support/LkFileBuilder.h"
#include "support/TableCheck.h"
#include "support/VnFileBuilder.h"

namespace exportstest {
namespace {

using namespace exports;
using platform::CheckBox;
using platform::RadioGroup;

constexpr uint8_t kNBHF = 0, kDolphin = 1, kSonar = 3;

// The clicks of one train of the minute, as the classifier writes them.
std::vector<ts::VnItem> TrainClicks(uint8_t train, uint8_t spClass, std::vector<int32_t> ticks) {
  std::vector<ts::VnItem> items;
  for (int32_t tick : ticks) {
    ts::VnTrainClick c{.Train = {.SpClass = spClass, .TrnIDn = train}, .Click = {.Tick = tick}};
    items.emplace_back(c);
  }
  return items;
}

// Three hours from S (S mod 10 = 0, mod 60 = 0, mod 186 = 72, mod 1440 = 720), every minute logged
// with 100 raw clicks at 11 degrees, but:
//   train clicks: m0 NBHF x3 (20,000 ticks apart), m9 dolphin x2 (1,000 apart), m10 sonar x1,
//   m30 NBHF x53 (2,000 apart), m59 NBHF x1 (second 59), m61 NBHF x3 (seconds 1, 1, 15),
//   m113 dolphin x1 (second 3), m125 NBHF x2 (second 5), m179 NBHF train 3 x2 (200 apart);
//   m5 operating threshold 6, m10 sonar risk, m65 landmark score 3, m70 sediment noise;
//   m120 not logged (its record announces no logging, m121's says the minute before was off);
//   m150 truncated at 100/183 of the minute.
ts::VnFile ThreeHours() {
  ts::VnFile file{.Type = ts::VnType::VN3,
                  .Header = {.FollowingMinValsSet = true, .SiteCodeText = "Pier, N"}};
  file.Header.YEBID = 2345;
  file.Minutes.resize(180);
  for (auto& m : file.Minutes) {
    m.Record.Flags = ts::VnMinuteFlag::PriorMinON | ts::VnMinuteFlag::FollowingMinON;
    m.Record.NrawClx = 100;
  }
  auto& M = file.Minutes;
  M[0].Items = TrainClicks(1, kNBHF, {100'000, 120'000, 140'000});
  M[9].Items = TrainClicks(1, kDolphin, {400'000, 401'000});
  M[10].Items = TrainClicks(1, kSonar, {5000});
  std::vector<int32_t> fast;
  for (int i = 0; i < 53; ++i) fast.push_back(1000 + 2000 * i);
  M[30].Items = TrainClicks(2, kNBHF, fast);
  M[59].Items = TrainClicks(1, kNBHF, {11'999'000});
  M[61].Items = TrainClicks(1, kNBHF, {200'000, 200'100, 3'000'000});
  M[113].Items = TrainClicks(1, kDolphin, {600'000});
  M[125].Items = TrainClicks(1, kNBHF, {1'000'000, 1'010'000});
  M[179].Items = TrainClicks(3, kNBHF, {2000, 2200});
  M[5].Record.DeadbandByte = ts::VnDeadband(6);
  M[10].Record.Flags |= ts::VnMinuteFlag::SonarRisk;
  M[65].Record.LandmarkByte = 0x30;
  M[70].Record.Flags |= ts::VnMinuteFlag::SedNoise;
  M[120].Record.Flags = ts::VnMinuteFlag::PriorMinON;
  M[120].Record.NrawClx = 0;
  M[121].Record.Flags = ts::VnMinuteFlag::FollowingMinON;
  M[150].Record.LastClkTop = 100;
  return file;
}

std::string Join(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? "\t" : "") + fields[i];
  return line;
}

class PeriodExportTest : public ExportsTest {
 protected:
  void SetUp() override {
    path = ts::WriteVnFile(dir / "a.VN3", ThreeHours()).DataPath;
    Open(path, 1, true);
    yeb = files::Fs[1].YEBset.YebNstr5char;
    files::GoToTimeInFile(1, S, 0);  // the minute's features
    angle = files::FormatFixed(files::Fs[1].MinuteRec.AngleDeg, 3, 2);
  }

  // The Export page as the user leaves it: the period through "days", which every group fits, the
  // group and the period, then the naming and date boxes (choosing the ICIs ticks the site code).
  void Choose(int group, int period, bool dropBlanks, int timeFormat = 2, int dayNumber = 0) {
    program.C<RadioGroup>("ExpPeriodRadioGp").SetItemIndex(epDays);
    program.C<RadioGroup>("ExpWhatRadioGp").SetItemIndex(group);
    program.C<RadioGroup>("ExpPeriodRadioGp").SetItemIndex(period);
    program.C<CheckBox>("DropBlanksChkBox").SetChecked(dropBlanks);
    program.C<CheckBox>("UseSiteCodeOnly").SetChecked(false);
    program.C<RadioGroup>("ExportTimeFormatGp").SetItemIndex(timeFormat);
    program.C<RadioGroup>("JulianOrMinGp").SetItemIndex(dayNumber);
    ASSERT_EQ(ExportDataGroup, group);
    ASSERT_EQ(ExportPeriod, period);
  }

  // The export of slot 1 into the Results: the column header, then the rows.
  std::vector<std::string> Export() {
    program.C<platform::Memo>("DataMemo").Lines().Clear();
    ExportHeaderWritten = false;
    EXPECT_EQ(ExportDataFromSlot(1, 1, "File"), tExportResult::Done);
    return MemoLines("DataMemo");
  }

  std::string L(int m) const { return "a.VN3\t" + yeb + "\t" + std::to_string(S + m); }
  // A row of the ICI export: site, minute, train and the intervals, 53 fields.
  std::string IciRow(int m, int train, std::vector<int64_t> intervals) const {
    std::vector<std::string> f = {files::Fs[1].YEBset.SiteCodeText, std::to_string(S + m), std::to_string(train)};
    for (size_t i = 0; i < 50; ++i) f.push_back(i < intervals.size() ? std::to_string(intervals[i]) : "");
    return Join(f);
  }
  std::string Group0Row(int m, const char* on, const char* counts, const char* rest) const {
    return L(m) + "\t11.0\t" + angle + "\t" + on + "\t" + counts + "\t" + rest;
  }

  // Every column but the labels' texts holds numbers, or a date in its format.
  static ts::tColumnKinds Kinds(int group) {
    if (group == egICIs) return {.Numbers = {"*"}, .Texts = {"SiteCode"}};
    return {.Numbers = {"*"}, .Texts = {"File", "yebN"}};
  }

  std::filesystem::path path;
  std::string yeb, angle;
};

TEST_F(PeriodExportTest, RowsOfEveryGroupAndPeriod) {
  std::vector<std::string> iciHeader = {"SiteCode", "Minute", "TrN"};
  for (int i = 1; i <= 50; ++i) iciHeader.push_back("'" + std::to_string(i));
  std::vector<std::string> dpm10;
  const int dpmOfBlock[18] = {2, 1, 0, 1, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1};
  for (int k = 0; k < 18; ++k)
    dpm10.push_back(L(10 * k + 9) + "\t" + std::to_string(dpmOfBlock[k]) + (k == 12 ? "\t9" : "\t10"));
  std::vector<std::string> dpm1;
  for (int m : {0, 9, 10, 30, 59, 61, 113, 125, 179}) dpm1.push_back(L(m) + "\t1\t1");

  struct Case {
    const char* what;
    int group, period;
    bool dropBlanks;
    std::vector<std::string> header;
    std::vector<std::string> rows;
  };
  const std::vector<std::string> label = {"File", "yebN", "Minute"};
  const auto H = [&](std::vector<std::string> columns) {
    std::vector<std::string> h = label;
    h.insert(h.end(), columns.begin(), columns.end());
    return h;
  };
  const std::vector<Case> cases = {
      // The label is the minute whose clicks were counted.
      {"DPM by minute, blanks omitted", egDPM, ep1Min, true, H({"DPM", "MinsOn"}), dpm1},
      // Rows at w mod 10 = 9; the block with m120 off logged 9 minutes.
      {"DPM by 10 minutes", egDPM, ep10Mins, false, H({"DPM", "MinsOn"}), dpm10},
      // 10-minute blocks with clicks per clock hour (0..6).
      {"DP10M by hours", egDP10M, epHours, false, H({"DP10M", "MinsOn"}),
       {L(59) + "\t4\t60", L(119) + "\t2\t60", L(179) + "\t2\t59"}},
      // Rows at w mod 186 = 185 and at the end of the file.
      {"clicks by quarter tides", egClickCounts, epQuarterTides, true, H({"NclxVN3", "MinsOn"}),
       {L(113) + "\t64\t114", L(179) + "\t4\t65"}},
      // Only seconds with clicks: their number in the minute and their count.
      {"clicks by second", egClickCounts, ep1Second, true, H({"SecN", "Nclx"}),
       {L(0) + "\t0\t3", L(9) + "\t2\t2", L(10) + "\t0\t1", L(30) + "\t0\t53", L(59) + "\t59\t1", L(61) + "\t1\t2",
        L(61) + "\t15\t1", L(113) + "\t3\t1", L(125) + "\t5\t2", L(179) + "\t0\t2"}},
      // A train of one click adds no time; milliseconds are rounded ticks / 200.
      {"train duration by 10 minutes", egTrainDuration, ep10Mins, true, H({"Millisecs", "Nfiltered", "MinsOn"}),
       {L(9) + "\t205\t5\t10", L(19) + "\t0\t1\t10", L(39) + "\t520\t53\t10", L(59) + "\t0\t1\t10",
        L(69) + "\t14000\t3\t10", L(119) + "\t0\t1\t10", L(129) + "\t50\t2\t9", L(179) + "\t1\t2\t10"}},
      // One row per train and minute; 52 intervals take two rows; the last minute's train is
      // written at the end of the file.
      {"inter-click intervals", egICIs, ep1Min, false, iciHeader,
       {IciRow(0, 1, {100'000, 100'000}), IciRow(9, 1, {5000}), IciRow(10, 1, {}),
        IciRow(30, 2, std::vector<int64_t>(50, 10'000)), IciRow(30, 2, {10'000, 10'000}), IciRow(59, 1, {}),
        IciRow(61, 1, {500, 13'999'500}), IciRow(113, 1, {}), IciRow(125, 1, {50'000}), IciRow(179, 3, {1000})}},
      {"detections and environment by hours", egDetectionsAndEnvironment, epHours, false,
       H({"Temp", "Angle", "MinutesON", "NBHF_DPM", "NBHFclx", "DOL_DPM", "DOLclx", "SONAR_DPM", "SONARclx",
          "Nall/m", "%TimeLost", "%m SonarRisk", "%m Sediment noise", "LandmarkSeq_total", "avOpThreshold"}),
       {Group0Row(59, "60", "3\t57\t1\t2\t1\t1", "100.0\t0\t2\t0.00\t0\t0.10"),
        Group0Row(119, "60", "1\t3\t1\t1\t0\t0", "100.0\t0\t0\t1.67\t3\t0.00"),
        // m121's record says m120 was off (183) and m150 lost 83: 266 / 183 * 100 / 59 = 2.46.
        Group0Row(179, "59", "2\t4\t0\t0\t0\t0", "100.0\t2\t0\t0.00\t0\t0.00")}},
  };
  std::vector<ts::tTable> tables;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Choose(c.group, c.period, c.dropBlanks);
    const auto lines = Export();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], Join(c.header));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.rows);
    for (const std::string& row : lines) EXPECT_EQ(Fields(row).size(), c.header.size()) << row;
    tables.push_back({c.what, program.C<platform::Memo>("DataMemo").Text(), c.header, Kinds(c.group)});
  }
  EXPECT_TRUE(ts::TablesRead(tables));
}

TEST_F(PeriodExportTest, MinuteRowsOfDetectionsAndEnvironment) {
  // Ticked by an earlier choice; detections and environment write every period all the same.
  Choose(egDPM, ep1Min, true);
  Choose(egDetectionsAndEnvironment, ep1Min, false);
  program.C<CheckBox>("DropBlanksChkBox").SetChecked(false);
  const auto lines = Export();
  ASSERT_EQ(lines.size(), 181u);
  const auto row = [&](int m) { return lines[static_cast<size_t>(m + 1)]; };
  EXPECT_EQ(row(0), Group0Row(0, "1", "1\t3\t0\t0\t0\t0", "100.0\t0\t0\t0.00\t0\t0.00"));
  EXPECT_EQ(row(119), Group0Row(119, "1", "0\t0\t0\t0\t0\t0", "100.0\t0\t0\t0.00\t0\t0.00"));
  // Nothing logged: counts and means empty, all time lost, every column there.
  EXPECT_EQ(row(120), L(120) + "\t11.0\t" + angle + "\t0\t\t\t\t\t\t\t\t100\t\t\t\t");
  EXPECT_EQ(row(121), Group0Row(121, "1", "0\t0\t0\t0\t0\t0", "100.0\t0\t0\t0.00\t0\t0.00"));
  // 83 of 183 lost: 45%.
  EXPECT_EQ(row(150), Group0Row(150, "1", "0\t0\t0\t0\t0\t0", "100.0\t45\t0\t0.00\t0\t0.00"));
  EXPECT_EQ(row(5), Group0Row(5, "1", "0\t0\t0\t0\t0\t0", "100.0\t0\t0\t0.00\t0\t6.00"));
  EXPECT_TRUE(ts::TableReads(program.C<platform::Memo>("DataMemo").Text(), Fields(lines[0]),
                             Kinds(egDetectionsAndEnvironment)));
}

TEST_F(PeriodExportTest, LabelsByDateFormatAndDayNumber) {
  // DPH by days: hours with clicks in the day (0..24), one row at the end of the file.
  Choose(egDPH, epDays, false, 0, 1);
  auto lines = Export();
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "File\tyebN\tChunkEnd\tJulianDay\tDPH\tMinsOn",
                       "a.VN3\t" + yeb + "\t" + files::MinuteToDateTimeText(S + 179) + "\t" +
                           std::to_string((S + 179) / 1440 + 2'415'018) + "\t3\t179"}));
  ts::tColumnKinds kinds = Kinds(egDPH);
  kinds.DatesDMY = {"ChunkEnd"};
  std::vector<ts::tTable> tables = {{"d/m/y", program.C<platform::Memo>("DataMemo").Text(), Fields(lines[0]), kinds}};
  Choose(egDPH, epAll, false, 1, 2);
  lines = Export();
  EXPECT_EQ(lines, (std::vector<std::string>{"File\tyebN\tChunkEnd\tDPH\tMinsOn",
                                             "a.VN3\t" + yeb + "\t" + files::MinuteToDateTimeTextYMD(S + 179) +
                                                 "\t3\t179"}));
  kinds.DatesDMY.clear();
  kinds.DatesYMD = {"ChunkEnd"};
  tables.push_back({"y-m-d", program.C<platform::Memo>("DataMemo").Text(), Fields(lines[0]), kinds});
  EXPECT_TRUE(ts::TablesRead(tables));
}

TEST_F(PeriodExportTest, SpanIsTheSelectionOrTheSavedTimesInsideTheLoggedMinutes) {
  Choose(egDPM, ep10Mins, true);
  struct Case {
    const char* what;
    const char* box;
    int32_t first, last;  // selection from S + first to S + last
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      // A selection from before the file: periods still end at w mod 10 = 9.
      {"selection over the start", "ExportSelectedTime", -25, 14, {L(9) + "\t2\t10", L(14) + "\t1\t5"}},
      // Past the file's end: the last row is at the last logged minute.
      {"selection over the end", "ExportSelectedTime", 170, 400, {L(179) + "\t1\t10"}},
      {"logged span", nullptr, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program.C<CheckBox>("ExportSelectedTime").SetChecked(c.box != nullptr);
    files::RangeStartMin = S + c.first;
    files::RangeEndMin = S + c.last;
    const auto lines = Export();
    if (c.box) {
      EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.rows);
    } else {
      EXPECT_EQ(lines.size(), 9u) << "the display range does not cut the logged span short";
    }
  }
}

TEST_F(PeriodExportTest, HeaderBlock) {
  Choose(egDPM, ep10Mins, true);
  program.C<CheckBox>("IncludeSpreadsheetHeaders").SetChecked(true);
  program.C<CheckBox>("ExportSelectedTime").SetChecked(true);
  files::RangeStartMin = S + 3;
  files::RangeEndMin = S + 25;
  auto lines = Export();
  ASSERT_GE(lines.size(), 10u);
  const std::vector<std::string> block = {"", "a.VN3", "YEB 2345", files::MinuteToDateTimeText(S + 3),
                                          files::MinuteToDateTimeText(S + 25), "Mins in first time period =\t7",
                                          "Mins in last time period =\t6", "No click filters"};
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), block);
  EXPECT_EQ(lines[9], "DPM Train Detection-positive minutes per 10mins.  Time shown is end of period");
  // After its block, the table reads like any other.
  const std::vector<std::string> header = {"File", "yebN", "Minute", "DPM", "MinsOn"};
  const auto top = std::find(lines.begin(), lines.end(), Join(header));
  ASSERT_NE(top, lines.end());
  std::string table;
  for (auto l = top; l != lines.end(); ++l) table += *l + "\r\n";
  EXPECT_GE(lines.end() - top, 3);
  EXPECT_TRUE(ts::TableReads(table, header, Kinds(egDPM)));
  // "all": no period lengths.
  Choose(egDPM, epAll, true);
  lines = Export();
  EXPECT_EQ(lines[5], "No click filters");
  // The development item from an open file: the header lines and the label columns, no rows.
  Choose(egDevItem, epAll, false);
  lines = Export();
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[7], "");
  EXPECT_EQ(lines[8], "File\tyebN\tMinute");
}

TEST_F(PeriodExportTest, RawFilesOnlyForClickCounts) {
  ts::VnFile raw{.Type = ts::VnType::VN1};
  raw.Minutes.resize(2);
  raw.Minutes[1].Items = {ts::VnClick{.Tick = 4000}};
  const auto vn1 = ts::WriteVnFile(dir / "r.VN1", raw).DataPath;
  Open(vn1, 2, true);
  Choose(egDPM, ep1Min, false);
  program.C<platform::Memo>("DataMemo").Lines().Clear();
  EXPECT_EQ(ExportDataFromSlot(2, 2, "File"), tExportResult::Refused);
  EXPECT_EQ(Messages().back(), "This data type can only be exported from .VN3/4 or .LK3 files");
  EXPECT_EQ(MemoLines("DataMemo"), std::vector<std::string>{"r.VN1  -  not an VN3 or LK3 file"});

  Choose(egClickCounts, ep1Min, false);
  program.C<platform::Memo>("DataMemo").Lines().Clear();
  ExportHeaderWritten = false;
  EXPECT_EQ(ExportDataFromSlot(2, 2, "File"), tExportResult::Done);
  const auto lines = MemoLines("DataMemo");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "File\tyebN\tMinute\tNclxVN1\tMinsOn\tOpThreshold");
  EXPECT_EQ(Fields(lines[2])[3], "1");
  EXPECT_TRUE(ts::TableReads(program.C<platform::Memo>("DataMemo").Text(), Fields(lines[0]), Kinds(egClickCounts)));
}

// The previous generation: temperatures stored x5, the sightings of each minute as annotations.
TEST_F(PeriodExportTest, PreviousGenerationTwinWithSightings) {
  ts::LkFile lk{.Type = ts::LkType::LK3, .Header = {.LK3version = 2}};
  lk.Minutes.resize(3);
  for (auto& m : lk.Minutes) m.Record.TempByte = 55;
  lk.Minutes[1].Record.SightedSp = {4, 1, 0, 0, 0, 0};
  lk.Minutes[1].Items.push_back(ts::LkClick{.Tick = 5000, .TrnIDn = 2});
  const auto lkPath = ts::WriteLkFile(dir / "b.LK3", lk).DataPath;
  Open(lkPath, 3);
  Choose(egDetectionsAndEnvironment, ep1Min, false);
  program.C<CheckBox>("ExportSightingsText").SetChecked(true);
  program.C<platform::Memo>("DataMemo").Lines().Clear();
  ExportHeaderWritten = false;
  ASSERT_EQ(ExportDataFromSlot(3, 3, "File"), tExportResult::Done);
  const auto lines = MemoLines("DataMemo");
  ASSERT_EQ(lines.size(), 4u);
  const auto header = Fields(lines[0]);
  ASSERT_EQ(header.size(), 24u);
  EXPECT_EQ(header[18], "obs1");
  const auto row = Fields(lines[2]);
  ASSERT_EQ(row.size(), header.size()) << lines[2];
  EXPECT_EQ(row[2], std::to_string(S + 1));
  EXPECT_EQ(row[3], "11.0");
  EXPECT_EQ(std::vector<std::string>(row.begin() + 18, row.end()),
            (std::vector<std::string>{std::string(files::SpeciesNames[4]), std::string(files::SpeciesNames[1]), "nil",
                                      "nil", "nil", "nil"}));
  ts::tColumnKinds kinds = Kinds(egDetectionsAndEnvironment);
  for (int i = 1; i <= 6; ++i) kinds.Texts.push_back("obs" + std::to_string(i));
  EXPECT_TRUE(ts::TableReads(program.C<platform::Memo>("DataMemo").Text(), header, kinds));
}

}  // namespace
}  // namespace exportstest
