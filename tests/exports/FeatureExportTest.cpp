// The VN3 feature export of the "Third party export" window, driven through its controls: the
// table's header with its expanded bins, the lines of the five levels on a small file whose values
// are worked out by hand, the three destinations with their refusals and questions, stops, the
// clipboard's limit, and the window back at idle however a run ends.

#include "exports/FeatureExportRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "ExportsFixture.h"
#include "exports/ThirdPartyExportWindow.h"
#include "exports/ThirdPartyFeatureLines.h"
#include "exports/ThirdPartyFeatures.h"
#include "exports/ThirdPartyOutput.h"
#include "files/LocalClock.h"
#include "files/LookupTables.h"
#include "files/Rounding.h"
#include "files/FileDialogs.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "support/ClickTrains.h"
#include "support/TableCheck.h"

namespace exportstest {
namespace {

using namespace exports;
using namespace platform;

// The clicks of train n (class sp: 0 NBHF, 1 dolphin, 2 unclassed, 3 sonar) at these ticks, with
// amplitude codes `amps` (the last repeats).
std::vector<ts::VnItem> Train(int n, uint8_t sp, const std::vector<int32_t>& ticks, std::vector<int> amps = {60}) {
  // Each click takes the amplitude code at its own index in `amps`, or the last code once the
  // ticks outrun them: three ticks with amps {60, 80} give 60, 80, 80, and the default {60} gives
  // 60 to every click.
  std::vector<ts::VnClick> clicks;
  for (size_t i = 0; i < ticks.size(); ++i) clicks.push_back(ts::ClickAt(ticks[i], 130, 12, amps[std::min(i, amps.size() - 1)]));
  // The train record is built from the clicks themselves, with number n and class sp, and the
  // train's clicks come back as file items ready to place in a minute.
  return ts::Items(ts::AsTrain(clicks, ts::TrainRecordFor(clicks, static_cast<uint8_t>(n), sp)));
}

// Three logged minutes. Minute 0: a click of no train first, two interleaved trains (1 of NBHF,
// 2 of dolphins), a one-click sonar train 3 whose loudest period is 256 (no period), and train 4
// that goes on into minute 1. Minute 1 has a WUTS risk; minute 2 nothing.
ts::VnFile HandWorkedFile() {
  ts::VnFile file{.Type = ts::VnType::VN3, .Header = {.NclxInVN1file = 12345}};
  file.Minutes.resize(3);
  // Train 3 has one click, so its start and end are the same tick and its length is 0.
  auto single = Train(3, 3, {3'000'000});
  // Set on the click item after the train is built; the Click lines expect "0" in this click's IPI
  // max column, and the Minute lines leave it out of the kHz bins.
  std::get<ts::VnTrainClick>(single[0]).Click.IPIatMax = 256;
  // Sorting by tick interleaves trains 1 and 2 (1,000,000, 1,050,000, 1,100,000, 1,150,000,
  // 1,200,000, 1,350,000), which the Click lines' "N in trn" and ICI columns rely on; minute 0
  // gets ten items, with the lone click first.
  file.Minutes[0].Items = ts::SortedByTick(ts::Items(
      std::vector<ts::VnItem>{ts::ClickAt(500'000, 130, 12, 60)}, Train(1, 0, {1'000'000, 1'100'000, 1'200'000}, {60, 80, 60}),
      Train(2, 1, {1'050'000, 1'150'000, 1'350'000}), single, Train(4, 2, {11'900'000, 11'950'000})));
  // The same train number carries on past the minute's end; the Train lines report these two
  // clicks as a fifth train in the next minute.
  file.Minutes[1].Items = Train(4, 2, {20'000, 70'000});
  // Only minute 1 is flagged, so the Minute lines show "-1" in its WUTs risk column and "0" for
  // minutes 0 and 2.
  file.Minutes[1].Record.Flags |= ts::VnMinuteFlag::WUTSrisk;
  return file;
}

// Logged minutes with no clicks: the Minute level writes one line per minute, so n minutes give n
// lines after the header, a count the line-count tests rely on.
ts::VnFile EmptyMinutes(int minutes) {
  ts::VnFile file{.Type = ts::VnType::VN3};
  file.Minutes.resize(static_cast<size_t>(minutes));
  return file;
}

// Fixture for the export window: it pins the state the window reads, so each test starts from the
// window's opening settings, and it offers helpers that tick features, run a destination with
// scripted dialogs and read back the table and the memo.
class FeatureExportTest : public ExportsTest {
 protected:
  // Output state and destination are reset and filters ignored, so every click in the files
  // reaches the tables.
  FeatureExportTest() : w(*TPexpForm()) {
    ResetExportOutput();
    DestinationIndex = 0;  // as the window opens
    files::Filters.IgnoreFilters = true;
    ExportFolder.clear();
    // A fixed clock makes every report's time read 09:08:07, which the report and message
    // expectations compare against.
    files::LocalClock = [] { return files::tLocalTime{2026, 5, 4, 9, 8, 7}; };
  }
  ~FeatureExportTest() override {
    // The real clock and a clean export state are put back, so no later test inherits this one's
    // clock or a half-built output.
    files::LocalClock = files::SystemLocalTime;
    ResetExportOutput();
  }
  template <class T>
  T& W(std::string_view name) {
    return w.Get<T>(name);
  }
  std::vector<std::string> Memo() { return W<platform::Memo>("ThirdPartyMemo").Lines().Lines(); }
  // True only when a memo line equals `line` exactly, not when it merely contains it.
  bool MemoHas(const std::string& line) {
    const auto m = Memo();
    return std::find(m.begin(), m.end(), line) != m.end();
  }
  std::filesystem::path Vn3(const char* name, const ts::VnFile& file) {
    // The file is written into the test's scratch folder, and its data path is returned for the
    // file dialogs.
    return ts::WriteVnFile(dir / name, file).DataPath;
  }
  // The level ticked, then these captions of its list (all of them for none).
  void Select(const char* level, std::vector<std::string> captions = {}) {
    // Other levels' lists are left alone, which TicksLeftInAnotherListAddNoColumns relies on;
    // within this list every item is set, so ticks from an earlier Select do not linger.
    LevelBox(level).SetChecked(true);
    CheckListBox& list = LevelList(level);
    for (int i = 0; i < list.Count(); ++i)
      list.SetChecked(i, captions.empty() || std::find(captions.begin(), captions.end(), list.Item(i)) != captions.end());
  }
  // A run of button A to the destination, its dialogs answered by `script`.
  void Run(int destination, const std::function<void(HeadlessDialogs&)>& script) {
    // Index 0 writes a file per input, named after it; 1 writes one file named by the edit; 2
    // writes to the clipboard, as the tests below use them.
    W<RadioGroup>("TPexportWhatRadioGroup").SetItemIndex(destination);
    // Records are cleared first, so Records()[0] is this run's first dialog; the script is queued
    // before the click because the handler opens its dialogs while it runs.
    program.env.dialogs.ClearRecords();
    script(program.env.dialogs);
    // Clicked inside RunEvent so that an error the handler raises ends as a message; ScriptDone
    // then shows that every scripted answer was asked for.
    platform::RunEvent([&] { W<Button>("ExportVN3FeaturesBtn").Click(); });
    EXPECT_TRUE(program.env.dialogs.ScriptDone());
  }
  // A one-file run into out/name.txt, its table returned.
  std::string RunToFile(const std::filesystem::path& vn3, const std::string& name = "table") {
    // A one-file run asks for the folder first and then for the files, the order in which the
    // script answers them.
    W<Edit>("TPoutputFileNameEdit").SetText(name);
    const auto out = dir / "out";
    std::filesystem::create_directories(out);
    Run(1, [&](HeadlessDialogs& d) {
      d.ChooseFolder(out.string());
      d.ChooseFiles({vn3.string()});
    });
    return Slurp(out / (name + ".txt"));
  }
  std::string RunToClipboard(const std::vector<std::string>& files) {
    // The clipboard run first asks whether to go on given its line limit, answered Yes, and then
    // asks for the files.
    Run(2, [&](HeadlessDialogs& d) {
      d.Answer(mrYes);
      d.ChooseFiles(files);
    });
    return program.env.clipboard.Text();
  }
  // The window at idle, as every run leaves it.
  void ExpectIdle() {
    // Flags cleared, destination back to "None", no output file open, header and column list
    // emptied, controls enabled: the state each run must leave so that the next one can start.
    EXPECT_FALSE(files::FeatureExportBusy);
    EXPECT_FALSE(ExportStopped);
    EXPECT_EQ(ExportDestination, "None");
    EXPECT_FALSE(ExportFileOpen());
    EXPECT_TRUE(HeaderLine.empty());
    EXPECT_TRUE(ColumnList.empty());
    for (const char* name : {"VN3ExportPanel", "ExportTypePanel", "TPexportWhatRadioGroup", "TPoutputFileNameEdit"})
      EXPECT_TRUE(W<Control>(name).Enabled()) << name;
  }
  // Scans from the end, so the latest run's report is found even when the memo holds earlier runs;
  // an empty string means no run reported.
  std::string LastReport() {
    const auto memo = Memo();
    for (auto line = memo.rbegin(); line != memo.rend(); ++line)
      if (line->starts_with("Export Stopped. ") || line->starts_with("Export finished at ")) return *line;
    return "";
  }

  Form& w;
};

// The lines of a table with their fields.
std::vector<std::vector<std::string>> Rows(const std::string& table) {
  // Blank lines are dropped, so the table's closing CR LF adds no row; each kept line is cut at
  // its tabs.
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : CrLfLines(table))
    if (!line.empty()) rows.push_back(Fields(line));
  return rows;
}

TEST_F(FeatureExportTest, HeaderExpandsTheBinsInListOrder) {
  struct tCase {
    const char* Level;
    std::vector<std::string> Ticked;
    std::vector<std::string> Want;  // after "Species"
  };
  const std::vector<std::string> prf = {"Enc PRF >25000", "Enc PRF >12500", "Enc PRF >6250", "Enc PRF >3125", "Enc PRF >1562",
                                        "Enc PRF >781",   "Enc PRF >390",   "Enc PRF >195",  "Enc PRF <195"};
  std::vector<std::string> encounter = {"Enc ID", "Enc chunk N", "Enc Nof chunks"};
  encounter.insert(encounter.end(), prf.begin(), prf.end());
  // Each case ticks captions in an order other than the list's and expects the header in the
  // list's order, each bin feature spread into its columns: Min's one ticked "Min kHz bins" gives
  // eight.
  const tCase cases[] = {
      {"Enc", {"Enc PRF bins", "Enc chunk N", "Enc ID"}, encounter},
      {"Min",
       {"Min kHz bins"},
       {"Min kHz6-25", "Min kHz26-45", "Min kHz46-65", "Min kHz66-85", "Min kHz86-105", "Min kHz106-125", "Min kHz126-145",
        "Min kHz146-165"}},
      {"Trn",
       {"Trn N cycles bins", "Trn kHz bins trend"},
       {"Trn tkHz6-25", "Trn tkHz26-45", "Trn tkHz46-65", "Trn tkHz66-85", "Trn tkHz86-105", "Trn tkHz106-125",
        "Trn tkHz126-145", "Trn tkHz146-165", "Trn nCyc1", "Trn nCyc2", "Trn nCyc3", "Trn nCyc4", "Trn nCyc5",
        "Trn nCyc 6-7", "Trn nCyc 8-12", "Trn nCyc 13-29", "Trn nCyc 30-59", "Trn nCyc 60-255"}},
      // The list's order, not the feature numbers' (25 and 10).
      {"File", {"File start min", "File N warnings"}, {"File N warnings", "File start min"}},
      {"Clk", {"Clk ICI", "Clk IPI max"}, {"Clk IPI max", "Clk ICI"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.Level);
    Select(c.Level, c.Ticked);
    // The cases run in turn on one window, each Select replacing the previous level's choice
    // before the header is built.
    ASSERT_TRUE(BuildFeatureHeader());
    std::vector<std::string> want = {"Species"};
    want.insert(want.end(), c.Want.begin(), c.Want.end());
    EXPECT_EQ(Fields(HeaderLine), want);
    // SelectedFeatures has one entry per ticked caption, while the header can have many more
    // columns: two ticked for Trn against 18 columns.
    EXPECT_EQ(SelectedFeatures.size(), c.Ticked.size());
  }
  // Clk was the last level selected, so the memo's last note names the click as the line unit.
  EXPECT_EQ(Memo().back(), "Exporting data as one line per CLICK");
}

TEST_F(FeatureExportTest, TicksLeftInAnotherListAddNoColumns) {
  Select("Trn", {"Trn ID"});
  // As a settings file can leave them: ticks in the Minute list under the Train level.
  LevelList("Min").SetChecked(1, true);
  // Ticks are placed in the File list too; only the list of the ticked level, Trn, gives columns.
  LevelList("File").SetChecked(0, true);
  ASSERT_TRUE(BuildFeatureHeader());
  EXPECT_EQ(HeaderLine, "Species\tTrn ID");
  EXPECT_EQ(SelectedFeatures, (std::vector<std::string>{"Trn ID"}));
  // Nothing ticked in the current level's list: no header.
  Select("Enc", {"none"});
  EXPECT_FALSE(BuildFeatureHeader());
}

TEST_F(FeatureExportTest, TrainLinesOfTheHandWorkedFile) {
  // The species edit's text fills each line's first column; tests that leave it alone show
  // "YourSpLabel".
  W<Edit>("SpStrEdit").SetText("Pp");
  Select("Trn", {"File ID", "Enc ID", "Trn ID", "Trn min", "Trn start 5us", "Trn end 5us", "Trn length 5us",
                 "Trn N clicks", "Trn amp max", "Trn N cycles bins", "Trn TNv1 class", "Trn TNv1 quality"});
  const auto rows = Rows(RunToFile(Vn3("hand.VN3", HandWorkedFile())));
  ASSERT_EQ(rows.size(), 6u);
  // Twenty-two columns: "Species", eleven single features and the ten columns of "Trn N cycles
  // bins".
  EXPECT_EQ(rows[0].size(), 22u);
  const std::string S0 = std::to_string(S), S1 = std::to_string(S + 1);
  // Train 1 holds the code-80 click, so its amp max is code 80's value; every other train's clicks
  // all have code 60.
  const std::string a80 = std::to_string(files::AmpCodeToValue(80)), a60 = std::to_string(files::AmpCodeToValue(60));
  // Per row: train ID, minute, start tick, end tick, length (end minus start, e.g. 1,200,000 −
  // 1,000,000 = 200,000), N clicks, amp max and class name; classes 0 to 3 name NBHF, OtherCet,
  // Unclassed and Sonar.
  const std::vector<std::vector<std::string>> want = {
      {"1", S0, "1000000", "1200000", "200000", "3", a80, "NBHF"},
      {"2", S0, "1050000", "1350000", "300000", "3", a60, "OtherCet"},
      {"3", S0, "3000000", "3000000", "0", "1", a60, "Sonar"},
      {"4", S0, "11900000", "11950000", "50000", "2", a60, "Unclassed"},
      {"5", S1, "20000", "70000", "50000", "2", a60, "Unclassed"},
  };
  for (size_t j = 0; j < want.size(); ++j) {
    SCOPED_TRACE(j);
    const auto& r = rows[j + 1];
    ASSERT_EQ(r.size(), 22u);
    EXPECT_EQ(r[0], "Pp");
    EXPECT_EQ(r[1], "hand.VN3");
    EXPECT_EQ(r[2], "1");
    EXPECT_EQ((std::vector<std::string>(r.begin() + 3, r.begin() + 10)),
              (std::vector<std::string>(want[j].begin(), want[j].begin() + 7)));
    // Twelve cycles each: all in the 8-12 band.
    EXPECT_EQ((std::vector<std::string>(r.begin() + 10, r.begin() + 20)),
              (std::vector<std::string>{"0", "0", "0", "0", "0", "0", "100", "0", "0", "0"}));
    // Column 20 holds the class name and column 21 the quality, "hi" for every train of this file.
    EXPECT_EQ(r[20], want[j][7]);
    EXPECT_EQ(r[21], "hi");
  }
  ExpectIdle();
}

TEST_F(FeatureExportTest, ClassesQualitiesAndFragmentsWithoutANameAreWrittenAsNumbers) {
  // Builds the header and column list and sets the destination by hand, so WriteTrainFeatureLine
  // can be called on a made-up train without opening any file.
  Select("Trn", {"Trn TNv1 class", "Trn TNv1 quality", "Trn Fragment"});
  ASSERT_TRUE(BuildFeatureHeader());
  BuildColumnList(ColumnList);
  ExportDestination = "Clipboard";
  struct tCase {
    int Class, Quality, Fragment;
    const char* Want;
  };
  // Values that have a name are written as that name (class 0 NBHF, 4 SonarRisk; quality 0 echo, 1
  // lo, 2 mod; fragment 0 EndFrag, 3 Full, 4 Unknown); class 9, quality 7 and fragment 8 come out
  // as their numbers.
  for (const tCase& c : {tCase{0, 0, 3, "NBHF\techo\tFull"}, tCase{4, 2, 4, "SonarRisk\tmod\tUnknown"},
                         tCase{1, 1, 0, "OtherCet\tlo\tEndFrag"}, tCase{9, 7, 8, "9\t7\t8"}}) {
    TrnList = {TrnRec{.SpClass = static_cast<files::tSpClass>(c.Class), .Quality = c.Quality,
                      .FragmentType = static_cast<TTrainFragmentType>(c.Fragment)}};
    // Cleared on each case, so ClipLines holds only the line just written.
    ClipLines.Clear();
    WriteTrainFeatureLine(0, 0);
    ASSERT_EQ(ClipLines.Count(), 1);
    EXPECT_EQ(ClipLines[0], std::string("YourSpLabel\t") + c.Want);
  }
  // TrnList is global export state, emptied so no other test sees the made-up train.
  TrnList.clear();
}

TEST_F(FeatureExportTest, ClickLinesOfTheHandWorkedFile) {
  Select("Clk", {"Trn ID", "Clk N in enc", "Clk N in trn", "Clk start min", "Clk start 5us", "Clk proportion of enc",
                 "Clk proportion of trn", "Clk IPI max", "Clk amp % of train max amp", "Clk ICI"});
  const auto rows = Rows(RunToFile(Vn3("hand.VN3", HandWorkedFile())));
  // Thirteen rows: the header and all twelve clicks, the click of no train included.
  ASSERT_EQ(rows.size(), 13u);
  // The encounter runs from the first click, at 500,000 in minute 0, to the last, at 70,000 in
  // minute 1, the code counting a minute as 12,000,000 ticks: 12,000,000 + 70,000 − 500,000 =
  // 11,570,000.
  const int64_t chunkLength = 12'000'000 + 70'000 - 500'000;
  // A click's proportion of the encounter is its ticks since the first click divided by that
  // length: the click at 1,100,000 gives 600,000 / 11,570,000.
  const auto propEnc = [&](int64_t sinceFirst) { return files::FormatGeneral(static_cast<double>(sinceFirst) / chunkLength); };
  // Train 1's code-60 clicks as a percentage of its loudest click (code 80), rounded half to even;
  // the loudest click of each train shows 100.
  const std::string pct60 =
      std::to_string(files::RoundHalfEven(static_cast<double>(files::AmpCodeToValue(60)) / files::AmpCodeToValue(80) * 100));
  const std::string S0 = std::to_string(S), S1 = std::to_string(S + 1);
  // Trn ID, N in enc, N in trn, minute, tick, amp %, ICI, proportion of the train.
  struct tWant {
    const char *Trn, *InTrn, *Min, *Tick, *Pct, *Ici, *PropTrn;
  };
  // Kept as named strings so that the c_str pointers in the table stay valid through the loop.
  const std::string s0 = S0, s1 = S1;
  const tWant want[] = {
      {"-1", "-1", s0.c_str(), "500000", "-1", "0", "-1"},  // no train: the values before any train
      {"1", "1", s0.c_str(), "1000000", pct60.c_str(), "0", "0"},
      {"2", "1", s0.c_str(), "1050000", "100", "0", "0"},
      {"1", "2", s0.c_str(), "1100000", "100", "50000", "0.5"},  // the other train's click came before
      {"2", "2", s0.c_str(), "1150000", "100", "50000", "0.333333343267441"},
      {"1", "3", s0.c_str(), "1200000", pct60.c_str(), "50000", "1"},
      {"2", "3", s0.c_str(), "1350000", "100", "150000", "1"},
      {"3", "1", s0.c_str(), "3000000", "100", "0", "0"},  // a train of one click
      {"4", "1", s0.c_str(), "11900000", "100", "0", "0"},
      {"4", "2", s0.c_str(), "11950000", "100", "50000", "1"},
      {"5", "1", s1.c_str(), "20000", "100", "0", "0"},  // the same train in the next minute
      {"5", "2", s1.c_str(), "70000", "100", "50000", "1"},
  };
  for (size_t k = 0; k < std::size(want); ++k) {
    SCOPED_TRACE(k);
    const auto& r = rows[k + 1];
    ASSERT_EQ(r.size(), 11u);
    const tWant& x = want[k];
    // A click in minute S+1 adds a minute's 12,000,000 ticks, so the last click gives 11,570,000
    // and a proportion of 1.
    const int64_t since = (r[4] == S1 ? 12'000'000 : 0) + std::stoll(x.Tick) - 500'000;
    // "N in enc" is k + 1 because the clicks come in tick order within one encounter; train 2's
    // second click is 100,000 / 300,000 of its train, written as one third held in single
    // precision.
    EXPECT_EQ(r, (std::vector<std::string>{"YourSpLabel", x.Trn, std::to_string(k + 1), x.InTrn, x.Min, x.Tick, propEnc(since),
                                           x.PropTrn, k == 7 ? "0" : r[8], x.Pct, x.Ici}));
    if (k != 7) { EXPECT_NE(r[8], "0"); }  // the loudest period 256 alone is no period
  }
  // The encounter's last click, checked as text too: it is written "1".
  EXPECT_EQ(rows[12][6], "1");
}

TEST_F(FeatureExportTest, EncounterMinuteAndFileLines) {
  // One file serves three runs, each ticking one level and writing its own table.
  const auto vn3 = Vn3("hand.VN3", HandWorkedFile());
  const std::string S0 = std::to_string(S);

  Select("Enc", {"Enc ID", "Enc start min", "Enc start 5us", "Enc length 5us", "Enc chunk N", "Enc N clicks", "Enc N trains",
                 "Enc N NBHF trains", "Enc N dol trains", "Enc N sonar trains", "Enc N other trains"});
  auto rows = Rows(RunToFile(vn3, "enc"));
  ASSERT_EQ(rows.size(), 2u);
  // After the species come ID 1, start minute, start tick 500,000, length 11,570,000, the two
  // chunk columns, 11 clicks (one fewer than the twelve Click lines), 5 trains, then 1 NBHF, 1
  // dolphin, 1 sonar and 2 other.
  EXPECT_EQ(rows[1], (std::vector<std::string>{"YourSpLabel", "1", S0, "500000", "11570000", "1", "1", "11", "5", "1", "1", "1",
                                               "2"}));

  Select("Min", {"Min N", "Min N clicks", "Min N trains", "Min kHz bins", "Min WUTs risk"});
  rows = Rows(RunToFile(vn3, "min"));
  ASSERT_EQ(rows.size(), 4u);  // every logged minute, the last one too
  // The sonar click's period of 256 gives it no kHz of a band: 8 of 9 clicks.
  const struct {
    int Clicks, Trains;
    const char* Khz;
    const char* Wuts;
  } minutes[] = {{9, 4, "88", "0"}, {2, 1, "100", "-1"}, {0, 0, "0", "0"}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    std::vector<std::string> want = {"YourSpLabel", std::to_string(S + static_cast<int>(i)), std::to_string(minutes[i].Clicks),
                                     std::to_string(minutes[i].Trains)};
    const std::vector<std::string> bins = {"0", "0", "0", "0", "0", "0", minutes[i].Khz, "0"};
    want.insert(want.end(), bins.begin(), bins.end());
    want.push_back(minutes[i].Wuts);
    EXPECT_EQ(rows[i + 1], want);
  }

  Select("File", {"File ID", "File N warnings", "File start min", "File N logged mins", "File N sonar mins",
                  "File N clicks in VN1", "File N trains", "File N NBHF trains", "File N encounters"});
  rows = Rows(RunToFile(vn3, "file"));
  ASSERT_EQ(rows.size(), 2u);
  // The warnings count is read back from file slot 1 after the run; "NA" marks the sonar-minute
  // count as missing.
  EXPECT_EQ(rows[1],
            (std::vector<std::string>{"YourSpLabel", "hand.VN3", std::to_string(files::Fs[1].NofWarnings), S0, "3", "NA", "12345", "5",
                                      "1", "1"}));
}

TEST_F(FeatureExportTest, AOneClickChunkHasProportionsOfZeroAndTheLinesGoOn) {
  // Forty empty minutes, with a one-click train in minute 0 and a two-click train in minute 30;
  // they land in encounters 1 and 2.
  ts::VnFile file = EmptyMinutes(40);
  file.Minutes[0].Items = Train(1, 0, {2'000'000});
  file.Minutes[30].Items = Train(1, 0, {2'000'000, 2'100'000});
  Select("Clk", {"Enc ID", "Clk proportion of enc", "Clk proportion of trn"});
  const auto rows = Rows(RunToFile(Vn3("one.VN3", file)));
  // The one-click encounter has no length, yet both its proportions come out as 0, and the next
  // encounter's lines still follow, 0 then 1.
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"Species", "Enc ID", "Clk proportion of enc", "Clk proportion of trn"},
                                                         {"YourSpLabel", "1", "0", "0"},
                                                         {"YourSpLabel", "2", "0", "0"},
                                                         {"YourSpLabel", "2", "1", "1"}}));
}

