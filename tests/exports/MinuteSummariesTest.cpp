// The summary of displayed minutes, driven through its button: each line holds the values of its
// own minute, for both generations, with and without admin mode, over minute and click screens.

#include "exports/MinuteSummaries.h"

#include <gtest/gtest.h>

#include "ExportsFixture.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/LookupTables.h"
#include "files/RecTime.h"
#include "files/TimeTexts.h"
#include "support/ClickTrains.h"
#include "support/LkFileBuilder.h"
#include "support/TableCheck.h"
#include "support/VnFileBuilder.h"

namespace exportstest {
namespace {

using files::TiltAngleTable;

const std::vector<std::string> kVnHeader = {
    "File",        "Time",           "MinuteN",        "Op Threshold", "MinON",   "MinTruncated", "%TimeLost",
    "Angle",       "TempDegC",       "Batused",        "Bat1v ",       "Bat2v",   "NClxInMin",    "HiOrModPresent",
    "LandMark score", "SpSeen",      "AnnotnCode",     "SeaSonar1KHZ", "SedNoiseRisk", "mWUTSrisk"};

class MinuteSummariesTest : public ExportsTest {
 protected:
  // The screen: minutes shown from `start` for `span` (as the display keeps them).
  void ShowScreen(display::TDisplayTimeUnit unit, files::tRecTime start, files::tRecTime span) {
    // Sets the display globals that the summary reads to decide which minutes are shown.
    // ScreenEndTime is derived from start plus span.
    display::DisplayTimeUnit = unit;
    display::ScreenSpan = span;
    files::ScreenEndTime = files::RecTimeSub(files::RecTimeAdd(start, span), {});
  }
  static std::string Date(int32_t mn) { return files::MinuteToDateTimeText(mn); }

