// The third party train import: the class list parser, the confirmation of the classes, the
// window's three steps, the bytes written into VN3 files (and what a stop or a failure leaves),
// the .tpi3 settings and the window's layout on both checked screens.

#include "exports/ThirdPartyImportWindow.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "ExportsFixture.h"
#include "exports/ThirdPartyClassList.h"
#include "exports/ThirdPartyClassWrite.h"
#include "exports/ThirdPartyExportWindow.h"
#include "exports/ThirdPartyHub.h"
#include "exports/ThirdPartyOutput.h"
#include "display/State.h"
#include "files/HeaderFields.h"
#include "files/PartFile.h"
#include "files/RecordStream.h"
#include "files/SpeciesTable.h"
#include "support/FileImage.h"
#include "support/LayoutFits.h"
#include "support/VnFileBuilder.h"
#include "support/WideLetters.h"

namespace exportstest {
namespace {

using namespace exports;
using namespace platform;
namespace fs = std::filesystem;

// The stream is opened in binary mode so that "\r\n" pairs, a leading byte-order mark and any raw
// bytes reach the file exactly as written, with no line-end translation.
void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// The names are sorted so the result can be compared with a fixed expected list whatever order the
// directory iterator yields. Only the directory's direct entries are listed; subdirectories are
// not entered.
std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// ---- the class list

const std::vector<tImportClass> kClasses = {{"unclassed", 0}, {"NBHF", 4}, {"Whistler", 246}};

// One parser case. What labels the trace, Name gives the file name and so its extension (.csv or
// .tsv, in any letter case), Text is written byte for byte, and Files holds the expected Describe
// line of each file in the order the parser returns them.
struct tListCase {
  const char* What;
  const char* Name;
  std::string Text;
  // Per file: name, then "minute/start=code" of the kept trains, then the summary of codes 0, 4, 246.
  std::vector<std::string> Files;
};

// The bracket reads SpSummary at 0, 4 and 246, the codes of kClasses. For example, pier.VN3 with
// an NBHF train at 100/200 and a Whistler train at 101/300 gives "pier.VN3: 100/200=4 101/300=246
// [0,1,1]".
std::string Describe(const FileRec& f) {
  std::string s = f.YEBFileName + ":";
  for (const FileRec::TrnRec& t : f.Trns) s += " " + std::to_string(t.Min) + "/" + std::to_string(t.Start5us) + "=" + std::to_string(t.SpByte);
  return s + " [" + std::to_string(f.SpSummary[0]) + "," + std::to_string(f.SpSummary[4]) + "," +
         std::to_string(f.SpSummary[246]) + "]";
}

// Each test gets its own scratch directory, so lists written by one test never meet another's.
class ClassListTest : public ::testing::Test {
 protected:
  ts::ScratchDir dir;
};

TEST_F(ClassListTest, ListsAreReadWhateverTheirLineEndsQuotesAndMarks) {
  // How the expectations follow. The first line of each list is skipped whatever it holds (even
  // "h"). Blank and blank-only lines are dropped, and class names match regardless of letter case.
  // In the quoted case, "NB""HF" unquotes to NB"HF, which is not listed: it counts under 0 and its
  // train is dropped, giving [1,1,0]. In the .TSV case, "Harbour seal" counts under 0 and is
  // dropped, but "unclassed" is kept with code 0, so code 0 counts 2. In the last case, both
  // spellings of pier fall into one file, which keeps the spelling of its first line.
  const tListCase cases[] = {
      {"CR LF, header and blank lines", "a.csv",
       "File,Minute,Start,Class,Conf\r\npier.VN3,100,200,NBHF,0.9\r\n\r\n  \r\npier.VN3,101,300,whistler,0.5\r\n",
       {"pier.VN3: 100/200=4 101/300=246 [0,1,1]"}},
      {"a byte-order mark, LF only, no line end at the end", "b.csv",
       "\xEF\xBB\xBF" "File,Minute,Start,Class,Conf\npier.VN3,100,200,nbhf,1",
       {"pier.VN3: 100/200=4 [0,1,0]"}},
      {"quoted fields, a separator and a quote inside, text after the fifth field", "c.csv",
       "h\n\"a,b.VN3\" , \"100\",\" 7 \",\"NB\"\"HF\",x,extra,fields\n\"a,b.VN3\",1,2,\"NBHF\",\"0.1\"\n",
       {"a,b.VN3: 1/2=4 [1,1,0]"}},
      {"tabs in a .tsv; an unlisted class counts under 0 and is dropped", "d.TSV",
       "h\npier.VN3\t-5\t+6\tHarbour seal\t0\npier.VN3\t7\t8\tunclassed\t0\n",
       {"pier.VN3: 7/8=0 [2,0,0]"}},
      {"files grouped by name alone, letter case aside; a repeated train kept twice", "e.csv",
       "h\nC:\\data\\Pier.VN3,1,2,NBHF,1\npier.vn3,1,2,Whistler,1\n/mnt/other.VN3,3,4,NBHF,1\n",
       {"C:\\data\\Pier.VN3: 1/2=4 1/2=246 [0,1,1]", "/mnt/other.VN3: 3/4=4 [0,1,0]"}},
  };
  for (const tListCase& c : cases) {
    SCOPED_TRACE(c.What);
    WriteText(dir / c.Name, c.Text);
    const tClassListResult r = ReadThirdPartyClassFile((dir / c.Name).string(), kClasses);
    // gtest evaluates the streamed front() only when the check fails, and then Faults holds at
    // least one entry.
    EXPECT_TRUE(r.Faults.empty()) << r.Faults.front();
    std::vector<std::string> got;
    for (const FileRec& f : r.Files) got.push_back(Describe(f));
    EXPECT_EQ(got, c.Files);
  }
}

// Every malformed line is named by file and line; a list with any of them gives no trains.
TEST_F(ClassListTest, MalformedLinesAreNamedAndNothingIsTaken) {
  const fs::path p = dir / "bad.csv";
  WriteText(p,
            "File,Minute,Start,Class,Conf\r\n"
            "pier.VN3,100,200,NBHF,1\r\n"
            "pier.VN3,100,200,NBHF\r\n"
            "pier.VN3,1x,200,NBHF,1\r\n"
            "pier.VN3,100,2147483648,NBHF,1\r\n"
            "pier.VN3,100,200,NB\xFF" "HF,1\r\n"
            "pier.VN3,,200,NBHF,1\r\n");
  const tClassListResult r = ReadThirdPartyClassFile(p.string(), kClasses);
  const std::string at = p.string() + ": line ";
  EXPECT_EQ(r.Faults, (std::vector<std::string>{at + "3: fewer than five fields", at + "4: the minute is not a 32-bit integer",
                                                at + "5: the start is not a 32-bit integer", at + "6: the text is not UTF-8",
                                                at + "7: the minute is not a 32-bit integer"}));
  EXPECT_TRUE(r.Files.empty());

  WriteText(dir / "list.txt", "h\npier.VN3,1,2,NBHF,1\n");
  // The extension is checked before any line is read, and a .txt list throws rather than returning
  // faults. ADD_FAILURE is reached only if no exception comes.
  try {
    ReadThirdPartyClassFile((dir / "list.txt").string(), kClasses);
    ADD_FAILURE() << "a .txt list was read";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Unsupported file extension. Please select either a \".csv\" or a \".tsv\". ");
  }
}

// ---- the window and the VN3 files

class ThirdPartyImportTest : public ExportsTest {
 protected:
  // The species table and the import data live outside the fixture, so each test starts by
  // resetting them and emptying the window's memo. Without this, classes confirmed by an earlier
  // test would still be registered.
  ThirdPartyImportTest() : w(*ThirdPartyImportForm()) {
    files::InitLocalSp();
    ClearImportData();
    w.Get<platform::Memo>("ThirdPartyImportMemo").Lines().Clear();
  }
  // Slots left open by Open or Codes are closed and the import data cleared again, so the next
  // test does not inherit a confirmed class list or imported trains.
  ~ThirdPartyImportTest() override {
    files::CloseAllFileSlots();
    ClearImportData();
  }

