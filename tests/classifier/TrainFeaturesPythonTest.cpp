// Seeded random minutes of trains among clicks of other sources, described here and by
// describe_trains.py, a separate implementation of the same rules; every field the description
// sets must agree exactly.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TrainFixture.h"
#include "classifier/TrainCounters.h"
#include "classifier/TrainFeatures.h"

namespace classifier {
namespace {

using Getter = std::function<int32_t(const tFtrainRec&)>;

// Stringizes the field name so it matches the name the script writes, and casts the field to
// int32_t, so bool and byte fields compare as numbers.
#define FIELD(f) {#f, [](const tFtrainRec& t) { return static_cast<int32_t>(t.f); }}
// Each name the script reports on a train line must be here, or the lookup below fails the seed;
// each train must also report every one of them, since the count of names seen per train is
// checked against this map's size.
const std::map<std::string, Getter> DescribedFields = {
    FIELD(tPRF), FIELD(QscoreUpTo), FIELD(FirstInterval), FIELD(tClearSpaceFrac), FIELD(tNsub80KHZwithin),
    FIELD(InterveningClickRate), FIELD(tcKHZfromSum), FIELD(tcKHZtoSum), FIELD(t200KhzCount),
    FIELD(tsub30KhzCount), FIELD(tSumOfClkEndFoffsets), FIELD(tAmpSumWithin), FIELD(tNcycOver95sum),
    FIELD(tSecondLoudestAmp), FIELD(nFused), FIELD(nUpSteps), FIELD(NofClstrs), FIELD(NinClstrs),
    FIELD(MaxNin1Clstr), FIELD(tMaxClstrFrange), FIELD(tSecondClstrFrange), FIELD(tKHZspreadReNBHF),
    FIELD(tAmpSumSimilarAmpClxWithin), FIELD(NofSimilarWithins), FIELD(SumOfClstrPreICIs),
    FIELD(tPkAtMatchCases), FIELD(IntervalDfSum), FIELD(tICItightMatchCount), FIELD(tICIcloseMatchCount),
    FIELD(ICIrising), FIELD(FusionSeqN), FIELD(cSlopeSeqN), FIELD(ICIdownSeqN), FIELD(ICIupSeqN),
    FIELD(IPIatPkSeqN), FIELD(IPIflatProfileSeqN), FIELD(NBHFover5SeqN), FIELD(NcycSeqN), FIELD(PkAtSeqN),
    FIELD(PkAtSeqVal), FIELD(tPrior255SeqN), FIELD(AmpZigZagSeqN), FIELD(ICIZigZagSeqN),
    {"tClstrSeq.MaxNinSeq", [](const tFtrainRec& t) { return t.tClstrSeq.MaxNinSeq; }},
    {"tClstrSeq.CurrentNinSeq", [](const tFtrainRec& t) { return t.tClstrSeq.CurrentNinSeq; }},
    FIELD(PossEcho), FIELD(NrisingAmpsAtStart), FIELD(NfallingAmpsAtEnd), FIELD(tAmpSumAllWithin),
    FIELD(tRcrntICIcount), FIELD(tMedF), FIELD(tSonarKHZbandN), FIELD(tInNBHFwide), FIELD(tClstrKHZmedianDf),
    FIELD(tMedAmp), FIELD(tavNinClstrsx4), FIELD(avNinClstr), FIELD(tavClstrKHZrange), FIELD(tAvFdf),
    FIELD(tEndFavOffset), FIELD(tavEndFoffset), FIELD(tIPIprePk200kFrac), FIELD(tAvBWx8), FIELD(tFtrend),
    FIELD(tavNBHFix8), FIELD(tavNBHFi), FIELD(tAvNotNBHFx8), FIELD(tavSONnotDOLx8), FIELD(tLowNBHFfrac),
    FIELD(tHiClkIPIrangeFrac), FIELD(tAvExpClkIPIrangeX8), FIELD(tAvAmp), FIELD(tOtherClkCount),
    FIELD(tAmpProminence), FIELD(tTrnNoiseScore), FIELD(tWithinsDivAvAmpDivNin), FIELD(tClstrMtchWtdFrac),
    FIELD(P2aboveP0frac), FIELD(tPkDivParaPk), FIELD(tAmpSumWithinDivN), FIELD(tClassedFrac), FIELD(tAvcSlope),
    FIELD(tAMPshapeMatchFrac), FIELD(tEnvPeaksFrac), FIELD(tavClkAmpRevFrac), FIELD(tClkAmpRevNcycXSfrac),
    FIELD(tAvNcyc), FIELD(tNsub80KHZWithinFrac), FIELD(tAvNcycx8), FIELD(tAvNcycDivAmp), FIELD(tAvNcycDivAmpRt),
    FIELD(tNcycSteps), FIELD(tAvPkAt), FIELD(tPkAtSteps), FIELD(tAvPkAtx8), FIELD(tPkAtMatchFrac),
    FIELD(tPkAtDiffFrac), FIELD(tFmatchFrac), FIELD(tIPIanyMatchFrac), FIELD(tIPIExactMatchFrac),
    FIELD(tIPIplus1MatchFrac), FIELD(tIPIplus2MatchFrac), FIELD(tClkAvPkIPIDiff), FIELD(tavIPIpreMaxDiff),
    FIELD(tavIPIpostMaxDiff), FIELD(tPkIPIriseFrac), FIELD(tIPIbeforeBelow50frac), FIELD(t200KhzFrac),
    FIELD(tICItrendFrac), FIELD(tFracICIcloseMatch), FIELD(tFracICItightMatch), FIELD(IntervalDfFrac),
    FIELD(tAvFitScore), FIELD(tAvTimeFit), FIELD(tHHpreICIfrac), FIELD(nAllClksWithin),
    FIELD(NinClstrNwithinMetric), FIELD(tStrongClstrVal), FIELD(CleanClstrsScore), FIELD(tClearSpaceGood),
    FIELD(Qdecon), FIELD(QdeconUpTo),
};
#undef FIELD

// The run counters that the quality and species rules read after the description.
const std::pair<const char*, const tSequenceRec*> ReadCounters[] = {
    {"FusionSeq", &FusionSeq}, {"cSlopeSeq", &cSlopeSeq}, {"NcycSeq", &NcycSeq}, {"PkAtSeq", &PkAtSeq},
    {"IPIatPkSeq", &IPIatPkSeq}, {"ICIupSeq", &ICIupSeq}, {"ICIdownSeq", &ICIdownSeq},
};

using test::Random;

// Click fields as the intake leaves them, random within their ranges; the clicks of one train
// mostly vary a little around one typical click, so that the runs and matches have something to find.
tTDAClkRec RandomClick(Random& r) {
  // Starts from EmptyClick, so fields not set here keep its values; the bounds passed keep each
  // field within what its type holds, e.g. 0..255 for KHZ and EndF, 1..416 for the peak
  // amplitudes.
  tTDAClkRec c = EmptyClick;
  c.KHZ = r.Chance(5) ? r.In(5, 30) : r.In(16, 255);
  c.EndF = r.Chance(80) ? r.Near(c.KHZ, 20, 0, 255) : r.In(0, 255);
  c.MaxPk = r.Chance(30) ? r.In(10, 40) : r.In(10, 416);
  c.PkMinus1 = r.In(1, 416);
  c.Pkplus1 = r.In(1, 416);
  c.Ncyc = static_cast<uint8_t>(r.Chance(10) ? r.In(1, 255) : r.Chance(30) ? r.In(30, 70) : r.In(1, 30));
  c.PkAt = r.In(0, 15);
  c.ClkAmpRevCount = r.In(0, 15);
  c.ClkIPIrange = r.In(0, 15);
  const int32_t nib = c.ClkIPIrange;
  // Expands the 4-bit range code: 15 gives 65; with bit 8 set it gives ((nib & 7) + 1) << 3, so 10
  // gives 24; otherwise the low 3 bits, so 5 gives 5.
  c.ExpClkIPIrange = nib == 15 ? 65 : (nib & 8) ? ((nib & 7) + 1) << 3 : nib & 7;
  c.cDownsweep = r.Chance(50) ? -1 : r.In(-27, 31);
  c.IPIbefore = static_cast<uint8_t>(r.Chance(40) ? 255 : r.In(0, 254));
  c.IPIatMax = static_cast<uint8_t>(r.In(18, 120));
  // Either 0 or a value near IPIatMax of at least 1; VaryClick only varies nonzero fields, so a
  // zero stays zero in every click built from this one.
  const auto around = [&](uint8_t at) { return static_cast<uint8_t>(r.Chance(15) ? 0 : r.Near(at, 4, 1, 255)); };
  c.IPIpreMax = around(c.IPIatMax);
  c.IPIplus1 = around(c.IPIatMax);
  c.IPIplus2 = around(c.IPIatMax);
  return c;
}

// A porpoise-like click, which the NBHF rules score high.
tTDAClkRec NBHFClick(Random& r) {
  // Builds on a random click and narrows the fields the NBHF rules look at: frequency, cycles,
  // peak position and intervals.
  tTDAClkRec c = RandomClick(r);
  c.KHZ = r.In(108, 136);
  c.EndF = r.Near(c.KHZ, 5, 0, 255);
  c.Ncyc = static_cast<uint8_t>(r.In(6, 14));
  c.PkAt = r.In(3, 5);
  c.IPIbefore = 255;
  c.ClkAmpRevCount = r.In(0, 3);
  c.ClkIPIrange = r.In(0, 7);
  // Codes 0..7 have bit 8 clear, so the expansion rule above gives the code itself.
  c.ExpClkIPIrange = c.ClkIPIrange;
  c.IPIatMax = static_cast<uint8_t>(r.In(30, 34));
  // All four interval fields are set to the same value.
  c.IPIpreMax = c.IPIplus1 = c.IPIplus2 = c.IPIatMax;
  return c;
}

tTDAClkRec VaryClick(Random& r, const tTDAClkRec& base) {
  // Some clicks of a train are replaced by an unrelated random click, so the train's runs and
  // matches are broken at times.
  if (r.Chance(30)) return RandomClick(r);
  tTDAClkRec c = base;
  c.KHZ = r.Near(base.KHZ, 3, 0, 255);
  c.EndF = r.Near(base.EndF, 3, 0, 255);
  // MaxPk either stays within a third of the base amplitude or is drawn anew over its full range.
  c.MaxPk = r.Chance(50) ? r.Near(base.MaxPk, base.MaxPk / 3, 10, 416) : r.In(10, 416);
  c.PkMinus1 = r.Near(base.PkMinus1, 10, 1, 416);
  c.Pkplus1 = r.Near(base.Pkplus1, 10, 1, 416);
  c.Ncyc = static_cast<uint8_t>(r.Chance(60) ? base.Ncyc : r.Near(base.Ncyc, 3, 1, 255));
  c.PkAt = r.Chance(60) ? base.PkAt : r.Near(base.PkAt, 2, 0, 15);
  c.IPIatMax = static_cast<uint8_t>(r.Chance(60) ? base.IPIatMax : r.Near(base.IPIatMax, 1, 18, 255));
  // Only nonzero fields move, and by at most 1, floored at 1.
  for (uint8_t* f : {&c.IPIpreMax, &c.IPIplus1, &c.IPIplus2})
    if (*f > 0 && r.Chance(50)) *f = static_cast<uint8_t>(r.Near(*f, 1, 1, 255));
  return c;
}

struct PlannedTrain {
  std::vector<int32_t> times;
  tTDAClkRec base;
  bool alternateAmps = false;  // loud and weak clicks in turn, as a train and its echo
  bool echoes = false;         // a click of another source just after each train click
};

// The click times of a train of n clicks: steady, jittered, alternating or with missed clicks.
std::vector<int32_t> TrainTimes(Random& r, int32_t n, int32_t start, int32_t interval) {
  // 0: steady; 1: jitter of about a twentieth of the interval; 2: the interval and another one in
  // turn; 3: jitter of about a fiftieth, sometimes doubled as if a click were missed.
  const int32_t kind = r.In(0, 3);
  // Used only by kind 2; the std::max calls below keep the spread at least 1, e.g. interval 60 /
  // 50 would give 0.
  const int32_t other = r.Near(interval, interval / 3, 30, 200'000);
  std::vector<int32_t> times{start};
  for (int32_t i = 1; i < n; ++i) {
    int32_t I = interval;
    if (kind == 1) I = r.Near(interval, std::max(1, interval / 20), 20, 400'000);
    if (kind == 2) I = i % 2 ? interval : other;
    if (kind == 3) I = r.Near(interval, std::max(1, interval / 50), 20, 400'000) * (r.Chance(10) ? 2 : 1);
    times.push_back(times.back() + I);
  }
  return times;
}

// One seeded minute: its trains' click numbers, and the clicks placed in Clks.
std::vector<std::vector<int32_t>> RandomMinute(Random& r, bool longIrregular) {
  std::vector<PlannedTrain> planned;
  if (longIrregular) {
    // Alternating intervals of 100 and 190,000 ticks over 100 clicks: IntervalDfSum x 128 > 2^31.
    PlannedTrain p{{100'000}, RandomClick(r), false, false};
    // Odd i steps 100 ticks, even i 190,000: 50 short and 49 long steps from 100,000 end at
    // 9,415,000, inside the minute.
    for (int32_t i = 1; i < 100; ++i) p.times.push_back(p.times.back() + (i % 2 ? 100 : 190'000));
    planned.push_back(p);
  } else {
    for (int32_t k = r.In(1, 3); k > 0; --k) {
      const int32_t n = r.Chance(20) ? r.In(100, 200) : r.In(5, 40);
      const int32_t interval = r.Chance(30) ? r.In(60, 1200) : r.In(1200, 40'000);
      // At most 200 clicks of 40,000 ticks gives 200 * 40,000 * 2 = 16,000,000, which int32 holds;
      // the cap keeps start's range from becoming empty.
      const int32_t span = std::min(n * interval * 2, 11'000'000);
      const int32_t start = r.In(1000, std::max(1000, 11'900'000 - span));
      std::vector<int32_t> times = TrainTimes(r, n, start, interval);
      // Jitter and doubled intervals can run past the planned span; such a train is dropped whole.
      if (times.back() >= 11'999'000) continue;  // would not fit in the minute
      planned.push_back({times, r.Chance(30) ? NBHFClick(r) : RandomClick(r), r.Chance(25), r.Chance(20)});
    }
  }
  // Clicks of other sources among them; times of the minute are distinct.
  std::map<int32_t, tTDAClkRec> minute;
  std::vector<std::vector<int32_t>> trainTimes;
  for (const PlannedTrain& p : planned) {
    std::vector<int32_t> kept;
    for (const int32_t t : p.times) {
      // A time already taken by an earlier train or another click is skipped, so a train may lose
      // clicks.
      if (minute.count(t)) continue;
      tTDAClkRec c = VaryClick(r, p.base);
      // Counts by kept clicks, so the loud and weak clicks alternate even where times were
      // skipped, and this overrides whatever amplitude VaryClick gave.
      if (p.alternateAmps) c.MaxPk = kept.size() % 2 ? std::max(10, p.base.MaxPk / 3) : p.base.MaxPk;
      minute[t] = c;
      kept.push_back(t);
      const int32_t echo = t + r.In(5, 50);
      // The echo is a random click 5 to 50 ticks later, not part of the train.
      if (p.echoes && !minute.count(echo) && echo < 12'000'000) minute[echo] = RandomClick(r);
    }
    // Trains with fewer than 5 kept clicks are not described, but their clicks stay in the minute
    // as clicks of other sources.
    if (kept.size() >= 5) trainTimes.push_back(kept);
    const int32_t others = r.In(0, static_cast<int32_t>(p.times.size()) * 2);
    for (int32_t i = 0; i < others; ++i) {
      // Up to twice the train's planned clicks, within 5,000 ticks of either end; later trains may
      // then find some of their own times taken.
      const int32_t t = r.In(p.times.front() - 5000, p.times.back() + 5000);
      if (t > 0 && t < 12'000'000 && !minute.count(t)) minute[t] = RandomClick(r);
    }
  }
  std::vector<tTDAClkRec> clicks;
  std::map<int32_t, int32_t> numberOf;
  // The map is ordered by time, so clicks are numbered 1, 2, ... in ascending time, and numberOf
  // maps each time to that number.
  for (auto& [time, c] : minute) {
    c.Time5musec = time;
    clicks.push_back(c);
    numberOf[time] = static_cast<int32_t>(clicks.size());
  }
  // Clusters: some clicks lead a group of their neighbours.
  const int32_t nClks = static_cast<int32_t>(clicks.size());
  for (int32_t k = 1; k <= nClks; ++k) {
    tTDAClkRec& c = clicks[static_cast<std::size_t>(k - 1)];
    tClstr& g = c.Clstr;
    g.GroupStartN = g.GroupEndN = k;
    g.cFmin = g.cFmax = c.KHZ;
    g.cAmpSum = c.MaxPk;
    // A leading click spans up to 2 clicks before and 4 after, clamped to 1..nClks; its band
    // brackets its own KHZ, since cFmin is bounded above and cFmax below by it, so cFrange is
    // never negative.
    if (r.Chance(30)) {
      g.GroupStartN = std::max(1, k - r.In(0, 2));
      g.GroupEndN = std::min(nClks, k + r.In(0, 4));
      g.cNall = r.In(2, 8);
      g.cFmin = r.Near(c.KHZ - 10, 10, 0, c.KHZ);
      g.cFmax = r.Near(c.KHZ + 10, 10, c.KHZ, 255);
      g.cFrange = g.cFmax - g.cFmin;
      g.cNfused = r.In(0, g.cNall);
      g.cUpSteps = r.In(0, 3);
      g.cAmpSum = r.In(0, 2000);
      g.cSlope = r.Chance(50) ? 0 : r.In(0, 12);
    } else {
      // A click that leads no group covers only itself, and its cFrange keeps EmptyClick's value.
      g.cNall = r.In(0, 1);
      g.cNfused = r.In(0, 2);
    }
    g.HHiciPre = r.In(0, 200'000);
  }
  test::PlaceMinute(clicks);
  std::vector<std::vector<int32_t>> trains;
  // Turns each kept train's times into the click numbers given above.
  for (const auto& times : trainTimes) {
    std::vector<int32_t> numbers;
    for (const int32_t t : times) numbers.push_back(numberOf[t]);
    trains.push_back(numbers);
  }
  return trains;
}

// One line per click of name=value pairs for the script; the uint8_t fields are wrapped in int{}
// so they print as numbers, not characters.
void WriteClick(std::ostream& out, int32_t k, const tTDAClkRec& c) {
  const tClstr& g = c.Clstr;
  out << "click " << k << " Time5musec=" << c.Time5musec << " KHZ=" << c.KHZ << " MaxPk=" << c.MaxPk
      << " EndF=" << c.EndF << " Ncyc=" << int{c.Ncyc} << " PkAt=" << c.PkAt << " PkMinus1=" << c.PkMinus1
      << " Pkplus1=" << c.Pkplus1 << " ClkAmpRevCount=" << c.ClkAmpRevCount
      << " ExpClkIPIrange=" << c.ExpClkIPIrange << " ClkIPIrange=" << c.ClkIPIrange
      << " cDownsweep=" << c.cDownsweep << " IPIbefore=" << int{c.IPIbefore} << " IPIpreMax=" << int{c.IPIpreMax}
      << " IPIatMax=" << int{c.IPIatMax} << " IPIplus1=" << int{c.IPIplus1} << " IPIplus2=" << int{c.IPIplus2}
      << " GroupStartN=" << g.GroupStartN << " GroupEndN=" << g.GroupEndN << " cNall=" << g.cNall
      << " cFmin=" << g.cFmin << " cFmax=" << g.cFmax << " cFrange=" << g.cFrange << " cNfused=" << g.cNfused
      << " cUpSteps=" << g.cUpSteps << " cAmpSum=" << g.cAmpSum << " cSlope=" << g.cSlope
      << " HHiciPre=" << g.HHiciPre << "\n";
}

// The tracker's fields of the train, then a list line of its click numbers from TrnClkList,
// written raw, so any kMissedClickMark bit is part of the number.
void WriteTrain(std::ostream& out, int32_t slot, const tFtrainRec& t) {
  out << "train " << slot << " Nin=" << t.Nin << " NofGaps=" << t.NofGaps << " StartTime5musec=" << t.StartTime5musec
      << " TrnEndTime5musec=" << t.TrnEndTime5musec << " tDuration5musec=" << t.tDuration5musec
      << " FirstClkN=" << t.FirstClkN << " TrnLastClkN=" << t.TrnLastClkN
      << " tClstrSeq.CurrentNinSeq=" << t.tClstrSeq.CurrentNinSeq << " tClstrSeq.MaxNinSeq=" << t.tClstrSeq.MaxNinSeq
      << " tClstrCompare=" << t.tClstrCompare << " tClstrMtchWtdCount=" << t.tClstrMtchWtdCount
      << " BestsFitSum=" << t.BestsFitSum << " nPossSentWtd=" << t.nPossSentWtd << " SumOfFitScores=" << t.SumOfFitScores
      << " SumOfTimeFits=" << t.SumOfTimeFits << " tSumMaxFitHHpreICIs=" << t.tSumMaxFitHHpreICIs
      << " ICIrising=" << int{t.ICIrising} << "\n";
  out << "list " << slot;
  for (int32_t i = 1; i <= t.Nin; ++i) out << " " << TrnClkList[slot][i];
  out << "\n";
}

template <class Array>
std::string Values(const Array& a) {
  std::ostringstream s;
  for (const auto v : a) s << " " << v;
  return s.str();
}

class TrainFeaturesPythonTest : public test::TrainFixture {};

TEST_F(TrainFeaturesPythonTest, RandomTrainsAgreeWithASeparateImplementation) {
  const std::string python = VORN_PYTHON3;
  // An empty interpreter path fails the test at once instead of running nothing.
  ASSERT_FALSE(python.empty()) << "python3 is needed for this check";
  char dir[] = "/tmp/vorn_trains_XXXXXX";
  // mkdtemp fills in the X's in place, so dir holds the directory made.
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string inPath = std::string(dir) + "/in.txt", outPath = std::string(dir) + "/out.txt";
  const std::string script = std::string(VORN_SOURCE_DIR) + "/tests/classifier/describe_trains.py";

  constexpr int32_t Minutes = 30;
  // Each seed describes one minute; SCOPED_TRACE puts the seed in every failure message.
  for (int32_t seed = 1; seed <= Minutes; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random r(static_cast<uint32_t>(seed));
    // Arrays are sized and freed again for each minute, so no train or click is left from the
    // previous seed.
    SizeClassifierArrays(0, 1);
    files::NBHFsettings = files::tNBHFsettings{};
    // The script gets only the five base values on the nbhf line, so it must derive the bands the
    // same way SetNBHFranges does.
    if (seed % 3 == 0) {  // other NBHF settings, bands as SetNBHFranges derives them
      files::tNBHFsettings& n = files::NBHFsettings;
      n.NBHFtargetKHZ = r.In(100, 140), n.NBHFminusRange = r.In(5, 25), n.NBHFplusRange = r.In(5, 25);
      n.NBHFtargetNcyc = r.In(4, 14), n.NBHFtargetPkAt = r.In(2, 8);
      files::SetNBHFranges();
    }
    Settings.MinDOLkHz = r.In(15, 40);
    // The same values go to the script on the file line and are compared again once every train
    // has been described.
    for (int32_t& v : FileResults.ftKHZarr) v = r.In(0, 3);  // the file's earlier minutes

    // Only the last seed builds the long irregular minute.
    const auto trains = RandomMinute(r, seed == Minutes);
    std::ofstream in(inPath);
    const files::tNBHFsettings& n = files::NBHFsettings;
    in << "nbhf " << n.NBHFtargetKHZ << " " << n.NBHFminusRange << " " << n.NBHFplusRange << " "
       << n.NBHFtargetNcyc << " " << n.NBHFtargetPkAt << "\n";
    in << "mindol " << Settings.MinDOLkHz << "\n";
    // Runs from 0 through NClks inclusive, so entry 0 is written as well.
    for (int32_t k = 0; k <= CurMinute.NClks; ++k) WriteClick(in, k, Clks[k]);
    in << "minute TrnAmpHist" << Values(CurMinute.TrnAmpHist) << "\n";
    in << "minute TrnNBHFkHZhist" << Values(CurMinute.TrnNBHFkHZhist) << "\n";
    in << "minute RcrntICIbins";
    for (const tIntervalBin& b : CurMinute.RcrntICIbins) in << " " << b.Value << " " << b.Count;
    in << "\nminute SumTrnNinMinus2 " << CurMinute.SumTrnNinMinus2 << "\n";
    in << "minute SumTrnICItightMatches " << CurMinute.SumTrnICItightMatches << "\n";
    in << "file ftKHZarr" << Values(FileResults.ftKHZarr) << "\n";

    // Each train as the tracker leaves it, described in turn as EndTrain does.
    std::map<int32_t, tFtrainRec> described;
    std::map<int32_t, std::map<std::string, int32_t>> counters;
    for (std::size_t i = 0; i < trains.size(); ++i) {
      const int32_t slot = static_cast<int32_t>(i) + 1;
      tFtrainRec& t = test::MakeTrain(slot, trains[i]);
      // Tracker fields that the description reads are drawn at random within bounds tied to the
      // train's size and duration.
      t.NofGaps = r.In(0, 2);
      t.tClstrSeq.CurrentNinSeq = r.In(0, 9), t.tClstrSeq.MaxNinSeq = r.In(0, 9);
      t.tClstrCompare = r.In(0, 20), t.tClstrMtchWtdCount = r.In(0, 20);
      t.BestsFitSum = r.In(0, 3000), t.nPossSentWtd = r.In(0, 80 * t.Nin);
      t.SumOfFitScores = r.In(0, 5000), t.SumOfTimeFits = r.In(0, 40 * t.Nin);
      t.tSumMaxFitHHpreICIs = r.In(0, t.tDuration5musec);
      t.ICIrising = r.Chance(70);
      // Positions 2..Nin only, so the first click never carries the mark.
      if (r.Chance(30)) TrnClkList[slot][r.In(2, t.Nin)] |= kMissedClickMark;  // a missed click before it
      WriteTrain(in, slot, t);
      in << "describe " << slot << "\n";
      ComputeQdecon(slot);
      ComputeTrainFeatures(slot);
      // Copies the record into the map, so it keeps the values this train was described with.
      described[slot] = t;
      // The counters are globals that the next train overwrites, so their four values are taken
      // now for this slot.
      for (const auto& [name, s] : ReadCounters) {
        counters[slot][std::string(name) + ".TargetVal"] = s->TargetVal;
        counters[slot][std::string(name) + ".CurrentNinSeq"] = s->CurrentNinSeq;
        counters[slot][std::string(name) + ".MaxNinSeq"] = s->MaxNinSeq;
        counters[slot][std::string(name) + ".ValueOfMax"] = s->ValueOfMax;
      }
    }
    // Closing flushes the file before the script opens it.
    in.close();
    // Each path is quoted so that spaces in it reach the script as one argument.
    const std::string command = "'" + python + "' '" + script + "' '" + inPath + "' '" + outPath + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::ifstream out(outPath);
    std::string line;
    std::map<int32_t, std::set<std::string>> seen;
    int32_t minuteLines = 0;
    // train and seq lines carry a slot, a name and one value; any other kind is a minute or file
    // line with a name and a list of values.
    while (std::getline(out, line)) {
      std::istringstream w(line);
      std::string kind, name;
      w >> kind;
      if (kind == "train" || kind == "seq") {
        int32_t slot = 0;
        // Read as 64-bit, so a value the script computes beyond int32 is compared without being
        // cut.
        int64_t expected = 0;
        w >> slot >> name >> expected;
        ASSERT_TRUE(described.count(slot)) << line;
        if (kind == "seq") {
          // at() throws for a counter name not taken above, which gtest reports as a failure.
          EXPECT_EQ(counters[slot].at(name), expected) << "train " << slot << " " << name;
          continue;
        }
        const auto f = DescribedFields.find(name);
        ASSERT_NE(f, DescribedFields.end()) << line;
        EXPECT_EQ(f->second(described[slot]), expected) << "train " << slot << " (" << trains[slot - 1].size()
                                                        << " clicks, " << described[slot].tPRF << "/s) " << name;
        // A set, so a field reported twice for one train still counts once toward the check below.
        seen[slot].insert(name);
      } else {
        w >> name;
        std::vector<int64_t> expected;
        for (int64_t v = 0; w >> v;) expected.push_back(v);
        std::vector<int64_t> actual;
        if (name == "TrnAmpHist") actual.assign(CurMinute.TrnAmpHist.begin(), CurMinute.TrnAmpHist.end());
        if (name == "TrnNBHFkHZhist") actual.assign(CurMinute.TrnNBHFkHZhist.begin(), CurMinute.TrnNBHFkHZhist.end());
        if (name == "SumTrnNinMinus2") actual = {CurMinute.SumTrnNinMinus2};
        if (name == "SumTrnICItightMatches") actual = {CurMinute.SumTrnICItightMatches};
        // Value and count of each bin are flattened in turn, as the script's line lists them.
        if (name == "RcrntICIbins")
          for (const tIntervalBin& b : CurMinute.RcrntICIbins) actual.insert(actual.end(), {b.Value, b.Count});
        if (name == "ftKHZarr") actual.assign(FileResults.ftKHZarr.begin(), FileResults.ftKHZarr.end());
        // An unknown name leaves actual empty, so the comparison fails unless the script also gave
        // no values.
        EXPECT_EQ(actual, expected) << kind << " " << name;
        ++minuteLines;
      }
    }
    for (const auto& [slot, t] : described) EXPECT_EQ(seen[slot].size(), DescribedFields.size()) << "train " << slot;
    // Six lines are expected: both histograms, the interval bins, the two sums and ftKHZarr.
    EXPECT_EQ(minuteLines, 6);
    if (seed == Minutes) {
      ASSERT_EQ(described.size(), 1u);
      // Computed in 64 bits, so the check shows that this minute really reaches sums that 32 bits
      // could not hold.
      EXPECT_GT(int64_t{described[1].IntervalDfSum} * 128, int64_t{INT32_MAX});
    }
    FreeClassifierArrays();
  }
  // Seeds divisible by 3 leave random settings behind, so the defaults are put back.
  files::NBHFsettings = files::tNBHFsettings{};  // as the tests after this one in the process expect
  std::remove(inPath.c_str());
  std::remove(outPath.c_str());
  // rmdir removes only an empty directory, so the two files go first.
  rmdir(dir);
}

}  // namespace
}  // namespace classifier
