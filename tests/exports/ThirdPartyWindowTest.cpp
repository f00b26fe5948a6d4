// The "Third party export" window and the hub that leads to it: the controls as the window opens,
// the feature levels and their lists, the memo, the destination and Stop, the encounter limits, the
// .tpe3 settings file, and the layout on both checked screens.

#include "exports/ThirdPartyExportWindow.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "ExportsFixture.h"
#include "exports/ThirdPartyFeatures.h"
#include "exports/ThirdPartyHub.h"
#include "exports/ThirdPartyOutput.h"
#include "support/LayoutFits.h"

namespace exportstest {
namespace {

using namespace exports;
using namespace platform;

// Short names of the five feature levels in the order of the window's level boxes. LevelBox,
// LevelList and SelectAllLabel take these names, and the count map at 103 is keyed by them.
constexpr const char* kLevelShorts[] = {"File", "Min", "Enc", "Trn", "Clk"};
// Names of the filter check boxes on the main program's form, not on this window. The settings
// tests save, change and reload these boxes.
constexpr const char* kFilterBoxes[] = {"IgnoreFilters", "SpQHiBox", "qHiBox",    "QLoBox",   "DoubtfulBox",
                                        "VdoubtfulBox",  "NBHFbox",  "OtherCetBox", "SonarBox", "UnclassedSpBox"};

// Fixture that binds w to the window returned by TPexpForm and resets the export output before and
// after each test, so counts, destination and stop state do not carry over from one test to the
// next.
class ThirdPartyWindowTest : public ExportsTest {
 protected:
  ThirdPartyWindowTest() : w(*TPexpForm()) { ResetExportOutput(); }
  ~ThirdPartyWindowTest() override { ResetExportOutput(); }
  template <class T>
  T& W(std::string_view name) {
    // Looks a control up on the window by name and type, so each test names controls the same way
    // the window does.
    return w.Get<T>(name);
  }
  // Returns a copy of the memo's lines, so a test can compare it after later edits have changed
  // the memo.
  std::vector<std::string> Memo() { return W<platform::Memo>("ThirdPartyMemo").Lines().Lines(); }
  // Finds a check box on the main program's form rather than on this window. The filter boxes live
  // there.
  CheckBox& MainBox(const char* name) { return program.C<CheckBox>(name); }
  // Clicks a control of the window as the user would.
  void ClickW(const char* name) {
    platform::RunEvent([&] { w.Get<platform::Control>(name).Click(); });
  }