  template <class T>
  T& W(const std::string& name) {
    return w.Get<T>(name);
  }
  void ClickW(const std::string& name) {
    platform::RunEvent([&] { w.Get<Control>(name).Click(); });
  }
  // Memo returns a copy of the lines. MemoHas matches whole lines exactly, so the leading tabs and
  // doubled spaces in the expected strings must match too.
  std::vector<std::string> Memo() { return W<platform::Memo>("ThirdPartyImportMemo").Lines().Lines(); }
  bool MemoHas(const std::string& line) {
    const auto m = Memo();
    return std::find(m.begin(), m.end(), line) != m.end();
  }
  // Which step buttons are enabled: confirm, import, write, restart.
  std::string Steps() {
    // The characters come in the button order below. "0101", for instance, means only import and
    // restart are enabled, the state after a successful confirmation.
    std::string s;
    for (const char* b : {"ImportClassesListBtn", "ImportThirdPartySpeciesClassDataBtn",
                          "WriteThirdPartySpeciesIntoVN3TrnsBtn", "ClearThirdPartyImportDataBtn"})
      s += W<Button>(b).Enabled() ? '1' : '0';
    return s;
  }

  // Boxes 1 to n are checked for n classes and their edits filled; the rest are unchecked with
  // their text left as it was. The loop stops at six boxes, so any classes beyond the sixth are
  // not set.
  void SetClasses(const std::vector<std::string>& classes, const std::string& classifier = "Ocean Listener v2") {
    W<Edit>("ClassifierNameEdit").SetText(classifier);
    for (int i = 1; i <= 6; ++i) {
      const bool on = static_cast<size_t>(i) <= classes.size();
      W<CheckBox>("TPImportSpClass" + std::to_string(i) + "ChkBox").SetChecked(on);
      if (on) W<Edit>("TPImportSpClass" + std::to_string(i) + "Edit").SetText(classes[static_cast<size_t>(i - 1)]);
    }
  }
  void Confirm(const std::vector<std::string>& classes, const std::string& classifier = "Ocean Listener v2") {
    SetClasses(classes, classifier);
    ClickW("ImportClassesListBtn");
  }
  void ImportList(const fs::path& list) {
    program.env.dialogs.ChooseFiles({list.string()});
    ClickW("ImportThirdPartySpeciesClassDataBtn");
  }
  // IgnoreFilters is checked first, because with it unchecked the write asks the user about
  // filters (see the steps test). The VN3 names are queued for the dialog before the click.
  void WriteInto(const std::vector<fs::path>& vn3) {
    std::vector<std::string> names;
    for (const auto& p : vn3) names.push_back(p.string());
    program.C<CheckBox>("IgnoreFilters").SetChecked(true);
    program.env.dialogs.ChooseFiles(names);
    ClickW("WriteThirdPartySpeciesIntoVN3TrnsBtn");
  }

  // Minute 0: train 1 (six clicks from tick 100,000, an old class 99) and train 2 between its
  // clicks; minute 1: train 1 again; minute 2: train 3. The header holds an old species and
  // classifier name.
  fs::path WriteVn3(const std::string& name) {
    ts::VnFile f;
    f.Type = ts::VnType::VN3;
    f.Header.FollowingMinValsSet = true;
    f.Header.SpeciesNames[0] = "Dolphins";
    f.Header.SpeciesCodes[0] = 99;
    f.Header.EncounterClassifierName = "OldClassifie";
    for (int minute = 0; minute < 3; ++minute) {
      ts::VnMinute m;
      for (int k = 0; k < 6; ++k)
        for (int train : {1, 2, 3}) {
          // The first condition keeps train 3 in minute 2 only and trains 1 and 2 out of minute 2.
          // The second also drops train 2 from minute 1.
          if ((minute == 2) != (train == 3) || (minute == 1 && train == 2)) continue;
          ts::VnTrainClick c;
          c.Train.TrnIDn = static_cast<uint8_t>(train);
          // Only train 1 of minute 0 starts with code 99, so a rewrite that sets unlisted trains
          // to 0 shows up there.
          c.Train.EncSpN = minute == 0 && train == 1 ? 99 : 0;
          c.Click.Tick = 100'000 + k * 10'000 + (train == 2 ? 5'000 : 0) + (train == 3 ? 100'000 : 0);
          c.Click.Wave = std::vector<ts::WavePoint>(static_cast<size_t>(7 * (k % 2)), {30, 80});
          m.Items.push_back(c);
        }
      f.Minutes.push_back(m);
    }
    return ts::WriteVnFile(dir / name, f).DataPath;
  }

  // Minute (from the first), train and species code of every click of the file.
  std::vector<std::array<int32_t, 3>> Codes(const fs::path& p) {
    // Filters are ignored so that every record is visited. Minutes are made relative to
    // FirstLoggedMin, so the file's first minute reads 0.
    std::vector<std::array<int32_t, 3>> seen;
    Open(p, 1, true);
    files::TFileRec& f = files::Fs[1];
    files::Filters.IgnoreFilters = true;
    files::GoToTimeInFile(1, f.FirstLoggedMin, 0);
    for (;;) {
      // The current record is taken before InPlay is tested, so the record read last is counted as
      // well.
      if (f.NRtypeN < 184) seen.push_back({f.NrTime.Mn - f.FirstLoggedMin, f.NrClk.TrnIDn, f.NrClk.EncSpN});
      if (!f.InPlay) break;
      files::ReadNextRecord(1);
    }
    // The filter flag is global and is restored, and slot 1 closed, so later Open calls and tests
    // see the default state.
    files::Filters.IgnoreFilters = false;
    files::CloseFileSlot(1);
    return seen;
  }

  // The list for pier.VN3: train 2 of minute 0 as NBHF, train 1 of minute 1 as Whistler, a train
  // whose start lies on no click, and a line for a file not picked.
  fs::path WriteList() {
    // Tracing against WriteVn3: the first line is train 2 of minute 0, whose first click is at
    // 105000, and matches despite the upper-case name. The second is train 1 of minute 1, first
    // click at 100000. The third starts one tick after train 1's first click, so it matches no
    // train. The fourth names a file that is never picked. Importing this gives two files and, for
    // pier, NBHF = 2 and Whistler = 1.
    const fs::path p = dir / "classes.csv";
    WriteText(p, "File,Minute,Start,Class,Conf\r\n"
                 "PIER.vn3," + std::to_string(S) + ",105000,NBHF,0.9\r\n"
                 "pier.VN3," + std::to_string(S + 1) + ",100000,Whistler,0.8\r\n"
                 "pier.VN3," + std::to_string(S) + ",100001,NBHF,0.7\r\n"
                 "other.VN3," + std::to_string(S) + ",100000,NBHF,0.7\r\n");
    return p;
  }