TEST_F(FeatureExportTest, TablesOfEveryLevelAndDestinationRead) {
  const auto vn3 = Vn3("hand.VN3", HandWorkedFile());
  const std::filesystem::path out = dir / "multi";
  std::filesystem::create_directories(out);
  // All features of each level: the columns with the bins expanded, and the lines of the file.
  // The texts of each level; every other column holds numbers, or "NA" for a missing value.
  const struct {
    const char* Level;
    const char* LongName;
    // Columns counts Species and every feature with bins expanded; Lines is the hand-worked file's
    // lines after the header: 1 file, 3 minutes, 1 encounter, 5 trains, 12 clicks.
    size_t Columns, Lines;
    std::vector<std::string> Texts;
  } levels[] = {{"File", "File", 29, 1, {"File name", "File site code"}},
                {"Min", "Minute", 36, 3, {}},
                {"Enc", "Encounter", 55, 1, {}},
                {"Trn", "Train", 66, 5, {"Trn TNv1 class", "Trn TNv1 quality", "Trn Fragment"}},
                {"Clk", "Click", 33, 12, {"Clk TNv1 class"}}};
  // Fifteen tables, five levels for each of three destinations, read together at the end.
  std::vector<ts::tTable> tables;
  for (int destination : {0, 1, 2})
    for (size_t level = 0; level < std::size(levels); ++level) {
      const auto& l = levels[level];
      SCOPED_TRACE(std::string(l.Level) + " to " + std::to_string(destination));
      Select(l.Level);
      std::string table;
      if (destination == 0) {
        // With overwrite ticked, each later run replaces its per-input table instead of passing
        // over one that already exists.
        W<CheckBox>("OverwriteExportFilesChkBox").SetChecked(true);
        Run(0, [&](HeadlessDialogs& d) {
          d.ChooseFolder(out.string());
          d.ChooseFiles({vn3.string()});
        });
        // A per-input table is named after the input's stem and the level's long name, e.g.
        // hand_Trains.txt.
        table = Slurp(out / ("hand_" + std::string(l.LongName) + "s.txt"));
      } else {
        // A one-file run names its table after the level's short name, so each level gets its own
        // file.
        table = destination == 1 ? RunToFile(vn3, l.Level) : RunToClipboard({vn3.string()});
      }
      const auto rows = Rows(table);
      ASSERT_EQ(rows.size(), l.Lines + 1);
      ASSERT_EQ(rows[0].size(), l.Columns);
      for (const auto& row : rows) EXPECT_EQ(row.size(), l.Columns);
      // Every line, the last included, ends with CR LF, and no blank line lies between them: the
      // CR LF pieces match the rows.
      EXPECT_TRUE(table.ends_with("\r\n"));
      EXPECT_EQ(CrLfLines(table).size(), rows.size());
      // Every column counts as a number unless it is named as text, and "NA" is read as a missing
      // value.
      ts::tColumnKinds kinds{.Numbers = {"*"}, .Texts = {"Species", "File ID"}, .Markers = {"NA"}};
      kinds.Texts.insert(kinds.Texts.end(), l.Texts.begin(), l.Texts.end());
      tables.push_back({std::string(l.Level) + " to " + std::to_string(destination), table, rows[0], kinds});
      ExpectIdle();
    }
  EXPECT_TRUE(ts::TablesRead(tables));
}

