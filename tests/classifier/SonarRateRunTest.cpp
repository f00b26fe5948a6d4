// The sonar rate of the last good train carries from file to file within a run of the classifier,
// since the files of one deployment continue one another.

#include "ClassifierFixture.h"
#include "TrainFixture.h"
#include "classifier/MinuteStatistics.h"

namespace classifier {
namespace {

// A good train of 11 clicks, 100 a second, in slot 1 of the minute in the arrays.
void SonarLikeTrain() {
  std::vector<tTDAClkRec> clicks;
  for (int32_t k = 0; k < 11; ++k) clicks.push_back(test::KeptClick(1'000 + 2'000 * k));
  test::PlaceMinute(clicks);
  NTrnSlotsUsed = 0;
  tFtrainRec& t = test::MakeTrain(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  t.Qclass3Hi = 3;
  t.tRateGoodScore = 9;
  CurMinute = CurMinuteTemplate;
  CurMinute.MinTrainCount = 1;
}

TEST_F(ClassifierTest, TheLastSonarRateCarriesToTheNextFileOfTheRun) {
  ts::VnFile file;
  file.Minutes = {{.Items = Clicks(6)}, {.Items = Clicks(6)}};
  ASSERT_TRUE(Classify(WriteVn1("first.VN1", file)));
  SonarLikeTrain();
  ComputeMinutePRFconsistency();
  EXPECT_EQ(Trains[1].tPRFmatchCount, 0);
  EXPECT_EQ(LastSonarPkPRF, 99);

  ASSERT_TRUE(Classify(WriteVn1("second.VN1", file)));
  EXPECT_EQ(LastSonarPkPRF, 99);
  SonarLikeTrain();
  ComputeMinutePRFconsistency();
  EXPECT_EQ(Trains[1].tPRFmatchCount, 1) << "matches the train of the first file";
  EXPECT_EQ(CurMinute.NPRFmatches, 1);

  BeginClassifierRun();
  EXPECT_EQ(LastSonarPkPRF, 0) << "a new run starts afresh";
}

}  // namespace
}  // namespace classifier
