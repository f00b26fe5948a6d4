// Click intake inside runs of the classifier: what the VN3 minute records say of each minute's
// clicks, read back through the record stream, and the click total in the header.

#include <filesystem>
#include <vector>

#include "ClassifierFixture.h"
#include "files/HeaderInts.h"
#include "files/RecordStream.h"

namespace classifier {
namespace {

namespace fs = std::filesystem;

struct MinuteReadBack {
  int32_t clicks;
  int32_t sonarKHZ;  // byte 13
  bool sonarFlag;    // byte 10, bit 3
  int32_t lastClickTop;
};

std::vector<MinuteReadBack> MinuteRecords(const fs::path& path) {
  files::OpenFileInSlot(path.string(), 2, true);
  EXPECT_TRUE(files::Fs[2].Open) << path;
  std::vector<MinuteReadBack> minutes;
  if (!files::Fs[2].Open) return minutes;
  files::GoToTimeInFile(2, files::Fs[2].FirstLoggedMin, 0);
  for (int guard = 0; files::Fs[2].InPlay && guard < 1000; ++guard) {
    const files::tMinuteFeatureRec& m = files::Fs[2].MinuteRec;
    if (files::Fs[2].NRtypeN == 254)
      minutes.push_back({m.NrawClxInMin, m.AnnotationCode, m.mWUTSrisk, m.VirtLastClkTimeInMin});
    files::ReadNextRecord(2);
  }
  files::CloseFileSlot(2);
  return minutes;
}

TEST_F(ClassifierTest, VN3MinuteRecordsCarryTheClicksTakenTheFirstSonarAndTheTruncation) {
  ts::VnFile f;
  // A sea-sonar mark on the third click: 4000 / 32 = 125 kHz.
  std::vector<ts::VnItem> sonar = Clicks(6);
  std::get<ts::VnClick>(sonar[2]).EndIPI = 0;
  // Wave records after a click without the wave flag and after a rejected click at the end.
  std::vector<ts::VnItem> stray = ts::Items(
      ts::VnClick{.Tick = 1000, .Wave = std::vector<ts::WavePoint>(14, {40, 90}), .HasWaveBit = false},
      ts::VnClick{.Tick = 5000, .Wave = std::vector<ts::WavePoint>(7, {41, 91})}, Clicks(4, 9000),
      ts::VnClick{.Tick = 30'000, .Ncyc = 0, .Wave = std::vector<ts::WavePoint>(7, {42, 92})});
  f.Minutes = {{.Items = sonar},
               {.Items = Clicks(17'000, 100, 700)},
               {.Items = stray},
               {.Items = Clicks(3)}};
  const fs::path vn1 = WriteVn1("busy.VN1", f);

  ASSERT_TRUE(Classify(vn1)) << ::testing::PrintToString(Results());

  const fs::path vn3 = dir / "busy.VN3";
  const std::vector<MinuteReadBack> minutes = MinuteRecords(vn3);
  ASSERT_EQ(minutes.size(), 4u);
  // The records of the busy minute that the buffer holds, all of them clicks.
  const int32_t fullClicks = static_cast<int32_t>(RawMinuteBuf.Length() / 16) - 1;
  ASSERT_GT(fullClicks, 16'380);
  const int32_t lastTop = (100 + 700 * (fullClicks - 1)) >> 16;
  const MinuteReadBack expected[] = {
      {6, 125, true, 183}, {fullClicks, 0, false, lastTop}, {6, 0, false, 183}, {0, 0, false, 183}};
  for (size_t m = 0; m < 4; ++m) {
    EXPECT_EQ(minutes[m].clicks, expected[m].clicks) << "minute " << m + 1;
    EXPECT_EQ(minutes[m].sonarKHZ, expected[m].sonarKHZ) << "minute " << m + 1;
    EXPECT_EQ(minutes[m].sonarFlag, expected[m].sonarFlag) << "minute " << m + 1;
    EXPECT_EQ(minutes[m].lastClickTop, expected[m].lastClickTop) << "minute " << m + 1;
  }
  const std::vector<uint8_t> header = ts::ReadBytes(vn3);
  EXPECT_EQ(files::ReadBigEndian(header, 235, 4), 6 + 6 + fullClicks);
  EXPECT_EQ(FileResults.TotalVN1Clx, 6 + 6 + fullClicks);

  // Nothing of a minute stays in the click slots for the next one (the last minute is too short
  // to be read).
  for (int64_t k = 0; k < Clks.Length(); ++k) ASSERT_EQ(Clks[k], EmptyClick) << "slot " << k;
}

}  // namespace
}  // namespace classifier