// A VN3 cut short, the minute map made as it is opened or only when a later minute is sought: its
// header names 200 minutes, its records hold 100. At every level the lines stop at its last
// minute, the memo says that it ended early and the run's end does not count it as exported.
TEST_F(FeatureExportTest, AFileCutShortEndsItsLinesAtItsLastMinuteAndSaysSo) {
  const struct {
    const char* Level;
    std::vector<std::string> Captions;
    std::vector<std::vector<std::string>> Lines;  // after the header; empty: see below
  } levels[] = {
      {"Min", {"Min N", "Min N clicks"}, {}},
      {"File", {"File end min", "File N logged mins", "File N NBHF clicks"},
       {{"YourSpLabel", std::to_string(S + 99), "100", "3"}}},
      {"Enc", {"Enc start min", "Enc N clicks"}, {{"YourSpLabel", std::to_string(S + 2), "3"}}},
      {"Trn", {"Trn min", "Trn N clicks"}, {{"YourSpLabel", std::to_string(S + 2), "3"}}},
      {"Clk", {"Clk start min"}, std::vector<std::vector<std::string>>(3, {"YourSpLabel", std::to_string(S + 2)})},
  };
  // Both ways of mapping are tried: the header's FollowingMinValsSet is false for a map made at
  // open and true for one made later, and no map is written either way.
  for (const bool mappedAtOpen : {false, true}) {
    ts::VnFile file = EmptyMinutes(200);
    file.Header.FollowingMinValsSet = !mappedAtOpen;
    file.Map = ts::MapMode::Omit;
    // Minute 2's three clicks lie before the cut; minute 150's train lies past it and is lost.
    file.Minutes[2].Items = Train(1, 0, {2'000'000, 2'100'000, 2'200'000});
    file.Minutes[150].Items = Train(1, 0, {2'000'000, 2'100'000});
    // The file is built once to find where minute 100's records begin, then cut there, so minutes
    // 0 to 99 stay whole.
    file.Damage.TruncateTo = ts::BuildVnFile(file).MinuteOffsets[100];
    const auto cut = ts::WriteVnFile(dir / "cut.VN3", file).DataPath;
    for (const auto& l : levels) {
      SCOPED_TRACE(std::string(l.Level) + (mappedAtOpen ? ", mapped at open" : ", mapped later"));
      Select(l.Level, l.Captions);
      const auto rows = Rows(RunToClipboard({cut.string()}));
      ASSERT_FALSE(rows.empty());
      if (l.Lines.empty()) {
        ASSERT_EQ(rows.size(), 101u);
        // One Min line for each minute left, S to S+99, with minute 2's three clicks in the third
        // line.
        for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i][1], std::to_string(S + static_cast<int>(i) - 1));
        EXPECT_EQ(rows[3][2], "3");
      } else {
        // The other levels see only minute 2's three clicks: the File line ends at S+99 with 100
        // logged minutes, one encounter and one train start at S+2, and there are three click
        // lines.
        EXPECT_EQ(std::vector(rows.begin() + 1, rows.end()), l.Lines);
      }
      EXPECT_TRUE(MemoHas("\t\tEnded early. cut.VN3 holds data up to " + files::MinuteToDateTimeText(S + 99) +
                          ", not up to " + files::MinuteToDateTimeText(S + 199) + " as its header says"));
      // The cut file gave lines, yet it is counted as not exported.
      EXPECT_EQ(LastReport(), "Export finished at 09:08:07. 1 file(s) not exported");
      EXPECT_EQ(Messages().back(), "Export finished. 1 file(s) not exported. See notes for details.");
      ExpectIdle();
      // Cleared so that only the next pass's notes are searched.
      W<platform::Memo>("ThirdPartyMemo").Lines().Clear();
    }
  }
  // Whole files, then one stopped early by an error inside its export, as the run's end counts them.
  Select("Enc", {"Enc ID"});
  const auto whole = Vn3("whole.VN3", HandWorkedFile());
  RunToClipboard({whole.string(), whole.string()});
  EXPECT_EQ(LastReport(), "Export finished at 09:08:07");
  // Posted so MaxMinsEnc changes once the run pumps messages, past the check that refuses 0 before
  // a run; the first file is finished by then and only the second fails.
  platform::Post([] { MaxMinsEnc = 0; });
  RunToClipboard({whole.string(), whole.string()});
  EXPECT_TRUE(MemoHas("\t\tStopped early. Error in whole.VN3: Range check error (chunk length below 1 minute)"));
  EXPECT_EQ(LastReport(), "Export finished at 09:08:07. 1 file(s) not exported");
}