  // The form is owned by the program, not by the fixture; the fixture only keeps a reference to
  // it.
  Form& w;
};

TEST_F(ThirdPartyImportTest, ControlsOpenWithTheirCaptionsHintsAndDefaults) {
  // The window has been created but not shown; the layout test opens it through the hub.
  EXPECT_FALSE(w.Visible());
  EXPECT_EQ(w.Caption(), "Third Party Train Import");
  EXPECT_EQ(w.Hint(), "Import labelled trains for reclassification of VN3 trains");
  struct tRow {
    const char* Name;
    const char* Caption;
    // A null hint means the exact text is not checked, only that some hint exists.
    const char* Hint;  // nullptr: any, not empty
    bool Enabled;
  };
  const tRow rows[] = {
      {"ImportClassesListBtn", "Confirm classification list", "Confirm the list of classes or class codes. ", true},
      {"ImportThirdPartySpeciesClassDataBtn", "Import new train classifications",
       "Reads third party data containing a list of trains and their new species classiifications", false},
      {"WriteThirdPartySpeciesIntoVN3TrnsBtn", "Write new classifications into VN3 trains",
       "Writes the species classification assigned by the third-party software into each classified click of the VN3 "
       "file. Sets to unclassed if not found in the data or the class has not been listed and confirmed. ",
       false},
      {"ClearThirdPartyImportDataBtn", "Restart import and clear stored data",
       "Clear all data including the classification list and imported trains with new classifications", false},
      {"TPImportSaveSpClassesBtn", "Save classification list to .tpi3 file", nullptr, true},
      {"TPImportLoadSpClassesBtn", "Load classification list from .tpi3 file", nullptr, true},
      {"ShowSpCodesChkBox", "Show/Hide classification codes", nullptr, true},
      {"ThirdPartyImportPanelLbl", "Injecting your results into the source files:", "", true},
  };
  for (const tRow& r : rows) {
    SCOPED_TRACE(r.Name);
    const auto& c = W<Control>(r.Name);
    EXPECT_EQ(c.Caption(), r.Caption);
    if (r.Hint) EXPECT_EQ(c.Hint(), r.Hint);
    else EXPECT_FALSE(c.Hint().empty());
    EXPECT_EQ(c.Enabled(), r.Enabled);
  }
  EXPECT_EQ(W<Edit>("ClassifierNameEdit").Text(), "Add your classifier name");
  for (int i = 1; i <= 6; ++i) {
    const std::string n = std::to_string(i);
    EXPECT_FALSE(W<CheckBox>("TPImportSpClass" + n + "ChkBox").Checked());
    EXPECT_EQ(W<CheckBox>("TPImportSpClass" + n + "ChkBox").Hint(), "Unlock species control");
    EXPECT_EQ(W<Label>("TPImportSpClass" + n + "Lbl").Caption(), "Classification " + n + ":");
    EXPECT_FALSE(W<Label>("TPImportSpClass" + n + "Lbl").Enabled());
    EXPECT_EQ(W<Edit>("TPImportSpClass" + n + "Edit").Text(), "Sp" + n);
    EXPECT_FALSE(W<Edit>("TPImportSpClass" + n + "Edit").Enabled());
  }
  // Checking box 3 enables only its own label and edit; box 2's row stays disabled. Unchecking
  // disables the edit again.
  W<CheckBox>("TPImportSpClass3ChkBox").SetChecked(true);
  EXPECT_TRUE(W<Label>("TPImportSpClass3Lbl").Enabled());
  EXPECT_TRUE(W<Edit>("TPImportSpClass3Edit").Enabled());
  EXPECT_FALSE(W<Edit>("TPImportSpClass2Edit").Enabled());
  W<CheckBox>("TPImportSpClass3ChkBox").SetChecked(false);
  EXPECT_FALSE(W<Edit>("TPImportSpClass3Edit").Enabled());
}

// Records lists the nonzero codes of LocalSp slots 1 to 6 in slot order with their stored names.
// Confirmed decides whether the step buttons should read "0101" or "1000".
struct tConfirmCase {
  const char* What;
  std::vector<std::string> Boxes;
  bool Confirmed;
  std::vector<std::pair<int, std::string>> Records;  // LocalSp 1.. after the confirmation
  std::string MemoLine;                               // a line the memo must hold
};

TEST_F(ThirdPartyImportTest, ClassesConfirmAsCodesDefaultNamesAndNewNames) {
  // Tracing the first case: "nbhf" matches a default name and takes code 4, stored as "NBHF".
  // "142" is a default code whose name is stored cut to 8 characters, "Harbour ". " Whistler " is
  // trimmed and, being new, takes the first user code, 246. In the repeats case, "4" and "nbhf"
  // repeat NBHF and "CLICKER" repeats "Clicker" regardless of letter case; the list is still
  // confirmed, and Buzz takes 247. Any rejected case leaves nothing registered.
  const tConfirmCase cases[] = {
      {"a default name, a default code and a new name",
       {"nbhf", "142", " Whistler "},
       true,
       {{4, "NBHF"}, {142, "Harbour "}, {246, "Whistler"}},
       "\tSpecies defined by user defined name: 246 (Whistler) confirmed"},
      {"code 0", {"Whistler", "0"}, false, {}, "\tSpecies class 2 is numeric but not one of the default codes (between 1 and 235)"},
      {"code 236", {"236"}, false, {}, "\tSpecies class 1 is numeric but not one of the default codes (between 1 and 235)"},
      {"an empty box", {"4", " "}, false, {}, "\tSpecies class 2 does not contain a user defined species name or a default species name/code"},
      {"repeats by name, by code and by a new name",
       {"NBHF", "4", "nbhf", "Clicker", "CLICKER", "Buzz"},
       true,
       {{4, "NBHF"}, {246, "Clicker"}, {247, "Buzz"}},
       "\tSpecies class 2 (4)  is the same as Species class 1"},
      {"the unclassed category only", {"Unclassed"}, false, {},
       "\tSpecies class 1 (Unclassed)  is the same as the Vorn default unclassed category. Use \"?\" to select this species class"},
      {"a name a header cannot store", {"Orca\xE2\x82\xAC"}, false, {}, "\tSpecies class 1 (Orca\xE2\x82\xAC) holds characters that a VN3 header cannot store"},
  };
  for (const tConfirmCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Clearing is needed between cases because a successful confirmation disables its own button.
    ClearImportData();
    Confirm(c.Boxes);
    EXPECT_TRUE(MemoHas(c.MemoLine)) << Memo().back();
    std::vector<std::pair<int, std::string>> records;
    for (int k = 1; k <= 6; ++k)
      if (files::LocalSp[k].EncSpByte != 0) records.emplace_back(files::LocalSp[k].EncSpByte, files::LocalSp[k].LocalSpStr);
    EXPECT_EQ(records, c.Records);
    EXPECT_EQ(Steps(), c.Confirmed ? "0101" : "1000");
  }
  // Only the confirmed cases store the classifier, and they all used the default name set by
  // Confirm.
  EXPECT_EQ(ImportClassifierName, "Ocean Listener v2");

  ClearImportData();
  program.env.dialogs.ClearRecords();
  // The placeholder text counts as no name, and with no box checked the second message follows.
  // Each failure gives one message only, as the exact list shows.
  Confirm({"NBHF"}, "Add your classifier name");
  Confirm({}, "Mine");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Please enter a classifier name", "Please select at least one species class"}));
  // A classifier name holding a character the header cannot store is refused, and the first step
  // stays the only one enabled.
  Confirm({"NBHF"}, "Clas\xE2\x82\xAC");
  EXPECT_EQ(Steps(), "1000");
}

// The three steps each enable the next; the restart returns to the first.
TEST_F(ThirdPartyImportTest, TheStepsEnableEachOtherAndTheRestartClearsAll) {
  const fs::path pier = WriteVn3("pier.VN3");
  EXPECT_EQ(Steps(), "1000");
  Confirm({"NBHF", "Whistler"});
  EXPECT_EQ(Steps(), "0101");
  // A cancelled file pick leaves the import step enabled, so the user can simply try again.
  program.env.dialogs.CancelNext();
  ClickW("ImportThirdPartySpeciesClassDataBtn");
  EXPECT_EQ(Steps(), "0101");

  const fs::path bad = dir / "bad.csv";
  WriteText(bad, "h\npier.VN3,x,1,NBHF,1\n");
  ImportList(bad);
  EXPECT_EQ(Steps(), "0101") << "a rejected list is not taken";
  EXPECT_TRUE(MemoHas(bad.string() + ": line 2: the minute is not a 32-bit integer"));

  ImportList(WriteList());
  EXPECT_EQ(Steps(), "0011");
  ASSERT_EQ(ImportFiles.size(), 2u);
  // Only pier's lines count in this summary: the third line's train still counts under NBHF even
  // though no click starts there.
  EXPECT_TRUE(MemoHas("unclassed = 0, NBHF = 2, Whistler = 1"));

  // Cancelling the pick clears what its message says it clears.
  program.C<CheckBox>("IgnoreFilters").SetChecked(true);
  program.env.dialogs.CancelNext();
  ClickW("WriteThirdPartySpeciesIntoVN3TrnsBtn");
  EXPECT_EQ(Messages().back(),
            "No YEB files selected for reclassification. Species classification updating aborted and species list "
            "cleared. Please restart. ");
  EXPECT_EQ(Steps(), "1000");
  EXPECT_TRUE(ImportFiles.empty());
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(files::LocalSp[k].EncSpByte, 0) << k;

  // Declining to go on with filters in place writes nothing.
  Confirm({"NBHF"});
  ImportList(WriteList());
  const auto before = ts::ReadBytes(pier);
  program.C<CheckBox>("IgnoreFilters").SetChecked(false);
  // With IgnoreFilters unchecked the write first asks a question; the No answer shows the message
  // below, leaves the file's bytes unchanged and keeps the write step enabled.
  program.env.dialogs.Answer(mrNo);
  ClickW("WriteThirdPartySpeciesIntoVN3TrnsBtn");
  EXPECT_EQ(Messages().back(), "Please select \"Ignore all filters\" to the left of the screen");
  EXPECT_EQ(ts::ReadBytes(pier), before);
  EXPECT_EQ(Steps(), "0011");
  ClickW("ClearThirdPartyImportDataBtn");
  EXPECT_EQ(Steps(), "1000");
  // The restart message is the second-to-last memo line, so at least one more line follows it.
  EXPECT_EQ(Memo()[Memo().size() - 2], "All species codes and data has been cleared. Please restart the data import");
}

// The listed trains take their classes in every click, every other train 0; the header takes the
// classes and the classifier; no other byte changes; reopening registers the species.
TEST_F(ThirdPartyImportTest, ClassesGoIntoTheTrainsAndTheHeaderAndNothingElse) {
  const fs::path pier = WriteVn3("pier.VN3");
  const fs::path other = WriteVn3("unlisted.VN3");
  const std::vector<uint8_t> before = ts::ReadBytes(pier), otherBefore = ts::ReadBytes(other);
  Confirm({"nbhf", "Whistler"});
  ImportList(WriteList());
  // unlisted.VN3 is picked but appears in no list line; its bytes must stay the same.
  WriteInto({pier, other});
  EXPECT_TRUE(MemoHas("\t3 trains listed, 2 found, 1 not found."));
  EXPECT_TRUE(MemoHas("\t2 trains updated with new species class."));
  EXPECT_TRUE(MemoHas("\tFile not found in new species classification list.  Species list not added to file."));
  EXPECT_TRUE(MemoHas("User defined species added to file: NBHF - code 4"));
  EXPECT_TRUE(MemoHas("New species classes assigned"));
  EXPECT_EQ(ts::ReadBytes(other), otherBefore);
  // No working copy or other file is left beside the VN3 files after the write.
  EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"classes.csv", "pier.VN3", "pier.v3m", "unlisted.VN3", "unlisted.v3m"}));

  const std::vector<uint8_t> after = ts::ReadBytes(pier);
  ASSERT_EQ(after.size(), before.size());
  // The expected header is built from the old bytes at 360 to 459, with only the written parts
  // replaced. Six 8-byte name slots start at 0: NBHF is padded with zeros, Whistler fills its slot
  // exactly, and slots 3 to 6 are zeroed. The six codes sit at 80 to 85. The classifier takes 12
  // bytes at 88, so "Ocean Listener v2" is cut to "Ocean Listen". Bytes 48 to 79 and 86 to 87 keep
  // their old values.
  std::array<uint8_t, 100> header{};
  std::copy(before.begin() + 360, before.begin() + 460, header.begin());
  const uint8_t expected[][2] = {{0, 'N'}, {1, 'B'}, {2, 'H'}, {3, 'F'}, {4, 0}, {5, 0}, {6, 0}, {7, 0}};
  for (const auto& e : expected) header[e[0]] = e[1];
  const std::string whistler = "Whistler";
  for (size_t i = 0; i < 8; ++i) header[8 + i] = static_cast<uint8_t>(whistler[i]);
  for (size_t i = 16; i < 48; ++i) header[i] = 0;
  const uint8_t codes[6] = {4, 246, 0, 0, 0, 0};
  std::copy(std::begin(codes), std::end(codes), header.begin() + 80);
  const std::string classifier = "Ocean Listen";
  for (size_t i = 0; i < 12; ++i) header[88 + i] = static_cast<uint8_t>(classifier[i]);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), after.begin() + 360)) << "header bytes 360..459";
  // Outside the header, a changed byte is accepted only at offset 13 of a 16-byte record past byte
  // 1024 whose first byte was 249. Any other change fails, naming its position.
  for (size_t p = 0; p < after.size(); ++p) {
    if (after[p] == before[p] || (p >= 360 && p < 460)) continue;
    const bool trainCode = p >= 1024 && (p - 1024) % 16 == 13 && before[p - 13] == 249;
    EXPECT_TRUE(trainCode) << "byte " << p << " changed from " << int{before[p]} << " to " << int{after[p]};
  }

  // The species table is reset so that the reopened file alone registers the classes checked
  // below.
  files::InitLocalSp();
  const auto seen = Codes(pier);
  ASSERT_EQ(seen.size(), 24u);
  for (const auto& [minute, train, code] : seen) {
    // Train 2 of minute 0 takes 4 and train 1 of minute 1 takes 246. Every other click reads 0,
    // including train 1 of minute 0, which held 99.
    const int want = minute == 0 && train == 2 ? 4 : minute == 1 && train == 1 ? 246 : 0;
    EXPECT_EQ(code, want) << "minute " << minute << " train " << train;
  }
  Open(pier, 1, true);
  EXPECT_TRUE(files::Fs[1].FileHasEncSpecies);
  EXPECT_EQ(files::Fs[1].EncounterClassifierName, "Ocean Listen");
  std::vector<std::pair<int, std::string>> records;
  for (int k = 1; k <= 6; ++k)
    if (files::LocalSp[k].EncSpByte != 0)
      records.emplace_back(files::LocalSp[k].EncSpByte, std::string(TrimBlanks(files::LocalSp[k].LocalSpStr)));
  EXPECT_EQ(records, (std::vector<std::pair<int, std::string>>{{4, "NBHF"}, {246, "Whistler"}}));
}

