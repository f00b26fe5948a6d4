// Saved time points: the time under the right click written into the headers of the open files,
// and the display taken back to it.

#include "NavigationFixture.h"

#include "display/Navigation.h"
#include "display/TimePoints.h"
#include "support/FileImage.h"
#include "support/LkFileBuilder.h"

#include <fstream>
#include <iterator>

using namespace platform;
using namespace display;
using files::Fs;
using files::tRecTime;
namespace ts = testsupport;

namespace displaytest::time_points_test {
namespace {

constexpr int32_t S = kFirstMinute;

std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TimePointsTest : public NavigationTest {
 protected:
  void OpenLk1(int FN) {
    ts::LkFile file;
    file.Minutes.resize(6);
    const auto path = ts::WriteLkFile(Folder() / "lk.LK1", file).DataPath;
    ASSERT_TRUE(files::OpenFileInSlot(path.string(), FN, false));
    ASSERT_TRUE(Fs[FN].Open);
  }
  // The screen on display starts at S+1 at 1 ms a pixel; the right click 100 px into it.
  static tRecTime RightClickAt100() {
    Unit(td1Ms);
    ChooseScreenEndingAt(files::RecTimeAdd({S + 1, 0}, ScreenSpan));
    RightClickX = DisplayLeft + 100;
    return {S + 1, 100 * TicksPerPixel};
  }
  static void Unit(TDisplayTimeUnit u) {
    DisplayTimeUnit = u;
    SetTimeScale();
  }
  static int BandY(int FN) { return Fs[FN].FileYbottom - 10; }
};

TEST_F(TimePointsTest, TheTimePointLandsInTheHeaderOfEveryOpenFileAndNowhereElse) {
  OpenFile(1, TrainFile({{1'000'000}, {}, {}, {}, {}, {}}, ts::VnType::VN1));
  OpenFile(2, TrainFile({{1'000'000}, {}, {}, {}, {}, {}}));
  OpenLk1(3);
  std::vector<std::vector<uint8_t>> before;
  for (int FN = 1; FN <= 3; ++FN) before.push_back(Bytes(Fs[FN].Name));

  const tRecTime t = RightClickAt100();
  TF_SaveGoToTime(nullptr);
  EXPECT_TRUE(env.dialogs.Messages().empty());
  for (int FN = 1; FN <= 3; ++FN) {
    const size_t at = FN == 3 ? 314 : 264;
    std::vector<uint8_t> expected = before[FN - 1];
    const uint32_t mn = static_cast<uint32_t>(t.Mn), ticks = static_cast<uint32_t>(t.FiveMuSec);
    for (int i = 0; i < 4; ++i) {
      expected[at + i] = static_cast<uint8_t>(mn >> (24 - 8 * i));
      expected[at + 4 + i] = static_cast<uint8_t>(ticks >> (24 - 8 * i));
    }
    EXPECT_EQ(Bytes(Fs[FN].Name), expected) << Fs[FN].Name;
    EXPECT_EQ(Fs[FN].GoToMin, t.Mn);
    EXPECT_EQ(Fs[FN].GoToFiveMusec, t.FiveMuSec);
    EXPECT_EQ(Fs[FN].NumBytesWritten, 8);
  }
  // The files read as before, and a file opened again has the point.
  files::ScreenEndTime = {S, 900'000};
  ShowScreenAt(DisplayLeft, 5);
  EXPECT_EQ(Fs[1].ClicksInThisScreen, 1);
  const std::string lk = Fs[3].Name;
  files::CloseFileSlot(3);
  ASSERT_TRUE(files::OpenFileInSlot(lk, 3, false));
  EXPECT_EQ(Fs[3].GoToMin, t.Mn);
  EXPECT_EQ(Fs[3].GoToFiveMusec, t.FiveMuSec);
}

TEST_F(TimePointsTest, AFileOpenedReadOnlyIsNamedAndLeftAsItWas) {
  OpenFile(1, TrainFile({{1'000'000}, {}, {}}, ts::VnType::VN1));
  const std::string name = Fs[1].Name;
  files::CloseFileSlot(1);
  ASSERT_TRUE(files::OpenFileInSlot(name, 1, true));
  OpenFile(2, TrainFile({{1'000'000}, {}, {}}));
  const std::vector<uint8_t> before = Bytes(name);

  const tRecTime t = RightClickAt100();
  TF_SaveGoToTime(nullptr);
  EXPECT_EQ(Bytes(name), before);
  EXPECT_EQ(Fs[1].GoToMin, 0);
  EXPECT_EQ(Fs[2].GoToMin, t.Mn);  // the other file has it
  EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{"Time point not saved in\r\n" + name + ": opened read-only"});
}

// A write refused by a full disk is named with the system's reason, and the bytes it could not
// write do not reach the file later, when the slot is closed.
TEST_F(TimePointsTest, AFailedWriteIsNamedAndNeverReachesTheFileLater) {
  OpenFile(1, TrainFile({{1'000'000}, {}, {}}, ts::VnType::VN1));
  const std::string name = Fs[1].Name;
  const std::vector<uint8_t> before = Bytes(name);
  RightClickAt100();
  {
    const ts::FileSizeLimit disk(200);  // the time point lies at byte 264
    TF_SaveGoToTime(nullptr);
  }
  EXPECT_EQ(Fs[1].GoToMin, 0);
  EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{"Time point not saved in\r\n" + name + ": File too large"});
  files::CloseFileSlot(1);
  EXPECT_EQ(Bytes(name), before);
}

TEST_F(TimePointsTest, GoingBackCentresThePointOfTheFileUnderTheRightClick) {
  OpenFile(1, TrainFile({{1'000'000}, {}, {}, {}, {}, {}}, ts::VnType::VN1));
  OpenFile(2, TrainFile({{1'000'000}, {}, {}, {}, {}, {}}));
  const tRecTime t = RightClickAt100();
  TF_SaveGoToTime(nullptr);
  files::CloseFileSlot(1);
  OpenFile(1, TrainFile({{1'000'000}, {}, {}, {}, {}, {}}, ts::VnType::VN1), "other");

  Unit(td10Ms);
  RightClickY = BandY(2);
  TF_GoToStoredTimeBtnClick(nullptr);
  EXPECT_EQ(files::ScreenStartTime, files::RecTimeSub(t, HalfScreenSpan));
  EXPECT_EQ(XposnToRecTime(DisplayLeft + DisplayWidth / 2).Mn, t.Mn);

  RightClickY = BandY(1);
  TF_GoToStoredTimeBtnClick(nullptr);
  EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{Fs[1].ShortName + " has no stored time point"});
  // Over no band: nothing.
  RightClickY = DisplayTop - 5;
  TF_GoToStoredTimeBtnClick(nullptr);
  EXPECT_EQ(env.dialogs.Messages().size(), 1u);
  EXPECT_EQ(files::ScreenStartTime, files::RecTimeSub(t, HalfScreenSpan));
}

}  // namespace
}  // namespace displaytest::time_points_test
