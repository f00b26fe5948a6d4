// The file repair tools on the main window: "Verify File 1" with its repair box and record count,
// and "Redact open VN1s" beside the Results memo, run through their controls.

#include "FilePagesFixture.h"

#include "files/FileDialogs.h"
#include "files/Redaction.h"
#include "files/SharedState.h"

using namespace platform;
using testsupport::VnClick;
using testsupport::VnFile;

namespace displaytest {
namespace {

class FileRepairPageTest : public FilePagesTest {};

TEST_F(FileRepairPageTest, TheToolsShowTheirCaptionsHintsAndDefaults) {
  EXPECT_EQ(C<Label>("FileRepairLbl").Caption(), "File repair:");
  EXPECT_EQ(C<Label>("FileRepairLbl").Hint(),
            "These utilities are rarely needed now, but can identify and repair some file defects");
  EXPECT_EQ(C<Button>("VerifyBtn").Caption(), "Verify File 1");
  EXPECT_EQ(C<CheckBox>("RepairChk").Hint(), "correct errors from missing time stamps");
  EXPECT_FALSE(C<CheckBox>("RepairChk").Checked());
  EXPECT_EQ(C<Edit>("NewTimeStampAfter").Text(), "16000");
  EXPECT_EQ(C<Edit>("NewTimeStampAfter").Hint(),
            " insert a time stamp if there is a time reversal after this number of records 16384 is the maximum "
            "number of records.");
  EXPECT_EQ(C<Button>("RedactFileBtn").Caption(), "Redact open VN1s");
  EXPECT_EQ(C<Button>("RedactFileBtn").Parent(), &C<TabSheet>("Results"));
}

// With repairs ticked, the click back in time becomes a minute record; the filters the user had
// are back afterwards and the Results page shows the report.
TEST_F(FileRepairPageTest, VerifyRepairsFile1ThroughItsControls) {
  VnFile file;
  file.Minutes.resize(2);
  file.Minutes[0].Items = testsupport::Items(VnClick{.Tick = 900}, VnClick{.Tick = 1000}, VnClick{.Tick = 50});
  const auto path = Vn("site.VN1", file);
  Open(path, 1);
  const std::vector<uint8_t> before = Bytes(path);
  C<Edit>("MinKHzEdit").SetText("40");
  const files::tFilterState filters = files::Filters;
  C<CheckBox>("RepairChk").SetChecked(true);
  C<Edit>("NewTimeStampAfter").SetText("2");
  Click("VerifyBtn");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Errors found. See Results"});
  EXPECT_EQ(MemoLines("DataMemo").front(), "TimeStamp added at minute 1 after 4 records");
  EXPECT_EQ(files::Filters, filters);
  EXPECT_EQ(C<PageControl>("pp").ActivePage(), &C<TabSheet>("Results"));
  EXPECT_EQ(files::Fs[1].MinStartsWritten, 3);
  EXPECT_TRUE(C<Button>("VerifyBtn").Enabled());
  EXPECT_NE(Bytes(path), before);
}

// The periods typed into the Results memo give a copy beside File 1, which the open dialog then names.
TEST_F(FileRepairPageTest, RedactionWorksFromTheResultsMemo) {
  VnFile file;
  file.Start = testsupport::MinuteOf(2024, 3, 5, 12, 0);
  file.Minutes.resize(20);
  const auto path = Vn("harbour.VN1", file);
  Open(path, 1);
  auto& memo = C<Memo>("DataMemo");
  memo.Lines().Add("Harbour");
  memo.Lines().Add("05/03/24 1205Z-1210Z");
  Click("RedactFileBtn");
  const std::string copy = files::RedactedCopyName(path.string());
  EXPECT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(C<OpenDialog>("OpenDialog").FileName, copy);
  EXPECT_EQ(MemoLines("DataMemo").back(), "Minutes redacted= 6");
  EXPECT_TRUE(C<Button>("VerifyBtn").Enabled()) << "the buttons are back after the job";
}

}  // namespace
}  // namespace displaytest