// A long list of many files, each named three ways (a bare name, a Windows path, a Linux path, in
// three letter cases) with its lines spread over the list: the files keep the order and spelling
// of their first lines, and the memo reads as it did when each name was looked for line by line.
TEST_F(ThirdPartyImportTest, AListOfManyFilesKeepsItsOrderAndItsMemo) {
  // Each of the 600 files gets exactly three lines, 1800 in all.
  constexpr int kFiles = 600, kLines = 3 * kFiles;
  const char* const spellings[] = {"POD%d.VN3", "C:\\deploy\\pod%d.vn3", "/mnt/cards/Pod%d.Vn3"};
  const char* const classes[] = {"NBHF", "whistler", "Harbour seal", "unclassed"};
  std::string text = "File,Minute,Start,Class,Conf\r\n";
  for (int i = 0; i < kLines; ++i) {
    // Because 7 and 600 share no factor, i*7 % 600 visits every file once in each block of 600
    // lines. i / kFiles picks the spelling for the block, so a file's three lines fall 600 apart,
    // one in each spelling.
    const int file = i * 7 % kFiles;  // each file's three lines lie far apart
    char name[64];
    std::snprintf(name, sizeof name, spellings[i / kFiles], file);
    text += std::string(name) + "," + std::to_string(S + i % 5) + "," + std::to_string(1000 * i) + "," +
            classes[(i + i / kFiles) % 4] + ",0.5\r\n";
  }
  const fs::path list = dir / "many.csv";
  WriteText(list, text);
  Confirm({"NBHF", "Whistler"});
  const size_t before = Memo().size();
  ImportList(list);

  ASSERT_EQ(ImportFiles.size(), static_cast<size_t>(kFiles));
  EXPECT_EQ(ImportFiles[0].YEBFileName, "POD0.VN3");
  EXPECT_EQ(ImportFiles[1].YEBFileName, "POD7.VN3");
  const std::vector<std::string> memo = Memo();
  // Each file adds four memo lines: a blank line, its name, its class counts and a line of 89
  // dashes.
  ASSERT_EQ(memo.size(), before + 4 * kFiles);
  const auto first = memo.begin() + static_cast<long>(before);
  EXPECT_EQ(std::vector<std::string>(first, first + 4),
            (std::vector<std::string>{"", "POD0.VN3", "unclassed = 1, NBHF = 1, Whistler = 1", std::string(89, '-')}));
  // Every memo line and kept train, pinned from a run that compared each name with every file
  // listed before it.
  std::string all;
  for (auto line = first; line != memo.end(); ++line) all += *line + "\n";
  for (const FileRec& f : ImportFiles) all += Describe(f) + "\n";
  // All the memo lines and kept trains are hashed with FNV-1a and compared with a pinned value, so
  // any change in order, counting or spelling alters the hash.
  EXPECT_EQ(testsupport::Fnv1a({reinterpret_cast<const uint8_t*>(all.data()), all.size()}), 11387355542127619954u);
}