  // Reference to the window under test. It is bound once in the constructor and used by every
  // helper.
  Form& w;
};

TEST_F(ThirdPartyWindowTest, ControlsOpenWithTheirCaptionsHintsAndDefaults) {
  EXPECT_FALSE(w.Visible());
  EXPECT_EQ(w.Caption(), "Third party export");
  struct tRow {
    const char* Name;
    const char* Caption;
  };
  for (const tRow& r : std::vector<tRow>{{"ExportVN3FeaturesBtn", "A:   Export VN3 features"},
                                         {"ExportTNDerivsBtn", "B:   Export TALVO-F derivatives"},
                                         {"ExportStopBtn", "Stop"},
                                         {"OverwriteExportFilesChkBox", "Overwrite export files"},
                                         {"LoadVN3FtrExportINIbtn", "Load settings"},
                                         {"SaveVN3FtrExportINIbtn", "Save settings"},
                                         {"ExportFileFtrsChkBox", "File Features"},
                                         {"ExportMinFtrsChkBox", "Minute Features"},
                                         {"ExportEncFtrsChkBox", "Encounter Features"},
                                         {"ExportTrnFtrsChkBox", "Train Features"},
                                         {"ExportClkFtrsChkBox", "Click Features"},
                                         {"ClearMemoLbl", "Clear"},
                                         {"ExportToPanelLbl", "Export to:"},
                                         {"ExportTypePanelLbl", "Export type:"},
                                         {"VN3ExportPanelLbl", "A:   Export features"},
                                         {"TPoutputFileNameLbl", "Export to this file:"},
                                         {"SpStrLbl", "Species text"},
                                         {"MaxMinsEncEditLbl", "Split encounters at"},
                                         {"MaxGapInEncEditLbl", "Encounter gap >"}}) {
    SCOPED_TRACE(r.Name);
    const auto& c = W<Control>(r.Name);
    EXPECT_EQ(c.Caption(), r.Caption);
    // Labels other than ClearMemoLbl may have no hint. Every other control, and the Clear label
    // that acts like a button, must have one.
    if (!dynamic_cast<const Label*>(&c) || std::string_view(r.Name) == "ClearMemoLbl") { EXPECT_FALSE(c.Hint().empty()); }
    // Every check box in the table must open unticked.
    if (const auto* box = dynamic_cast<const CheckBox*>(&c)) { EXPECT_FALSE(box->Checked()); }
  }
  EXPECT_EQ(W<Control>("ThirdPartyMemo").Hint(), "All results and errors will be reported here. ");
  const auto& what = W<RadioGroup>("TPexportWhatRadioGroup");
  EXPECT_EQ(what.Items().Lines(), (std::vector<std::string>{"A text file for each VN1 or VN3 file",
                                                            "One text file for all data", "Clipboard (small files only)"}));
  EXPECT_EQ(what.ItemIndex(), 0);
  EXPECT_NE(what.Hint().find("10,000 rows"), std::string::npos);
  struct tEditRow {
    const char* Name;
    const char* Text;
    int MaxLength;
    bool Digits;
    bool Enabled;
  };
  for (const tEditRow& e : {tEditRow{"SpStrEdit", "YourSpLabel", 6, false, true},
                            tEditRow{"MaxMinsEncEdit", "10", 3, true, true}, tEditRow{"MaxGapInEncEdit", "9", 3, true, true},
                            tEditRow{"TPoutputFileNameEdit", "FileXYZ", 0, false, false}}) {
    SCOPED_TRACE(e.Name);
    const auto& edit = W<Edit>(e.Name);
    EXPECT_EQ(edit.Text(), e.Text);
    EXPECT_EQ(edit.MaxLength(), e.MaxLength);
    EXPECT_EQ(edit.NumbersOnly(), e.Digits);
    EXPECT_EQ(edit.Enabled(), e.Enabled);
    EXPECT_FALSE(edit.Hint().empty());
  }
  // Item counts of each level's list. Clk has 32, the most of any level, and the layout test sizes
  // the window from it.
  const std::map<std::string, int> counts = {{"File", 28}, {"Min", 19}, {"Enc", 29}, {"Trn", 28}, {"Clk", 32}};
  for (const char* s : kLevelShorts) {
    SCOPED_TRACE(s);
    const CheckListBox& list = LevelList(s);
    EXPECT_EQ(list.Count(), counts.at(s));
    EXPECT_FALSE(list.Enabled());
    EXPECT_EQ(list.CheckedCount(), 0);
    // Each level's list starts with the same "File ID" item.
    EXPECT_EQ(list.Item(0), "File ID");
    EXPECT_EQ(SelectAllLabel(s).Caption(), "Select all");
    EXPECT_FALSE(SelectAllLabel(s).Enabled());
  }
  EXPECT_EQ(LevelList("Clk").Item(27), "Clk amp % of train max amp");
  const auto memo = Memo();
  // The introduction is exactly ten lines. The Clear test trims the memo back to these lines.
  ASSERT_EQ(memo.size(), 10u);
  EXPECT_EQ(memo[0],
            "This utility allows you to export sets of features to use to improve on the TALVO-F species classification.");
  EXPECT_EQ(memo[2], "You can subsequently add your species values to the file.");
  EXPECT_EQ(memo[4], "It is currently in development.");
  for (int empty : {1, 3, 5, 7, 8}) EXPECT_EQ(memo[static_cast<size_t>(empty)], "") << empty;
  // The last introduction line is a rule of 89 dashes.
  EXPECT_EQ(memo[9], std::string(89, '-'));
  EXPECT_EQ(ExportDestination, "None");
  EXPECT_EQ(DestinationIndex, 0);
}

TEST_F(ThirdPartyWindowTest, TickingALevelClearsTheOtherWithOneLevelChange) {
  std::map<std::string, int> calls;
  for (const char* s : kLevelShorts) {
    CheckBox& box = LevelBox(s);
    // Wraps each level box's click handler in one that counts calls per level. It captures the
    // original handler by value and still runs it.
    box.OnClick = [s, &calls, inner = box.OnClick](Object* sender) {
      ++calls[s];
      inner(sender);
    };
  }
  LevelBox("Min").SetChecked(true);
  EXPECT_TRUE(LevelList("Min").Enabled());
  EXPECT_TRUE(SelectAllLabel("Min").Enabled());
  LevelList("Min").SetChecked(3, true);
  SelectAllLabel("Min").Click();  // every tick, and the label reads "Clear all"
  // Counting starts only after the setup, so the map holds only the clicks caused by ticking
  // Train.
  calls.clear();

  LevelBox("Trn").SetChecked(true);
  // Only Train's handler ran. Unticking Minute while clearing it did not fire Minute's handler, so
  // that second handler never saw a level change of its own.
  EXPECT_EQ(calls, (std::map<std::string, int>{{"Trn", 1}}));
  EXPECT_FALSE(LevelBox("Min").Checked());
  EXPECT_EQ(LevelList("Min").CheckedCount(), 0);
  EXPECT_FALSE(LevelList("Min").Enabled());
  EXPECT_FALSE(SelectAllLabel("Min").Enabled());
  // Clearing a level resets the label from "Clear all" back to "Select all".
  EXPECT_EQ(SelectAllLabel("Min").Caption(), "Select all");
  EXPECT_TRUE(LevelList("Trn").Enabled());
  // The detached handlers are back: unticking the Train box is a level change of its own.
  LevelBox("Trn").SetChecked(false);
  EXPECT_EQ(calls["Trn"], 2);
  EXPECT_FALSE(LevelList("Trn").Enabled());
  LevelBox("Min").SetChecked(true);
  // Minute's wrapped handler is attached again and fires once for its own tick.
  EXPECT_EQ(calls["Min"], 1);
}

TEST_F(ThirdPartyWindowTest, SelectAllTicksDisabledItemsTooAndClearAllUnticks) {
  LevelBox("Enc").SetChecked(true);
  CheckListBox& list = LevelList("Enc");
  // Item 4 is disabled first, to show that Select all still ticks it.
  list.SetItemEnabled(4, false);
  Label& label = SelectAllLabel("Enc");
  label.Click();
  EXPECT_EQ(list.CheckedCount(), list.Count());
  EXPECT_TRUE(list.Checked(4));
  EXPECT_EQ(label.Caption(), "Clear all");
  label.Click();
  EXPECT_EQ(list.CheckedCount(), 0);
  EXPECT_EQ(label.Caption(), "Select all");
}

TEST_F(ThirdPartyWindowTest, CountingNamesTheFirstTickedLevel) {
  // With no level ticked, nothing is counted and the call returns false.
  EXPECT_FALSE(CountSelectedFeatures());
  LevelBox("Clk").SetChecked(true);
  EXPECT_FALSE(CountSelectedFeatures());  // a level without ticks
  LevelList("Clk").SetChecked(0, true);
  LevelList("Clk").SetChecked(31, true);
  EXPECT_TRUE(CountSelectedFeatures());
  // Ticking items 0 and 31 gives a count of 2, reported under the level's long name.
  EXPECT_EQ(Memo().back(), "Number of Click features selected: 2");
  LevelBox("File").SetChecked(true);
  SelectAllLabel("File").Click();
  EXPECT_TRUE(CountSelectedFeatures());
  EXPECT_EQ(Memo().back(), "Number of File features selected: 28");
}

TEST_F(ThirdPartyWindowTest, ClearTrimsTheMemoToItsIntroduction) {
  auto& lines = W<platform::Memo>("ThirdPartyMemo").Lines();
  const auto intro = Memo();
  // The 15 notes after the 10 introduction lines make the 25 asserted next.
  for (int i = 0; i < 15; ++i) lines.Add("note " + std::to_string(i));
  ASSERT_EQ(lines.Count(), 25);
  ClickW("ClearMemoLbl");
  EXPECT_EQ(Memo(), intro);
  // A second Clear on a memo that is already trimmed leaves the introduction unchanged.
  ClickW("ClearMemoLbl");
  EXPECT_EQ(Memo(), intro);
}

TEST_F(ThirdPartyWindowTest, DestinationAndStop) {
  auto& what = W<RadioGroup>("TPexportWhatRadioGroup");
  // The sequence visits each of the three destinations and returns to 1. The file name edit is
  // enabled only for "One text file for all data".
  for (const int i : {1, 2, 0, 1}) {
    what.SetItemIndex(i);
    EXPECT_EQ(DestinationIndex, i);
    EXPECT_EQ(W<Edit>("TPoutputFileNameEdit").Enabled(), i == 1);
  }
  ClickW("ExportStopBtn");
  EXPECT_TRUE(ExportStopped);
  // Stop sets both the flag and the reason text that a running export can report.
  EXPECT_EQ(StopReason, "User halted the process.");
}

TEST_F(ThirdPartyWindowTest, TheExportButtonsRunTheRunsInstalledForThem) {
  // Empties the hooks so that a click with nothing installed can be checked, and no handler from
  // another test runs.
  ThirdPartyHooks = {};
  ClickW("ExportVN3FeaturesBtn");  // nothing installed: nothing happens
  std::vector<std::string> runs;
  ThirdPartyHooks.ExportVN3FeaturesBtnClick = [&](Object* sender) {
    runs.push_back("A");
    EXPECT_EQ(sender, &W<Button>("ExportVN3FeaturesBtn"));
  };
  ThirdPartyHooks.ExportTNDerivsBtnClick = [&](Object*) { runs.push_back("B"); };
  ClickW("ExportTNDerivsBtn");
  ClickW("ExportVN3FeaturesBtn");
  // The hooks are emptied before the checks, so lambdas that capture this test's locals are not
  // left installed after it ends.
  ThirdPartyHooks = {};
  EXPECT_EQ(runs, (std::vector<std::string>{"B", "A"}));
  // Running the installed hooks shows no dialog.
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ThirdPartyWindowTest, EncounterLimitsAreRefusedByTheirEditBeforeARun) {
  struct tCase {
    const char* Mins;
    const char* Gap;
    const char* Refused;  // the edit named, or nullptr
  };
  // The accepted cases mark the range: minutes from 1 and gap from 0, up to 999 in three digits.
  // Zero minutes, a negative gap, empty text and letters are each refused by the edit at fault.
  for (const tCase& c : {tCase{"10", "9", nullptr}, tCase{"1", "0", nullptr}, tCase{"999", "999", nullptr},
                         tCase{"0", "9", "MaxMinsEncEdit"}, tCase{"", "9", "MaxMinsEncEdit"},
                         tCase{"abc", "9", "MaxMinsEncEdit"}, tCase{"10", "-1", "MaxGapInEncEdit"},
                         tCase{"10", "", "MaxGapInEncEdit"}}) {
    SCOPED_TRACE(std::string(c.Mins) + " / " + c.Gap);
    // -5 is a sentinel that no accepted value can be, so the test can see whether a reading
    // assigned the globals.
    MaxMinsEnc = -5;
    MaxGapInEnc = -5;
    W<Edit>("MaxMinsEncEdit").SetText(c.Mins);
    W<Edit>("MaxGapInEncEdit").SetText(c.Gap);
    // Clears earlier dialog records, so Messages holds only this case's message.
    program.env.dialogs.ClearRecords();
    const bool ok = ReadEncounterLimits();
    EXPECT_EQ(ok, c.Refused == nullptr);
    if (ok) {
      EXPECT_EQ(MaxMinsEnc, std::stoi(c.Mins));
      EXPECT_EQ(MaxGapInEnc, std::stoi(c.Gap));
      EXPECT_TRUE(Messages().empty());
    } else {
      ASSERT_EQ(Messages().size(), 1u);
      // The single message names the edit that was refused.
      EXPECT_NE(Messages()[0].find(c.Refused), std::string::npos) << Messages()[0];
      // MaxMinsEnc stays -5 even when only the gap is refused, for example "10" and "-1". Neither
      // value is stored unless both pass.
      EXPECT_EQ(MaxMinsEnc, -5);
    }
  }
}

TEST_F(ThirdPartyWindowTest, SettingsSaveUnderTpe3AndLoadBackEveryControl) {
  // A state unlike the defaults everywhere.
  const std::map<std::string, bool> boxes = {{"IgnoreFilters", false}, {"SpQHiBox", false}, {"qHiBox", false},
                                             {"QLoBox", true},          {"DoubtfulBox", true}, {"VdoubtfulBox", true},
                                             {"NBHFbox", true},         {"OtherCetBox", false}, {"SonarBox", false},
                                             {"UnclassedSpBox", false}};
  // Sets the filter boxes to the mixed state in boxes.
  for (const char* name : kFilterBoxes) MainBox(name).SetChecked(boxes.at(name));
  W<Edit>("SpStrEdit").SetText("Pp");
  W<Edit>("MaxMinsEncEdit").SetText("15");
  W<Edit>("MaxGapInEncEdit").SetText("4");
  LevelBox("Trn").SetChecked(true);
  for (int i : {0, 2, 5, 27}) LevelList("Trn").SetChecked(i, true);
  // The user picks "mine.txt". The save replaces the extension, so the file is written as
  // mine.tpe3 and no .txt file appears.
  program.env.dialogs.ChooseFiles({(dir / "mine.txt").string()});
  ClickW("SaveVN3FtrExportINIbtn");
  const std::string saved = (dir / "mine.tpe3").string();
  EXPECT_EQ(Messages().back(), saved + " saved");
  EXPECT_FALSE(std::filesystem::exists(dir / "mine.txt"));
  {
    const IniFile ini(saved);
    // Ticks are stored as "1" and "0": QLoBox was ticked and qHiBox was not.
    EXPECT_EQ(ini.ReadString("F Checkbox Toggles", "Quality Lo", ""), "1");
    EXPECT_EQ(ini.ReadString("F Checkbox Toggles", "Quality Hi", ""), "0");
    EXPECT_EQ(ini.ReadString("TP Train Feature Check List", "Trn Fragment", ""), "1");
    EXPECT_EQ(ini.ReadString("TP Checkbox Toggles", "Select All Train Features Label", ""), "1");
  }

  // Sets every filter box except IgnoreFilters to the opposite of its saved value. IgnoreFilters
  // stays unticked, as saved, so the load must restore each box.
  for (const char* name : kFilterBoxes) MainBox(name).SetChecked(!boxes.at(name) && std::string(name) != "IgnoreFilters");
  W<Edit>("SpStrEdit").SetText("x");
  W<Edit>("MaxMinsEncEdit").SetText("1");
  W<Edit>("MaxGapInEncEdit").SetText("2");
  // Ticking Click and selecting all of it also unticks Train. The load must bring Train back and
  // clear Click's ticks and list.
  LevelBox("Clk").SetChecked(true);
  SelectAllLabel("Clk").Click();

  program.env.dialogs.ChooseFiles({saved});
  ClickW("LoadVN3FtrExportINIbtn");
  EXPECT_EQ(Messages().back(), saved + " loaded");
  for (const char* name : kFilterBoxes) EXPECT_EQ(MainBox(name).Checked(), boxes.at(name)) << name;
  EXPECT_EQ(W<Edit>("SpStrEdit").Text(), "Pp");
  EXPECT_EQ(W<Edit>("MaxMinsEncEdit").Text(), "15");
  EXPECT_EQ(W<Edit>("MaxGapInEncEdit").Text(), "4");
  for (const char* s : kLevelShorts) EXPECT_EQ(LevelBox(s).Checked(), std::string(s) == "Trn") << s;
  EXPECT_EQ(LevelList("Clk").CheckedCount(), 0);
  EXPECT_FALSE(LevelList("Clk").Enabled());
  EXPECT_TRUE(LevelList("Trn").Enabled());
  EXPECT_TRUE(SelectAllLabel("Trn").Enabled());
  // Exactly the saved items 0, 2, 5 and 27 are ticked again, and no others.
  for (int i = 0; i < LevelList("Trn").Count(); ++i)
    EXPECT_EQ(LevelList("Trn").Checked(i), i == 0 || i == 2 || i == 5 || i == 27) << i;
  // The filters themselves follow the boxes, as the boxes' own handling sets them.
  EXPECT_EQ(files::Filters.DoubtfulBox, true);
  EXPECT_EQ(files::Filters.OtherCetBox, false);
}

TEST_F(ThirdPartyWindowTest, MissingKeysAndDamagedFilesGiveTheDefaults) {
  // Ticks every filter box except IgnoreFilters and UnclassedSpBox, so a load that falls back to
  // defaults visibly unticks them.
  for (const char* name : kFilterBoxes) MainBox(name).SetChecked(std::string(name) != "IgnoreFilters" && std::string(name) != "UnclassedSpBox");
  W<Edit>("SpStrEdit").SetText("Pp");
  LevelBox("File").SetChecked(true);
  LevelList("File").SetChecked(1, true);
  // A file of a few keys, one of them a tick whose caption no list has; then random bytes.
  const auto sparse = dir / "sparse.tpe3";
  // A hand-written file with CRLF line ends and only a few keys. The caption that no list has must
  // be skipped without failing the load.
  std::ofstream(sparse, std::ios::binary) << "[TP Checkbox Toggles]\r\nMinute Checkbox=1\r\n"
                                             "[TP Minute Feature Check List]\r\nMin N=1\r\nNo such feature=1\r\n"
                                             "[TP Edit boxes]\r\nSpecies String=Ab\tc\r\n";
  // Called directly with a path, so no file dialog is involved.
  LoadTpe3Settings(sparse.string());
  for (const char* name : kFilterBoxes) EXPECT_FALSE(MainBox(name).Checked()) << name;
  EXPECT_EQ(W<Edit>("SpStrEdit").Text(), "Abc");  // no tab may reach the table's first column
  // Keys missing from the file give the edits' defaults of 10 and 9, not the values that were in
  // the edits before.
  EXPECT_EQ(W<Edit>("MaxMinsEncEdit").Text(), "10");
  EXPECT_EQ(W<Edit>("MaxGapInEncEdit").Text(), "9");
  EXPECT_TRUE(LevelBox("Min").Checked());
  // File has no key in the file, so its box is unticked and its earlier tick on item 1 is cleared.
  EXPECT_FALSE(LevelBox("File").Checked());
  EXPECT_EQ(LevelList("File").CheckedCount(), 0);
  // Only the "Min N" key matched a caption, and it ticks item 1 of the Minute list.
  EXPECT_EQ(LevelList("Min").CheckedCount(), 1);
  EXPECT_TRUE(LevelList("Min").Checked(1));
  EXPECT_FALSE(SelectAllLabel("Min").Enabled());  // its key is missing

  const auto noise = dir / "noise.tpe3";
  {
    std::ofstream f(noise, std::ios::binary);
    const auto bytes = ts::RandomBytes(4000, 7);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Loads the random-byte file first, then the directory itself, which cannot be read as a file.
  for (const auto& path : {noise, dir.Path()}) {
    program.env.dialogs.ChooseFiles({path.string()});
    ClickW("LoadVN3FtrExportINIbtn");
    EXPECT_FALSE(Messages().empty());
  }
  // The random bytes still count as a loaded file. Its "loaded" message comes just before the
  // directory's refusal.
  EXPECT_EQ(Messages()[Messages().size() - 2], noise.string() + " loaded");
  EXPECT_NE(Messages().back().find("Settings not loaded from " + dir.Path().string()), std::string::npos)
      << Messages().back();
  // The noise load gave the defaults: Minute unticked and 10 minutes. The failed directory load
  // left them so.
  EXPECT_FALSE(LevelBox("Min").Checked());
  EXPECT_EQ(W<Edit>("MaxMinsEncEdit").Text(), "10");
}

// An edit's value that the edit cannot hold keeps the edit's default, is named with the file and
// key, and the keys after it load; the defaults themselves load back untold.
TEST_F(ThirdPartyWindowTest, ARefusedEditValueKeepsItsDefaultAndTheRestLoads) {
  W<Edit>("SpStrEdit").SetText("Pp");
  W<Edit>("MaxMinsEncEdit").SetText("15");
  W<Edit>("MaxGapInEncEdit").SetText("4");
  const std::string path = (dir / "bad.tpe3").string();
  // 100,000 characters exceed SpStrEdit's limit of 6, "1000" is four characters for a limit of 3,
  // and "1.5" is not an integer. Train's tick comes after all three.
  std::ofstream(path, std::ios::binary) << "[TP Edit boxes]\r\nSpecies String=" << std::string(100'000, 'P')
                                        << "\r\nMax Encounter Length=1000\r\nMax Encounter Gap Length=1.5\r\n"
                                           "[TP Checkbox Toggles]\r\nTrain Checkbox=1\r\n";
  program.env.dialogs.ChooseFiles({path});
  ClickW("LoadVN3FtrExportINIbtn");
  // Compared with == so that a failure reports only the length, not a 100,000-character string.
  EXPECT_TRUE(W<Edit>("SpStrEdit").Text() == "YourSpLabel") << W<Edit>("SpStrEdit").Text().size() << " characters";
  EXPECT_EQ(W<Edit>("MaxMinsEncEdit").Text(), "10");
  EXPECT_EQ(W<Edit>("MaxGapInEncEdit").Text(), "9");
  // The refused values do not stop the load. The key after them still ticks Train.
  EXPECT_TRUE(LevelBox("Trn").Checked());
  // All refusals of one file come in a single message, each with its section, key, reason and the
  // default used, followed by the usual "loaded" message.
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Not taken from " + path +
                                ":\n[TP Edit boxes] Species String: a value of 100000 characters is longer than its edit "
                                "holds (6); \"YourSpLabel\" is used instead"
                                "\n[TP Edit boxes] Max Encounter Length: a value of 4 characters is longer than its edit holds "
                                "(3); \"10\" is used instead"
                                "\n[TP Edit boxes] Max Encounter Gap Length: '1.5' is not a valid integer value; \"9\" is "
                                "used instead",
                            path + " loaded"}));
  // The defaults put back into the edits pass the encounter limit check.
  EXPECT_TRUE(ReadEncounterLimits());