  // Two minutes whose records differ in every field the summary lists; a sonar in the first only.
  // The second's record says the first was off, and the first has sediment noise.
  std::filesystem::path WriteVn3() {
    // Worked values from the expected lines: DeadbandByte 2 and 9 give the Op Threshold column.
    // Bat1 180 and Bat2 175 give 18.0 and 17.5. The Battery2 flag gives Batused 2. SonarRecord's
    // 50 gives SeaSonar1KHZ 50. AnnotationCode 30 is listed unchanged.
    ts::VnFile file{.Type = ts::VnType::VN3, .Header = {.FollowingMinValsSet = true}};
    ts::VnMinute a{.Record = {.LastClkTop = 183, .Tilt = 12, .LandmarkByte = 0x30, .DegC = 11, .NrawClx = 250,
                              .Flags = ts::VnMinuteFlag::PriorMinON | ts::VnMinuteFlag::HiOrModPresent |
                                       ts::VnMinuteFlag::SedNoise,
                              .Bat1 = 180, .Bat2 = 175, .DeadbandByte = ts::VnDeadband(2)}};
    const auto clicks = ts::PorpoiseTrain({.StartTick = 400'000, .Count = 6});
    a.Items = ts::ByTick(ts::Items(ts::SonarRecord(2000, 50)), ts::AsTrain(clicks, ts::TrainRecordFor(clicks, 1, 0)));
    ts::VnMinute b{.Record = {.LastClkTop = 100, .Tilt = 30, .DegC = -3, .NrawClx = 4100,
                              .Flags = ts::VnMinuteFlag::WUTSrisk | ts::VnMinuteFlag::Battery2 |
                                       ts::VnMinuteFlag::FollowingMinON,
                              .Bat1 = 120, .Bat2 = 131, .AnnotationCode = 30, .DeadbandByte = ts::VnDeadband(9)}};
    file.Minutes = {a, b};
    return ts::WriteVnFile(dir / "s.VN3", file).DataPath;
  }
};

TEST_F(MinuteSummariesTest, CurrentGenerationLinesHoldTheirOwnMinutesRecords) {
  const auto path = WriteVn3();
  Open(path, 1);
  files::Filters.ExcludeSedMins = true;  // the listing keeps the minute the filters would drop
  // The screen spans three minutes but the file holds two, so there are two lines.
  ShowScreen(display::td1Min, {S, 0}, {3, 0});
  const std::string a = "s.VN3\t" + Date(S) + "\t" + std::to_string(S) + "\t2\tFalse",
                    b = "s.VN3\t" + Date(S + 1) + "\t" + std::to_string(S + 1) + "\t9\tTrue";
  const std::string restA = "\tFalse\t0\t" + std::to_string(TiltAngleTable[12]) +
                            "\t11\t1\t18.0\t17.5\t250\t-1\t3\tnil\t0\t50\tTrue\tFalse";
  const std::string restB = "\tTrue\t45\t" + std::to_string(TiltAngleTable[30]) +
                            "\t-3\t2\t12.0\t13.1\t4100\t0\t0\tSonar\t30\t0\tFalse\tTrue";
  // The same file is summarised twice, without reopening. Only the PriorMinON column differs
  // between the runs.
  for (const bool admin : {false, true}) {
    SCOPED_TRACE(admin ? "admin" : "user");
    files::AdminMode = admin;
    Click("MinuteSummariesBtn");
    auto header = kVnHeader;
    if (admin) header.insert(header.begin() + 5, "PriorMinON");
    const auto lines = ClipboardLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], a + (admin ? "\tTrue" : "") + restA);
    EXPECT_EQ(lines[2], b + (admin ? "\tFalse" : "") + restB);
    ts::tColumnKinds kinds{.Numbers = {"*"}, .DatesDMY = {"Time"},
                           .Texts = {"File", "MinON", "MinTruncated", "SpSeen", "SedNoiseRisk", "mWUTSrisk"}};
    if (admin) kinds.Texts.push_back("PriorMinON");
    EXPECT_TRUE(ts::TableReads(program.env.clipboard.Text(), header, kinds));
    EXPECT_EQ(Messages().back(), "s.VN3 results are on the Clipboard");
    EXPECT_EQ(program.C<platform::Button>("MinuteSummariesBtn").Caption(), "Summary of displayed minutes");
  }
  // The listing flag is reset once the button's run ends.
  EXPECT_FALSE(files::ListingAllMinutes);
}

TEST_F(MinuteSummariesTest, AClickScreenListsEveryMinuteItShowsPartOf) {
  ts::VnFile file{.Type = ts::VnType::VN1, .Header = {.FollowingMinValsSet = true}};
  file.Minutes.resize(4);
  // A distinct temperature in each minute makes each record tell apart.
  for (int i = 0; i < 4; ++i) file.Minutes[static_cast<size_t>(i)].Record.DegC = static_cast<int8_t>(i);
  Open(ts::WriteVnFile(dir / "c.VN1", file).DataPath, 1);
  // From the middle of the first minute, 18,000,000 ticks: to the start of the third, two minutes
  // shown, the first of them in part.
  ShowScreen(display::td100Ms, {S, 6'000'000}, {0, 18'000'000});
  Click("MinuteSummariesBtn");
  const auto lines = ClipboardLines();
  ASSERT_EQ(lines.size(), 3u);
  // Field 2 is MinuteN, so the lines are minutes S and S + 1.
  EXPECT_EQ(Fields(lines[1])[2], std::to_string(S));
  EXPECT_EQ(Fields(lines[2])[2], std::to_string(S + 1));
}

TEST_F(MinuteSummariesTest, PreviousGenerationLinesCountEachMinutesClicks) {
  namespace lk = ts;
  // Builds an LK click of the given train and ClassByte. In the expected lines, ClassByte 3 counts
  // as nHiQ, 2 as nModQ and 1 as nLoQ.
  const auto click = [](int32_t tick, uint8_t train, uint8_t qn) {
    return lk::LkClick{.Tick = tick, .TrnIDn = train, .V2 = lk::LkTrainV2{.ClassByte = qn}};
  };
  ts::LkFile lk3{.Type = ts::LkType::LK3,
                 .Header = {.LK3version = 2, .Settings = {.SwitchNmin = 10, .SwitchNmax = 100, .MinuteLimitCode = 1}}};
  // Minute 0 gives NClxInMin 4, nHiQ 2, nLoQ 1 and SonarRisk 7, the largest band value. Its
  // SightedSp {1, 4} lists "Other cet" and "NBHF". Minute 1 has LastClkTop 100 and shows TimeLost%
  // 45.
  lk3.Minutes = {
      {.Record = {.TempByte = 55, .AngleN = 40, .BandSonarRisk = {0, 3, 7, 2, 0}, .SedNoiseKHZ = 60,
                  .SightedSp = {1, 4, 0, 0, 0, 0}},
       .Items = {click(1000, 5, 3), click(2000, 5, 3), click(3000, 7, 1), click(4000, 2, 0)}},
      {.Record = {.TempByte = 3, .AngleN = 5, .LastClkTop = 100, .RawCount = 1023, .SightedSp = {30}}},
      {.Record = {.TempByte = 100, .AngleN = 40, .RawCount = 10}, .Items = {click(5000, 9, 2)}},
  };
  ts::LkFile lk1{.Type = ts::LkType::LK1, .Header = {.Settings = {.SwitchNmin = 10, .SwitchNmax = 100}}};
  for (const auto& m : lk3.Minutes) lk1.Minutes.push_back({.Record = {.TempByte = m.Record.TempByte, .AngleN = m.Record.AngleN}});
  // The VN1 file in slot 1 makes the button need a chosen file.
  Open(ts::WriteVnFile(dir / "other.VN1", {.Minutes = {{}, {}}}).DataPath, 1);
  Open(ts::WriteLkFile(dir / "p.LK3", lk3).DataPath, 2);
  Open(ts::WriteLkFile(dir / "p.LK1", lk1).DataPath, 3);
  // Ignoring filters keeps all three minutes in the listing.
  files::Filters.IgnoreFilters = true;
  ShowScreen(display::td1Min, {S, 0}, {5, 0});

  // Two files open and none chosen for actions: which one?
  Click("MinuteSummariesBtn");
  EXPECT_EQ(Messages().back(),
            "No open file selected for action. Use right-click menu in display area of file of interest");

  const auto angle = [](int n) { return std::to_string(files::TiltByteToDegrees(n)); };
  const std::string d0 = "\t" + Date(S) + "\t" + angle(40) + "\t11.0", d1 = "\t" + Date(S + 1) + "\t" + angle(5) + "\t1.0",
                    d2 = "\t" + Date(S + 2) + "\t" + angle(40) + "\t20.0";
  // Slot 2 is p.LK3. The same click is repeated once a file is chosen.
  files::FileForAction = 2;
  Click("MinuteSummariesBtn");
  EXPECT_EQ(ClipboardLines(),
            (std::vector<std::string>{
                "File\tminute\tangle\ttemp\tON\tLastClkTimeInMin\tTimeLost%\tNClxInMin\tnHiQ\tnModQ\tnLoQ\tn?Q\tSonarRisk\t"
                "kHzContinuousNoise\tobs1\tobs2\tobs3\tobs4\tobs5\tobs6",
                "p.LK3" + d0 + "\t0\t0\t0\t4\t2\t0\t1\t0\t7\t60\tOther cet\tNBHF\tnil\tnil\tnil\tnil",
                "p.LK3" + d1 + "\t1\t100\t45\t0\t0\t0\t0\t0\t0\t0\tSonar\tnil\tnil\tnil\tnil\tnil",
                "p.LK3" + d2 + "\t1\t0\t0\t1\t0\t1\t0\t0\t0\t0\tnil\tnil\tnil\tnil\tnil\tnil"}));
  const ts::tColumnKinds kinds{.Numbers = {"*"}, .DatesDMY = {"minute"},
                               .Texts = {"File", "obs1", "obs2", "obs3", "obs4", "obs5", "obs6"}};
  // Tables are collected so that TablesRead checks both exports together at the end.
  std::vector<ts::tTable> tables = {{"LK3", program.env.clipboard.Text(), Fields(ClipboardLines()[0]), kinds}};

  files::FileForAction = 3;
  Click("MinuteSummariesBtn");
  // An LK1 summary has only the first five columns.
  EXPECT_EQ(ClipboardLines(), (std::vector<std::string>{"File\tminute\tangle\ttemp\tON", "p.LK1" + d0 + "\t0",
                                                        "p.LK1" + d1 + "\t1", "p.LK1" + d2 + "\t1"}));
  tables.push_back({"LK1", program.env.clipboard.Text(), {"File", "minute", "angle", "temp", "ON"},
                    {.Numbers = {"*"}, .DatesDMY = {"minute"}, .Texts = {"File"}}});
  EXPECT_TRUE(ts::TablesRead(tables));
}

}  // namespace
}  // namespace exportstest