// A header holds 8 characters of a class name: a longer name, new or from the species table, is
// registered and shown as a reopened file names it, while the list still names it whole; the
// file then opens beside its own import without a clash.
TEST_F(ThirdPartyImportTest, ANameLongerThanAHeaderHoldsIsTakenAsTheFileStoresIt) {
  const fs::path pier = WriteVn3("pier.VN3");
  // "boatnoise" is new and takes 246, stored as its first 8 characters. "142" resolves to Harbour
  // Porpoise, also stored cut. The registered order follows the boxes, so 246 comes before 142.
  Confirm({"boatnoise", "142"});
  EXPECT_TRUE(MemoHas("\tSpecies name boatnoise is longer than a VN3 file holds: it is stored and shown as \"boatnois\""));
  EXPECT_TRUE(MemoHas("\tSpecies defined by default code: 142 (Harbour Porpoise) confirmed"));
  EXPECT_TRUE(MemoHas("\tSpecies name Harbour Porpoise is longer than a VN3 file holds: it is stored and shown as \"Harbour \""));
  const auto registered = [] {
    std::vector<std::pair<int, std::string>> records;
    for (int k = 1; k <= 6; ++k)
      if (files::LocalSp[k].EncSpByte != 0) records.emplace_back(files::LocalSp[k].EncSpByte, files::LocalSp[k].LocalSpStr);
    return records;
  };
  const std::vector<std::pair<int, std::string>> expected{{246, "boatnois"}, {142, "Harbour "}};
  EXPECT_EQ(registered(), expected);

  const fs::path list = dir / "long.csv";
  // The list names the classes in full and in other letter cases, yet matches them; the summary
  // then shows the stored 8-character forms.
  WriteText(list, "File,Minute,Start,Class,Conf\r\n"
                  "pier.VN3," + std::to_string(S) + ",105000,BoatNoise,0.9\r\n"
                  "pier.VN3," + std::to_string(S + 1) + ",100000,harbour porpoise,0.8\r\n");
  ImportList(list);
  EXPECT_TRUE(MemoHas("unclassed = 0, boatnois = 1, Harbour  = 1"));
  WriteInto({pier});
  EXPECT_TRUE(MemoHas("\t2 trains updated with new species class."));

  program.env.dialogs.ClearRecords();
  // The file is opened in two slots while its import is still registered. No message appears and
  // the registered pair stays unchanged, so the stored names do not clash with the ones in use.
  Open(pier, 1);
  Open(pier, 2);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  EXPECT_EQ(registered(), expected);
  const auto seen = Codes(pier);
  // Six clicks each: train 2 of minute 0 takes 246 and train 1 of minute 1 takes 142.
  EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const auto& c) { return c[2] == 246; }), 6);
  EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const auto& c) { return c[2] == 142; }), 6);
}

// A .tpi3 that an earlier version saved, with a classifier name and class names longer than a
// header keeps, loads whole and untold; the import goes on under those names, and the header takes
// their first 12 and 8 characters, one byte each.
TEST_F(ThirdPartyImportTest, AnEarlierVersionsTpi3LoadsWholeAndTheHeaderKeepsItsCuts) {
  const fs::path pier = WriteVn3("pier.VN3");
  const std::vector<uint8_t> before = ts::ReadBytes(pier);
  const fs::path tpi3 = dir / "classes.tpi3";
  // The settings file is copied from the source tree's test data into the scratch directory, so
  // the copy in the tree is never modified.
  fs::copy_file(fs::path(VORN_SOURCE_DIR) / "tests/data/earlier-settings/classes.tpi3", tpi3);
  program.env.dialogs.ChooseFiles({tpi3.string()});
  ClickW("TPImportLoadSpClassesBtn");
  const std::string classifier = "Gr\u00f6\u00dfe \u00c5\u00c6 classifier";
  EXPECT_EQ(W<Edit>("ClassifierNameEdit").Text(), classifier);
  EXPECT_EQ(W<Edit>("TPImportSpClass1Edit").Text(), "Phocoena phocoena, narrow band high freq");
  ClickW("ImportClassesListBtn");
  // Neither the long classifier nor the long class names raise a message on load or on
  // confirmation; both are kept whole until the header is written.
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  EXPECT_EQ(ImportClassifierName, classifier);
  EXPECT_TRUE(MemoHas("4 defined species."));

  const fs::path list = dir / "long.csv";
  WriteText(list, "File,Minute,Start,Class,Conf\r\n"
                  "pier.VN3," + std::to_string(S) + ",105000,Phocoena,0.9\r\n"
                  "pier.VN3," + std::to_string(S + 1) + ",100000,bottleno,0.8\r\n");
  ImportList(list);
  WriteInto({pier});
  EXPECT_TRUE(MemoHas("\t2 trains updated with new species class."));
  const std::vector<uint8_t> after = ts::ReadBytes(pier);
  ASSERT_EQ(after.size(), before.size());
  std::vector<uint8_t> header(before.begin() + 360, before.begin() + 460);
  // Each name is cut to 8 bytes and the remaining two slots are zeroed. Codes 246, 247 and 248 go
  // to the new names in box order, and 142 is the default code of the third class.
  const std::string names = std::string("PhocoenaBottlenoHarbour Delphinu") + std::string(16, '\0');
  std::copy(names.begin(), names.end(), header.begin());
  const uint8_t codes[] = {246, 247, 142, 248, 0, 0};
  std::copy(std::begin(codes), std::end(codes), header.begin() + 80);
  // The classifier is stored one byte per character, so the non-ASCII letters each take a single
  // byte. Its 12 bytes end at "cla".
  const uint8_t latin1[] = {'G', 'r', 0xF6, 0xDF, 'e', ' ', 0xC5, 0xC6, ' ', 'c', 'l', 'a'};
  std::copy(std::begin(latin1), std::end(latin1), header.begin() + 88);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), after.begin() + 360)) << "header bytes 360..459";

  // Opened again, the file names its classifier with the letters the user typed.
  files::InitLocalSp();
  Open(pier, 1, true);
  // Reading the header back turns those single bytes into the same letters that were typed, cut to
  // 12 characters.
  EXPECT_EQ(files::Fs[1].EncounterClassifierName, "Gr\u00f6\u00dfe \u00c5\u00c6 cla");
  EXPECT_EQ(files::EncounterClassifierNames, "Gr\u00f6\u00dfe \u00c5\u00c6 cla");
  EXPECT_EQ(display::EncSpBoxes[1]->Hint(),
            "Phocoena as identified by an encounter classifier, which, for File1 was Gr\u00f6\u00dfe \u00c5\u00c6 cla");
}

