// Metadata listings: every kind of both generations from files written by the builders, put on the
// clipboard and read back as a spreadsheet reads a tab-separated table (Python's csv).

#include "FilePagesFixture.h"

#include "files/MetadataListing.h"
#include "files/SharedState.h"
#include "support/CsvTable.h"

using namespace platform;
using testsupport::LkFile;
using testsupport::LkType;
using testsupport::VnFile;
using testsupport::VnType;

namespace displaytest {
namespace {

using tRows = testsupport::tCsvRows;

class MetadataListingTest : public FilePagesTest {
 protected:
  // Sets the source, then the kind, and presses the list button. The clipboard and the dialog
  // records are cleared first, so the rows and messages come from this listing alone. The order
  // matters because changing one radio group can move the other, as KindAndSourceStayCompatible
  // shows.
  tRows List(int kind, int source) {
    C<RadioGroup>("ListFromGp").SetItemIndex(source);
    C<RadioGroup>("ListWhatGp").SetItemIndex(kind);
    env.clipboard.SetText("");
    env.dialogs.ClearRecords();
    Click("ListMetaDataBtn");
    return ClipboardRows();
  }

  // A logger's raw file and its train file with settings worth listing.
  std::filesystem::path VornRaw() {
    // The cells checked in later tests come from these header values; for example, YEBID 2345 is
    // listed as "02345" and LocationText as "North pier".
    VnFile f;
    f.Header.YEBID = 2345;
    f.Header.Settings.MinsOFFbetweenON = 3;
    f.Header.Settings.MonthsOff = 0x805;
    f.Header.Settings.SwitchNmin = 0;
    f.Header.Settings.SwitchNmax = 255;
    f.Header.LocationText = "North pier";
    f.Header.DeploymentDepth = 12;
    f.Header.WaterDepth = 30;
    f.Header.LatText = "50 30 15 N";
    f.Header.LongText = "4 12.5W";
    f.Header.NotesText = "chain";
    f.Header.Settings.UTCoffset = 1;
    return Vn("pier.VN1", f);
  }
  // The name and error version are parameters so that other tests can write further train files.
  std::filesystem::path VornTrains(const std::string& name = "pier.VN3", uint8_t errorVersion = 2) {
    VnFile f{.Type = VnType::VN3};
    f.Header.YEBID = 2345;
    f.Header.UsedErrorVersion = errorVersion;
    f.Header.WarningsInt = (3 << 12) | 0x21;
    f.Header.TNsettingsByte = 0x20 | 0x80 | 5;
    f.Header.NBHFmodeVorn = 127;
    f.Header.SpeciesCodes = {0, 248, 0, 250, 0, 0};
    f.Header.SpeciesNames = {"", "Seal", "", "Ship", "", ""};
    return Vn(name, f);
  }
  // The name is a parameter so that a second LK1 file can be written beside this one.
  std::filesystem::path LiskRaw(const std::string& name = "bay.LK1") {
    LkFile f;
    f.Header.LocationText = "Bay";
    f.Header.YEBID = 812;
    return Lk(name, f);
  }
  std::filesystem::path LiskTrains() {
    LkFile f{.Type = LkType::LK3};
    f.Header.YEBID = 812;
    return Lk("bay.LK3", f);
  }
};

// Header titles and file rows of every kind: the current generation lists VN1 and VN3 files,
// the previous LK1 and LK3 files; waveform and release settings exist for the current one only.
TEST_F(MetadataListingTest, EveryKindOfBothGenerationsGivesItsTitlesAndRows) {
  Open(VornRaw(), 1);
  Open(VornTrains(), 2);
  Open(LiskRaw(), 3);
  Open(LiskTrains(), 4);
  // HeaderLines counts the lines before the file rows, Titles the cells in the last of those
  // lines, Rows the file rows and Cells the cells in each row. For example, kind 0 from source 0
  // gives 16 header lines and 1 row, because only pier.VN3 gives a warnings row, for 17 rows in
  // all. Kind 6 from source 1 gives its title line and no rows.
  const struct {
    int Kind, Source;
    size_t HeaderLines, Titles, Rows, Cells;
  } kCases[] = {
      {0, 0, 16, 17, 1, 17}, {1, 0, 1, 43, 2, 43}, {2, 0, 1, 14, 2, 14}, {3, 0, 1, 16, 2, 16}, {4, 0, 1, 21, 2, 21},
      {5, 0, 1, 19, 2, 19},  {6, 0, 1, 25, 2, 25}, {0, 1, 0, 0, 2, 8},    {1, 1, 1, 21, 2, 21}, {3, 1, 1, 16, 2, 16},
      {4, 1, 1, 21, 2, 21},  {6, 1, 1, 25, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("kind " + std::to_string(c.Kind) + " source " + std::to_string(c.Source));
    const tRows rows = List(c.Kind, c.Source);
    // The clipboard holds the header lines followed by the file rows.
    ASSERT_EQ(rows.size(), c.HeaderLines + c.Rows);
    if (c.HeaderLines > 0) {
      EXPECT_EQ(rows[c.HeaderLines - 1].size(), c.Titles);
    }
    for (size_t r = c.HeaderLines; r < rows.size(); ++r) EXPECT_EQ(rows[r].size(), c.Cells) << "row " << r;
    // Each listing shows exactly one message, because List clears the dialog records beforehand.
    EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{"Results on clipboard. Use Ctrl V to paste into a spreadsheet"});
    EXPECT_EQ(env.dialogs.Records().back().Place.Where, DialogPlace::Kind::ScreenCenter);
    // After each listing, the clip list is left empty.
    EXPECT_EQ(files::ClipList.Count(), 0);
  }
  const tRows warnings = List(0, 0);
  // The warnings listing starts with a single-cell title line.
  EXPECT_EQ(warnings[0], std::vector<std::string>{"Classification Warnings"});
  EXPECT_EQ(warnings[13], (std::vector<std::string>{"12", "Summed risks of 3 or 4 require evaluation. 5 or 6 likely "
                                                            "require special handling. 7 and above are likely highly misleading"}));
  EXPECT_TRUE(warnings[14].empty());
  EXPECT_EQ(warnings[16], (std::vector<std::string>{"pier.VN3", "1.0", "2", "1", "0", "0", "0", "0", "1", "0", "0", "0", "0",
                                                   "0", "0", "3", "NoDolphins, NoSonar, NBHF target/mode 125/127kHz"}));
  // The title must match this string exactly.
  EXPECT_EQ(List(6, 0)[1][0], "Classiifier settings");
}

// Checked cell by cell against the values written by VornRaw and VornTrains.
TEST_F(MetadataListingTest, OperationalSettingsAndFileNotesCellByCell) {
  Open(VornRaw(), 1);
  Open(VornTrains(), 2);
  const tRows operational = List(1, 0);
  ASSERT_EQ(operational.size(), 3u);
  const std::vector<std::string>& row = operational[1];
  ASSERT_EQ(row.size(), 43u);
  EXPECT_EQ(std::vector<std::string>(row.begin(), row.begin() + 16),
            (std::vector<std::string>{"Operational settings", "pier.VN1", "02345", "2024/5/1 12:0", "3", "0", "16384",
                                      "1,3,12", "3 20", "3", "0", "3", "30", "60", "90", "120"}));
  EXPECT_EQ(std::vector<std::string>(row.begin() + 16, row.begin() + 32),
            (std::vector<std::string>{"0", "16", "200", "4096", "512", "10", "10", "0", "0", "200", "4", "100", "False",
                                      "200", "40", "True"}));
  EXPECT_EQ(std::vector<std::string>(row.begin() + 32, row.end()),
            (std::vector<std::string>{"0", "0", "0", "180", "60", "2000 m0 d0@00:00", "2000 m0 d0 h0", "2000 m0 d0 h0", "0",
                                      "31.2", "9.4"}));
  const tRows notes = List(4, 0);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[1], (std::vector<std::string>{"File Notes", "pier.VN1", "02345", "1/5/2024 12:00", "1/5/2024 12:02",
                                                "3m", "North pier", "12", "30", "50 30 15 N", "4 12.5W", "50.50417",
                                                "-4.20833", "1", "chain", "0.0", "0", "0", "0", "1,088 bytes", ""}));
  // The user classes at 248 and 250 in a cell of their own, after the size.
  EXPECT_EQ(notes[2], (std::vector<std::string>{"File Notes", "pier.VN3", "02345", "1/5/2024 12:00", "1/5/2024 12:02",
                                                "3m", "", "0", "0", "", "", "", "", "0", "", "1.0", "0", "0", "0",
                                                "1,088 bytes", "  248 Seal      250 Ship    "}));

