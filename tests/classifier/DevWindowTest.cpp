// The developer window as the program makes it, its converter and its settings, and the file
// warnings' batch that reads its ForceRiskRevision box.

#include <string>
#include <vector>

#include "PageFixture.h"
#include "classifier/BatchRun.h"
#include "files/NeighbourServices.h"
#include "support/FileImage.h"
#include "support/LayoutFits.h"

namespace classifier {
namespace {

using namespace platform;

using DevWindowTest = PageTest;

// Checks the window as the program builds it: hidden, with its design caption, the texts and
// length limits of its edits, its control captions, a code memo with text, and a layout in which
// its controls fit.
TEST_F(DevWindowTest, TheWindowStartsHiddenWithItsDesignTexts) {
  Form& dev = Dev();
  EXPECT_FALSE(dev.Visible());
  EXPECT_EQ(dev.Caption(), "DevF");
  const std::pair<const char*, const char*> edits[] = {{"PeakDetectionModeEdit", "0"},
                                                       {"MinNrecsForModalPRFEdit", "500"},
                                                       {"MinModalPeakForSocialEdit", "500"},
                                                       {"Number1Edit", "0"},
                                                       {"Number2Edit", "255"}};
  // Each check streams the edit's name, so a failing line points at the edit whose text differs.
  for (const auto& [name, text] : edits) EXPECT_EQ(dev.Get<Edit>(name).Text(), text) << name;
  EXPECT_EQ(dev.Get<Edit>("PeakDetectionModeEdit").MaxLength(), 1);
  EXPECT_EQ(dev.Get<Edit>("MinNrecsForModalPRFEdit").MaxLength(), 3);
  const std::pair<const char*, const char*> captions[] = {
      {"ForceRiskRevision", "ForceRiskRevision"}, {"ErrorsAsMessages", "report errors"},
      {"ShowOnlyEchoes", "show only echoes"},     {"ExportMinuteRecords", "ExportMinuteRecords"},
      {"compressLbl", "compress"},                {"expandlbl", "expand"},
      {"TabulateDaysBtn", "Tabulate days"},       {"AddICIslopesBtn", "AddICIslopeValues to File 1"}};
  for (const auto& [name, caption] : captions) EXPECT_EQ(dev.Get<Control>(name).Caption(), caption) << name;
  EXPECT_FALSE(dev.Get<Memo>("CodeMemo").Text().empty());
  EXPECT_TRUE(testsupport::LayoutFits(dev));
}

TEST_F(DevWindowTest, TheBoxesSetWhatTheReadersConsult) {
  const std::pair<const char*, bool*> boxes[] = {{"ErrorsAsMessages", &files::ErrorsAsMessages},
                                                 {"ShowOnlyEchoes", &files::ShowOnlyEchoes},
                                                 {"ExportMinuteRecords", &files::ExportMinuteRecords}};
  // Each box is ticked and then cleared, and the global flag in files must follow it both ways; a
  // box that set its flag on tick but never cleared it would fail the second check.
  for (const auto& [name, value] : boxes) {
    Dev().Get<CheckBox>(name).SetChecked(true);
    EXPECT_TRUE(*value) << name;
    Dev().Get<CheckBox>(name).SetChecked(false);
    EXPECT_FALSE(*value) << name;
  }
}

// Compress reads Number1Edit and writes the compact code into Number2Edit; expand reads
// Number2Edit and writes the number back into Number1Edit.
TEST_F(DevWindowTest, TheConverterTurnsNumbersIntoCompactCodesAndBack) {
  Edit& number = Dev().Get<Edit>("Number1Edit");
  Edit& code = Dev().Get<Edit>("Number2Edit");
  Control& compress = Dev().Get<Control>("compressLbl");
  Control& expand = Dev().Get<Control>("expandlbl");
  // 16383 and 0 come back unchanged while 20000 becomes a different code, so values on both sides
  // of that change are round-tripped.
  const std::pair<const char*, const char*> pairs[] = {{"20000", "35268"}, {"16383", "16383"}, {"0", "0"}};
  for (const auto& [value, compact] : pairs) {
    number.SetText(value);
    compress.Click();
    EXPECT_EQ(code.Text(), compact) << value;
    // Overwriting the number with "1" before expanding means the check proves that expand restored
    // the value, not that the old text stayed.
    number.SetText("1");
    expand.Click();
    EXPECT_EQ(number.Text(), value) << compact;
  }
  // A negative number and one with trailing letters are both refused: the click fails (RunEvent
  // returns false), exactly one message is shown, and neither edit changes, so the code "7" set
  // just before stays.
  for (const char* refused : {"-1", "12x"}) {
    number.SetText(refused);
    code.SetText("7");
    // Clearing the records first lets Messages() count only the message for this input.
    Dialogs().ClearRecords();
    EXPECT_FALSE(RunEvent([&] { compress.Click(); })) << refused;
    EXPECT_EQ(Messages().size(), 1u) << refused;
    EXPECT_EQ(number.Text(), refused);
    EXPECT_EQ(code.Text(), "7");
  }
}

// Analysis services that record each sender passed to TF_TabulateDays and ignore grid-file starts.
class RecordingAnalysis : public files::TAnalysisServices {
 public:
  void TF_StartGridFileClick(Object*) override {}
  void TF_TabulateDays(Object* Sender) override { senders.push_back(Sender); }
  std::vector<Object*> senders;
};

// With no analysis services installed the click reaches the program's own day table; once
// RecordingAnalysis is installed, the click is forwarded exactly once with the main form F as
// sender.
TEST_F(DevWindowTest, TabulateDaysIsTheAnalysesDayTable) {
  Dev().Get<Button>("TabulateDaysBtn").Click();
  // The program's day table asks for its files first.
  EXPECT_EQ(Messages(), std::vector<std::string>{"No Files selected"});
  RecordingAnalysis analysis;
  files::SetAnalysisServices(&analysis);
  Dev().Get<Button>("TabulateDaysBtn").Click();
  // Set back to null right after the click, so the local object, gone at the end of the test, is
  // not left installed for later tests.
  files::SetAnalysisServices(nullptr);
  EXPECT_EQ(analysis.senders, std::vector<Object*>{&program->F()});
}

// ---- The file warnings' batch

class WarningsBatchTest : public PageTest {
 protected:
  // A train file with one NBHF train, at risk-reporting version `version`.
  fs::path WriteVn3(const std::string& name, uint8_t version) {
    ts::VnFile f;
    f.Type = ts::VnType::VN3;
    f.Header.FollowingMinValsSet = true;
    f.Header.UsedErrorVersion = version;
    f.Header.NBHFtargetMode = 120;
    ts::VnMinute m;
    // Five clicks 4000 ticks apart, each with AvPRF 40 and SpClass 0, make up the one train; an
    // empty minute follows it.
    for (int k = 0; k < 5; ++k)
      m.Items.push_back(ts::VnTrainClick{.Train = {.AvPRF = 40, .SpClass = 0}, .Click = {.Tick = 1000 + 4000 * k}});
    f.Minutes = {m, {}};
    return ts::WriteVnFile(dir / name, f).DataPath;
  }
  // Presses the main page's ApplyV2errorBtn, which starts the warnings batch.
  void Run() { C<Button>("ApplyV2errorBtn").Click(); }
};

TEST_F(WarningsBatchTest, ChosenFilesGetTheirWarningsAndFilesAtVersion2AreKeptUnlessForced) {
  const fs::path fresh = WriteVn3("fresh.VN3", 0), revised = WriteVn3("revised.VN3", 2);
  const fs::path missing = dir / "missing.VN3";
  C<CheckBox>("IgnoreFilters").SetChecked(true);
  // mrNo answers the question about searching directories, so the batch takes the chosen files
  // instead of a folder.
  Dialogs().Answer(mrNo);
  Dialogs().ChooseFiles({fresh.string(), revised.string(), missing.string()});
  Run();
  const std::vector<std::string> r = Results();
  ASSERT_EQ(r.size(), 4u) << ::testing::PrintToString(r);
  EXPECT_EQ(r[0], BatchResultHeader(26));
  // A data row starts with the folder path ending in a slash, a tab and the file name.
  EXPECT_EQ(r[1].find(dir.Path().string() + "/\tfresh.VN3\t"), 0u) << r[1];
  EXPECT_EQ(ReadAsCsv(r[1]).at(0).size(), 26u);
  EXPECT_EQ(r[2], revised.string() + "\talready has risk reporting version 2");
  EXPECT_EQ(r[3], "ERROR\t\t" + missing.string());
  // After the run, byte 63 of the fresh file reads 2, while byte 241 of the file written at
  // version 2 stays 0.
  EXPECT_EQ(ts::ReadBytes(fresh).at(63), 2);
  EXPECT_EQ(ts::ReadBytes(revised).at(241), 0) << "left as it was";
  EXPECT_EQ(Questions(), std::vector<std::string>{"Do you wish to search directories"});
  // IgnoreFilters is expected to be back at its earlier state once the tally is done.
  EXPECT_TRUE(C<CheckBox>("IgnoreFilters").Checked()) << "as it was before the tally";
  C<CheckBox>("IgnoreFilters").SetChecked(false);

  // Second run: with ForceRiskRevision ticked, the file already at version 2 gets a data row
  // instead of the skip line.
  Dev().Get<CheckBox>("ForceRiskRevision").SetChecked(true);
  // Clearing DataMemo leaves Results() with only this run's header and row.
  C<Memo>("DataMemo").Lines().Clear();
  Dialogs().Answer(mrNo);
  Dialogs().ChooseFiles({revised.string()});
  Run();
  ASSERT_EQ(Results().size(), 2u);
  EXPECT_EQ(Results()[1].find(dir.Path().string() + "/\trevised.VN3\t"), 0u) << Results()[1];
  // After the batch its running flag is down and slot 1 is closed, so nothing stays open for a
  // later batch.
  EXPECT_FALSE(files::BatchRunning);
  EXPECT_FALSE(files::Fs[1].Open);
}

// Answering yes and choosing the scratch folder reaches a.vn3 in its subfolder, despite the
// lower-case extension, and sets its byte 63 to 2.
TEST_F(WarningsBatchTest, AFolderIsSearchedWithItsSubFoldersAndCancelsWriteNothing) {
  fs::create_directory(dir / "deep");
  const fs::path a = WriteVn3("deep/a.vn3", 0);
  Dialogs().Answer(mrYes);
  Dialogs().ChooseFolder(dir.Path().string());
  Run();
  EXPECT_EQ(ts::ReadBytes(a).at(63), 2);

  // Two cancelled runs follow: the first answers yes and cancels the folder choice, the second
  // answers no and cancels the file choice; each must end with one timed notice shown for 3000 ms.
  Dialogs().ClearRecords();
  Dialogs().Answer(mrYes);
  Dialogs().CancelNext();
  Dialogs().Answer(mrNo);
  Dialogs().CancelNext();
  Run();
  Run();
  // Only timed dialogs are gathered, so the questions asked before each cancel stay out of the
  // list.
  std::vector<std::string> notices;
  for (const auto& rec : Dialogs().Records())
    if (rec.What == HeadlessDialogs::Kind::Timed) notices.push_back(rec.Text + " " + std::to_string(rec.Ms));
  EXPECT_EQ(notices, (std::vector<std::string>{"No directory selected 3000", "No Files selected 3000"}));
}

}  // namespace
}  // namespace classifier
