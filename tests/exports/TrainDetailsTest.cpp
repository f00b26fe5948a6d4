// The train details exports driven through their buttons: the VN3 rows and their interval rules,
// the closed minute's values, minute sampling, the LK3 rows, and the tables they make.

#include "exports/TrainDetails.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>

#include "ExportsFixture.h"
#include "exports/ExportState.h"
#include "files/FileDialogs.h"
#include "files/PartFile.h"
#include "files/SharedState.h"
#include "support/ClickTrains.h"
#include "support/LkFileBuilder.h"
#include "support/TableCheck.h"
#include "support/VnFileBuilder.h"

namespace exportstest::train_details_test {
namespace {

namespace fs = std::filesystem;
using platform::CheckBox;

std::string ReadText(const fs::path& p) {
  const auto bytes = ts::ReadBytes(p);
  return {bytes.begin(), bytes.end()};
}

// A train of clicks at the given ticks with its own number.
std::vector<ts::VnTrainClick> Train(uint8_t number, const std::vector<int32_t>& ticks, int avPRF = 15) {
  std::vector<ts::VnClick> clicks;
  for (int32_t t : ticks) clicks.push_back(ts::ClickAt(t, 130, 12, 60));
  ts::VnTrainRecord record = ts::TrainRecordFor(clicks, number, 0);
  record.NinIncGaps = static_cast<int>(ticks.size());
  record.AvPRF = avPRF;
  return ts::AsTrain(clicks, record);
}

// The rows of a table keyed by a column's value.
std::map<std::string, std::map<std::string, std::string>> RowsBy(const std::string& table, const std::string& key) {
  const auto lines = CrLfLines(table);
  std::map<std::string, std::map<std::string, std::string>> out;
  const auto header = Fields(lines.at(0));
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const auto cells = Fields(lines[i]);
    std::map<std::string, std::string> row;
    for (size_t c = 0; c < header.size() && c < cells.size(); ++c) row[header[c]] = cells[c];
    out[row[key]] = row;
  }
  return out;
}

// Every minute one train of two clicks.
ts::VnFile OneTrainAMinute(int minutes) {
  ts::VnFile file{.Type = ts::VnType::VN3};
  file.Minutes.resize(static_cast<size_t>(minutes));
  for (auto& m : file.Minutes) m.Items = ts::Items(Train(1, {1000, 1400}));
  return file;
}

class TrainDetailsTest : public ExportsTest {
 protected:
  // Short trains pass.
  void SetUp() override { program.C<CheckBox>("IgnoreFilters").SetChecked(true); }
  // Chooses the files, then the output name, and clicks the button.
  fs::path Run(const char* button, const std::vector<fs::path>& inputs, const std::string& outName) {
    std::vector<std::string> names;
    for (const auto& p : inputs) names.push_back(p.string());
    program.env.dialogs.ChooseFiles(names);
    program.env.dialogs.ChooseFiles({(dir / outName).string()});
    Click(button);
    return dir / outName;
  }
};

// Each generation's texts: names, classes, quality letters and Booleans; its dates; every other
// column holds numbers.
ts::tColumnKinds Vn3Kinds(bool full) {
  ts::tColumnKinds k{.Numbers = {"*"}, .Texts = {"File", "SpClass", "Qn", "EncSpN"}};
  if (full) k.Texts.emplace_back("Marked");
  return k;
}
const ts::tColumnKinds kLk3Kinds{.Numbers = {"*"}, .DatesDMY = {"Time"}, .Texts = {"File", "SpClass", "TrClass", "ICIgood"}};

TEST_F(TrainDetailsTest, VN3IntervalRulesAndTheClosedMinute) {
  ts::VnFile file{.Type = ts::VnType::VN3};
  file.Minutes.resize(2);
  file.Minutes[0].Record = {.NrawClx = 77, .DeadbandByte = ts::VnDeadband(3)};
  file.Minutes[1].Record = {.NrawClx = 99, .DeadbandByte = ts::VnDeadband(5)};
  // Intervals of the six-click train: 100, 200, 100, 300, 50 ticks.
  file.Minutes[0].Items = ts::Items(Train(1, {1000}), Train(2, {20'000, 20'400, 20'900}),
                                    Train(3, {40'000, 40'100, 40'300, 40'400}, 0),
                                    Train(4, {60'000, 60'100, 60'300, 60'400, 60'700, 60'750}));
  file.Minutes[1].Items = ts::Items(Train(1, {5000, 5200}));
  const fs::path in = ts::WriteVnFile(dir / "t.VN3", file).DataPath;
  const fs::path out = Run("ExportTrainDetailBtn", {in}, "out.txt");
  const std::string table = ReadText(out);
  const std::vector<std::string> header = Fields(exports::VN3TrainHeader(true));
  ASSERT_EQ(header.size(), 40u);
  EXPECT_TRUE(ts::TableReads(table, header, Vn3Kinds(true)));

  const auto lines = CrLfLines(table);
  ASSERT_GE(lines.size(), 6u);
  std::map<std::string, std::map<std::string, std::string>> rows;
  for (size_t i = 1; i < lines.size(); ++i) {
    const auto cells = Fields(lines[i]);
    if (cells.size() < 7) continue;
    std::map<std::string, std::string> row;
    for (size_t c = 0; c < header.size(); ++c) row[header[c]] = cells[c];
    rows[row["Minute"] + "/" + row["TrnID"]] = row;
  }
  const std::string m0 = std::to_string(S) + "/", m1 = std::to_string(S + 1) + "/";
  struct Case {
    std::string key, minICI, maxICI, clkMin, clkMax, rising, midpoint, actual;
  };
  const Case cases[] = {
      {m0 + "1", "0", "0", "0", "0", "0", "0", "1"},
      {m0 + "2", "0", "0", "0", "0", "1", "0", "3"},        // 400 then 500: rising once; midpoint k = 1
      {m0 + "3", "1000", "1000", "3", "3", "1", "500", "4"},  // only I(3) is neither first nor last
      {m0 + "4", "500", "1500", "4", "5", "2", "1000", "6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(rows.count(c.key));
    const auto& r = rows[c.key];
    EXPECT_EQ(r.at("MinICI_us"), c.minICI);
    EXPECT_EQ(r.at("MaxICI_us"), c.maxICI);
    EXPECT_EQ(r.at("ClkNofMinICI"), c.clkMin);
    EXPECT_EQ(r.at("ClkNofMaxICI"), c.clkMax);
    EXPECT_EQ(r.at("nICIrising"), c.rising);
    EXPECT_EQ(r.at("midpointICI"), c.midpoint);
    EXPECT_EQ(r.at("nActualClx"), c.actual);
    // The minute's own threshold and raw clicks, not the next minute's.
    EXPECT_EQ(r.at("OpThreshold"), "3");
    EXPECT_EQ(r.at("ClksThisMin"), "77");
  }
  const auto& six = rows[m0 + "4"];
  EXPECT_EQ(six.at("Time"), "300000");
  EXPECT_EQ(six.at("Start"), "300000");
  EXPECT_EQ(six.at("TrDur_us"), "333333");  // (6 - 1) / 15 s
  EXPECT_EQ(rows[m0 + "3"].at("TrDur_us"), "0");  // no rate
  // IPIplus1/2 of 31 and IPIbefore absent: the ratios with a zero count are 0.
  EXPECT_EQ(six.at("BeforeIPIratio"), "0.00");
  EXPECT_EQ(six.at("EncSpN"), "NaN");
  EXPECT_EQ(rows[m1 + "1"].at("OpThreshold"), "5");
  EXPECT_EQ(rows[m1 + "1"].at("ClksThisMin"), "99");
  EXPECT_EQ(rows[m0 + "1"].at("Line"), "1");
}

TEST_F(TrainDetailsTest, SamplingAndLinesPerFileInTheBriefSet) {
  const ts::VnFile file = OneTrainAMinute(30);
  const fs::path a = ts::WriteVnFile(dir / "a.VN3", file).DataPath;
  const fs::path b = ts::WriteVnFile(dir / "b.VN3", file).DataPath;
  program.C<platform::Edit>("ClickDetailSamplingRateEdit").SetText("10");
  const std::string table = ReadText(Run("ExportBriefDetailsBtn", {a, b}, "brief.txt"));
  const auto header = Fields(exports::VN3TrainHeader(false));
  ASSERT_EQ(header.size(), 18u);
  EXPECT_TRUE(ts::TableReads(table, header, Vn3Kinds(false)));
  std::vector<std::string> expected;
  for (int m = S; m < S + 30; ++m)
    if (m == S || m % 10 == 0) expected.push_back(std::to_string(m));
  std::vector<std::string> minutes, lines;
  for (const auto& line : CrLfLines(table)) {
    const auto cells = Fields(line);
    if (cells.size() != header.size() || cells[0] == "Line") continue;
    minutes.push_back(cells[2]);
    lines.push_back(cells[0]);
  }
  std::vector<std::string> twice = expected;
  twice.insert(twice.end(), expected.begin(), expected.end());
  EXPECT_EQ(minutes, twice);
  ASSERT_EQ(lines.size(), twice.size());
  EXPECT_EQ(lines[expected.size()], "1");  // the second file starts again
  EXPECT_EQ(lines.back(), std::to_string(expected.size()));
}

TEST_F(TrainDetailsTest, AnExistingOutputIsReplacedAndAMissingInputIsNamed) {
  ts::VnFile file{.Type = ts::VnType::VN3};
  file.Minutes.resize(1);
  file.Minutes[0].Items = ts::Items(Train(1, {1000, 1400}));
  const fs::path in = ts::WriteVnFile(dir / "r.VN3", file).DataPath;
  std::ofstream(dir / "old.txt") << "old";
  const fs::path missing = dir / "gone.VN3";
  const fs::path out = Run("ExportBriefDetailsBtn", {missing, in}, "old.txt");
  const auto lines = CrLfLines(ReadText(out));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], exports::VN3TrainHeader(false));
  EXPECT_FALSE(fs::exists(dir / "old.txt.part"));
  const auto memo = MemoLines("DataMemo");
  EXPECT_NE(std::find(memo.begin(), memo.end(), "ERROR\t" + missing.string()), memo.end());
}

// An output that cannot be made (a read-only file of the chosen name): the errors memo has the
// system's text, the user is told for as long as each generation's export says, and the file is
// left as it was.
TEST_F(TrainDetailsTest, AnOutputThatCannotBeMadeIsReported) {
  const struct {
    bool Vorn;
    int Ms;
  } cases[] = {{true, 6'000}, {false, 60'000}};
  ts::LkFile lk{.Type = ts::LkType::LK3, .Header = {.LK3version = 2}};
  lk.Minutes.resize(1);
  const fs::path lk3 = ts::WriteLkFile(dir / "k.LK3", lk).DataPath;
  const fs::path vn3 = ts::WriteVnFile(dir / "v.VN3", OneTrainAMinute(1)).DataPath;
  const fs::path out = dir / "kept.txt";
  std::ofstream(out) << "kept";
  fs::permissions(out, fs::perms::owner_write, fs::perm_options::remove);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Vorn ? "VN3" : "LK3");
    program.C<CheckBox>("Fexport").SetChecked(c.Vorn);
    program.env.dialogs.ClearRecords();
    program.C<platform::Memo>("ErrorsMemo").Lines().Clear();
    Run("ExportBriefDetailsBtn", {c.Vorn ? vn3 : lk3}, "kept.txt");
    EXPECT_EQ(MemoLines("ErrorsMemo"), std::vector<std::string>{"ExpDet IO error " + files::ErrnoText(EACCES)});
    const auto& shown = program.env.dialogs.Records().back();
    EXPECT_EQ(shown.Text, "Failed to create report file " + out.string());
    EXPECT_EQ(shown.Ms, c.Ms);
    EXPECT_EQ(ReadText(out), "kept");
    EXPECT_FALSE(files::BatchRunning);
  }
}

