// The clipboard listings: sonar triggers of VN1 files, and the raw-click, wave data and wave
// details listings of the clicks on the screen.

#include "exports/ClipListings.h"

#include <gtest/gtest.h>

#include "ExportsFixture.h"
#include "display/Bands.h"
#include "display/ClickScreen.h"
#include "display/TimeUnits.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/TimeTexts.h"
#include "support/ClickTrains.h"
#include "support/LkFileBuilder.h"
#include "support/TableCheck.h"
#include "support/VnFileBuilder.h"

namespace exportstest {
namespace {

namespace fs = std::filesystem;

// The wave rows' file name and minute; every other column holds numbers.
const ts::tColumnKinds kWaveKinds{.Numbers = {"*"}, .DatesDMY = {"Minute"}, .Texts = {"File"}};

class ClipListingsTest : public ExportsTest {
 protected:
  // Slot 1 on a screen of one second from the file's start, as the display shows it.
  void Show(const fs::path& path) {
    Open(path, 1, true);
    testsupport::ShowClickScreen({S, 0});
    display::RightClickY = (files::Fs[1].FileYTop + files::Fs[1].FileYbottom) / 2;
    program.env.dialogs.ClearRecords();
  }
  // A VN1 file with a train of 12 clicks in its first second, every third with its wave.
  fs::path WaveFile() {
    ts::VnFile file{.Type = ts::VnType::VN1};
    file.Minutes = {{.Items = ts::Items(ts::PorpoiseTrain({.StartTick = 20'000, .Count = 12, .WaveEvery = 3}))}, {}};
    return ts::WriteVnFile(dir / "w.VN1", file).DataPath;
  }
  void MenuClick(const char* item) {
    platform::RunEvent([&] { program.C<platform::MenuItem>(item).Click(); });
  }
};

TEST_F(ClipListingsTest, SonarTriggersPerMinute) {
  ts::VnFile on{.Type = ts::VnType::VN1};
  on.Minutes.resize(4);
  // Two sonar pings give both parts, one the first part only; the fourth minute has none.
  on.Minutes[0].Items = ts::Items(ts::SonarPings({.StartTick = 400'000, .Count = 2}));
  on.Minutes[1].Items = ts::Items(ts::SonarPings({.StartTick = 800'000, .Count = 1}));
  on.Minutes[2].Items = ts::Items(ts::SonarPings({.StartTick = 200'000, .Count = 2}));
  const fs::path a = ts::WriteVnFile(dir / "on.VN1", on).DataPath;
  ts::VnFile off = on;
  off.Header.Settings.SonarLongNcyc = 0;
  const fs::path b = ts::WriteVnFile(dir / "off.VN1", off).DataPath;
  program.env.dialogs.Answer(platform::mrNo);
  program.env.dialogs.ChooseFiles({a.string(), b.string(), (dir / "x.VN1").string()});
  Click("ReportSonarsBtn");
  const auto lines = ClipboardLines();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "FileN\tdate/time\tsecs\tSonar1KHZ\tSonar2KHZ\tsecs2\tFile");
  EXPECT_EQ(lines[1], "0\t\t\t\t\t\t" + a.string());
  const auto m0 = Fields(lines[2]), m1 = Fields(lines[3]), m2 = Fields(lines[4]);
  ASSERT_EQ(m0.size(), 6u);
  EXPECT_EQ(m0[0], "0");
  EXPECT_EQ(m0[1], files::MinuteToDateTimeText(S));
  EXPECT_EQ(m0[2], "2");
  EXPECT_EQ(m0[5], "2");
  ASSERT_EQ(m1.size(), 4u);
  EXPECT_EQ(m1[2], "4");
  // The sonar-2 part of a later minute is its own again.
  ASSERT_EQ(m2.size(), 6u);
  EXPECT_EQ(m2[1], files::MinuteToDateTimeText(S + 2));
  EXPECT_EQ(m2[5], "1");
  EXPECT_EQ(lines[5], b.string() + "\tSonarFiltering OFF");
  EXPECT_EQ(lines[6], (dir / "x.VN1").string() + "\tnot opened");
  // Rows end after their last value, and a file's note stands where its first row would (its path
  // under FileN), as the listing has always written them.
  EXPECT_TRUE(ts::TableReads(program.env.clipboard.Text(), Fields(lines[0]),
                             {.Numbers = {"*"}, .DatesDMY = {"date/time"}, .Texts = {"FileN", "File"},
                              .Markers = {"not opened", "SonarFiltering OFF"}, .RowsMayEndEarly = true}));
  EXPECT_EQ(program.C<platform::Label>("BigLbl").Caption(), "Sonar triggers on clipboard");
}

TEST_F(ClipListingsTest, RawClicksAndWaveDataOfTheScreen) {
  Show(WaveFile());
  MenuClick("PutRawDataOnClip");
  EXPECT_EQ(Messages(), std::vector<std::string>{"13 clicks on clipboard"});  // the header and 12 clicks
  EXPECT_TRUE(program.C<platform::CheckBox>("IncludeSpreadsheetHeaders").Checked());
  EXPECT_FALSE(files::Fs[1].PasteClkData);
  const auto raw = ClipboardLines();
  const auto rawHeader = Fields(raw.at(0));
  EXPECT_TRUE(ts::TableReads(program.env.clipboard.Text(), rawHeader,
                             {.Numbers = {"*"}, .DatesDMY = {"Time.Mn"}, .Texts = {rawHeader.at(0), "TNv1Sp"}}));

  program.env.dialogs.ClearRecords();
  MenuClick("Putwavedataintoclipboard1");
  EXPECT_EQ(Messages(), std::vector<std::string>{"4 wave records now on the Clipboard"});
  const auto wave = ClipboardLines();
  ASSERT_GE(wave.size(), 5u);
  const auto header = Fields(wave[0]);
  EXPECT_EQ(header.size(), 40u);
  EXPECT_EQ(header[14], "kHz@PkAmp");
  EXPECT_TRUE(ts::TableReads(program.env.clipboard.Text(), header, kWaveKinds));
  EXPECT_FALSE(files::Fs[1].PasteWavData);
  EXPECT_TRUE(files::ClipList.Empty());
}

TEST_F(ClipListingsTest, WaveDataOnlyFromVornFiles) {
  ts::LkFile lk{.Type = ts::LkType::LK1};
  lk.Minutes.resize(2);
  for (const ts::LkClick& c : ts::LkClicks(ts::PorpoiseTrain({.StartTick = 20'000, .Count = 5}))) lk.Minutes[0].Items.push_back(c);
  Show(ts::WriteLkFile(dir / "l.LK1", lk).DataPath);
  MenuClick("Putwavedataintoclipboard1");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Wave data is only avaialable from Vorn files"});
}

TEST_F(ClipListingsTest, WaveDetailsOfTheActionFile) {
  Click("ExportWaveDetailsBtn");
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"No open file selected for action. Use right-click menu in display area of file of interest"});
  Show(WaveFile());
  files::FileForAction = 1;
  Click("ExportWaveDetailsBtn");
  EXPECT_EQ(Messages(), std::vector<std::string>{"5 wave details on clipboard"});
  EXPECT_TRUE(ts::TableReads(program.env.clipboard.Text(), Fields(ClipboardLines().at(0)),
                             kWaveKinds));
  EXPECT_EQ(program.C<platform::Button>("ExportWaveDetailsBtn").Caption(), "Wave details");

  program.env.dialogs.ClearRecords();
  program.C<platform::Edit>("MaxIPIforRawExportEdit").SetText("3 6");
  Click("ExportWaveDetailsBtn");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("'3 6' is not a valid integer value"), std::string::npos);
  files::FileForAction = 0;
}

// Right after an open no screen is on display: the details are those of the range's first screen,
// the screen that "show from start" then draws.
TEST_F(ClipListingsTest, WaveDetailsRightAfterAnOpenAreThoseOfTheFirstScreen) {
  Open(WaveFile(), 1, true);
  files::FileForAction = 1;
  files::Filters.IgnoreFilters = true;
  display::DisplayTimeUnit = display::td100Ms;
  display::SetTimeScale();
  Click("ExportWaveDetailsBtn");
  EXPECT_EQ(Messages(), std::vector<std::string>{"5 wave details on clipboard"});
  const std::string listed = program.env.clipboard.Text();
  program.env.dialogs.ClearRecords();
  program.env.clipboard.SetText("");
  Click("StartBtn");
  Click("ExportWaveDetailsBtn");
  EXPECT_EQ(Messages(), std::vector<std::string>{"5 wave details on clipboard"});
  EXPECT_EQ(program.env.clipboard.Text(), listed);
  files::FileForAction = 0;
}

}  // namespace
}  // namespace exportstest
