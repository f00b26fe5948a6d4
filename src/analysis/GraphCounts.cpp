/*
 * Bins each click for a distribution graph according to the graph type, then smooths the filled
 * counts and finds their mode; a separate table counts how the IPI at maximum differs from a
 * neighbouring interval, period by period. ClickBin chooses a click's bin for each type.
 * tDistribution feeds clicks to it in order and counts N for every click that gets a bin or
 * kNoBin. It keeps the previous tick so that files other than LK3 and VN3 can take their rate bin
 * from the tick gap. SmoothGraphCounts and then GraphMode work on the finished counts, and
 * IpiTrendQuartiles walks a row of tIpiTrendTable to its quartile bounds.
 */
#include "analysis/GraphCounts.h"

#include "files/LookupTables.h"
#include "files/RecTime.h"

#include <algorithm>

namespace analysis {

using files::tClk;

namespace {

std::optional<int32_t> InBins(int64_t value) {
  // A value outside 0..kMaxGraphBin drops the click rather than being clipped into an end bin.
  if (value < 0 || value > kMaxGraphBin) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<int32_t> LogBin(int64_t index) {
  if (index < 0 || index > kMaxGraphBin) return std::nullopt;
  return files::LogAmp[static_cast<int32_t>(index)];
}

std::optional<int32_t> PrfBin(const tGraphSource& s, const tClk& c, int32_t tick, int32_t previousTick) {
  switch (s.FileType) {
    case files::ftLK3: return LogBin(c.avPRF);
    case files::ftVN3:
      // VN3 version 1 and later, with smoothed ICIs in use and a smoothed ICI above 100, takes
      // ticks per second over that ICI; otherwise the stored tAvPRF is used. Either way, LogAmp
      // maps the index to the bin.
      if (s.VN3Version >= 1 && s.UseSmoothedICIs && c.SmoothedICI5musecs > 100)
        return LogBin(files::TicksPerSecond / c.SmoothedICI5musecs);
      return LogBin(c.tAvPRF);
    default:
      // A click not after the one before (as at a minute change) falls into the top bin.
      return std::min<int64_t>(254, files::TicksPerSecond / std::max<int64_t>(1, int64_t{tick} - previousTick));
  }
}

// kHz of a neighbouring period, counted only inside 10..254.
std::optional<int32_t> NeighbourKhz(int64_t khz) {
  if (khz < 10 || khz > 254) return std::nullopt;
  return static_cast<int32_t>(khz);
}

// True only when x is a real period (at least 1) and is shorter than y.
bool Shorter(int32_t x, int32_t y) { return x >= 1 && x < y; }

}  // namespace

int32_t KhzProfileBin(int32_t pre, int32_t at, int32_t p1, int32_t p2) {
  // Returns bin 1 when none of the three periods is shorter than pre. Otherwise it returns bin 2,
  // 3 or 4 for the shortest of at, p1 and p2, with the earlier one winning a tie. For example, pre
  // 50, at 40, p1 30 and p2 0 gives 3. A shortest period outside 10..254 yields kNoBin.
  if (!Shorter(at, pre) && !Shorter(p1, pre) && !Shorter(p2, pre)) return 1;
  auto shortest = [pre](int32_t x, int32_t o1, int32_t o2) {
    return x >= 10 && x <= 254 && pre >= x && !Shorter(o1, x) && !Shorter(o2, x);
  };
  if (shortest(at, p1, p2)) return 2;
  if (shortest(p1, at, p2)) return 3;
  if (shortest(p2, at, p1)) return 4;
  return kNoBin;
}

// Returning nullopt drops the click from N; returning kNoBin counts it in N without raising any
// bin.
std::optional<int32_t> ClickBin(int type, const tGraphSource& s, const tClk& c, int32_t tick, int32_t previousTick) {
  switch (type) {
    case 0: return InBins(c.ClkKHZinUse);
    case 1: return PrfBin(s, c, tick, previousTick);
    case 2: return InBins(c.Ncyc);
    case 3: return InBins(std::min(700, c.DisplayMaxPk));
    // Vorn files bin by PkAt. Other files use Envelope's low four bits here and its high four bits
    // for type 8.
    case 4: return InBins(s.Vorn ? c.PkAt : c.Envelope & 15);
    case 5: return InBins(c.BW);
    case 6: return InBins(c.EndKHZ);
    case 7: return InBins(s.Vorn ? c.Clstr.cNall : c.NinClstr);
    case 8: return s.Vorn ? KhzProfileBin(c.IPIpreMax, c.IPIatMax, c.IPIplus1, c.IPIplus2) : InBins(c.Envelope >> 4);
    case 9: return InBins(c.NBHFindex);
    case 16: return InBins(std::min(255, c.tNinIncGaps));
    case 17:
      // Bounds the index into KHZfromIPI before the lookup.
      if (c.IPIbefore < 0 || c.IPIbefore > 256) return std::nullopt;
      return NeighbourKhz(files::KHZfromIPI[c.IPIbefore]);
    case 18: return NeighbourKhz(c.KHZminus1);
    case 19: return NeighbourKhz(c.ClkKHZpk);
    case 20: return NeighbourKhz(c.KHZplus1);
    case 21: return NeighbourKhz(c.KHZplus2);
    default: return kNoBin;  // the IPI-trend table and the rate auto-correlation count n only
  }
}

tDistribution::tDistribution(int type, const tGraphSource& source)
    : Type(type), Source(source), A(kMaxGraphBin + 1, 0) {}

void tDistribution::AddClick(const tClk& c, int32_t tick) {
  const std::optional<int32_t> bin = ClickBin(Type, Source, c, tick, PreviousTick);
  if (!bin) return;
  ++N;
  // Only clicks that are counted move PreviousTick, so a rate gap spans any clicks dropped between
  // them.
  PreviousTick = tick;
  if (*bin != kNoBin) ++A[static_cast<size_t>(*bin)];
}

// The centre weights 1-2-3-2-1 and the edge weights each add to 9, so B is nine times a smoothed
// A. For example, 10 in bin 2 alone gives 10, 20, 30, 20, 10 over bins 0..4. L must be below
// A.size().
std::vector<int64_t> SmoothGraphCounts(const std::vector<int64_t>& A, int32_t L) {
  std::vector<int64_t> B(A.size(), 0);
  auto a = [&](int32_t i) { return i >= 0 && i < static_cast<int32_t>(A.size()) ? A[static_cast<size_t>(i)] : 0; };
  B[0] = 6 * a(0) + 2 * a(1) + a(2);
  B[1] = 2 * a(0) + 4 * a(1) + 2 * a(2) + a(3);
  for (int32_t i = 2; i <= L - 3; ++i)
    B[static_cast<size_t>(i)] = a(i - 2) + 2 * a(i - 1) + 3 * a(i) + 2 * a(i + 1) + a(i + 2);
  // Bins L-2 and L-1 would need counts past the last bin: they stay 0, and the last takes all nine weights.
  B[static_cast<size_t>(L)] = 9 * a(L);
  return B;
}

tGraphMode GraphMode(const std::vector<int64_t>& B, int32_t L) {
  tGraphMode m;
  // The first bin with the strictly largest count wins; when all counts are zero, m stays as
  // default-constructed.
  for (int32_t i = 0; i <= L && i < static_cast<int32_t>(B.size()); ++i)
    if (B[static_cast<size_t>(i)] > m.Count) m = {B[static_cast<size_t>(i)], i};
  return m;
}

namespace {
// Each column is one difference from -kMaxDifference to +kMaxDifference.
constexpr int32_t kColumns = 2 * tIpiTrendTable::kMaxDifference + 1;
}

tIpiTrendTable::tIpiTrendTable() : cells_(static_cast<size_t>(kRows) * kColumns, 0), totals_(kRows, 0) {}

void tIpiTrendTable::Add(int FN, const tClk& c) {
  int32_t other = 0;
  switch (FN) {
    case 1:
      if (c.IPIbefore >= 255) return;
      other = c.IPIbefore;
      break;
    case 2: other = c.IPIpreMax; break;
    case 3: other = c.IPIplus1; break;
    case 4: other = c.IPIplus2; break;
    default: return;
  }
  // FN 1 compares against IPIbefore and skips values of 255 or above; FN 2..4 need a neighbour of
  // at least 1.
  if (FN > 1 && other < 1) return;
  // Clamping the difference and the period puts out-of-range values into the edge cells instead of
  // dropping them.
  const int32_t d = std::clamp(c.IPIatMax - other, -kMaxDifference, kMaxDifference);
  const int32_t row = std::clamp(c.IPIatMax, kFirstPeriod, kLastPeriod) - kFirstPeriod;
  ++cells_[static_cast<size_t>(row) * kColumns + static_cast<size_t>(d + kMaxDifference)];
  ++totals_[static_cast<size_t>(row)];
}

const int32_t* tIpiTrendTable::Row(int32_t period) const {
  // There is no bounds check: period must lie in kFirstPeriod..kLastPeriod.
  return &cells_[static_cast<size_t>(period - kFirstPeriod) * kColumns];
}

int32_t tIpiTrendTable::Cell(int32_t period, int32_t d) const { return Row(period)[d + kMaxDifference]; }

int32_t tIpiTrendTable::RowTotal(int32_t period) const { return totals_[static_cast<size_t>(period - kFirstPeriod)]; }

// Walks cumulative counts from the most negative difference. Lower is where the sum first reaches
// total/4, and Upper is the next difference where it reaches total minus that. For total 10 the
// thresholds are 2 and 8. For total 0, Lower is -kMaxDifference and Upper is one above it.
tQuartiles IpiTrendQuartiles(const int32_t* row, int32_t total) {
  constexpr int32_t lo = -tIpiTrendTable::kMaxDifference, hi = tIpiTrendTable::kMaxDifference;
  tQuartiles q{hi, hi};
  int64_t sum = 0;
  int32_t d = lo;
  for (; d <= hi; ++d) {
    sum += row[d - lo];
    if (sum >= total / 4) break;
  }
  q.Lower = std::min(d, hi);
  for (++d; d <= hi; ++d) {
    sum += row[d - lo];
    if (sum >= total - total / 4) break;
  }
  // A row whose upper quarter lies all at +100 ends the walk there rather than past the table.
  q.Upper = std::min(d, hi);
  return q;
}

}  // namespace analysis