  // All slots are closed first, so the listings from source 1 come from the LK1 file alone.
  files::CloseAllFileSlots();
  Open(LiskRaw(), 1);
  // The row from the previous generation has 21 cells, against 43 from the current one.
  EXPECT_EQ(List(1, 1)[1], (std::vector<std::string>{"Operational settings", "bay.LK1", "00812", "1", "65536", "0", "110",
                                                     "1 40", "2", "3", "20", "160", "10", "5", "4", "5", "2", "60",
                                                     "12", "30", "100"}));
  // The size is written differently here than in the current generation's rows, and the strings
  // are checked exactly.
  EXPECT_EQ(List(4, 1)[1], (std::vector<std::string>{"File Notes", "bay.LK1", "00812", "1/5/2024 12:00",
                                                     "1/5/2024 12:02", "3m", "Bay", "0", "0", "", "", "", "", "0", "",
                                                     "0.0", "0", "0", "0", "410bytes", ""}));
}

// The second copy of a file opened twice in a row of slots gives no row; a copy further on does.
TEST_F(MetadataListingTest, AFileOpenInTheSlotBeforeIsListedOnce) {
  const auto trains = VornTrains();
  Open(trains, 2);
  Open(trains, 3);
  // Slots 2 and 3 hold the same file, so the listing has the title line and a single row.
  EXPECT_EQ(List(4, 0).size(), 2u);
  Open(VornRaw(), 3);
  Open(trains, 4);
  // With slots 2 to 4 holding trains, raw and trains, each file differs from the slot before it,
  // so the listing has three rows plus the title line.
  EXPECT_EQ(List(4, 0).size(), 4u);
}

// Files picked in the dialog are opened one at a time into slot 1 and closed again; a train file of
// an old classifier, a file of the other generation and a missing file give no row.
TEST_F(MetadataListingTest, PickedFilesAreReadOneByOneAndLeaveNoSlotOpen) {
  // This file is open before the listing, yet NofOpenFiles is 0 afterwards, so it is closed as
  // well.
  Open(LiskRaw("open.LK1"), 3);
  VnFile old{.Type = VnType::VN3};
  // A train file from classifier version 0.99 gives no row.
  old.Header.TDAversionMajor = 0;
  old.Header.TDAversionMinor = 99;
  const std::vector<std::string> picked = {VornRaw().string(), Vn("old.VN3", old).string(), LiskRaw().string(),
                                           At("missing.VN1").string(), VornTrains().string()};
  env.dialogs.ChooseFiles(picked);
  // Of the five picked files, only pier.VN1 and pier.VN3 give rows, after the title line.
  const tRows rows = List(3, 2);
  EXPECT_EQ(env.dialogs.Records().front().Text, "Select Vorn files to export from:");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][1], "pier.VN1");
  EXPECT_EQ(rows[1][8], "n/a") << "no registered gain from a current-generation source";
  EXPECT_EQ(rows[2][1], "pier.VN3");
  EXPECT_EQ(files::NofOpenFiles, 0);
  EXPECT_FALSE(files::BatchRunning);

  // The next file dialog is cancelled, and the clipboard keeps its earlier text.
  env.dialogs.CancelNext();
  env.clipboard.SetText("kept");
  C<RadioGroup>("ListFromGp").SetItemIndex(3);
  Click("ListMetaDataBtn");
  EXPECT_EQ(env.clipboard.Text(), "kept") << "a cancelled dialog lists nothing";
}