// A class box counts a letter above U+FFFF as two places, as the desktop's edit does: a .tpi3 value
// that takes more places than the box holds is refused by name, however few its characters, and
// the box keeps its default; one that fits loads whole.
TEST_F(ThirdPartyImportTest, ATpi3ValueIsMeasuredAsItsBoxCountsIt) {
  const struct {
    const char* What;
    std::string Value;
    std::string Refused;  // the message's line of the key; empty: taken whole
  } cases[] = {
      {"20000 dolphins", ts::Dolphins(20'000),
       "a value of 20000 characters (40000 as its edit counts them) is longer than its edit holds (32767)"},
      {"one place more than the box holds", std::string(32'766, 'a') + ts::Dolphins(1),
       "a value of 32767 characters (32768 as its edit counts them) is longer than its edit holds (32767)"},
      {"as many places as the box holds", std::string(32'765, 'a') + ts::Dolphins(1), ""},
  };
  const fs::path tpi3 = dir / "hand.tpi3";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    WriteText(tpi3, "[Species Classes]\r\nTPImportSpClass1Edit=" + c.Value + "\r\nTPImportSpClass2Edit=12\r\n");
    // Box 2 is set to "x" before each load and must read "12" afterwards, so a refused key does
    // not stop the other keys from loading.
    W<Edit>("TPImportSpClass2Edit").SetText("x");
    program.env.dialogs.ClearRecords();
    program.env.dialogs.ChooseFiles({tpi3.string()});
    ClickW("TPImportLoadSpClassesBtn");
    const std::string& loaded = W<Edit>("TPImportSpClass1Edit").Text();
    // A refused value leaves box 1 with its default text "Sp1", not the text it held before the
    // load.
    EXPECT_TRUE(loaded == (c.Refused.empty() ? c.Value : "Sp1")) << loaded.size() << " bytes loaded";
    EXPECT_EQ(W<Edit>("TPImportSpClass2Edit").Text(), "12");
    if (c.Refused.empty()) {
      EXPECT_EQ(Messages(), std::vector<std::string>{});
    } else {
      EXPECT_EQ(Messages(), std::vector<std::string>{"Not taken from " + tpi3.string() +
                                                     ":\n[Species Classes] TPImportSpClass1Edit: " + c.Refused +
                                                     "; \"Sp1\" is used instead"});
    }
  }
}

// Only a Yes writes: the memo tells what would change first.
TEST_F(ThirdPartyImportTest, ANoToThePlanWritesNothing) {
  const fs::path pier = WriteVn3("pier.VN3");
  const auto before = ts::ReadBytes(pier);
  Confirm({"NBHF"});
  ImportList(WriteList());
  program.C<CheckBox>("IgnoreFilters").SetChecked(true);
  program.env.dialogs.ChooseFiles({pier.string()});
  // The No answers the question asked after the plan is shown; the memo still reports the plan's
  // outcome and that no file changed.
  program.env.dialogs.Answer(mrNo);
  ClickW("WriteThirdPartySpeciesIntoVN3TrnsBtn");
  EXPECT_TRUE(MemoHas("No file changed."));
  EXPECT_EQ(ts::ReadBytes(pier), before);
  EXPECT_FALSE(MemoHas("User defined species added to file: NBHF - code 4"));
  EXPECT_FALSE(MemoHas("New species classes assigned"));
  EXPECT_TRUE(MemoHas("No new species classes assigned"));
}

// A stop in the pass or in the copy, a full disk and a read-only file leave the file as it was,
// with no copy beside it; a failure names the file with the system's reason.
TEST_F(ThirdPartyImportTest, AStopOrAFailureLeavesTheFileAsItWas) {
  const fs::path pier = WriteVn3("pier.VN3");
  const auto before = ts::ReadBytes(pier);
  Confirm({"NBHF", "Whistler"});
  ImportList(WriteList());
  const FileRec& listed = ImportFiles.front();
  const std::vector<tImportClass> header = {{"NBHF", 4}, {"Whistler", 246}};
  // Each plan reopens pier in slot 1, gathers its patches with the given stop function, and closes
  // the slot again, so every plan starts from an unchanged file.
  const auto plan = [&](std::function<bool()> stop) {
    Open(pier, 1, true);
    tClassPlan p = GatherClassPatches(1, listed, header, "X", stop);
    files::CloseFileSlot(1);
    return p;
  };

  int polls = 0;
  // The stop function returns true on its second call. Since polls is exactly 2 afterwards,
  // gathering stops at once and does not poll again.
  const tClassPlan stopped = plan([&] { return ++polls == 2; });  // in the second minute of three
  EXPECT_TRUE(stopped.Stopped);
  EXPECT_EQ(polls, 2);

  tClassPlan p = plan({});
  ASSERT_TRUE(p.Ok) << p.Error;
  // Two of pier's three listed trains exist; the third start lies on no click.
  EXPECT_EQ(p.Found, 2);
  // A stop that is always true halts the apply step. It reports the stop, sets no error, leaves
  // the file unchanged and leaves no .part file behind.
  EXPECT_FALSE(ApplyClassPatches(p, [] { return true; }));
  EXPECT_TRUE(p.Stopped);
  EXPECT_EQ(p.Error, "");
  EXPECT_EQ(ts::ReadBytes(pier), before);
  EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"classes.csv", "pier.VN3", "pier.v3m"}));

  // The first limit fails the copy almost at once and the second near its end; both must leave the
  // original unchanged and remove the partial copy.
  for (const uint64_t limit : {uint64_t{10}, uint64_t{before.size() - 100}}) {
    SCOPED_TRACE(limit);
    tClassPlan q = plan({});
    bool ok = true;
    {
      const ts::FileSizeLimit full(limit);
      ok = ApplyClassPatches(q, {});
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(q.Error, (dir / "pier.VN3.part").string() + ": " + files::ErrnoText(EFBIG));
    EXPECT_EQ(ts::ReadBytes(pier), before);
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"classes.csv", "pier.VN3", "pier.v3m"}));
  }

  // Taking away the owner's write permission makes the apply step fail with its own message, which
  // the window repeats in the memo as "Not changed." before reporting that no classes were
  // assigned.
  fs::permissions(pier, fs::perms::owner_read | fs::perms::group_read);
  tClassPlan q = plan({});
  EXPECT_FALSE(ApplyClassPatches(q, {}));
  EXPECT_EQ(q.Error, pier.string() + ": the file is read-only");
  WriteInto({pier});
  EXPECT_TRUE(MemoHas("\t" + pier.string() + ": the file is read-only.  Not changed."));
  EXPECT_TRUE(MemoHas("No new species classes assigned"));
  EXPECT_EQ(ts::ReadBytes(pier), before);
  // Write permission is given back to the owner.
  fs::permissions(pier, fs::perms::owner_read | fs::perms::owner_write);
}

