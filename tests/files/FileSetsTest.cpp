// File sets and unrelated files: which slots a set goes into, siblings found in any letter case,
// the program's other file kinds refused with their hints, and the Files-page slot handlers.

#include "files/FileSets.h"

#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "files/FileOpen.h"
#include "files/SlotFixture.h"
#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;

// Fixture for opening file sets. It fixes the set shape at two copies of the first-level file and
// two of the train file, and its helpers write real data files into dir so that the openers read
// them from disk. NofInSet is set by hand to the sum of the other two counts, a sum the edit
// handler otherwise keeps (see SetSizesFollowTheirEdits). A test that changes one count directly
// must change NofInSet with it, as LkSet does.
class SetTest : public SlotTest {
 protected:
  SetTest() {
    NofVN1InSet = 2;
    NofVN3InSet = 2;
    NofInSet = 4;
  }
  // Writes a VN file of the given type, with `minutes` default minute records and
  // FollowingMinValsSet in its header. It returns the path of the data file, the form that
  // OpenFileInSlot and the fake file dialog take.
  std::string Vn(const std::string& name, VnType type, int minutes = 2) {
    VnFile f{.Type = type, .Header = {.FollowingMinValsSet = true}};
    f.Minutes.resize(static_cast<std::size_t>(minutes));
    return WriteVnFile(dir / name, f).DataPath.string();
  }
  // Does the same for LK files, always with two default minutes.
  std::string Lk(const std::string& name, LkType type) {
    LkFile f{.Type = type};
    f.Minutes.resize(2);
    return WriteLkFile(dir / name, f).DataPath.string();
  }
  // Only builds the path and writes nothing. It serves names that must not exist or whose content
  // does not matter, such as the hinted file kinds or a minute map.
  std::string At(const std::string& name) { return (dir / name).string(); }
  // Short names of the six slots, "" for a vacant one.
  std::vector<std::string> Slots() {
    std::vector<std::string> out;
    // A slot that is not Open shows as "" whatever ShortName still holds, so comparisons see only
    // open files.
    for (const TFileRec& f : Fs) out.push_back(f.Open ? f.ShortName : "");
    return out;
  }
  // Queues the names the fake file dialog returns the next time it is shown.
  void Choose(std::vector<std::string> files) { env.dialogs.ChooseFiles(std::move(files)); }
};

