// The trend settings file (.pyr): saved and loaded back through the controls of both windows,
// older "SYRA" files, the hints of missing keys, and the refusals and failures of the dialogs.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "display/FilterControls.h"
#include "files/DateSerial.h"
#include "files/FileDialogs.h"
#include "files/SharedState.h"
#include "TrendWindowFixture.h"

namespace trends {
namespace {

using namespace platform;

// The controls the file keeps: the trend window's, then the main window's.
constexpr const char* kTrendEdits[] = {
    "TrendStartYrEdit",  "TrendStartMonthEdit", "TrendStartDayEdit", "TrendEndYrEdit",     "TrendEndMonthEdit",
    "TrendEndDayEdit",   "ExcludeFromM1Edit",   "ExcludeFromD1Edit", "ExcludeToM1Edit",    "ExcludeToD1Edit",
    "ExcludeFromM2Edit", "ExcludeFromD2Edit",   "ExcludeToM2Edit",   "ExcludeToD2Edit",    "NofNameCharsEdit",
    "ResampleRunsEdit",  "BallastIntensityEdit", "UserDataNameEdit"};
// Each box is kept in the settings map as "1" or "0", and ChangeAll flips it with a click.
constexpr const char* kTrendBoxes[] = {"ApplyExclude1", "ApplyExclude2"};
// These are the main window's filter edits. They are reached through program.C<>, while P<>
// reaches the trend window's own controls.
constexpr const char* kMainEdits[] = {
    "MinTrainKHZedit",  "MaxTrainKHZedit",     "MinNinEdit",        "MaxNinEdit",           "MinPRFedit",
    "MaxPRFedit",       "tAvSPLMinEdit",       "tAvSPLMaxEdit",     "MinTrainAvNcycEdit",   "MaxTrainAvNcycEdit",
    "MinAvBWEdit",      "MaxAvBWEdit",         "MinAvPkAtEdit",     "MaxAvPkAtEdit",        "tExcludeKHZfromEdit",
    "tExcludeKHZtoEdit", "MinWUTSriskEdit",    "MaxWUTSriskEdit",   "ClickRateGoodThresholdEdit", "MinKHzEdit",
    "MaxKHzEdit",       "KHZbandFromEdit",     "KHZbandToEdit",     "MinNcycEdit",          "MaxNcycEdit",
    "MinAmplitudeEdit", "MaxAmplitudeEdit",    "MinNBHFindexEdit",  "MaxNBHFindexEdit",     "ExcludeDeadbandFromEdit",
    "ExcludeDeadbandToEdit", "AngleFilterEdit", "AnnotationCodeFilterEdit"};
// The main window's species, quality and minute-exclusion boxes are compared by their checked
// state, as with the trend boxes.
constexpr const char* kMainBoxes[] = {"SpQHiBox",      "ExcludeSonarMins",     "ExcludeWUTSmins",      "ExcludeSedMins",
                                      "ExcludeDeadbandRange", "NoHiOrModInMinuteChk", "MaxAngleForMinuteChk",
                                      "ExcludeMarkedMinutes", "NBHFbox",   "OtherCetBox", "SonarBox",
                                      "qHiBox",        "QLoBox",               "DoubtfulBox",          "VdoubtfulBox"};

// The fixture's scratch directory `dir` holds every file these tests write. The fake dialogs
// (program.env.dialogs) choose or cancel the file for each save and load button.
class PyraSettingsTest : public test::TrendWindowTest {
 protected:
  // What the file keeps, as the controls show it.
  std::map<std::string, std::string> Settings() {
    // Keying by control name lets two snapshots be compared with one == and shows which setting
    // differs when they do not match.
    std::map<std::string, std::string> s;
    for (const char* n : kTrendEdits) s[n] = P<Edit>(n).Text();
    for (const char* n : kTrendBoxes) s[n] = P<CheckBox>(n).Checked() ? "1" : "0";
    s["metric"] = std::to_string(P<RadioGroup>("TrendDataUnitRadioGp").ItemIndex());
    // The directory setting is the main open dialog's file name, written under the Directory key.
    s["directory"] = files::MainOpenDialog().FileName;
    for (const char* n : kMainEdits) s[n] = program.C<Edit>(n).Text();
    for (const char* n : kMainBoxes) s[n] = program.C<CheckBox>(n).Checked() ? "1" : "0";
    // The mark state and the encoder flag live in files::Filters rather than in a control, so they
    // are read from there.
    s["mark"] = std::to_string(files::Filters.MarkFilterState);
    s["encsp"] = files::Filters.EncSpInUse ? "1" : "0";
    return s;
  }
  // Every setting changed from what it is; `n` makes the values of one call.
  void ChangeAll(int n) {
    // k runs on across both edit lists. ++k % 90 + 1 gives values 1 to 90, so the 51 edits of one
    // call differ from each other. ChangeAll(1) starts at 3 and ChangeAll(2) at 4, so each edit
    // differs between the two calls.
    int k = n;
    for (const char* e : kTrendEdits) SetText(e, std::to_string(++k % 90 + 1));
    // A click toggles the box, so each call leaves every box opposite to how it was before that
    // call.
    for (const char* b : kTrendBoxes) P<CheckBox>(b).Click();
    // n % 6 gives 0 to 5, within the 0 to 6 the loader accepts for the data metric.
    P<RadioGroup>("TrendDataUnitRadioGp").SetItemIndex(n % 6);
    files::MainOpenDialog().FileName = "/data/deployment" + std::to_string(n) + ".VN3";
    for (const char* e : kMainEdits) program.C<Edit>(e).SetText(std::to_string(++k % 90 + 1));
    for (const char* b : kMainBoxes) program.C<CheckBox>(b).Click();
    // n % 4 stays within the 0 to 3 the loader accepts for MarkFilterState.
    display::TF_SetMarkedTrainState(n % 4);
    files::Filters.EncSpInUse = !files::Filters.EncSpInUse;
  }
  // Queues the chosen name, then returns the path the save writes, with the extension replaced by
  // .pyr. For example, "trend settings.txt" becomes "trend settings.pyr" and "kept" becomes
  // "kept.pyr".
  std::string Save(const std::string& name) {
    program.env.dialogs.ChooseFiles({(dir / name).string()});
    Click("SavePYRAsettingsBtn");
    return (dir / std::filesystem::path(name).replace_extension(".pyr").string()).string();
  }
  void Load(const std::string& path) {
    program.env.dialogs.ChooseFiles({path});
    Click("LoadPYRAsettingsBtn");
  }
  // The loader logs one line beginning "Variable " for each key the file lacks, so these lines are
  // the missing keys.
  std::vector<std::string> MissingKeyLines() {
    std::vector<std::string> lines;
    for (const std::string& t : LogTexts())
      if (t.starts_with("Variable ")) lines.push_back(t);
    return lines;
  }
};

TEST_F(PyraSettingsTest, SavedSettingsLoadBackIntoTheControlsOfBothWindows) {
  // The saved values differ from those of ChangeAll(2), so the load below must read every key to
  // restore them.
  ChangeAll(1);
  // The annotation box is true when saved and false when loaded. The check at the end proves the
  // load leaves it alone.
  program.C<CheckBox>("FilterByAnnotationCode").SetChecked(true);
  const std::map<std::string, std::string> saved = Settings();
  const std::string path = Save("trend settings.txt");
  EXPECT_TRUE(std::filesystem::exists(path)) << "the extension becomes .pyr";
  EXPECT_TRUE(Messages().empty());

  ChangeAll(2);
  program.C<CheckBox>("FilterByAnnotationCode").SetChecked(false);
  // This guards against an empty pass: a setting left unchanged by ChangeAll(2) would compare
  // equal without being read back.
  ASSERT_NE(Settings(), saved);
  Load(path);
  EXPECT_EQ(Settings(), saved);
  EXPECT_FALSE(program.C<CheckBox>("FilterByAnnotationCode").Checked()) << "the annotation box is not read back";
  // A file written by Save holds every key, so no missing-key line is expected.
  EXPECT_TRUE(MissingKeyLines().empty()) << ::testing::PrintToString(MissingKeyLines());
  EXPECT_EQ(Messages().back(), "Settings loaded. This includes the \"Filters +files\" tab and the species and quality "
                               "check boxes on the main page.");
  // The exclusion box loaded through its own handler.
  EXPECT_EQ(P<Edit>("ExcludeFromM1Edit").Enabled(), P<CheckBox>("ApplyExclude1").Checked());
}

TEST_F(PyraSettingsTest, AnOlderFileLoadsTheSameAndAMissingKeyIsNamedWithWhereToSetIt) {
  const std::string path = (dir / "old.pyr").string();
  // The sections use the older SYRA names and Windows line ends. Only one key is given from each
  // of several sections, so the rest are reported missing.
  std::ofstream(path) << "[SYRA timeFrame]\r\nStart year=18\r\nApplyExclude1=1\r\n[SYRA settings]\r\nData metric=5\r\n"
                         "[SYRA results]\r\nUserDataName=Porpoise minutes\r\n[Train Filters]\r\nmodal kHz Min=110\r\n"
                         "[QandSpfilters]\r\nSonaR=0\r\n";
  Load(path);
  EXPECT_EQ(P<Edit>("TrendStartYrEdit").Text(), "18");
  EXPECT_TRUE(P<CheckBox>("ApplyExclude1").Checked());
  EXPECT_EQ(P<RadioGroup>("TrendDataUnitRadioGp").ItemIndex(), 5);
  EXPECT_EQ(P<Edit>("UserDataNameEdit").Text(), "Porpoise minutes");
  EXPECT_EQ(program.C<Edit>("MinTrainKHZedit").Text(), "110");
  EXPECT_FALSE(program.C<CheckBox>("SonarBox").Checked());
  // End year is not in the file, so the edit keeps the fixture's earlier value.
  EXPECT_EQ(P<Edit>("TrendEndYrEdit").Text(), "22") << "a missing key keeps the control's value";
  const std::vector<std::string> missing = MissingKeyLines();
  const auto has = [&](const std::string& line) { return std::find(missing.begin(), missing.end(), line) != missing.end(); };
  // The hint names where to set the key. Trend keys point to the PYRA settings, filter keys to the
  // "Filters +files" tab, and species and quality boxes to the main page.
  EXPECT_TRUE(has("Variable \"End year\" not found. Please check the PYRA settings to ensure the correct value is set"));
  EXPECT_TRUE(has("Variable \"Resample runs\" not found. Please check the PYRA settings to ensure the correct value is set"));
  EXPECT_TRUE(has("Variable \"kHz Min\" not found. Please check the \"Filters +files\" tab to ensure the correct value is set"));
  EXPECT_TRUE(has("Variable \"Qhi\" not found. Please check the main page to ensure the correct value is set"));
  // The annotation key is never reported, in line with it not being read back.
  EXPECT_FALSE(has("Variable \"Annotations\" not found. Please check the \"Filters +files\" tab to ensure the correct value is set"));
  const std::vector<std::string> log = LogTexts();
  ASSERT_GE(log.size(), 2u);
  // A blank line separates the key list from the closing note about the older file.
  EXPECT_EQ(log[log.size() - 2], " ");
  EXPECT_EQ(log.back(), "The .pyr file is an older version. Please consider creating a new PYRA settings file");
}

TEST_F(PyraSettingsTest, AFileWithoutTrendSectionsStillLoadsTheFilters) {
  const std::string path = (dir / "filters.pyr").string();
  std::ofstream(path) << "[Click Filters]\r\nkHz Min=44\r\n";
  Load(path);
  EXPECT_EQ(program.C<Edit>("MinKHzEdit").Text(), "44");
  const std::vector<std::string> missing = MissingKeyLines();
  ASSERT_FALSE(missing.empty());
  // With no trend section in the file, the hint ends after "Please check the " without naming a
  // place.
  EXPECT_EQ(missing.front(), "Variable \"Start year\" not found. Please check the ") << "no hint without a trend section";
  EXPECT_EQ(missing.size(), 80u) << "all 82 keys but the one in the file and the one not read back";
}

// A filter value that its edit cannot hold keeps the edit as it was, is named with its file and key,
// and the keys after it load; one that its handler refuses while typed loads as typed, untold.
TEST_F(PyraSettingsTest, ARefusedFilterValueKeepsItsEditAndTheRestLoads) {
  // These preset values let the checks below tell a kept value from a loaded one.
  program.C<Edit>("MinKHzEdit").SetText("44");
  program.C<Edit>("tExcludeKHZtoEdit").SetText("200");
  const std::string path = (dir / "bad.pyr").string();
  // The kHz Min value is 100000 digits, beyond the 32767 its edit holds. The keys after it must
  // still load.
  std::ofstream(path) << "[Train Filters]\r\nExcludeTrainKHZto=1.5\r\nMinTrainWUTSrisk=3\r\n"
                         "[Click Filters]\r\nkHz Min=" << std::string(100'000, '9') << "\r\nkHz Max=140\r\n";
  Load(path);
  EXPECT_EQ(program.C<Edit>("tExcludeKHZtoEdit").Text(), "1.5");
  // The edit shows "1.5", but the filter value stays 200: the handler refused it, and no message
  // says so.
  EXPECT_EQ(files::Filters.tExcludeKHZto, 200);
  EXPECT_EQ(program.C<Edit>("MinKHzEdit").Text(), "44");
  EXPECT_EQ(program.C<Edit>("MinWUTSriskEdit").Text(), "3");
  EXPECT_EQ(program.C<Edit>("MaxKHzEdit").Text(), "140");
  // The first message gathers the refusals, and the second reports the load itself.
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[0], "Not taken from " + path +
                               ":\n[Click Filters] kHz Min: a value of 100000 characters is longer than its edit "
                               "holds (32767); \"44\" is used instead");
  EXPECT_TRUE(Messages()[1].starts_with("Settings loaded."));
}

// The trend window's own controls take from a file only what they can hold and what step 1 and the
// run accept. A refused value keeps the control as it was, is named with its file and key, and so
// reaches neither the confirmed time frame nor a saved file.
TEST_F(PyraSettingsTest, ARefusedTrendValueKeepsItsControlAndReachesNeitherTheFrameNorASave) {
  display::TF_SetMarkedTrainState(2);
  // The chained assignment sets the dialog's file name and keeps a copy to compare after the load.
  const std::string directory = files::MainOpenDialog().FileName = "/data/North pier/pier1.VN3";
  const std::string path = (dir / "bad.pyr").string();
  // The file mixes overlong values, a non-digit month, a Directory of 4097 characters (slash plus
  // 4096), an out-of-range metric and mark state and a fractional run count. Valid keys sit
  // between them and must still be taken.
  std::ofstream(path) << "[PYRA timeFrame]\r\nStart year=" << std::string(100'000, '7') << "\r\nStart month=3\r\n"
                         "End year=23\r\nEnd month=" << std::string(40, 'x') << "\r\nEnd day=28\r\n"
                         "Directory=/" << std::string(4096, 'd') << "\r\n"
                         "[PYRA settings]\r\nData metric=9\r\nResample runs=1.5\r\nBallastIntensity=20\r\n"
                         "[Train Filters]\r\nMarkFilterState=7\r\nmodal kHz Min=110\r\n";
  Load(path);
  // EXPECT_TRUE with the length avoids printing a 100000-character text if the check fails.
  EXPECT_TRUE(P<Edit>("TrendStartYrEdit").Text() == "16") << P<Edit>("TrendStartYrEdit").Text().size() << " characters";
  EXPECT_EQ(P<Edit>("TrendStartMonthEdit").Text(), "3");
  EXPECT_EQ(P<Edit>("TrendEndYrEdit").Text(), "23");
  EXPECT_EQ(P<Edit>("TrendEndMonthEdit").Text(), "11");
  EXPECT_EQ(P<Edit>("TrendEndDayEdit").Text(), "28");
  EXPECT_EQ(P<RadioGroup>("TrendDataUnitRadioGp").ItemIndex(), 3);
  EXPECT_EQ(P<Edit>("ResampleRunsEdit").Text(), "10000");
  EXPECT_EQ(P<Edit>("BallastIntensityEdit").Text(), "20");
  EXPECT_EQ(files::Filters.MarkFilterState, 0) << "a state the label does not know";
  EXPECT_EQ(program.C<Edit>("MinTrainKHZedit").Text(), "110");
  EXPECT_EQ(files::MainOpenDialog().FileName, directory);
  ASSERT_EQ(Messages().size(), 2u);
  // All refusals come in one message, in file order, each with the value used instead. The section
  // is written "PYRA timeframe" here, although the file spells it "timeFrame".
  EXPECT_EQ(Messages()[0],
            "Not taken from " + path +
                ":\n[PYRA timeframe] Start year: a value of 100000 characters is longer than its edit holds (2); \"16\" "
                "is used instead"
                "\n[PYRA timeframe] End month: a value of 40 characters is longer than its edit holds (2); \"11\" is used "
                "instead"
                "\n[PYRA timeframe] Directory: a value of 4097 characters is longer than a path holds (4096); "
                "\"/data/North pier/pier1.VN3\" is used instead"
                "\n[PYRA settings] Data metric: '9' is not one of 0 to 6; \"3\" is used instead"
                "\n[PYRA settings] Resample runs: '1.5' is not a valid integer value; \"10000\" is used instead"
                "\n[Train Filters] MarkFilterState: '7' is not one of 0 to 3; \"0\" is used instead");
  EXPECT_TRUE(Messages()[1].starts_with("Settings loaded."));

  // The frame is confirmed from the kept and loaded values, so a refused value must not reach it.
  Click("ConfirmTimeFrameBtn");
  EXPECT_TRUE(Trend.TimeFrameConfirmed);
  // On failure, only the first 200 characters and the size of the last message are printed.
  EXPECT_EQ(Messages().size(), 2u) << Messages().back().substr(0, 200) << " (" << Messages().back().size() << " bytes)";
  EXPECT_EQ(Trend.FirstDay, files::DateToSerial(2016, 3, 21));
  // LastDay is one more than the serial of the end date, 28 November 2023.
  EXPECT_EQ(Trend.LastDay, files::DateToSerial(2023, 11, 28) + 1);

  const std::string saved = Save("again");
  // Staying under 4096 bytes shows that neither the 100000-character year nor the 4097-character
  // directory was written.
  EXPECT_LT(std::filesystem::file_size(saved), 4096u);
  const IniFile ini(saved);
  EXPECT_EQ(ini.ReadString("PYRA timeFrame", "Start year", ""), "16");
  EXPECT_EQ(ini.ReadString("PYRA settings", "Resample runs", ""), "10000");
}

// What each edit of the trend window takes: what a user can type into it (its length, digits only)
// and what its own handlers keep (the run count and the ballast when the edit is left). The edit
// holds "1" before each load.
TEST_F(PyraSettingsTest, EachTrendEditTakesWhatAUserCouldLeaveInIt) {
  // Each case loads one key into one edit.
  const struct {
    const char* Section;
    const char* Key;
    const char* Edit;
    std::string Value;
    const char* Refusal;  // how the message names it; nullptr: taken
  } cases[] = {
      {"PYRA timeframe", "Start year", "TrendStartYrEdit", "5", nullptr},
      {"PYRA timeframe", "Start year", "TrendStartYrEdit", "-5", "'-5' is not a valid integer value"},
      {"PYRA timeframe", "Start month", "TrendStartMonthEdit", "13", nullptr},  // step 1 refuses it, as typed
      {"PYRA timeframe", "End day", "TrendEndDayEdit", "", nullptr},
      {"PYRA timeframe", "ExcludeToM2", "ExcludeToM2Edit", "123", "a value of 3 characters is longer than its edit holds (2)"},
      {"PYRA settings", "Resample runs", "ResampleRunsEdit", "100000", nullptr},
      {"PYRA settings", "Resample runs", "ResampleRunsEdit", "100001", "'100001' is not a whole number from 1 to 100000"},
      {"PYRA settings", "Resample runs", "ResampleRunsEdit", "", "'' is not a whole number from 1 to 100000"},
      {"PYRA settings", "BallastIntensity", "BallastIntensityEdit", "0", nullptr},
      {"PYRA settings", "BallastIntensity", "BallastIntensityEdit", "101", "'101' is not a whole number from 0 to 100"},
      {"PYRA results", "UserDataName", "UserDataNameEdit", std::string(50, 'n'), nullptr},
      {"PYRA results", "UserDataName", "UserDataNameEdit", std::string(51, 'n'),
       "a value of 51 characters is longer than its edit holds (50)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Key) + "=" + c.Value);
    // The edit is reset to "1" before each case, so a refusal shows as "1" kept and named in the
    // message.
    SetText(c.Edit, "1");
    // Clearing the records makes Messages count only this case's load.
    program.env.dialogs.ClearRecords();
    const std::string path = (dir / "one.pyr").string();
    // Every file gets a [PYRA settings] section, either the case's own or an empty one appended
    // after it.
    std::ofstream(path) << "[" << c.Section << "]\r\n" << c.Key << "=" << c.Value << "\r\n"
                        << (c.Section == std::string("PYRA settings") ? "" : "[PYRA settings]\r\n");
    Load(path);
    // A taken value is shown exactly as written, including "" and month 13, which step 1 refuses
    // only when confirmed.
    EXPECT_EQ(P<Edit>(c.Edit).Text(), c.Refusal ? "1" : c.Value);
    // A taken value gives one message (the load), and a refusal adds the refusal message before
    // it.
    ASSERT_EQ(Messages().size(), c.Refusal ? 2u : 1u);
    if (c.Refusal) {
      EXPECT_EQ(Messages()[0], "Not taken from " + path + ":\n[" + c.Section + "] " + c.Key + ": " + c.Refusal +
                                   "; \"1\" is used instead");
    }
  }
}

TEST_F(PyraSettingsTest, TheDialogsRefuseACancelAndFailuresSayWhatFailed) {
  // The Stop button's state is recorded so the check below shows a cancelled save leaves it
  // unchanged.
  const bool stopEnabled = P<Button>("StopBtn").Enabled();
  program.env.dialogs.CancelNext();
  Click("SavePYRAsettingsBtn");
  EXPECT_TRUE(Messages().empty()) << "a cancelled save is no failure";
  EXPECT_EQ(P<Button>("StopBtn").Enabled(), stopEnabled);

  const std::string folder = (dir / "no such folder").string();
  // The folder does not exist, so creating the file fails.
  program.env.dialogs.ChooseFiles({folder + "/x.pyr"});
  Click("SavePYRAsettingsBtn");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(Messages()[0].starts_with("Failed to create file " + folder + "/x.pyr (")) << Messages()[0];
  // The message carries the system's reason for the failure in parentheses after the path.
  EXPECT_NE(Messages()[0].find("No such file or directory"), std::string::npos) << Messages()[0];

  program.env.dialogs.CancelNext();
  Click("LoadPYRAsettingsBtn");
  // Unlike a cancelled save, a cancelled load reports that no file was found.
  EXPECT_EQ(Messages().back(), "Settings file not found");

  // Once a time frame is confirmed, loading is refused until the analysis is restarted.
  ConfirmFrame("21", "1", "1", "21", "12", "31");
  Click("LoadPYRAsettingsBtn");
  EXPECT_EQ(Messages().back(), "Please reset the trend analysis by selecting \"RESTART\"");
}

// The file is written once, whole: a save that fails on a full disk leaves the earlier file as
// it was, not with some keys new and the rest old.
TEST_F(PyraSettingsTest, ASaveThatFailsLeavesTheEarlierFileAsItWas) {
  // Short values keep the first file small, so the limit below leaves room for only part of the
  // next one.
  for (const char* e : kMainEdits) program.C<Edit>(e).SetText("1");
  const std::string path = Save("kept");
  const std::vector<uint8_t> before = testsupport::ReadBytes(path);
  // "100" adds two characters to each of the 33 values, 66 bytes in all, against 8 bytes of room.
  for (const char* e : kMainEdits) program.C<Edit>(e).SetText("100");
  {
    // Room for a few longer values, not for all of them.
    const testsupport::FileSizeLimit disk(before.size() + 8);
    Save("kept");
  }
  // Only the failed create is reported, and no "Settings loaded." or other message follows.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(Messages()[0].starts_with("Failed to create file " + path + " (")) << Messages()[0];
  // The earlier file is byte for byte as it was, so no key was partly rewritten.
  EXPECT_EQ(testsupport::ReadBytes(path), before);
  // One entry in the directory shows that the failed save left no other file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1)
      << "only the settings file";
}

}  // namespace
}  // namespace trends
