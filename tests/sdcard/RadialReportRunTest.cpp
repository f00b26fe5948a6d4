// The radial calibration report run from its button on the program's main window, over calibration
// runs written as VN1 and LK1 files: the Results memo, the report file, the messages, the state the
// window is left in, and a line-by-line check against an independent script.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>

#include "display/MainWindowFixture.h"
#include "display/Navigation.h"
#include "files/RecordStream.h"
#include "files/TimeTexts.h"
#include "platform/TextCodec.h"
#include "sdcard/ReadSdPage.h"
#include "support/CalibrationRun.h"
#include "support/HeadlessProgram.h"
#include "support/LayoutFits.h"

namespace sdcard {
namespace {

namespace fs = std::filesystem;
using namespace platform;
using files::tRecTime;
using testsupport::CalibrationRun;
using testsupport::CalTurn;
using testsupport::UniformTurn;

// RadialControlsTest checks that these controls are hidden outside admin mode; SetUp shows them so
// the report button can be clicked.
constexpr const char* kAdminControls[] = {"CreateHydrophoneReportBtn", "YebTempEdit", "TempEditLbl"};

// Each turn has 72 signals at the given hi and lo amplitudes, and the first click comes 55 seconds
// of ticks into the file.
CalibrationRun UniformRun(int turns, int hi = 60, int lo = 40) {
  CalibrationRun run{.FirstTick = 55 * testsupport::kTicksPerSecond};
  for (int t = 0; t < turns; ++t) run.Turns.push_back(UniformTurn(72, hi, lo));
  return run;
}

// The time of a click of the run, which counts its ticks from the file's first minute.
tRecTime TimeOf(int64_t tick, int32_t start = testsupport::kDefaultStart) {
  // Splits a tick count into whole minutes past the start and the remaining ticks. For example,
  // TicksPerMinute + 5 gives {start + 1, 5}.
  return {start + static_cast<int32_t>(tick / files::TicksPerMinute), static_cast<int32_t>(tick % files::TicksPerMinute)};
}

class RadialRunTest : public displaytest::MainWindowTest {
 protected:
  void SetUp() override {
    RegisterReadSdPage();
    Create();
    // As admin mode shows them.
    for (const char* name : kAdminControls) C<Control>(name).Show();
  }

  // YEBID 1234 gives the report the name that ReportPath expects, next to the data file.
  fs::path WriteVn(const CalibrationRun& run, int32_t start = testsupport::kDefaultStart,
                   const std::string& name = "cal.VN1") {
    testsupport::VnFile file = testsupport::CalibrationVnFile(run, start);
    file.Header.YEBID = 1234;
    return testsupport::WriteVnFile(Folder() / name, file).DataPath;
  }
  fs::path WriteLk(const CalibrationRun& run) {
    testsupport::LkFile file = testsupport::CalibrationLkFile(run);
    file.Header.YEBID = 1234;
    return testsupport::WriteLkFile(Folder() / "cal.LK1", file).DataPath;
  }
  // Opens in slot 1 unless told otherwise, and fails the test at once if the open fails.
  void OpenInSlot(const fs::path& path, int FN = 1) { ASSERT_TRUE(files::OpenFileInSlot(path.string(), FN, false)); }

  // The display shows [start, end).
  static void ShowSpan(const tRecTime& start, const tRecTime& end) {
    display::ChooseScreenEndingAt(end);
    // The span is end minus start, so the screen ends at end and begins at start.
    display::ScreenSpan = files::RecTimeSub(end, start);
  }
  static void ShowWholeFile() {
    // Ends at the minute after the last logged one, so the clicks of the last minute fall inside
    // the screen.
    ShowSpan({files::Fs[1].FirstLoggedMin, 0}, {files::Fs[1].LastLoggedMin + 1, 0});
  }

  void ClickReportButton() { C<Button>("CreateHydrophoneReportBtn").Click(); }

  std::vector<std::string> Memo() {
    std::vector<std::string> out;
    const StringList& l = C<platform::Memo>("DataMemo").Lines();
    for (int i = 0; i < l.Count(); ++i) out.push_back(l[i]);
    return out;
  }
  fs::path ReportPath() { return Folder() / "YEB 1234 Calibration Report.txt"; }

