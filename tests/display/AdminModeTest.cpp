// Admin mode: what switching it on and off changes, the access code, the test buttons and the
// sensitivity loop on a fake batch train finder, and the tool that adds minutes to a spike file.

#include "MainWindowFixture.h"

#include "display/AdminMode.h"
#include "display/ClickPlotters.h"
#include "display/MinuteScreen.h"
#include "display/Navigation.h"
#include "files/FileDialogs.h"
#include "files/MinuteMaps.h"
#include "platform/TextCodec.h"
#include "support/ClickTrains.h"

#include <sys/stat.h>

#include <cstdlib>

using namespace platform;
using namespace display;
using testsupport::VnFile;

namespace displaytest {
namespace {

// Each test gets its own empty temporary folder, named after the running test so that tests never
// share files. TearDown clears VORN_TEST_FILES so a later test does not find this test's folder.
class AdminModeTest : public DisplayWindowTest {
 protected:
  void SetUp() override {
    DisplayWindowTest::SetUp();
    // The folder is removed before it is created again, so files left by an earlier run of the
    // same test cannot change what the spike tool or the test buttons find.
    dir = std::filesystem::temp_directory_path() /
          ("vorn-admin-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    ::unsetenv("VORN_TEST_FILES");
    DisplayWindowTest::TearDown();
  }
  // Builds a path inside the test folder without creating anything. The refusal cases use it for
  // names that must not exist, such as other.VN1.
  std::string At(const std::string& name) const { return (dir / name).string(); }
  // Double-clicking Image1 switches admin mode on when it is off, and off when it is on. Every
  // test here uses it as the mode switch.
  void DblClickPicture() { C<Image>("Image1").DblClick(); }

  // The spike test files in a test folder that the environment names.
  void MakeTestFiles(std::initializer_list<const char*> names) {
    // The spike files are created empty. The tests replace the batch finder with a hook that only
    // records the list of names, so only the files' existence matters.
    std::filesystem::create_directories(dir / "tests");
    for (const char* name : names) WriteWholeFile((dir / "tests" / name).string(), "");
    ::setenv("VORN_TEST_FILES", (dir / "tests").c_str(), 1);
  }

  // A VN1 file of three minutes of porpoise clicks.
  std::string WriteVn1(const std::string& name, bool endBlock = true) {
    VnFile file;
    // Minute m holds a train that starts at tick 400000 + m*1000 and has 4 + m clicks. Minutes 0,
    // 1 and 2 therefore hold 4, 5 and 6 clicks, so each minute's bytes differ from the others.
    for (int m = 0; m < 3; ++m)
      file.Minutes.push_back({.Items = testsupport::Items(
                                  testsupport::PorpoiseTrain({.StartTick = 400'000 + m * 1000, .Count = 4 + m}))});
    // With endBlock false the file is written without its end block. The spike tool refuses such a
    // file with "does not end as a VN1 file".
    file.EndBlock = endBlock;
    return testsupport::WriteVnFile(dir / name, file).DataPath.string();
  }
};

TEST_F(AdminModeTest, SwitchingOnShowsTheTestControlsAndSwitchingOffLeavesTheSpeciesBoxes) {
  // The form is named DevF so the window can find it. Switching admin mode on must make it
  // visible.
  Form dev;
  dev.SetName("DevF");
  // A pointer is kept because the check box is looked at in all three phases. Switching on checks
  // it and switching off clears it.
  auto* ipi = &C<CheckBox>("IPIbeforeChk");
  Label& title = C<Label>("SoftwareTitleStateLbl");
  EXPECT_FALSE(files::AdminMode) << "the program starts outside admin mode";
  EXPECT_EQ(title.Caption(), "App: Vorn.exe");
  // These controls are hidden outside admin mode. Switching on shows every one of them and
  // switching off hides every one again.
  const char* const shown[] = {"LoopBtn", "LoadShortBtn", "CetBtn", "NoiseBtn", "LoadFullBtn", "ShowTopLineMean",
                               "TargetCalibAmpEdit", "TargetCalibAmpLbl", "MeanSplLbl", "CreateHydrophoneReportBtn",
                               "ExportScores"};
  for (const char* name : shown) EXPECT_FALSE(C<Control>(name).Visible()) << name;
  // Sonar and Unclassed are cleared and Sp1 is checked before switching on. That way the test can
  // see switching on turn both boxes back on and drop the encounter species filter that Sp1 turned
  // on.
  C<CheckBox>("SonarBox").SetChecked(false);
  C<CheckBox>("UnclassedSpBox").SetChecked(false);
  C<CheckBox>("Sp1Box").SetChecked(true);  // an encounter selection
  ASSERT_TRUE(files::Filters.EncSpInUse);

  DblClickPicture();
  EXPECT_TRUE(files::AdminMode);
  EXPECT_TRUE(dev.Visible());
  EXPECT_EQ(title.Caption(), "App: Vorn.exe  in ADMIN mode");
  EXPECT_EQ(title.GetFont().Color, clRed);
  for (const char* name : shown) EXPECT_TRUE(C<Control>(name).Visible()) << name;
  EXPECT_TRUE(C<CheckBox>("SonarBox").Checked());
  EXPECT_TRUE(C<CheckBox>("UnclassedSpBox").Checked());
  EXPECT_TRUE(ipi->Checked());
  EXPECT_TRUE(MarkPrecedingGaps);
  EXPECT_FALSE(files::Filters.EncSpInUse);

  // The About page is opened first so the test can see that switching off moves the page control
  // to FilesAndDisplay.
  C<PageControl>("pp").SetActivePage(&C<TabSheet>("About"));
  DblClickPicture();
  EXPECT_FALSE(files::AdminMode);
  EXPECT_EQ(title.Caption(), "App: Vorn.exe");
  EXPECT_EQ(title.GetFont().Color, clBlack);
  for (const char* name : shown) EXPECT_FALSE(C<Control>(name).Visible()) << name;
  // Switching off leaves the species boxes and MarkPrecedingGaps as admin mode set them. Of the
  // settings checked here, it undoes only IPIbefore.
  EXPECT_TRUE(C<CheckBox>("SonarBox").Checked());
  EXPECT_TRUE(C<CheckBox>("UnclassedSpBox").Checked());
  EXPECT_FALSE(ipi->Checked());
  EXPECT_TRUE(MarkPrecedingGaps);
  EXPECT_EQ(C<PageControl>("pp").ActivePage()->Name(), "FilesAndDisplay");
}

TEST_F(AdminModeTest, TheAccessCodeIsAskedOncePerAdminPeriod) {
  const std::string refused = "Incorrect password, user headers will be used.";
  // Outside admin mode the call shows no dialog at all and leaves the flag false.
  AskAdminPassword();  // outside admin mode: nothing
  EXPECT_TRUE(env.dialogs.Records().empty());
  EXPECT_FALSE(AdminPasswordAccepted);

  DblClickPicture();
  // The first entry is refused. The records then hold the prompt and the refusal message, and the
  // refusal is placed at the screen centre.
  env.dialogs.EnterText("rabtov");
  AskAdminPassword();
  EXPECT_FALSE(AdminPasswordAccepted);
  ASSERT_EQ(env.dialogs.Records().size(), 2u);
  EXPECT_EQ(env.dialogs.Records()[0].Text, "Admin Access Required: Please enter the admin password:");
  EXPECT_EQ(env.dialogs.Records()[1].Text, refused);
  EXPECT_EQ(env.dialogs.Records()[1].Place.Where, DialogPlace::Kind::ScreenCenter);

  env.dialogs.ClearRecords();
  // The second entry is accepted on the first call. The second call asks nothing, so only one
  // prompt is recorded.
  env.dialogs.EnterText("RabTov");
  AskAdminPassword();
  AskAdminPassword();
  EXPECT_TRUE(AdminPasswordAccepted);
  EXPECT_EQ(env.dialogs.Records().size(), 1u) << "asked once";

  // Leaving admin mode and entering it again starts a new period, and the accepted flag goes back
  // to false.
  DblClickPicture();
  DblClickPicture();  // a new admin period
  EXPECT_FALSE(AdminPasswordAccepted);
  env.dialogs.ClearRecords();
  // Cancelling the prompt is treated like a wrong entry: the same refusal message is shown, and it
  // is the only message.
  env.dialogs.CancelNext();
  AskAdminPassword();
  EXPECT_FALSE(AdminPasswordAccepted);
  EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{refused});
}

TEST_F(AdminModeTest, TheTestButtonsRunTheBatchFinderOnTheSpikeFilesInTheirOrder) {
  // Without a hook the buttons have no finder to run, and they report that.
  C<Button>("LoadFullBtn").Click();
  EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{"The batch train finder is not part of this version"});

  std::vector<std::pair<Object*, std::vector<std::string>>> runs;
  // The hook stands in for the batch finder. It checks that the button set UsePresetFileList and
  // then clears it, so the next button must set it again. It records the sender and the file list
  // left in the main open dialog.
  Hooks.TF_FindTrainsInBatchBtnClick = [&](Object* Sender) {
    EXPECT_TRUE(UsePresetFileList);
    UsePresetFileList = false;
    runs.push_back({Sender, files::MainOpenDialog().Files});
  };
  ::setenv("VORN_TEST_FILES", (dir / "tests").c_str(), 1);
  // VORN_TEST_FILES names a folder that does not exist yet. NoiseBtn reports its first file, the
  // xNoise Mixed file, as not found and never calls the finder.
  env.dialogs.ClearRecords();
  C<Button>("NoiseBtn").Click();
  EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{(dir / "tests" / "Spike xNoise Mixed.VN1").string() +
                                                             " not found"});
  EXPECT_TRUE(runs.empty());

  // All nine names are created, and several buttons share some of them. Each button picks its own
  // subset and order from this folder.
  MakeTestFiles({"Spike fast dol.VN1", "Spike DOLshort.VN1", "Spike NBHF.VN1", "Spike sonar.VN1", "Spike NonDol.VN1",
                 "Spike missed HP.VN1", "Spike xNoise Mixed.VN1", "Spike xSand.VN1", "Spike HK noise.VN1"});
  // The expected lists are in each button's own order. For example, CetBtn puts the missed HP file
  // before the NBHF file, and NoiseBtn uses only the three noise files.
  const struct {
    const char* button;
    std::vector<std::string> files;
  } cases[] = {
      {"LoadShortBtn",
       {"Spike fast dol.VN1", "Spike DOLshort.VN1", "Spike NBHF.VN1", "Spike sonar.VN1", "Spike NonDol.VN1"}},
      {"CetBtn",
       {"Spike fast dol.VN1", "Spike DOLshort.VN1", "Spike missed HP.VN1", "Spike NBHF.VN1", "Spike sonar.VN1"}},
      {"NoiseBtn", {"Spike xNoise Mixed.VN1", "Spike xSand.VN1", "Spike HK noise.VN1"}},
      {"LoadFullBtn",
       {"Spike fast dol.VN1", "Spike DOLshort.VN1", "Spike NBHF.VN1", "Spike sonar.VN1", "Spike xNoise Mixed.VN1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    runs.clear();
    C<Button>(c.button).Click();
    ASSERT_EQ(runs.size(), 1u);
    // The finder is called with the clicked button as sender, so each run can be told apart by its
    // button.
    EXPECT_EQ(runs[0].first, &C<Button>(c.button));
    std::vector<std::string> expected;
    for (const std::string& name : c.files) expected.push_back((dir / "tests" / name).string());
    EXPECT_EQ(runs[0].second, expected);
  }
}

TEST_F(AdminModeTest, TheSensitivityLoopRunsFromMinus10To20AndListsEveryRun) {
  MakeTestFiles({"Spike fast dol.VN1", "Spike DOLshort.VN1", "Spike NBHF.VN1", "Spike sonar.VN1",
                 "Spike xNoise Mixed.VN1"});
  // An edit with the classifier's name is added to the Trains tab, because the loop finds the
  // sensitivity by that name.
  auto* sensitivity = C<TabSheet>("Trains").Add<Edit>("TNsensitivityEdit");  // the classifier's edit
  // The edit starts at 0, but the loop still begins at -10. The loop therefore sets the value
  // itself rather than stepping from what it finds.
  sensitivity->SetText("0");
  std::vector<std::string> used;
  // Each run records the sensitivity in force and adds one line, so the memo shows whether every
  // run was listed.
  Hooks.TF_FindTrainsInBatchBtnClick = [&](Object* Sender) {
    EXPECT_EQ(Sender, &C<Button>("LoadFullBtn"));
    used.push_back(sensitivity->Text());
    files::ClipList.Add("run at " + sensitivity->Text());
  };
  // This line, added before the loop, does not appear in the memo. The memo holds only the lines
  // of the sixteen runs.
  files::ClipList.Add("left from before");
  C<Button>("LoopBtn").Click();
  // The values go from -10 to 20 in steps of 2, which gives (20 - (-10)) / 2 + 1 = 16 runs. Each
  // run is made through LoadFullBtn.
  const std::vector<std::string> expected = {"-10", "-8", "-6", "-4", "-2", "0",  "2",  "4",
                                             "6",   "8",  "10", "12", "14", "16", "18", "20"};
  EXPECT_EQ(used, expected);
  std::vector<std::string> listed;
  for (const std::string& s : expected) listed.push_back("run at " + s);
  EXPECT_EQ(C<Memo>("ExportListingMemo").Lines().Lines(), listed);
}

TEST_F(AdminModeTest, TheSpikeToolAppendsTheMinutesBehindTheSpikeFilesLastMinute) {
  // The source and the spike file are written with the same three minutes. The tool's result is
  // then predictable from their bytes alone.
  const std::string source = WriteVn1("pier1.VN1");
  const std::string spike = WriteVn1("Spike NBHF.VN1");
  ::chmod(spike.c_str(), 0600);
  ASSERT_TRUE(files::OpenFileInSlot(source, 1, false));
  files::TFileRec& f = files::Fs[1];
  ASSERT_TRUE(f.Mapped);
  const std::string sourceBytes = ReadWholeFile(source), spikeBytes = ReadWholeFile(spike);
  // Writing the spike file left a minute map beside it. The tool must delete that map once the
  // file grows.
  ASSERT_TRUE(std::filesystem::exists(dir / "Spike NBHF.v1m"));

  // The whole file is selected: the minute in the middle of the screen is added.
  Unit(td1Min);
  const int32_t middle = (DisplayLeft + DisplayRight) / 2;
  ChooseScreenEndingAt(files::RecTimeAdd({f.FirstLoggedMin + 1 - (middle - DisplayLeft) / 3, 0}, ScreenSpan));
  const files::tRecTime screenEnd = files::ScreenEndTime;
  // The whole file is selected as the process range, so the tool takes the minute under the middle
  // of the screen instead of the range.
  f.FirstProcessMin = f.FirstLoggedMin;
  f.LastProcessMin = f.LastLoggedMin;
  // Answering Yes accepts the question "add 1 minutes?". ChooseFiles then supplies the spike file
  // to the file dialog.
  env.dialogs.Answer(mrYes);
  env.dialogs.ChooseFiles({spike});
  TF_SpikeBtnClick(tf.get());

  // MinStarts counts 16-byte records from 1, so record n starts at byte n*16 - 16. For example, a
  // MinStarts value of 10 gives byte 144.
  const size_t from = static_cast<size_t>(f.MinStarts[1] * 16 - 16), to = static_cast<size_t>(f.MinStarts[2] * 16 - 16);
  const std::string empty(1, '\xFE');
  // The spike file keeps all but its last 32 bytes. Next come two 16-byte records of 0xFE followed
  // by zeros, then the source minute's records copied unchanged. Last comes one record of sixteen
  // 0xFF bytes.
  const std::string expected = spikeBytes.substr(0, spikeBytes.size() - 32) + empty + std::string(15, '\0') + empty +
                               std::string(15, '\0') + sourceBytes.substr(from, to - from) + std::string(16, '\xFF');
  EXPECT_EQ(ReadWholeFile(spike), expected);
  struct stat st {};
  ASSERT_EQ(::stat(spike.c_str(), &st), 0);
  // The grown file must keep the 0600 mode set on the spike file above, and no .part file may be
  // left behind.
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "the longer file keeps the spike file's permissions";
  EXPECT_FALSE(std::filesystem::exists(spike + ".part"));
  EXPECT_EQ(ReadWholeFile(source), sourceBytes);
  // The spike file's map is deleted because its offsets no longer fit the longer file. The
  // source's map is kept.
  EXPECT_FALSE(std::filesystem::exists(dir / "Spike NBHF.v1m")) << "the spike file's map no longer fits it";
  EXPECT_TRUE(std::filesystem::exists(dir / "pier1.v1m"));
  // The click count reported is the number of 16-byte records copied, (to - from) / 16.
  EXPECT_EQ(env.dialogs.Messages(),
            (std::vector<std::string>{"Mode = Admin\r\nDo you wish to add 1 minutes?",
                                      std::to_string((to - from) / 16) + " clicks added to Spike NBHF.VN1"}));
  // After adding, the selection is cleared and the screen that was on display is drawn again.
  EXPECT_FALSE(files::SelectionActive);
  EXPECT_EQ(MinuteScreenStart, files::RecTimeSub(screenEnd, ScreenSpan)) << "the screen on display again";
}

TEST_F(AdminModeTest, TheSpikeToolRefusesWhatWouldSpoilAFile) {
  // The source's name contains "Spike", so the name check alone cannot refuse it. It must be
  // refused as the file the minutes come from.
  const std::string source = WriteVn1("Spike source.VN1");
  ASSERT_TRUE(files::OpenFileInSlot(source, 1, false));
  files::TFileRec& f = files::Fs[1];
  // The process range is just the second minute, so one minute would be added if a spike file
  // passed every check.
  f.FirstProcessMin = f.LastProcessMin = f.FirstLoggedMin + 1;
  const std::string noEnd = WriteVn1("Spike no end.VN1", false);
  const std::string shortFile = At("Spike short.VN1");
  // 1040 bytes of 0xFF is a file long enough to be checked that still does not end as a VN1 file.
  WriteWholeFile(shortFile, std::string(1040, '\xFF'));
  // The kept file is made read-only with mode 0444, so writing fails with the message in the last
  // case and the file must stay unchanged.
  const std::string readOnly = WriteVn1("Spike kept.VN1");
  ::chmod(readOnly.c_str(), 0444);
  const struct {
    std::string spike;
    std::string message;
  } cases[] = {
      {At("other.VN1"), "File name does not contain spike"},
      {At("Spike NBHF.VN3"), "Not an VN1 file"},
      {source, "The spike file " + source + " is the file minutes are taken from"},
      {noEnd, noEnd + " does not end as a VN1 file: nothing added"},
      {shortFile, shortFile + " does not end as a VN1 file: nothing added"},
      {readOnly, "Spike file not written: " + readOnly + ".part: Permission denied"},
  };
  const std::string sourceBytes = ReadWholeFile(source);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spike);
    // Two of the paths never exist, other.VN1 and the VN3 name. For those only the message is
    // checked.
    const bool exists = std::filesystem::exists(c.spike);
    const std::string before = exists ? ReadWholeFile(c.spike) : "";
    env.dialogs.ClearRecords();
    env.dialogs.Answer(mrYes);
    env.dialogs.ChooseFiles({c.spike});
    // ScreenDrawn is cleared before each call, so each refusal must show that it redrew the
    // screen.
    files::ScreenDrawn = false;
    TF_SpikeBtnClick(tf.get());
    // The last message is checked, because the Yes question may come before it.
    EXPECT_EQ(env.dialogs.Messages().back(), c.message);
    EXPECT_TRUE(files::ScreenDrawn) << "the screen is drawn again";
    if (exists) {
      EXPECT_EQ(ReadWholeFile(c.spike), before);
    }
  }
  EXPECT_EQ(ReadWholeFile(source), sourceBytes);
  // Because the no-end file was refused, it keeps the map written beside it.
  EXPECT_TRUE(std::filesystem::exists(dir / "Spike no end.v1m")) << "a refused file keeps its map";

  // Minutes outside the file's index are not read.
  f.FirstProcessMin = f.LastProcessMin = f.LastLoggedMin + 5;
  env.dialogs.ClearRecords();
  TF_SpikeBtnClick(tf.get());
  EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{"The minutes to add are not in Spike source.VN1"});
}

}  // namespace
}  // namespace displaytest
