/*
 * Maps an interval to one of 28 rate bins through a fixed table indexed 1..28, ordered from
 * slowest to fastest by falling thresholds. The label functions read the same table, so a bin
 * number from ICIRateBin always picks its matching labels.
 */
#include "analysis/ClickRateBins.h"

#include "files/CheckedArray.h"

namespace analysis {

namespace {

struct tRateBin {
  int32_t Above;  // the bin holds intervals above this, up to the threshold of the bin before
  const char* SlopeLabel;
  const char* InflectionLabel;
};

// Built once at compile time. The rows are copied into a 1-based array so that bin numbers index
// it directly.
constexpr files::CheckedArray<tRateBin, 1, kRateBinCount> kRateBins = [] {
  files::CheckedArray<tRateBin, 1, kRateBinCount> bins{};
  const tRateBin rows[kRateBinCount] = {
      {41345, "5/s", "<5/s"},       {33076, "6/s", "<6/s"},       {26461, "8/s", "<8/s"},
      {21169, "9/s", "<9/s"},       {16935, "12/s", "<12/s"},     {13548, "15/s", "<15/s"},
      {10838, "18/s", "<18/s"},     {8670, "23/s", "<23/s"},      {6936, "29/s", "<29/s"},
      {5549, "36/s", "<36/s"},      {4439, "45/s", "<45/s"},      {3551, "56/s", "<56/s"},
      {2841, "70/s", "<70/s"},      {2273, "88/s", "<88/s"},      {1818, "110/s", "<110/s"},
      {1454, "137/s", "<137/s"},    {1163, "172/s", "<172/s"},    {930, "215/s", "<215/s"},
      {744, "268/s", "<268/s"},     {595, "336/s", "<336/s"},     {476, "419/s", "<419/s"},
      {381, "524/s", "<524/s"},     {305, "655/s", "<655/s"},     {244, "819/s", "<819/s"},
      {195, "1024/s", "<1024/s"},   {156, "1280/s", "<1280/s"},   {100, "1600/s", "<2000/s"},
      {INT32_MIN, "2000/s", ">2000/s"},
  };
  for (int b = 1; b <= kRateBinCount; ++b) bins[b] = rows[b - 1];
  return bins;
}();

}  // namespace

int ICIRateBin(int64_t ici) {
  // The first threshold exceeded wins. 5000 is not above 5549 (bin 10) but is above 4439, so it
  // falls in bin 11, "45/s".
  for (int b = 1; b < kRateBinCount; ++b)
    if (ici > kRateBins[b].Above) return b;
  // The last row's threshold is never consulted: whatever passes none of the first 27 lands in bin
  // 28.
  return kRateBinCount;
}

const char* RateBinSlopeLabel(int bin) { return kRateBins[bin].SlopeLabel; }
const char* RateBinInflectionLabel(int bin) { return kRateBins[bin].InflectionLabel; }

}  // namespace analysis