TEST_F(MetadataListingTest, KindAndSourceStayCompatible) {
  RadioGroup& what = C<RadioGroup>("ListWhatGp");
  RadioGroup& from = C<RadioGroup>("ListFromGp");
  // The radio groups start on operational settings, listed from the open files.
  EXPECT_EQ(what.ItemIndex(), 1);
  EXPECT_EQ(from.ItemIndex(), 0);
  // Choosing source 3 while kind 2 is selected moves the kind back to 1.
  what.SetItemIndex(2);
  from.SetItemIndex(3);
  EXPECT_EQ(what.ItemIndex(), 1) << "waveform settings exist for the current generation only";
  what.SetItemIndex(5);
  EXPECT_EQ(from.ItemIndex(), 0) << "release settings likewise";
  what.SetItemIndex(4);
  from.SetItemIndex(1);
  EXPECT_EQ(what.ItemIndex(), 4);

  // With no file open nothing is listed from the open files.
  env.clipboard.SetText("kept");
  // With no file open, the button writes nothing to the clipboard and shows no message.
  Click("ListMetaDataBtn");
  EXPECT_EQ(env.clipboard.Text(), "kept");
  EXPECT_TRUE(env.dialogs.Messages().empty());
}

TEST_F(MetadataListingTest, SpeciesCodesGoToTheResultsMemo) {
  C<Memo>("DataMemo").Lines().Add("kept");
  // The species list is added after the lines already in the memo, with each line holding a code
  // and its name separated by a tab.
  Click("ListSpStringsBtn");
  const std::vector<std::string> lines = MemoLines("DataMemo");
  ASSERT_GT(lines.size(), 5u);
  EXPECT_EQ(lines[0], "kept");
  EXPECT_EQ(lines[1], "0\tnil");
  EXPECT_EQ(lines[2], "1\tOther cet");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "4\tNBHF"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "30\tSonar"), lines.end());
}

}  // namespace
}  // namespace displaytest
