/*
 * Tests for the classifier's shared arrays and record templates: how SizeClassifierArrays sizes
 * the buffers from a file's minute limit, what the train, click and minute templates hold, and how
 * indexing past either end throws ERangeError naming the array. They also cover Fill over any
 * range, the AmpExpand table, and how vacating or copying a train slot restores or copies whole
 * records. Each test sizes the arrays before touching them, and the fixture frees them afterwards.
 */
#include <gtest/gtest.h>

#include "classifier/MinuteStatistics.h"
#include "classifier/QualityGrading.h"
#include "classifier/Records.h"

namespace classifier {
namespace {

class RecordsTest : public testing::Test {
 protected:
  // Freeing in the destructor means the next test finds no arrays left over and must size them
  // again.
  ~RecordsTest() override { FreeClassifierArrays(); }
};

TEST_F(RecordsTest, EveryTrainSlotStartsAsTheTemplate) {
  SizeClassifierArrays(1000, 5);
  // Slot 0 holds the template: each other slot is compared with it here, and vacated slots are
  // restored to it below.
  ASSERT_EQ(Trains.Length(), 301);
  const tFtrainRec& t = Trains[0];
  EXPECT_EQ(t.SmallestInterval, 2147483647);
  EXPECT_EQ(t.Qcomposite, -99);
  EXPECT_EQ(t.Qclass3Hi, -9);
  EXPECT_EQ(t.SpClass, files::spUNX);
  EXPECT_EQ(t.TrnStatus, tVacant);
  EXPECT_EQ(t.BestSfit.Score, 255);
  EXPECT_EQ(t.tFminSoFar, 255);
  EXPECT_EQ(t.TotalNofBests, 2);
  EXPECT_TRUE(t.TrnSpGood && t.ICIrising);
  EXPECT_EQ(t.IntervalType, tSingle);
  for (int32_t s = 1; s <= TrainSlots; ++s) ASSERT_EQ(Trains[s], Trains[0]) << "slot " << s;
  for (int32_t s = 0; s <= TrainSlots; ++s) {
    ASSERT_EQ(TrnClkList[s].Length(), 512);
    ASSERT_EQ(TrnFitList[s].Length(), 512);
  }
  EXPECT_EQ(MaxTrnSlots, 30);
}

// The buffers hold at least 16,384 records a minute, more when the file's limit is higher.
TEST_F(RecordsTest, ArraysAreSizedFromTheFilesMinuteLimit) {
  struct Case {
    int32_t limit;
    int64_t clicks;
  } cases[] = {{1000, 16'386}, {16'384, 16'386}, {65'536, 65'538}};
  for (const Case& c : cases) {
    SizeClassifierArrays(c.limit, 7);
    EXPECT_EQ(Clks.Length(), c.clicks) << c.limit;
    EXPECT_EQ(RawMinuteBuf.Length(), (c.clicks + 1) * 16) << c.limit;
    EXPECT_EQ(OutMinuteBuf.Length(), 3 * RawMinuteBuf.Length()) << c.limit;
  }
  ASSERT_EQ(MinSpRecs.Length(), 17);
  EXPECT_EQ(MinSpRecs[16].mLowestDolPRF, 9999);
  EXPECT_EQ(MinSpRecs[16].mLowestHPPRF, 9999);
  EXPECT_EQ(MinSpRecs[16].nUnclassTrns, 0);
}

TEST_F(RecordsTest, TemplatesOfTheClickAndTheMinute) {
  SizeClassifierArrays(0, 1);
  // Even with a limit of 0 the last click entry is the sentinel, after the minimum-sized run of
  // clicks.
  const tTDAClkRec& c = Clks[Clks.Length() - 1];
  EXPECT_EQ(c.ClkStatus, tSentinel);
  EXPECT_EQ(c.cDownsweep, -1);
  EXPECT_EQ(c.Clstr.cFmin, 255);
  EXPECT_EQ(c.Clstr.cFmax, 0);
  EXPECT_EQ(c.Time5musec, 0);
  EXPECT_EQ(CurMinute.TruncTimeByte, 183);
  EXPECT_EQ(CurMinute.AmpP20, 1);
  EXPECT_EQ(CurMinute.AmpMedian, 1);
  EXPECT_EQ(CurMinute.AmpP80, 1);
  EXPECT_EQ(CurMinute.AmpLevel800, 0);
  EXPECT_EQ(CurMinute.PRFstepRatio, 99);
  EXPECT_EQ(CurMinute.BestQcomposite, -199);
  EXPECT_EQ(CurMinute.SecondBestQcomposite, -199);
}

TEST_F(RecordsTest, AnIndexOutsideAnArrayIsARangeError) {
  SizeClassifierArrays(0, 1);
  EXPECT_THROW(Clks[-1], files::ERangeError);
  EXPECT_THROW(Clks[Clks.Length()], files::ERangeError);
  EXPECT_THROW(Trains[301], files::ERangeError);
  // At reads 16 entries from its index, so starting 15 from the end runs one past it, while
  // starting 16 from the end ends on the last entry.
  EXPECT_THROW(RawMinuteBuf.At(RawMinuteBuf.Length() - 15, 16), files::ERangeError);
  EXPECT_NO_THROW(RawMinuteBuf.At(RawMinuteBuf.Length() - 16, 16));
  EXPECT_THROW(CurMinute.AmpHist[512], files::ERangeError);
  try {
    Clks[Clks.Length()];
  } catch (const files::ERangeError& e) {
    EXPECT_NE(std::string(e.what()).find("Clks"), std::string::npos) << e.what();
  }
}

// Large entries are filled by copying runs already set; every run length and both bounds.
TEST_F(RecordsTest, AFillSetsExactlyItsRangeOfEntries) {
  tTDAClkRec marked = EmptyClick;
  marked.Time5musec = 77;
  marked.WaveChunksByteArrays[2][15] = 9;
  const struct Case {
    int64_t from, to;
  } cases[] = {{3, 3}, {0, 1}, {5, 11}, {2, 9}, {1, 8}, {4, 40}, {-5, 6}, {30, 99}, {9, 8}};
  for (const Case& c : cases) {
    CheckedVector<tTDAClkRec> v("v");
    v.Assign(45, marked);
    v.Fill(c.from, c.to, EmptyClick);
    for (int64_t i = 0; i < v.Length(); ++i)
      ASSERT_EQ(v[i], i >= c.from && i <= c.to ? EmptyClick : marked) << c.from << ".." << c.to << " at " << i;
  }
}

TEST_F(RecordsTest, AmpExpandStretchesTheUpperCodes) {
  BuildAmpExpand();
  // Codes up to 127 map to themselves, and higher codes stretch, up to 416 at 255.
  const std::pair<int, int> cases[] = {{0, 0}, {127, 127}, {128, 129}, {222, 317}, {223, 320}, {255, 416}};
  for (auto [code, amp] : cases) EXPECT_EQ(AmpExpand[code], amp) << code;
  for (int i = 1; i <= 255; ++i) ASSERT_GT(AmpExpand[i], AmpExpand[i - 1]) << i;
}

TEST_F(RecordsTest, VacatingASlotRestoresTheTemplateAndLowersTheSlotsInUse) {
  SizeClassifierArrays(0, 1);
  for (int32_t s : {2, 5}) {
    Trains[s].TrnStatus = tActive;
    Trains[s].Nin = 7;
    Trains[s].StartTime5musec = 1000;
  }
  Trains[5].SameStartAsTrn = 2;
  // Slot 5 still points at slot 2 but starts later, so vacating it must leave slot 2's link alone.
  Trains[5].StartTime5musec = 2000;  // no longer starts with slot 2
  Trains[2].SameStartAsTrn = 9;
  TrnClkList[5].Resize(900);
  TrnFitList[5].Resize(900);
  NTrnSlotsUsed = 5;

  VacateTrainSlot(5);
  EXPECT_EQ(Trains[5], Trains[0]);
  EXPECT_EQ(TrnClkList[5].Length(), 512);
  EXPECT_EQ(TrnFitList[5].Length(), 512);
  // The count falls to the highest slot still in use, not just by one.
  EXPECT_EQ(NTrnSlotsUsed, 2) << "slots 3 and 4 are vacant";
  EXPECT_EQ(Trains[2].SameStartAsTrn, 9) << "slot 5 no longer shares slot 2's start";

  Trains[4] = Trains[2];
  Trains[4].SameStartAsTrn = 2;
  Trains[2].SameStartAsTrn = 4;
  VacateTrainSlot(4);
  // Slots 2 and 4 point at each other and share a start, so vacating 4 clears slot 2's link.
  EXPECT_EQ(Trains[2].SameStartAsTrn, 0) << "the origin of the branch forgets it";
  VacateTrainSlot(2);
  EXPECT_EQ(NTrnSlotsUsed, 0);
}

// A slot filled by every step that writes its quality features and votes and its rate votes is
// vacated to the whole template, and copies between such slots and fresh ones are whole copies.
TEST_F(RecordsTest, GradedSlotsAreVacatedAndCopiedWhole) {
  SizeClassifierArrays(0, 1);
  const auto graded = [](int32_t s) {
    tFtrainRec& t = Trains[s];
    t.TrnStatus = tEnded;
    t.Nin = 12;
    // The count is raised to cover slot s so the scoring steps reach it.
    NTrnSlotsUsed = std::max(NTrnSlotsUsed, s);
    ComputeQualityFeatures(s, 3);
    GradeQualityVotes(s);
    ScoreTrainRateGoodness();
    // These checks prove each step wrote its arrays, so the equality after vacating shows the
    // arrays were reset too.
    EXPECT_NE(t.tQFtrArr, Trains[0].tQFtrArr);
    EXPECT_NE(t.QGdL0Arr, Trains[0].QGdL0Arr);
    EXPECT_NE(t.tICIgoodArr, Trains[0].tICIgoodArr);
  };
  graded(3);
  VacateTrainSlot(3);
  EXPECT_EQ(Trains[3], Trains[0]);

  graded(4);
  const tFtrainRec kept = Trains[4];
  // The first argument is the destination: slot 6 ends up equal to the graded slot 4.
  CopyTrainSlot(Trains[6], Trains[4]);
  EXPECT_EQ(Trains[6], kept) << "a graded slot into a fresh one";
  CopyTrainSlot(Trains[4], Trains[7]);
  EXPECT_EQ(Trains[4], Trains[0]) << "a fresh slot over a graded one";
}

}  // namespace
}  // namespace classifier
