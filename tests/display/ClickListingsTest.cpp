// The listing rows of displayed clicks, against header and row texts worked out by hand, and the
// clipboard text of a whole screen read back by Python's csv module.

#include "MainWindowFixture.h"

#include "display/ClickListings.h"
#include "display/ClickScreen.h"
#include "display/TimeUnits.h"
#include "files/RecordStream.h"
#include "support/ClickTrains.h"

#include <cstdio>
#include <fstream>

using namespace platform;
using namespace display;
using namespace files;

namespace displaytest {
namespace {

constexpr int32_t kMinute = 65'313'487;  // 5/3/2024 14:07
// Ticks are 5 µs each, so 123456 ticks * 5 gives the 617280 µs in kTime.
constexpr int32_t kTick = 123'456;       // 617,280 microseconds
// Every listing row of the slot starts with these time and microsecond cells.
const std::string kTime = "5/3/2024 14:07\t617280";

// Joins n copies of a cell. The wave rows use it to write runs of empty or equal cells.
std::string Repeat(const std::string& cell, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += cell;
  return s;
}

// The clip list is cleared before and after each test. AmpDisplayType is put back in TearDown
// because the LK1 cases change it.
class ClickListingsTest : public DisplayWindowTest {
 protected:
  void SetUp() override {
    DisplayWindowTest::SetUp();
    ClipList.Clear();
    C<CheckBox>("IncludeSpreadsheetHeaders").SetChecked(true);
  }
  void TearDown() override {
    ClipList.Clear();
    AmpDisplayType = taExtrapolated;
    DisplayWindowTest::TearDown();
  }

  // Puts slot 1 into an open file of the given type with a blank click at kMinute and kTick. The
  // kind goes into NRtypeN: for LK1, 12 fills the Train column and 3 leaves it empty.
  tClk& Slot(TFileType type, int32_t kind = 12) {
    TFileRec& f = Fs[1];
    f.Open = true;
    f.FileType = type;
    f.VORN = type == ftVN1 || type == ftVN3;
    f.ShortName = "Pier";
    f.ShortNameV = "Pier";
    f.NRtypeN = kind;
    f.NrTime = {kMinute, kTick};
    f.NrClk = BlankClk;
    return f.NrClk;
  }

  // Each field gets its own value, so each cell of the expected rows can be traced to its field.
  // For example, 130 is ClkKHZinUse and 300 is cPkSum.
  tClk& LkClick(TFileType type, int32_t kind = 12) {
    tClk& k = Slot(type, kind);
    k.ClkKHZinUse = 130;
    k.EndKHZ = 128;
    k.Ncyc = 14;
    k.BW = 3;
    k.NBHFindex = 20;
    k.MaxPkRaw = 77;
    k.DisplayMaxPk = 93;
    k.BandN = 2;
    k.cPmax = 80;
    k.Pmin = 10;
    k.cSlope = 5;
    k.MxCycDvSPL = 6;
    k.Fmin = 120;
    k.Fmax = 140;
    k.tAvClstrKHZRange = 7;
    k.cPkSum = 300;
    k.Envelope = 0x37;
    k.NinClstr = 4;
    k.UPsteps = 2;
    k.cDur = 9;
    k.Qn = 3;
    k.SpClass = spDOL;
    k.EncScore = 50;
    return k;
  }

  // VORN is true for VN3, and each field again has a value of its own. SpClass spHP is printed as
  // NBHF in the TNv1Sp column.
  tClk& VnClick(TFileType type) {
    tClk& k = Slot(type);
    Fs[1].YEBset.PaDataVersion = 1;
    k.MaxPkLinear = 150;
    k.MaxPkExtrapolated = 150;
    k.RawPkminus1 = 120;
    k.MaxPkRaw = 139;
    k.RawPkplus1 = 100;
    k.DisplayMaxPk = 150;
    k.AmpReversals = 1;
    k.PkAt = 5;
    k.Ncyc = 14;
    k.ClkKHZinUse = 129;
    k.ClkKHZpk = 129;
    k.EndKHZ = 125;
    k.ClkIPIrange = 2;
    k.Clstr = {3, 120, 135};
    k.IPIbefore = 256;
    k.IPIpreMax = 31;
    k.IPIatMax = 31;
    k.IPIplus1 = 30;
    k.IPIplus2 = 32;
    k.NBHFindex = 28;
    k.BW = 4;
    k.TrnIDn = 6;
    k.SpClass = spHP;
    return k;
  }