// A failed export leaves the earlier file of the chosen name as it was and nothing beside it, in
// both generations: a write that fails, or a finished table that cannot take the name (a folder
// holds it). The user is told which file failed and why, and that it was kept.
TEST_F(TrainDetailsTest, AFailedExportKeepsTheEarlierFileAndLeavesNoPart) {
  ts::LkFile lk{.Type = ts::LkType::LK3, .Header = {.LK3version = 2}};
  lk.Minutes.resize(1);
  const fs::path lk3 = ts::WriteLkFile(dir / "k.LK3", lk).DataPath;
  const fs::path vn3 = ts::WriteVnFile(dir / "v.VN3", OneTrainAMinute(3)).DataPath;
  struct Case {
    bool Vorn;
    bool Folder;  // else the disk is full
  };
  for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}, Case{false, true}}) {
    const std::string name = std::string(c.Vorn ? "v" : "k") + (c.Folder ? " folder" : " full") + ".txt";
    SCOPED_TRACE(name);
    const fs::path out = dir / name;
    PlaceEarlierExport(out, c.Folder);
    program.C<CheckBox>("Fexport").SetChecked(c.Vorn);
    program.env.dialogs.ClearRecords();
    {
      std::optional<ts::FileSizeLimit> limit;
      if (!c.Folder) limit.emplace(10);
      Run("ExportBriefDetailsBtn", {c.Vorn ? vn3 : lk3}, name);
    }
    ExpectEarlierExportKept(out, c.Folder);
    const std::string why = files::ErrnoText(c.Folder ? EISDIR : EFBIG);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), "Train detail export failed: " + out.string() + "\n" + why);
    EXPECT_TRUE(MainMemoHas("DataMemo", out.string() + " was left as it was: the export failed"));
    EXPECT_TRUE(MainMemoHas("ErrorsMemo", std::string("ExpData file ") + (c.Folder ? "close" : "write") + " error " +
                                              out.string() + ": " + why));
    EXPECT_EQ(Caption("BigLbl"), "Train detail export failed");
    EXPECT_FALSE(files::BatchRunning);
  }
}

