// "Update VN3 version" on the Trains page, the developer window's slope button and the editing
// controls, driven in the program's windows made headless.

#include <algorithm>
#include <string>
#include <vector>

#include "PageFixture.h"
#include "files/BatchFileChoice.h"
#include "files/FileOpen.h"
#include "support/FileImage.h"

namespace classifier {
namespace {

using namespace platform;

using Vn3UpdatePageTest = PageTest;

// A VN3 file of one minute with a train of 8 clicks, at the given format version.
fs::path WriteVn3(const fs::path& path, int version, int minor) {
  ts::VnFile f;
  f.Type = ts::VnType::VN3;
  f.Header.FollowingMinValsSet = true;
  f.Header.VN3Version = static_cast<uint8_t>(version);
  f.Header.VN3MinorVersion = static_cast<uint8_t>(minor);
  ts::VnMinute m;
  for (int k = 0; k < 8; ++k) {
    ts::VnTrainClick c;
    c.Train.NinIncGaps = 8;
    // Clicks fall 2500 ticks apart from 10000, so the train is evenly spaced.
    c.Click.Tick = 10'000 + 2'500 * k;
    // Only a version-1 file carries smoothed intervals: 0 for the first click and 2510, 2520 and
    // so on for the rest.
    if (version == 1) c.Smoothed = ts::VnSmoothedIci{static_cast<uint16_t>(k == 0 ? 0 : 2'500 + 10 * k), 0};
    m.Items.push_back(c);
  }
  f.Minutes = {m};
  // Returns the data file's path, the one the tests open and read byte by byte.
  return ts::WriteVnFile(path, f).DataPath;
}

TEST_F(Vn3UpdatePageTest, TheBatchUpgradesEachFileByItsVersionAndCountsFailures) {
  const fs::path v0 = WriteVn3(dir / "zero.VN3", 0, 0);
  const fs::path v10 = WriteVn3(dir / "one.VN3", 1, 0);
  const fs::path v12 = WriteVn3(dir / "done.VN3", 1, 2);
  const fs::path broken = dir / "broken.VN3";
  // A hundred bytes of filler that the update cannot process as a VN3 file, giving the one failure
  // counted below.
  ts::WriteBytes(broken, std::vector<uint8_t>(100, 7));
  // Kept to show that a file already at 1.2 is reported as updated yet left byte for byte as it
  // was.
  const std::vector<uint8_t> doneBytes = ts::ReadBytes(v12);
  EXPECT_EQ(C<Button>("UpdateVN3versionBtn").Caption(), "Update VN3 version");
  Dialogs().ChooseFiles({v0.string(), v10.string(), v12.string(), broken.string()});
  C<Button>("UpdateVN3versionBtn").Click();

  const std::vector<std::string> results = Results();
  for (const char* name : {"zero.VN3", "one.VN3", "done.VN3"})
    EXPECT_TRUE(Contains(results, std::string(name) + "\tupdated to VN3version 1 minor version 2")) << name;
  // A failed file is reported by its full path with ERROR; the others are reported by file name
  // alone.
  EXPECT_TRUE(Contains(results, broken.string() + "\tERROR"));
  EXPECT_EQ(C<Control>("CurrentActivityLbl").Caption(), "Batch update completed. 1 files could not be processed");
  EXPECT_EQ(C<Control>("BigLbl").Caption(), "Batch update completed. 1 files could not be processed");
  // After the run the batch flag is cleared and the file list is emptied.
  EXPECT_FALSE(files::BatchRunning);
  EXPECT_TRUE(files::BatchFileList.empty());

  for (const fs::path& p : {v0, v10}) {
    const std::vector<uint8_t> b = ts::ReadBytes(p);
    // Header bytes 284 and 285 hold the version and minor version, raised to 1 and 2 for both the
    // version-0 and the version-1 file.
    EXPECT_EQ(b[284], 1) << p;
    EXPECT_EQ(b[285], 2) << p;
  }
  EXPECT_EQ(ts::ReadBytes(v12), doneBytes);

  // Nothing chosen.
  Dialogs().CancelNext();
  // With the dialog cancelled, the button only reports that nothing was chosen.
  C<Button>("UpdateVN3versionBtn").Click();
  EXPECT_EQ(Messages().back(), "No files selected");
}

TEST_F(Vn3UpdatePageTest, TheDeveloperButtonFillsTheSlopesOfFile1) {
  const fs::path p = WriteVn3(dir / "dev.VN3", 1, 0);
  // The developer button works on the file open in slot 1.
  files::OpenFileInSlot(p.string(), 1, false);
  ASSERT_TRUE(files::Fs[1].Open);
  Dev().Get<Button>("AddICIslopesBtn").Click();
  EXPECT_EQ(files::Fs[1].VN3MinorVersion, 2);
  files::CloseFileSlot(1);
  const std::vector<uint8_t> b = ts::ReadBytes(p);
  EXPECT_EQ(b[285], 2);
  int sloped = 0;
  // Records are 16 bytes long from offset 1024, and a 248 record with a nonzero byte 3 carries a
  // slope. The first click's smoothed value is 0, so the second has no earlier value to compare
  // with, which leaves 6 of the 8 clicks.
  for (size_t r = 1024; r + 16 <= b.size(); r += 16) sloped += b[r] == 248 && b[r + 3] != 0;
  EXPECT_EQ(sloped, 6);  // every click after the first two of the train
}

TEST_F(Vn3UpdatePageTest, TheEditingItemsAndButtonsCarryTheirCaptions) {
  // Leading spaces are part of the captions and are compared as they stand.
  const std::pair<const char*, const char*> items[] = {
      {"SetSpeciesToPorpoise", "Set train species to NBHF"},
      {"SetSpeciesToDolphin", "    Set train species to 'other cet'"},
      {"RemoveSpClass", "    Set species to unclassed"},
      {"SetSpeciesToSonar", "    Set train species to sonar"},
      {"SendTrainToTrash", "Send train to trash"},
      {"GivetrainSpeciesnumber1", "        Give train a type number"},
      {"MarkTrain", "Mark this train"},
      {"UnmarkTrains", "        Unmark this train"}};
  std::vector<std::pair<std::string, std::string>> found;
  // Name and caption pairs are collected so that the check ignores menu order and any other items.
  for (MenuItem* i : C<PopupMenu>("ZoomMenu").Items()) found.emplace_back(i->Name(), i->Caption);
  for (const auto& [name, caption] : items)
    EXPECT_NE(std::find(found.begin(), found.end(), std::pair<std::string, std::string>(name, caption)), found.end())
        << name;
  EXPECT_EQ(C<Button>("MarkSelectedTrains").Caption(), "Mark selected trains");
  EXPECT_EQ(C<Button>("RemoveAllSelectedMarksBtn").Caption(), "Clear marks from 1 file");
  // No train file open: refused, captions unchanged.
  C<Button>("RemoveAllSelectedMarksBtn").Click();
  EXPECT_EQ(Messages().back(), "No LK3 or VN3 file found");
  EXPECT_EQ(C<Button>("RemoveAllSelectedMarksBtn").Caption(), "Clear marks from 1 file");
}

}  // namespace
}  // namespace classifier
