// The species decision of a minute, on hand-made trains and minutes: the trains carry their
// pairwise scores and the minute its sums, as the scoring of the minute would leave them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ClassifierFixture.h"
#include "SpeciesScoresSupport.h"
#include "classifier/SpeciesDecision.h"
#include "classifier/SpeciesScores.h"
#include "platform/RecordingCanvas.h"

namespace classifier::species_decision_test {
namespace {

using files::spDOL;
using files::spHP;
using files::spPossSON;
using files::spSON;
using files::spUNX;
using files::tSpClass;

// ---- Trains ----

tFtrainRec Train(int32_t quality) {
  tFtrainRec t;
  t.Nin = 20;
  t.Qclass3Hi = quality;
  t.tPRF = 60;
  t.tMedF = 130;
  t.tAvNcyc = 8;
  t.tSonarKHZbandN = 1;
  return t;
}

// Passes the first NBHF test in an NBHF or sonar minute.
tFtrainRec NBHF(int32_t quality = 3) {
  tFtrainRec t = Train(quality);
  t.tNotHPscore = 0;
  t.tHPvSONScore = 4;
  t.tHPvDOLScore = 4;
  t.tDOLvHPscore = -6;
  t.tDOLvSONScore = -3;
  return t;
}

// Fails both NBHF tests (a recurrent interval; with little NBHF evidence in the minute) and both
// other-cetacean tests, but looks like NBHF.
tFtrainRec PossibleNBHF(int32_t quality = 3) {
  tFtrainRec t = NBHF(quality);
  t.tHPvSONScore = 0;
  t.tHPvDOLScore = 0;
  t.tRcrntICIcount = 4;
  return t;
}

// Passes the first other-cetacean test in an other-cetacean minute.
tFtrainRec Dolphin(int32_t quality = 3, int32_t medianKHZ = 60) {
  tFtrainRec t = Train(quality);
  t.tMedF = medianKHZ;
  t.tPRF = 30;
  t.tNotHPscore = 10;
  t.tHPvSONScore = -15;
  t.tHPvDOLScore = -15;
  t.tDOLvHPscore = 8;
  t.tDOLvSONScore = 6;
  return t;
}

// Passes only the second other-cetacean test.
tFtrainRec WeakDolphin() {
  tFtrainRec t = Dolphin();
  t.tDOLvHPscore = 1;
  return t;
}

// Too low in frequency for an other cetacean, but looks like one.
tFtrainRec PossibleDolphin() { return Dolphin(3, 20); }

tFtrainRec Sonar(int32_t recurrent, int32_t quality = 3) {
  tFtrainRec t = Train(quality);
  t.tMedF = 60;
  t.tNotHPscore = 19;
  t.tHPvSONScore = -20;
  t.tHPvDOLScore = -15;
  t.tDOLvHPscore = 0;
  t.tDOLvSONScore = -20;
  t.tRcrntICIcount = recurrent;
  return t;
}

// Sonar in a sonar minute for want of a recurrent interval only possible sonar; NBHF-like enough
// to be promoted if it were left unclassed.
tFtrainRec NBHFlikeSonar() {
  tFtrainRec t = NBHF();
  t.tHPvSONScore = -2;
  t.tHPvDOLScore = 0;
  t.tDOLvSONScore = -1;
  return t;
}

// ---- Minutes ----

tCurMinuteRec EmptyMinute(int32_t risk = 0) {
  tCurMinuteRec m;
  m.MinuteSonarRisk = risk;
  return m;
}

tCurMinuteRec NBHFminute() {
  tCurMinuteRec m;
  m.SumHPvDOL = 4;
  m.SumHPvSON = 4;
  m.SumDOLvHP = -12;
  m.MeanHPvSON = 2;
  m.MeanHPvDOL = 2;
  m.SumDOLvSON = -6;
  m.SumStrongDOLvSON = -6;
  m.MeanStrongDOLvSON = -2;
  return m;
}

tCurMinuteRec DolphinMinute(int32_t risk = 0) {
  tCurMinuteRec m;
  m.MinuteSonarRisk = risk;
  m.SumDOLvSON = 12;
  m.SumStrongDOLvSON = 12;
  m.MeanStrongDOLvSON = 6;
  m.SumDOLvHP = 16;
  m.SumHPvDOL = -30;
  m.SumHPvSON = -30;
  m.SumNotHP = 20;
  m.MeanHPvSON = -15;
  m.MeanHPvDOL = -15;
  return m;
}

// Too weak for either test (a sum of dolphin-against-sonar scores below 5, sonar risk 3), not
// for a promotion.
tCurMinuteRec WeakDolphinMinute() {
  tCurMinuteRec m = DolphinMinute(3);
  m.SumDOLvSON = 4;
  return m;
}

tCurMinuteRec SonarMinute(int32_t risk = 3) {
  tCurMinuteRec m;
  m.MinuteSonarRisk = risk;
  m.SumDOLvSON = -40;
  m.SumStrongDOLvSON = -40;
  m.MeanStrongDOLvSON = -20;
  m.SumHPvSON = -40;
  m.MeanHPvSON = -20;
  m.SumHPvDOL = -30;
  m.SumDOLvHP = -35;
  return m;
}

struct tFlagSet {
  bool noSON = false, noNBHF = false, noDOL = false;
};
constexpr tFlagSet kNone{}, kNoSON{true}, kNoNBHF{false, true}, kNoDOL{false, false, true};

class SpeciesDecisionTest : public ClassifierTest {
 protected:
  SpeciesDecisionTest() { SizeClassifierArrays(0, 3); }

