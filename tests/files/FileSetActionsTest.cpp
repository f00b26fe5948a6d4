// Renaming and deleting file sets and single files in a scratch folder, and the slot chosen for
// such actions.

#include "files/FileSetActions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "SlotFixture.h"
#include "files/DiskFiles.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/PartFile.h"
#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;

// The colours of the labels that mark the file for action, as the main window would show them.
class RecordingLabels : public TSlotLabels {
 public:
  void SetFileLabel(int, const std::string&, const std::string&) override {}
  void SetFileNumberColour(int, platform::Color) override {}
  // Only the action label's colour is kept, indexed by slot number, so a test can see which slot
  // is marked.
  void SetActionLabelColour(int FN, platform::Color colour) override { colours[FN] = colour; }
  std::array<platform::Color, 7> colours{};
};

class FileSetActionsTest : public SlotTest {
 protected:
  FileSetActionsTest() { SetSlotLabels(&labels); }
  // The labels are taken out again before this object is destroyed, so no later code calls into
  // it.
  ~FileSetActionsTest() override { SetSlotLabels(nullptr); }

  // Small files whose bytes tell them apart.
  void Put(const std::string& name, const std::string& text = "") { WriteBytes(dir / name, Bytes(text.empty() ? name : text)); }
  static std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
  // Writes a VN data file of two minutes with no map file and returns the data path the builder
  // reports.
  std::string Vn(const std::string& name, VnType type = VnType::VN1) {
    VnFile f{.Type = type, .Header = {.FollowingMinValsSet = true}, .Map = MapMode::Omit};
    f.Minutes.resize(2);
    return WriteVnFile(dir / name, f).DataPath.string();
  }
  std::string Lk(const std::string& name, LkType type = LkType::LK1) {
    LkFile f{.Type = type, .Map = MapMode::Omit};
    f.Minutes.resize(2);
    return WriteLkFile(dir / name, f).DataPath.string();
  }
  // An ASSERT failure here ends only this helper, not the calling test.
  void Open(const std::string& path, int FN) {
    ASSERT_TRUE(OpenFileInSlot(path, FN, false));
    ASSERT_TRUE(Fs[FN].Open);
  }
  // Sorted, so the expected lists do not depend on the order the directory yields.
  std::vector<std::string> Folder() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The next file dialog returns this path as the user's choice.
  void NewName(const std::string& name) { env.dialogs.ChooseFiles({(dir / name).string()}); }

  RecordingLabels labels;
};

TEST_F(FileSetActionsTest, TheSlotChosenForActionIsMarkedRed) {
  display.rightClickSlot = 3;
  // The slot under the right-click becomes the slot for action, and its label turns red.
  TF_SelectFileClick(nullptr);
  EXPECT_EQ(FileForAction, 3);
  EXPECT_EQ(labels.colours[3], platform::clRed);
  display.rightClickSlot = 5;
  TF_SelectFileClick(nullptr);
  EXPECT_EQ(FileForAction, 5);
  // Choosing another slot turns the first one's label back to gray.
  EXPECT_EQ(labels.colours[3], platform::clGray);
  EXPECT_EQ(labels.colours[5], platform::clRed);
}

TEST_F(FileSetActionsTest, WithNoSlotChosenAndFile1ClosedOnlyTheMessageShows) {
  const std::string x = Vn("x.VN1");
  Open(x, 2);
  // Slot 2 is open but not chosen and slot 1 is closed, so each action only reports and nothing is
  // touched.
  TF_Rename1FileBtnClick(nullptr);
  TF_DeleteFileBtnClick(nullptr);
  TF_RenameBtnClick(nullptr);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "No open file selected for action. Use right-click menu in display area of file of interest",
                            "No open file selected for action. Use right-click menu in display area to designate file "
                            "for deletion",
                            "File 1 must be open. No changes made."}));
  EXPECT_TRUE(Fs[2].Open);
  EXPECT_TRUE(fs::exists(x));
}