TEST_F(FeatureExportTest, OneFileNamesAreRefusedOrTrimmed) {
  // Two empty minutes: each table has three rows.
  const auto vn3 = Vn3("f.VN3", EmptyMinutes(2));
  Select("Min", {"Min N"});
  const auto out = dir / "out";
  std::filesystem::create_directories(out);
  struct tCase {
    const char* Name;
    const char* Refusal;  // nullptr: exported to File
    const char* File;
  };
  // "FileXYZ" is refused just like a blank name, a name with a folder part is refused, and spaces
  // around a name are trimmed.
  const tCase cases[] = {
      {"FileXYZ", "No directory selected or no file name supplied for output file", nullptr},
      {"   ", "No directory selected or no file name supplied for output file", nullptr},
      {"../data", "The export file name must be a plain file name, without a folder: ../data", nullptr},
      {"  data  ", nullptr, "data.txt"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.Name);
    W<Edit>("TPoutputFileNameEdit").SetText(c.Name);
    Run(1, [&](HeadlessDialogs& d) {
      // A refused run opens no dialog, so the script must stay empty for ScriptDone to hold.
      if (c.Refusal) return;
      d.ChooseFolder(out.string());
      d.ChooseFiles({vn3.string()});
    });
    if (c.Refusal) {
      EXPECT_EQ(LastReport(), std::string("Export Stopped. ") + c.Refusal + " (09:08:07)");
      EXPECT_EQ(Messages().back(), "Export stopped. See notes for details.");
    } else {
      EXPECT_EQ(LastReport(), "Export finished at 09:08:07");
      EXPECT_EQ(Messages().back(), "Export Complete");
      EXPECT_EQ(Rows(Slurp(out / c.File)).size(), 3u);
    }
    ExpectIdle();
  }
  // Nothing lands in the scratch folder itself; the trimmed name is used in the chosen folder.
  EXPECT_FALSE(std::filesystem::exists(dir / "data.txt"));
  // An existing file: No keeps it, Yes replaces it.
  std::ofstream(out / "data.txt") << "old";
  W<Edit>("TPoutputFileNameEdit").SetText("data");
  Run(1, [&](HeadlessDialogs& d) {
    d.ChooseFolder(out.string());
    d.Answer(mrNo);
  });
  // Record 0 is the folder dialog and record 1 the overwrite question.
  EXPECT_EQ(program.env.dialogs.Records()[1].Text, "data.txt already exists. Do you want to overwrite it?");
  EXPECT_EQ(LastReport(), "Export Stopped. Please provide a new export file name (09:08:07)");
  EXPECT_EQ(Slurp(out / "data.txt"), "old");
  Run(1, [&](HeadlessDialogs& d) {
    d.ChooseFolder(out.string());
    d.Answer(mrYes);
    // Yes replaces the file, and the run goes on to ask for the inputs.
    d.ChooseFiles({vn3.string()});
  });
  EXPECT_EQ(Rows(Slurp(out / "data.txt")).size(), 3u);
}

