// The filter and display settings file (.vnf) and the export settings file (.vne): their layout
// byte for byte and as Python's configparser reads it, loading through the controls with their
// cascades, the questions about the saved file and screen, and failures.

#include "MainWindowFixture.h"

#include "display/FilterControls.h"
#include "display/MinuteScreen.h"
#include "display/Navigation.h"
#include "display/SettingsFiles.h"
#include "display/SpeciesSlots.h"
#include "files/FileDialogs.h"
#include "files/SpeciesTable.h"
#include "files/TextHelpers.h"
#include "platform/TextCodec.h"

#include <fstream>
#include <sstream>
#include <tuple>

using namespace platform;
using namespace display;

namespace displaytest {
namespace {

using tIniRows = std::vector<std::array<std::string, 3>>;  // section, key, value

// Each test gets its own temp folder, named after it. The settings files are saved and loaded
// through the window's buttons, with the file dialog's path and the answers to questions queued
// before each click.
class SettingsFilesTest : public DisplayWindowTest {
 protected:
  void SetUp() override {
    DisplayWindowTest::SetUp();
    dir = std::filesystem::temp_directory_path() /
          ("vorn-settings-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  std::string At(const std::string& name) const { return (dir / name).string(); }

  // The settings file as configparser reads it.
  tIniRows ReadWithConfigparser(const std::string& path) {
    // An empty interpreter path is flagged with EXPECT rather than ASSERT, so the command still
    // runs and then fails at the exit-status check, which shows the command.
    const std::string python = VORN_PYTHON3;
    EXPECT_FALSE(python.empty()) << "python3 reads the settings file";
    const std::string script = std::string(VORN_SOURCE_DIR) + "/tests/display/read_ini.py";
    const std::string out = At("rows.txt");
    // Each argument is wrapped in single quotes, so a path with a blank, such as "North pier",
    // reaches the script as one argument.
    const std::string command = "'" + python + "' '" + script + "' '" + path + "' '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    tIniRows rows;
    std::ifstream read(out);
    // The script writes one row per line, with the section, key and value split by the 0x1F
    // separator. A value can therefore hold blanks, '=' or '/' and still come back whole.
    for (std::string line; std::getline(read, line);) {
      std::array<std::string, 3> cells;
      std::stringstream split(line);
      // A line with fewer than three cells leaves the remaining cells empty instead of failing.
      for (std::string& cell : cells) std::getline(split, cell, '\x1f');
      rows.push_back(cells);
    }
    return rows;
  }

  Edit& E(const char* name) { return C<Edit>(name); }
  CheckBox& Box(const char* name) { return C<CheckBox>(name); }

  void SaveVnf(const std::string& name) {
    // The chosen name may lack ".vnf". The program adds it, and the file is then read back from
    // there.
    env.dialogs.ChooseFiles({At(name)});
    C<Button>("SaveFilterSettingsBtn").Click();
  }
  // Loads `text` as a .vnf file; the re-open and time questions take `answers` in order.
  void LoadVnf(const std::string& text, std::initializer_list<int> answers = {mrNo, mrNo}) {
    // The text is written exactly as given. The answers are queued before the click because the
    // questions are asked during it. The default answers No to both the re-open question and the
    // time question.
    WriteWholeFile(At("load.vnf"), text);
    env.dialogs.ChooseFiles({At("load.vnf")});
    for (int a : answers) env.dialogs.Answer(a);
    C<Button>("LoadFilterSettingsBtn").Click();
  }
  // A pointer over the band of slot FN, in screen coordinates.
  void PointAtBand(int FN) {
    const files::TFileRec& f = files::Fs[FN];
    // The point is 20 px inside the display at the middle of the band's height. It is mapped to
    // screen coordinates because the program reads the desktop pointer in screen coordinates.
    env.desktop.pointer = tf->ClientToScreen({DisplayLeft + 20, (f.FileYTop + f.FileYbottom) / 2});
  }
};

// Written by hand from the file's layout, not from the program's table.
constexpr const char* kGoldenVnf =
    "[FileAndTime]\r\nFileNameAndPath=/data/North pier/pier1.VN3\r\nScreenMin=45000000\r\nScreen5Musec=123456\r\n"
    "DisplayTimeUnit=13\r\n"
    "[Train Filters]\r\nMarkFilterState=2\r\nmodal kHz Min=100\r\nmodal kHz Max=140\r\nn clicks in train Min=5\r\n"
    "n clicks in train Max=9999\r\nClicks/s Min=1\r\nClicks/s Max=2500\r\nClicks/s from=2500\r\nClicks/s to=2500\r\n"
    "mean amplitude Min=1\r\nmean amplitude Max=9999\r\nmean n of cycles Min=0\r\nmean n of cycles Max=255\r\n"
    "avBW Min=0\r\navBW Max=31\r\navPkAt Min=0\r\navPkAt Max=16\r\nExcludeTrainKHZfrom=255\r\nExcludeTrainKHZto=255\r\n"
    "MinTrainWUTSrisk=0\r\nMaxTrainWUTSrisk=7\r\nClickRateGoodLevel=0\r\nClickRateMaxLevel=15\r\n"
    "Species confidence high=-1\r\nUse encounter species=0\r\n"
    "[Click Filters]\r\nkHz Min=0\r\nkHz Max=255\r\nKHZbandFrom=255\r\nKHZbandTo=255\r\nMinNcyc=0\r\nMaxNcyc=255\r\n"
    "MinAmplitude=1\r\nMaxAmplitude=9999\r\nNBHFmin=0\r\nNBHFmax=32\r\n"
    "[Minute Filters]\r\nBoatSonars=-1\r\nWUTS risk=0\r\nContinuous noise=0\r\nthreshold=0\r\nthreshold from=0\r\n"
    "threshold to=8\r\nNoHiOrMod trains=0\r\nMaxAngle=0\r\nMaxAngle val=180\r\nMarked minutes=0\r\nAnnotations=0\r\n"
    "AnnotationCode=0\r\n"
    "[QandSpfilters]\r\nNBHF=-1\r\nOtherCet=-1\r\nSonaR=-1\r\nunclassed=0\r\nQhi=-1\r\nQmod=-1\r\nQlo=-1\r\n"
    "Qdoubtful=0\r\nEncSp1=0\r\nEncSp2=0\r\nEncSp3=0\r\nEncSp4=0\r\nEncSp5=0\r\nEncSp6=0\r\nEncSpUnclassed=0\r\n";

TEST_F(SettingsFilesTest, TheFilterSettingsFileIsWrittenLineByLineAsAValidIniFile) {
  Open(1, files::ftVN1, files::tyAvFreq);
  Open(2, files::ftVN3, files::tyAvFreq);
  files::Fs[1].Name = "/data/North pier/pier1.VN1";
  files::Fs[2].Name = "/data/North pier/pier1.VN3";
  // The window away from the screen's corner: the pointer is mapped into it.
  tf->SetBounds(200, 40, tf->Width(), tf->Height());
  PointAtBand(2);
  // These two numbers come back as ScreenMin=45000000 and Screen5Musec=123456: the saved time is
  // that of the minute screen on show.
  MinuteScreenStart = {45'000'000, 123'456};  // a minute screen on show
  E("MinTrainKHZedit").SetText("100");
  E("MaxTrainKHZedit").SetText("140");
  Box("DoubtfulBox").SetChecked(true);
  Box("ExcludeSonarMins").SetChecked(true);
  TF_SetMarkedTrainState(2);

  SaveVnf("pier.txt");  // the extension becomes .vnf
  ASSERT_EQ(env.dialogs.Messages(), std::vector<std::string>{At("pier.vnf")});
  const std::string bytes = ReadWholeFile(At("pier.vnf"));
  EXPECT_EQ(bytes, kGoldenVnf);
  // 66 key lines plus 5 section headers give the 71 line ends.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 71);

  const tIniRows rows = ReadWithConfigparser(At("pier.vnf"));
  std::vector<std::pair<std::string, int>> sections;
  for (const auto& [section, key, value] : rows) {
    // A new count starts whenever the section name changes from the row before, so this relies on
    // the rows coming back in file order. The counts 4+25+10+12+15 sum to the 66 rows.
    if (sections.empty() || sections.back().first != section) sections.push_back({section, 0});
    ++sections.back().second;
  }
  EXPECT_EQ(sections, (std::vector<std::pair<std::string, int>>{
                          {"FileAndTime", 4}, {"Train Filters", 25}, {"Click Filters", 10}, {"Minute Filters", 12},
                          {"QandSpfilters", 15}}));
  ASSERT_EQ(rows.size(), 66u);
  EXPECT_EQ(rows[0], (std::array<std::string, 3>{"FileAndTime", "FileNameAndPath", "/data/North pier/pier1.VN3"}));
  // Rows 0 to 3 are FileAndTime, and Train Filters starts at row 4. MarkFilterState, then the two
  // modal kHz keys and the two n-clicks keys, take rows 4 to 8, so row 9 is "Clicks/s Min".
  EXPECT_EQ(rows[9], (std::array<std::string, 3>{"Train Filters", "Clicks/s Min", "1"}));
}

TEST_F(SettingsFilesTest, TheFileOnShowIsTheOneUnderThePointerOrElseTheFirstOpenOne) {
  const struct {
    const char* what;
    std::vector<int> open;
    int pointerBand;  // 0: the pointer over the menu page
    const char* written;
  } cases[] = {
      {"band under the pointer", {1, 3}, 3, "/d/f3.VN1"},
      {"no band there", {2, 3}, 0, "/d/f2.VN1"},
      {"no file open", {}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All six slots are emptied and the count is zeroed, so each case starts with only its own
    // files open.
    for (int FN = 1; FN <= 6; ++FN) files::ResetFileSlot(FN);
    files::NofOpenFiles = 0;
    for (int FN : c.open) {
      Open(FN, files::ftVN1, files::tyAvFreq);
      files::Fs[FN].Name = "/d/f" + std::to_string(FN) + ".VN1";
    }
    if (c.pointerBand) PointAtBand(c.pointerBand);
    else env.desktop.pointer = tf->ClientToScreen({DisplayLeft + 20, DisplayTop - 30});
    SaveVnf("s");
    // The default "?" tells an absent key apart from the empty path written when no file is open.
    EXPECT_EQ(IniFile(At("s.vnf")).ReadString("FileAndTime", "FileNameAndPath", "?"), c.written);
  }
}

TEST_F(SettingsFilesTest, SaveFailuresAreReportedByName) {
  // With the dialog cancelled the notice has no file name after "Failed to create file ".
  env.dialogs.CancelNext();
  C<Button>("SaveFilterSettingsBtn").Click();
  EXPECT_EQ(env.dialogs.Records().back().What, HeadlessDialogs::Kind::Timed);
  EXPECT_EQ(env.dialogs.Records().back().Text, "Failed to create file ");

  // A folder that is a file: no folder can hold the settings file.
  WriteWholeFile(At("plain"), "x");
  // With ErrorsAsMessages set, the failure also puts its system error text into the errors memo,
  // and the notice shows for 5000 ms.
  files::ErrorsAsMessages = true;
  env.dialogs.ChooseFiles({At("plain/s")});
  C<Button>("SaveFilterSettingsBtn").Click();
  EXPECT_EQ(env.dialogs.Records().back().Text, "Failed to create Settings file " + At("plain/s.vnf"));
  EXPECT_EQ(env.dialogs.Records().back().Ms, 5000);
  EXPECT_EQ(C<Memo>("ErrorsMemo").Lines().Lines(), std::vector<std::string>{"SaveMem IO error Not a directory"});
  files::ErrorsAsMessages = false;

  // The .vne save fails the same way and names its ".vne" file. With ErrorsAsMessages cleared no
  // second memo line appears, so the count stays at 1.
  env.dialogs.ChooseFiles({At("plain/e")});
  C<Button>("SaveExportINIbtn").Click();
  EXPECT_EQ(env.dialogs.Records().back().Text, "Failed to create Settings file " + At("plain/e.vne"));
  EXPECT_EQ(C<Memo>("ErrorsMemo").Lines().Count(), 1) << "the errors memo line waits for \"report errors\"";
}

TEST_F(SettingsFilesTest, LoadingRestoresTheTextsAsTypedAndRunsTheCascadesInFileOrder) {
  E("MinTrainKHZedit").SetText("100");
  E("MaxTrainKHZedit").SetText("140");
  // "five" is not a number: it is saved and loaded back as typed, while the Filters values checked
  // below come only from the numeric edits.
  E("MinNinEdit").SetText("five");  // not a number: stored as typed
  SaveVnf("round");
  E("MinTrainKHZedit").SetText("3");
  E("MaxTrainKHZedit").SetText("4");
  E("MinNinEdit").SetText("6");
  env.dialogs.ChooseFiles({At("round.vnf")});
  // With no file open the saved path is empty. As the "no file saved" case below shows, only the
  // time question is then asked, so one queued answer is enough, and ScriptDone confirms it was
  // used.
  env.dialogs.Answer(mrNo);  // the saved display time
  C<Button>("LoadFilterSettingsBtn").Click();
  EXPECT_EQ(E("MinTrainKHZedit").Text(), "100");
  EXPECT_EQ(E("MaxTrainKHZedit").Text(), "140");
  EXPECT_EQ(E("MinNinEdit").Text(), "five");
  EXPECT_EQ(files::Filters.MinTrainKHZ, 100);
  EXPECT_EQ(files::Filters.MaxTrainKHZ, 140);
  EXPECT_TRUE(env.dialogs.ScriptDone());

  // A restored encounter selection ends at the ticked "NBHF" and starts again at "EncSp1".
  Box("NBHFbox").SetChecked(false);
  // Keys are applied in file order: "Use encounter species" comes first, then NBHF=-1, then
  // EncSp1=-1. The expectations show that NBHF ends up cleared and Sp1 ticked.
  LoadVnf("[Train Filters]\r\nUse encounter species=-1\r\n[QandSpfilters]\r\nNBHF=-1\r\nEncSp1=-1\r\n", {mrNo});
  EXPECT_TRUE(Box("Sp1Box").Checked());
  EXPECT_FALSE(Box("NBHFbox").Checked());
  EXPECT_TRUE(files::Filters.EncSpInUse);
}

TEST_F(SettingsFilesTest, MissingKeysTakeTheFilesOwnDefaults) {
  // Every edit is first set to "77", so each default seen afterwards is proof that the load wrote
  // the edit.
  for (const char* edit : {"MinTrainKHZedit", "MinNinEdit", "MaxPRFedit", "tAvSPLMinEdit", "MinAmplitudeEdit",
                           "ExcludeDeadbandFromEdit", "AngleFilterEdit"})
    E(edit).SetText("77");
  // State 3 is set first, so tAll afterwards shows that the missing MarkFilterState was loaded
  // with its default.
  TF_SetMarkedTrainState(3);
  // The file has only a section header, so every key is missing.
  LoadVnf("[FileAndTime]\r\n", {mrNo});
  // These are the .vnf defaults. Several differ from the .vne defaults checked further down, for
  // example MaxPRFedit "2500" here against "2000", and tAvSPLMinEdit "0" against "1".
  const std::pair<const char*, const char*> defaults[] = {
      {"MinTrainKHZedit", "0"},         {"MaxTrainKHZedit", "255"},         {"MinNinEdit", "5"},
      {"MaxNinEdit", "9999"},           {"MinPRFedit", "1"},                {"MaxPRFedit", "2500"},
      {"ExcludePRFfromEdit", "2500"},   {"ExcludePRFtoEdit", "2500"},       {"tAvSPLMinEdit", "0"},
      {"tAvSPLMaxEdit", "9999"},        {"MinTrainAvNcycEdit", "0"},        {"MaxTrainAvNcycEdit", "255"},
      {"MinAvBWEdit", "0"},             {"MaxAvBWEdit", "31"},              {"MinAvPkAtEdit", "0"},
      {"MaxAvPkAtEdit", "16"},          {"tExcludeKHZfromEdit", "255"},     {"tExcludeKHZtoEdit", "255"},
      {"MinWUTSriskEdit", "0"},         {"MaxWUTSriskEdit", "7"},           {"ClickRateGoodThresholdEdit", "0"},
      {"ClickRateConfidenceMaxEdit", "15"}, {"MinAmplitudeEdit", "0"},      {"ExcludeDeadbandFromEdit", "10"},
      {"ExcludeDeadbandToEdit", "255"}, {"AngleFilterEdit", "0"},
  };
  for (const auto& [edit, text] : defaults) EXPECT_EQ(E(edit).Text(), text) << edit;
  EXPECT_EQ(files::Filters.MarkFilterState, files::tAll);
  EXPECT_EQ(C<Label>("MarkedTrainLbl").Caption(), "marked trains included");
  EXPECT_TRUE(Box("SpQHiBox").Checked());
  EXPECT_FALSE(Box("NBHFbox").Checked());
}

TEST_F(SettingsFilesTest, TheSavedFileIsComparedWithFile1BeforeAReopenIsOffered) {
  const struct {
    const char* what;
    const char* saved;
    const char* file1;  // empty: slot 1 vacant
    std::vector<std::string> dialogs;
  } cases[] = {
      {"the same file", "/data/pier1.VN1", "pier1.VN1", {"Do you wish to return to the saved display time?"}},
      {"a Windows path to the same file", "C:\\data\\pier1.VN1", "pier1.VN1",
       {"Do you wish to return to the saved display time?"}},
      {"another file",
       "/data/pier2.VN1",
       "pier1.VN1",
       {"File open is pier1.VN1   pier2.VN1 requested",
        "Do you wish to re-open the file open at the time of saving the settings?",
        "Do you wish to return to the saved display time?"}},
      {"no file open",
       "/data/pier2.VN1",
       "",
       {"Do you wish to re-open the file open at the time of saving the settings?",
        "Do you wish to return to the saved display time?"}},
      {"no file saved", "", "pier1.VN1", {"Do you wish to return to the saved display time?"}},
  };
  // Slot 1 is reset each time. ShortName is set even on a vacant slot, where "" stands for no
  // file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files::ResetFileSlot(1);
    files::NofOpenFiles = 0;
    if (*c.file1) Open(1, files::ftVN1, files::tyAvFreq);
    files::Fs[1].ShortName = c.file1;
    env.dialogs.ClearRecords();
    // DefaultAnswer No answers every question, so the load takes an empty answer list and all
    // questions asked show up in Messages.
    env.dialogs.DefaultAnswer = mrNo;
    // Only the path key is written. The Windows-path case shows that the comparison uses the name
    // after either kind of separator, as FileNamePart does at the end of this file.
    LoadVnf(std::string("[FileAndTime]\r\nFileNameAndPath=") + c.saved + "\r\n", {});
    EXPECT_EQ(env.dialogs.Messages(), c.dialogs);
  }

  // Yes closes every file and offers the saved file in the open dialog.
  WriteWholeFile(At("load.vnf"), "[FileAndTime]\r\nFileNameAndPath=/data/pier2.VN1\r\n");
  env.dialogs.ChooseFiles({At("load.vnf")});
  env.dialogs.Answer(mrYes);
  env.dialogs.CancelNext();  // the file-set dialog
  env.dialogs.Answer(mrNo);
  C<Button>("LoadFilterSettingsBtn").Click();
  EXPECT_TRUE(env.dialogs.ScriptDone());
  EXPECT_FALSE(files::Fs[1].Open);
  // After Yes, slot 1 is closed and the main open dialog is preset to the saved path.
  EXPECT_EQ(files::MainOpenDialog().FileName, "/data/pier2.VN1");
}

// The display time saved is that of the screen the commands act on, also before it is drawn: the
// screen that "Fit to screen" chose, as "show next screen" then draws it, and the one a unit
// label chose, as refresh draws it.
TEST_F(SettingsFilesTest, TheSavedScreenIsTheOneChosenAlsoBeforeItIsDrawn) {
  // The file starts seven minutes after the default start and holds 3000 minutes, so Fit to screen
  // and a unit change both move the screen.
  testsupport::VnFile file{.Start = testsupport::kDefaultStart + 7};
  file.Minutes.resize(3000);
  ASSERT_TRUE(files::OpenFileInSlot(testsupport::WriteVnFile(Folder() / "long.VN1", file).DataPath.string(), 1, false));
  // The defaults 0 and -1 would make a missing key differ from any real screen, so equal tuples
  // mean the same saved screen.
  const auto savedScreen = [&](const std::string& name) {
    SaveVnf(name);
    const IniFile ini(At(name + ".vnf"));
    return std::tuple{ini.ReadInteger("FileAndTime", "ScreenMin", 0), ini.ReadInteger("FileAndTime", "Screen5Musec", -1),
                      ini.ReadInteger("FileAndTime", "DisplayTimeUnit", -1)};
  };
  Unit(td5mins);
  C<Button>("StartBtn").Click();
  const auto shown = savedScreen("shown");
  // Fit to screen chooses a screen that is not drawn yet. Its saved time must already differ from
  // the shown one and match what GoOn then draws.
  C<Button>("FitToScreenBtn").Click();
  const auto fitted = savedScreen("fitted");
  EXPECT_NE(fitted, shown);
  C<Button>("GoOnBtn").Click();
  EXPECT_EQ(fitted, savedScreen("fitted-drawn"));

  // The 1 h label chooses a new unit and screen before anything is drawn. Refresh draws it, and
  // the saved values must not change.
  C<Label>("Lbl1h").Click();
  const auto chosen = savedScreen("chosen");
  C<Button>("RefreshBtn").Click();
  EXPECT_EQ(chosen, savedScreen("chosen-drawn"));
}

TEST_F(SettingsFilesTest, TheSavedScreenIsShownAgainAtItsTimeUnit) {
  OpenVn1(1);
  const int32_t first = files::Fs[1].FirstLoggedMin;
  Unit(td1Min);
  // Ending the screen ScreenSpan after first+1 makes it start at first+1, as the assert checks.
  ShowScreenEndingAt(files::RecTimeAdd({first + 1, 0}, ScreenSpan));
  ASSERT_EQ(MinuteScreenStart, (files::tRecTime{first + 1, 0}));
  SaveVnf("screen");
  Unit(td30Mins);
  files::ScreenEndTime = {first + 600, 0};
  env.dialogs.ChooseFiles({At("screen.vnf")});
  // Yes to the time question brings back both the saved unit and the saved start.
  env.dialogs.Answer(mrYes);
  C<Button>("LoadFilterSettingsBtn").Click();
  EXPECT_EQ(DisplayTimeUnit, td1Min);
  EXPECT_EQ(MinuteScreenStart, (files::tRecTime{first + 1, 0}));

  // A click unit keeps the ticks; a unit that no display has keeps the unit on show and is named,
  // and ticks beyond the minute end at its last tick.
  const struct {
    std::string file;
    TDisplayTimeUnit unit;
    files::tRecTime start;
    std::vector<std::string> refused;
  } cases[] = {
      {"Screen5Musec=400000\r\nDisplayTimeUnit=5", td2Ms, {first + 1, 400'000}, {}},
      {"Screen5Musec=99999999\r\nDisplayTimeUnit=21", td2Ms, {first + 1, 11'999'999},
       {"Not taken from " + At("load.vnf") +
        ":\n[FileAndTime] DisplayTimeUnit: '21' is not one of 0 to 20; \"5\" is used instead"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    env.dialogs.ClearRecords();
    // The file has no path key, so only the time question is asked, and the one Yes answers it.
    LoadVnf("[FileAndTime]\r\nScreenMin=" + std::to_string(first + 1) + "\r\n" + c.file + "\r\n", {mrYes});
    EXPECT_EQ(DisplayTimeUnit, c.unit);
    EXPECT_EQ(files::ScreenStartTime, c.start);
    std::vector<std::string> refused;
    for (const std::string& m : env.dialogs.Messages())
      if (m.starts_with("Not taken from ")) refused.push_back(m);
    EXPECT_EQ(refused, c.refused);
  }
}

// A saved screen that shows none of the open files' minutes is told, and the display stays as it
// was; one that shows some of them is shown, also when it starts before the first.
TEST_F(SettingsFilesTest, ASavedScreenOutsideTheOpenFilesIsToldAndTheDisplayStays) {
  OpenVn1(1);
  Unit(td1Min);
  const int32_t first = files::Fs[1].FirstLoggedMin, last = files::Fs[1].LastLoggedMin, span = ScreenSpan.Mn;
  const struct {
    std::string screenMin;
    bool shown;
  } cases[] = {
      {"2147483647", false},
      {"0x7fffffff", false},
      {"-5", false},
      {std::to_string(last + 1), false},
      {std::to_string(first - span), false},  // it ends where the first minute starts
      {std::to_string(first - span + 1), true},
      {std::to_string(last), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screenMin);
    Unit(td1Min);
    // Reset before each case, so an unchanged end time shows the display stayed where it was.
    files::ScreenEndTime = {first + 30, 0};
    env.dialogs.ClearRecords();
    RunEvent([&] {
      LoadVnf("[FileAndTime]\r\nScreenMin=" + c.screenMin + "\r\nDisplayTimeUnit=11\r\n", {mrYes});
    });
    std::vector<std::string> expected = {"Do you wish to return to the saved display time?"};
    if (!c.shown) expected.push_back("saved time not in the open files");
    EXPECT_EQ(env.dialogs.Messages(), expected);
    EXPECT_EQ(DisplayTimeUnit, td1Min);
    if (!c.shown) EXPECT_EQ(files::ScreenEndTime, (files::tRecTime{first + 30, 0}));
    else EXPECT_EQ(MinuteScreenStart.Mn, files::StrToIntDef(c.screenMin, 0));
  }
}

// A value longer than a user can type into a number's edit (as much as the desktop's edit holds)
// keeps the key's default; the keys after it still load, and one message names the file and each
// refused key. Anything shorter loads as typed, untold: a text that the edit's handler refuses
// while it is typed stays in the edit, and the value in force stays as it was.
TEST_F(SettingsFilesTest, ARefusedValueKeepsItsDefaultAndTheKeysAfterItLoad) {
  const std::string huge(200'000, '7');
  // n characters ending in "100", for example zeros(5) is "00100", so every length parses to 100.
  const auto zeros = [](size_t n) { return std::string(n - 3, '0') + "100"; };  // 100 in n characters
  // Exactly as many characters as the edit takes, 32767 by the messages below. Case b puts a "0"
  // before it, giving 32768 characters, one too many.
  const std::string longest = zeros(Edit::kDesktopLimit);
  const struct {
    const char* what;
    const char* file;
    std::string text;
    const char* edit;      // the edit of the first key
    std::string shown;     // what it holds after the load
    int32_t value;         // the value in force
    const char* after;     // the edit of a later key, which holds "12"
    std::string refused;   // the message's line of the key; empty: all was taken
  } cases[] = {
      {".vnf: a huge number", "a.vnf", "[Click Filters]\r\nkHz Min=" + huge + "\r\nMinNcyc=12\r\n", "MinKHzEdit", "0", 0,
       "MinNcycEdit",
       "[Click Filters] kHz Min: a value of 200000 characters is longer than its edit holds (32767); \"0\" is used "
       "instead"},
      {".vnf: one character more than a user can type", "b.vnf",
       "[Click Filters]\r\nkHz Min=0" + longest + "\r\nMinNcyc=12\r\n", "MinKHzEdit", "0", 0, "MinNcycEdit",
       "[Click Filters] kHz Min: a value of 32768 characters is longer than its edit holds (32767); \"0\" is used "
       "instead"},
      {".vnf: a text the edit refuses", "c.vnf", "[Train Filters]\r\nExcludeTrainKHZto=1.5\r\nMinTrainWUTSrisk=12\r\n",
       "tExcludeKHZtoEdit", "1.5", 50, "MinWUTSriskEdit", ""},
      {".vne: a huge number", "d.vne", "[Click]\r\nExcKHzto=" + huge + "\r\nminDuration=12\r\n", "KHZbandToEdit", "255",
       255, "MinNcycEdit",
       "[Click] ExcKHzto: a value of 200000 characters is longer than its edit holds (32767); \"255\" is used instead"},
      {".vne: a text the edit refuses", "e.vne", "[Train]\r\nminPkAt=x1\r\nmaxPkAt=12\r\n", "MinAvPkAtEdit", "x1", 50,
       "MaxAvPkAtEdit", ""},
      {".vnf: 33 characters are taken", "f.vnf", "[Click Filters]\r\nkHz Min=" + zeros(33) + "\r\nMinNcyc=12\r\n",
       "MinKHzEdit", zeros(33), 100, "MinNcycEdit", ""},
      {".vne: as many characters as a user can type are taken", "g.vne",
       "[Click]\r\nExcKHzto=" + longest + "\r\nminDuration=12\r\n", "KHZbandToEdit", longest, 100, "MinNcycEdit", ""},
  };
  // Links each checked edit to the Filters field it sets, so the value in force can be read for
  // whichever edit a case loads.
  const std::pair<const char*, int32_t files::tFilterState::*> values[] = {
      {"MinKHzEdit", &files::tFilterState::MinKHz},
      {"KHZbandToEdit", &files::tFilterState::KhzBandTo},
      {"tExcludeKHZtoEdit", &files::tFilterState::tExcludeKHZto},
      {"MinAvPkAtEdit", &files::tFilterState::MinAvPkAt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All four edits start at "50". A refused text then leaves 50 in force, which is the value
    // those cases expect.
    for (const auto& [edit, value] : values) E(edit).SetText("50");
    env.dialogs.ClearRecords();
    WriteWholeFile(At(c.file), c.text);
    env.dialogs.ChooseFiles({At(c.file)});
    env.dialogs.DefaultAnswer = mrNo;
    // The extension picks the button: .vnf files load through the filter settings, .vne files
    // through the export settings.
    C<Button>(std::string(c.file).ends_with(".vnf") ? "LoadFilterSettingsBtn" : "LoadExportINIsettingsBtn").Click();
    EXPECT_EQ(E(c.after).Text(), "12");
    EXPECT_EQ(E(c.edit).Text(), c.shown);
    for (const auto& [edit, value] : values) {
      if (std::string(edit) == c.edit) {
        EXPECT_EQ(files::Filters.*value, c.value);
      }
    }
    std::vector<std::string> refusals;
    for (const std::string& m : env.dialogs.Messages()) {
      if (m.starts_with("Not taken from ")) refusals.push_back(m);
      EXPECT_EQ(m.find("is not a valid integer value"), std::string::npos) << "no message of the edit's own";
    }
    // refusals.front() is only evaluated when the expectation fails, which happens only when
    // refusals is not empty.
    if (c.refused.empty()) EXPECT_TRUE(refusals.empty()) << refusals.front();
    else EXPECT_EQ(refusals, std::vector<std::string>{"Not taken from " + At(c.file) + ":\n" + c.refused});
  }
  // The same text typed into the edit raises the edit's own message, which a load never shows.
  E("tExcludeKHZtoEdit").SetText("2.5");
  EXPECT_EQ(env.dialogs.Messages().back(), "'2.5' is not a valid integer value") << "typed, as before";
}

// ---- .vne

TEST_F(SettingsFilesTest, TheExportSettingsFileHoldsEverySectionAndKeyInOrder) {
  E("ExcludePRFtoEdit").SetText("2400");
  env.dialogs.ChooseFiles({At("export")});
  C<Button>("SaveExportINIbtn").Click();
  const std::string bytes = ReadWholeFile(At("export.vne"));
  // The written key "ExcPRFto  " keeps its blanks in the bytes but is read back as "ExcPRFto", as
  // the expected list shows.
  EXPECT_NE(bytes.find("\r\nExcPRFto  =2400\r\n"), std::string::npos) << "the key keeps its two blanks";
  // .vne writes a ticked box as 1, where the .vnf golden file writes -1.
  EXPECT_NE(bytes.find("[TrainFilters]\r\nHiQ=1\r\nModQ=1\r\nLoQ=0\r\n"), std::string::npos);

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"TrainFilters", "HiQ|ModQ|LoQ|?Q|allQ|SpQ"},
      {"AllFilters", "IgnoreAll"},
      {"TALVOsp", "NBHF|Dol|Sonar|Other"},
      {"TALVO", "MarkFilterState"},
      {"EncSpN", "SpN1|SpN2|SpN3|SpN4|SpN5|SpN6"},
      {"Encsp", "SP1|SP2|SP3|SP4|SP5|SP6|unclassed"},
      {"Encsp in use", "Encsp in use"},
      {"Train", "minKHz|maxKHz|minAvNcyc|maxAvNcyc|minNinTrain|maxNinTrain|minPRF|maxPRF|ExcPRFfrom|ExcPRFto|minSPL|"
                "maxSPL|minNcyc|maxNcyc|minBW|maxBW|minPkAt|maxPkAt|ExcKHZfrom|ExcKHZto|minWUTSrisk|maxWUTSrisk|"
                "ClickRateGoodLevel|ClickRateMaxLevel"},
      {"Click", "minKHz|maxKHz|ExcKHzfrom|ExcKHzto|minDuration|maxDuration|minSPL|maxSPL|minNBHFi|maxNBHFi"},
      {"RAWwav", "minIPI|maxIPI"},
      {"TNminutes", "ExcludeIncludeMins|ExcludeSonarMins|MinWUTSrisk|ExcludeSedMins|ExcludeDeadBandRange|"
                    "ExcludeBandFrom|ExcludeBandTo|NoHiOrMod|ExcludeAngles|ExportAngleLimit|ExcludeMarkedMins|"
                    "Annotations|AnnotationCode"},
      {"Export", "data group|period|File/Results|time format|Min/Julian day|SelectedTime|SavedTime|IncludeHeaders|"
                 "ExportSightingsText|Omit blanks|ClippedNames|multiple files|CSVfile|TABfile|SiteCodeOnly"},
      {"ExportFrom", "File1|File2|File3|File4|File5|File6"},
      {"Encounters", "SilentGap|Graphs"},
  };
  std::vector<std::pair<std::string, std::string>> read;
  for (const auto& [section, key, value] : ReadWithConfigparser(At("export.vne"))) {
    // Each new section starts its entry with its first key, and later keys are joined with '|', so
    // both the order of sections and the order of keys are checked.
    if (read.empty() || read.back().first != section) read.push_back({section, key});
    else read.back().second += "|" + key;
  }
  EXPECT_EQ(read, expected);
}

TEST_F(SettingsFilesTest, AnExportSettingsFileComesBackThroughTheControls) {
  const int codes[6] = {4, 1, 30, 175, 176, 246};
  // All six codes are registered for file 2, which is why SpUsedByFile[2] is checked after the
  // load. The names read back come from SpeciesNames, not from the text given here.
  for (int code : codes) RegisterEncounterSpecies(2, code, "as the importer named it");
  // Only boxes 2 and 5 are ticked, and after the load they must again be the only ticked ones.
  for (int k : {2, 5}) Box(("Sp" + std::to_string(k) + "Box").c_str()).SetChecked(true);
  TF_ExcludeIncludeLblClick(tf.get());  // include only minutes with the ticked features
  Box("ExcludeSonarMins").SetChecked(true);
  E("ExcludePRFtoEdit").SetText("2400");
  E("MinNcycEdit").SetText("12");
  C<RadioGroup>("ExpPeriodRadioGp").SetItemIndex(5);
  env.dialogs.ChooseFiles({At("export.vne")});
  C<Button>("SaveExportINIbtn").Click();

  // Everything back to the start state.
  for (int k = 1; k <= 6; ++k) ClearSpeciesSlot(k);
  // A second click flips the label back to excluding, which the load must undo.
  TF_ExcludeIncludeLblClick(tf.get());
  Box("ExcludeSonarMins").SetChecked(false);
  E("ExcludePRFtoEdit").SetText("2500");
  E("MinNcycEdit").SetText("0");
  C<RadioGroup>("ExpPeriodRadioGp").SetItemIndex(3);
  env.dialogs.ClearRecords();
  env.dialogs.ChooseFiles({At("export.vne")});
  C<Button>("LoadExportINIsettingsBtn").Click();

  EXPECT_EQ(C<Label>("ExcludeIncludeLbl").Caption(), "include only minutes with:");
  EXPECT_FALSE(files::Filters.MinuteFilterExcludes);
  EXPECT_TRUE(Box("ExcludeSonarMins").Checked());
  EXPECT_EQ(E("ExcludePRFtoEdit").Text(), "2400");
  EXPECT_EQ(E("MinNcycEdit").Text(), "12");
  EXPECT_EQ(C<RadioGroup>("ExpPeriodRadioGp").ItemIndex(), 5);
  // After the load each slot gets back its code, its table name, its use by file 2 and an enabled
  // box.
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    const files::tLocalSpRec& slot = files::LocalSp[k];
    EXPECT_EQ(slot.EncSpByte, codes[k - 1]);
    EXPECT_EQ(slot.LocalSpStr, files::SpeciesNames[codes[k - 1]]);
    EXPECT_TRUE(slot.SpUsedByFile[2]);
    EXPECT_TRUE(EncSpBoxes[k]->Enabled());
    EXPECT_EQ(EncSpBoxes[k]->Checked(), k == 2 || k == 5);
  }
  EXPECT_TRUE(files::Filters.EncSpInUse);
  EXPECT_TRUE(files::Filters.EncSpBoxes[5]);
}

TEST_F(SettingsFilesTest, AnExportSettingsFileWrittenElsewhereIsReadByItsKeysAndDefaults) {
  // minNcyc comes after minAvNcyc and feeds the same edit, so the later value 7 wins.
  // MarkFilterState=9 is a state the label does not know.
  WriteWholeFile(At("other.vne"),
                 "[TALVO]\r\nMarkFilterState=9\r\n"
                 "[Train]\r\nminAvNcyc=3\r\nmaxAvNcyc=40\r\nExcPRFto=2300\r\nminNcyc=7\r\n"
                 "[TNminutes]\r\nExcludeIncludeMins=1\r\n");
  // State 1 is set first, so tAll after the load shows the unknown 9 was turned into tAll.
  TF_SetMarkedTrainState(1);
  for (const char* edit : {"MaxPRFedit", "tAvSPLMinEdit", "MaxAmplitudeEdit", "MinIPIforRawExportEdit"})
    E(edit).SetText("77");
  env.dialogs.ChooseFiles({At("other.vne")});
  C<Button>("LoadExportINIsettingsBtn").Click();
  EXPECT_EQ(E("MinTrainAvNcycEdit").Text(), "7") << "minNcyc comes after minAvNcyc";
  EXPECT_EQ(E("MaxTrainAvNcycEdit").Text(), "255") << "a missing maxNcyc gives its default after maxAvNcyc";
  EXPECT_EQ(E("ExcludePRFtoEdit").Text(), "2300");
  // .vne defaults apply to keys that are missing from a file written elsewhere.
  const std::pair<const char*, const char*> defaults[] = {
      {"MaxPRFedit", "2000"}, {"tAvSPLMinEdit", "1"}, {"MaxAmplitudeEdit", "255"}, {"MinIPIforRawExportEdit", "27"}};
  for (const auto& [edit, text] : defaults) EXPECT_EQ(E(edit).Text(), text) << edit;
  EXPECT_EQ(files::Filters.MarkFilterState, files::tAll) << "a state the label does not know";
  // ExcludeIncludeMins=1 makes the minute filter exclude and sets the label to match.
  EXPECT_TRUE(files::Filters.MinuteFilterExcludes);
  EXPECT_EQ(C<Label>("ExcludeIncludeLbl").Caption(), "exclude minutes with:");
  // Missing boxes take their defaults: qHiBox and ExportFile2 ticked, ExportFile1 not.
  EXPECT_TRUE(Box("qHiBox").Checked());
  EXPECT_TRUE(Box("ExportFile2").Checked());
  EXPECT_FALSE(Box("ExportFile1").Checked());
}

TEST_F(SettingsFilesTest, ALoadWaitsForARunningBatchAndACancelledOneSaysSo) {
  // While a batch runs, neither load button opens a dialog.
  files::BatchRunning = true;
  C<Button>("LoadExportINIsettingsBtn").Click();
  C<Button>("LoadFilterSettingsBtn").Click();
  EXPECT_TRUE(env.dialogs.Records().empty());
  files::BatchRunning = false;
  // With no path queued the open dialog comes back cancelled, and a "Settings file not found"
  // notice follows for 10,000 ms.
  C<Button>("LoadExportINIsettingsBtn").Click();
  ASSERT_EQ(env.dialogs.Records().size(), 2u);  // the cancelled dialog, then the notice
  EXPECT_EQ(env.dialogs.Records()[1].Text, "Settings file not found");
  EXPECT_EQ(env.dialogs.Records()[1].Ms, 10000);
}

// FileNamePart takes what follows the last '/' or '\'. A name with neither comes back whole, and
// an empty name stays empty.
TEST(SettingsFileNamesTest, TheFileNamePartTakesEitherSeparator) {
  EXPECT_EQ(FileNamePart("/data/North pier/pier1.VN1"), "pier1.VN1");
  EXPECT_EQ(FileNamePart("C:\\data\\pier1.VN1"), "pier1.VN1");
  EXPECT_EQ(FileNamePart("pier1.VN1"), "pier1.VN1");
  EXPECT_EQ(FileNamePart(""), "");
}

}  // namespace
}  // namespace displaytest
