// The classifier's settings file (.vnt) through the Trains page's buttons: a round trip, the file
// as an INI reader sees it, the load defaults of missing keys, and the failures it reports.

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PageFixture.h"
#include "support/FileImage.h"

namespace classifier {
namespace {

using namespace platform;

// The page's settings: the texts of the edits and the ticks of the boxes, by control name.
const char* const kEdits[] = {"TNsensitivityEdit", "GoodRateThresholdEdit", "TDAMinLimEdit",      "TNMinsOFFedit",
                              "TdaNcycMinEdit",    "TdaSPLminEdit",         "TDAExcludeAboveEdit", "TDAExcludeBelowEdit",
                              "TDAmaxKHZEdit",     "TDAMinKHZEdit",         "MinDOLkHzEdit",       "TargetNBHFkHZedit",
                              "NBHFminusRangeEdit", "NBHFplusRangeEdit",    "NBHFpkAtEdit",        "NBHFnCycEdit",
                              "UpperTrnAvAmpForWUTSedit", "WUTSclstrLimitEdit", "NBHFboostEdit"};
// The four boxes are saved as 0 or 1 and shown by PageState as "ticked" or "clear".
const char* const kBoxes[] = {"BlockFeedback", "NoDOL", "NoNBHF", "NoSON"};

// PageState snapshots every listed edit and box by control name, so tests compare the whole page
// at once. Save and Load queue a file name for the next file dialog and then click the page's
// button.
class VntSettingsTest : public PageTest {
 protected:
  std::map<std::string, std::string> PageState() {
    std::map<std::string, std::string> s;
    for (const char* e : kEdits) s[e] = E(e).Text();
    for (const char* b : kBoxes) s[b] = C<CheckBox>(b).Checked() ? "ticked" : "clear";
    return s;
  }
  // The button adds the extension, so choosing "mine" writes mine.vnt.
  void Save(const fs::path& name) {
    Dialogs().ChooseFiles({name.string()});
    C<Button>("SaveTrainClassifierSettingsBtn").Click();
  }
  void Load(const fs::path& path) {
    Dialogs().ChooseFiles({path.string()});
    C<Button>("LoadTrainClassifierSettingsBtn").Click();
  }
  // Binary mode keeps the \r\n line ends exactly as the test writes them.
  fs::path WriteText(const std::string& name, const std::string& text) {
    const fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // The file's "section key value" lines as Python's configparser reads them.
  std::vector<std::string> ReadAsIni(const fs::path& path) {
    // The script writes one line for each section, key and value, with fields split by the \x1f
    // byte, which is turned into '|' for readable expectations. The paths are single-quoted for
    // the shell, and a nonzero exit fails the test.
    const std::string python = VORN_PYTHON3;
    const fs::path out = dir / "ini.txt";
    const std::string script = std::string(VORN_SOURCE_DIR) + "/tests/classifier/read_vnt.py";
    const std::string command = "'" + python + "' '" + script + "' '" + path.string() + "' '" + out.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> lines;
    std::ifstream read(out);
    for (std::string line; std::getline(read, line);) {
      for (char& ch : line)
        if (ch == '\x1f') ch = '|';
      lines.push_back(line);
    }
    return lines;
  }
};

// The edits get 1..19 in list order, and then the target is overwritten with 125.
// GoodRateThresholdEdit's 2 appears under two keys, "good rate level" and "good rate threshold",
// so the file has 24 lines for 19 edits and 4 boxes.
TEST_F(VntSettingsTest, SavedSettingsLoadBackAndReadAsAnIniFile) {
  int k = 1;
  for (const char* e : kEdits) E(e).SetText(std::to_string(k++));
  E("TargetNBHFkHZedit").SetText("125");
  for (const char* b : {"BlockFeedback", "NoNBHF", "NoSON"}) C<CheckBox>(b).SetChecked(true);
  const auto saved = PageState();
  Save(dir / "mine");
  const fs::path file = dir / "mine.vnt";
  EXPECT_EQ(Messages(), std::vector<std::string>{file.string() + " saved"});

  EXPECT_EQ(ReadAsIni(file),
            (std::vector<std::string>{
                "Click Train Detection|sensitivity level|1", "Click Train Detection|good rate level|2",
                "Click Train Detection|limit clicks in 1m to|3", "Click Train Detection|MinsOFF|4",
                "Click Train Detection|duration of n cycles|5", "Click Train Detection|Min amplitude|6",
                "Click Train Detection|exclude frequencies above|7", "Click Train Detection|exclude frequencies below|8",
                "Click Train Detection|include only frequencies below|9",
                "Click Train Detection|include only frequencies above|10",
                "Click Train Detection|No cetaceans below|11", "Click Train Detection|good rate threshold|2",
                "Click Train Detection|No feedback|1", "Species|modal frequency|125", "Species|minus range|13",
                "Species|plus range|14", "Species|peak at cycle number|15", "Species|duration as modal n of cycle|16",
                "Species|WUTS below amplitude|17", "Species|WUTS cluster limit|18", "Species|NBHF boost|19",
                "Species|No dolphins|0", "Species|No NBHF|1", "Species|No sonars|1"}));

  // Zeroing every edit and clearing every box makes the load restore each control, not leave it
  // unchanged.
  for (const char* e : kEdits) E(e).SetText("0");
  for (const char* b : kBoxes) C<CheckBox>(b).SetChecked(false);
  Dialogs().ClearRecords();
  Load(file);
  EXPECT_EQ(PageState(), saved);
  EXPECT_EQ(Messages(), std::vector<std::string>{file.string() + " loaded"});
  // The NBHF band is derived from the loaded edits: the 125 kHz target minus twice the minus range
  // of 13 gives 99.
  EXPECT_EQ(files::NBHFsettings.NBHFtrainMinKHZ, 125 - 2 * 13) << "the bands follow the loaded edits";
  EXPECT_EQ(Settings.NBHFboost, 19);
}

TEST_F(VntSettingsTest, KeysTheFileLacksTakeTheirLoadDefaults) {
  struct Case {
    const char* name;
    const char* text;
    std::map<std::string, std::string> expected;
  };
  // The good rate edit follows "good rate threshold" when that key is present and its default 0
  // otherwise, even when "good rate level" is given: 7 in one case, 0 in the next. Section and key
  // names match in any letter case.
  const Case cases[] = {
      {"no Species section", "[Click Train Detection]\r\nsensitivity level=4\r\n",
       {{"TNsensitivityEdit", "4"},
        {"TdaSPLminEdit", "1"},
        {"TDAMinKHZEdit", "18"},
        {"TargetNBHFkHZedit", "122"},
        {"NBHFminusRangeEdit", "16"},
        {"NBHFplusRangeEdit", "12"},
        {"NBHFpkAtEdit", "3"},
        {"NBHFnCycEdit", "8"},
        {"UpperTrnAvAmpForWUTSedit", "180"},
        {"NoNBHF", "clear"}}},
      {"the last good rate key wins", "[Click Train Detection]\r\ngood rate threshold=7\r\ngood rate level=5\r\n",
       {{"GoodRateThresholdEdit", "7"}}},
      {"a lone good rate level is overruled by the other's default", "[Click Train Detection]\r\ngood rate level=5\r\n",
       {{"GoodRateThresholdEdit", "0"}}},
      {"keys in other letter case",
       "[CLICK TRAIN DETECTION]\r\nSENSITIVITY LEVEL=3\r\nno cetaceans below=30\r\n[species]\r\nno nbhf=1\r\n",
       {{"TNsensitivityEdit", "3"}, {"MinDOLkHzEdit", "30"}, {"NoNBHF", "ticked"}}},
  };
  for (const Case& c : cases) {
    Load(WriteText("case.vnt", c.text));
    const auto state = PageState();
    for (const auto& [control, value] : c.expected) EXPECT_EQ(state.at(control), value) << c.name << ": " << control;
  }
  // After the last case, the target and minus range keep their defaults of 122 and 16, so the band
  // starts at 122 - 2 * 16 = 90.
  EXPECT_EQ(files::NBHFsettings.NBHFtrainMinKHZ, 122 - 32);
}

// A failed save names the full .vnt path and adds the system's error text. After that, a cancelled
// save reports the earlier chosen name without .vnt, and a cancelled load reports "Settings file
// not found".
TEST_F(VntSettingsTest, FailuresAndCancelsSaySo) {
  const fs::path missingFolder = dir / "nowhere" / "mine";
  Save(missingFolder);
  ASSERT_EQ(Messages().size(), 1u);
  const std::string failed = Messages()[0];
  EXPECT_EQ(failed.find("Failed to create file " + (dir / "nowhere" / "mine.vnt").string()), 0u) << failed;
  EXPECT_NE(failed.find("No such file or directory"), std::string::npos) << failed;

  Dialogs().ClearRecords();
  Dialogs().CancelNext();
  C<Button>("SaveTrainClassifierSettingsBtn").Click();
  Dialogs().CancelNext();
  C<Button>("LoadTrainClassifierSettingsBtn").Click();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Failed to create file " + missingFolder.string(), "Settings file not found"}));
}

// The file is written once, whole: a save that fails on a full disk leaves the earlier file as
// it was, not with some keys new and the rest old, and no temporary file beside it.
TEST_F(VntSettingsTest, ASaveThatFailsLeavesTheEarlierFileAsItWas) {
  // The first save writes "1" for each edit. Changing each to "100" adds 2 bytes for every value,
  // and 20 values are written, since the good rate edit appears twice. The 8 spare bytes cover
  // only four of them.
  for (const char* e : kEdits) E(e).SetText("1");
  Save(dir / "mine");
  const fs::path file = dir / "mine.vnt";
  const std::vector<uint8_t> before = testsupport::ReadBytes(file);
  for (const char* e : kEdits) E(e).SetText("100");
  Dialogs().ClearRecords();
  {
    // Room for a few longer values, not for all of them.
    const testsupport::FileSizeLimit disk(before.size() + 8);
    Save(dir / "mine");
  }
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(Messages()[0].starts_with("Failed to create file " + file.string())) << Messages()[0];
  EXPECT_EQ(testsupport::ReadBytes(file), before);
  // A count of one means no temporary or partial file remains beside mine.vnt.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1) << "only the settings file";
}

}  // namespace
}  // namespace classifier
