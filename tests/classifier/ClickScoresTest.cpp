/*
 * Checks each per-click score function on one record built from EmptyClick and compares the score
 * with a value worked out by hand. The scores covered are the period irregularity in BW, the
 * sonar-not-dolphin increment, the points against NBHF and the NBHF index. Most tests start from a
 * neutral click that scores nothing, or a known amount, and change one or two fields through a
 * ScoreCase lambda, so each expected value isolates a single rule. The NBHF index is always scored
 * with explicitly passed settings, never the program's current ones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "classifier/ClickScores.h"

namespace classifier {
namespace {

// Shared case shape: a label, a change applied to a freshly built click, and the score expected
// after it.
struct ScoreCase {
  std::string name;
  std::function<void(tTDAClkRec&)> change;
  int32_t expected;
};

TEST(ClickScores, IrregularityOfThePeriodsAroundThePeak) {
  struct Case {
    uint8_t pre, at, plus1, plus2;
    int32_t bw;
  } cases[] = {
      {0, 0, 0, 0, 31},        // no periods at all
      {31, 31, 31, 31, 0},     // equal periods
      {0, 30, 33, 0, 3},       // one pair: 3 x 32 div 30
      {0, 30, 33, 36, 3},      // two pairs: 6 x 32 div (30 x 2)
      {30, 32, 34, 36, 2},     // three pairs: 6 x 32 div (32 x 3)
      {18, 60, 18, 60, 22},    // 126 x 32 div 180
      {200, 20, 200, 20, 31},  // capped
  };
  // A fresh EmptyClick per case, so only the four periods vary between cases.
  for (const Case& c : cases) {
    tTDAClkRec k = EmptyClick;
    k.IPIpreMax = c.pre;
    k.IPIatMax = c.at;
    k.IPIplus1 = c.plus1;
    k.IPIplus2 = c.plus2;
    ScoreClickIPIirregularity(k);
    // The uint8_t periods are widened to int so the failure message prints numbers, not
    // characters.
    EXPECT_EQ(k.BW, c.bw) << int{c.pre} << " " << int{c.at} << " " << int{c.plus1} << " " << int{c.plus2};
  }
}

// A click for which no sonar row scores.
tTDAClkRec PlainClick() {
  // Its kHz equals its cluster's range, its four periods are equal and its peak is at cycle 4, so
  // no sonar row adds anything.
  tTDAClkRec c = EmptyClick;
  c.KHZ = 120;
  c.Clstr.cFmin = c.Clstr.cFmax = 120;
  c.PkAt = 4;
  c.IPIpreMax = c.IPIatMax = c.IPIplus1 = c.IPIplus2 = 31;
  return c;
}

TEST(ClickScores, SonarRatherThanDolphin) {
  const ScoreCase cases[] = {
      {"plain", [](tTDAClkRec&) {}, 0},
      {"peak cycle 12", [](tTDAClkRec& c) { c.PkAt = 12; }, 4},
      {"peak cycle 10", [](tTDAClkRec& c) { c.PkAt = 10; }, 2},
      {"peak cycle 9", [](tTDAClkRec& c) { c.PkAt = 9; }, 1},
      {"peak cycle 8", [](tTDAClkRec& c) { c.PkAt = 8; }, 1},
      {"peak cycle 7", [](tTDAClkRec& c) { c.PkAt = 7; }, 0},
      {"end kHz 151", [](tTDAClkRec& c) { c.EndF = 151; }, 1},
      {"50 kHz above its cluster", [](tTDAClkRec& c) { c.KHZ = 171; }, 1},
      {"cluster to 191 kHz", [](tTDAClkRec& c) { c.Clstr.cFmax = 191; }, 4},
      {"cluster to 181 kHz", [](tTDAClkRec& c) { c.Clstr.cFmax = 181; }, 3},
      {"cluster to 171 kHz", [](tTDAClkRec& c) { c.Clstr.cFmax = 171; }, 2},
      {"cluster to 161 kHz", [](tTDAClkRec& c) { c.Clstr.cFmax = 161; }, 1},
      {"cluster to 160 kHz", [](tTDAClkRec& c) { c.Clstr.cFmax = 160; }, 0},
      {"cluster of 6", [](tTDAClkRec& c) { c.Clstr.cNall = 6; }, 1},
      {"long period before the peak", [](tTDAClkRec& c) { c.IPIpreMax = 161; }, -1},
      {"long periods after it", [](tTDAClkRec& c) { c.IPIplus1 = c.IPIplus2 = 126; }, -2},
      {"irregular", [](tTDAClkRec& c) { c.BW = 25; }, -1},
      {"wide period range for its kHz", [](tTDAClkRec& c) { c.KHZ = c.Clstr.cFmax = 40, c.ExpClkIPIrange = 65; }, 1},
  };
  for (const ScoreCase& s : cases) {
    // Each case starts again from the plain click, so a change never carries into the next case.
    tTDAClkRec c = PlainClick();
    s.change(c);
    c.clkSONnotDol = 5;  // the score adds to what the copy holds
    ScoreClickSONnotDOL(c);
    EXPECT_EQ(c.clkSONnotDol, 5 + s.expected) << s.name;
  }
}

// A click of `khz` for which only the kHz rows of the score against NBHF count: no side peaks in
// range, its cluster 30 kHz above three quarters of its kHz, its peak period mid-range.
tTDAClkRec NeutralNBHFClick(int32_t khz) {
  // Side peaks of 1 and an IPIbefore of 255 keep the peak-side and short-period rows from scoring.
  tTDAClkRec c = EmptyClick;
  c.KHZ = khz;
  c.PkMinus1 = c.Pkplus1 = 1;
  c.IPIbefore = 255;
  // Mid-range peak period for the kHz: at 120 kHz this is 63 - 30 = 33.
  c.IPIatMax = static_cast<uint8_t>(63 - khz / 4);
  // At 120 kHz the cluster is 120 - 30 + 30 = 120; at 160 kHz it is 160 - 40 + 30 = 150.
  c.Clstr.cFmin = c.Clstr.cFmax = khz - khz / 4 + 30;
  c.MaxPk = 100;
  return c;
}

TEST(ClickScores, BothKHZRowsAgainstNBHFCount) {
  const struct {
    int32_t khz, points;
  } cases[] = {{160, 3}, {85, 3}, {95, 2}, {99, 2}, {100, 0}, {120, 0}, {140, 0}, {145, 2}};
  for (const auto& c : cases) {
    tTDAClkRec k = NeutralNBHFClick(c.khz);
    ScoreClickNotNBHF(k);
    EXPECT_EQ(k.cNotNBHFi, c.points) << c.khz << " kHz";
  }
}

TEST(ClickScores, RowsAgainstNBHF) {
  const ScoreCase cases[] = {
      {"weak cycle before the peak", [](tTDAClkRec& c) { c.PkMinus1 = 20; }, 3},
      {"cycle before the peak out of range", [](tTDAClkRec& c) { c.PkMinus1 = 19; }, 0},
      {"weak cycle after the peak", [](tTDAClkRec& c) { c.Pkplus1 = 10; }, 3},
      {"cycle after the peak 55 below", [](tTDAClkRec& c) { c.Pkplus1 = 45; }, 2},
      {"7 amplitude reversals", [](tTDAClkRec& c) { c.ClkAmpRevCount = 7; }, 2},
      {"5 amplitude reversals", [](tTDAClkRec& c) { c.ClkAmpRevCount = 5; }, 1},
      {"4 amplitude reversals", [](tTDAClkRec& c) { c.ClkAmpRevCount = 4; }, 0},
      {"end kHz 166", [](tTDAClkRec& c) { c.EndF = 166; }, 2},
      {"end kHz 161", [](tTDAClkRec& c) { c.EndF = 161; }, 1},
      {"period range 41", [](tTDAClkRec& c) { c.ExpClkIPIrange = 41; }, 3},
      {"period range 33", [](tTDAClkRec& c) { c.ExpClkIPIrange = 33; }, 2},
      {"period range 26", [](tTDAClkRec& c) { c.ExpClkIPIrange = 26; }, 1},
      {"period range 25", [](tTDAClkRec& c) { c.ExpClkIPIrange = 25; }, 0},
      {"cluster reaches low", [](tTDAClkRec& c) { c.Clstr.cFmin = 99; }, 2},
      {"cluster starts high", [](tTDAClkRec& c) { c.Clstr.cFmin = 145; }, 3},
      {"cluster reaches high", [](tTDAClkRec& c) { c.Clstr.cFmax = 141; }, 2},
      {"cluster stays low", [](tTDAClkRec& c) { c.Clstr.cFmax = 55; }, 2},
      {"short period before the click", [](tTDAClkRec& c) { c.IPIbefore = 29; }, 1},
      {"long peak period", [](tTDAClkRec& c) { c.IPIatMax = 39; }, 1},
      {"short peak period", [](tTDAClkRec& c) { c.IPIatMax = 27; }, 1},
      {"long second period after the peak", [](tTDAClkRec& c) { c.IPIplus2 = 66; }, 4},
  };
  for (const ScoreCase& s : cases) {
    // Built at 120 kHz, which the kHz rows leave at 0, so each expected value is the one changed
    // row alone.
    tTDAClkRec c = NeutralNBHFClick(120);
    s.change(c);
    ScoreClickNotNBHF(c);
    EXPECT_EQ(c.cNotNBHFi, s.expected) << s.name;
  }
}

// The typical NBHF click of the default settings (T 120, M 18, P 15, C 8, K 4).
tTDAClkRec ReferenceNBHFClick() {
  // With the default settings this click scores 14, and each case's expected value is that 14
  // changed by one rule.
  tTDAClkRec c = EmptyClick;
  c.KHZ = 120;
  c.Ncyc = 8;
  c.PkAt = 4;
  c.IPIbefore = 255;
  c.IPIpreMax = 40;
  c.ClkAmpRevCount = 0;
  c.ExpClkIPIrange = 0;
  c.BW = 0;
  return c;
}

TEST(ClickScores, NBHFIndex) {
  const ScoreCase cases[] = {
      {"reference", [](tTDAClkRec&) {}, 14},
      {"period before the peak 32", [](tTDAClkRec& c) { c.IPIpreMax = 32; }, 16},
      {"period range 21: zero after the stop test, then the floor", [](tTDAClkRec& c) { c.ExpClkIPIrange = 21; }, 1},
      {"period range 16: at most 3", [](tTDAClkRec& c) { c.ExpClkIPIrange = 16; }, 6},
      {"NBHF band edge", [](tTDAClkRec& c) { c.KHZ = 135; }, 12},
      {"wide band only, few cycles", [](tTDAClkRec& c) { c.KHZ = 95, c.Ncyc = 4; }, 0},
      {"wide band only, few cycles, period 32", [](tTDAClkRec& c) { c.KHZ = 95, c.Ncyc = 4, c.IPIpreMax = 32; }, 0},
      {"32 cycles above the typical", [](tTDAClkRec& c) { c.Ncyc = 40; }, 14},
      {"33 cycles above the typical", [](tTDAClkRec& c) { c.Ncyc = 41; }, 0},
      {"53 cycles above the typical", [](tTDAClkRec& c) { c.Ncyc = 61; }, 0},
      {"14 cycles", [](tTDAClkRec& c) { c.Ncyc = 14; }, 20},
      {"peak at the first cycle", [](tTDAClkRec& c) { c.PkAt = 0; }, 8},
      {"peak 7 cycles late", [](tTDAClkRec& c) { c.PkAt = 11; }, 10},
      {"short period before the click", [](tTDAClkRec& c) { c.IPIbefore = 4; }, 4},
      {"6 amplitude reversals", [](tTDAClkRec& c) { c.ClkAmpRevCount = 6; }, 10},
      {"irregular", [](tTDAClkRec& c) { c.BW = 1; }, 12},
  };
  for (const ScoreCase& s : cases) {
    tTDAClkRec c = ReferenceNBHFClick();
    s.change(c);
    ScoreClickNBHFi(c, files::tNBHFsettings{});  // not the program's, which another test may have set
    EXPECT_EQ(c.NBHFi, s.expected) << s.name;
  }
}

TEST(ClickScores, NBHFBandsFollowTheSettings) {
  // A band moved up to 130 kHz, with its own typical cycle count and peak cycle, to show that
  // scoring follows the settings passed in.
  files::tNBHFsettings n;
  n.NBHFtargetKHZ = 130;
  n.NBHFloKHZ = 121, n.NBHFhiKHZ = 137, n.NBHFminKHZ = 112, n.NBHFmaxKHZ = 145;
  n.NBHFtargetNcyc = 10;
  n.NBHFtargetPkAt = 6;
  tTDAClkRec c = ReferenceNBHFClick();
  c.KHZ = 130, c.Ncyc = 10, c.PkAt = 6;
  ScoreClickNBHFi(c, n);
  EXPECT_EQ(c.NBHFi, 18);  // the reference's 7, and 2 for its 10 cycles
  // Cleared before rescoring, so the second result is not added onto the first.
  c.NBHFi = 0;
  ScoreClickNBHFi(c, files::tNBHFsettings{});  // the default settings: outside the narrow band, the peak 2 cycles late
  EXPECT_EQ(c.NBHFi, 14);
}

}  // namespace
}  // namespace classifier
