// The day table and the file listing driven as the user drives them: the files chosen in the open
// dialog (or a folder tree), the tables read back from the Results memo.

#include "analysis/DayTables.h"

#include <gtest/gtest.h>

#include <fstream>

#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/NeighbourServices.h"
#include "files/SharedState.h"
#include "platform/Platform.h"
#include "support/CrossCheck.h"
#include "support/CsvTable.h"
#include "support/FileImage.h"
#include "support/HeadlessProgram.h"
#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"

namespace {

namespace fs = std::filesystem;
namespace ts = testsupport;
using platform::Button;
using platform::CheckBox;
using platform::Memo;

// A VN1 file logging every minute from `first` to `last`.
ts::VnFile Logging(int32_t first, int32_t last) {
  // A VN1 file's minutes begin at `first`.
  ts::VnFile f{.Type = ts::VnType::VN1, .Start = first};
  // The count includes both ends: `first` to `first` is one minute.
  f.Minutes.resize(static_cast<size_t>(last - first + 1));
  return f;
}

class DayTablesTest : public ::testing::Test {
 protected:
  DayTablesTest() : program(1920, 1080) {}
  // Every test leaves with all file slots closed, so files opened by the tables cannot carry over.
  ~DayTablesTest() override { files::CloseAllFileSlots(); }

  std::vector<std::string> Results() const {
    std::vector<std::string> out;
    const auto& lines = program.C<Memo>("DataMemo").Lines();
    for (int i = 0; i < lines.Count(); ++i) out.push_back(lines[i]);
    return out;
  }
  void Tick(const char* name, bool on) { program.C<CheckBox>(name).SetChecked(on); }
  // The date texts of the days, as Python's datetime writes them.
  ts::CrossResults Dates(const std::vector<int32_t>& days) {
    {
      // One day number per line; the script answers with a key "day<number>" for each day.
      std::ofstream c(dir / "days.txt");
      for (int32_t d : days) c << d << "\n";
    }
    return ts::RunReferenceScript(VORN_PYTHON3, std::string(VORN_SOURCE_DIR) + "/tests/analysis/day_dates.py",
                                  (dir / "days.txt").string(), (dir / "dates.txt").string());
  }

  ts::tHeadlessProgram program;
  ts::ScratchDir dir;
};

// Each row is the date, a tab and the day's share of its 1440 minutes, with two decimals.
TEST(DayTable, SpansCountTheirMinutesOnEachCalendarDay) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> spans;
    std::vector<std::string> fractions;  // from the first day on
  };
  // D is the first minute of day 45,000.
  const int32_t D = 45'000 * 1440;
  // The first case gives (1440 − 600) / 1440 = 0.58, then a full day, then 360 / 1440 = 0.25; the
  // second file adds 720 / 1440 to the last day, 0.25 + 0.50 = 0.75; a span's last minute opens a
  // row but adds no minute.
  const Case cases[] = {
      {"10:00 on D to 06:00 on D+2", {{D + 600, D + 2 * 1440 + 360}}, {"0.58", "1.00", "0.25"}},
      {"a second file adds on a shared day", {{D + 600, D + 2 * 1440 + 360}, {D + 2 * 1440, D + 2 * 1440 + 720}},
       {"0.58", "1.00", "0.75"}},
      {"a day between files is listed empty", {{D, D + 720}, {D + 2 * 1440 + 720, D + 3 * 1440}},
       {"0.50", "0.00", "0.50", "0.00"}},
      {"the end minute does not count", {{D + 10, D + 10}}, {"0.00"}},
      {"a span ending before it starts adds nothing", {{D + 900, D + 100}}, {}},
  };
  for (const Case& c : cases) {
    analysis::tDayTable table;
    for (const auto& [first, last] : c.spans) table.Add(first, last);
    std::vector<std::string> got;
    // Only the fraction after the first tab is compared, so the date's text does not matter here.
    for (const std::string& row : table.Rows()) got.push_back(row.substr(row.find('\t') + 1));
    EXPECT_EQ(got, c.fractions) << c.what;
  }
}