  std::vector<std::string> Lines() const { return ClipList.Lines(); }
};

TEST_F(ClickListingsTest, LiskRowsFollowTheirHeaderInEveryAmplitudeMode) {
  const std::string lk1Head = "time\tuS\tClkKHZ\tendF\tnCyc\tBW\tNBHFindex\t";
  const std::string lk3Head =
      "time\tuS\tFband\tampPk\tcPmax\tPmin\tnCyc\tCycDvSPL\tMxCcyDvSPL\tClkKHZi\tendF\tFmin\tFmax\ttFclRangeAv\tcPkSum\tBW"
      "\tEnv1\tEnv2\tNinC\tcSlope\tUPsteps\tcDur\tCstat\tQn\tSpClass\tEncScore\tEncSpN\tTrain";
  const std::string lk3Row =
      kTime + "\t2\t77\t80\t10\t14\t5\t6\t130\t128\t120\t140\t7\t300\t3\t7\t3\t4\t5\t2\t9\t12\t3\tOtherCet\t50\t0\t12";
  struct Case {
    TFileType type;
    tAmpDisplayType amp;
    int32_t kind;
    std::vector<std::string> lines;
  } const cases[] = {
      {ftLK1, taExtrapolated, 12, {lk1Head + "ampPk\tTrain", kTime + "\t130\t128\t14\t3\t20\t77\t12"}},
      {ftLK1, taPascals, 12, {lk1Head + "Pa\tTrain", kTime + "\t130\t128\t14\t3\t20\t93.0\t12"}},
      {ftLK1, taExtrapolated, 3, {lk1Head + "ampPk\tTrain", kTime + "\t130\t128\t14\t3\t20\t77\t"}},
      {ftLK3, taExtrapolated, 12, {lk3Head, lk3Row}},
      {ftLK3, taPascals, 12, {lk3Head, lk3Row}},
      {ftLK2, taExtrapolated, 12, {}},
  };
  for (const Case& c : cases) {
    ClipList.Clear();
    AmpDisplayType = c.amp;
    LkClick(c.type, c.kind);
    AddLKClickListingRow(1);
    EXPECT_EQ(Lines(), c.lines) << c.type << " " << c.amp << " " << c.kind;
  }
  // The header only on an empty list, and only when headers are asked for.
  AddLKClickListingRow(1);
  EXPECT_EQ(Lines().size(), 0u);  // LK2 gives no rows
  LkClick(ftLK1);
  AddLKClickListingRow(1);
  AddLKClickListingRow(1);
  // Two LK1 rows after one header make 3 lines, so the header is added only while the list is
  // empty.
  EXPECT_EQ(Lines().size(), 3u);
  ClipList.Clear();
  C<CheckBox>("IncludeSpreadsheetHeaders").SetChecked(false);
  // With headers switched off, an empty list gets the row alone.
  AddLKClickListingRow(1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{kTime + "\t130\t128\t14\t3\t20\t77\t12"}));
}

TEST_F(ClickListingsTest, VornRowsAddTheEncounterSpeciesAndTheSmoothedIntervalOfTheirFile) {
  const std::string head =
      "Pier\tTime.Mn\tMn\tMuSec\tMaxPkLinear\tMaxPkExtrapolated\tRawPkminus1\tRawPk\tRawPkplus1\tMaxPkPascals"
      "\tAmpReversals\tPkAt\tnCyc\tClkKHZinUse\tClkKHZpk\tEndKHZ\tClkIPIrange\tclstr.cFmax\tclstr.cFmin\tclstr.cNall"
      "\tIPIbefore\tIPIpreMax\tIPIatMax\tIPIplus1 \tIPIplus2 \tNBHFindex\tBW\tTrnIDn\tTNv1Sp";
  const std::string row = "Pier\t5/3/2024 14:07\t65313487\t617280\t150\t150\t120\t139\t100\t18.0\t1\t5\t14\t129\t129"
                          "\t125\t2\t135\t120\t3\t256\t31\t31\t30\t32\t28\t4\t6\tNBHF";
  struct Case {
    const char* what;
    int version;
    bool encounterSpecies;
    int32_t encSpN;
    std::string head, row;
  } const cases[] = {
      {"version 0", 0, false, 0, head, row},
      {"version 1", 1, false, 0, head + "\tsmoothedICI\trateSlope", row + "\t10000\t-3"},
      {"a species of the file", 0, true, 200, head + "\tThirdPartySp", row + "\tRisso"},
      {"unclassed", 1, true, 0, head + "\tThirdPartySp\tsmoothedICI\trateSlope", row + "\tUnclassed\t10000\t-3"},
      {"a code the file does not name", 0, true, 201, head + "\tThirdPartySp", row},
  };
  for (const Case& c : cases) {
    ClipList.Clear();
    tClk& k = VnClick(ftVN3);
    TFileRec& f = Fs[1];
    f.VN3Version = c.version;
    f.FileHasEncSpecies = c.encounterSpecies;
    f.UserSpByteCode[1] = 200;
    f.UserSpNames[1] = "Risso";
    k.EncSpN = c.encSpN;
    k.SmoothedICI5musecs = 2000;
    k.ICIslope = -3;
    AddVNClickListingRow(1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{c.head, c.row})) << c.what;
  }
  ClipList.Clear();
  // With ExportScores checked, VN rows are not added at all.
  C<CheckBox>("ExportScores").SetChecked(true);
  AddVNClickListingRow(1);
  EXPECT_TRUE(ClipList.Empty());
}

