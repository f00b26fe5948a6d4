// The detection feedback pass on train files written by the fixture builder, with the minutes'
// species summaries preset as the species decision would leave them: which rule acts on a minute,
// what it does to the flag bytes of the minute's train clicks, and what it counts.

#include <filesystem>
#include <string>
#include <vector>

#include "ClassifierFixture.h"
#include "classifier/DetectionFeedback.h"
#include "files/RecordStream.h"
#include "files/TimeTexts.h"
#include "support/FileImage.h"

namespace classifier {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kMinutes = 12;
constexpr int32_t kJudged = 6;  // the minute with the train clicks

// The train clicks of the judged minute: species (0 NBHF, 1 dolphin, 2 unclassed, 3 sonar), quality
// class and the upgrade nibble of byte 8.
struct tTrainClickSpec {
  uint8_t Species, Qn, Nibble;
};
constexpr tTrainClickSpec kClicks[] = {
    {0, 3, 0},  // 0: NBHF, high
    {0, 1, 0},  // 1: NBHF, low: never counted
    {1, 2, 0},  // 2: dolphin, moderate
    {2, 3, 0},  // 3: unclassed, may become NBHF
    {2, 3, 3},  // 4: nibble 3: stays unclassed
    {2, 2, 4},  // 5: nibble 4: stays unclassed
    {2, 1, 2},  // 6: may become NBHF, uncounted
    {2, 3, 5},  // 7: may become a dolphin
    {3, 3, 0},  // 8: sonar: never changed
    {2, 0, 9},  // 9: may become a dolphin, uncounted
};
// Their flag bytes as written: good click rate (0x80) and species good (0x40) set.
const std::vector<int> kWritten = {0xC3, 0xC1, 0xC6, 0xCB, 0xCB, 0xCA, 0xC9, 0xCB, 0xCF, 0xC8};

std::vector<ts::VnItem> TrainClicks(int32_t firstTick = 1000) {
  std::vector<ts::VnItem> items;
  int32_t tick = firstTick;
  for (const tTrainClickSpec& s : kClicks) {
    items.push_back(ts::VnTrainClick{.Train = {.Byte8 = s.Nibble, .Qn = s.Qn, .SpClass = s.Species},
                                     .Click = {.Tick = tick}});
    tick += 3000;
  }
  return items;
}

// The flag bytes of the file's 249 records, in file order.
std::vector<int> FlagBytes(const fs::path& p) {
  const std::vector<uint8_t> b = ts::ReadBytes(p);
  std::vector<int> flags;
  for (size_t at = 1024; at + 16 <= b.size(); at += 16)
    if (b[at] == 249) flags.push_back(b[at + 14]);
  return flags;
}

class DetectionFeedbackTest : public ClassifierTest {
 protected:
  // A train file of kMinutes minutes whose judged minute holds `items`, open and mapped in slot 1
  // as the run leaves it, with empty species summaries.
  fs::path Prepare(const std::vector<ts::VnItem>& items, bool readOnly = false) {
    ts::VnFile f;
    f.Type = ts::VnType::VN3;
    f.Header.FollowingMinValsSet = true;
    f.Minutes.resize(kMinutes);
    f.Minutes[kJudged - 1].Items = items;
    const fs::path p = ts::WriteVnFile(dir / "fb.VN3", f).DataPath;
    files::OpenFileInSlot(p.string(), 1, readOnly);
    EXPECT_TRUE(files::Fs[1].Open);
    files::MapVNFile(1, true);
    SizeClassifierArrays(MinMinuteCapacity, kMinutes);
    MinuteIdx = kMinutes;
    FileResults = tTNfileProcessRec{};
    return p;
  }
};

// What each rule does to the written flag bytes, and the counts it leaves.
struct tOutcome {
  std::vector<int> Flags;
  int32_t HP = 0, DOL = 0;
};
tOutcome Outcome(const tFeedbackRule& nbhf, const tFeedbackRule& dol) {
  tOutcome o{kWritten};
  if (nbhf.Rule >= 1 && nbhf.Rule <= 3) o.Flags[0] = 0x83, o.Flags[1] = 0x81, o.HP = -1;
  if (nbhf.Rule == 4) {
    o.Flags[3] = nbhf.KeepGood ? 0xC3 : 0x83;
    o.Flags[6] = nbhf.KeepGood ? 0xC1 : 0x81;
    o.HP = 1;
  }
  if (dol.Rule >= 1 && dol.Rule <= 3) o.Flags[2] = 0x86, o.DOL = -1;
  if (dol.Rule == 4) {
    o.Flags[7] = dol.KeepGood ? 0xC7 : 0x87;
    o.Flags[9] = dol.KeepGood ? 0xC4 : 0x84;
    o.DOL = 1;
  }
  return o;
}

tMinSpRec Summary(int32_t goodHP, int32_t goodDOL, int32_t posHvD, int32_t posDvH, int32_t trains, int32_t unclassed,
                  int32_t lowHPPRF, int32_t lowDolPRF, int32_t clicks = 100, int32_t sonarRisk = 0) {
  return {.nUnclassTrns = unclassed,
          .mGdDOLtrnN = goodDOL,
          .mGdHPtrnN = goodHP,
          .mSumPosHvD = posHvD,
          .mSumPosDvH = posDvH,
          .mSonarRisk = sonarRisk,
          .mSpRecNofClx = clicks,
          .mSpRecNofTrns = trains,
          .mLowestDolPRF = lowDolPRF,
          .mLowestHPPRF = lowHPPRF};
}

TEST_F(DetectionFeedbackTest, EachRuleActsOnItsMinuteAtBothStrides) {
  using A = tFeedbackAction;
  struct Case {
    const char* name;
    int32_t stride;
    tMinSpRec judged;
    tMinSpRec neighbour;  // the minute after
    tFeedbackRule nbhf, dol;
    bool noDOL = false, noNBHF = false, noSON = false;
  };
  const tMinSpRec none{};
  const Case cases[] = {
      {"N1", 1, Summary(1, 0, 0, 0, 1, 1, 20, 9999), none, {A::ClearHPgood, false, 1}, {}},
      {"N1 stride 2", 2, Summary(1, 0, 0, 0, 1, 1, 20, 9999), none, {A::ClearHPgood, false, 1}, {}},
      {"N2", 1, Summary(2, 0, 0, 0, 1, 1, 20, 9999), none, {A::ClearHPgood, false, 2}, {}},
      {"N2 stride 2", 2, Summary(1, 0, 0, 0, 1, 1, 20, 9999), Summary(1, 0, 0, 0, 1, 0, 20, 9999),
       {A::ClearHPgood, false, 2}, {}},
      {"N2 by a fast NBHF rate", 2, Summary(3, 0, 50, 0, 1, 1, 41, 9999), none, {A::ClearHPgood, false, 2}, {}},
      {"N3", 1, Summary(3, 0, 50, 0, 1, 1, 20, 9999, 9001), none, {A::ClearHPgood, false, 3}, {}},
      {"N3 stride 2", 2, Summary(2, 0, 50, 0, 1, 1, 20, 9999, 9001), none, {A::ClearHPgood, false, 3}, {}},
      {"N4", 1, Summary(3, 0, 50, 0, 3, 3, 20, 9999), none, {A::PromoteToHP, true, 4}, {}},
      {"N4 stride 2", 2, Summary(2, 0, 25, 0, 2, 2, 20, 9999), none, {A::PromoteToHP, true, 4}, {}},
      {"no NBHF rule", 1, Summary(3, 0, 50, 0, 2, 3, 20, 9999), none, {}, {}},
      {"N4 in sonar", 1, Summary(3, 0, 50, 0, 3, 3, 20, 9999, 100, 30), none, {}, {}},
      {"N4 in sonar with no sonars", 1, Summary(3, 0, 50, 0, 3, 3, 20, 9999, 100, 30), none,
       {A::PromoteToHP, true, 4}, {}, false, false, true},
      {"D1", 1, Summary(0, 1, 0, 0, 1, 1, 9999, 10), none, {}, {A::ClearDOLgood, false, 1}},
      {"D1 stride 2", 2, Summary(0, 1, 0, 0, 1, 1, 9999, 10), none, {}, {A::ClearDOLgood, false, 1}},
      {"D2", 1, Summary(0, 2, 0, 0, 1, 1, 9999, 10), none, {}, {A::ClearDOLgood, false, 2}},
      {"D2 stride 2", 2, Summary(0, 1, 0, 0, 1, 1, 9999, 10), Summary(0, 1, 0, 0, 1, 0, 9999, 10), {},
       {A::ClearDOLgood, false, 2}},
      {"D3", 1, Summary(0, 3, 0, 60, 1, 1, 9999, 10, 11001), none, {}, {A::ClearDOLgood, false, 3}},
      {"D3 stride 2", 2, Summary(0, 2, 0, 60, 1, 1, 9999, 10, 6001), none, {}, {A::ClearDOLgood, false, 3}},
      {"D4 keeping good", 1, Summary(0, 3, 0, 210, 3, 3, 9999, 10), none, {}, {A::PromoteToDOL, true, 4}},
      {"D4", 1, Summary(0, 3, 0, 160, 3, 3, 9999, 10), none, {}, {A::PromoteToDOL, false, 4}},
      {"D4 stride 2 keeping good", 2, Summary(0, 2, 0, 110, 2, 2, 9999, 10), none, {}, {A::PromoteToDOL, true, 4}},
      {"D4 stride 2", 2, Summary(0, 2, 0, 90, 2, 2, 9999, 10), none, {}, {A::PromoteToDOL, false, 4}},
      {"no dolphin rule", 1, Summary(0, 3, 0, 140, 3, 3, 9999, 10), none, {}, {}},
      {"both species", 1, Summary(1, 1, 0, 0, 1, 1, 20, 10), none, {A::ClearHPgood, false, 1},
       {A::ClearDOLgood, false, 1}},
      {"no dolphins: N1 does not apply, no dolphin rule runs", 1, Summary(1, 1, 0, 0, 1, 1, 20, 10), none,
       {A::ClearHPgood, false, 2}, {}, true},
      {"no NBHF: no NBHF rule runs, D3 does not apply", 1, Summary(1, 3, 0, 60, 3, 3, 20, 10, 11001), none, {},
       {A::PromoteToDOL, true, 4}, false, true},
      {"no unclassed trains: never revisited", 1, Summary(1, 1, 0, 0, 1, 0, 20, 10), none, {}, {}},
  };
  for (const Case& c : cases) {
    const fs::path p = Prepare(TrainClicks());
    Settings.MinsOffStride = c.stride;
    Settings.NoDOLflag = c.noDOL;
    Settings.NoNBHFflag = c.noNBHF;
    Settings.NoSONflag = c.noSON;
    MinSpRecs[kJudged] = c.judged;
    MinSpRecs[kJudged + 1] = c.neighbour;
    if (c.judged.nUnclassTrns > 0) {
      const tSpeciesContext context = SumSpeciesContext(kJudged);
      EXPECT_EQ(ChooseNBHFRule(context, c.judged.mGdHPtrnN), c.nbhf) << c.name;
      EXPECT_EQ(ChooseDOLRule(context, c.judged.mGdDOLtrnN), c.dol) << c.name;
    }
    ApplyDetectionFeedback();
    files::CloseFileSlot(1);
    const tOutcome expected = Outcome(c.nbhf, c.dol);
    EXPECT_EQ(FlagBytes(p), expected.Flags) << c.name;
    EXPECT_EQ(FileResults.NHPClxpromoted, expected.HP) << c.name;
    EXPECT_EQ(FileResults.NDolClxpromoted, expected.DOL) << c.name;
  }
}

TEST_F(DetectionFeedbackTest, TheContextIsClippedToTheFileAndThePeakReadsTheMinuteAfter) {
  Prepare({});
  for (int32_t m = 1; m <= kMinutes; ++m) MinSpRecs[m] = Summary(0, 0, m, 0, 1, 1, 100 + m, 200 - m, m);
  MinSpRecs[kMinutes + 1].mSpRecNofClx = 5000;  // would be the template's 0 in a run
  struct Case {
    int32_t m;
    int32_t trains, minutesWithTrains, posHvD, lowHP, lowDol, peak;
  };
  const Case cases[] = {
      {1, 6, 6, 1 + 2 + 3 + 4 + 5 + 6, 101, 194, 2},
      {6, 11, 11, 66, 101, 189, 7},
      {kMinutes, 6, 6, 7 + 8 + 9 + 10 + 11 + 12, 107, 188, 5000},
  };
  for (const Case& c : cases) {
    const tSpeciesContext x = SumSpeciesContext(c.m);
    EXPECT_EQ(x.CtxNofTrns, c.trains) << c.m;
    EXPECT_EQ(x.CtxUnclass, c.trains) << c.m;
    EXPECT_EQ(x.CtxMinsWithTrns, c.minutesWithTrains) << c.m;
    EXPECT_EQ(x.CtxPosHvD, c.posHvD) << c.m;
    EXPECT_EQ(x.CtxLowHPPRF, c.lowHP) << c.m;
    EXPECT_EQ(x.CtxLowDolPRF, c.lowDol) << c.m;
    EXPECT_EQ(x.PeakClx, c.peak) << c.m;
  }
}

TEST_F(DetectionFeedbackTest, ChangesThatDoNotReachTheFileAreNotCounted) {
  const fs::path p = Prepare(TrainClicks(), /*readOnly=*/true);
  MinSpRecs[kJudged] = Summary(3, 0, 50, 0, 3, 3, 20, 9999);  // N4
  ApplyDetectionFeedback();
  files::CloseFileSlot(1);
  EXPECT_EQ(FlagBytes(p), kWritten);
  EXPECT_EQ(FileResults.NHPClxpromoted, 0);
  const std::vector<std::string> errors = Lines(window.errorsMemo);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find("Detection feedback not written to " + p.string()), std::string::npos) << errors.back();
  EXPECT_NE(errors.back().find(files::MinuteToDateTimeText(ts::kDefaultStart + kJudged - 1)), std::string::npos)
      << errors.back();
}

TEST_F(DetectionFeedbackTest, AMinuteLargerThanTheBufferIsWalkedToItsEnd) {
  // 40,000 records: the train clicks lie beyond the 28,800 records a buffer holds.
  std::vector<ts::VnItem> items;
  for (int32_t k = 0; k < 40'000 - 2 * static_cast<int32_t>(std::size(kClicks)); ++k)
    items.push_back(ts::VnClick{.Tick = 100 + 250 * k});
  const std::vector<ts::VnItem> trains = TrainClicks(100 + 250 * 40'000);
  items.insert(items.end(), trains.begin(), trains.end());
  const fs::path p = Prepare(items);
  MinSpRecs[kJudged] = Summary(3, 3, 50, 160, 3, 3, 20, 10);  // N4 and D4
  ApplyDetectionFeedback();
  files::CloseFileSlot(1);
  const tOutcome expected = Outcome({tFeedbackAction::PromoteToHP, true, 4}, {tFeedbackAction::PromoteToDOL, false, 4});
  EXPECT_EQ(FlagBytes(p), expected.Flags);
  EXPECT_EQ(FileResults.NHPClxpromoted, 1);
  EXPECT_EQ(FileResults.NDolClxpromoted, 1);
}

}  // namespace
}  // namespace classifier
