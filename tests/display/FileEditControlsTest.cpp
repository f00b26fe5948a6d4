// The controls of the file edits in the main window: captions, design texts, where they stand and
// the handlers behind them; the start-up value of the date boxes; and one batch run in the real
// window's frame.

#include "FilePagesFixture.h"

#include "files/SharedState.h"

#include <algorithm>

using namespace platform;

namespace displaytest {
namespace {

// The fixture's SetUp creates the main window, so each test starts on a fresh window with its own
// scratch folder for the files it writes.
class FileEditControlsTest : public FilePagesTest {};

TEST_F(FileEditControlsTest, ControlsShowTheirCaptionsAndDesignTexts) {
  // Each case names a control, the tab sheet that must hold it and its caption.
  struct Case {
    const char* Name;
    const char* Page;
    const char* Caption;
  };
  const Case buttons[] = {
      {"CreateCroppedCopyBtn", "FilesAndDisplay", "Create new cropped copies of all open files"},
      {"SameTimeSpanCopiesBtn", "FilesAndDisplay", "Crop sync"},
      {"SaveEndpointsLbl", "FilesAndDisplay", "save selection end times"},
      {"DeleteEndPointsLbl", "FilesAndDisplay", "delete saved selection end times"},
      {"ChangeFileTimeBtn", "FilesAndDisplay", "Change start time"},
      {"AddMinsToStartBtn", "FilesAndDisplay", "Add m to start"},
      {"AddYrsToStartBtn", "FilesAndDisplay", "Add yr to start"},
      {"AutoCropBtn", "FileDetails", "Crop"},
      {"ClearMarksFromBatchBtn", "FileDetails", "Clear marks from batch"},
      {"AddSightingsDataBtn", "Results", "Add sightings to files"},
  };
  for (const Case& c : buttons) {
    auto& control = C<Control>(c.Name);
    EXPECT_EQ(control.Caption(), c.Caption) << c.Name;
    // This checks only that some click handler is attached, not what it does.
    EXPECT_TRUE(control.OnClick) << c.Name;
    // The walk goes up the parent chain to the first TabSheet, so a control nested in panels or
    // group boxes still counts as being on that page.
    Control* page = control.Parent();
    while (page && !dynamic_cast<TabSheet*>(page)) page = page->Parent();
    // The test stops here if no TabSheet was found, because the next line dereferences page.
    ASSERT_TRUE(page) << c.Name;
    EXPECT_EQ(page->Name(), c.Page) << c.Name;
  }
  EXPECT_EQ(C<CheckBox>("SearchDirectories").Caption(), "search directories");
  EXPECT_FALSE(C<CheckBox>("SearchDirectories").Checked());

  const std::pair<const char*, const char*> edits[] = {
      {"MinsToAddToStartEdit", "1"}, {"YrsToAddToStartEdit", "1"}, {"FileYearEdit", "2000"}, {"FileMonthEdit", "1"},
      {"FileDayEdit", "1"},          {"FileHrEdit", "9"},          {"FileMnEdit", "0"}};
  for (const auto& [name, text] : edits) EXPECT_EQ(C<Edit>(name).Text(), text) << name;
  // The date boxes and their two readout labels must sit directly in ReadLiskpanel, not deeper in
  // nested panels.
  for (const char* box : {"FileYearEdit", "FileMonthEdit", "FileDayEdit", "FileHrEdit", "FileMnEdit", "MinInBoxesLbl",
                          "TimeInBoxesLbl"})
    EXPECT_EQ(C<Control>(box).Parent()->Name(), "ReadLiskpanel") << box;

  // Start-up has read the boxes once, and then starts with no start minute.
  EXPECT_EQ(C<Label>("MinInBoxesLbl").Caption(), "52597980");
  // The captions still show the start-up reading while BoxesStartMin is zero.
  EXPECT_EQ(C<Label>("TimeInBoxesLbl").Caption(), "1/1/2000 09:00");
  EXPECT_EQ(files::BoxesStartMin, 0);
  // Typing a year re-reads the boxes, so the time caption and BoxesStartMin both follow the edit
  // at once.
  C<Edit>("FileYearEdit").SetText("2024");
  EXPECT_EQ(C<Label>("TimeInBoxesLbl").Caption(), "1/1/2024 09:00");
  EXPECT_EQ(files::BoxesStartMin, testsupport::MinuteOf(2024, 1, 1, 9, 0));
}

TEST_F(FileEditControlsTest, CopiesAndSelectionsNeedAnOpenFile) {
  // With no file open these three controls are disabled, and opening one file into slot 1 enables
  // all of them.
  for (const char* name : {"CreateCroppedCopyBtn", "SaveEndpointsLbl", "DeleteEndPointsLbl"})
    EXPECT_FALSE(C<Control>(name).Enabled()) << name;
  OpenVn1(1);
  for (const char* name : {"CreateCroppedCopyBtn", "SaveEndpointsLbl", "DeleteEndPointsLbl"})
    EXPECT_TRUE(C<Control>(name).Enabled()) << name;
}

TEST_F(FileEditControlsTest, AdjustYScalesOpensTheNavigationPage) {
  const std::vector<MenuItem*> items = C<PopupMenu>("ZoomMenu").Items();
  // The item is found as the one right after SelectFile, so its position in ZoomMenu is checked
  // too; the assert keeps select + 1 safe to dereference.
  auto select = std::find_if(items.begin(), items.end(), [](MenuItem* i) { return i->Name() == "SelectFile"; });
  ASSERT_TRUE(select != items.end() && select + 1 != items.end());
  MenuItem& adjust = **(select + 1);
  EXPECT_EQ(adjust.Name(), "AdjustYscales1");
  EXPECT_EQ(adjust.Caption, "Adjust Y scales");
  auto& pp = C<PageControl>("pp");
  // Hiding the page control first shows that the click is what makes it visible.
  pp.Hide();
  adjust.Click();
  EXPECT_TRUE(pp.Visible());
  EXPECT_EQ(pp.ActivePage()->Name(), "dev");
}

// A batch in the window's own frame: the navigation comes back, the slots are closed and the
// Results page shows what was done.
TEST_F(FileEditControlsTest, AnAutoCropEndsInTheWindowsFrame) {
  // The flags of the following minutes are marked as set so that opening the file writes nothing
  // into it.
  testsupport::VnFile file{.Start = 100};
  file.Header.FollowingMinValsSet = true;
  file.Minutes.resize(2901);
  const auto path = testsupport::WriteVnFile(At("lone file01.VN1"), file).DataPath;
  // The dialog's answer is queued as Yes and the file chooser will return this path, so the batch
  // runs with no user.
  env.dialogs.Answer(mrYes);
  env.dialogs.ChooseFiles({path.string()});
  Click("AutoCropBtn");
  EXPECT_TRUE(std::filesystem::exists(At("lone file01 PART 1d .VN1")));
  // The last two numbers, 1440 and 1461, add up to the 2901 minutes written into the file.
  EXPECT_EQ(MemoLines("DataMemo").back(), "lone file01.VN1\t2901\t1440\t1461");
  EXPECT_EQ(C<Label>("BigLbl").Caption(), "completed          ");
  EXPECT_EQ(C<PageControl>("pp").ActivePage()->Name(), "Results");
  // After the batch, StartBtn is enabled again, BatchRunning is cleared and every slot is closed.
  EXPECT_TRUE(C<Button>("StartBtn").Enabled());
  EXPECT_FALSE(files::BatchRunning);
  EXPECT_EQ(files::NofOpenFiles, 0);
}

}  // namespace
}  // namespace displaytest