// Choosing the train file is enough, because its VN1 sibling is found beside it. The set fills
// slots 1 to 4 with the VN1 copies first, then the VN3 copies, and leaves 5 and 6 vacant.
TEST_F(SetTest, TrainFileChosenOpensTwoRawAndTwoTrainCopies) {
  Vn("x.VN1", VnType::VN1);
  Vn("x.VN3", VnType::VN3);
  Choose({At("x.VN3")});
  OpenFileSet();
  EXPECT_EQ(Slots(), (std::vector<std::string>{"x.VN1", "x.VN1", "x.VN3", "x.VN3", "", ""}));
  EXPECT_EQ(env.dialogs.Records().front().Text, "Open YEB data file set");
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// Covers three starting states: open slots packed from slot 1 (the set follows them), a gap in the
// open slots, and too few free slots after the first free one. In the last two, everything is
// closed and the set starts at slot 1.
TEST_F(SetTest, SetGoesAfterTheOpenSlotsOrStartsAfresh) {
  Vn("x.VN1", VnType::VN1);
  Vn("x.VN3", VnType::VN3);
  const std::string y = Vn("y.VN1", VnType::VN1);
  OpenFileInSlot(y, 1, false);
  Choose({At("x.VN1")});
  OpenFileSet();
  EXPECT_EQ(Slots(), (std::vector<std::string>{"y.VN1", "x.VN1", "x.VN1", "x.VN3", "x.VN3", ""}));

  // A gap at slot 2: everything is closed and the set starts at slot 1.
  CloseAllFileSlots();
  OpenFileInSlot(y, 1, false);
  OpenFileInSlot(y, 3, false);
  Choose({At("x.VN1")});
  OpenFileSet();
  EXPECT_EQ(Slots(), (std::vector<std::string>{"x.VN1", "x.VN1", "x.VN3", "x.VN3", "", ""}));

  // Too few slots left after the first free one.
  CloseAllFileSlots();
  // With slots 1 to 3 taken, the first free slot is 4, and only slots 4 to 6 are left for a set of
  // four.
  for (int s = 1; s <= 3; ++s) OpenFileInSlot(y, s, false);
  Choose({At("x.VN1")});
  OpenFileSet();
  EXPECT_EQ(Slots(), (std::vector<std::string>{"x.VN1", "x.VN1", "x.VN3", "x.VN3", "", ""}));
}

// Siblings are found whatever the letter case of name and extension, so s.vn1 and S.Vn3 both match
// s.v3m. The slots show each file's name as it is on disk.
TEST_F(SetTest, MinuteMapsAndAnyLetterCaseFindTheSet) {
  Vn("s.vn1", VnType::VN1);
  Vn("S.Vn3", VnType::VN3);
  Choose({At("s.v3m")});  // the map need not exist
  OpenFileSet();
  EXPECT_EQ(Slots(), (std::vector<std::string>{"s.vn1", "s.vn1", "S.Vn3", "S.Vn3", "", ""}));
}

TEST_F(SetTest, LkSet) {
  Lk("l.LK1", LkType::LK1);
  Lk("l.LK3", LkType::LK3);
  // Set directly, so NofInSet has to be set to 1 + 2 by hand as well.
  NofVN1InSet = 1;
  NofInSet = 3;
  Choose({At("l.LK3")});
  OpenFileSet();
  EXPECT_EQ(Slots(), (std::vector<std::string>{"l.LK1", "l.LK3", "l.LK3", "", "", ""}));
}

// Each refused kind gives its one hint and leaves every slot closed. The extension is matched in
// any letter case (a.lkt), and an extension of no known kind gets the general message. None of
// these files is written, so each hint depends on the name alone.
TEST_F(SetTest, OtherKindsOfFileAreRefusedWithTheirHints) {
  const std::pair<const char*, const char*> cases[] = {
      {"a.QZE", "This is an SDcard file that can be read via the 'Read SD' page"},
      {"a.LKF",
       "This is a settings file that you can open via the 'load lkf' button on the right hand side of the "
       "Filters/files page"},
      {"a.lkt", "This is a train classifier settings file, and is not a data file."},
      {"a.LKE",
       "This is an export settings file that you can load via the 'Load export settings .. ' button at the bottom "
       "of the Export page"},
      {"a.BQ2", "This is a Braq file that can be read using Braq.exe"},
      {"a.doc", "No Lisk or Vorn file found"},
  };
  for (const auto& [name, hint] : cases) {
    SCOPED_TRACE(name);
    // Cleared each round so that Messages() holds only this case's hint.
    env.dialogs.ClearRecords();
    Choose({At(name)});
    OpenFileSet();
    EXPECT_EQ(Messages(), std::vector<std::string>{hint});
    EXPECT_EQ(NofOpenFiles, 0);
  }
  env.dialogs.ClearRecords();
  // The next dialog is cancelled. The message is compared with its trailing spaces, so they must
  // stay in the text.
  env.dialogs.CancelNext();
  OpenFileSet();
  EXPECT_EQ(Messages(), std::vector<std::string>{"No file selected            "});
}

// Only the train file is present. Its two copies take slots 1 and 2, the missing VN1 copies are
// skipped, and one "<path>: not completed" message reports the shortfall.
TEST_F(SetTest, MissingMemberIsSkippedAndTheShortfallReported) {
  Vn("x.VN3", VnType::VN3);
  Choose({At("x.VN3")});
  OpenFileSet();
  EXPECT_EQ(Slots(), (std::vector<std::string>{"x.VN3", "x.VN3", "", "", "", ""}));
  EXPECT_EQ(Messages(), std::vector<std::string>{At("x.VN3") + ": not completed"});
}

TEST_F(SetTest, MemberThatWillNotOpenStopsTheSet) {
  WriteBytes(dir / "x.VN1", std::vector<uint8_t>(1039, 0));  // too small for a data file
  Vn("x.VN3", VnType::VN3);
  Choose({At("x.VN3")});
  OpenFileSet();
  // The VN1's failure leaves no slot open, not even for the valid VN3, and the only message names
  // the VN1's path.
  EXPECT_EQ(NofOpenFiles, 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Failed to open " + At("x.VN1")});
}

// When a time selection is active, opening a set asks the user. Yes keeps SelectionActive; No
// clears it and strips "(selection)" from the RangeLbl caption.
TEST_F(SetTest, TimeSelectionKeptOnlyWhenTheUserSaysSo) {
  Vn("x.VN1", VnType::VN1);
  SelectionActive = true;
  Choose({At("x.VN1")});
  env.dialogs.Answer(platform::mrYes);
  OpenFileSet();
  EXPECT_TRUE(SelectionActive);
  // The suffix is put in the caption by hand, so its removal can be seen after the No answer.
  window.Get("RangeLbl").SetCaption("Range 1d (selection)");
  Choose({At("x.VN1")});
  env.dialogs.Answer(platform::mrNo);
  OpenFileSet();
  EXPECT_FALSE(SelectionActive);
  EXPECT_EQ(window.Get("RangeLbl").Caption().find("(selection)"), std::string::npos);
}

// While a minute map is being built, neither handler shows a dialog. While a minute screen is
// painting, OpenFileSet only raises StopRequested. The empty Records() at the end covers all three
// calls.
TEST_F(SetTest, NothingHappensWhileAMapIsBuiltOrAScreenIsPainted) {
  FileMappingInProgress = true;
  OpenFileSet();
  TF_OpenUnrelatedFilesBtnClick(nullptr);
  FileMappingInProgress = false;
  MinuteScreenPainting = true;
  OpenFileSet();
  EXPECT_TRUE(StopRequested);
  EXPECT_TRUE(env.dialogs.Records().empty());
}

// The .dat2 file ends in a digit, so it is ordered with the others, but it is refused as not a YEB
// file, and the display is told to skip it through SetSkipFile. The dialog title is the
// single-file one.
TEST_F(SetTest, UnrelatedFilesOpenRawBeforeTrainFiles) {
  Vn("x.VN1", VnType::VN1);
  Vn("x.VN3", VnType::VN3);
  Lk("l.LK1", LkType::LK1);
  WriteBytes(dir / "n.dat2", std::vector<uint8_t>(2000, 0));
  Choose({At("x.VN3"), At("n.dat2"), At("x.VN1"), At("l.LK1")});
  TF_OpenUnrelatedFilesBtnClick(nullptr);
  // The first three by their last digit: x.VN1, n.dat2, x.VN3; then l.LK1.
  EXPECT_EQ(Slots(), (std::vector<std::string>{"x.VN1", "x.VN3", "l.LK1", "", "", ""}));
  EXPECT_EQ(Messages(), std::vector<std::string>{"This is not a YEB file"});
  EXPECT_TRUE(display.Called("SetSkipFile"));
  EXPECT_EQ(env.dialogs.Records().front().Text, "Open YEB data file");
}

// z.BQ1 is never written, so its name alone stops the run. x.VN1, chosen before it, stays open in
// slot 1; y.VN1, chosen after it, is not opened; and only the Braq hint is shown.
TEST_F(SetTest, UnrelatedFilesStopAtBraqAndSdCardFiles) {
  Vn("x.VN1", VnType::VN1);
  Vn("y.VN1", VnType::VN1);
  Choose({At("x.VN1"), At("z.BQ1"), At("y.VN1")});
  TF_OpenUnrelatedFilesBtnClick(nullptr);
  EXPECT_EQ(Slots(), (std::vector<std::string>{"x.VN1", "", "", "", "", ""}));
  EXPECT_EQ(Messages(), std::vector<std::string>{"This is a Braq file that can be read using Braq.exe"});
}

// notes.txt has no final digit, and the handler throws std::invalid_argument. x.VN1, though valid
// and chosen first, is not left open.
TEST_F(SetTest, UnrelatedNameWithoutAFinalDigitOpensNothing) {
  Vn("x.VN1", VnType::VN1);
  Choose({At("x.VN1"), At("notes.txt")});
  EXPECT_THROW(TF_OpenUnrelatedFilesBtnClick(nullptr), std::invalid_argument);
  EXPECT_EQ(NofOpenFiles, 0);
}

// With all six slots taken, the handler shows its message and never reaches the file dialog, so
// the message is the only dialog record.
TEST_F(SetTest, NoUnrelatedFilesWhenEverySlotIsTaken) {
  const std::string y = Vn("y.VN1", VnType::VN1);
  for (int s = 1; s <= 6; ++s) OpenFileInSlot(y, s, false);
  TF_OpenUnrelatedFilesBtnClick(nullptr);
  EXPECT_EQ(Messages(), std::vector<std::string>{"No slot free for another file.  Close a file"});
  EXPECT_EQ(env.dialogs.Records().size(), 1u);  // no file dialog
}

TEST_F(SetTest, FilesPageHandlersOfTheSlots) {
  // The file has one default minute and a notes text in its header. The same file goes into slots
  // 2 and 5.
  VnFile f{.Header = {.NotesText = "Moored off the north pier", .FollowingMinValsSet = true}, .Minutes = {{}}};
  const std::string path = WriteVnFile(dir / "x.VN1", f).DataPath.string();
  OpenFileInSlot(path, 2, false);
  OpenFileInSlot(path, 5, false);
  auto* notes = window.form.Add<platform::Edit>("Notes2Edit");
  // The notes change handler for slot 2 puts that file's header notes in the edit's hint.
  TF_Notes2EditChange(notes);
  EXPECT_EQ(notes->Hint(), "Moored off the north pier");
  // Clicking slot 5's name label closes slot 5 only. Slot 2, holding the same file, stays open.
  TF_File5NameLblClick(nullptr);
  EXPECT_FALSE(Fs[5].Open);
  EXPECT_TRUE(Fs[2].Open);
}

// Either edit's change handler reads both edits. The text "3" in the raw edit and "x" in the
// trains edit give counts of 3 and 2, for a total of 5; "a" and "1" give counts of 1 and 1, for a
// total of 2.
TEST_F(SetTest, SetSizesFollowTheirEdits) {
  auto* raw = window.form.Add<platform::Edit>("NofVN1InSetEdit");
  auto* trains = window.form.Add<platform::Edit>("NofVN3InSetEdit");
  raw->SetText("3");
  trains->SetText("x");
  NofVN1InSetEditChange(raw);
  EXPECT_EQ(NofVN1InSet, 3);
  EXPECT_EQ(NofVN3InSet, 2);
  EXPECT_EQ(NofInSet, 5);
  raw->SetText("a");
  trains->SetText("1");
  // The trains edit is passed as the sender to the raw edit's handler, and both counts still
  // change.
  NofVN1InSetEditChange(trains);
  EXPECT_EQ(NofVN1InSet, 1);
  EXPECT_EQ(NofVN3InSet, 1);
  EXPECT_EQ(NofInSet, 2);
}

// Counts far beyond six slots: their sum does not wrap, and the set opens what fits at once.
TEST_F(SetTest, HugeSetSizesOpenWhatFits) {
  auto* raw = window.form.Add<platform::Edit>("NofVN1InSetEdit");
  auto* trains = window.form.Add<platform::Edit>("NofVN3InSetEdit");
  // Each count is the largest int32, so their sum would overflow; NofInSet is held at 2147483647
  // instead.
  raw->SetText("2147483647");
  trains->SetText("2147483647");
  NofVN1InSetEditChange(raw);
  ASSERT_EQ(NofInSet, 2147483647);
  Vn("x.VN1", VnType::VN1);
  Vn("x.VN3", VnType::VN3);
  Choose({At("x.VN3")});
  OpenFileSet();
  // The VN1 copies alone exceed six slots. All six slots get VN1 copies, no VN3 copy is placed,
  // and the shortfall is reported in the same way as a missing member.
  EXPECT_EQ(Slots(), std::vector<std::string>(6, "x.VN1"));
  EXPECT_EQ(Messages(), std::vector<std::string>{At("x.VN3") + ": not completed"});
}

}  // namespace
}  // namespace files