TEST_F(DayTablesTest, DayTableListsEveryDayOfTheChosenFiles) {
  // A day number: minutes since the epoch divided by 1440.
  const int32_t D = ts::MinuteOf(2024, 2, 28) / 1440;
  ts::WriteVnFile(dir / "a.VN1", Logging(D * 1440 + 600, (D + 2) * 1440 + 360));
  ts::WriteVnFile(dir / "b.VN1", Logging((D + 2) * 1440, (D + 2) * 1440 + 720));
  // Never written, so its open fails.
  const std::string missing = (dir / "missing.VN1").string();
  // The queued answer stands in for the user's choice in the open dialog, in this order.
  program.env.dialogs.ChooseFiles({(dir / "a.VN1").string(), missing, (dir / "b.VN1").string()});
  files::AnalysisServices().TF_TabulateDays(&program.F());

  const ts::CrossResults dates = Dates({D, D + 1, D + 2});
  const auto date = [&](int32_t d) { return dates.at("day" + std::to_string(d)) + " 00:00\t"; };
  // The missing file's error line comes before the day rows, and the two other files share the day
  // D + 2 as 0.75.
  EXPECT_EQ(Results(), (std::vector<std::string>{"Day of year\tN YEB days", "ERROR " + missing, date(D) + "0.58",
                                                 date(D + 1) + "1.00", date(D + 2) + "0.75"}));
  EXPECT_EQ(date(D + 1), "29/2/2024 00:00\t");  // the leap day
  // When the run ends, the button again reads "List days", the batch flag is cleared and slot 1 is
  // closed.
  EXPECT_EQ(platform::app().FindForm("DevF")->Get<Button>("TabulateDaysBtn").Caption(), "List days");
  EXPECT_FALSE(files::BatchRunning);
  EXPECT_FALSE(files::Fs[1].Open);
}

// With "ExportSavedTime" ticked, the stored selection sets the span, and a selection that ends
// before it starts adds no day.
TEST_F(DayTablesTest, DayTableKeepsSavedSpansToTheLoggedMinutes) {
  const int32_t D = ts::MinuteOf(2024, 3, 5) / 1440;
  ts::VnFile backwards = Logging(D * 1440, D * 1440 + 1000);
  backwards.Header.StoredFirstProcessMin = D * 1440 + 900;  // the stored selection ends before it starts
  backwards.Header.StoredLastProcessMin = D * 1440 + 100;
  ts::WriteVnFile(dir / "back.VN1", backwards);
  Tick("ExportSavedTime", true);
  program.env.dialogs.ChooseFiles({(dir / "back.VN1").string()});
  files::AnalysisServices().TF_TabulateDays(&program.F());
  EXPECT_EQ(Results(), std::vector<std::string>{"Day of year\tN YEB days"});

  program.C<Memo>("DataMemo").Lines().Clear();
  // The next open dialog is cancelled, so no file is read, only the message is shown and the
  // cleared memo stays empty.
  program.env.dialogs.CancelNext();
  files::AnalysisServices().TF_TabulateDays(&program.F());
  EXPECT_TRUE(Results().empty());
  EXPECT_EQ(program.env.dialogs.Messages().back(), "No Files selected");
}