// The files of the set that exist move to the new stem, in any letter case; a map moves with its
// data file, or alone when there is none.
TEST_F(FileSetActionsTest, RenamingASetMovesWhatExistsAndNeverReplacesAFile) {
  const std::string x = Vn("x.VN1");
  Put("x.v1m");
  // The second member and its map are in other letter cases than the first.
  Vn("X.vn3", VnType::VN3);
  Put("x.V3M");
  Put("x.v2m");  // a map without its VN2 file
  Open(x, 1);
  NewName("y.VN1");
  // The files come out under the new stem with upper-case data extensions and lower-case map
  // extensions, and the map without a data file moves too.
  TF_RenameBtnClick(nullptr);
  EXPECT_EQ(NofOpenFiles, 0);
  EXPECT_EQ(Folder(), (std::vector<std::string>{"y.VN1", "y.VN3", "y.v1m", "y.v2m", "y.v3m"}));
  // There is one message per data file; the maps move without one.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Saved as " + (dir / "y.VN1").string(),
                                                  "Saved as " + (dir / "y.VN3").string()}));
  EXPECT_EQ(env.dialogs.Records().front().Text, "Save " + x + " as ..");

  // A cancelled dialog leaves the set and the open slot alone.
  env.dialogs.CancelNext();
  Open((dir / "y.VN1").string(), 1);
  TF_RenameBtnClick(nullptr);
  EXPECT_EQ(Messages().back(), "No new name. No files renamed");
  EXPECT_TRUE(Fs[1].Open);

  // A change of letter case alone is no clash with the set's own files.
  NewName("Y");
  // Y has no extension and differs from y only in case, yet the whole set still moves.
  TF_RenameBtnClick(nullptr);
  EXPECT_EQ(Folder(), (std::vector<std::string>{"Y.VN1", "Y.VN3", "Y.v1m", "Y.v2m", "Y.v3m"}));
}