TEST_F(FeatureExportTest, RefusalsBeforeTheRun) {
  const auto vn3 = Vn3("f.VN3", EmptyMinutes(2));
  // Nothing ticked.
  Run(0, [](HeadlessDialogs&) {});
  EXPECT_EQ(LastReport(), "Export Stopped. No features were selected. (09:08:07)");
  Select("Min", {"Min N"});
  // No folder; the clipboard's question answered No; no files picked.
  Run(0, [](HeadlessDialogs& d) { d.CancelNext(); });
  EXPECT_EQ(LastReport(), "Export Stopped. No directory for outputs selected (09:08:07)");
  Run(2, [](HeadlessDialogs& d) { d.Answer(mrNo); });
  EXPECT_EQ(program.env.dialogs.Records()[0].Text, "Clipboard will only export 10000 data points. Do you wish to proceed?");
  EXPECT_EQ(LastReport(), "Export Stopped. Choose a different \"Export to\" method. (09:08:07)");
  // Yes to the limit question, then the file dialog is cancelled; the limit note is still written.
  Run(2, [](HeadlessDialogs& d) {
    d.Answer(mrYes);
    d.CancelNext();
  });
  EXPECT_EQ(LastReport(), "Export Stopped. No VN3 files selected (09:08:07)");
  EXPECT_TRUE(MemoHas("The first 10,000 lines of data will be stored on the clipboard"));
  // Encounter settings the run cannot use.
  W<Edit>("MaxMinsEncEdit").SetText("0");
  Run(2, [](HeadlessDialogs& d) { d.Answer(mrYes); });
  EXPECT_EQ(LastReport(), "Export Stopped. Failed to create data headers (09:08:07)");
  W<Edit>("MaxMinsEncEdit").SetText("10");
  ExpectIdle();
  // Another job runs: a message and nothing else.
  const auto memo = Memo();
  // Each flag that marks another job is set alone: the run shows one message, opens no dialog and
  // writes no note, and the flag is cleared by hand.
  for (bool* flag : {&files::FileMappingInProgress, &files::TrainFinderBusy, &files::BatchRunning, &files::FeatureExportBusy}) {
    *flag = true;
    Run(2, [](HeadlessDialogs&) {});
    *flag = false;
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Another process was running. Please wait for that process to finish."}));
  }
  EXPECT_EQ(Memo(), memo);
}