// A stop in the write pass: a run stopped before any file was written says that no classes were
// assigned; one stopped after the first file says how many files took them.
TEST_F(ThirdPartyImportTest, AStoppedWriteSaysHowManyFilesTookTheClasses) {
  struct Case {
    const char* what;
    std::function<bool()> stopNow;
    const char* end;
    bool pierWritten;
  };
  const Case cases[] = {
      {"before the first file",
       [&] { return !program.env.dialogs.Records().empty() && program.env.dialogs.Records().back().Text.starts_with("Write"); },
       "No new species classes assigned", false},
      {"after the first file", [&] { return MemoHas("\t2 trains updated with new species class."); },
       "Stopped: new species classes assigned to 1 of 2 file(s)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearImportData();
    const fs::path pier = WriteVn3("pier.VN3"), other = WriteVn3("other.VN3");
    const auto pierBefore = ts::ReadBytes(pier), otherBefore = ts::ReadBytes(other);
    Confirm({"NBHF", "Whistler"});
    ImportList(WriteList());
    W<platform::Memo>("ThirdPartyImportMemo").Lines().Clear();
    program.env.dialogs.ClearRecords();
    // The watcher posts itself again until its condition holds and then sets the global stop flag.
    // The posted events run while WriteInto's click is being handled.
    std::function<void()> watch = [&] {
      if (c.stopNow())
        files::StopRequested = true;
      else
        platform::Post(watch);
    };
    platform::Post(watch);
    WriteInto({pier, other});
    EXPECT_TRUE(MemoHas(c.end)) << Memo().back();
    EXPECT_FALSE(MemoHas("New species classes assigned"));
    EXPECT_EQ(MemoHas("User defined species added to file: NBHF - code 4"), c.pierWritten);
    EXPECT_EQ(ts::ReadBytes(pier) != pierBefore, c.pierWritten);
    // In neither case does other.VN3 change, because the stop always arrives before its turn.
    EXPECT_EQ(ts::ReadBytes(other), otherBefore);
  }
}

// A list made from the feature export's Train table (its file ID, train minute and train start
// columns, then the class the user's classifier gave and its confidence) finds its trains.
TEST_F(ThirdPartyImportTest, AClassListInTheTrainTableLayoutFindsItsTrains) {
  const fs::path pier = WriteVn3("pier.VN3");
  Confirm({"Whistler"});
  const fs::path list = dir / "trains.tsv";
  // The header's column names differ from the other lists, but the first line is skipped either
  // way, and the lines are read by position. The line names train 3 of minute 2, whose first click
  // is at 200000.
  WriteText(list, "Trn File ID\tTrn min\tTrn start 5us\tClass\tConfidence\r\npier.VN3\t" +
                      std::to_string(S + 2) + "\t200000\tWhistler\t0.95\r\n");
  ImportList(list);
  WriteInto({pier});
  for (const auto& [minute, train, code] : Codes(pier)) EXPECT_EQ(code, train == 3 ? 246 : 0) << minute;
}

// A train click whose train record lies in the reader's block before the click's own still takes
// its class: a long minute of one train, its clicks with one or two wave records, crosses several
// block ends.
TEST_F(ThirdPartyImportTest, ClicksAcrossTheReadersBlockEndsTakeTheirClass) {
  ts::VnFile f;
  f.Type = ts::VnType::VN3;
  // One minute holding a single train of 30,000 clicks, long enough for its records to cross
  // several of the reader's block ends.
  f.Minutes.push_back(ts::OneTrainAcrossReaderBlocks(30'000));
  const fs::path p = ts::WriteVnFile(dir / "long.VN3", f).DataPath;
  FileRec listed;
  // The train starts at 1000 in the listed minute, and the stored conference text is left empty.
  listed.Trns.push_back({.Min = S, .Start5us = 1000, .SpClass = "NBHF", .SpByte = 4, .Conf = ""});
  Open(p, 1, true);
  tClassPlan plan = GatherClassPatches(1, listed, std::vector<tImportClass>{{"NBHF", 4}}, "X", {});
  files::CloseFileSlot(1);
  ASSERT_TRUE(ApplyClassPatches(plan, {})) << plan.Error;
  EXPECT_EQ(plan.Patches.size(), 30'000u + 6u);  // every click, the header's name, code and classifier
  int wrong = 0;
  // Every click must read 4; any other code is counted as wrong, so the final check also reports
  // how many went astray.
  for (const auto& [minute, train, code] : Codes(p)) wrong += code != 4;
  EXPECT_EQ(wrong, 0);
}

// The round trip: the feature export's Train table (file ID, train minute and start) on the
// clipboard, a class added to every line, the list imported: every train click takes the class.
TEST_F(ThirdPartyImportTest, TheFeatureExportsTrainTableComesBackAsAClassList) {
  ts::VnFile f;
  f.Type = ts::VnType::VN3;
  // Minute 1 stays empty. The ticks are 100,000 + 10,000k + 3,000 times the train + 1,000 times
  // the minute, so train 1 of minute 2, for example, starts at 105,000.
  f.Minutes.resize(3);
  for (int minute : {0, 2})
    for (int k = 0; k < 6; ++k)
      for (int train : {1, 2}) {
        ts::VnTrainClick c;
        c.Train.TrnIDn = static_cast<uint8_t>(train);
        c.Click.Tick = 100'000 + k * 10'000 + train * 3'000 + minute * 1'000;
        f.Minutes[static_cast<size_t>(minute)].Items.push_back(c);
      }
  const fs::path pier = ts::WriteVnFile(dir / "pier.VN3", f).DataPath;

  ResetExportOutput();
  Form& tp = *TPexpForm();
  // Only the Trn level is turned on, with only its file ID, minute and start columns checked.
  LevelBox("Trn").SetChecked(true);
  CheckListBox& list = LevelList("Trn");
  for (int i = 0; i < list.Count(); ++i)
    list.SetChecked(i, list.Item(i) == "File ID" || list.Item(i) == "Trn min" || list.Item(i) == "Trn start 5us");
  tp.Get<RadioGroup>("TPexportWhatRadioGroup").SetItemIndex(2);
  files::Filters.IgnoreFilters = true;
  program.env.dialogs.Answer(mrYes);
  program.env.dialogs.ChooseFiles({pier.string()});
  platform::RunEvent([&] { tp.Get<Button>("ExportVN3FeaturesBtn").Click(); });
  // The export's state outlives the window: back as it opens, for the tests after this one.
  tp.Get<RadioGroup>("TPexportWhatRadioGroup").SetItemIndex(0);
  DestinationIndex = 0;
  ResetExportOutput();
  const std::vector<std::string> table = CrLfLines(program.env.clipboard.Text());
  ASSERT_GE(table.size(), 5u) << program.env.clipboard.Text();

  std::string classes = "File\tMinute\tStart\tClass\tConfidence\r\n";
  // Row 0 is the header and rows with fewer than four fields are skipped. Fields 1 to 3 become the
  // list's file, minute and start columns, and a class and confidence are appended to each.
  for (size_t i = 1; i < table.size(); ++i) {
    const std::vector<std::string> row = Fields(table[i]);
    if (row.size() < 4) continue;
    classes += row[1] + "\t" + row[2] + "\t" + row[3] + "\tWhistler\t0.9\r\n";
  }
  WriteText(dir / "classes.tsv", classes);
  Confirm({"Whistler"});
  ImportList(dir / "classes.tsv");
  WriteInto({pier});
  // The four trains are those of minutes 0 and 2, two in each; all four are found.
  EXPECT_TRUE(MemoHas("\t4 trains listed, 4 found, 0 not found.")) << classes;
  for (const auto& [minute, train, code] : Codes(pier)) EXPECT_EQ(code, 246) << minute << " " << train;
}

TEST_F(ThirdPartyImportTest, Tpi3SettingsSaveAndLoadEveryBoxAndNameFailuresAreNamed) {
  SetClasses({"NBHF", "Orca"}, "Mine");
  W<Edit>("TPImportSpClass2Edit").SetEnabled(false);
  const fs::path saved = dir / "classes.tpi3";
  // Saving to a name chosen with .txt writes classes.tpi3: the extension is replaced.
  program.env.dialogs.ChooseFiles({(dir / "classes.txt").string()});
  ClickW("TPImportSaveSpClassesBtn");
  EXPECT_EQ(Messages().back(), saved.string() + " saved");
  const platform::IniFile ini(saved.string());
  EXPECT_EQ(ini.ReadString("Species Classes", "TPImportSpClass2Edit", ""), "Orca");
  EXPECT_TRUE(ini.ReadBool("Checked Components", "TPImportSpClass1ChkBox", false));
  EXPECT_TRUE(ini.ReadBool("Enabled Components", "TPImportSpClass2Lbl", false));
  // Edit 2 was disabled by hand before the save, and the file records that disabled state while
  // keeping its label enabled.
  EXPECT_FALSE(ini.ReadBool("Enabled Components", "TPImportSpClass2Edit", true));
  EXPECT_EQ(ini.ReadString("Classifier", "ClassifierNameEdit", ""), "Mine");

  SetClasses({}, "Other");
  // Box 1 is set to "x" so that the load visibly puts "NBHF" back.
  W<Edit>("TPImportSpClass1Edit").SetText("x");
  program.env.dialogs.ChooseFiles({saved.string()});
  ClickW("TPImportLoadSpClassesBtn");
  EXPECT_TRUE(W<CheckBox>("TPImportSpClass1ChkBox").Checked());
  EXPECT_EQ(W<Edit>("TPImportSpClass1Edit").Text(), "NBHF");
  // The box's own handling enables its row; the saved states come after it.
  EXPECT_TRUE(W<CheckBox>("TPImportSpClass2ChkBox").Checked());
  EXPECT_TRUE(W<Label>("TPImportSpClass2Lbl").Enabled());
  EXPECT_FALSE(W<Edit>("TPImportSpClass2Edit").Enabled());
  EXPECT_FALSE(W<CheckBox>("TPImportSpClass3ChkBox").Checked());
  EXPECT_EQ(W<Edit>("ClassifierNameEdit").Text(), "Mine");

  // An empty settings file sets every box and the classifier back to their defaults.
  WriteText(dir / "empty.tpi3", "");
  program.env.dialogs.ChooseFiles({(dir / "empty.tpi3").string()});
  ClickW("TPImportLoadSpClassesBtn");
  EXPECT_EQ(W<Edit>("TPImportSpClass2Edit").Text(), "Sp2");
  EXPECT_EQ(W<Edit>("ClassifierNameEdit").Text(), "Add your classifier name");

  // The folder "gone" does not exist, so creating the file fails and nothing is created.
  const std::string target = (dir / "gone" / "x.tpi3").string();
  program.env.dialogs.ChooseFiles({(dir / "gone" / "x.txt").string()});
  ClickW("TPImportSaveSpClassesBtn");
  EXPECT_EQ(Messages().back().rfind("Failed to create file " + target + ". ", 0), 0u) << Messages().back();
  EXPECT_FALSE(fs::exists(target));
  program.env.dialogs.CancelNext();
  ClickW("TPImportSaveSpClassesBtn");
  program.env.dialogs.CancelNext();
  ClickW("TPImportLoadSpClassesBtn");
  // Only records with a positive display time are collected, and exactly two of them appear, in
  // this order.
  std::vector<std::string> timed;
  for (const auto& r : program.env.dialogs.Records())
    if (r.Ms > 0) timed.push_back(r.Text);
  EXPECT_EQ(timed, (std::vector<std::string>{"Failed to create file " + (dir / "gone" / "x.txt").string(),
                                             "Settings file not found"}));
}

// The hub opens the window inside the screen, the code grid filled and hidden; the box shows it.
class ThirdPartyImportLayoutTest : public ::testing::TestWithParam<ts::tScreenSize> {};

TEST_P(ThirdPartyImportLayoutTest, TheHubOpensTheWindowWithItsCodeGrid) {
  // Each screen size gets its own headless program, so the window is laid out fresh for that
  // screen.
  ts::tHeadlessProgram program(GetParam().Width, GetParam().Height);
  Form* hub = ThirdPartyInfoF();
  Form* w = ThirdPartyImportForm();
  ASSERT_TRUE(hub && w);
  platform::RunEvent([&] { hub->Get<Button>("ThirdPartyInfoImportBtn").Click(); });
  EXPECT_FALSE(hub->Visible());
  ASSERT_TRUE(w->Visible());
  const auto& grid = w->Get<StringGrid>("TPImportSpCodeStrGrid");
  const auto& memo = w->Get<platform::Memo>("ThirdPartyImportMemo");
  // The cell arguments are column then row. Row 2 holds code 1 with its name cut as shown.
  EXPECT_EQ(grid.Cell(0, 0), "Code");
  EXPECT_EQ(grid.Cell(1, 0), "Classification");
  EXPECT_EQ(grid.Cell(0, 2), "1");
  EXPECT_EQ(grid.Cell(1, 2), "Other cet");
  EXPECT_EQ(grid.ColWidth(0), 80);
  // The grid's width is its two columns plus a scroll bar and 4.
  EXPECT_EQ(grid.ColWidth(0) + grid.ColWidth(1) + StringGrid::ScrollBarWidth + 4, grid.Width());
  EXPECT_FALSE(grid.Visible());
  // With the grid hidden, the client area ends 6 past the memo and its scroll-bar allowance.
  EXPECT_EQ(w->ClientWidth(), memo.Left() + memo.Width() + StringGrid::ScrollBarWidth + 6);
  // The loop ends with the grid shown, which is the state the width check after it relies on.
  for (const bool show : {false, true}) {
    SCOPED_TRACE(show);
    w->Get<CheckBox>("ShowSpCodesChkBox").SetChecked(show);
    EXPECT_EQ(grid.Visible(), show);
    EXPECT_TRUE(ts::LayoutFits(*w));
    EXPECT_GE(w->Left(), 0);
    EXPECT_GE(w->Top(), 0);
    EXPECT_LE(w->Left() + w->ClientWidth(), GetParam().Width);
    EXPECT_LE(w->Top() + w->ClientHeight(), GetParam().Height);
  }
  // Once the grid is shown, the client area reaches 10 past the grid and its scroll bar.
  EXPECT_EQ(w->ClientWidth(), grid.Left() + grid.Width() + StringGrid::ScrollBarWidth + 10);
  w->Hide();
}

// Each screen size gets its own test name from ScreenText, so a failure names the screen.
INSTANTIATE_TEST_SUITE_P(Screens, ThirdPartyImportLayoutTest, ::testing::ValuesIn(ts::kCheckedScreens),
                         [](const ::testing::TestParamInfo<ts::tScreenSize>& info) { return ts::ScreenText(info.param); });

}  // namespace
}  // namespace exportstest
