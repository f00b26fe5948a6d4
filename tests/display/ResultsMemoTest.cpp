// The Results memo: saving it as a text file (names, failures, the changed flag), cut, copy and
// clear, the file name and the time under the pointer put into it, and the copy-and-clear of the
// other memos.

#include "MainWindowFixture.h"

#include "display/ResultsMemo.h"
#include "files/RecTime.h"
#include "platform/TextCodec.h"

#include <sys/stat.h>

using namespace platform;
using namespace display;

namespace displaytest {
namespace {

// Each test gets its own folder under the system temp folder, named after the running test. Any
// leftover from an earlier run is removed first, so a read-only results.txt from one run cannot
// block the next.
class ResultsMemoTest : public DisplayWindowTest {
 protected:
  void SetUp() override {
    DisplayWindowTest::SetUp();
    dir = std::filesystem::temp_directory_path() /
          ("vorn-results-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  // Joins a name onto the test's folder. Names such as "results" are given to the save dialog
  // without an extension, and the program adds ".txt".
  std::string At(const std::string& name) const { return (dir / name).string(); }
  Memo& DataMemo() { return C<Memo>("DataMemo"); }
  // Whether closing the window would ask to save the memo.
  bool CloseAsks() {
    // Records are cleared first so that only dialogs raised by this close query count. canClose
    // starts true and is not read back: the answer is whether the query showed any dialog at all.
    env.dialogs.ClearRecords();
    bool canClose = true;
    TF_FormCloseQuery(tf.get(), canClose);
    return !env.dialogs.Records().empty();
  }
};

// Traced by the name's end: "results.csv" has '.' fourth from the end and is kept, and "a.bc" gets
// ".txt". "/tmp/x.y/res" shows that a dot inside a folder name does not count. "a.b", shorter than
// four characters, comes back unchanged.
TEST(ResultsFileNameTest, TxtIsAddedUnlessTheFourthCharacterFromTheEndIsADot) {
  const std::pair<const char*, const char*> cases[] = {
      {"results", "results.txt"}, {"results.csv", "results.csv"}, {"a.b", "a.b"},
      {"a.bc", "a.bc.txt"},       {"/tmp/x.y/res", "/tmp/x.y/res.txt"},
  };
  for (const auto& [chosen, saved] : cases) EXPECT_EQ(ResultsFileName(chosen), saved) << chosen;
}

// Adding lines marks the memo as changed, so close asks first. A successful save writes every line
// and clears the flag, so close then asks nothing.
TEST_F(ResultsMemoTest, SavingWritesEveryLineAndLeavesNothingToAskAtClose) {
  DataMemo().Lines().Add("File\tkHz");
  DataMemo().Lines().Add("pier1.VN1\t130");
  EXPECT_TRUE(CloseAsks());
  env.dialogs.ChooseFiles({At("results")});
  C<Button>("SaveResultsAsFileBtn").Click();
  // Every line is ended by CR LF, the last one included, and the memo keeps both lines after the
  // save.
  EXPECT_EQ(ReadWholeFile(At("results.txt")), "File\tkHz\r\npier1.VN1\t130\r\n");
  EXPECT_EQ(DataMemo().Lines().Count(), 2);
  EXPECT_FALSE(ResultsMemoChanged);
  EXPECT_FALSE(CloseAsks());
}

TEST_F(ResultsMemoTest, ASaveThatFailsIsReportedAndTheMemoStillCountsAsUnsaved) {
  DataMemo().Lines().Add("a line");
  WriteWholeFile(At("results.txt"), "kept");
  ::chmod(At("results.txt").c_str(), 0444);  // read-only: the program does not replace it
  env.dialogs.ChooseFiles({At("results")});
  C<Button>("SaveResultsAsFileBtn").Click();
  EXPECT_EQ(ReadWholeFile(At("results.txt")), "kept");
  // The error memo gets one line holding the system's error text. The notice that follows is the
  // last dialog record.
  EXPECT_EQ(C<Memo>("ErrorsMemo").Lines().Lines(), std::vector<std::string>{"Urm IO error Permission denied"});
  const auto& notice = env.dialogs.Records().back();
  EXPECT_EQ(notice.Text, "Failed to create text file " + At("results.txt"));
  EXPECT_EQ(notice.Ms, 3000);
  EXPECT_TRUE(ResultsMemoChanged);
  EXPECT_TRUE(CloseAsks());

  // A second failure comes from a folder that does not exist. The reported name still has ".txt"
  // added, and the changed flag stays set.
  env.dialogs.ChooseFiles({At("missing folder/results")});
  C<Button>("SaveResultsAsFileBtn").Click();
  EXPECT_EQ(env.dialogs.Records().back().Text, "Failed to create text file " + At("missing folder/results.txt"));
  EXPECT_TRUE(ResultsMemoChanged);
}

// Copy leaves the text in the memo. CopyDataMemoBtn copies and then empties it. ClearJotterBtn
// empties it without touching the clipboard. All three clear the header flag and leave nothing to
// save.
TEST_F(ResultsMemoTest, CopyKeepsTheTextCutAndClearEmptyItAndNoneLeavesACloseQuestion) {
  const struct {
    const char* button;
    bool keepsText;
    const char* clipboard;
  } cases[] = {
      {"CopyResultsBtn", true, "one\r\ntwo\r\n"},
      {"CopyDataMemoBtn", false, "one\r\ntwo\r\n"},
      {"ClearJotterBtn", false, "untouched"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    DataMemo().SetText("one\r\ntwo\r\n");
    // Set before each click, so the later check shows that the button itself cleared it.
    EditLogHeaderWritten = true;
    // Preset so that the clear case proves the clipboard was not written.
    env.clipboard.SetText("untouched");
    C<Button>(c.button).Click();
    EXPECT_EQ(env.clipboard.Text(), c.clipboard);
    EXPECT_EQ(DataMemo().Lines().Count(), c.keepsText ? 2 : 0);
    EXPECT_FALSE(EditLogHeaderWritten);
    EXPECT_FALSE(CloseAsks());
  }
}

TEST_F(ResultsMemoTest, TheTimeUnderThePointerGoesInUnderItsTitlesEachTime) {
  Open(1, files::ftVN1, files::tyAvFreq);
  Open(2, files::ftVN3, files::tyAvFreq);
  files::Fs[2].ShortName = "pier1.VN3";
  Unit(td1Ms);  // 200 ticks a pixel
  const files::tRecTime start{testsupport::MinuteOf(2024, 3, 5, 14, 7), 0};
  files::ScreenEndTime = files::RecTimeAdd(start, ScreenSpan);
  // The middle of slot 2's band picks that file, so its ShortName starts the row.
  RightClickY = (files::Fs[2].FileYTop + files::Fs[2].FileYbottom) / 2;
  // 100 px at 200 ticks a pixel is 20,000 ticks past the screen start. The row reads 100000
  // microseconds and ".1" seconds, which is 5 us a tick.
  RightClickX = DisplayLeft + 100;

  env.dialogs.Answer(mrNo);
  TF_PutTimeIntoResultsMemoClick(tf.get());
  EXPECT_EQ(env.dialogs.Messages(),
            std::vector<std::string>{"File name and time put in Results. Do you wish to add a note?"});
  EXPECT_FALSE(C<PageControl>("pp").Visible());
  // A second put, called directly, adds the title again and then the row. That makes four lines,
  // and it leaves the menu page showing its Results sheet.
  TF_PutTimeIntoJotter({DisplayLeft + 100, 0}, true);
  const std::string title = "File\tDateTime\tMinute since start 1900\tMicrosecs in minute\tnote";
  const std::string row = "pier1.VN3\t05/03/2024 14:07:00.1\t" + std::to_string(start.Mn) + "\t100000\t:";
  EXPECT_EQ(DataMemo().Lines().Lines(), (std::vector<std::string>{title, row, title, row}));
  EXPECT_TRUE(ResultsMemoChanged);
  EXPECT_TRUE(C<PageControl>("pp").Visible());
  EXPECT_EQ(C<PageControl>("pp").ActivePage()->Name(), "Results");

  RightClickY = DisplayTop - 10;  // over no band: nothing
  TF_PutTimeIntoJotter({DisplayLeft + 100, 0}, true);
  // With no band under RightClickY nothing is added, and the memo keeps its four lines.
  EXPECT_EQ(DataMemo().Lines().Count(), 4);
}

// The name written is the band's ShortNameV, picked by RightClickY, and the clipboard stays
// untouched outside admin mode.
TEST_F(ResultsMemoTest, TheFileNameUnderTheLastRightClickGoesIntoTheMemo) {
  Open(1, files::ftVN1, files::tyAvFreq);
  Open(3, files::ftVN3, files::tyAvFreq);
  files::Fs[1].Name = "/data/pier1.VN1";
  files::Fs[3].ShortNameV = "pier1.VN3(v0)";
  RightClickY = (files::Fs[3].FileYTop + files::Fs[3].FileYbottom) / 2;
  env.clipboard.SetText("untouched");
  TF_PasteFileNameClick(tf.get());
  EXPECT_EQ(DataMemo().Lines().Lines(), std::vector<std::string>{"pier1.VN3(v0)"});
  EXPECT_EQ(env.clipboard.Text(), "untouched");
  EXPECT_TRUE(ResultsMemoChanged);

  // In admin mode File 1's full name also goes to the clipboard; the errors memo keeps its lines.
  files::AdminMode = true;
  C<Memo>("ErrorsMemo").Lines().Add("an earlier error");
  // Above the display no band is picked. In admin mode only slot 1's full Name reaches the
  // clipboard, and the memo keeps its single line.
  RightClickY = DisplayTop - 10;
  TF_PasteFileNameClick(tf.get());
  EXPECT_EQ(env.clipboard.Text(), "/data/pier1.VN1");
  EXPECT_EQ(C<Memo>("ErrorsMemo").Lines().Count(), 1);
  EXPECT_EQ(DataMemo().Lines().Count(), 1);
  files::AdminMode = false;
}

TEST_F(ResultsMemoTest, ThePopUpItemPutsTheFileNameIntoTheMemo) {
  Open(2, files::ftVN3, files::tyAvFreq);
  files::Fs[2].ShortNameV = "pier2.VN3(v1)";
  RightClickY = (files::Fs[2].FileYTop + files::Fs[2].FileYbottom) / 2;
  // The pop-up item named N8 runs the same put-file-name action as the direct call above.
  MenuItem& item = C<MenuItem>("N8");
  EXPECT_EQ(item.Caption, "Put file name into results memo");
  item.Click();
  EXPECT_EQ(DataMemo().Lines().Lines(), std::vector<std::string>{"pier2.VN3(v1)"});
}

TEST_F(ResultsMemoTest, TheOtherMemosAreCopiedAndCleared) {
  tf->Get<TabSheet>("UploadSheet").Add<Memo>("UploadMemo");  // the SD card page makes it in the program
  const struct {
    const char* memo;
    std::function<void()> trigger;
  } cases[] = {
      {"ErrorsMemo", [&] { C<Memo>("ErrorsMemo").DblClick(); }},
      {"ReportMemo2", [&] { C<Button>("CopyReport2Btn").Click(); }},
      {"UploadMemo", [&] { TF_CopyClearUploadMemoClick(tf.get()); }},
  };
  // Each trigger copies its memo's whole text, CR LF line ends included, to the clipboard and then
  // empties the memo.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.memo);
    C<Memo>(c.memo).SetText("line 1\r\nline 2\r\n");
    c.trigger();
    EXPECT_EQ(env.clipboard.Text(), "line 1\r\nline 2\r\n");
    EXPECT_EQ(C<Memo>(c.memo).Lines().Count(), 0);
  }
}

}  // namespace
}  // namespace displaytest