// A stop during the first file's walk: the run says so, and no result is listed.
TEST_F(TrainDetailsTest, AStoppedRunSaysSoAndNamesWhatItDidNotExport) {
  const ts::VnFile file = OneTrainAMinute(300);
  const fs::path a = ts::WriteVnFile(dir / "a.VN3", file).DataPath;
  const fs::path b = ts::WriteVnFile(dir / "b.VN3", file).DataPath;
  const std::string whole = ReadText(Run("ExportBriefDetailsBtn", {a}, "whole.txt"));
  EXPECT_EQ(Caption("BigLbl"), "Train detail export completed         ");
  StopAtPump(20);
  const fs::path out = Run("ExportBriefDetailsBtn", {a, b}, "part.txt");
  ExpectStoppedRun("Train detail", out, whole, a, b);
  EXPECT_FALSE(MainMemoHas("ExportListingMemo", out.string()));

  // A stopped run does not replace an earlier file of the chosen name with its part of the table.
  StopAtPump(20);
  const fs::path kept = Run("ExportBriefDetailsBtn", {a, b}, "whole.txt");
  EXPECT_EQ(ReadText(kept), whole);
  EXPECT_FALSE(fs::exists(kept.string() + ".part"));
  EXPECT_TRUE(MainMemoHas("DataMemo", kept.string() + " was left as it was: the export did not finish"));
  ExpectStoppedReport("Train detail", "", a, b);
}

