/*
 * Computes each train's pairwise species scores from constexpr vote tables. Each table row names a
 * train field, a minute field or a derived value, together with conditions and their votes, and
 * SumOfVotes adds up the votes for one train seen through a tScoreView of its slot and CurMinute.
 * Three scores first count blocking features in their own table: two or more blocks fix the score
 * at a set value, and one block lowers it. Each Score function writes fields of Trains[Slot]
 * through Narrow. ScoreNotHP, ScoreSONvDOL and ScoreHPisWUTS add onto the value the field already
 * holds, so calling one of them twice for a train adds its votes twice.
 */
#include "classifier/SpeciesScores.h"

#include <algorithm>
#include <cstdlib>

#include "classifier/Narrow.h"
#include "classifier/Records.h"
#include "classifier/VoteRules.h"
#include "files/RangeError.h"
#include "files/SharedState.h"

namespace classifier {

namespace {

using namespace rules;
using std::max;
using std::min;

// Values that several rules read.
int64_t U(const tFtrainRec& t) { return int64_t{t.tavIPIpreMaxDiff} + t.tavIPIpostMaxDiff; }
// The amount by which tAvNcycDivAmpRt exceeds 130 less an eighth of tAvAmp. With tAvAmp 240 the
// allowance is 130 - 30 = 100, so a rate of 120 gives 20. U, E and FtrendOff work in 64 bits, so
// the sums and differences of 32-bit fields cannot wrap before Narrow checks them.
int64_t E(const tFtrainRec& t) { return t.tAvNcycDivAmpRt - (130 - int64_t{t.tAvAmp} / 8); }
// The distance of tFtrend from 128 either way: 120 and 136 both give 8.
int64_t FtrendOff(const tFtrainRec& t) { return std::llabs(int64_t{t.tFtrend} - 128); }
// Labels that the rows over U (the two IPI max diffs added together), E and FtrendOff carry with
// their values. They spell out the same formulas as those helpers.
constexpr const char* kU = "tavIPIpreMaxDiff + tavIPIpostMaxDiff";
constexpr const char* kE = "tAvNcycDivAmpRt - (130 - tAvAmp div 8)";
constexpr const char* kFtrendOff = "|tFtrend - 128|";

// Read anew at each call, so the constexpr tables see the current setting. Rows of the form
// VORN_BY(-((v - Upper()) / 32)) give -4 for a tAvAmp of 228 when the setting is 100.
int64_t Upper() { return Settings.UpperTrnAvAmpForWUTS; }

// Every stored score goes through NarrowTo32 under this label, so a score that does not fit 32
// bits raises instead of wrapping.
int32_t Narrow(int64_t v) { return NarrowTo32(v, "in a species score"); }

// ---- ScoreNotHP ----

constexpr tRule kNotHP[] = {
    {VORN_TRAIN(tAvNcycx8), {Lt(2, VORN_BY(2 - v))}},
    {VORN_TRAIN(P2aboveP0frac), {Gt(14, 1)}},
    {VORN_TRAIN(tPkDivParaPk), {Gt(7, VORN_BY(min<int64_t>(5, (v - 6) / 2)))}},
    {VORN_TRAIN(tavNBHFix8), {Le(3, 4), Le(9, 3), Le(15, 2), Lt(22, 1)}},
    {VORN_TRAIN(tKHZspreadReNBHF), {Ge(61, 2), Gt(40, 1)}},
    {VORN_TRAIN(tFtrend), {Out(120, 132, 1)}},
    {VORN_TRAIN(tavClstrKHZrange), {Gt(30, 1)}},
    {VORN_VALUE(kU, U(s.t)), {Gt(40, 1)}},
    {VORN_TRAIN(tSecondClstrFrange), {Gt(100, 1)}},
    {VORN_TRAIN(tAvFdf), {Ge(96, 3), Ge(76, 2), Gt(60, 1)}},
    {VORN_TRAIN(tAvNcycDivAmp), {Le(3, 3), Le(7, 2), Lt(10, 1)}},
    {VORN_TRAIN(tLowNBHFfrac), {Ge(57, 2), Ge(51, 1), Gt(40, 1)}},
    {VORN_TRAIN(tHiClkIPIrangeFrac), {Ge(5, VORN_BY(4 * v - 12)), Eq(4, 4), Eq(3, 1)}},
};

// ---- ScoreHPvSON ----

constexpr tRule kHPvSONblocks[] = {
    {VORN_TRAIN(tMedF),
     {If(VORN_TEST(s.t.tMedF < files::NBHFsettings.NBHFtrainMinKHZ || s.t.tMedF > files::NBHFsettings.NBHFtrainMaxKHZ ||
                   s.t.tMedF > 255),
         1)}},
    {VORN_TRAIN(tAvNcycDivAmp), {Gt(400, 1)}},
    {VORN_TRAIN(tAvNcycDivAmp), {Lt(8, 1)}},
    {VORN_VALUE(kU, U(s.t)), {Gt(50, 1)}},
    {VORN_TRAIN(tavIPIpreMaxDiff), {Gt(30, 1)}},
    {VORN_TRAIN(tavIPIpostMaxDiff), {Gt(35, 1)}},
    {VORN_VALUE(kFtrendOff, FtrendOff(s.t)), {Gt(12, 1)}},
    {VORN_TRAIN(tFracICIcloseMatch), {Gt(9, 1)}},
    {VORN_TRAIN(tFracICItightMatch), {Gt(8, 1)}},
    {VORN_TRAIN(tLowNBHFfrac), {Gt(55, 1)}},
    {VORN_TRAIN(tavNBHFix8), {Lt(8, 1)}},
    {VORN_TRAIN(tAvNotNBHFx8), {Gt(95, 1)}},
    {VORN_TRAIN(tavClkAmpRevFrac), {Gt(100, 1)}},
    {VORN_TRAIN(tavClstrKHZrange), {Gt(25, 1)}},
    {VORN_TRAIN(tAvNcycDivAmpRt), {Lt(40, 1)}},
    {VORN_TRAIN(tavSONnotDOLx8), {Gt(35, 1)}},
    {VORN_TRAIN(tClkAvPkIPIDiff), {Gt(40, 1)}},
    {VORN_TRAIN(tIPIbeforeBelow50frac), {Eq(16, 1)}},
    {VORN_TRAIN(t200KhzFrac), {Gt(0, 1)}},
    {VORN_TRAIN(tNcycOver95sum), {Gt(40, 1)}},
    {VORN_TRAIN(tNotHPscore), {Gt(6, 1)}},
    {VORN_TRAIN(tPkDivParaPk), {Gt(13, 1)}},
    {VORN_TRAIN(tRcrntICIcount), {Gt(4, 2), Eq(4, 1)}},
    {VORN_TRAIN(tSecondClstrFrange), {Gt(115, 1)}},
    {VORN_TRAIN(tSonarPkness), {Gt(15, 1)}},
};

// Votes for NBHF against sonar, added to a starting 1 in ScoreHPvSON. In the second row a tAvAmp
// of 320 with U 4 gives 320/16 - 10 - 4 = 6. The tClkAmpRevNcycXSfrac row tests against
// tAvNcycx8/4 + 27, which is 37 for a tAvNcycx8 of 40; its second condition's limit is then 85 -
// 40/16 = 83.
constexpr tRule kHPvSON[] = {
    {VORN_MINUTE(MinuteSonarRisk), {Gt(0, VORN_BY(-min<int64_t>(4, v)))}},
    {VORN_VALUE("tAvAmp div 16 - 10 - (tavIPIpreMaxDiff + tavIPIpostMaxDiff)", s.t.tAvAmp / 16 - 10 - U(s.t)),
     {Gt(7, 3), Gt(4, 2), Gt(0, 1)}},
    {VORN_TRAIN(IPIflatProfileSeqN), {Gt(20, 1)}},
    {VORN_TRAIN(tavNBHFix8), {Gt(250, 1)}},
    {VORN_TRAIN(P2aboveP0frac), {Gt(20, 1)}},
    {VORN_TRAIN(tPkAtMatchFrac), {Gt(12, 1)}},
    {VORN_VALUE("80 - 2 tavClkAmpRevFrac - tAvAmp", 80 - 2 * int64_t{s.t.tavClkAmpRevFrac} - s.t.tAvAmp), {Gt(0, 1)}},
    {VORN_TRAIN(tClkAmpRevNcycXSfrac),
     {If(VORN_TEST(s.t.tAvNcycx8 < 255 && s.t.tClkAmpRevNcycXSfrac < s.t.tAvNcycx8 / 4 + 27), 1),
      Gt(VORN_LIMIT(85 - s.t.tAvNcycx8 / 16), -1)}},
    {VORN_TRAIN(tEnvPeaksFrac), {Eq(0, 1)}},
    {VORN_TRAIN(tNcycSteps), {Lt(12, 1)}},
    {VORN_TRAIN(tPkAtSteps), {Gt(1000, -1)}},
    {VORN_TRAIN(tPkAtSteps), {Eq(0, 1)}},
    {VORN_TRAIN(tSecondClstrFrange), {Gt(90, -3), Gt(70, -2), Gt(50, -1)}},
    {VORN_TRAIN(tNsub80KHZWithinFrac), {Gt(4, -3)}},
    {VORN_TRAIN(tNsub80KHZWithinFrac), {Gt(2, -1)}},
    {VORN_TRAIN(tAvFdf), {Gt(90, -3), Gt(70, -2), Gt(50, -1)}},
    {VORN_TRAIN(tRcrntICIcount), {Eq(3, -8), Eq(2, -1)}},
    {VORN_TRAIN(tSonarPkness), {Gt(13, -2), Gt(10, -1)}},
};

// ---- ScoreHPvDOL ----

constexpr tRule kHPvDOL[] = {
    {VORN_TRAIN(tAvNcycx8), {Le(14, -2), Le(20, -1), Ge(201, 2), Gt(180, 1)}},
    {VORN_TRAIN(P2aboveP0frac), {Eq(15, -1)}},
    {VORN_TRAIN(tPkDivParaPk), {Le(0, 1), Ge(21, -4), Ge(15, -3), Gt(10, -2), Gt(8, -1)}},
    {VORN_TRAIN(tavNBHFix8), {Le(0, -4), Le(5, -3), Le(9, -2), Le(17, -1), Ge(321, 3), Gt(280, 2), Gt(220, 1)}},
    {VORN_TRAIN(tLowNBHFfrac), {Ge(71, -4), Ge(61, -3), Gt(50, -2), Gt(40, -1)}},
    {VORN_TRAIN(NBHFover5SeqN), {Eq(0, -1)}},
    {VORN_TRAIN(tKHZspreadReNBHF), {Ge(51, -3), Gt(40, -2), Gt(20, -1)}},
    {VORN_VALUE(kFtrendOff, FtrendOff(s.t)), {Ge(19, -3), Gt(12, -2), Gt(7, -1)}},
    {VORN_TRAIN(tavClstrKHZrange), {Ge(41, -4), Ge(31, -3), Gt(25, -2), Gt(20, -1)}},
    {VORN_VALUE(kU, U(s.t)), {Ge(51, VORN_BY(-((v - 36) / 4))), Gt(43, -2), Gt(33, -1)}},
    {VORN_TRAIN(tAvFdf), {Ge(91, -3), Gt(70, -2), Gt(50, -1)}},
    {VORN_TRAIN(tAvNcycDivAmp), {Le(6, VORN_BY(v - 10)), Lt(8, -2), Lt(10, -1)}},
    {VORN_TRAIN(tAvPkAtx8), {Lt(10, VORN_BY(-((11 - v) / 2)))}},
    {VORN_TRAIN(tSecondClstrFrange), {Gt(115, -2), Gt(100, -1)}},
    {VORN_TRAIN(tHiClkIPIrangeFrac), {Ge(5, VORN_BY(-min<int64_t>(6, v / 2))), Gt(3, -2), Gt(2, -1)}},
    {VORN_VALUE("IPIatPkSeq.ValueOfMax", IPIatPkSeq.ValueOfMax), {Gt(39, -1)}},
    {VORN_TRAIN(tAvBWx8), {Eq(0, 3), Lt(4, 2), Lt(5, 1)}},
    {VORN_TRAIN(IPIflatProfileSeqN), {Gt(6, 1)}},
    {VORN_TRAIN(tNcycSteps), {Gt(2200, 2), Gt(1500, 1)}},
    {VORN_TRAIN(tNcycSteps), {Gt(1500, 1)}},
    {VORN_TRAIN(tClkAmpRevNcycXSfrac), {Le(9, 4), Le(19, 3), Lt(30, 2), Lt(40, 1)}},
    {VORN_TRAIN(tNsub80KHZWithinFrac), {Ge(9, -3), Gt(4, -2), Gt(1, -1)}},
    {VORN_TRAIN(tPkAtSteps), {Gt(300, 1), Lt(4, -1)}},
};

// ---- ScoreDOLvHP ----

constexpr tRule kDOLvHP[] = {
    {VORN_TRAIN(tAvNcycx8), {Le(2, 1), Gt(100, -4), Gt(90, -2), Gt(80, -1)}},
    {VORN_TRAIN(tAvNotNBHFx8), {Gt(100, 2), Ge(96, 1)}},
    {VORN_TRAIN(tPkDivParaPk), {Gt(32, 6), Ge(30, 4), Ge(27, 2), In(10, 26, 1), Eq(0, -2), Eq(1, -1)}},
    {VORN_TRAIN(tavNBHFix8), {Lt(16, 1), Gt(160, -1)}},
    {VORN_TRAIN(tavNBHFix8), {Gt(130, -2), Gt(100, -1)}},
    {VORN_TRAIN(tLowNBHFfrac), {Gt(57, 1), Eq(0, -1)}},
    {VORN_TRAIN(tLowNBHFfrac), {Gt(60, 1), Eq(0, -1)}},
    {VORN_TRAIN(NBHFover5SeqN), {Eq(0, 1)}},
    {VORN_TRAIN(tKHZspreadReNBHF), {Gt(50, 3), Gt(40, 2), Gt(34, 1)}},
    {VORN_VALUE(kFtrendOff, FtrendOff(s.t)), {Gt(12, 1)}},
    {VORN_VALUE(kU, U(s.t)), {Ge(53, 1), Eq(1, -1), Eq(0, -2)}},
    {VORN_TRAIN(tAvFdf), {Gt(85, 1)}},
    {VORN_TRAIN(tavEndFoffset), {Out(-5, 16, 1)}},
    {VORN_TRAIN(tavEndFoffset), {Out(-2, 14, 1)}},
    {VORN_TRAIN(tAvNcycDivAmp), {Le(3, 3), Lt(8, 2), Lt(10, 1)}},
    {VORN_TRAIN(tAvPkAtx8), {Gt(43, -2), Gt(35, -1)}},
    {VORN_TRAIN(tHiClkIPIrangeFrac), {Ge(5, VORN_BY(min<int64_t>(6, 4 * v + 2))), Gt(2, 2), Gt(1, 1)}},
    {VORN_TRAIN(tAvBWx8), {Le(11, -1), Gt(155, VORN_BY(min<int64_t>(3, (v - 130) / 16))), Gt(145, 1)}},
    {VORN_TRAIN(IPIflatProfileSeqN), {Gt(4, -1)}},
    {VORN_TRAIN(tIPIbeforeBelow50frac), {Ge(26, 3), Gt(16, 2), Gt(14, 1)}},
    {VORN_TRAIN(tClkAmpRevNcycXSfrac), {Lt(32, -2), Lt(46, -1), Gt(120, 1)}},
    {VORN_TRAIN(tNsub80KHZWithinFrac), {Gt(4, 2), Gt(0, 1)}},
    {VORN_TRAIN(tPkAtSteps), {Gt(350, -1), Lt(2, 1)}},
    {VORN_TRAIN(tNcycSteps), {Ge(6001, -3), Gt(2000, -2), Gt(1300, -1), Lt(2, 1)}},
};

// ---- ScoreDOLvSON ----

constexpr tRule kDOLvSONblocks[] = {
    {VORN_TRAIN(tFracICItightMatch), {Gt(8, 1)}},
    {VORN_TRAIN(tavClkAmpRevFrac), {Gt(100, 1)}},
    {VORN_TRAIN(tFracICIcloseMatch), {Gt(8, 1)}},
    {VORN_TRAIN(tAvBWx8), {Le(7, 1)}},
    {VORN_TRAIN(tavClstrKHZrange), {Ge(91, 1)}},
    {VORN_TRAIN(t200KhzFrac), {Ge(1, 1)}},
    {VORN_TRAIN(tNcycOver95sum), {Ge(1, 1)}},
    {VORN_TRAIN(tNcycSteps), {Ge(2001, 1)}},
    {VORN_TRAIN(tAvPkAtx8), {Ge(51, 1)}},
    {VORN_TRAIN(tPkAtSteps), {Ge(501, 1)}},
    {VORN_TRAIN(tSonarPkness), {Gt(15, 1)}},
    {VORN_TRAIN(tSecondClstrFrange), {Gt(145, 1)}},
    {VORN_TRAIN(tMedF), {Gt(160, 1)}},
    {VORN_TRAIN(tRcrntICIcount), {Ge(5, 2), Eq(4, 1)}},
};

// Votes for other cetaceans against sonar, capped at 15 in ScoreDOLvSON. Each IPI max-diff row's
// limit is built from the other diff, dividing before multiplying. A tavIPIpostMaxDiff of 42 or 40
// both give 3 * 10 + 50 = 80. The rate row compares the minute's RcrntICIpeakRate with the train's
// rate.
constexpr tRule kDOLvSON[] = {
    {VORN_MINUTE(MinuteSonarRisk), {Gt(0, VORN_BY(-min<int64_t>(4, v)))}},
    {VORN_TRAIN(tAvNcycx8), {Le(14, VORN_BY((16 - v) / 2)), Gt(80, VORN_BY(-((v - 74) / 16)))}},
    {VORN_TRAIN(tAvNcycDivAmp), {If(VORN_TEST(s.t.tAvNcycDivAmp > 30 && 110 - s.t.tAvNcycx8 < s.t.tAvNcycDivAmp), -1)}},
    {VORN_VALUE(kU, U(s.t)), {Ge(241, 4), Gt(220, 3), Ge(191, 2), Gt(150, 1)}},
    {VORN_TRAIN(tavIPIpreMaxDiff), {Ge(116, 2), Gt(VORN_LIMIT(3 * (s.t.tavIPIpostMaxDiff / 4) + 50), 1)}},
    {VORN_TRAIN(tavIPIpostMaxDiff), {Ge(112, 2), Gt(VORN_LIMIT(3 * (s.t.tavIPIpreMaxDiff / 4) + 45), 1)}},
    {VORN_VALUE("|RcrntICIpeakRate - tPRF|", std::llabs(int64_t{s.m.RcrntICIpeakRate} - s.t.tPRF)),
     {Gt(50, 2), Gt(20, 1)}},
    {VORN_TRAIN(tFracICIcloseMatch), {Gt(6, -1)}},
    {VORN_TRAIN(tFracICItightMatch), {Gt(6, -1)}},
    {VORN_VALUE(kE, E(s.t)), {Gt(50, -4), Gt(25, -3), Gt(10, -2), Gt(0, -1)}},
    {VORN_TRAIN(tSonarPkness), {Ge(14, -2), Gt(9, -1)}},
    {VORN_TRAIN(tAvBWx8), {Le(9, -1), Ge(171, 3), Ge(166, 2), Gt(135, 1)}},
    {VORN_TRAIN(tavClkAmpRevFrac), {Lt(10, 1), Gt(40, -1)}},
    {VORN_TRAIN(tavClstrKHZrange), {Ge(81, 2), Gt(70, 1)}},
    {VORN_TRAIN(tavSONnotDOLx8), {Lt(-3, 1), Ge(21, -3), Ge(11, -2), Gt(8, -1)}},
    {VORN_TRAIN(tAvTimeFit), {Eq(0, -3), Lt(3, -1)}},
    {VORN_TRAIN(tRcrntICIcount), {Eq(3, -6), Eq(2, -1)}},
    {VORN_TRAIN(tClkAvPkIPIDiff), {If(VORN_TEST(s.t.tAvNcycx8 > 30 && s.t.tClkAvPkIPIDiff > 150), 1)}},
    {VORN_TRAIN(tEnvPeaksFrac), {Lt(VORN_LIMIT(16 - s.t.tAvNcycx8 / 2), 3), Eq(0, 1)}},
    {VORN_TRAIN(tHiClkIPIrangeFrac), {Gt(VORN_LIMIT(s.t.tAvAmp / 16), 1)}},
    {VORN_TRAIN(tIPIbeforeBelow50frac), {Gt(VORN_LIMIT(s.t.tAvAmp / 16 + 20), 1)}},
    {VORN_TRAIN(tNcycSteps), {Gt(1500, -1)}},
    {VORN_TRAIN(tAvPkAtx8), {Le(0, 3), Le(2, 2), Le(7, 1), Gt(60, -1)}},
    {VORN_TRAIN(tPkAtSteps), {Ge(601, -4), Ge(501, -3), Ge(401, -2), Ge(301, -1), Eq(0, 1)}},
    {VORN_TRAIN(tSecondClstrFrange), {Ge(161, -2), Gt(145, -1)}},
    {VORN_TRAIN(ICIupSeqN), {Gt(50, 1)}},
    {VORN_TRAIN(ICIdownSeqN), {Gt(50, 1)}},
    {VORN_TRAIN(tAMPshapeMatchFrac), {Gt(28, 2)}},
};

// ---- ScoreFastDOLvSON ----

constexpr tRule kFastDOLvSON[] = {
    {VORN_TRAIN(tIPIbeforeBelow50frac), {Gt(12, 1)}},
    {VORN_TRAIN(tPrior255SeqN), {Gt(12, 1)}},
    {VORN_TRAIN(tKHZspreadReNBHF), {Lt(5, 1), Gt(240, -1)}},
    {VORN_TRAIN(tFmatchFrac), {Gt(14, 1)}},
    {VORN_TRAIN(tHiClkIPIrangeFrac), {Gt(12, 1)}},
    {VORN_TRAIN(tPkAtSteps), {Le(5, 1), Gt(100, -1)}},
    {VORN_TRAIN(tNcycSteps), {Le(14, 2), Lt(30, 1)}},
    {VORN_TRAIN(tAvPkAtx8), {Lt(4, 1)}},
    {VORN_VALUE("max(0, tAvNcycDivAmpRt - (130 - tAvAmp div 8))", max<int64_t>(0, E(s.t))), {Gt(5, 2)}},
    {VORN_TRAIN(tAvFdf), {Gt(150, -1)}},
    {VORN_TRAIN(P2aboveP0frac), {Eq(0, 1)}},
    {VORN_TRAIN(tAMPshapeMatchFrac), {Ge(26, 2), Gt(16, 1)}},
    {VORN_TRAIN(tClkAvPkIPIDiff), {Lt(6, 1)}},
    {VORN_TRAIN(tEnvPeaksFrac), {Lt(5, 1)}},
};

// ---- ScoreSONvDOL ----

constexpr tRule kSONvDOLblocks[] = {
    {VORN_TRAIN(tAvNcycx8), {Gt(120, 1)}},
    {VORN_TRAIN(tPkAtSteps), {Gt(600, 1)}},
    {VORN_TRAIN(tAvPkAtx8), {Gt(50, 1)}},
    {VORN_TRAIN(PkAtSeqVal), {Gt(9, 1)}},
    {VORN_TRAIN(tavSONnotDOLx8), {Gt(8, 1)}},
    {VORN_TRAIN(tAvNcycDivAmp), {Gt(85, 1)}},
    {VORN_TRAIN(tAvNcycDivAmpRt), {Gt(120, 1)}},
    {VORN_TRAIN(tClkAmpRevNcycXSfrac), {Gt(120, 1)}},
    {VORN_TRAIN(tICI100Pkness), {Gt(45, 1)}},
    {VORN_TRAIN(tSonarPkness), {Gt(24, 1)}},
    {VORN_VALUE(kE, E(s.t)), {Gt(20, 1)}},
    {VORN_TRAIN(tNcycOver95sum), {Gt(0, 1)}},
    {VORN_TRAIN(tNcycSteps), {Gt(1500, 1)}},
    {VORN_TRAIN(tFracICIcloseMatch), {Gt(7, 1)}},
    {VORN_TRAIN(tICItightMatchCount), {Gt(9, 1)}},
    {VORN_TRAIN(t200KhzFrac), {Gt(0, 1)}},
    {VORN_TRAIN(tRcrntICIcount), {Gt(4, 2), Gt(3, 1)}},
};

// Votes for sonar against other cetaceans, added to the held tSONvDOLscore. MinuteSonarRisk has
// two rows: for a risk of 3 their expressions give min(4, 3) = 3 and -max(0, 2) = -2. E also has
// two rows. The tFracICItightMatch row builds its vote from tFracICIcloseMatch: a value of 5 there
// gives min(6, 4) = 4.
constexpr tRule kSONvDOL[] = {
    {VORN_MINUTE(MinuteSonarRisk), {Gt(0, VORN_BY(min<int64_t>(4, v)))}},
    {VORN_MINUTE(MinuteSonarRisk), {Always(VORN_BY(-max<int64_t>(0, v - 1)))}},
    {VORN_TRAIN(tAvNcycx8), {Gt(90, 4), Gt(85, 3), Gt(80, 1)}},
    {VORN_TRAIN(tPkAtDiffFrac), {Lt(2, -1)}},
    {VORN_TRAIN(tPkAtSteps), {Gt(500, 5), Gt(400, 4), Gt(300, 3), Gt(200, 2), Gt(150, 1)}},
    {VORN_TRAIN(tAvPkAtx8), {Gt(55, 4), Gt(45, 3), Gt(40, 2), Gt(35, 1), Lt(1, -1)}},
    {VORN_TRAIN(PkAtSeqN), {Eq(0, -1)}},
    {VORN_TRAIN(tPkIPIriseFrac), {Gt(11, 1)}},
    {VORN_TRAIN(tPkDivParaPk), {Gt(50, -4), Gt(40, -3), Gt(30, -2), Gt(20, -1)}},
    {VORN_TRAIN(tPreDivDuration), {Gt(100, -1)}},
    {VORN_VALUE(kU, U(s.t)), {Lt(1, 1)}},
    {VORN_TRAIN(tavSONnotDOLx8), {Ge(5, VORN_BY(v - 2)), Gt(2, 2), Gt(0, 1)}},
    {VORN_TRAIN(tAvNcycDivAmp), {Gt(80, 3), Gt(70, 2), Gt(60, 1)}},
    {VORN_TRAIN(tAvNcycDivAmpRt), {Gt(120, 4), Gt(110, 3), Gt(100, 2), Gt(90, 1)}},
    {VORN_TRAIN(tNcycSteps), {Gt(1200, 2), If(VORN_TEST(s.t.tAvNcycDivAmpRt > 800), 1)}},
    {VORN_TRAIN(tAMPshapeMatchFrac), {Gt(30, -1)}},
    {VORN_TRAIN(tClkAmpRevNcycXSfrac), {Gt(120, 3), Gt(110, 2), Gt(90, 1)}},
    {VORN_TRAIN(tFracICIcloseMatch), {Gt(2, VORN_BY(min<int64_t>(6, v - 1)))}},
    {VORN_TRAIN(tFracICItightMatch), {Gt(1, VORN_BY(min<int64_t>(6, int64_t{s.t.tFracICIcloseMatch} - 1)))}},
    {VORN_TRAIN(tICIcloseMatchCount), {Gt(20, 2), Gt(10, 1)}},
    {VORN_TRAIN(tICItightMatchCount), {Gt(5, 2), Gt(2, 1)}},
    {VORN_TRAIN(tRcrntICIcount), {Eq(3, 8), Eq(2, 1)}},
    {VORN_TRAIN(t200KhzCount), {Always(VORN_BY(v))}},
    {VORN_VALUE(kE, E(s.t)), {Gt(50, 4), Gt(25, 3), Gt(10, 2), Gt(0, 1)}},
    {VORN_VALUE(kE, E(s.t)), {Gt(0, 3)}},
    {VORN_TRAIN(tSonarPkness), {Gt(15, 2), Gt(10, 1)}},
    {VORN_TRAIN(tAvBWx8), {Lt(10, 1)}},
};

// ---- The scores of weak unclustered trains ----

constexpr tRule kHPisWUTS[] = {
    {VORN_MINUTE(TrnClxNearTrnAmpShare), {Gt(20, 1)}},
    {VORN_TRAIN(tAvNcycDivAmp), {Lt(32, 1), Gt(48, -1)}},
    {VORN_TRAIN(tPkDivParaPk), {Gt(6, 2), Gt(3, 1), Eq(0, -1)}},
    {VORN_TRAIN(tAvPkAt), {Lt(3, 1)}},
    {VORN_TRAIN(tavNBHFix8), {Lt(25, 1)}},
    {VORN_TRAIN(tFtrend), {Out(124, 129, 1)}},
    {VORN_TRAIN(tAvFdf), {Gt(36, 2), Gt(28, 1)}},
    {VORN_TRAIN(tAvNcyc), {Gt(12, -2), Gt(8, -1)}},
    {VORN_TRAIN(tAvAmp), {Gt(VORN_LIMIT(Upper()), VORN_BY(-((v - Upper()) / 32)))}},
    {VORN_TRAIN(tavNinClstrsx4), {Gt(0, VORN_BY(-v))}},
};

// Votes that a weak unclustered train is one, stored unclamped by ComputeWUTSscore. A tMedF of 20
// gives (29 - 20) / 2 = 4 in each tMedF row. The tavNinClstrsx4 limit tAvAmp/4 - 20 is 30 for a
// tAvAmp of 200.
constexpr tRule kWUTS[] = {
    {VORN_VALUE("|tAvAmp - tMedAmp|", std::llabs(int64_t{s.t.tAvAmp} - s.t.tMedAmp)), {Lt(10, 1)}},
    {VORN_VALUE("|tAvAmp - tMedAmp|", std::llabs(int64_t{s.t.tAvAmp} - s.t.tMedAmp)), {Lt(50, 1)}},
    {VORN_TRAIN(tPkDivParaPk), {Lt(6, VORN_BY(6 - v))}},
    {VORN_TRAIN(tPkDivParaPk), {Lt(7, 1)}},
    {VORN_TRAIN(tAvAmp), {Gt(VORN_LIMIT(Upper()), VORN_BY(-((v - Upper()) / 32)))}},
    {VORN_TRAIN(tavNinClstrsx4), {Gt(0, VORN_BY(-(v / 2 + 1)))}},
    {VORN_VALUE("tSecondLoudestAmp - tAvAmp", int64_t{s.t.tSecondLoudestAmp} - s.t.tAvAmp), {Gt(40, -1)}},
    {VORN_VALUE("|tSecondLoudestAmp - tAvAmp|", std::llabs(int64_t{s.t.tSecondLoudestAmp} - s.t.tAvAmp)), {Lt(10, 1)}},
    // Counted twice.
    {VORN_TRAIN(tMedF), {Lt(28, VORN_BY((29 - v) / 2))}},
    {VORN_TRAIN(tMedF), {Lt(28, VORN_BY((29 - v) / 2))}},
    {VORN_TRAIN(tavNinClstrsx4), {Lt(VORN_LIMIT(s.t.tAvAmp / 4 - 20), 1)}},
    {VORN_TRAIN(avNinClstr), {Eq(0, 1), Gt(2, -1)}},
};

// Pairs the slot's train with the current minute. Rows read the train as s.t and the minute as
// s.m.
tScoreView View(int32_t slot) { return {Trains[slot], CurMinute}; }

// Blocking features counted with a table of one-vote rules.
int64_t Blocks(std::span<const tRule> rules, const tScoreView& s) { return SumOfVotes(rules, s); }

}  // namespace

// Outside the NBHF wide band the score is set to 19 outright. Inside it, the votes are added to
// the score already held and capped at 20, with no floor: a held 4 plus 18 votes gives 20.
void ScoreNotHP(int32_t Slot) {
  tFtrainRec& t = Trains[Slot];
  if (!t.tInNBHFwide)
    t.tNotHPscore = 19;
  else
    t.tNotHPscore = Narrow(min<int64_t>(20, t.tNotHPscore + SumOfVotes<kNotHP>(View(Slot))));
  // The upgrade code is the score capped at 15, so a score of 19 gives 15.
  t.tUpgradeCode = min(15, t.tNotHPscore);
}

void ScoreHPvSON(int32_t Slot) {
  tFtrainRec& t = Trains[Slot];
  const tScoreView s = View(Slot);
  const int64_t b = Blocks(kHPvSONblocks, s);
  // With two or more blocks the score is fixed at -20 and the votes are never counted.
  if (b >= 2) {
    t.tHPvSONScore = -20;
    return;
  }
  int64_t score = 1 + SumOfVotes<kHPvSON>(s);
  // For a rate above 150 the score is raised to at least 1 before the block penalty. With a rate
  // of 200, -8 votes and one block: max(1, -7) = 1, then 1 - 16 = -15.
  if (t.tPRF > 150) score = max<int64_t>(1, score);
  // One block costs 16. With 3 votes and one block: 4 - 16 = -12. The result never goes below -20.
  t.tHPvSONScore = Narrow(max<int64_t>(-20, score - 16 * b));
}

void ScoreHPvDOL(int32_t Slot) {
  // NBHFboost is added and the result floored at -20, with no cap.
  Trains[Slot].tHPvDOLScore = Narrow(max<int64_t>(-20, Settings.NBHFboost + SumOfVotes<kHPvDOL>(View(Slot))));
}

void ScoreDOLvHP(int32_t Slot) {
  // The same boost is subtracted here, so it moves the two opposite scores apart: 5 votes with a
  // boost of 2 give 3. The result is then clamped to -12..30.
  const int64_t score = SumOfVotes<kDOLvHP>(View(Slot)) - Settings.NBHFboost;
  Trains[Slot].tDOLvHPscore = Narrow(std::clamp<int64_t>(score, -12, 30));
}

void ScoreDOLvSON(int32_t Slot) {
  tFtrainRec& t = Trains[Slot];
  const tScoreView s = View(Slot);
  const int64_t b = Blocks(kDOLvSONblocks, s);
  // Stored before the early return, so the block count is kept even for a blocked train.
  t.tDblockN = Narrow(b);
  if (b >= 2) {
    t.tDOLvSONScore = -20;
    return;
  }
  // The votes are capped at 15 before the 12-point penalty of one block: 20 votes with one block
  // give 15 - 12 = 3. The floor is -15.
  const int64_t score = min<int64_t>(15, SumOfVotes<kDOLvSON>(s)) - (b == 1 ? 12 : 0);
  t.tDOLvSONScore = Narrow(max<int64_t>(-15, score));
}

void ScoreFastDOLvSON(int32_t Slot) {
  tFtrainRec& t = Trains[Slot];
  // At 160 kHz or more the field keeps what it held. ScoreSpeciesPairs calls this only for rates
  // above 120.
  if (t.tMedF >= 160) return;
  t.tfastDOLvSONScore = Narrow(SumOfVotes<kFastDOLvSON>(View(Slot)));
}

void ScoreSONvDOL(int32_t Slot) {
  tFtrainRec& t = Trains[Slot];
  const tScoreView s = View(Slot);
  const int64_t b = Blocks(kSONvDOLblocks, s);
  t.tBlockDolvSon = Narrow(b);
  // Two or more blocks give 11 per block, which the clamp cuts to 15: two blocks give 22, stored
  // as 15. Otherwise the votes add onto the held tSONvDOLscore.
  const int64_t score = b >= 2 ? 11 * b : t.tSONvDOLscore + SumOfVotes<kSONvDOL>(s);
  // Clamped to -20..15 in both cases.
  t.tSONvDOLscore = Narrow(std::clamp<int64_t>(score, -20, 15));
}

void ScoreHPisWUTS(int32_t Slot) {
  tFtrainRec& t = Trains[Slot];
  // Adds onto the held tHPisWUTSscore with a cap of 40 and no floor.
  t.tHPisWUTSscore = Narrow(min<int64_t>(40, t.tHPisWUTSscore + SumOfVotes<kHPisWUTS>(View(Slot))));
}

// No clamp: the sum of the votes is stored as it is once it fits 32 bits.
void ComputeWUTSscore(int32_t Slot) { Trains[Slot].tWUTSscore = Narrow(SumOfVotes<kWUTS>(View(Slot))); }

}  // namespace classifier
