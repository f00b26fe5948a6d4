#pragma once
// Medians of histograms, the file's medians made after its last minute, and the one integer sort
// of the classifier.

#include <cstdint>
#include <vector>

namespace classifier {

// The first bin from `from` to `to` at which the running sum of `hist` reaches `count`; -1 when
// none does. Bins are range-tested by the histogram.
template <class Hist>
int32_t FirstBinReaching(const Hist& hist, int32_t from, int32_t to, int64_t count) {
  int64_t sum = 0;
  for (int32_t v = from; v <= to; ++v) {
    sum += hist[v];
    if (sum >= count) return v;
  }
  return -1;
}

// fMedianNBHFkHZ (VN3 header byte 244): the median of the NBHF trains' median kHz within the NBHF
// train band, when more than 2 trains were counted there. After the file's last minute.
void MedianKHZofFile();
// The file's medians of NBHF and dolphin click rates (when more than 200 and 100 were counted),
// of their cycles and of the kHz of all train clicks. After the VN3 file is finished.
void ComputeFileMedians();

// Sorts a[first..last] ascending in place; indexes outside `a` are a range error.
void QuickSortInts(std::vector<int32_t>& a, int32_t first, int32_t last);

}  // namespace classifier
