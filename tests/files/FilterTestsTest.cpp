/*
 * Checks the filter predicates a click must pass to be shown: the byte-range test, the train
 * tests, the quality classes, the click-value tests, and the two dispatchers that pick which of
 * these apply. The dispatchers choose by a VN or LK file's type, its version and the minute the
 * click lies in. Each case starts from a default tFilterState and TrainClick(), which passes, and
 * changes one filter or click field to move the result. The VN dispatcher is the one call given no
 * filter state, so its test sets the global Filters and SkipClickFilters and restores them
 * afterwards.
 */
#include "files/FilterTests.h"

#include <gtest/gtest.h>

#include <functional>

namespace files {
namespace {

// A high-quality NBHF train click that passes the start-up filters.
tClk TrainClick() {
  // The values sit just inside the start-up limits the cases probe, so moving one limit by one
  // step flips the result. For example, a MinTrainAvNcyc of 13 or a MinTrainKHZ of 131 blocks the
  // click, and so does a tAvSPLMax of 59.
  tClk c;
  c.Ncyc = 12;
  c.ClkKHZinUse = 130;
  c.DisplayMaxPk = 60;
  c.NBHFindex = 16;
  c.tavNcyc = 12;
  c.tavSPL = 60;
  c.tMedKHZ = 130;
  c.tNinIncGaps = 10;
  c.tAvPRF = 15;
  c.tAvBWx8 = 2;
  c.tavPkAt = 5;
  c.tWUTSrisk = 0;
  c.TrnIDn = 1;
  c.Qn = 3;
  c.SpClass = spHP;
  c.tRateGoodScore = 5;
  c.SpGood = true;
  return c;
}

// A null filter or click function leaves that part at its start-up value.
struct Case {
  const char* what;
  std::function<void(tFilterState&)> filter;
  std::function<void(tClk&)> click;
  bool passes;
};

// Each case changes the start-up filters and the train click, and says whether `passes` lets it
// through.
void RunCases(const std::vector<Case>& cases, const std::function<bool(const tClk&, const tFilterState&)>& passes) {
  // Each case gets a fresh filter state and click, so no change leaks into the next case.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    tFilterState f;
    tClk c = TrainClick();
    if (k.filter) k.filter(f);
    if (k.click) k.click(c);
    EXPECT_EQ(passes(c, f), k.passes);
  }
}

// Runs the train tests for file 2 against the global LocalSp, unless a species table is passed in.
void RunTrainCases(const std::vector<Case>& cases, const CheckedArray<tLocalSpRec, 0, 6>& localSp = LocalSp) {
  RunCases(cases, [&](const tClk& c, const tFilterState& f) { return PassesTrainFilters(c, 2, f, localSp); });
}

TEST(ByteSet, MembershipOfRangesOfByteValues) {
  EXPECT_TRUE(InByteSet(0, 0, 255));
  EXPECT_TRUE(InByteSet(255, 0, 255));
  EXPECT_FALSE(InByteSet(256, 0, 300));  // outside the byte values: never in the set
  EXPECT_FALSE(InByteSet(-1, -5, 255));
  EXPECT_FALSE(InByteSet(130, 140, 120));  // lo above hi: empty
  EXPECT_TRUE(InByteSet(200, -10, 999));   // bounds beyond the byte values cut to 0..255
  EXPECT_FALSE(InByteSet(255, 300, 400));
}

// Train amplitude is compared beyond the byte range: 600 passes against a minimum of 500, unlike
// InByteSet. The kHz exclusion band includes its bounds, so 130 in 120..130 is blocked. The rate
// exclusion band leaves its bounds open, so 15 passes in both 15..20 and 10..15.
TEST(TrainFilters, EachValueTestPassesAndBlocks) {
  RunTrainCases({
      {"start-up filters", nullptr, nullptr, true},
      {"av cycles inside", [](tFilterState& f) { f.MinTrainAvNcyc = 12, f.MaxTrainAvNcyc = 12; }, nullptr, true},
      {"av cycles below", [](tFilterState& f) { f.MinTrainAvNcyc = 13; }, nullptr, false},
      {"av amplitude above", [](tFilterState& f) { f.tAvSPLMax = 59; }, nullptr, false},
      {"av amplitude beyond the bytes", [](tFilterState& f) { f.tAvSPLMin = 500; },
       [](tClk& c) { c.tavSPL = 600; }, true},
      {"zero av amplitude fails the start-up minimum", nullptr, [](tClk& c) { c.tavSPL = 0; }, false},
      {"median kHz below", [](tFilterState& f) { f.MinTrainKHZ = 131; }, nullptr, false},
      {"median kHz in the excluded band", [](tFilterState& f) { f.tExcludeKHZfrom = 120, f.tExcludeKHZto = 130; }, nullptr, false},
      {"excluded band empty (from above to)", [](tFilterState& f) { f.tExcludeKHZfrom = 140, f.tExcludeKHZto = 120; }, nullptr, true},
      {"clicks in train below", [](tFilterState& f) { f.MinNin = 11; }, nullptr, false},
      {"clicks in train above a byte", [](tFilterState& f) { f.MaxNin = 4000; }, [](tClk& c) { c.tNinIncGaps = 3000; }, true},
      {"rate below", [](tFilterState& f) { f.MinPRF = 16; }, nullptr, false},
      {"rate above", [](tFilterState& f) { f.MaxPRF = 14; }, nullptr, false},
      {"rate on the lower excluded bound", [](tFilterState& f) { f.ExcludePRFfrom = 15, f.ExcludePRFto = 20; }, nullptr, true},
      {"rate on the upper excluded bound", [](tFilterState& f) { f.ExcludePRFfrom = 10, f.ExcludePRFto = 15; }, nullptr, true},
      {"rate strictly inside the excluded band", [](tFilterState& f) { f.ExcludePRFfrom = 14, f.ExcludePRFto = 16; }, nullptr, false},
      {"bandwidth above", [](tFilterState& f) { f.MaxAvBW = 1; }, nullptr, false},
      {"peak position above", [](tFilterState& f) { f.MaxAvPkAt = 4; }, nullptr, false},
      {"WUTS risk below", [](tFilterState& f) { f.MinWUTSrisk = 1; }, nullptr, false},
      {"no train", nullptr, [](tClk& c) { c.TrnIDn = 0; }, false},
      {"rate score below the threshold", [](tFilterState& f) { f.ClickRateGoodThreshold = 6; }, nullptr, false},
      {"rate score above the maximum", [](tFilterState& f) { f.ClickRateConfidenceMax = 4; }, nullptr, false},
      {"species call not good", nullptr, [](tClk& c) { c.SpGood = false; }, false},
      {"species call not good, any confidence", [](tFilterState& f) { f.SpQHiBox = false; },
       [](tClk& c) { c.SpGood = false; }, true},
  });
}

// With the start-up boxes Hi and Mod, classes 2 and 3 pass. AllQClass passes every class even with
// those boxes off. With Hi and Lo off, the doubtful and very doubtful boxes pass classes 0 and 1
// but not 3.
TEST(TrainFilters, QualityClasses) {
  // Start-up boxes: Hi and Mod.
  const bool startUp[4] = {false, false, true, true};
  for (int q = 0; q <= 3; ++q) {
    tFilterState f;
    EXPECT_EQ(PassesQualityClass(q, f), startUp[q]) << q;
    f.AllQClass = true;
    f.qHiBox = f.QLoBox = false;
    EXPECT_TRUE(PassesQualityClass(q, f)) << q;
  }
  tFilterState f;
  f.qHiBox = f.QLoBox = false;
  f.DoubtfulBox = f.VdoubtfulBox = true;
  EXPECT_TRUE(PassesQualityClass(0, f));
  EXPECT_TRUE(PassesQualityClass(1, f));
  EXPECT_FALSE(PassesQualityClass(3, f));
}

// Possible sonar passes even with every class box off. Unclassed trains are unticked at start-up,
// and marks are filtered in either direction by MarkFilterState.
TEST(TrainFilters, SpeciesClassesAndMarks) {
  RunTrainCases({
      {"NBHF", nullptr, nullptr, true},
      {"NBHF unticked", [](tFilterState& f) { f.NBHFbox = false; }, nullptr, false},
      {"other cetacean", nullptr, [](tClk& c) { c.SpClass = spDOL; }, true},
      {"other cetacean unticked", [](tFilterState& f) { f.OtherCetBox = false; }, [](tClk& c) { c.SpClass = spDOL; }, false},
      {"unclassed (unticked at start)", nullptr, [](tClk& c) { c.SpClass = spUNX; }, false},
      {"sonar unticked", [](tFilterState& f) { f.SonarBox = false; }, [](tClk& c) { c.SpClass = spSON; }, false},
      {"possible sonar always", [](tFilterState& f) { f.NBHFbox = f.OtherCetBox = f.SonarBox = false; },
       [](tClk& c) { c.SpClass = spPossSON; }, true},
      {"quality Lo", nullptr, [](tClk& c) { c.Qn = 1; }, false},
      {"marked, all trains", nullptr, [](tClk& c) { c.Marked = true; }, true},
      {"marked, unmarked only", [](tFilterState& f) { f.MarkFilterState = tOnlyUnmarked; }, [](tClk& c) { c.Marked = true; }, false},
      {"unmarked, marked only", [](tFilterState& f) { f.MarkFilterState = tOnlyMarked; }, nullptr, false},
      {"marked, marked only", [](tFilterState& f) { f.MarkFilterState = tOnlyMarked; }, [](tClk& c) { c.Marked = true; }, true},
  });
}

// Species 142 in sp[1] is marked for file 2; species 110 in sp[2] is marked only for file 3. With
// EncSpInUse the class boxes are off, and a train passes by its encounter box instead. Box 0
// serves unclassed encounters and any species without a slot for this file, so 110 and 120 pass
// with box 0 and fail without it, even with boxes 1 to 6 ticked.
TEST(TrainFilters, EncounterSpecies) {
  CheckedArray<tLocalSpRec, 0, 6> sp{};
  sp[1].EncSpByte = 142;
  sp[1].SpUsedByFile[2] = true;
  sp[2].EncSpByte = 110;  // a species another file uses
  sp[2].SpUsedByFile[3] = true;
  const auto inUse = [](std::initializer_list<int> ticked) {
    return [ticked](tFilterState& f) {
      f.EncSpInUse = true;
      f.NBHFbox = f.OtherCetBox = f.SonarBox = false;
      for (int k : ticked) f.EncSpBoxes[k] = true;
    };
  };
  RunTrainCases({
      {"unclassed encounter, ? ticked", inUse({0}), nullptr, true},
      {"unclassed encounter, ? unticked", inUse({1}), nullptr, false},
      {"species of slot 1, ticked", inUse({1}), [](tClk& c) { c.EncSpN = 142; }, true},
      {"species of slot 1, unticked", inUse({0}), [](tClk& c) { c.EncSpN = 142; }, false},
      // A species without a slot for this file (a seventh species is dropped) counts as unclassed.
      {"species of a slot this file does not use, ? ticked", inUse({0}), [](tClk& c) { c.EncSpN = 110; }, true},
      {"species of a slot this file does not use, its box ticked", inUse({2}), [](tClk& c) { c.EncSpN = 110; }, false},
      {"species of no slot, ? ticked", inUse({0}), [](tClk& c) { c.EncSpN = 120; }, true},
      {"species of no slot, every slot ticked", inUse({1, 2, 3, 4, 5, 6}), [](tClk& c) { c.EncSpN = 120; }, false},
      {"species class not consulted", inUse({0}), [](tClk& c) { c.SpClass = spUNX; }, true},
  }, sp);
}

// A MinKHz of 255 blocks the 130 kHz click, and a click at 255 kHz fails the start-up band. An
// amplitude beyond 255 passes when the maximum allows it, while an amplitude of 0 fails at
// start-up.
TEST(ClickFilters, EachTestPassesAndBlocks) {
  const std::vector<Case> cases = {
      {"start-up filters", nullptr, nullptr, true},
      {"cycles above", [](tFilterState& f) { f.MaxNcyc = 11; }, nullptr, false},
      {"cycles on both bounds", [](tFilterState& f) { f.MinNcyc = f.MaxNcyc = 12; }, nullptr, true},
      {"kHz below", [](tFilterState& f) { f.MinKHz = 131; }, nullptr, false},
      {"kHz text not a number (255)", [](tFilterState& f) { f.MinKHz = 255; }, nullptr, false},
      {"kHz in the excluded band", [](tFilterState& f) { f.KhzBandFrom = 125, f.KhzBandTo = 135; }, nullptr, false},
      {"255 kHz in the start-up band", nullptr, [](tClk& c) { c.ClkKHZinUse = 255; }, false},
      {"amplitude below", [](tFilterState& f) { f.MinAmplitude = 61; }, nullptr, false},
      {"amplitude beyond the bytes", [](tFilterState& f) { f.MaxAmplitude = 9999; }, [](tClk& c) { c.DisplayMaxPk = 2000; }, true},
      {"amplitude 0", nullptr, [](tClk& c) { c.DisplayMaxPk = 0; }, false},
      {"NBHF index below", [](tFilterState& f) { f.MinNBHFindex = 17; }, nullptr, false},
      {"NBHF index above", [](tFilterState& f) { f.MaxNBHFindex = 15; }, nullptr, false},
      {"no wave, wave only", [](tFilterState& f) { f.MarkFilterState = TOnlyHasWave; }, nullptr, false},
      {"wave, wave only", [](tFilterState& f) { f.MarkFilterState = TOnlyHasWave; }, [](tClk& c) { c.HasWave = true; }, true},
      {"fish-tag preset", [](tFilterState& f) { f.MinKHz = 66, f.MaxKHz = 72, f.MinNcyc = 20; },
       [](tClk& c) { c.ClkKHZinUse = 69, c.Ncyc = 24; }, true},
  };
  RunCases(cases, [](const tClk& c, const tFilterState& f) { return PassesClickFilters(c, f, false); });
  tClk echo = TrainClick();
  echo.IsEcho = true;
  // The third argument decides echoes: false lets an echo through, and true blocks it.
  EXPECT_TRUE(PassesClickFilters(echo, {}, false));
  EXPECT_FALSE(PassesClickFilters(echo, {}, true));
}

// For a VN1 file only the click tests apply, so a click with no train passes; VN3 and VN2 files
// add the train tests, which reject it. SkipClickFilters drops the click tests, so MinKHz 140 no
// longer blocks, but keeps the train tests, so Qn 0 still blocks. The global Filters is saved here
// and restored at the end.
TEST(VNClickFilters, TrainTestsForAnnotatedAndTrainFilesClickTestsForAll) {
  const tFilterState saved = Filters;
  tClk c = TrainClick();
  c.TrnIDn = 0;  // as every click of a click file
  EXPECT_TRUE(PassesVNClickFilters(c, ftVN1, 1));
  EXPECT_FALSE(PassesVNClickFilters(c, ftVN3, 1));
  EXPECT_FALSE(PassesVNClickFilters(c, ftVN2, 1));

  c = TrainClick();
  Filters.MinKHz = 140;
  EXPECT_FALSE(PassesVNClickFilters(c, ftVN3, 1));
  SkipClickFilters = true;  // marking and reclassifying trains: train tests only
  EXPECT_TRUE(PassesVNClickFilters(c, ftVN3, 1));
  c.Qn = 0;
  EXPECT_FALSE(PassesVNClickFilters(c, ftVN3, 1));
  SkipClickFilters = false;
  Filters = saved;
}

// LK clicks: the train tests of LK3 files by version, under the minute the click lies in, the train
// number of LK2 files, the click values of all.
struct LkCase {
  const char* what;
  std::function<void(tFilterState&)> filter;
  std::function<void(tClk&)> click;
  std::function<void(tMinuteFeatureRec&)> minute;
  bool passes;
};

// Each case adds the LK train values (modal kHz 130, rate 15, RateGood) to TrainClick, and runs
// with a default minute and this species table, in which sp[2] has no file mark.
void RunLkCases(TFileType type, int32_t version, const std::vector<LkCase>& cases) {
  CheckedArray<tLocalSpRec, 0, 6> sp{};
  sp[1].EncSpByte = 142;
  sp[2].EncSpByte = 110;  // not used by this file: the LK test does not ask
  for (const LkCase& k : cases) {
    SCOPED_TRACE(k.what);
    tFilterState f;
    tClk c = TrainClick();
    c.tallModeF = 130;
    c.avPRF = 15;
    c.RateGood = true;
    tMinuteFeatureRec m;
    if (k.filter) k.filter(f);
    if (k.click) k.click(c);
    if (k.minute) k.minute(m);
    EXPECT_EQ(PassesLKClickFilters(c, m, type, version, f, sp), k.passes);
  }
}

// Unlike the VN train test, a possible sonar or any class beyond the boxes fails. An encounter
// species with its box ticked passes whatever its class. RateGood matters only once
// ClickRateGoodThreshold is above zero. Setting MinuteFilterExcludes to false turns a minute
// filter around so that it keeps only matching minutes. The wave-only mark does not block, and the
// rate is compared past the byte range.
TEST(LKClickFilters, Lk3TrainTests) {
  const auto encounters = [](std::initializer_list<int> ticked) {
    return [ticked](tFilterState& f) {
      f.EncSpInUse = true;
      for (int k : ticked) f.EncSpBoxes[k] = true;
    };
  };
  // These build the three kinds of minute the cases use: one with sonar risk, one with sediment
  // noise at 3 kHz and one with annotation code 4.
  const auto sonar = [](tMinuteFeatureRec& m) { m.MnSonarRiskBool = true; };
  const auto noisy = [](tMinuteFeatureRec& m) { m.MnSedNoiseKHZ = 3; };
  const auto annotated = [](tMinuteFeatureRec& m) { m.AnnotationCode = 4; };
  RunLkCases(ftLK3, 2, {
      {"start-up filters", nullptr, nullptr, nullptr, true},
      {"quality Lo", nullptr, [](tClk& c) { c.Qn = 1; }, nullptr, false},
      {"quality Lo, all classes", [](tFilterState& f) { f.AllQClass = true; }, [](tClk& c) { c.Qn = 1; }, nullptr,
       true},
      {"NBHF unticked", [](tFilterState& f) { f.NBHFbox = false; }, nullptr, nullptr, false},
      {"unclassed (unticked at start)", nullptr, [](tClk& c) { c.SpClass = spUNX; }, nullptr, false},
      {"possible sonar is no class of the boxes", nullptr, [](tClk& c) { c.SpClass = spPossSON; }, nullptr, false},
      {"class 7", nullptr, [](tClk& c) { c.SpClass = static_cast<tSpClass>(7); }, nullptr, false},
      {"unclassed encounter, ? ticked", encounters({0}), nullptr, nullptr, true},
      {"unclassed encounter, ? unticked", encounters({1}), nullptr, nullptr, false},
      {"species of slot 1 ticked, any class", encounters({1}),
       [](tClk& c) { c.EncSpN = 142, c.SpClass = spPossSON; }, nullptr, true},
      {"species of slot 1 unticked", encounters({0, 2}), [](tClk& c) { c.EncSpN = 142; }, nullptr, false},
      {"species of no slot", encounters({0, 1, 2}), [](tClk& c) { c.EncSpN = 120; }, nullptr, false},
      {"rate not good, no threshold", nullptr, [](tClk& c) { c.RateGood = false; }, nullptr, true},
      {"rate not good, threshold", [](tFilterState& f) { f.ClickRateGoodThreshold = 1; },
       [](tClk& c) { c.RateGood = false; }, nullptr, false},
      {"species call not good", nullptr, [](tClk& c) { c.SpGood = false; }, nullptr, false},
      {"species call not good, any confidence", [](tFilterState& f) { f.SpQHiBox = false; },
       [](tClk& c) { c.SpGood = false; }, nullptr, true},
      {"noisy minute, not filtered", nullptr, nullptr, noisy, true},
      {"noisy minute excluded", [](tFilterState& f) { f.ExcludeSedMins = true; }, nullptr, noisy, false},
      {"quiet minute, only noisy ones",
       [](tFilterState& f) { f.ExcludeSedMins = true, f.MinuteFilterExcludes = false; }, nullptr, nullptr, false},
      {"noisy minute, only noisy ones",
       [](tFilterState& f) { f.ExcludeSedMins = true, f.MinuteFilterExcludes = false; }, nullptr, noisy, true},
      {"sonar minute excluded", [](tFilterState& f) { f.ExcludeSonarMins = true; }, nullptr, sonar, false},
      {"minute without sonar", [](tFilterState& f) { f.ExcludeSonarMins = true; }, nullptr, nullptr, true},
      {"minute without sonar, only sonar ones",
       [](tFilterState& f) { f.ExcludeSonarMins = true, f.MinuteFilterExcludes = false; }, nullptr, nullptr, false},
      {"other annotation, excluding", [](tFilterState& f) { f.FilterByAnnotationCode = true; }, nullptr, annotated,
       false},
      {"same annotation, excluding",
       [](tFilterState& f) { f.FilterByAnnotationCode = true, f.AnnotationCodeFilter = 4; }, nullptr, annotated, true},
      {"same annotation, including",
       [](tFilterState& f) {
         f.FilterByAnnotationCode = true, f.AnnotationCodeFilter = 4, f.MinuteFilterExcludes = false;
       },
       nullptr, annotated, false},
      {"marked, unmarked only", [](tFilterState& f) { f.MarkFilterState = tOnlyUnmarked; },
       [](tClk& c) { c.Marked = true; }, nullptr, false},
      {"unmarked, marked only", [](tFilterState& f) { f.MarkFilterState = tOnlyMarked; }, nullptr, nullptr, false},
      {"no wave, wave only", [](tFilterState& f) { f.MarkFilterState = TOnlyHasWave; }, nullptr, nullptr, true},
      {"modal kHz below", [](tFilterState& f) { f.MinTrainKHZ = 131; }, nullptr, nullptr, false},
      {"modal kHz in the excluded band", [](tFilterState& f) { f.tExcludeKHZfrom = 125, f.tExcludeKHZto = 135; },
       nullptr, nullptr, false},
      {"amplitude above", [](tFilterState& f) { f.tAvSPLMax = 59; }, nullptr, nullptr, false},
      {"rate below", [](tFilterState& f) { f.MinPRF = 16; }, nullptr, nullptr, false},
      {"rate above a byte", [](tFilterState& f) { f.MaxPRF = 9999; }, [](tClk& c) { c.avPRF = 4000; }, nullptr, true},
      {"VN train values not consulted", [](tFilterState& f) { f.MinNin = 11, f.MinTrainAvNcyc = 13; }, nullptr,
       nullptr, true},
      {"click values too", [](tFilterState& f) { f.MinNcyc = 13; }, nullptr, nullptr, false},
  });
  // Before version 2 the file stores no confidence flags and no train values.
  RunLkCases(ftLK3, 0, {
      {"no confidence flags", [](tFilterState& f) { f.ClickRateGoodThreshold = 1; },
       [](tClk& c) { c.RateGood = c.SpGood = false; }, nullptr, true},
      {"no train values", [](tFilterState& f) { f.MinTrainKHZ = 131, f.MinPRF = 16; }, nullptr, nullptr, true},
      {"quality still", nullptr, [](tClk& c) { c.Qn = 0; }, nullptr, false},
      {"minute filters still", [](tFilterState& f) { f.ExcludeSonarMins = true; }, nullptr,
       [](tMinuteFeatureRec& m) { m.MnSonarRiskBool = true; }, false},
  });
}

// An LK2 click passes on train number 2 and fails on train 1, with no other train test applied.
// LK1 clicks get only the click-value tests, and the minute filters are not applied to them.
TEST(LKClickFilters, Lk2TrainNumbersAndLk1ClickValues) {
  RunLkCases(ftLK2, 0, {
      {"train 1", nullptr, [](tClk& c) { c.TrnIDn = 1; }, nullptr, false},
      {"train 2", nullptr, [](tClk& c) { c.TrnIDn = 2; }, nullptr, true},
      {"no train tests", [](tFilterState& f) { f.NBHFbox = false, f.MinPRF = 16; },
       [](tClk& c) { c.TrnIDn = 2, c.Qn = 0; }, nullptr, true},
  });
  RunLkCases(ftLK1, 0, {
      {"no train", nullptr, [](tClk& c) { c.TrnIDn = 0, c.SpClass = spUNX; }, nullptr, true},
      {"cycles above", [](tFilterState& f) { f.MaxNcyc = 11; }, nullptr, nullptr, false},
      {"kHz in the excluded band", [](tFilterState& f) { f.KhzBandFrom = 125, f.KhzBandTo = 135; }, nullptr, nullptr,
       false},
      {"amplitude 0", nullptr, [](tClk& c) { c.DisplayMaxPk = 0; }, nullptr, false},
      {"NBHF index above", [](tFilterState& f) { f.MaxNBHFindex = 15; }, nullptr, nullptr, false},
      {"minute filters are for train files", [](tFilterState& f) { f.ExcludeSonarMins = true; }, nullptr,
       [](tMinuteFeatureRec& m) { m.MnSonarRiskBool = true; }, true},
  });
}

}  // namespace
}  // namespace files