TEST_F(FeatureExportTest, AVN1PickExportsItsVN3AndFilesPerInputAreSkippedOrReplaced) {
  const auto out = dir / "out";
  std::filesystem::create_directories(out);
  for (const char* name : {"site1.VN3", "site2.VN3", "site3.VN3"}) Vn3(name, HandWorkedFile());
  // The VN1 stands in for its VN3: the run exports site1.VN3 beside it, as the memo's notes name
  // it.
  std::ofstream(dir / "site1.VN1") << "raw data are not read";
  // An earlier output for site1, which a run without overwrite must keep.
  std::ofstream(out / "site1_Trains.txt") << "old";
  Select("Trn", {"Trn ID"});
  const std::vector<std::string> picked = {(dir / "site1.VN1").string(), (dir / "site2.VN3").string(),
                                           (dir / "site3.VN3").string()};
  Run(0, [&](HeadlessDialogs& d) {
    d.ChooseFolder(out.string());
    d.ChooseFiles(picked);
  });
  EXPECT_TRUE(MemoHas("\tFile 1 of 3 (site1.VN3) already exported"));
  EXPECT_TRUE(MemoHas("All VN3 feature export files will be saved to folder: " + out.string()));
  EXPECT_EQ(Slurp(out / "site1_Trains.txt"), "old");
  EXPECT_EQ(Rows(Slurp(out / "site2_Trains.txt")).size(), 6u);
  EXPECT_EQ(Rows(Slurp(out / "site3_Trains.txt")).size(), 6u);
  // With overwrite ticked, all three inputs are exported again and site1's old table is replaced.
  W<CheckBox>("OverwriteExportFilesChkBox").SetChecked(true);
  Run(0, [&](HeadlessDialogs& d) {
    d.ChooseFolder(out.string());
    d.ChooseFiles(picked);
  });
  EXPECT_TRUE(MemoHas("\tFile 1 of 3 (site1.VN3) started at 09:08:07"));
  EXPECT_EQ(Rows(Slurp(out / "site1_Trains.txt")).size(), 6u);
  // Record 1 is the file dialog, after the folder dialog at record 0.
  EXPECT_EQ(program.env.dialogs.Records()[1].Text, "Select one or more VN3 files to process");
  // The window stands under the main window's bar above its pages.
  const auto& bar = program.C<Shape>("BackBar");
  // The window's top sits at the screen position of the bottom of the bar in the main form.
  EXPECT_EQ(w.Top(), program.F().ClientToScreen({0, bar.Top() + bar.Height()}).Y);
  EXPECT_EQ(files::MainOpenDialog().FilterIndex, files::OpenFilterVN3);
}