TEST_F(TrainDetailsTest, LK3RowsOfATwoTrainMinute) {
  const auto click = [](int32_t tick, uint8_t train, uint8_t amp, uint8_t ncyc) {
    return ts::LkClick{.Tick = tick,
                       .Ncyc = ncyc,
                       .Amp = amp,
                       .TrnIDn = train,
                       .V2 = ts::LkTrainV2{.NinIncGapsCode = 4, .tallModeF = 130, .avPRF = 20,
                                           .ClassByte = static_cast<uint8_t>(3 | 4)}};
  };
  ts::LkFile f{.Type = ts::LkType::LK3,
               .Header = {.LK3version = 2, .Settings = {.SwitchNmin = 10, .SwitchNmax = 100, .MinuteLimitCode = 1}}};
  f.Minutes.resize(2);
  f.Minutes[0].Record.RawCount = 40;
  // Train 5: four clicks, its first the loudest and longest; train 6: two clicks.
  f.Minutes[0].Items = {click(1000, 5, 90, 20), click(1100, 5, 40, 10), click(1300, 5, 40, 10), click(1400, 5, 40, 10),
                        click(5000, 6, 30, 8), click(5500, 6, 30, 8)};
  const fs::path in = ts::WriteLkFile(dir / "k.LK3", f).DataPath;
  program.C<CheckBox>("Fexport").SetChecked(false);
  const std::string table = ReadText(Run("ExportTrainDetailBtn", {in}, "k details.txt"));
  const auto lines = CrLfLines(table);
  ASSERT_FALSE(lines.empty());
  const auto header = Fields(lines[0]);
  ASSERT_EQ(header.size(), 33u);
  EXPECT_TRUE(ts::TableReads(table, header, kLk3Kinds));
  auto rows = RowsBy(table, "TrnID");
  ASSERT_TRUE(rows.count("5") && rows.count("6"));
  EXPECT_EQ(rows["5"]["Minute"], std::to_string(S));
  EXPECT_EQ(rows["5"]["nActualClx"], "4");
  EXPECT_EQ(rows["5"]["TrDur_us"], "2000");
  EXPECT_EQ(rows["5"]["MaxICI_us"], "1000");  // only the interval from click 2 to 3
  EXPECT_EQ(rows["5"]["MinICI_us"], "1000");
  EXPECT_EQ(rows["5"]["ICI_rising"], "66");   // rising from 0 to 100 and to 200, of three
  EXPECT_EQ(rows["5"]["MaxNcyc"], "20");
  EXPECT_EQ(rows["5"]["MaxSPL"], "90");
  EXPECT_EQ(rows["5"]["ClksThisMin"], "40");
  EXPECT_EQ(rows["5"]["ICIgood"], "True");
  EXPECT_EQ(rows["5"]["TrClass"], "High");
  EXPECT_EQ(rows["6"]["MaxICI_us"], "0");
  EXPECT_EQ(rows["6"]["MinICI_us"], std::to_string(int64_t{123'456'789} * 5));
  EXPECT_EQ(rows["6"]["LastICI_us"], "2500");
}

}  // namespace
}  // namespace exportstest::train_details_test