TEST_F(ClickListingsTest, TheLoudestCycleOfAWaveRowFallsUnderItsHeading) {
  const std::string head =
      "File\tkHz-13\tkHz-12\tkHz-11\tkHz-10\tkHz-9\tkHz-8\tkHz-7\tkHz-6\tkHz-5\tkHz-4\tkHz-3\tkHz-2\tkHz-1\tkHz@PkAmp"
      "\tkHz1\tkHz2\tkHz3\tkHz4\tkHz5\tkHz6\tkHz7\tkHz8\tkHz9\tkHz10\tkHz11\tkHz12\tkHz13\tkHz14\tkHz15\tblank"
      "\tIPIpreMax\tIPIatMax\tIPIplus1\tIPIplus2\tNcyc\tPkat\tClkKHZ\tMinute\tMuSec";
  const std::string tail = "\t\t31\t31\t30\t32\t14\t5\t129\t" + kTime;
  // These are the cell texts used to build the expected kHz cells.
  const std::string empty = "\t", khz129 = "\t129";  // 4000 / 31 = 129.0
  struct Case {
    const char* what;
    int peak;
    std::vector<std::pair<int, int>> periods;  // cycle, period; every other cycle has 31
    std::string cells;
  } const cases[] = {
      {"the peak at cycle 1", 1, {}, Repeat(empty, 13) + Repeat(khz129, 16)},
      {"periods outside 27..36", 6, {{3, 40}, {4, 20}},
       Repeat(empty, 10) + empty + empty + Repeat(khz129, 17)},
      {"a peak 17 cycles in", 18, {{18, 33}}, Repeat(khz129, 13) + "\t121" + Repeat(khz129, 3) + Repeat(empty, 12)},
  };
  for (const Case& c : cases) {
    ClipList.Clear();
    tClk& k = VnClick(ftVN1);
    // The loudest cycle, at 200, is the one whose kHz goes under kHz@PkAmp.
    for (int i = 1; i <= 21; ++i) k.WavValsArr[i] = {i == c.peak ? 200 : 100, 31};
    for (const auto& [cycle, period] : c.periods) k.WavValsArr[cycle].IPI = period;
    AddWaveDetailsRow(1, 27, 36);
    EXPECT_EQ(Lines(), (std::vector<std::string>{head, "Pier" + c.cells + tail})) << c.what;
  }
  // The requester's own first line stays first; a list of two lines or more gets no header.
  ClipList.Clear();
  ClipList.Add("request");
  // The list holds one line, so the header goes in after "request". The second call finds two
  // lines and adds no header. That gives 4 lines: the request, the header and two equal rows.
  AddWaveDetailsRow(1, 27, 36);
  AddWaveDetailsRow(1, 27, 36);
  ASSERT_EQ(ClipList.Count(), 4);
  EXPECT_EQ(Lines()[1], head);
  EXPECT_EQ(Lines()[2], Lines()[3]);
}

