// The batch run driven headless through the Trains page: the checks before it starts, the choice
// of files, the files it passes over, a file that fails, a stop, and the result table it leaves in
// the Results memo.

#include <functional>
#include <string>
#include <vector>

#include "PageFixture.h"
#include "classifier/BatchRun.h"
#include "classifier/ClassifierRun.h"
#include "classifier/DerivativesExport.h"
#include "display/State.h"
#include "files/FileDialogs.h"
#include "support/FileImage.h"

namespace classifier {
namespace {

using namespace platform;

// Adds two helpers to PageTest for reading back the train file that a batch leaves beside each VN1
// file.
class BatchRunTest : public PageTest {
 protected:
  // Byte `at` of a file, -1 when it cannot be read.
  static int ByteOf(const fs::path& p, size_t at) {
    const std::vector<uint8_t> b = ts::ReadBytes(p);
    // A position at or past the end of what was read gives -1 rather than an out-of-range read, so
    // a check against an unwritten file fails plainly.
    return at < b.size() ? b[at] : -1;
  }
  // The path is copied before its extension is replaced, so a.VN1 gives a.VN3 in the same folder
  // and the caller's path is unchanged.
  static fs::path Vn3Of(const fs::path& vn1) { return fs::path(vn1).replace_extension(".VN3"); }
};

TEST_F(BatchRunTest, AnExclusionBandOtherThanTheDefaultsIsAskedAbout) {
  // Each case gives the band's two texts, the dialog answers in the order they are scripted, the
  // number of questions expected, whether a train file appears, and the upper edit's text
  // afterwards.
  struct Case {
    const char* above;
    const char* below;
    std::vector<int> answers;
    int questions;
    bool processed;
    const char* aboveAfter;
  };
  // The band 0/18 and the band 0/0 are not asked about. For 5/18, Yes keeps 5; No then Yes resets
  // the upper value to 0 and runs; two Noes keep 5 and process nothing.
  const Case cases[] = {
      {"0", "18", {}, 0, true, "0"},
      {"0", "0", {}, 0, true, "0"},
      {"5", "18", {mrYes}, 1, true, "5"},
      {"5", "18", {mrNo, mrYes}, 2, true, "0"},
      {"5", "18", {mrNo, mrNo}, 2, false, "5"},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.above) + "/" + c.below + " answers " + std::to_string(c.answers.size());
    const fs::path vn1 = WriteVn1("band.VN1");
    // The old train file is removed so that its existence afterwards shows that this case
    // processed the file.
    fs::remove(Vn3Of(vn1));
    E("TDAExcludeAboveEdit").SetText(c.above);
    E("TDAExcludeBelowEdit").SetText(c.below);
    Dialogs().ClearRecords();
    for (int a : c.answers) Dialogs().Answer(a);
    // Files are scripted only for cases that reach the file dialog, so the final ScriptDone check
    // finds nothing left unused.
    if (c.processed) Dialogs().ChooseFiles({vn1.string()});
    C<Button>("FindTrainsInBatchBtn").Click();
    const std::vector<std::string> asked = Questions();
    ASSERT_EQ(static_cast<int>(asked.size()), c.questions) << label;
    if (c.questions > 0) {
      EXPECT_EQ(asked[0], std::string("You have a frequency exclusion band set from ") + c.above + " to " + c.below +
                              "   Do you wish to continue with this")
          << label;
    }
    EXPECT_EQ(fs::exists(Vn3Of(vn1)), c.processed) << label;
    EXPECT_EQ(E("TDAExcludeAboveEdit").Text(), c.aboveAfter) << label;
    // Byte 471 of the train file must equal the upper band value the run used, so a reset to 0
    // reaches the file as well as the edit.
    if (c.processed) { EXPECT_EQ(ByteOf(Vn3Of(vn1), 471), std::stoi(c.aboveAfter)) << label; }
    if (!c.processed) {
      // A refused run leaves the Files page active.
      EXPECT_EQ(C<PageControl>("pp").ActivePage(), &C<TabSheet>("FilesAndDisplay")) << label;
    }
    EXPECT_TRUE(Dialogs().ScriptDone()) << label;
  }
}

TEST_F(BatchRunTest, EditsThatCannotServeRefuseTheBatchByName) {
  // Each case sets one edit to a text it cannot use and names part of the refusal message it must
  // cause.
  struct Case {
    const char* edit;
    const char* text;
    const char* refusal;  // part of the message
  };
  const Case cases[] = {
      {"TNsensitivityEdit", "x", "'sensitivity level' (TNsensitivityEdit 'x') must be a whole number from -99999 to 99999"},
      {"TNsensitivityEdit", "100000", "(TNsensitivityEdit '100000') must be a whole number"},
      {"GoodRateThresholdEdit", "", "GoodRateThresholdEdit ''"},
      {"WUTSclstrLimitEdit", "3a", "WUTSclstrLimitEdit '3a'"},
      {"UpperTrnAvAmpForWUTSedit", "", "UpperTrnAvAmpForWUTSedit ''"},
      {"TDAMinLimEdit", "1e3", "TDAMinLimEdit '1e3'"},
      {"TNMinsOFFedit", "-1", "'MinsOFF' (TNMinsOFFedit '-1') must be a whole number from 0 to 9"},
      {"TdaNcycMinEdit", "two", "TdaNcycMinEdit 'two'"},
      {"TDAExcludeAboveEdit", "x", "TDAExcludeAboveEdit 'x'"},
      {"TDAExcludeBelowEdit", "x", "TDAExcludeBelowEdit 'x'"},
      {"TDAmaxKHZEdit", "255", "'include only frequencies below' (TDAmaxKHZEdit '255') must be a whole number from -99999 to 254"},
      {"TDAMinKHZEdit", "", "TDAMinKHZEdit ''"},
      {"TdaSPLminEdit", "0", "'Min amplitude' (TdaSPLminEdit '0') must be a whole number from 1 to 99999"},
      {"NBHFminusRangeEdit", "61", "The wide NBHF band"},
      {"NBHFplusRangeEdit", "68", "(-2 to 256 kHz)"},
  };
  const fs::path vn1 = WriteVn1("refused.VN1");
  for (const Case& c : cases) {
    // The design-time text is kept so that each case can restore it and one refusal does not cause
    // the next.
    const std::string design = E(c.edit).Text();
    // For the plus range, the minus range is first set to 61, so the batch is given the pair 61
    // and 68.
    if (std::string(c.edit) == "NBHFplusRangeEdit") E("NBHFminusRangeEdit").SetText("61");
    E(c.edit).SetText(c.text);
    Dialogs().ClearRecords();
    C<Memo>("DataMemo").Lines().Clear();
    C<Button>("FindTrainsInBatchBtn").Click();
    // There must be exactly one message. It names the refusal and says no files were processed,
    // while an empty Results memo and no train file show the batch never began.
    ASSERT_EQ(Messages().size(), 1u) << c.edit;
    EXPECT_NE(Messages()[0].find(c.refusal), std::string::npos) << Messages()[0];
    EXPECT_NE(Messages()[0].find("No files were processed"), std::string::npos) << c.edit;
    EXPECT_TRUE(Results().empty()) << c.edit << ": the batch did not start";
    EXPECT_FALSE(fs::exists(Vn3Of(vn1))) << c.edit;
    E(c.edit).SetText(design);
    // Both range cases change the minus range, so it is put back to 18 after every case.
    E("NBHFminusRangeEdit").SetText("18");
  }
}

// Three edits left empty still let the batch run, and the train file holds their fallback values:
// 4 at byte 482, 0 at byte 478 and 10 at byte 470.
TEST_F(BatchRunTest, EditsWithAFallbackServeEmpty) {
  const fs::path vn1 = WriteVn1("fallback.VN1");
  for (const char* name : {"NBHFpkAtEdit", "NBHFboostEdit", "TdaSPLminEdit"}) E(name).SetText("");
  RunBatch({vn1});
  EXPECT_EQ(ByteOf(Vn3Of(vn1), 482), 4) << "peak cycle";
  EXPECT_EQ(ByteOf(Vn3Of(vn1), 478), 0) << "NBHF boost";
  EXPECT_EQ(ByteOf(Vn3Of(vn1), 470), 10) << "minimum amplitude";
}

// A 400-byte file is reported too small, while one byte more passes the size check and then fails
// to open, so 400 lies at or under the cut-off and 401 above it.
TEST_F(BatchRunTest, SmallAndMissingFilesArePassedOverAndAFileThatDoesNotOpenIsNamed) {
  const fs::path small = dir / "small.VN1", larger = dir / "larger.VN1";
  ts::WriteBytes(small, std::vector<uint8_t>(400, 7));
  ts::WriteBytes(larger, std::vector<uint8_t>(401, 7));
  // "gone.VN1" is never written, so its size cannot be read.
  const fs::path vn1 = WriteVn1("good.VN1"), gone = dir / "gone.VN1";
  RunBatch({small, larger, gone, vn1});
  EXPECT_TRUE(Contains(Results(), small.string() + "\t too small to contain a train"));
  EXPECT_TRUE(Contains(Results(), gone.string() + "\tnot processed: its size could not be read"));
  EXPECT_FALSE(Contains(Results(), larger.string() + "\t too small"));
  EXPECT_TRUE(Contains(Messages(), larger.string() + " not opened successfully"));
  EXPECT_TRUE(Contains(Results(), larger.string() + "\tnot opened: not processed"));
  // None of these failures stops the batch, and the good file listed after them is still
  // classified.
  EXPECT_TRUE(fs::exists(Vn3Of(vn1))) << "the batch goes on";
  EXPECT_FALSE(fs::exists(Vn3Of(small)));
  EXPECT_FALSE(fs::exists(Vn3Of(larger)));
}

// Existing train files, one with a lowercase extension, are left byte for byte, and the Results
// memo holds only the header row.
TEST_F(BatchRunTest, FilesAlreadyClassifiedArePassedOverWhenAsked) {
  const fs::path a = WriteVn1("a.VN1"), b = WriteVn1("b.VN1");
  const std::vector<uint8_t> done(2000, 9);
  ts::WriteBytes(dir / "a.vn3", done);  // found in any letter case
  ts::WriteBytes(dir / "b.VN3", done);
  C<CheckBox>("SkipIfVN3Exists").SetChecked(true);
  // The end estimate as the window shows it after each file.
  std::vector<std::string> estimates;
  int pumps = 0;
  // The watcher reposts itself on each message pump and records every new end-estimate text while
  // the train finder is busy. Reposting stops after 10,000 pumps so that it cannot run forever.
  std::function<void()> watch = [&] {
    const std::string& shown = C<Label>("ScreenStartTimeLbl").Caption();
    if (files::TrainFinderBusy && (estimates.empty() || estimates.back() != shown)) estimates.push_back(shown);
    if (++pumps < 10'000) Post(watch);
  };
  Post(watch);
  RunBatch({a, b});
  EXPECT_EQ(ts::ReadBytes(dir / "a.vn3"), done);
  EXPECT_EQ(ts::ReadBytes(dir / "b.VN3"), done);
  EXPECT_EQ(Results(), std::vector<std::string>{kBatchResultHeader});
  ASSERT_FALSE(estimates.empty());
  // Both files are skipped, yet the last estimate still counts them and shows file 2 of 2 with no
  // per-file end.
  EXPECT_EQ(estimates.back(), "    All end: File 2 of 2        File ends: ");
}

TEST_F(BatchRunTest, AFileThatFailsEndsTheBatch) {
  const fs::path a = WriteVn1("a.VN1"), b = WriteVn1("b.VN1"), c = WriteVn1("c.VN1");
  // A folder named b.VN3 keeps the second file's train file from being made.
  fs::create_directory(dir / "b.VN3");  // the train file cannot be made
  RunBatch({a, b, c});
  EXPECT_TRUE(fs::exists(Vn3Of(a)));
  EXPECT_FALSE(fs::exists(Vn3Of(c))) << "no file after the failure";
  EXPECT_TRUE(Contains(Messages(), "Aborted or error in processing b.VN1"));
  EXPECT_TRUE(Contains(Results(), "b.VN1 not classified"));
  const std::vector<std::string> results = Results();
  ASSERT_GE(results.size(), 4u);
  // The last row is the abort banner indented by 88 blanks, after three empty rows.
  EXPECT_EQ(results.back(), std::string(88, ' ') + "X ---------   Process aborted  --------- X");
  EXPECT_EQ(std::vector<std::string>(results.end() - 4, results.end() - 1), std::vector<std::string>(3, ""));
  EXPECT_EQ(C<Label>("CurrentActivityLbl").Caption(),
            "TalvoF classification completed. Summary on Results page.  Process aborted");
  // After the abort the busy flags are cleared and the button is enabled again, so another batch
  // can start.
  EXPECT_FALSE(files::TrainFinderBusy);
  EXPECT_FALSE(files::BatchRunning);
  EXPECT_TRUE(C<Button>("FindTrainsInBatchBtn").Enabled());
}

TEST_F(BatchRunTest, AStoppedBatchNamesTheFileAndKeepsItsEarlierTrainFile) {
  const fs::path a = WriteVn1("a.VN1", 12), b = WriteVn1("b.VN1", 12), c = WriteVn1("c.VN1", 12);
  const std::vector<uint8_t> earlier(3000, 0x5A);
  ts::WriteBytes(Vn3Of(b), earlier);
  // The user presses stop while the second file's minutes are read.
  std::function<void()> press = [&] {
    // The stop is requested only once slot 1 holds b.VN1 and at least two of its minutes have been
    // reached. Until then the check reposts itself on the next pump.
    if (files::Fs[1].Open && files::Fs[1].ShortName == "b.VN1" && MinuteIdx >= 2)
      files::StopRequested = true;
    else
      Post(press);
  };
  Post(press);
  RunBatch({a, b, c});
  EXPECT_TRUE(fs::exists(Vn3Of(a)));
  // The earlier b.VN3 stays byte for byte, and c.VN1 is never reached.
  EXPECT_EQ(ts::ReadBytes(Vn3Of(b)), earlier);
  EXPECT_FALSE(fs::exists(Vn3Of(c)));
  EXPECT_TRUE(Contains(Results(), "User ended process. No VN3 file was written for b.VN1; an earlier VN3 file is unchanged"));
  EXPECT_FALSE(Contains(Results(), "discard"));
  EXPECT_TRUE(Contains(Results(), "X ---------   Process aborted  --------- X"));
  EXPECT_EQ(C<Label>("CurrentActivityLbl").Caption(),
            "TalvoF classification completed. Summary on Results page.  Process aborted");
  // The stop request is cleared when the batch ends, so the next run does not stop at once.
  EXPECT_FALSE(files::StopRequested);
}

TEST_F(BatchRunTest, TheResultTableReadsAsOneRowOfThirtyTwoColumnsPerFile) {
  // Two files of 2 and 3 logging minutes, with MinsOFF at 1, give a header row and one row per
  // file, each of 32 fields.
  const fs::path a = WriteVn1("a.VN1", 2), b = WriteVn1("b.VN1", 3);
  E("TNMinsOFFedit").SetText("1");
  RunBatch({a, b});
  const tRows rows = ReadAsCsv(C<Memo>("DataMemo").Text());
  ASSERT_EQ(rows.size(), 3u) << ::testing::PrintToString(Results());
  for (const auto& row : rows) EXPECT_EQ(row.size(), 32u) << ::testing::PrintToString(row);
  EXPECT_EQ(rows[0].front(), "Path");
  EXPECT_EQ(rows[0].back(), "process mins");
  for (size_t r = 1; r < 3; ++r) {
    // The folder field ends with a slash and the next field holds the train file's name, so path
    // and name are separate columns.
    EXPECT_EQ(rows[r][0], dir.Path().string() + "/");
    EXPECT_EQ(rows[r][1], r == 1 ? "a.VN3" : "b.VN3");
    EXPECT_EQ(rows[r][4], r == 1 ? "2" : "3") << "logging minutes";
    EXPECT_EQ(rows[r][28], "1") << "classifier";
    EXPECT_EQ(rows[r][29], "1") << "minutes skipped";
    EXPECT_EQ(rows[r][30], "5/3/2024 14:07") << "date";
  }
  // The window after the batch.
  EXPECT_EQ(C<PageControl>("pp").ActivePage(), &C<TabSheet>("Results"));
  EXPECT_EQ(C<Label>("CurrentActivityLbl").Caption(), "TalvoF classification completed. Summary on Results page");
  EXPECT_EQ(app().Title(), "Vorn completed");
  EXPECT_FALSE(C<CheckBox>("IgnoreFilters").Checked());
  EXPECT_FALSE(program->env.keepAwake.Awake());
  EXPECT_FALSE(files::Fs[1].Open);
}

// The first run takes a preset list without showing any file dialog and clears the preset flag.
// The second run, with SearchDirectories ticked, walks a chosen folder and its subfolders and also
// finds a lowercase .vn1.
TEST_F(BatchRunTest, APresetListIsTakenWithoutAskingAndAFolderWithItsSubFolders) {
  const fs::path a = WriteVn1("a.VN1");
  fs::create_directory(dir / "sub");
  const fs::path b = ts::WriteVnFile(dir / "sub" / "b.vn1", [] {
                       ts::VnFile f;
                       f.Header.FollowingMinValsSet = true;
                       f.Minutes = {{.Items = {ts::VnClick{.Tick = 1000}}}};
                       return f;
                     }()).DataPath;
  files::MainOpenDialog().Files = {a.string()};
  display::UsePresetFileList = true;
  C<Button>("FindTrainsInBatchBtn").Click();
  EXPECT_TRUE(fs::exists(Vn3Of(a)));
  EXPECT_FALSE(display::UsePresetFileList);
  for (const auto& r : Dialogs().Records()) EXPECT_NE(r.What, HeadlessDialogs::Kind::OpenFile);

  // The first run's train file is removed so that the second run's work on a.VN1 can be seen.
  fs::remove(Vn3Of(a));
  C<CheckBox>("SearchDirectories").SetChecked(true);
  Dialogs().ChooseFolder(dir.Path().string());
  C<Button>("FindTrainsInBatchBtn").Click();
  EXPECT_TRUE(fs::exists(Vn3Of(a)));
  EXPECT_TRUE(fs::exists(fs::path(b).replace_extension(".VN3")));
  // Each file found by the folder walk gets an "on list" row.
  EXPECT_TRUE(Contains(Results(), a.string() + "\ton list"));
  EXPECT_TRUE(Contains(Results(), b.string() + "\ton list"));
}

// The derivatives export as it drives the batch: what the batch tells it, file by file.
struct RecordingExport : TDerivativesWriter {
  void WriteDerivativesLine(int32_t) override {}
  void BatchStarted() override { calls.push_back("started"); }
  bool OneFilePerInput() const override { return true; }
  // Only a file named done.VN1 counts as already exported, and only announced checks are recorded.
  bool AlreadyExported(const std::string& path, int32_t i, int32_t n, bool announce) override {
    const bool done = fs::path(path).filename() == "done.VN1";
    if (announce && done) calls.push_back("already " + std::to_string(i) + " of " + std::to_string(n));
    return done;
  }
  bool BeginFile(const std::string& path, int32_t i, int32_t n) override {
    calls.push_back("begin " + fs::path(path).filename().string() + " " + std::to_string(i) + " of " + std::to_string(n));
    return true;
  }
  // Records whether the file finished or ended part way.
  void EndFile(bool completed) override { calls.push_back(completed ? "end" : "end part way"); }
  void Stop(const std::string& text) override { calls.push_back("stop " + text); }
  std::vector<std::string> calls;
};

// The first batch passes over done.VN1 as "already 1 of 2" and exports next.VN1. The second, with
// the file dialog cancelled, starts and is stopped because no files were chosen.
TEST_F(BatchRunTest, TheDerivativesExportIsToldOfEachFile) {
  const fs::path done = WriteVn1("done.VN1"), next = WriteVn1("next.VN1");
  RecordingExport exporter;
  DerivativesWriter = &exporter;
  DerivativesExportOn = true;
  RunBatch({done, next});
  Dialogs().CancelNext();
  C<Button>("FindTrainsInBatchBtn").Click();
  // The global flag and pointer are cleared right after the runs, since the recording exporter is
  // local and would be left dangling for later tests.
  DerivativesExportOn = false;
  DerivativesWriter = nullptr;
  EXPECT_FALSE(fs::exists(Vn3Of(done))) << "the export holds it already";
  EXPECT_TRUE(fs::exists(Vn3Of(next)));
  EXPECT_EQ(exporter.calls, (std::vector<std::string>{"started", "already 1 of 2", "begin next.VN1 2 of 2", "end",
                                                      "started", "stop Export stopped. No VN1 files selected for export"}));
}

TEST_F(BatchRunTest, NothingStartsWhileAnotherJobRuns) {
  // Each busy flag alone blocks the button: with it set, the click asks nothing, shows nothing and
  // adds no result. The flag is cleared before the next one is tried.
  for (bool* busy : {&files::BatchRunning, &files::FileMappingInProgress, &files::TrainFinderBusy}) {
    *busy = true;
    Dialogs().ClearRecords();
    C<Button>("FindTrainsInBatchBtn").Click();
    *busy = false;
    EXPECT_TRUE(Dialogs().Records().empty()) << "nothing asked, nothing shown";
    EXPECT_TRUE(Results().empty());
  }
}

}  // namespace
}  // namespace classifier
