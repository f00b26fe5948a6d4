// The two landmark searches fed trains directly, worked by hand: ranges, durations, speeds, scores,
// and the trains that end, break or never open a sequence.

#include "analysis/LandmarkSequences.h"

#include <gtest/gtest.h>

#include "files/TimeTexts.h"

namespace landmark_sequences_test {
namespace {

using analysis::tLandmarkLine;
using analysis::tLk3LandmarkSearch;
using analysis::tLk3TrainClick;
using analysis::tVn3LandmarkSearch;
using analysis::tVn3TrainStart;

constexpr int32_t M = 65'395'440;
constexpr int32_t kSecond = 200'000;

files::tRecTime At(int64_t ticks) {
  return {static_cast<int32_t>(M + ticks / 12'000'000), static_cast<int32_t>(ticks % 12'000'000)};
}

// NBHF trains of good rate, 10 clicks each, the first at `seconds` from the minute's start.
tVn3TrainStart Vn3Train(double seconds, int32_t prf) {
  return {.Time = At(static_cast<int64_t>(seconds * kSecond)), .AvPRF = prf, .NinIncGaps = 10, .MedKHZ = 130,
          .Qn = 2, .RateGood = true, .NBHF = true};
}

std::vector<tLandmarkLine> RunVn3(const std::vector<tVn3TrainStart>& trains) {
  tVn3LandmarkSearch search;
  for (const auto& t : trains) search.Train(t);
  search.End();
  return search.Lines();
}

// Rates 2, 4, 6, 8, 10, 11, 12 every 10 s.
std::vector<tVn3TrainStart> RisingSeven() {
  std::vector<tVn3TrainStart> out;
  const int32_t rates[] = {2, 4, 6, 8, 10, 11, 12};
  for (int i = 0; i < 7; ++i) out.push_back(Vn3Train(10.0 * i, rates[i]));
  return out;
}

TEST(Vn3Landmarks, ARisingSequenceIsListedWithItsRangesDurationAndSpeed) {
  tVn3LandmarkSearch search;
  for (const auto& t : RisingSeven()) search.Train(t);
  search.End();
  ASSERT_EQ(search.Lines().size(), 1u);
  const tLandmarkLine& l = search.Lines()[0];
  // Score at seven trains: 7 - 0 irregular - 8, +1 for most trains of high quality, +min(12 - 2 - 7, 2).
  EXPECT_EQ(l.Score, 2);
  // (500,000 us - 10 ms) x 0.00075 = 367.5, to the even 368; (83,333.3 - 10,000) x 0.00075 = 55.
  EXPECT_EQ(l.StartRange, 368);
  EXPECT_EQ(l.EndRange, 55);
  // The last train starts 60 s in and lasts 83,333 us x 9 = 749,997 us: 149,999 ticks.
  EXPECT_EQ(l.Ms, 60'000 + 749);
  EXPECT_EQ(l.FirstICIms, 500);
  EXPECT_EQ(l.LastICIms, 83);
  EXPECT_EQ(analysis::LandmarkLineText(l, "a.VN3", "Vorn", "/d/a.VN3"),
            "a.VN3\t" + files::MinuteToDateTimeText(M) + "\t2\t500\t83\t60.75\t368\t55\t5.2\t130\t130\tVorn\t/d/a.VN3");
  ASSERT_EQ(search.Scores().size(), 1u);
  EXPECT_EQ(search.Scores()[0].Mn, M);
  EXPECT_EQ(search.Scores()[0].Score, 2);
}

TEST(Vn3Landmarks, TrainsThatEndBreakOrNeverOpenASequence) {
  struct Case {
    const char* what;
    std::vector<tVn3TrainStart> trains;
    std::vector<int32_t> scores;  // of the lines listed
  };
  auto seven = RisingSeven();
  auto five = RisingSeven();
  five.resize(5);
  // 20 s after the predicted end of the third train still belongs: it starts at 20 s and lasts
  // 166,666 us x 9, 299,998 ticks...
  auto justInTime = RisingSeven();
  for (size_t i = 3; i < 7; ++i) justInTime[i].Time = At(4'299'998 + 4'000'000 + 2'000'000 * int64_t(i - 3));
  auto late = justInTime;  // ...one tick later it ends the sequence, and the train opens none
  for (size_t i = 3; i < 7; ++i) late[i].Time.FiveMuSec += 1;
  auto jump = RisingSeven();  // a rate 21 above the last is irregular, yet the sequence goes on
  jump.insert(jump.begin() + 5, Vn3Train(45, 31));
  jump.push_back(Vn3Train(70, 13));
  auto steady = RisingSeven();  // the same without the jump: one irregular train less
  steady.push_back(Vn3Train(70, 13));
  auto noRate = RisingSeven();  // a train without a rate is passed over
  noRate.insert(noRate.begin() + 2, Vn3Train(15, 0));
  noRate.insert(noRate.begin(), Vn3Train(-1, 0));
  auto badFirst = RisingSeven();  // a train of poor rate cannot open one
  badFirst[0].RateGood = false;
  const Case cases[] = {
      {"seven rising", seven, {2}},
      {"five trains never qualify", five, {}},
      {"the 20 s gap is measured from the predicted end", justInTime, {2}},
      {"a longer gap ends it", late, {}},
      {"a +21 rate jump is irregular", jump, {2}},
      {"without the jump", steady, {3}},
      {"trains of rate 0", noRate, {2}},
      {"a first train of poor rate", badFirst, {}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> got;
    for (const auto& l : RunVn3(c.trains)) got.push_back(l.Score);
    EXPECT_EQ(got, c.scores) << c.what;
  }
}

// ---- LK3

// Train `number` of four clicks 0.1 s apart from `seconds`, of the rate given.
void AddLkTrain(std::vector<tLk3TrainClick>& out, int32_t number, double seconds, int32_t prf, int32_t mode = 130) {
  for (int k = 0; k < 4; ++k)
    out.push_back({.Train = number, .Time = At(static_cast<int64_t>((seconds + 0.1 * k) * kSecond)),
                   .ModeKHZ = mode, .AvPRF = prf, .KHZ = 128, .NinIncGaps = 20, .Qn = 2, .RateGood = true,
                   .NBHF = true});
}

// Ten trains of rates 5..14 every 2 s, numbered from `first` (wrapping past 127 to 5), then a
// train 30 s later and one more, which close the sequence.
std::vector<tLk3TrainClick> LkSequence(int32_t first, int32_t mode = 130) {
  std::vector<tLk3TrainClick> out;
  int32_t number = first;
  const auto next = [&] { return number = number == 127 ? 5 : number + 1; };
  for (int i = 0; i < 10; ++i) {
    AddLkTrain(out, number, 2.0 * i, 5 + i, mode);
    next();
  }
  AddLkTrain(out, number, 50, 15, mode);
  AddLkTrain(out, next(), 52, 15, mode);
  return out;
}

std::vector<tLandmarkLine> RunLk3(const std::vector<tLk3TrainClick>& clicks) {
  tLk3LandmarkSearch search(M - 100);
  for (const auto& c : clicks) search.Click(c);
  return search.Lines();
}

TEST(Lk3Landmarks, ARisingSequenceIsListedWithItsRangesDurationAndSpeed) {
  tLk3LandmarkSearch search(M - 100);
  for (const auto& c : LkSequence(5)) search.Click(c);
  ASSERT_EQ(search.Lines().size(), 1u);
  const tLandmarkLine& l = search.Lines()[0];
  // Ten trains, +1 for their quality, less 8.
  EXPECT_EQ(l.Score, 3);
  // (200,000 us - 10 ms) x 0.00075 = 142.5, to the even 142; 1,000,000 div 14 = 71,428 us: 46.
  EXPECT_EQ(l.StartRange, 142);
  EXPECT_EQ(l.EndRange, 46);
  EXPECT_EQ(l.Ms, 18'000);  // from the first train's start to the last train's
  EXPECT_EQ(analysis::LandmarkLineText(l, "b.LK3", "Lisk", "/d/b.LK3"),
            "b.LK3\t" + files::MinuteToDateTimeText(M) + "\t3\t200\t71\t18.00\t142\t46\t5.3\t128\t128\tLisk\t/d/b.LK3");
  ASSERT_EQ(search.Scores().size(), 1u);
  EXPECT_EQ(search.Scores()[0].Mn, 100);  // minutes from the file's first logged minute
  EXPECT_EQ(search.Scores()[0].Score, 3);
}

TEST(Lk3Landmarks, TrainNumbersWrapAndOtherFrequenciesAreLeftOut) {
  struct Case {
    const char* what;
    std::vector<tLk3TrainClick> clicks;
    size_t lines;
  };
  auto minuteBetween = LkSequence(122);
  const Case cases[] = {
      {"numbers from 5", LkSequence(5), 1},
      {"numbers running past 127 to 5", LkSequence(122), 1},
      {"modal frequency below 115 kHz", LkSequence(5, 114), 0},
      {"modal frequency above 155 kHz", LkSequence(5, 156), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RunLk3(c.clicks).size(), c.lines) << c.what;

  // A minute record between 127 and 5 ends the wrap: train 5 then belongs to no sequence.
  tLk3LandmarkSearch search(M);
  bool passed = false;
  for (const auto& c : LkSequence(122)) {
    if (c.Train == 5 && !passed) {
      search.MinuteRecord();
      passed = true;
    }
    search.Click(c);
  }
  EXPECT_TRUE(search.Lines().empty());

  // Clicks without a rate open nothing and divide by nothing.
  std::vector<tLk3TrainClick> zero;
  for (int i = 0; i < 12; ++i) AddLkTrain(zero, 5 + i, 2.0 * i, 0);
  EXPECT_TRUE(RunLk3(zero).empty());
}

}  // namespace
}  // namespace landmark_sequences_test