TEST_F(FeatureExportTest, TheClipboardTakesItsLinesAndNoMoreThanItsLimit) {
  Select("Min", {"Min N"});
  const auto small = Vn3("small.VN3", EmptyMinutes(200));
  EXPECT_EQ(CrLfLines(RunToClipboard({small.string()})).size(), 201u);
  EXPECT_EQ(LastReport(), "Export finished at 09:08:07");
  // Two files of 6,000 minutes: the second stops at the limit, and the run says why.
  const auto big1 = Vn3("big1.VN3", EmptyMinutes(6000)), big2 = Vn3("big2.VN3", EmptyMinutes(6000));
  // One header, big1's 6,000 lines, then big2's minutes 0 to 3,998 fill 10,000 lines, the last
  // naming minute S + 3,998.
  const auto lines = CrLfLines(RunToClipboard({big1.string(), big2.string()}));
  EXPECT_EQ(lines.size(), static_cast<size_t>(kClipboardLineLimit));
  EXPECT_EQ(lines[kClipboardLineLimit - 1], "YourSpLabel\t" + std::to_string(S + 9998 - 6000));
  EXPECT_EQ(LastReport(), "Export Stopped. Max lines for Clipboard met (09:08:07)");
  // The note says the lines are on the clipboard even though the run stopped.
  EXPECT_TRUE(MemoHas("\tExported data on clipboard"));
  ExpectIdle();
}

