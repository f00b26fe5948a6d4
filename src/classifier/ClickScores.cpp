#include "classifier/ClickScores.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <tuple>
#include <utility>

#include "classifier/VoteRules.h"
#include "files/RangeError.h"

namespace classifier {

namespace {

// One row of a rule table: the first threshold that the row's value lies above gives its points.
// Places left unused hold INT32_MAX; a value of INT32_MIN (a row whose precondition fails) lies
// above none.
struct tThresholdRow {
  int32_t (*Value)(const tTDAClkRec&);
  std::array<int32_t, 4> Above;
  std::array<int32_t, 4> Points;
};

constexpr int32_t None = INT32_MAX;
constexpr int32_t NotApplied = INT32_MIN;

template <const tThresholdRow& Row, std::size_t... K>
int32_t RowPoints(const tTDAClkRec& c, std::index_sequence<K...>) {
  constexpr auto value = Row.Value;
  const int32_t v = value(c);
  int32_t points = 0;
  (void)((v > Row.Above[K] ? (points = Row.Points[K], true) : false) || ...);
  return points;
}

// The rows are walked at compile time, so that each row's value and thresholds are compiled in
// place rather than read through the table: the tables are scored for every click of every train.
template <const auto& Table>
int32_t TablePoints(const tTDAClkRec& c) {
  int32_t sum = 0;
  rules::ForEachEntry<Table>([&]<const tThresholdRow& row>() __attribute__((always_inline)) {
    sum += RowPoints<row>(c, std::make_index_sequence<std::tuple_size_v<decltype(row.Above)>>{});
  });
  return sum;
}

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Sonar rather than dolphin. A peak cycle above 9 scores PkAt - 8: the first row gives one point
// from 8 on, ScoreClickSONnotDOL adds the rest.
constexpr tThresholdRow SONnotDOLrows[] = {
    {[](const tTDAClkRec& c) { return c.PkAt; }, {7, None, None, None}, {1}},
    {[](const tTDAClkRec& c) { return c.EndF; }, {150, None, None, None}, {1}},
    {[](const tTDAClkRec& c) { return c.KHZ - c.Clstr.cFmax; }, {50, None, None, None}, {1}},
    {[](const tTDAClkRec& c) { return c.Clstr.cFmax; }, {190, 180, 170, 160}, {4, 3, 2, 1}},
    {[](const tTDAClkRec& c) { return c.Clstr.cNall; }, {5, None, None, None}, {1}},
    {[](const tTDAClkRec& c) { return int32_t{c.IPIpreMax}; }, {160, None, None, None}, {-1}},
    {[](const tTDAClkRec& c) { return int32_t{c.IPIplus1}; }, {125, None, None, None}, {-1}},
    {[](const tTDAClkRec& c) { return int32_t{c.IPIplus2}; }, {125, None, None, None}, {-1}},
    {[](const tTDAClkRec& c) { return c.BW; }, {24, None, None, None}, {-1}},
    {[](const tTDAClkRec& c) { return c.ExpClkIPIrange - (2 * c.KHZ - 20); }, {0, None, None, None}, {1}},
};

// The kHz of the click less a quarter: the scale of the cluster's kHz rows.
int32_t ThreeQuarterKHZ(const tTDAClkRec& c) { return c.KHZ - c.KHZ / 4; }

// Points against NBHF. The two kHz rows of the rule both count; each is split here into its
// disjoint high and low parts.
constexpr tThresholdRow NotNBHFrows[] = {
    {[](const tTDAClkRec& c) {
       return InRange(c.PkMinus1, 20, 223) ? c.MaxPk - c.MaxPk / 4 - 10 - c.PkMinus1 : NotApplied;
     },
     {30, 20, 10, None}, {3, 2, 1}},
    {[](const tTDAClkRec& c) { return InRange(c.Pkplus1, 10, 223) ? c.MaxPk - c.Pkplus1 : NotApplied; },
     {60, 50, 40, None}, {3, 2, 1}},
    {[](const tTDAClkRec& c) { return c.ClkAmpRevCount - c.MaxPk / 256; }, {6, 4, None, None}, {2, 1}},
    {[](const tTDAClkRec& c) { return 100 - c.KHZ; }, {0, None, None, None}, {1}},
    {[](const tTDAClkRec& c) { return c.KHZ; }, {140, None, None, None}, {1}},
    {[](const tTDAClkRec& c) { return c.KHZ; }, {155, 140, None, None}, {2, 1}},
    {[](const tTDAClkRec& c) { return -c.KHZ; }, {-90, -100, None, None}, {2, 1}},
    {[](const tTDAClkRec& c) { return c.EndF; }, {165, 160, None, None}, {2, 1}},
    {[](const tTDAClkRec& c) { return c.ExpClkIPIrange; }, {40, 32, 25, None}, {3, 2, 1}},
    {[](const tTDAClkRec& c) { return ThreeQuarterKHZ(c) + 20 - c.Clstr.cFmin; }, {10, 0, None, None}, {2, 1}},
    {[](const tTDAClkRec& c) { return c.Clstr.cFmin - (ThreeQuarterKHZ(c) + 42); }, {12, 5, 0, None}, {3, 2, 1}},
    {[](const tTDAClkRec& c) { return c.Clstr.cFmax - (ThreeQuarterKHZ(c) + 45); }, {12, 5, 0, None}, {3, 2, 1}},
    {[](const tTDAClkRec& c) { return ThreeQuarterKHZ(c) - 20 - c.Clstr.cFmax; }, {15, 10, 0, None}, {3, 2, 1}},
    {[](const tTDAClkRec& c) { return 30 - c.IPIbefore; }, {0, None, None, None}, {1}},
    {[](const tTDAClkRec& c) { return c.IPIplus2 - (85 - c.KHZ / 4); }, {0, None, None, None}, {1}},
    {[](const tTDAClkRec& c) { return c.IPIatMax - (68 - c.KHZ / 4); }, {0, None, None, None}, {1}},
    {[](const tTDAClkRec& c) { return (58 - c.KHZ / 4) - c.IPIatMax; }, {0, None, None, None}, {1}},
    {[](const tTDAClkRec& c) { return c.IPIplus2 - (165 - c.KHZ); }, {20, 10, 0, None}, {3, 2, 1}},
};

// A value's change of score by the band it lies in: bands listed by their highest value.
struct tBand {
  int32_t UpTo;
  int32_t Change;
};

template <std::size_t N>
int32_t BandChange(const tBand (&bands)[N], int32_t v) {
  for (const tBand& b : bands)
    if (v <= b.UpTo) return b.Change;
  return 0;
}

// Cycles less the typical NBHF cycle count.
constexpr tBand NcycBands[] = {
    {-4, -1}, {-3, 0}, {5, 1}, {12, 2}, {22, 1}, {32, -1}, {42, -2}, {52, -3}, {INT32_MAX, -4}};
// Peak cycle less the typical NBHF peak cycle.
constexpr tBand PkAtBands[] = {
    {-4, -2}, {-3, -1}, {-2, 0}, {1, 1}, {2, 0}, {6, 1}, {13, -1}, {INT32_MAX, -2}};

}  // namespace

void ScoreClickIPIirregularity(tTDAClkRec& c) {
  const int32_t ipi[4] = {c.IPIpreMax, c.IPIatMax, c.IPIplus1, c.IPIplus2};
  int32_t sum = 0, n = 0;
  for (int i = 0; i < 3; ++i) {
    if (ipi[i] > 0 && ipi[i + 1] > 0) {
      sum += std::abs(ipi[i] - ipi[i + 1]);
      ++n;
    }
  }
  if (n == 0) {
    c.BW = 31;
    return;
  }
  // Kept clicks have a peak period of at least 18; a hand-made one without it must not divide by 0.
  if (c.IPIatMax == 0) files::RaiseRangeError("click with no period at its peak");
  c.BW = std::min(31, sum * 32 / (c.IPIatMax * n));
}

void ScoreClickSONnotDOL(tTDAClkRec& c) {
  c.clkSONnotDol += TablePoints<SONnotDOLrows>(c) + std::max(0, c.PkAt - 9);
}

void ScoreClickNotNBHF(tTDAClkRec& c) { c.cNotNBHFi += TablePoints<NotNBHFrows>(c); }

void ScoreClickNBHFi(tTDAClkRec& c, const files::tNBHFsettings& n) {
  int32_t s = InRange(c.KHZ, n.NBHFloKHZ, n.NBHFhiKHZ) ? 2 : InRange(c.KHZ, n.NBHFminKHZ, n.NBHFmaxKHZ) ? 1 : 0;
  if (InRange(c.IPIpreMax, 31, 33)) ++s;
  s += BandChange(NcycBands, c.Ncyc - n.NBHFtargetNcyc);
  if (s <= 0) return;

  s += BandChange(PkAtBands, c.PkAt - n.NBHFtargetPkAt);
  if (c.IPIbefore == 255) s += 2;
  else if (c.IPIbefore < 5) s -= 3;
  else if (c.IPIbefore < 25) s -= 2;
  else if (c.IPIbefore < 55) s -= 1;
  s -= std::max(0, c.ClkAmpRevCount - 4);
  if (c.Ncyc > 8 && c.ClkAmpRevCount < 2) ++s;
  if (c.BW == 0) ++s;
  if (c.Ncyc - c.Ncyc / 4 - 7 > c.ExpClkIPIrange) ++s;
  if (c.ExpClkIPIrange > 20) s = 0;
  else if (c.ExpClkIPIrange > 15) s = std::min(s, 3);
  c.NBHFi = std::clamp(2 * s, 1, 32);
}

}  // namespace classifier
