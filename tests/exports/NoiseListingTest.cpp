// The detection and noise listing of LK3 files, driven through its button on a file whose
// detections, noise and lost time are worked out by hand below.

#include "exports/NoiseListing.h"

#include <gtest/gtest.h>

#include "ExportsFixture.h"
#include "support/LkFileBuilder.h"
#include "support/TableCheck.h"
#include "support/VnFileBuilder.h"

namespace exportstest {
namespace {

ts::LkClick TrainClick(int khz, uint8_t qn, uint8_t spClass) {
  return {.Tick = 10'000, .KHZ = static_cast<uint8_t>(khz), .TrnIDn = 6,
          .V2 = ts::LkTrainV2{.ClassByte = static_cast<uint8_t>(qn | spClass << 4)}};
}

ts::LkFile Lk3(int minutes) {
  ts::LkFile f{.Type = ts::LkType::LK3,
               .Header = {.LK3version = 2, .Settings = {.SwitchNmin = 10, .SwitchNmax = 100, .MinuteLimitCode = 1}}};
  f.Minutes.resize(static_cast<size_t>(minutes));
  for (auto& m : f.Minutes) m.Record = {.AngleN = 40, .RawCount = 100};
  return f;
}

class NoiseListingTest : public ExportsTest {};

TEST_F(NoiseListingTest, ListsDetectionsNoiseAndLostTimeOfEachFile) {
  // 130 minutes from a whole hour: 13 whole blocks of 10 minutes, 2 whole hours. Minutes 119..129 are
  // off (no clicks, and the record after each is outside the switch angles). An NBHF click of a
  // good train in minute 5, of a poor one in minute 30, a dolphin click of a good train in minute 70.
  // Before the hour's first good click: minutes 1 and 2 cut short at 90 (time lost counts), and in
  // the second hour 10 minutes of 1600 clicks, more than 15 minutes of the 1024-click limit.
  ts::LkFile f = Lk3(130);
  for (int w = 119; w < 130; ++w) f.Minutes[static_cast<size_t>(w)].Record.RawCount = 0;
  for (int w = 120; w < 130; ++w) f.Minutes[static_cast<size_t>(w)].Record.AngleN = 5;
  for (int w = 60; w < 70; ++w) f.Minutes[static_cast<size_t>(w)].Record.RawCount = 1600;
  f.Minutes[1].Record.LastClkTop = f.Minutes[2].Record.LastClkTop = 90;
  f.Minutes[80].Record.LastClkTop = 90;  // after the hour's good click: not counted
  f.Minutes[5].Items = {TrainClick(130, 3, 0)};
  f.Minutes[30].Items = {TrainClick(125, 1, 0)};
  f.Minutes[70].Items = {TrainClick(60, 2, 1)};
  const auto path = ts::WriteLkFile(dir / "n.LK3", f).DataPath;
  const auto shortFile = ts::WriteLkFile(dir / "short.LK3", Lk3(5)).DataPath;
  const auto vn1 = ts::WriteVnFile(dir / "x.VN1", {.Minutes = {{}}}).DataPath;

  program.env.dialogs.ChooseFiles({path.string(), vn1.string(), shortFile.string()});
  Click("ListNoiseBtn");
  const auto memo = MemoLines("DataMemo");
  ASSERT_EQ(memo.size(), 4u);
  EXPECT_EQ(memo[1],
            "n.LK3\t0.1\t2\t119\t26900\t66.7\t1\t2\t0.87\t1.68067226890756\t15.3846153846154\t50\t0.840336134453782\t"
            "7.69230769230769\t50\t0.840336134453782\t7.69230769230769\t50");
  EXPECT_EQ(memo[2], "x.LK3\tnot opened\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t");
  EXPECT_EQ(memo[3], "short.LK3\t0.0\t0\t5\t500\t0.0\t0\t0\t0.00\tFile duration too short\t\t\t\t\t\t\t\t");
  std::string table;
  for (const auto& line : memo) table += line + "\r\n";
  // Its notes stand in place of a file's values.
  EXPECT_TRUE(ts::TableReads(table, Fields(exports::kNoiseListingHeader),
                             {.Numbers = {"*"}, .Texts = {"File"}, .Markers = {"not opened", "File duration too short"}}));

  EXPECT_TRUE(program.C<platform::CheckBox>("IgnoreFilters").Checked());
  EXPECT_FALSE(files::BatchRunning);
  EXPECT_EQ(program.C<platform::Label>("BigLbl").Caption(), "Noise listing completed");
  EXPECT_EQ(program.C<platform::PageControl>("pp").ActivePage()->Name(), "Results");
}

TEST_F(NoiseListingTest, NoFilesChosen) {
  program.env.dialogs.CancelNext();
  Click("ListNoiseBtn");
  EXPECT_EQ(Messages().back(), "No Files selected");
  EXPECT_TRUE(MemoLines("DataMemo").empty());
}

}  // namespace
}  // namespace exportstest
