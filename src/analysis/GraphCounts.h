#pragma once
// What a distribution graph counts, without drawing: the bin of each click by graph type, the
// counts of one graph, their smoothing and mode, the kHz-profile class of a click and the table of
// the IPI-trend profile with its quartiles.

#include "files/SlotTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace analysis {

// Bins 0..2000 of a distribution (values beyond a type's last bin are counted but not drawn).
inline constexpr int32_t kMaxGraphBin = 2000;
// A click counted in n without a bin (type 23, a kHz profile no class fits).
inline constexpr int32_t kNoBin = -1;

// What decides a click's bin besides the click itself.
struct tGraphSource {
  files::TFileType FileType = files::ftVN1;
  bool Vorn = true;
  int32_t VN3Version = 0;
  bool UseSmoothedICIs = true;  // "use and show smoothed ICIs"
};

// The bin of a click (its tick in the minute, the tick of the click counted before it) for a
// distribution type; kNoBin when it counts in n only; nullopt when it is passed over and not
// counted at all: a neighbouring period outside 10..254 kHz (types 17..21), or a value beyond
// the bins or the log table (a rate above 2000 per second).
std::optional<int32_t> ClickBin(int type, const tGraphSource& s, const files::tClk& c, int32_t tick,
                                int32_t previousTick);

// The kHz-profile class 1..4 of a current-generation click from where its shortest period lies
// (before the peak, at it, one or two after); kNoBin when none fits.
int32_t KhzProfileBin(int32_t pre, int32_t at, int32_t plus1, int32_t plus2);

// The counts of one distribution graph while its clicks are read.
struct tDistribution {
  explicit tDistribution(int type, const tGraphSource& source);
  void AddClick(const files::tClk& c, int32_t tick);

  int Type;
  tGraphSource Source;
  std::vector<int64_t> A;  // raw counts by bin 0..2000
  int32_t N = 0;           // clicks counted
  int32_t PreviousTick = 0;
};

// The weighted sums of 9 over five neighbouring bins of A[0..last], not divided: the two bins below
// the last stay 0 and the last is nine times its count.
std::vector<int64_t> SmoothGraphCounts(const std::vector<int64_t>& A, int32_t last);

// The first bin whose count exceeds every count before it and 1; Count stays 1 without one.
struct tGraphMode {
  int64_t Count = 1;
  int32_t Bin = 0;
};
tGraphMode GraphMode(const std::vector<int64_t>& B, int32_t last);

// The IPI-trend table: rows of peak periods 14..254 (250-ns units), columns of the difference
// -100..+100 between the peak period and the neighbouring period that slot FN compares it with.
class tIpiTrendTable {
 public:
  static constexpr int32_t kFirstPeriod = 14, kLastPeriod = 254;
  static constexpr int32_t kRows = kLastPeriod - kFirstPeriod + 1;
  static constexpr int32_t kMaxDifference = 100;

  tIpiTrendTable();
  // Slot 1 compares with the period before the click, 2 with the one before the peak, 3 and 4
  // with the first and second after it; others add nothing.
  void Add(int FN, const files::tClk& c);
  int32_t Cell(int32_t period, int32_t difference) const;
  int32_t RowTotal(int32_t period) const;
  const int32_t* Row(int32_t period) const;

 private:
  std::vector<int32_t> cells_;  // kRows x 201
  std::vector<int32_t> totals_;
};

// Differences at which the running sum of a row (201 cells from -100) first reaches a quarter of
// its total, and then, going on from the next one, three quarters; the walk ends at +100.
struct tQuartiles {
  int32_t Lower = 0;
  int32_t Upper = 0;
};
tQuartiles IpiTrendQuartiles(const int32_t* row, int32_t total);

}  // namespace analysis
