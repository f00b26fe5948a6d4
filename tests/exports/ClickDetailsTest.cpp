// The click details export: the interval cells, rows of both file generations under one header,
// and minute sampling.

#include "exports/ClickDetails.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>

#include "ExportsFixture.h"
#include "files/PartFile.h"
#include "platform/Headless.h"
#include "support/ClickTrains.h"
#include "support/LkFileBuilder.h"
#include "support/TableCheck.h"
#include "support/VnFileBuilder.h"

namespace exportstest::click_details_test {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
  const auto bytes = ts::ReadBytes(p);
  return {bytes.begin(), bytes.end()};
}

const std::vector<std::string> kFullHeader = {
    "File",     "Minute",    "microsec",  "ICI",          "TrnAvPRF",   "Ncyc",   "ClkKHZ",   "IPIbefore", "IPIatMax",
    "IPIplus1", "IPIplus2",  "EndIPI",    "ClkIPIrange",  "maxPk",      "maxPkE", "Pkminus1%", "Pkplus1%", "PkAt",
    "AmpReversals", "tRateScore", "Qn", "TrnIDn",       "SpClass",    "SmoothedICI", "ICIslope", "Log(PRF)*10"};

TEST(ClickIntervalTest, IntervalAndRateClass) {
  struct Case {
    int64_t ticks;
    bool gap;
    int64_t ici;
    int64_t logPRF;
  };
  const Case cases[] = {
      {0, false, 0, 0},           // the train's first click in the minute
      {200, false, 1000, 30},     // 1 ms: 1000 clicks/s
      {200, true, 500, 33},       // after a gap, half the time
      {1, true, 0, 0},            // halved to nothing: no log of infinity
      {30'000, false, 150000, 8},  // 6.67 clicks/s
      {65'535, false, 327675, 4},  // the longest interval with its rate class tabled
      {131'072, true, 327680, 4},  // the shortest past the table, after a gap
      {400'000, false, 2000000, -3},  // slower than a click a second
      {-10, false, -50, 0},        // out of order: no rate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    const auto r = exports::ClickInterval(c.ticks, c.gap);
    EXPECT_EQ(r.ICI, c.ici);
    EXPECT_EQ(r.LogPRF, c.logPRF);
  }
  // Every interval gets the class of the sum itself, tabled or not.
  for (int64_t ticks = 1; ticks < 70'000; ++ticks) {
    const double us = static_cast<double>(ticks * 5);
    ASSERT_EQ(exports::ClickInterval(ticks, false).LogPRF, static_cast<int64_t>(std::trunc(std::log10(1e6 / us) * 10)))
        << ticks;
  }
}

class ClickDetailsTest : public ExportsTest {
 protected:
  // Short trains pass.
  void SetUp() override { program.C<platform::CheckBox>("IgnoreFilters").SetChecked(true); }
};

TEST_F(ClickDetailsTest, BothGenerationsUnderTheFullHeaderAndSampledMinutes) {
  ts::VnFile vn{.Type = ts::VnType::VN3};
  vn.Minutes.resize(12);
  for (auto& m : vn.Minutes) {
    std::vector<ts::VnClick> clicks = {ts::ClickAt(1000, 130, 12, 60), ts::ClickAt(1200, 130, 12, 60),
                                       ts::ClickAt(1600, 130, 12, 60)};
    auto train = ts::AsTrain(clicks, ts::TrainRecordFor(clicks, 3, 0));
    train[2].Train.PrecedingGap = true;
    m.Items = ts::Items(train);
  }
  const fs::path a = ts::WriteVnFile(dir / "a.VN3", vn).DataPath;
  ts::LkFile lk{.Type = ts::LkType::LK3,
                .Header = {.LK3version = 2, .Settings = {.SwitchNmin = 10, .SwitchNmax = 100, .MinuteLimitCode = 1}}};
  lk.Minutes.resize(1);
  lk.Minutes[0].Items = {ts::LkClick{.Tick = 2000, .TrnIDn = 5, .V2 = ts::LkTrainV2{.avPRF = 20}},
                         ts::LkClick{.Tick = 2400, .TrnIDn = 5, .V2 = ts::LkTrainV2{.avPRF = 20}}};
  const fs::path b = ts::WriteLkFile(dir / "b.LK3", lk).DataPath;
  std::ofstream(dir / "a click details.txt") << "an older export";
  program.C<platform::Edit>("ClickDetailSamplingRateEdit").SetText("10");
  program.env.dialogs.ChooseFiles({a.string(), (dir / "none.VN3").string(), b.string()});
  Click("ExportClickDetailsBtn");

  const std::string table = ReadText(dir / "a click details.txt");
  EXPECT_TRUE(ts::TableReads(table, kFullHeader, {.Numbers = {"*"}, .Texts = {"File", "SpClass"}}));
  std::vector<std::vector<std::string>> rows;
  for (const auto& line : CrLfLines(table))
    if (!line.empty()) rows.push_back(Fields(line));
  // The first minute and the one whose number is a multiple of 10, three clicks each; two LK clicks.
  const int32_t tenth = (S / 10 + 1) * 10;
  ASSERT_EQ(rows.size(), 1u + 6 + 2);
  const auto col = [](const char* name) {
    return static_cast<size_t>(std::find(kFullHeader.begin(), kFullHeader.end(), name) - kFullHeader.begin());
  };
  EXPECT_EQ(rows[1][col("Minute")], std::to_string(S));
  EXPECT_EQ(rows[4][col("Minute")], std::to_string(tenth));
  const char* const ici[] = {"0", "1000", "1000"};  // the third: 400 ticks after a gap
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[1 + i][col("ICI")], ici[i]);
    EXPECT_EQ(rows[4 + i][col("ICI")], ici[i]);
  }
  EXPECT_EQ(rows[2][col("Log(PRF)*10")], "30");
  EXPECT_EQ(rows[1][col("Log(PRF)*10")], "0");
  EXPECT_EQ(rows[1][col("IPIatMax")], "31");
  // An LK row leaves the fields it lacks empty.
  EXPECT_EQ(rows[7][col("TrnAvPRF")], "20");
  EXPECT_EQ(rows[8][col("ICI")], "2000");
  EXPECT_EQ(rows[8][col("IPIatMax")], "");
  EXPECT_EQ(rows[8][col("SmoothedICI")], "");
  const auto memo = MemoLines("DataMemo");
  EXPECT_NE(std::find(memo.begin(), memo.end(), "ERROR\t" + (dir / "none.VN3").string()), memo.end());
  EXPECT_NE(std::find(memo.begin(), memo.end(), "a.VN3\t6"), memo.end());
}

// A stop during the first file's walk: the run says so, and the file it stopped in is not named
// as exported.
TEST_F(ClickDetailsTest, AStoppedRunSaysSoAndNamesWhatItDidNotExport) {
  ts::VnFile vn{.Type = ts::VnType::VN3};
  vn.Minutes.resize(300);
  const std::vector<ts::VnClick> clicks = {ts::ClickAt(1000, 130, 12, 60), ts::ClickAt(1200, 130, 12, 60)};
  for (auto& m : vn.Minutes) m.Items = ts::Items(ts::AsTrain(clicks, ts::TrainRecordFor(clicks, 1, 0)));
  const fs::path a = ts::WriteVnFile(dir / "a.VN3", vn).DataPath;
  const fs::path b = ts::WriteVnFile(dir / "b.VN3", vn).DataPath;
  const fs::path out = dir / "a click details.txt";
  program.env.dialogs.ChooseFiles({a.string()});
  Click("ExportClickDetailsBtn");
  const std::string whole = ReadText(out);
  EXPECT_EQ(Caption("BigLbl"), "Export Complete");
  // An earlier export of the name stays as it was: a stopped run does not replace it with its part.
  StopAtPump(20);
  program.env.dialogs.ChooseFiles({a.string(), b.string()});
  Click("ExportClickDetailsBtn");
  EXPECT_EQ(ReadText(out), whole);
  EXPECT_FALSE(fs::exists(out.string() + ".part"));
  EXPECT_TRUE(MainMemoHas("DataMemo", out.string() + " was left as it was: the export did not finish"));
  ExpectStoppedReport("Click details", "", a, b);
  // Without one, the part is kept under the name.
  fs::remove(out);
  StopAtPump(20);
  program.env.dialogs.ChooseFiles({a.string(), b.string()});
  Click("ExportClickDetailsBtn");
  ExpectStoppedRun("Click details", out, whole, a, b);
  EXPECT_FALSE(MainMemoHas("DataMemo", "Click data exported from \ta.VN3\t to \t" + out.string()));
}

// A failed export leaves the earlier export of its name as it was and nothing beside it: when the
// first block of rows cannot be written, when a later one cannot (the earlier blocks are on the
// disk by then), and when the finished table cannot take the name (a folder holds it).
TEST_F(ClickDetailsTest, AFailedExportKeepsTheEarlierExportAndLeavesNoPart) {
  ts::VnFile vn{.Type = ts::VnType::VN3};
  vn.Minutes.resize(300);
  const std::vector<ts::VnClick> clicks = {ts::ClickAt(1000, 130, 12, 60), ts::ClickAt(1200, 130, 12, 60),
                                           ts::ClickAt(1400, 130, 12, 60), ts::ClickAt(1600, 130, 12, 60)};
  for (auto& m : vn.Minutes) m.Items = ts::Items(ts::AsTrain(clicks, ts::TrainRecordFor(clicks, 1, 0)));
  const fs::path a = ts::WriteVnFile(dir / "a.VN3", vn).DataPath;
  const fs::path out = dir / "a click details.txt";
  program.env.dialogs.ChooseFiles({a.string()});
  Click("ExportClickDetailsBtn");
  const size_t whole = ReadText(out).size();
  ASSERT_GT(whole, 70'000u) << "more than one block of rows";
  struct Case {
    const char* what;
    uint64_t limit;  // 0: no limit, a folder holds the name
  };
  for (const Case& c : {Case{"first block", 10}, Case{"last block", whole - 10}, Case{"name", 0}}) {
    SCOPED_TRACE(c.what);
    fs::remove_all(out);
    PlaceEarlierExport(out, c.limit == 0);
    program.env.dialogs.ClearRecords();
    program.env.dialogs.ChooseFiles({a.string()});
    {
      std::optional<ts::FileSizeLimit> limit;
      if (c.limit > 0) limit.emplace(c.limit);
      Click("ExportClickDetailsBtn");
    }
    ExpectEarlierExportKept(out, c.limit == 0);
    const std::string why = files::ErrnoText(c.limit == 0 ? EISDIR : EFBIG);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), "Click details export failed: " + out.string() + "\n" + why);
    EXPECT_TRUE(MainMemoHas("DataMemo", "Click details export failed: " + out.string() + ": " + why));
    EXPECT_TRUE(MainMemoHas("DataMemo", out.string() + " was left as it was: the export failed"));
    EXPECT_EQ(Caption("BigLbl"), "Click details export failed");
    EXPECT_FALSE(files::BatchRunning);
  }
}

// An output that cannot be made (a read-only file of its name): a message box names it, the errors
// memo has the system's text, and nothing is exported.
TEST_F(ClickDetailsTest, AnOutputThatCannotBeMadeIsNamedInAMessageBox) {
  const fs::path a = ts::WriteVnFile(dir / "a.VN3", {.Type = ts::VnType::VN3, .Minutes = {{}}}).DataPath;
  const fs::path out = dir / "a click details.txt";
  std::ofstream(out) << "kept";
  fs::permissions(out, fs::perms::owner_write, fs::perm_options::remove);
  program.env.dialogs.ChooseFiles({a.string()});
  Click("ExportClickDetailsBtn");
  const auto& shown = program.env.dialogs.Records().back();
  EXPECT_EQ(shown.What, platform::HeadlessDialogs::Kind::Message);
  EXPECT_EQ(shown.Text, out.string() + " NOT created successfully");
  EXPECT_EQ(MemoLines("ErrorsMemo"), std::vector<std::string>{"ExpData file IO error " + files::ErrnoText(EACCES)});
  EXPECT_EQ(ReadText(out), "kept");
  EXPECT_FALSE(MainMemoHas("DataMemo", "Notes on parameters exported"));
  EXPECT_FALSE(files::BatchRunning);
}

TEST_F(ClickDetailsTest, TheShortSet) {
  ts::VnFile vn{.Type = ts::VnType::VN3};
  vn.Minutes.resize(1);
  const std::vector<ts::VnClick> clicks = {ts::ClickAt(1000, 130, 12, 60), ts::ClickAt(1200, 130, 12, 60)};
  vn.Minutes[0].Items = ts::Items(ts::AsTrain(clicks, ts::TrainRecordFor(clicks, 1, 0)));
  const fs::path a = ts::WriteVnFile(dir / "s.VN3", vn).DataPath;
  program.C<platform::CheckBox>("Fexport").SetChecked(false);
  program.C<platform::CheckBox>("CSVchk").SetChecked(true);
  program.env.dialogs.ChooseFiles({a.string()});
  Click("ExportClickDetailsBtn");
  const std::string table = ReadText(dir / "s click details.csv");
  EXPECT_TRUE(ts::TableReads(table, {"File", "Minute", "microsec", "ICI", "TrnAvPRF", "Ncyc", "ClkKHZ", "maxPk", "Qn",
                                     "TrnIDn", "SpClass", "Log(PRF)*10"},
                             {.Numbers = {"*"}, .Texts = {"File", "SpClass"}}, ','));
  EXPECT_EQ(CrLfLines(table).size(), 3u);  // the header and two rows
}

}  // namespace
}  // namespace exportstest::click_details_test