  program.env.dialogs.ClearRecords();
  // A name with no extension is saved as defaults.tpe3.
  program.env.dialogs.ChooseFiles({(dir / "defaults").string()});
  ClickW("SaveVN3FtrExportINIbtn");
  program.env.dialogs.ChooseFiles({(dir / "defaults.tpe3").string()});
  ClickW("LoadVN3FtrExportINIbtn");
  EXPECT_EQ(Messages().back(), (dir / "defaults.tpe3").string() + " loaded");
  // Only the saved and loaded messages appear. The default "YourSpLabel" has 11 characters against
  // a limit of 6, yet it is not reported.
  EXPECT_EQ(Messages().size(), 2u) << "the species text's default is longer than a user may type";
}

TEST_F(ThirdPartyWindowTest, AFailedSaveOrCancelledDialogIsNeverSaved) {
  // The "gone" folder does not exist, so the file cannot be created.
  const std::string target = (dir / "gone" / "x.tpe3").string();
  program.env.dialogs.ChooseFiles({(dir / "gone" / "x.txt").string()});
  ClickW("SaveVN3FtrExportINIbtn");
  // rfind at position 0 tests for a prefix. The system's reason follows the fixed text.
  EXPECT_EQ(Messages().back().rfind("Failed to create file " + target + ". ", 0), 0u) << Messages().back();
  // A cancelled save dialog and then a cancelled load dialog.
  program.env.dialogs.CancelNext();
  ClickW("SaveVN3FtrExportINIbtn");
  program.env.dialogs.CancelNext();
  ClickW("LoadVN3FtrExportINIbtn");
  std::vector<std::string> timed;
  for (const auto& r : program.env.dialogs.Records())
    if (r.Text.find("Failed to create file") == 0 || r.Text == "Settings file not found") timed.push_back(r.Text);
  // Three matching records in all. The last comes from the cancelled load.
  ASSERT_EQ(timed.size(), 3u);
  EXPECT_EQ(timed[2], "Settings file not found");
  // No message from any of the three attempts reports a save.
  for (const auto& m : Messages()) EXPECT_EQ(m.find(" saved"), std::string::npos) << m;
}

// The window and the hub on both screens: inside the screen, nothing overlapping, and the hub's
// export button sizes the window for the longest list.
class ThirdPartyLayoutTest : public ::testing::TestWithParam<ts::tScreenSize> {};

TEST_P(ThirdPartyLayoutTest, TheHubOpensTheWindowInsideTheScreen) {
  // A headless program sized to this parameter's screen.
  ts::tHeadlessProgram program(GetParam().Width, GetParam().Height);
  Form* hub = ThirdPartyInfoF();
  Form* w = TPexpForm();
  ASSERT_NE(hub, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(hub->Caption(), "Third party export/import");
  // The main program's button opens the hub.
  auto& button = program.C<Button>("Export3rdPartyDataBtn");
  EXPECT_EQ(button.Caption(), "Access third party analysis tools");
  platform::RunEvent([&] { button.Click(); });
  EXPECT_TRUE(hub->Visible());
  EXPECT_EQ(hub->Get<Button>("ThirdPartyInfoExportBtn").Caption(), "Third Party Export");
  EXPECT_EQ(hub->Get<Button>("ThirdPartyInfoImportBtn").Caption(), "Third Party Import");
  EXPECT_TRUE(ts::LayoutFits(*hub));
  platform::RunEvent([&] { hub->Get<Button>("ThirdPartyInfoExportBtn").Click(); });
  // Opening the export window hides the hub.
  EXPECT_FALSE(hub->Visible());
  EXPECT_TRUE(w->Visible());
  const CheckListBox& clk = LevelList("Clk");
  // The window's height is the panel's top, plus the Click list's top, plus 33 row heights, plus a
  // 20-pixel margin. Click has 32 items, the longest list.
  EXPECT_EQ(w->ClientHeight(), w->Get<Panel>("VN3ExportPanel").Top() + clk.Top() + clk.ItemHeight() * 33 + 20);
  EXPECT_TRUE(ts::LayoutFits(*w));
  // The window lies wholly inside the screen on all four sides.
  EXPECT_GE(w->Left(), 0);
  EXPECT_GE(w->Top(), 0);
  EXPECT_LE(w->Left() + w->ClientWidth(), GetParam().Width);
  EXPECT_LE(w->Top() + w->ClientHeight(), GetParam().Height);
  // Every list's rows fit in the window's height.
  for (const char* s : kLevelShorts)
    EXPECT_LE(w->Get<Panel>("VN3ExportPanel").Top() + LevelList(s).Top() + LevelList(s).Height(), w->ClientHeight())
        << s;
  // Leaves the window hidden, as the window tests expect it when they start.
  w->Hide();
}

// One instance per checked screen size, each named from its size by ScreenText.
INSTANTIATE_TEST_SUITE_P(Screens, ThirdPartyLayoutTest, ::testing::ValuesIn(ts::kCheckedScreens),
                         [](const ::testing::TestParamInfo<ts::tScreenSize>& info) { return ts::ScreenText(info.param); });

}  // namespace
}  // namespace exportstest
