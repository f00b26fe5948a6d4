// What the graphs of the displayed data count, without a canvas: click bins by graph type, the
// kHz profile, smoothing and mode, the IPI-trend quartiles and the diel bins.

#include "analysis/DielCounts.h"
#include "analysis/GraphCounts.h"
#include "analysis/GraphTypes.h"
#include "files/LookupTables.h"

#include <gtest/gtest.h>

#include <numeric>

namespace analysis {
namespace {

using files::tClk;

class GraphCountsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { files::BuildLookupTables(); }
};

TEST_F(GraphCountsTest, ClickRateBinsByFileType) {
  tClk c;
  c.avPRF = 40;
  c.tAvPRF = 60;
  c.SmoothedICI5musecs = 1000;  // 200 clicks/s
  struct tCase {
    const char* name;
    tGraphSource source;
    tClk click;
    int32_t tick, previous;
    std::optional<int32_t> bin;
  };
  tClk slowSmoothed = c;
  slowSmoothed.SmoothedICI5musecs = 100;  // not above 100: the train's mean rate
  tClk tooFast = c;
  tooFast.avPRF = 2001;
  tooFast.tAvPRF = 2001;
  const tCase cases[] = {
      {"LK3 train rate", {files::ftLK3, false, 0, true}, c, 500, 0, files::LogAmp[40]},
      {"VN3 v1 smoothed", {files::ftVN3, true, 1, true}, c, 500, 0, files::LogAmp[200]},
      {"VN3 v1 not asked", {files::ftVN3, true, 1, false}, c, 500, 0, files::LogAmp[60]},
      {"VN3 v0", {files::ftVN3, true, 0, true}, c, 500, 0, files::LogAmp[60]},
      {"VN3 interval 100", {files::ftVN3, true, 1, true}, slowSmoothed, 500, 0, files::LogAmp[60]},
      {"VN1 interval", {files::ftVN1, true, 0, true}, c, 12'000, 10'000, 100},
      {"VN1 first click", {files::ftVN1, true, 0, true}, c, 100'000, 0, 2},
      {"VN1 fast", {files::ftVN1, true, 0, true}, c, 10'010, 10'000, 254},
      {"VN1 at minute change", {files::ftVN1, true, 0, true}, c, 300, 11'000'000, 254},
      {"LK1 same tick", {files::ftLK1, false, 0, true}, c, 300, 300, 254},
      // A rate past the log table is passed over rather than ending the command.
      {"LK3 rate beyond the table", {files::ftLK3, false, 0, true}, tooFast, 0, 0, std::nullopt},
      {"VN3 rate beyond the table", {files::ftVN3, true, 0, true}, tooFast, 0, 0, std::nullopt},
  };
  for (const tCase& t : cases) EXPECT_EQ(ClickBin(1, t.source, t.click, t.tick, t.previous), t.bin) << t.name;
}

TEST_F(GraphCountsTest, NeighbourKhzCountsOnlyInsideTenTo254) {
  const tGraphSource vn{files::ftVN1, true, 0, true};
  tDistribution d(17, vn);
  for (int ipi : {31, 400, 16, 255, 0, 256}) {
    tClk c;
    c.IPIbefore = ipi;  // 400 lies beyond the kHz table: passed over, not an error
    d.AddClick(c, 0);
  }
  // 31 -> 129 kHz, 16 -> 250 kHz, 256 -> 1 kHz (below 10), 255 -> 16 kHz, 0 -> 255 (above 254).
  EXPECT_EQ(d.N, 3);
  EXPECT_EQ(d.A[129], 1);
  EXPECT_EQ(d.A[250], 1);
  EXPECT_EQ(d.A[16], 1);
  tDistribution plus2(21, vn);
  for (int khz : {9, 10, 254, 255}) {
    tClk c;
    c.KHZplus2 = khz;
    plus2.AddClick(c, 0);
  }
  EXPECT_EQ(plus2.N, 2);
}

TEST_F(GraphCountsTest, KhzProfileClasses) {
  struct tCase {
    int32_t pre, at, p1, p2;
    int32_t bin;
  };
  const tCase cases[] = {
      {30, 30, 31, 32, 1},        // nothing shorter than the period before the peak
      {30, 0, 0, 0, 1},           // absent periods are never shorter
      {30, 28, 29, 29, 2},        // shortest at the peak
      {30, 28, 28, 29, 2},        // a tie keeps the peak
      {30, 29, 27, 28, 3},        // one after
      {30, 29, 28, 27, 4},        // two after
      {30, 5, 31, 31, kNoBin},    // shortest at the peak, but below 10
      {300, 260, 270, 280, kNoBin},  // beyond 254
  };
  for (const tCase& t : cases)
    EXPECT_EQ(KhzProfileBin(t.pre, t.at, t.p1, t.p2), t.bin) << t.pre << " " << t.at << " " << t.p1 << " " << t.p2;
}

TEST_F(GraphCountsTest, SmoothingKeepsTheEdgesOfTheLastBins) {
  constexpr int32_t L = 255;
  std::vector<int64_t> A(kMaxGraphBin + 1, 0);
  for (int32_t i = 0; i <= L; ++i) A[static_cast<size_t>(i)] = 1 + i % 7;
  A[300] = 99;  // past the last bin: never read
  const std::vector<int64_t> B = SmoothGraphCounts(A, L);
  EXPECT_EQ(B[0], 6 * A[0] + 2 * A[1] + A[2]);
  EXPECT_EQ(B[1], 2 * A[0] + 4 * A[1] + 2 * A[2] + A[3]);
  for (int32_t i : {2, 100, L - 3})
    EXPECT_EQ(B[static_cast<size_t>(i)], A[static_cast<size_t>(i) - 2] + 2 * A[static_cast<size_t>(i) - 1] +
                                             3 * A[static_cast<size_t>(i)] + 2 * A[static_cast<size_t>(i) + 1] +
                                             A[static_cast<size_t>(i) + 2]);
  EXPECT_EQ(B[L - 2], 0);
  EXPECT_EQ(B[L - 1], 0);
  EXPECT_EQ(B[L], 9 * A[L]);
  EXPECT_EQ(B[300], 0);
}

TEST_F(GraphCountsTest, ModeNeedsTwoAndTiesKeepTheLowerBin) {
  struct tCase {
    std::vector<int64_t> B;
    int64_t count;
    int32_t bin;
  };
  const tCase cases[] = {
      {{0, 1, 1, 1}, 1, 0},  // no count above 1: no mode
      {{0, 2, 0, 0}, 2, 1},
      {{0, 5, 3, 5}, 5, 1},  // tie: the lower bin
      {{1, 3, 4, 9}, 9, 3},
      {{0, 0, 0, 0, 50}, 1, 0},  // beyond the last bin
  };
  for (const tCase& t : cases) {
    const tGraphMode m = GraphMode(t.B, 3);
    EXPECT_EQ(m.Count, t.count);
    EXPECT_EQ(m.Bin, t.bin);
  }
}

TEST_F(GraphCountsTest, IpiTrendTableAndQuartiles) {
  tIpiTrendTable table;
  tClk c;
  c.IPIatMax = 30;
  c.IPIbefore = 255;  // not usable for slot 1
  c.IPIpreMax = 0;    // nor for slot 2
  c.IPIplus1 = 25;
  c.IPIplus2 = 200;
  for (int FN = 1; FN <= 6; ++FN) table.Add(FN, c);
  EXPECT_EQ(table.RowTotal(30), 2);
  EXPECT_EQ(table.Cell(30, 5), 1);      // slot 3: 30 - 25
  EXPECT_EQ(table.Cell(30, -100), 1);   // slot 4: 30 - 200, limited
  c.IPIatMax = 5;                       // rows start at 14
  table.Add(3, c);
  EXPECT_EQ(table.Cell(14, -20), 1);

  struct tCase {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> cells;  // difference, count
    tQuartiles q;
  };
  const tCase cases[] = {
      {"spread", {{-10, 1}, {-5, 1}, {0, 1}, {5, 1}, {10, 1}, {20, 3}}, {-5, 20}},
      {"one cell", {{3, 12}}, {3, 4}},  // the upper walk goes on from the next difference
      {"all at +100", {{100, 20}}, {100, 100}},
      {"all at -100", {{-100, 20}}, {-100, -99}},
  };
  for (const tCase& t : cases) {
    std::vector<int32_t> row(201, 0);
    int32_t total = 0;
    for (auto [d, n] : t.cells) {
      row[static_cast<size_t>(d + 100)] += n;
      total += n;
    }
    const tQuartiles q = IpiTrendQuartiles(row.data(), total);
    EXPECT_EQ(q.Lower, t.q.Lower) << t.name;
    EXPECT_EQ(q.Upper, t.q.Upper) << t.name;
  }
}

TEST_F(GraphCountsTest, GraphTypesOfSlotsAndTheirReadout) {
  EXPECT_EQ(EffectiveGraphType(kIpiTrendType, 4, true), kIpiTrendType);
  EXPECT_EQ(EffectiveGraphType(kIpiTrendType, 5, true), 0);
  EXPECT_EQ(EffectiveGraphType(kIpiTrendType, 1, false), 0);
  EXPECT_EQ(EffectiveGraphType(-1, 1, true), 0);
  EXPECT_EQ(GraphTitle(4, false), "(Lisk) click envelope value");
  EXPECT_EQ(GraphTitle(4, true), "Wavenumber of peak (Pk@)");
  EXPECT_EQ(GraphReadoutText(1, true, true, 41), " " + std::to_string(files::InvLogAmp[20]) + " Clicks/s (PRF) ");
  EXPECT_EQ(GraphReadoutText(1, true, false, 41), " 20 Clicks/s (PRF) ");
  EXPECT_EQ(GraphReadoutText(1, true, true, 4000), " " + std::to_string(files::InvLogAmp[255]) + " Clicks/s (PRF) ");
  EXPECT_EQ(GraphReadoutText(3, true, false, 41), " 20 SPL (sound pressure level) ");
  EXPECT_EQ(GraphReadoutText(0, true, false, 41), " 10 kHz ");
  EXPECT_EQ(GraphReadoutText(21, true, false, 41), "");
}

// ---- Diel graphs.

constexpr int32_t kDay = 1440;
constexpr int32_t kDay0 = 45'000 * kDay;

TEST_F(GraphCountsTest, DielSpanCoversWholeDaysFromTheNextMidnight) {
  struct tCase {
    const char* name;
    int32_t start, end, first, last;
    tDielSpan span;
  };
  const tCase cases[] = {
      {"23:00 over two days", kDay0 + 23 * 60, kDay0 + 23 * 60 + 2 * kDay, kDay0, kDay0 + 10 * kDay,
       {true, kDay0 + kDay, kDay0 + 2 * kDay - 1}},
      {"midnight over three days", kDay0, kDay0 + 3 * kDay, kDay0, kDay0 + 10 * kDay,
       {true, kDay0, kDay0 + 3 * kDay - 1}},
      {"20 hours", kDay0, kDay0 + 20 * 60, kDay0, kDay0 + 10 * kDay, {}},
      {"file ends early", kDay0, kDay0 + 5 * kDay, kDay0, kDay0 + kDay + 100, {true, kDay0, kDay0 + kDay - 1}},
      {"file starts late", kDay0, kDay0 + 5 * kDay, kDay0 + 600, kDay0 + 10 * kDay,
       {true, kDay0 + 600, kDay0 + 600 + 4 * kDay - 1}},
  };
  for (const tCase& t : cases) {
    const tDielSpan s = DielSpan(t.start, t.end, 999'999'999, t.first, t.last);
    EXPECT_EQ(s.WholeDay, t.span.WholeDay) << t.name;
    if (!t.span.WholeDay) continue;
    EXPECT_EQ(s.StartMin, t.span.StartMin) << t.name;
    EXPECT_EQ(s.EndMin, t.span.EndMin) << t.name;
  }
}

// Counts of type `type` with `perBin[i]` clicks in 10-minute bin i of one day.
tDielCounts Fill(int type, const std::vector<int>& perBin, tClk c = {}) {
  tDielCounts d(type, true, kDay0);
  for (int i = 0; i < kDielBins; ++i) {
    d.StartMinute(kDay0 + i * 10);
    for (int k = 0; k < perBin[static_cast<size_t>(i)]; ++k) d.AddClick(c);
  }
  return d;
}

TEST_F(GraphCountsTest, DielBinsValuesAndScales) {
  struct tCase {
    const char* name;
    int total;
    bool forceHourly;
    bool drawn, hourly;
  };
  const tCase cases[] = {
      {"150 clicks", 150, false, false, false},
      {"5,000 clicks", 5'040, false, true, true},
      {"30,000 clicks", 30'096, false, true, false},
      {"30,000 clicks forced hourly", 30'096, true, true, true},
  };
  for (const tCase& t : cases) {
    std::vector<int> perBin(kDielBins, t.total / kDielBins);
    perBin[0] += t.total % kDielBins;
    const tDielValues v = DielValues(Fill(10, perBin), t.forceHourly);
    EXPECT_EQ(v.Total, t.total) << t.name;
    EXPECT_EQ(v.Drawn, t.drawn) << t.name;
    if (!v.Drawn) continue;
    EXPECT_EQ(v.Hourly, t.hourly) << t.name;
    EXPECT_EQ(v.Values.size(), t.hourly ? 24u : 144u) << t.name;
  }

  // Equal hourly counts stand all at 100 % of the mean.
  const tDielValues equal = DielValues(Fill(10, std::vector<int>(kDielBins, 35)), true);
  for (int32_t value : equal.Values) EXPECT_EQ(value, 100);
  EXPECT_EQ(equal.FullScale, 100);

  // Mean kHz per hour; an hour with fewer than 3 clicks shows 0.
  tClk c;
  c.ClkKHZinUse = 130;
  std::vector<int> perBin(kDielBins, 2);
  for (int i = 6; i < 12; ++i) perBin[static_cast<size_t>(i)] = 0;
  perBin[6] = 2;
  const tDielValues khz = DielValues(Fill(11, perBin, c), true);
  EXPECT_EQ(khz.Values[0], 130);
  EXPECT_EQ(khz.Values[1], 0);
  EXPECT_EQ(khz.FullScale, 200);
}

TEST_F(GraphCountsTest, DielTrainDurationCountsEachTrainOnceAndSkipsRateZero) {
  tDielCounts d(15, true, kDay0);
  d.StartMinute(kDay0);
  tClk c;
  c.tNinIncGaps = 11;
  c.tAvPRF = 50;  // 100 / 50 x 10 = 20
  for (int train : {1, 1, 2, 2}) {
    c.TrnIDn = train;
    d.AddClick(c);
  }
  c.TrnIDn = 3;
  c.tAvPRF = 0;  // no duration: left out rather than dividing by 0
  d.AddClick(c);
  d.StartMinute(kDay0 + 1);
  c.TrnIDn = 1;  // a new minute numbers its trains again
  c.tAvPRF = 100;
  d.AddClick(c);
  EXPECT_EQ(d.Counts[0], 3);
  EXPECT_EQ(d.Sums[0], 20 + 20 + 10);
}

}  // namespace
}  // namespace analysis