// Any name of the new set that is taken, a data file or a map, in any letter case and whether or
// not the old set has that member, stops the whole rename: one message names every taken file.
TEST_F(FileSetActionsTest, RenamingASetOntoATakenNameMovesNothing) {
  const std::vector<std::string> set = {"a.VN1", "a.VN3", "a.v1m"};
  // B.vn2 is taken in another case and names a member the old set lacks, and it still blocks the
  // rename.
  const struct {
    std::vector<std::string> taken;
  } cases[] = {{{"b.VN1"}}, {{"b.VN3"}}, {{"b.v3m"}}, {{"B.vn2"}}, {{"b.VN1", "b.v1m"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.taken.front());
    // Each case starts from an empty folder, with no open slots and no dialog records.
    CloseAllFileSlots();
    fs::remove_all(dir.Path());
    fs::create_directory(dir.Path());
    env.dialogs.ClearRecords();
    Vn("a.VN1");
    Vn("a.VN3", VnType::VN3);
    Put("a.v1m");
    std::string text = "FAILED to rename file set. These files already exist:";
    for (const std::string& t : c.taken) {
      Put(t, "another deployment's " + t);
      text += "\r\n" + (dir / t).string();
    }
    Open((dir / "a.VN1").string(), 1);
    NewName("b.VN1");
    TF_RenameBtnClick(nullptr);
    // The single message lists every taken path, each on its own line, then says that nothing
    // changed.
    EXPECT_EQ(Messages(), std::vector<std::string>{text + "\r\nNo change made"});
    std::vector<std::string> expected = set;
    expected.insert(expected.end(), c.taken.begin(), c.taken.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Folder(), expected);
    // The files in the way keep their own bytes.
    for (const std::string& t : c.taken) EXPECT_EQ(ReadBytes(dir / t), Bytes("another deployment's " + t));
    EXPECT_TRUE(Fs[1].Open) << "nothing was changed, so File 1 stays open";
  }
}

TEST_F(FileSetActionsTest, RenamingOneFileMovesItAndItsMap) {
  Vn("a.VN1");
  const std::string train = Vn("a.VN3", VnType::VN3);
  Put("a.v3m");
  Put("a.v1m");
  Open(train, 2);
  FileForAction = 2;
  NewName("b.VN3");
  // Only slot 2's file and its map move; the other set member and its map stay.
  TF_Rename1FileBtnClick(nullptr);
  EXPECT_FALSE(Fs[2].Open);
  EXPECT_EQ(FileForAction, 0) << "its slot was closed";
  EXPECT_EQ(Folder(), (std::vector<std::string>{"a.VN1", "a.v1m", "b.VN3", "b.v3m"}));

  // File 1 when the user agrees; a taken name leaves the file and its map.
  Put("c.VN1", "taken");
  Open((dir / "a.VN1").string(), 1);
  env.dialogs.Answer(platform::mrYes);
  NewName("c.VN1");
  TF_Rename1FileBtnClick(nullptr);
  // c.VN1 is taken, so neither a.VN1 nor its map moves.
  EXPECT_EQ(Messages().back(), "FAILED to rename file. \r\nNo change made");
  EXPECT_EQ(Folder(), (std::vector<std::string>{"a.VN1", "a.v1m", "b.VN3", "b.v3m", "c.VN1"}));
}

// A name typed without an extension keeps the file's own, so the program can still open it.
TEST_F(FileSetActionsTest, RenamingOneFileWithoutAnExtensionKeepsItsOwn) {
  const std::string train = Vn("a.VN3", VnType::VN3);
  Put("a.v3m");
  Open(train, 2);
  FileForAction = 2;
  NewName("c");
  // c has no extension, so the file keeps .VN3 and its map follows as c.v3m.
  TF_Rename1FileBtnClick(nullptr);
  EXPECT_EQ(Folder(), (std::vector<std::string>{"c.VN3", "c.v3m"}));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Saved as " + (dir / "c.VN3").string()});
  EXPECT_TRUE(OpenFileInSlot((dir / "c.VN3").string(), 2, false));
  EXPECT_EQ(MainSaveDialog().DefaultExt, "") << "the shared dialog is left as other callers expect it";
}

TEST_F(FileSetActionsTest, DeletingASetRemovesItsFilesInAnyCaseButKeepsVN2) {
  const std::string x = Vn("x.VN1");
  Put("x.v1m");
  Vn("x.vn3", VnType::VN3);
  Put("X.V3M");
  Put("x.VN2");
  Put("x.v2m");
  Put("other.VN1");
  Open(x, 1);
  env.dialogs.Answer(platform::mrNo);  // use File 1?
  // The first answer, No, declines File 1, so nothing is deleted and all seven files remain.
  TF_DeleteFileBtnClick(nullptr);
  EXPECT_EQ(Folder().size(), 7u);

  env.dialogs.Answer(platform::mrYes);
  env.dialogs.Answer(platform::mrNo);  // are you sure?
  // Agreeing to File 1 but declining the second question still deletes nothing.
  TF_DeleteFileBtnClick(nullptr);
  EXPECT_EQ(Messages().back(), "No files deleted");
  EXPECT_EQ(Folder().size(), 7u);

  env.dialogs.Answer(platform::mrYes);
  env.dialogs.Answer(platform::mrYes);
  TF_DeleteFileBtnClick(nullptr);
  EXPECT_EQ(env.dialogs.Records().back().Text,
            "Are you SURE you wish to permanently delete all files in the set x.VN1\r\nThey will NOT be in the Recycle Bin");
  // The set's VN1 and VN3 files and their maps go in any letter case; the VN2 file, its map and
  // the unrelated file stay.
  EXPECT_EQ(Folder(), (std::vector<std::string>{"other.VN1", "x.VN2", "x.v2m"}));
  EXPECT_EQ(NofOpenFiles, 0);
  EXPECT_TRUE(display.Called("ClearPlotArea black"));

  const std::string lk = Lk("h.LK1");
  Put("h.l1m");
  Put("h.LK2");
  Lk("h.LK3", LkType::LK3);
  Put("h.l3m");
  Open(lk, 4);
  FileForAction = 4;
  env.dialogs.Answer(platform::mrYes);
  // With slot 4 chosen for action a single Yes is enough, and for an LK set the LK2 file goes with
  // the rest.
  TF_DeleteFileBtnClick(nullptr);
  EXPECT_EQ(Folder(), (std::vector<std::string>{"other.VN1", "x.VN2", "x.v2m"}));
}

// The read-only attribute keeps a file of the set: it is named, the others go.
TEST_F(FileSetActionsTest, AReadOnlyFileOfASetIsNamedAndKept) {
  const std::string x = Vn("x.VN1");
  Put("x.v1m");
  const std::string vn3 = Vn("x.VN3", VnType::VN3);
  Put("x.v3m");
  fs::permissions(vn3, fs::perms::owner_read | fs::perms::group_read);
  Open(x, 1);
  env.dialogs.Answer(platform::mrYes);
  env.dialogs.Answer(platform::mrYes);
  TF_DeleteFileBtnClick(nullptr);
  // The read-only file is named with its reason, and every other file of the set, maps included,
  // is removed.
  EXPECT_EQ(Messages().back(), "These files could not be deleted:\r\n" + vn3 + ": the file is read-only");
  EXPECT_EQ(Folder(), std::vector<std::string>{"x.VN3"});
}

TEST_F(FileSetActionsTest, FilesThatCannotBeDeletedAreNamed) {
  if (::geteuid() == 0) GTEST_SKIP() << "root removes files from any folder";
  const fs::path folder = dir / "locked";
  fs::create_directory(folder);
  VnFile f{.Header = {.FollowingMinValsSet = true}};
  f.Minutes.resize(2);
  const std::string x = WriteVnFile(folder / "x.VN1", f).DataPath.string();
  Open(x, 1);
  // Write permission is taken from the folder after the file is open, so the open succeeds but
  // nothing in the folder can be removed.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  env.dialogs.Answer(platform::mrYes);
  env.dialogs.Answer(platform::mrYes);
  TF_DeleteFileBtnClick(nullptr);
  // Write permission comes back before the checks, so the scratch folder can be removed however
  // they end.
  fs::permissions(folder, fs::perms::owner_all);
  // Only the prefix and the path are compared, because the system's reason text follows them.
  EXPECT_EQ(Messages().back().rfind("These files could not be deleted:\r\n" + x + ": ", 0), 0u) << Messages().back();
  EXPECT_TRUE(fs::exists(x));
}

// A move to another file system copies the file, keeps its permissions and removes the old one
// only then; a taken name is never replaced.
TEST_F(FileSetActionsTest, AMoveAcrossFileSystemsCopiesFirst) {
  Put("a.VN1", "data of a");
  fs::permissions(dir / "a.VN1", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  Put("b.VN1", "data of b");
  std::string error;
  // In the same folder a taken name is refused: the error names the destination with EEXIST's
  // text, and b.VN1 keeps its bytes.
  EXPECT_FALSE(MoveFileNoReplace(dir / "a.VN1", dir / "b.VN1", error));
  EXPECT_EQ(error, (dir / "b.VN1").string() + ": " + ErrnoText(EEXIST));
  EXPECT_EQ(ReadBytes(dir / "b.VN1"), Bytes("data of b"));

  struct stat here {}, shm {};
  // The cross-device case needs /dev/shm to be on a different device from the scratch folder.
  if (::stat(dir.Path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
    GTEST_SKIP() << "no second file system";
  // The folder name borrows the scratch folder's name, which ties it to this run.
  const fs::path away = fs::path("/dev/shm") / ("vorn-move-" + dir.Path().filename().string());
  fs::create_directory(away);
  // The move across devices succeeds, removes the source, and keeps the bytes and the permissions.
  EXPECT_TRUE(MoveFileNoReplace(dir / "a.VN1", away / "a.VN1", error)) << error;
  EXPECT_FALSE(fs::exists(dir / "a.VN1"));
  EXPECT_EQ(ReadBytes(away / "a.VN1"), Bytes("data of a"));
  EXPECT_EQ(fs::status(away / "a.VN1").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  Put("b2.VN1", "data of b2");
  WriteBytes(away / "b2.VN1", Bytes("there"));
  // A taken name on the other device refuses the move, and both files keep their bytes.
  EXPECT_FALSE(MoveFileNoReplace(dir / "b2.VN1", away / "b2.VN1", error));
  EXPECT_EQ(ReadBytes(away / "b2.VN1"), Bytes("there"));
  EXPECT_EQ(ReadBytes(dir / "b2.VN1"), Bytes("data of b2"));
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(away)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  // Only the two real files remain there, so the refused copy left nothing behind.
  EXPECT_EQ(left, (std::vector<std::string>{"a.VN1", "b2.VN1"}));
  // The shared-memory folder lies outside the scratch tree, so it has to be removed here.
  fs::remove_all(away);
}

}  // namespace
}  // namespace files