  // The clicks of slot 1 over the screen on display, as the record stream gives them with every
  // filter off; the slot is left where the report leaves it.
  static std::vector<std::array<int32_t, 3>> ClicksOnScreen() {
    // Sets the global IgnoreFilters, seeks slot 1 to the screen's start, and reads records while
    // they are before ScreenEndTime. Records whose NRtypeN is 184 or more are skipped. Each click
    // records its time within the minute, its kHz and its peak; the linear peak is used when VORN
    // is set.
    files::Filters.IgnoreFilters = true;
    const tRecTime start = files::RecTimeSub(files::ScreenEndTime, display::ScreenSpan);
    files::GoToTimeInFile(1, start.Mn, start.FiveMuSec);
    const files::TFileRec& f = files::Fs[1];
    std::vector<std::array<int32_t, 3>> clicks;
    while (f.InPlay && files::RecTimeLess(f.NrTime, files::ScreenEndTime)) {
      if (f.NRtypeN < 184)
        clicks.push_back({f.NrTime.FiveMuSec, f.NrClk.ClkKHZinUse, f.VORN ? f.NrClk.MaxPkLinear : f.NrClk.MaxPkRaw});
      files::ReadNextRecord(1);
    }
    return clicks;
  }

  // The script's messages and report lines for the screen on display.
  std::pair<std::vector<std::string>, std::vector<std::string>> Reference(const std::string& temperature) {
    // Computed before ClicksOnScreen moves the slot, so the script gets the same screen start as
    // the report.
    const tRecTime start = files::RecTimeSub(files::ScreenEndTime, display::ScreenSpan);
    const auto clicks = ClicksOnScreen();
    const fs::path cases = Folder() / "cases.txt", out = Folder() / "expected.txt";
    {
      std::ofstream f(cases);
      // The date is taken from slot 1's minute after the read, which is the minute at the screen's
      // end. The test at 787 relies on this when the run passes midnight.
      f << "start " << start.FiveMuSec << "\ndate " << files::MinuteToDMYText(files::Fs[1].NrTime.Mn)
        << "\ntemp " << temperature << "\n";
      for (const auto& c : clicks) f << "click " << c[0] << " " << c[1] << " " << c[2] << "\n";
    }
    // Runs the Python script on the cases file; an exit code other than 0 fails the test and shows
    // the command.
    const std::string command = std::string("'") + VORN_PYTHON3 + "' '" + VORN_SOURCE_DIR +
                                "/tests/sdcard/radial_report.py' '" + cases.string() + "' '" + out.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::pair<std::vector<std::string>, std::vector<std::string>> expected;
    std::ifstream f(out);
    for (std::string line; std::getline(f, line);)
      (line.rfind("M\t", 0) == 0 ? expected.first : expected.second).push_back(line.substr(2));
    return expected;
  }
};

// Puts CR LF after every line, the last included, to match the saved report file.
std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

TEST_F(RadialRunTest, OneAmplitudeReadsZeroInEverySectorAndTheReportGoesBesideTheFile) {
  // Five markers: the three turns from the second to the fifth; the run passes midnight.
  const int32_t start = testsupport::MinuteOf(2024, 3, 5, 23, 59);
  OpenInSlot(WriteVn(UniformRun(5), start));
  ShowSpan({start, 0}, {start + 2, 0});
  C<Edit>("YebTempEdit").SetText("14.5");
  C<platform::Memo>("DataMemo").Lines().Add("earlier results");
  ClickReportButton();

  const std::vector<std::string> memo = Memo();
  // The memo ends with the report path, which the saved file leaves out.
  ASSERT_EQ(memo.size(), 156u);
  EXPECT_EQ(memo[1], "Date 06/03/2024") << "the minute slot 1 reached at the end of the screen";
  EXPECT_EQ(memo[2], "Water temperature 14.5\xC2\xB0" "C (results adjusted to 12\xC2\xB0" "C)\t130kHz clicks: 4320"
                     "\t70kHz clicks: 2880");
  // Every signal has the same amplitude, so each 5-degree sector in both 72-row tables reads 0.
  for (int s = 0; s < 72; ++s) {
    EXPECT_EQ(memo[6 + s], std::to_string(5 * s) + "\t0");
    EXPECT_EQ(memo[81 + s], std::to_string(5 * s) + "\t0");
  }
  EXPECT_EQ(memo[154], "360 test signals logged");
  EXPECT_EQ(memo[155], ReportPath().string());
  EXPECT_EQ(env.dialogs.Messages(),
            (std::vector<std::string>{"5 rotation markers found",
                                      "Hi Minimum = 60    Hi Maximum = 60    Lo Minimum = 40    Lo Maximum = 40",
                                      "1 gaps in 130kHz record    1 gaps in 70kHz record",
                                      ReportPath().string() + " saved"}));
  // The file holds the memo's lines without the path, as UTF-8 with CR LF.
  const std::vector<std::string> report(memo.begin(), memo.end() - 1);
  // The file is compared byte for byte, so the UTF-8 degree signs and the CR LF endings must both
  // match.
  EXPECT_EQ(ReadWholeFile(ReportPath().string()), Crlf(report));
}

// Four markers are too few, so the earlier memo line and the earlier report file must both be left
// as they were.
TEST_F(RadialRunTest, FourMarkersOnlySaySo) {
  OpenInSlot(WriteVn(UniformRun(4)));
  ShowWholeFile();
  C<platform::Memo>("DataMemo").Lines().Add("earlier results");
  WriteWholeFile(ReportPath().string(), "an earlier report\r\n");
  ClickReportButton();
  EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{" only 4 rotation markers found. No result generated"});
  EXPECT_EQ(Memo(), std::vector<std::string>{"earlier results"});
  EXPECT_EQ(ReadWholeFile(ReportPath().string()), "an earlier report\r\n");
}

TEST_F(RadialRunTest, AReadOnlyReportFileIsSaidForThirtySecondsAndTheMemoKeepsTheReport) {
  OpenInSlot(WriteVn(UniformRun(6)));
  ShowWholeFile();
  WriteWholeFile(ReportPath().string(), "kept\r\n");
  // Read-only mode makes creating the report fail with EACCES when the tests run without root
  // rights; write permission is restored at the end of the test.
  ASSERT_EQ(::chmod(ReportPath().c_str(), 0444), 0);
  ClickReportButton();
  const auto& records = env.dialogs.Records();
  ASSERT_FALSE(records.empty());
  const auto& timed = records.back();
  // The failure is shown in a timed dialog of 30,000 ms, whose text starts with the path and
  // contains the system's error text.
  EXPECT_EQ(timed.What, HeadlessDialogs::Kind::Timed);
  EXPECT_EQ(timed.Ms, 30'000);
  const std::string head = "Failed to create text file " + ReportPath().string() + "\r\n";
  EXPECT_EQ(timed.Text.substr(0, head.size()), head);
  EXPECT_NE(timed.Text.find(std::strerror(EACCES)), std::string::npos) << timed.Text;
  EXPECT_EQ(Memo().size(), 156u);
  EXPECT_EQ(Memo().back(), ReportPath().string());
  EXPECT_EQ(ReadWholeFile(ReportPath().string()), "kept\r\n");
  ::chmod(ReportPath().c_str(), 0644);
}

TEST_F(RadialRunTest, TheScreenIsReadWithFiltersOffAndTheSlotsStayAtItsEnd) {
  const CalibrationRun run = UniformRun(7);
  OpenInSlot(WriteVn(run));
  OpenInSlot(WriteVn(UniformRun(2), testsupport::kDefaultStart, "other.VN1"), 2);
  // The screen ends on the first click of the seventh marker chain: six markers, 432 signals.
  int64_t seventhMarker = 0;
  int markerClicks = 0;
  for (const auto& c : testsupport::CalibrationClicks(run))
    if (c.KHz == 47 && ++markerClicks == 6 * 3 + 1) seventhMarker = c.Tick;
  const tRecTime end = TimeOf(seventhMarker);
  ShowSpan({testsupport::kDefaultStart, 0}, end);
  // The report must read with filters off, as the checks on IgnoreFilters below confirm, so this
  // setting does not change the result.
  C<Edit>("MinKHzEdit").SetText("100");  // would hide the markers and the 70 kHz clicks
  ClickReportButton();

  EXPECT_EQ(env.dialogs.Messages().at(0), "6 rotation markers found");
  ASSERT_EQ(Memo().size(), 156u);
  EXPECT_EQ(Memo().at(154), "432 test signals logged");
  EXPECT_TRUE(C<CheckBox>("IgnoreFilters").Checked());
  EXPECT_TRUE(files::Filters.IgnoreFilters);
  // Both slots, including the one the report does not use, must be left at or after the screen's
  // end, or have run out.
  for (int FN : {1, 2}) {
    const files::TFileRec& f = files::Fs[FN];
    ASSERT_TRUE(f.Open) << FN;
    EXPECT_TRUE(!f.InPlay || !files::RecTimeLess(f.NrTime, end)) << FN;
  }
  EXPECT_EQ(files::Fs[1].NrTime, end) << "slot 1 holds the click the screen ends on";
}

TEST_F(RadialRunTest, AStopWhileTheScreenIsReadGivesNoReport) {
  OpenInSlot(WriteVn(UniformRun(6)));
  ShowWholeFile();
  C<platform::Memo>("DataMemo").Lines().Add("earlier results");
  // Posted to run when the report pumps the window's messages. It must give no messages, no memo
  // change and no file, and slot 1 must stay open.
  Post([] { files::StopRequested = true; });
  ClickReportButton();
  EXPECT_TRUE(env.dialogs.Messages().empty());
  EXPECT_EQ(Memo(), std::vector<std::string>{"earlier results"});
  EXPECT_FALSE(fs::exists(ReportPath()));
  EXPECT_TRUE(files::Fs[1].Open);
}

// Runs with much to trip over, against the script.
TEST_F(RadialRunTest, ReportsAgreeWithAnIndependentScript) {
  // The fixed seed makes the random runs the same on every run, so a failure can be repeated.
  std::mt19937 rng(35);
  const auto amp = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const auto randomTurn = [&](int signals) {
    CalTurn turn;
    for (int i = 0; i < signals; ++i) turn.Signals.push_back({amp(30, 110), amp(20, 90)});
    return turn;
  };

  std::vector<std::pair<std::string, CalibrationRun>> runs;
  {
    // A louder first turn, gaps in the middle, a turn of 80 signals, a chain of clicks exactly
    // 1000 ticks apart, a turn whose marker was not heard.
    CalibrationRun run{.FirstTick = 58 * testsupport::kTicksPerSecond};
    CalTurn first = randomTurn(72);
    for (auto& s : first.Signals) s.Hi = 120;
    run.Turns.push_back(first);
    for (int t = 0; t < 6; ++t) run.Turns.push_back(randomTurn(72));
    // Two zero Lo amplitudes leave gaps in the 70 kHz record.
    run.Turns[2].Signals[10].Lo = 0;
    run.Turns[2].Signals[11].Lo = 0;
    run.Turns[3] = randomTurn(80);
    run.Turns[3].Signals[40].Hi = 0;  // its 70 kHz clicks join the signal before
    // A marker of six clicks 1000 ticks apart; the next turn has a marker with no clicks at all.
    run.Turns[4].MarkerClicks = 6;
    run.Turns[4].MarkerSpacing = 1000;
    run.Turns[5].MarkerClicks = 0;
    runs.push_back({"VN1", run});
  }
  {
    // Turns of 70 signals leave two sectors empty; a block of sectors at twice the level.
    CalibrationRun run{.FirstTick = 30 * testsupport::kTicksPerSecond, .SignalSpacing = 20'000};
    for (int t = 0; t < 6; ++t) {
      CalTurn turn = UniformTurn(70, 40, 30);
      for (int s = 20; s < 30; ++s) turn.Signals[static_cast<size_t>(s)] = {80, 60};
      run.Turns.push_back(turn);
    }
    runs.push_back({"VN1", run});
  }
  {
    CalibrationRun run{.FirstTick = 50 * testsupport::kTicksPerSecond};
    for (int t = 0; t < 6; ++t) run.Turns.push_back(randomTurn(72));
    run.Turns[1].Signals[0].Lo = 0;
    runs.push_back({"LK1", run});
  }

  // Each run closes all slots and clears the dialog records first, so the messages and the slot
  // state come from this run alone.
  for (const auto& [type, run] : runs) {
    SCOPED_TRACE(type + " run starting at tick " + std::to_string(run.FirstTick));
    files::CloseAllFileSlots();
    env.dialogs.ClearRecords();
    OpenInSlot(type == "LK1" ? WriteLk(run) : WriteVn(run));
    ShowWholeFile();
    // The temperature passed to the script must match the one typed into YebTempEdit below.
    const auto [messages, lines] = Reference("9");
    ASSERT_GT(lines.size(), 100u);
    C<Edit>("YebTempEdit").SetText("9");
    ClickReportButton();
    std::vector<std::string> memo = Memo();
    // The memo has one line more than the script's output, the report path, which is removed
    // before the lines are compared.
    ASSERT_EQ(memo.size(), lines.size() + 1);
    memo.pop_back();
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(memo[i], lines[i]) << "line " << i;
    std::vector<std::string> shown = env.dialogs.Messages();
    ASSERT_FALSE(shown.empty());
    shown.pop_back();  // "... saved"
    EXPECT_EQ(shown, messages);
  }
}

TEST_F(RadialRunTest, TheButtonReportsTheCalibrationFileShownFromItsStart) {
  OpenInSlot(WriteLk(UniformRun(5, 90, 70)));
  // One hour per column fits the whole run on one screen. The screen is drawn from the start of
  // the file, and the records are then cleared so that message 0 comes from the report.
  C<Label>("Lbl1h").Click();  // an hour a column: the whole run on one screen
  C<Button>("StartBtn").Click();
  ASSERT_TRUE(files::ScreenDrawn);
  env.dialogs.ClearRecords();
  ClickReportButton();
  EXPECT_EQ(env.dialogs.Messages().at(0), "5 rotation markers found");
  const std::vector<std::string> memo = Memo();
  ASSERT_EQ(memo.size(), 156u);
  for (int s = 0; s < 72; ++s) {
    EXPECT_EQ(memo[6 + s], std::to_string(5 * s) + "\t0");
    EXPECT_EQ(memo[81 + s], std::to_string(5 * s) + "\t0");
  }
  EXPECT_EQ(memo[154], "360 test signals logged");
  EXPECT_TRUE(fs::exists(ReportPath()));
}

class RadialControlsTest : public ::testing::TestWithParam<testsupport::tScreenSize> {};

// Builds a headless program at each checked screen size. It checks the controls' default state and
// texts, then shows them and checks that they fit on the Upload sheet.
TEST_P(RadialControlsTest, AdminControlsShowTheirTextsAndFitTheReadSdPage) {
  testsupport::tHeadlessProgram program(GetParam().Width, GetParam().Height);
  for (const char* name : kAdminControls) EXPECT_FALSE(program.C<Control>(name).Visible()) << name << " outside admin mode";
  EXPECT_EQ(program.C<Button>("CreateHydrophoneReportBtn").Caption(), "View Radial Report");
  EXPECT_EQ(program.C<Label>("TempEditLbl").Caption(), "Deg C");
  EXPECT_EQ(program.C<Edit>("YebTempEdit").Text(), "0");
  for (const char* name : kAdminControls) program.C<Control>(name).Show();
  program.C<Button>("MenuBtn").Click();
  EXPECT_TRUE(testsupport::LayoutFits(program.C<TabSheet>("UploadSheet")));
}

// Each instance is named by ScreenText from its screen size.
INSTANTIATE_TEST_SUITE_P(Screens, RadialControlsTest, ::testing::ValuesIn(testsupport::kCheckedScreens),
                         [](const ::testing::TestParamInfo<testsupport::tScreenSize>& info) {
                           return testsupport::ScreenText(info.param);
                         });

}  // namespace
}  // namespace sdcard