TEST_F(DayTablesTest, ListingHasOneRowOfHeaderFactsPerFile) {
  const int32_t start = ts::MinuteOf(2024, 3, 5, 14, 0);
  ts::VnFile vn{.Type = ts::VnType::VN3, .Start = start};
  // 2880 minutes are two days, ending at 7/3/2024 13:59 and listed as "2.00".
  vn.Minutes.resize(2880);
  vn.Header.YEBID = 2345;
  vn.Header.LatText = "50 30 N";
  vn.Header.LongText = "4 12.5W";
  vn.Header.LocationText = "North\tpier";  // the header reader drops the tab: it keeps to its column
  vn.Header.SiteCodeText = "NP1";
  vn.Header.WaterDepth = 12;
  vn.Header.DeploymentDepth = 5;
  vn.Header.GMTText = "+1";
  vn.Header.EncounterClassifierName = "KERNO";
  vn.Header.VN3Version = 1;
  vn.Header.VN3MinorVersion = 2;
  ts::WriteVnFile(dir / "pier.VN3", vn);
  ts::LkFile lk{.Type = ts::LkType::LK1, .Start = start, .Header = {.LocationText = "Harbour mouth", .YEBID = 812}};
  lk.Minutes.resize(10);
  ts::WriteLkFile(dir / "harbour.LK1", lk);

  // Decimal degrees: "50 30 N" gives 50.5, and "4 12.5W" gives −(4 + 12.5 / 60) = −4.20833.
  Tick("DisplayLatAndLongAsDecimal", true);
  const std::string vnPath = (dir / "pier.VN3").string(), lkPath = (dir / "harbour.LK1").string();
  program.env.dialogs.ChooseFiles({vnPath, lkPath});
  program.C<Button>("ListFilesBtn").Click();

  std::string text;
  for (const std::string& line : Results()) text += line + "\r\n";
  const ts::tCsvRows rows = ts::ReadTableAsCsv(text, dir.Path());
  ASSERT_EQ(rows.size(), 3u);
  // Every row, the header included, has the same 21 columns.
  for (const auto& row : rows) EXPECT_EQ(row.size(), 21u);
  EXPECT_EQ(rows[0][0], "Path");
  EXPECT_EQ(rows[0][20], "VN3minor version");
  // The second and third fields are taken from the output itself and only checked for the site
  // name and the YEBID below.
  const std::vector<std::string> vnRow = {vnPath, rows[1][1], rows[1][2], "NP1", "5/3/2024 14:00", "7/3/2024 13:59",
                                          std::to_string(start), std::to_string(start + 2879), "2.00", "0",
                                          "50.50000", "-4.20833", "12", "5", "Northpier", "0", "", "+1",
                                          "KERNO", "1", "2"};
  EXPECT_EQ(rows[1], vnRow);
  EXPECT_NE(rows[1][1].find("pier"), std::string::npos);
  EXPECT_NE(rows[1][2].find("2345"), std::string::npos);
  EXPECT_EQ(rows[2][0], lkPath);
  EXPECT_EQ(rows[2][4], "5/3/2024 14:00");
  // 10 / 1440 = 0.0069 days, shown as "0.01".
  EXPECT_EQ(rows[2][8], "0.01");  // 10 minutes
  EXPECT_NE(rows[2][2].find("812"), std::string::npos);
  // A file that is not VN3 reads "not VN3" in field 15.
  EXPECT_EQ(rows[2][15], "not VN3");
  EXPECT_EQ(program.C<platform::Label>("BigLbl").Caption(), "Files listed");
  EXPECT_FALSE(files::BatchRunning);
  EXPECT_FALSE(files::Fs[1].Open);
}

TEST_F(DayTablesTest, ListingOffersTheDialogEntryOfTheTickedKinds) {
  struct Case {
    bool vn1, vn3, lk1, lk3;
    int entry;
  };
  const Case cases[] = {{false, true, false, false, files::OpenFilterVN3},
                        {true, false, false, false, files::OpenFilterVN1},
                        {true, false, true, false, files::OpenFilterLK1andVN1},
                        {false, true, false, true, files::OpenFilterLK3andVN3},
                        {true, false, false, true, files::OpenFilterYebFiles}};
  // The entry offered depends only on the kinds ticked; each dialog is cancelled, so every click
  // ends with "No Files selected".
  for (const Case& c : cases) {
    Tick("ListVN1Chk", c.vn1);
    Tick("ListVN3Chk", c.vn3);
    Tick("ListLK1Chk", c.lk1);
    Tick("ListLK3Chk", c.lk3);
    program.env.dialogs.CancelNext();
    program.C<Button>("ListFilesBtn").Click();
    EXPECT_EQ(files::MainOpenDialog().FilterIndex, c.entry);
    EXPECT_EQ(program.env.dialogs.Messages().back(), "No Files selected");
  }
  EXPECT_TRUE(Results().empty());
}

TEST_F(DayTablesTest, ListingTakesTheTickedKindsOfAFolderTree) {
  fs::create_directories(dir / "tree" / "sub");
  ts::WriteVnFile(dir / "tree" / "sub" / "a.VN3", Logging(ts::kDefaultStart, ts::kDefaultStart + 5));
  ts::WriteVnFile(dir / "tree" / "b.VN1", Logging(ts::kDefaultStart, ts::kDefaultStart + 5));
  Tick("SearchDirectories", true);
  // The question that comes before the folder search is answered Yes.
  program.env.dialogs.Answer(platform::mrYes);
  program.env.dialogs.ChooseFolder((dir / "tree").string());
  program.C<platform::Label>("GoToFileDetailsPageLbl").Click();
  const auto lines = Results();
  // The header and a single file: the VN3 in the subfolder is found and the VN1 beside it is not
  // listed.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].substr(0, lines[1].find('\t')), (dir / "tree" / "sub" / "a.VN3").string());
}

}  // namespace