namespace exportstest::train_details_test {
namespace {

TEST_F(TrainDetailsTest, EarlyEndsAndAdminResults) {
  program.C<CheckBox>("Fexport").SetChecked(false);
  // Nothing chosen, then no output name: nothing is written and no batch is left running.
  Click("ExportBriefDetailsBtn");
  ts::LkFile f{.Type = ts::LkType::LK3,
               .Header = {.LK3version = 2, .Settings = {.SwitchNmin = 10, .SwitchNmax = 100, .MinuteLimitCode = 1}}};
  f.Minutes.resize(1);
  f.Minutes[0].Items = {ts::LkClick{.Tick = 1000, .TrnIDn = 5, .V2 = ts::LkTrainV2{}}};
  const fs::path in = ts::WriteLkFile(dir / "e.LK3", f).DataPath;
  program.env.dialogs.ChooseFiles({in.string()});
  program.env.dialogs.CancelNext();
  program.C<CheckBox>("CSVchk").SetChecked(true);
  Click("ExportBriefDetailsBtn");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"No Files selected", "No output file.  Process aborted."}));
  EXPECT_FALSE(files::BatchRunning);
  // The proposed name follows the separator.
  EXPECT_EQ(files::MainSaveDialog().FileName, (dir / "e details.csv").string());

  // In admin mode with the Results chosen the rows go to the Results; the file holds the header.
  files::AdminMode = true;
  program.C<platform::RadioGroup>("FileOrMemo").SetItemIndex(1);
  program.C<CheckBox>("CSVchk").SetChecked(false);
  Run("ExportBriefDetailsBtn", {in}, "admin.txt");
  files::AdminMode = false;
  const auto lines = CrLfLines(ReadText(dir / "admin.txt"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Fields(lines[0]).size(), 19u);
  const auto memo = MemoLines("DataMemo");
  ASSERT_FALSE(memo.empty());
  EXPECT_EQ(Fields(memo.back()).at(1), "5");
}

}  // namespace
}  // namespace exportstest::train_details_test
