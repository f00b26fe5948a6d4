/*
 * Derives the file's medians from the histograms in FileResults. A median is the first bin at
 * which the running sum reaches half the bins' total. Sums are narrowed to 32 bits before they are
 * stored. QuickSortInts checks its bounds and then runs a recursive partition sort.
 */
#include "classifier/Medians.h"

#include <utility>

#include "classifier/Narrow.h"
#include "classifier/Records.h"
#include "files/RangeError.h"
#include "files/SharedState.h"

namespace classifier {

namespace {

template <class Hist>
int64_t SumOf(const Hist& hist, int32_t from, int32_t to) {
  int64_t sum = 0;
  for (int32_t v = from; v <= to; ++v) sum += hist[v];
  return sum;
}

// The median bin from..to of a histogram whose bins from..to hold `total`.
template <class Hist>
int32_t MedianBin(const Hist& hist, int32_t from, int32_t to, int64_t total) {
  // The half is rounded down. Bins holding 1, 2, 1 give a total of 4 and a half of 2, and the
  // running sums 1 and 3 pick the second bin. A total of 0 returns `from` at once.
  return FirstBinReaching(hist, from, to, total >> 1);
}

// A sum too large for 32 bits raises this message instead of wrapping.
int32_t Narrow(int64_t v) { return NarrowTo32(v, "file median out of range"); }

void Sort(std::vector<int32_t>& a, int32_t first, int32_t last) {
  // The middle index is computed in 64 bits so that first + last cannot overflow.
  const int32_t pivot = a[static_cast<std::size_t>((int64_t{first} + last) / 2)];
  int32_t i = first, j = last;
  while (i <= j) {
    while (a[static_cast<std::size_t>(i)] < pivot) ++i;
    while (a[static_cast<std::size_t>(j)] > pivot) --j;
    if (i <= j) {
      std::swap(a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(j)]);
      ++i;
      --j;
    }
  }
  if (first < j) Sort(a, first, j);
  // Both sides recurse, so the stack depth depends on the split.
  if (i < last) Sort(a, i, last);
}

}  // namespace

void MedianKHZofFile() {
  const files::tNBHFsettings& n = files::NBHFsettings;
  const auto& hist = FileResults.fHPmedianKHZArr;
  const int64_t total = SumOf(hist, n.NBHFtrainMinKHZ, n.NBHFtrainMaxKHZ);
  // With 2 or fewer trains in the band, fMedianNBHFkHZ keeps its earlier value.
  if (total > 2) FileResults.fMedianNBHFkHZ = MedianBin(hist, n.NBHFtrainMinKHZ, n.NBHFtrainMaxKHZ, total);
}

void ComputeFileMedians() {
  tTNfileProcessRec& f = FileResults;
  f.fnHP_PRFarr = Narrow(SumOf(f.fHPprfArr, 1, 250));
  // The stored rate is twice the bin number: bin 60 gives 120.
  if (f.fnHP_PRFarr > 200) f.fHPmedianPRF = 2 * MedianBin(f.fHPprfArr, 1, 250, f.fnHP_PRFarr);
  f.fnDOLinPRFarr = Narrow(SumOf(f.fDOLprfArr, 1, 250));
  if (f.fnDOLinPRFarr > 100) f.fDOLmedianPRF = 2 * MedianBin(f.fDOLprfArr, 1, 250, f.fnDOLinPRFarr);
  // There is no minimum count here: an empty histogram yields bin 0.
  f.fHPncycMedian = MedianBin(f.fHPncycArr, 0, 15, SumOf(f.fHPncycArr, 0, 15));
  f.fDOLncycMedian = MedianBin(f.fDOLncycArr, 0, 15, SumOf(f.fDOLncycArr, 0, 15));
  f.ftMedianKHZ = MedianBin(f.ftKHZarr, 0, 255, SumOf(f.ftKHZarr, 0, 255));
}

void QuickSortInts(std::vector<int32_t>& a, int32_t first, int32_t last) {
  // An empty range returns before the bounds are checked.
  if (first > last) return;
  if (first < 0 || static_cast<std::size_t>(last) >= a.size()) files::RaiseRangeError("QuickSortInts");
  Sort(a, first, last);
}

}  // namespace classifier