// A click screen of one slot whose listing is asked for: the clipboard holds a header and a row
// per displayed click, which Python's csv module reads back with the columns of the file type.
TEST_F(ClickListingsTest, AScreensListingOnTheClipboardReadsBackAsATable) {
  namespace ts = testsupport;
  const std::filesystem::path& folder = Folder();
  // Twelve clicks 10000 ticks apart, at 5 µs per tick, are 50 ms apart. The train spans 0.55 s and
  // fits one 10 ms-unit screen.
  const auto clicks = ts::PorpoiseTrain({.StartTick = 200'000, .Count = 12, .IntervalTicks = 10'000});
  struct Case {
    const char* name;
    bool lisk;
    int columns;
  } const cases[] = {{"pier.VN1", false, 29}, {"pier.LK1", true, 9}};
  for (const Case& c : cases) {
    std::filesystem::path path;
    if (c.lisk) {
      ts::LkFile file;
      // Only the first of the three minutes holds clicks. The other two are empty.
      file.Minutes = {{.Items = ts::LkItems(ts::LkClicks(clicks))}, {}, {}};
      path = ts::WriteLkFile(folder / c.name, file).DataPath;
    } else {
      ts::VnFile file;
      file.Minutes = {{.Items = ts::Items(clicks)}, {}, {}};
      path = ts::WriteVnFile(folder / c.name, file).DataPath;
    }
    ASSERT_TRUE(OpenFileInSlot(path.string(), 1, false));
    // Filters are ignored so that every click of the train is listed.
    Filters.IgnoreFilters = true;
    DisplayTimeUnit = td10Ms;  // the train's 0.6 s on one screen
    SetTimeScale();
    env.dialogs.ClearRecords();
    // PasteClkData is set only around the draw, so this one draw puts the listing on the
    // clipboard.
    Fs[1].PasteClkData = true;
    GoToTimeInAllFiles(ts::kDefaultStart, 0);
    DrawClickScreen();
    Fs[1].PasteClkData = false;
    // After pasting, the clip list is empty and the text is on the clipboard. The dialog number 13
    // equals the row count that Python reads below.
    EXPECT_TRUE(ClipList.Empty());
    ASSERT_EQ(env.dialogs.Records().size(), 1u);
    EXPECT_EQ(env.dialogs.Records()[0].Text, "13 clicks on clipboard");
    // The message is shown for 2000 ms.
    EXPECT_EQ(env.dialogs.Records()[0].Ms, 2000);

    const std::string text = env.clipboard.Text();
    const auto textPath = folder / "clipboard.txt";
    // The file is written in binary mode so the CRLF line ends reach Python unchanged.
    std::ofstream(textPath, std::ios::binary) << text;
    const auto scriptPath = folder / "table.py";
    // The script prints the number of rows, then each distinct row width in sorted order, then the
    // first cell. A single width means every row, header included, has the same number of columns.
    std::ofstream(scriptPath) << "import csv, sys\n"
                                 "rows = list(csv.reader(open(sys.argv[1], newline=''), delimiter='\\t'))\n"
                                 "print(len(rows), *sorted({len(r) for r in rows}), rows[0][0])\n";
    const std::string command = std::string(VORN_PYTHON3) + " " + scriptPath.string() + " " + textPath.string();
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char out[256] = {};
    const size_t n = std::fread(out, 1, sizeof out - 1, pipe);
    // A zero status from pclose means Python read the file and the script ran without error.
    ASSERT_EQ(::pclose(pipe), 0) << command;
    const std::string expected =
        "13 " + std::to_string(c.columns) + " " + (c.lisk ? std::string("time") : Fs[1].ShortName) + "\n";
    EXPECT_EQ(std::string(out, n), expected) << c.name;
    EXPECT_NE(text.find("\r\n"), std::string::npos);
    // All slots are closed so the next case can open its file in slot 1 again.
    CloseAllFileSlots();
  }
}

}  // namespace
}  // namespace displaytest
