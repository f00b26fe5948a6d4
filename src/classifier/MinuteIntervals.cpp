#include "classifier/MinuteIntervals.h"

#include <algorithm>

#include "classifier/Medians.h"
#include "classifier/Narrow.h"
#include "classifier/RateClasses.h"
#include "classifier/Records.h"
#include "classifier/TrainFeatures.h"
#include "files/RangeError.h"
#include "files/Rounding.h"

namespace classifier {

namespace {

using tRateCounters = files::CheckedArray<int32_t, 0, 99>;

int32_t Narrow(int64_t v) { return NarrowTo32(v, "minute interval statistics out of range"); }
void Count(int32_t& counter, int64_t by = 1) { counter = Narrow(counter + by); }

constexpr int32_t WindowTicks = 1'000'000;  // 5 seconds

// Band 1..3 of a loud click's kHz; 0 for 160 kHz and above, which no band takes.
int32_t BandOf(int32_t khz) { return khz < 45 ? 1 : khz < 90 ? 2 : khz < 160 ? 3 : 0; }

// The rate bins counted in one 5-second window, and the span of bins it has touched: a window
// holds a few clicks' bins, and only they need be summed and cleared.
struct tRateWindow {
  tRateCounters counts{};
  int32_t lo = tRateCounters::High, hi = tRateCounters::Low;

  void Add(int32_t r) {
    Count(counts[r]);
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
};

// A 5-second window closes: the first strict maximum of its three-bin sums over rate bins
// 2..97 adds that sum to the accumulator at its bin. Sums away from the touched bins are 0 and
// never a strict maximum. Touched bins passed the range test when they were counted, and the
// sums reach one bin beyond them inside 1..98, so the bins are read untested.
void CloseWindow(tRateWindow& window, tRateCounters& peaks) {
  if (window.lo > window.hi) return;
  int32_t* w = window.counts.data();
  int32_t best = 0, at = 0;
  for (int32_t d = std::max(2, window.lo - 1); d <= std::min(97, window.hi + 1); ++d) {
    const int32_t s = w[d - 1] + w[d] + w[d + 1];
    if (s > best) best = s, at = d;
  }
  if (at > 0) Count(peaks[at], best);
  std::fill(w + window.lo, w + window.hi + 1, 0);
  window.lo = tRateCounters::High;
  window.hi = tRateCounters::Low;
}

// The rate class around which the loud clicks' classes stand out most from their flanks.
void ScoreRateClassPeak(tCurMinuteRec& m) {
  const int32_t* h = m.RateClassHist.data();  // classes 1..98 only: inside the array
  float best = 1.0f;
  int32_t peak = 3;
  for (int32_t c = 5; c <= 94; ++c) {
    const int64_t inner = int64_t{h[c - 2]} + h[c - 1] + h[c] + h[c + 1] + h[c + 2];
    const int64_t outer = int64_t{h[c - 4]} + h[c - 3] + h[c + 3] + h[c + 4] + 20;
    // Counts are never negative, so a ratio can pass the best (1 at least) only where the inner
    // sum is the larger: the division is left out everywhere else.
    if (inner <= outer) continue;
    const float ratio = static_cast<float>(inner) / static_cast<float>(std::max<int64_t>(1, outer));
    if (ratio > best) best = ratio, peak = c;
  }
  // A peak at sonar-like slow rates only; fast clicks are the cetaceans' own.
  if (RateClassValue[peak] < 400) m.PRFpeakScore = Narrow(files::RoundHalfEven(static_cast<double>(best * 8.0f)));
}

void ScoreClickRatePeak(tCurMinuteRec& m) {
  const int32_t* h = m.ClickRateHist.data();  // rates 1..99 only: inside the array
  int64_t best = int64_t{h[2]} + h[3];
  int32_t peak = 3;
  for (int32_t r = 3; r <= 96; ++r) {
    if (int64_t{h[r]} + h[r + 1] > best) best = int64_t{h[r]} + h[r + 1], peak = r;
  }
  m.RatePeakProminence = Narrow(best * 2 / std::max<int64_t>(1, int64_t{h[peak - 2]} + h[peak + 3] + 20));
}

}  // namespace

void AnalyseMinuteIntervals() {
  tCurMinuteRec& m = CurMinute;
  m.Share189to212 = Narrow(int64_t{m.NClx189to212} * 128 / std::max<int64_t>(1, m.NClks));
  if (m.SumTrnNinMinus2 > 0) m.TightMatchRate = Narrow(int64_t{m.SumTrnICItightMatches} * 16 / m.SumTrnNinMinus2);
  FindBandModalIntervals();
  BuildMinuteRateHistograms();
  SetMinuteMedianKHZ();
}

void FindBandModalIntervals() {
  tCurMinuteRec& m = CurMinute;
  files::CheckedArray<tIntervalBins, 1, 3> slots{};
  files::CheckedArray<int32_t, 1, 3> lastTime{};
  const int32_t nClks = m.NClks;
  const int32_t level = m.AmpLevel800;
  const int32_t lowestKHZ = Settings.MinDOLkHz;
  const tTDAClkRec* clicks = ClickRange(1, nClks);
  for (int32_t k = 1; k <= nClks; ++k) {
    const tTDAClkRec& c = clicks[k];
    if (c.ClkStatus <= tClstrMember || c.MaxPk <= level || c.KHZ <= lowestKHZ) continue;
    const int32_t band = BandOf(c.KHZ);
    if (band == 0) continue;
    const int64_t t = int64_t{c.Time5musec} - lastTime[band];
    lastTime[band] = c.Time5musec;
    if (t > 1667 && t < 190'000) TallyInBins(slots[band], static_cast<int32_t>(t), static_cast<int32_t>(t >> 11));
  }
  for (int32_t band = 1; band <= 3; ++band) {
    int32_t most = 0;
    for (const tIntervalBin& s : slots[band]) most = std::max(most, s.Count);
    m.BandModalCount[band] = most;
  }
}

void BuildMinuteRateHistograms() {
  tCurMinuteRec& m = CurMinute;
  tRateWindow window;
  tRateCounters peaks{};
  const int32_t nClks = m.NClks;
  const int32_t level = m.AmpLevel800;
  const tTDAClkRec* clicks = ClickRange(1, nClks);
  int64_t previous = 0, windowEnd = WindowTicks;
  for (int32_t k = 1; k <= nClks; ++k) {
    const tTDAClkRec& c = clicks[k];
    if (c.MaxPk <= level) continue;
    const int64_t t = std::max<int64_t>(1, c.Time5musec - previous);
    previous = c.Time5musec;
    Count(m.RateClassHist[IntervalToRateClass(Narrow(t))]);
    if (t > 1005 && t < 100'000) {
      // In 32 bits, which hold t here: the division is the loop's slowest step.
      const int32_t r = 100'000 / static_cast<int32_t>(t);
      Count(m.ClickRateHist[r]);
      window.Add(r);
      if (c.Time5musec > windowEnd) {
        CloseWindow(window, peaks);
        windowEnd += WindowTicks;
      }
    }
  }
  ScoreRateClassPeak(m);
  CloseWindow(window, peaks);
  for (int32_t r = 1; r <= 98; ++r) {
    if (peaks[r] > m.ModalRateBinWeight) m.ModalRateBinWeight = peaks[r], m.ModalRateBin = r;
  }
  ScoreClickRatePeak(m);
}

void SetMinuteMedianKHZ() {
  const int32_t median = FirstBinReaching(CurMinute.KHZhist, 16, 220, CurMinute.NClks >> 1);
  if (median >= 0) CurMinute.MinuteMedianKHZ = median;
}

}  // namespace classifier