TEST_F(FeatureExportTest, AStopKeepsTheHeaderAndEveryLineBeforeIt) {
  Select("Min", {"Min N", "Min N clicks"});
  const auto vn3 = Vn3("long.VN3", EmptyMinutes(300));
  // An uninterrupted run gives the full table to compare against: the header and 300 minutes.
  const std::string whole = RunToFile(vn3, "whole");
  ASSERT_EQ(Rows(whole).size(), 301u);
  for (const char* stopButton : {"ExportStopBtn", "StopShowBtn"}) {
    SCOPED_TRACE(stopButton);
    // The stop comes at the run's 40th pump of messages.
    int pumps = 0;
    // Each pump re-posts the function until the count reaches 40 and then clicks the window's stop
    // button; mainStop does the same with the main window's button.
    std::function<void()> pump = [&] {
      if (++pumps == 40)
        W<Control>("ExportStopBtn").Click();
      else
        platform::Post(pump);
    };
    std::function<void()> mainStop = [&] {
      if (++pumps == 40)
        program.C<Control>("StopShowBtn").Click();
      else
        platform::Post(mainStop);
    };
    // Only this pass's function is posted, before the run starts, so its count begins with the
    // run's pumping.
    platform::Post(std::string_view(stopButton) == "ExportStopBtn" ? pump : mainStop);
    const std::string part = RunToFile(vn3, stopButton);
    const auto rows = Rows(part);
    EXPECT_GT(rows.size(), 1u);
    EXPECT_LT(rows.size(), 301u);
    // The partial table is a leading piece of the whole run's: the stop drops no line already
    // written, and the header comes first.
    EXPECT_EQ(part, whole.substr(0, part.size()));
    EXPECT_EQ(LastReport(), "Export Stopped. User halted the process. (09:08:07)");
    ExpectIdle();
    // The stop request is cleared, so it cannot halt the next run.
    EXPECT_FALSE(files::StopRequested);
  }
}

TEST_F(FeatureExportTest, FailuresAreReportedAndTheWindowReturnsToIdle) {
  Select("Enc", {"Enc ID"});
  const auto a = Vn3("a.VN3", HandWorkedFile()), b = Vn3("b.VN3", HandWorkedFile());
  // An error inside the second file's export: its chunks cannot be cut.
  platform::Post([] { MaxMinsEnc = 0; });
  // Header plus a's one encounter line; b adds nothing.
  const auto rows = Rows(RunToClipboard({a.string(), b.string()}));
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_TRUE(MemoHas("\t\tStopped early. Error in b.VN3: Range check error (chunk length below 1 minute)")) << Memo().back();
  ExpectIdle();
  // A folder that takes no file: one file for all stops, a file per input skips it.
  const auto missing = dir / "missing";
  W<Edit>("TPoutputFileNameEdit").SetText("data");
  Run(1, [&](HeadlessDialogs& d) {
    d.ChooseFolder(missing.string());
    d.ChooseFiles({a.string()});
  });
  EXPECT_EQ(LastReport(), "Export Stopped. Failed to create output text file data.txt (09:08:07)");
  ExpectIdle();
  Run(0, [&](HeadlessDialogs& d) {
    d.ChooseFolder(missing.string());
    d.ChooseFiles({a.string(), b.string()});
  });
  // A file per input passes each input over and counts both as not exported, yet the run still
  // finishes.
  EXPECT_TRUE(MemoHas("\tFile 2 of 2 (b.VN3) passed over: no output file"));
  EXPECT_EQ(LastReport(), "Export finished at 09:08:07. 2 file(s) not exported");
  EXPECT_EQ(Messages().back(), "Export finished. 2 file(s) not exported. See notes for details.");
  ExpectIdle();
}

// A picked VN1 whose VN3 is missing makes no output, is named as passed over, and a later run
// exports it once its VN3 is there; with every destination the run's end counts it.
TEST_F(FeatureExportTest, AnInputThatCannotBeReadIsPassedOverWithoutAnOutput) {
  Select("Trn", {"Trn ID"});
  const auto out = dir / "out";
  std::filesystem::create_directories(out);
  const auto a = Vn3("a.VN3", HandWorkedFile());
  std::ofstream(dir / "lone.VN1") << "raw data are not read";
  const std::vector<std::string> picked = {(dir / "lone.VN1").string(), a.string()};
  for (int destination : {0, 1, 2}) {
    SCOPED_TRACE(destination);
    W<Edit>("TPoutputFileNameEdit").SetText("one");
    // The clipboard run answers its limit question and picks no folder; the file runs pick the
    // folder first.
    Run(destination, [&](HeadlessDialogs& d) {
      if (destination == 2) d.Answer(mrYes);
      if (destination != 2) d.ChooseFolder(out.string());
      d.ChooseFiles(picked);
    });
    // The memo names lone.VN3, the file the run looked for, not the VN1 that was picked.
    EXPECT_TRUE(MemoHas("\tFile 1 of 2 (lone.VN3) passed over: no VN3 file"));
    EXPECT_EQ(LastReport(), "Export finished at 09:08:07. 1 file(s) not exported");
    EXPECT_EQ(Messages().back(), "Export finished. 1 file(s) not exported. See notes for details.");
    EXPECT_FALSE(std::filesystem::exists(out / "lone_Trains.txt"));
    ExpectIdle();
  }
  // a's per-input table and the one-file table, each with the header and five trains.
  EXPECT_EQ(Rows(Slurp(out / "a_Trains.txt")).size(), 6u);
  EXPECT_EQ(Rows(Slurp(out / "one.txt")).size(), 6u);
  // Once lone.VN3 exists, the same pick exports both inputs and counts none as not exported.
  Vn3("lone.VN3", HandWorkedFile());
  Run(0, [&](HeadlessDialogs& d) {
    d.ChooseFolder(out.string());
    d.ChooseFiles(picked);
  });
  EXPECT_EQ(Rows(Slurp(out / "lone_Trains.txt")).size(), 6u);
  EXPECT_EQ(LastReport(), "Export finished at 09:08:07");
  EXPECT_EQ(Messages().back(), "Export Complete");
}

}  // namespace
}  // namespace exportstest