  // The trains in slots 1.. of minute 1 of a fresh file, with the minute's values and flags.
  void Minute(const std::vector<tFtrainRec>& trains, const tCurMinuteRec& minute, tFlagSet flags = kNone) {
    for (int32_t s = 1; s <= TrainSlots; ++s) Trains[s] = Trains[0];
    MinSpRecs.Assign(MinSpRecs.Length(), MinSpRecTemplate);
    FileResults = tTNfileProcessRec{};
    MinuteIdx = 1;
    NextMinute(trains, minute, flags);
  }

  // The same file's next minute.
  void NextMinute(const std::vector<tFtrainRec>& trains, const tCurMinuteRec& minute, tFlagSet flags = kNone) {
    for (int32_t s = 1; s <= TrainSlots; ++s) Trains[s] = Trains[0];
    for (std::size_t i = 0; i < trains.size(); ++i) Trains[static_cast<int64_t>(i) + 1] = trains[i];
    NTrnSlotsUsed = static_cast<int32_t>(trains.size());
    CurMinute = minute;
    Settings.NoSONflag = flags.noSON;
    Settings.NoNBHFflag = flags.noNBHF;
    Settings.NoDOLflag = flags.noDOL;
  }

  static std::vector<tSpClass> Classes() {
    std::vector<tSpClass> c;
    for (int32_t s = 1; s <= NTrnSlotsUsed; ++s) c.push_back(Trains[s].SpClass);
    return c;
  }
};

TEST_F(SpeciesDecisionTest, FlagsAndMinutesDecideTheSpecies) {
  const tSpClass HP = spHP, DOL = spDOL, UNX = spUNX, SON = spSON, POSS = spPossSON;
  struct Case {
    const char* name;
    std::vector<tFtrainRec> trains;
    tCurMinuteRec minute;
    tFlagSet flags;
    std::vector<tSpClass> classes;
    int32_t unclassed, goodHP, goodDOL;
    int32_t minDOLkHz = 25;
  } cases[] = {
      // Sonar needs a recurrent interval in more than four trains' worth; without one it is possible sonar.
      {"sonar minute", {Sonar(5), Sonar(4)}, SonarMinute(), kNone, {SON, POSS}, 0, 0, 0},
      {"sonar minute, no sonars", {Sonar(5), Sonar(4)}, SonarMinute(), kNoSON, {UNX, UNX}, 2, 0, 0},
      // A possible NBHF train is promoted beside a good NBHF train; possible sonar is left alone.
      {"sonar minute, promotion", {NBHF(), PossibleNBHF(), NBHFlikeSonar()}, SonarMinute(), kNone, {HP, HP, POSS}, 1,
       2, 0},
      {"sonar risk 4, no promotion", {NBHF(), PossibleNBHF(), NBHFlikeSonar()}, SonarMinute(4), kNone,
       {HP, UNX, POSS}, 1, 1, 0},
      {"sonar risk 4, no sonars", {NBHF(), PossibleNBHF(), NBHFlikeSonar()}, SonarMinute(4), kNoSON, {HP, HP, HP}, 0, 3,
       0},
      // A train at or below the lowest other-cetacean kHz is not promoted either.
      {"a sure dolphin", {Dolphin(), PossibleDolphin()}, DolphinMinute(), kNone, {DOL, UNX}, 1, 0, 1},
      {"a sure dolphin of class 1", {Dolphin(1), PossibleDolphin()}, DolphinMinute(), kNone, {DOL, UNX}, 1, 0, 0},
      {"a dolphin by the second test", {WeakDolphin(), PossibleDolphin()}, DolphinMinute(), kNone, {DOL, UNX}, 1, 0, 1},
      {"two possible dolphins", {PossibleDolphin(), PossibleDolphin()}, DolphinMinute(), kNone, {UNX, UNX}, 2, 0, 0},
      // In a minute of weak evidence two possible other cetaceans are promoted, a third at the
      // lowest other-cetacean kHz is not.
      {"promoted dolphins", {Dolphin(), Dolphin(), Dolphin(3, 25)}, WeakDolphinMinute(), kNone, {DOL, DOL, UNX}, 3, 0,
       2},
      {"dolphins at sonar risk 4", {Dolphin(), PossibleDolphin()}, DolphinMinute(4), kNone, {DOL, UNX}, 1, 0, 1},
      {"dolphins at sonar risk 8, no sonars", {Dolphin(), PossibleDolphin()}, DolphinMinute(8), kNoSON, {DOL, UNX},
       1, 0, 1},
      {"dolphins, no dolphins", {Dolphin(), PossibleDolphin()}, DolphinMinute(), kNoDOL, {UNX, UNX}, 2, 0, 0},
      // Up to five possible NBHF trains are promoted only beside a good NBHF train.
      {"NBHF", {NBHF(), PossibleNBHF()}, NBHFminute(), kNone, {HP, HP}, 1, 2, 0},
      {"NBHF of class 1", {NBHF(1), PossibleNBHF()}, NBHFminute(), kNone, {HP, UNX}, 1, 0, 0},
      {"five possible NBHF",
       {PossibleNBHF(), PossibleNBHF(), PossibleNBHF(), PossibleNBHF(), PossibleNBHF()},
       NBHFminute(),
       kNone,
       {UNX, UNX, UNX, UNX, UNX},
       5,
       0,
       0},
      {"six possible NBHF",
       {PossibleNBHF(), PossibleNBHF(), PossibleNBHF(), PossibleNBHF(), PossibleNBHF(), PossibleNBHF()},
       NBHFminute(),
       kNone,
       {HP, HP, HP, HP, HP, HP},
       6,
       6,
       0},
      {"NBHF, no NBHF", {NBHF(), PossibleNBHF()}, NBHFminute(), kNoNBHF, {UNX, UNX}, 2, 0, 0},
      // Without good trains every sum is 0: no sonar, no NBHF by the first test, no other
      // cetacean by the first test unless "No sonars".
      {"no good trains", {Sonar(6, 1), NBHF(1), Dolphin(1)}, EmptyMinute(6), kNone, {UNX, UNX, UNX}, 3, 0, 0},
      {"no good trains, no dolphins", {Sonar(6, 1), NBHF(1), Dolphin(1)}, EmptyMinute(6), kNoDOL, {UNX, HP, UNX}, 2, 0,
       0},
      {"no good trains, no sonars", {Sonar(6, 1), NBHF(1), Dolphin(1)}, EmptyMinute(6), kNoSON, {DOL, UNX, DOL}, 1, 0,
       0},
      // The median frequency must lie above the lowest other-cetacean kHz.
      {"a dolphin at the lowest kHz", {Dolphin(3, 25)}, DolphinMinute(), kNone, {UNX}, 1, 0, 0},
      {"a dolphin above the lowest kHz", {Dolphin(3, 26)}, DolphinMinute(), kNone, {DOL}, 0, 0, 1},
      {"a dolphin at a raised lowest kHz", {Dolphin(3, 40)}, DolphinMinute(), kNone, {UNX}, 1, 0, 0, 40},
  };
  for (const Case& c : cases) {
    Settings.MinDOLkHz = c.minDOLkHz;
    Minute(c.trains, c.minute, c.flags);
    DecideSpecies();
    EXPECT_EQ(Classes(), c.classes) << c.name;
    EXPECT_EQ(MinSpRecs[1].nUnclassTrns, c.unclassed) << c.name;
    EXPECT_EQ(MinSpRecs[1].mGdHPtrnN, c.goodHP) << c.name;
    EXPECT_EQ(MinSpRecs[1].mGdDOLtrnN, c.goodDOL) << c.name;
    EXPECT_EQ(CurMinute.NGoodHPtrns, c.goodHP) << c.name;
    EXPECT_EQ(FileResults.fnDOLtrns, c.goodDOL) << c.name;

    // With "No sonars" ticked nothing is sonar, in any of these minutes.
    Minute(c.trains, c.minute, {true, c.flags.noNBHF, c.flags.noDOL});
    DecideSpecies();
    for (tSpClass sp : Classes()) EXPECT_TRUE(sp != spSON && sp != spPossSON) << c.name << ", no sonars";
  }
}

// One minute's counts, its species record and the file's histograms: only good trains count, a
// promoted good train counts like one classed directly, and the files' counts add up over minutes.
TEST_F(SpeciesDecisionTest, GoodTrainsFillTheMinuteRecordAndTheFileHistograms) {
  tFtrainRec a = NBHF(3), b = NBHF(2), promoted = PossibleNBHF(2), weak = NBHF(1);
  a.Nin = 30, a.tPRF = 90, a.tAvNcyc = 20, a.tMedF = 131;
  b.Nin = 10, b.tPRF = 600, b.tAvNcyc = 5, b.tMedF = 128;
  promoted.Nin = 7, promoted.tPRF = 50, promoted.tAvNcyc = 6, promoted.tMedF = 125;
  weak.Nin = 40, weak.tPRF = 20;
  tFtrainRec sonar = Sonar(6), possible = NBHFlikeSonar(), vacant;
  sonar.Nin = 12;
  possible.Nin = 9;
  Minute({a, b, promoted, weak, sonar, possible, vacant}, SonarMinute());
  DecideSpecies();

  EXPECT_EQ(Classes(), (std::vector<tSpClass>{spHP, spHP, spHP, spHP, spSON, spPossSON, spUNX}));
  EXPECT_EQ(CurMinute.NinSureHP, 40) << "the good trains that passed the first test";
  EXPECT_EQ(CurMinute.NinSonar, 12);
  EXPECT_EQ(CurMinute.NinUnclassed, 7) << "taken before the promotion";
  EXPECT_EQ(CurMinute.NPossHPtrns, 1);
  EXPECT_EQ(CurMinute.NGoodHPtrns, 3);
  tMinSpRec expected;
  expected.nUnclassTrns = 1;
  expected.mGdHPtrnN = 3;
  expected.mLowestHPPRF = 50;
  EXPECT_EQ(MinSpRecs[1], expected);
  EXPECT_EQ(MinSpRecs[2], MinSpRecTemplate);

  const tTNfileProcessRec& f = FileResults;
  EXPECT_EQ(f.fHPprfArr[45], 30);
  EXPECT_EQ(f.fHPprfArr[255], 10) << "600 clicks a second in the last bin";
  EXPECT_EQ(f.fHPprfArr[25], 7);
  int32_t total = 0;
  for (int32_t n : f.fHPprfArr) total += n;
  EXPECT_EQ(total, 47);
  EXPECT_EQ(f.fHPncycArr[15], 1);
  EXPECT_EQ(f.fHPncycArr[5], 1);
  EXPECT_EQ(f.fHPncycArr[6], 1);
  EXPECT_EQ(f.fHPmedianKHZArr[131] + f.fHPmedianKHZArr[128] + f.fHPmedianKHZArr[125], 3);
  EXPECT_EQ(f.fHPmedianKHZArr[130], 0) << "the class 1 train";
  EXPECT_EQ(f.fnHPtrns, 3);
  EXPECT_EQ(f.nSingleHPmins, 0);

  // Minute 2: a single good dolphin.
  MinuteIdx = 2;
  tFtrainRec d = Dolphin(2);
  d.Nin = 11;
  d.tAvNcyc = 3;
  NextMinute({d}, DolphinMinute());
  DecideSpecies();
  EXPECT_EQ(f.fnHPtrns, 3);
  EXPECT_EQ(f.fnDOLtrns, 1);
  EXPECT_EQ(f.nSingleDOLmins, 1);
  EXPECT_EQ(f.fDOLprfArr[15], 11);
  EXPECT_EQ(f.fDOLncycArr[3], 1);
  EXPECT_EQ(MinSpRecs[2].mLowestDolPRF, 30);
  EXPECT_EQ(MinSpRecs[2].mLowestHPPRF, 9999);
  EXPECT_EQ(MinSpRecs[2].mGdDOLtrnN, 1);
  EXPECT_EQ(CurMinute.NinSureDOL, 11);
}

TEST_F(SpeciesDecisionTest, IndexesOutOfRangeAreRangeErrors) {
  tFtrainRec band = NBHF();
  band.tSonarKHZbandN = 4;
  Minute({band}, NBHFminute());
  EXPECT_THROW(DecideSpecies(), files::ERangeError);
  tFtrainRec khz = NBHF();
  khz.tMedF = 256;
  Minute({khz}, NBHFminute());
  EXPECT_THROW(DecideSpecies(), files::ERangeError);
}

// The scores of every train of the minute, and the sums, means and counts of the good ones.
TEST_F(SpeciesDecisionTest, ScoringAMinuteSumsTheGoodTrains) {
  // Quiet trains score 0 not NBHF, 1 NBHF against NBHF and others, -1 other cetaceans against
  // NBHF; outside the band 19 and -15; at sonar risk 1 NBHF against sonar 0 and other cetaceans
  // against sonar -1, plus one for a rate 30 off the minute's peak.
  tFtrainRec fast = test::QuietTrain(), strong = test::QuietTrain(), outside = test::QuietTrain();
  fast.Qclass3Hi = 3;
  fast.tPRF = 130;
  fast.WeakAndUnclustered = true;
  fast.tAMPshapeMatchFrac = 29;  // other cetaceans against sonar 2, not strong
  strong.Qclass3Hi = 2;
  strong.tAvBWx8 = 171;  // other cetaceans against sonar 4, against NBHF 1
  strong.tAMPshapeMatchFrac = 29;
  outside.Qclass3Hi = 2;
  outside.tInNBHFwide = false;
  outside.tHPvSONScore = outside.tHPvDOLScore = 7;
  tFtrainRec poor = outside, vacant;
  poor.Qclass3Hi = 1;
  vacant.tNotHPscore = 99;
  tCurMinuteRec m = test::QuietMinute();
  m.MinuteSonarRisk = 1;
  m.NClks = 500;
  m.MinTrainCount = 4;
  Minute({fast, strong, outside, poor, vacant}, m);
  ScoreSpeciesPairs();

  EXPECT_EQ(Trains[3].tHPvSONScore, -15);
  EXPECT_EQ(Trains[3].tHPvDOLScore, -15);
  EXPECT_EQ(Trains[1].tfastDOLvSONScore, 2) << "scored above 120 clicks a second";
  EXPECT_EQ(Trains[2].tfastDOLvSONScore, -10);
  EXPECT_EQ(Trains[1].tWUTSscore, 6) << "scored as weak and unclustered";
  EXPECT_EQ(Trains[1].tHPisWUTSscore, 1);
  EXPECT_EQ(Trains[2].tWUTSscore, 0);
  EXPECT_EQ(Trains[5].tNotHPscore, 99) << "a slot without clicks is passed over";

  const tCurMinuteRec& c = CurMinute;
  EXPECT_EQ(c.NGoodScoredTrns, 3);
  EXPECT_EQ(c.SumNotHP, 19);
  EXPECT_EQ(c.SumHPvSON, -15);
  EXPECT_EQ(c.SumHPvDOL, -13);
  EXPECT_EQ(c.SumDOLvHP, -1);
  EXPECT_EQ(c.SumDOLvSON, 5);
  EXPECT_EQ(c.SumStrongDOLvSON, 4);
  EXPECT_EQ(c.SumPosHvD, 6);
  EXPECT_EQ(c.SumPosDvH, 1);
  EXPECT_EQ(c.MeanHPvSON, -5);
  EXPECT_EQ(c.MeanHPvDOL, -4) << "-13 div 3 truncates toward zero";
  EXPECT_EQ(c.MeanStrongDOLvSON, 1);
  tMinSpRec expected;
  expected.mSumPosHvD = 6;
  expected.mSumPosDvH = 1;
  expected.mSonarRisk = 1;
  expected.mSpRecNofClx = 500;
  expected.mSpRecNofTrns = 4;
  EXPECT_EQ(MinSpRecs[1], expected);
  EXPECT_EQ(FileResults.fMinsGdTrns, 1);

  // A minute of poor trains only: no sums, no means, no good minute.
  Minute({poor, poor}, m);
  ScoreSpeciesPairs();
  EXPECT_EQ(CurMinute.NGoodScoredTrns, 0);
  EXPECT_EQ(CurMinute.MeanHPvSON, 0);
  EXPECT_EQ(CurMinute.SumNotHP, 0);
  EXPECT_EQ(FileResults.fMinsGdTrns, 0);
}

TEST_F(SpeciesDecisionTest, WeakUnclusteredTrainsTakeTheirRiskFromTheMinute) {
  struct Case {
    const char* name;
    tSpClass sp;
    int32_t minuteRisk, wuts, hpIsWuts, expected;
    bool weak = true;
  } cases[] = {
      {"unclassed, minute risk 0", spUNX, 0, 5, 0, 0},
      {"unclassed, minute risk 1", spUNX, 1, 5, 0, 0},
      {"unclassed, score 1", spUNX, 2, 1, 0, 0},
      {"unclassed, minute risk 2", spUNX, 2, 5, 0, 4},
      {"unclassed, minute risk 3", spUNX, 3, 5, 0, 5},
      {"unclassed, minute risk 5", spUNX, 5, 5, 0, 5},
      {"unclassed, minute risk 6", spUNX, 6, 5, 0, 6},
      {"unclassed, score 2", spUNX, 6, 2, 0, 3},
      {"other cetaceans, minute risk 3", spDOL, 3, 5, 0, 4},
      {"other cetaceans, minute risk 4", spDOL, 4, 5, 0, 5},
      {"other cetaceans, minute risk 6", spDOL, 6, 5, 0, 5},
      {"other cetaceans, minute risk 7", spDOL, 7, 5, 0, 6},
      {"other cetaceans, minute risk 1", spDOL, 1, 5, 0, 0},
      {"NBHF, NBHF score 2", spHP, 1, 5, 2, 0},
      {"NBHF, NBHF score 3", spHP, 1, 5, 3, 3},
      {"NBHF, low score", spHP, 9, 1, 3, 0},
      {"sonar", spSON, 9, 9, 9, 0},
      {"possible sonar", spPossSON, 9, 9, 9, 0},
      {"not weak", spUNX, 9, 9, 9, 0, false},
  };
  for (const Case& c : cases) {
    tFtrainRec t = Train(2);
    t.SpClass = c.sp;
    t.WeakAndUnclustered = c.weak;
    t.tWUTSscore = c.wuts;
    t.tHPisWUTSscore = c.hpIsWuts;
    tCurMinuteRec m;
    m.MinuteWUTSrisk = c.minuteRisk;
    Minute({t}, m);
    ScoreWUTS();
    EXPECT_EQ(Trains[1].tWUTSrisk, c.expected) << c.name;
  }
}

// The three steps of a minute run in order; the WUTS risk only while its amplitude limit is set.
TEST_F(SpeciesDecisionTest, AMinuteIsScoredDecidedAndGradedForWeakTrains) {
  tFtrainRec t = test::QuietTrain();
  t.Qclass3Hi = 3;
  t.WeakAndUnclustered = true;
  t.tPkDivParaPk = 0;  // a WUTS score of 11
  tCurMinuteRec m = test::QuietMinute();
  m.MinuteWUTSrisk = 2;
  for (int32_t upper : {180, 0}) {
    Minute({t}, m, {false, true, true});  // left unclassed
    Settings.UpperTrnAvAmpForWUTS = upper;
    DecideSpeciesOfMinute();
    EXPECT_EQ(CurMinute.NGoodScoredTrns, 1) << upper;
    EXPECT_EQ(MinSpRecs[1].nUnclassTrns, 1) << upper;
    EXPECT_EQ(Trains[1].tWUTSrisk, upper > 0 ? 10 : 0) << upper;
  }
}

class AreaDisplay : public files::RecordingDisplay {
 public:
  platform::Rect DisplayArea() override { return {100, 50, 298, 350}; }
};

// The column the decision draws takes its colour from what the minute held, NBHF first.
TEST_F(SpeciesDecisionTest, TheTraceColumnShowsTheMinutesSpecies) {
  window.form.SetClientSize(300, 400);
  auto owned = std::make_unique<platform::RecordingCanvas>(300, 400);
  platform::RecordingCanvas* canvas = owned.get();
  window.form.SetCanvas(std::move(owned));
  AreaDisplay area;
  files::SetDisplayCallbacks(&area);
  StartProgressTrace();
  struct Case {
    const char* name;
    std::vector<tFtrainRec> trains;
    tCurMinuteRec minute;
    platform::Color colour;
  } cases[] = {
      {"NBHF beside sonar", {Sonar(6), NBHF()}, SonarMinute(), platform::Rgb(93, 30, 255)},
      {"other cetaceans beside unclassed", {Sonar(6), Dolphin()}, DolphinMinute(), platform::Rgb(225, 140, 0)},
      {"sonar beside possible sonar", {Sonar(6), Sonar(2)}, SonarMinute(), platform::clMaroon},
      {"unclassed beside possible sonar", {Sonar(2), Dolphin(3, 20)}, SonarMinute(), platform::clSilver},
      {"NBHF of class 1", {NBHF(1)}, NBHFminute(), platform::clGray},
  };
  for (const Case& c : cases) {
    canvas->Clear();
    Minute(c.trains, c.minute);
    DecideSpecies();
    ASSERT_FALSE(canvas->Primitives().empty()) << c.name;
    EXPECT_EQ(canvas->Primitives().front().Pen.Color, c.colour) << c.name;
  }
}

}  // namespace
}  // namespace classifier::species_decision_test
