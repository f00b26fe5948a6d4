/*
 * Counts click-rate inflections across a whole file slot and lists them. CountClickRateInflections
 * reads records in order and stores the intervals of each train click in a slot indexed by the
 * train number. Each record of type 254 or 255 closes the minute. Every train used in that minute
 * is then smoothed (SmoothTrainICIs) and its peaks counted (CountInflections), and its slot is
 * reset for the next minute. Counts add up over the whole file and end as two lines in the Results
 * memo. ListClickRateInflections positions the slot at its first minute first and keeps the
 * navigation buttons off during the run.
 */
#include "analysis/ClickRateInflections.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/ClickRateBins.h"
#include "display/LongJob.h"
#include "files/CheckedArray.h"
#include "files/FileSlot.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/ProgressBar.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"

namespace analysis {

namespace {

using files::Fs;

// Interval halves round down.
int32_t HalfDown(int32_t v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

// Arrays grown past 100 go back to 100, and everything is zeroed. NinTrn 0 marks the slot free for
// the next minute.
void ResetTrain(tTrnICIs& t) {
  if (t.ClkIndex > 100) t.ICIarr.resize(100);
  std::fill(t.ICIarr.begin(), t.ICIarr.end(), 0);
  t.NinTrn = t.LastClkTime = t.ClkIndex = 0;
}

// The lines of the listing, after the header when the Results memo is empty.
void ListInflections(const std::string& name, const tRateBinCounts& nICIs, const tRateBinCounts& inflections) {
  // Without the memo nothing is written.
  auto* memo = files::MainWindowControl<platform::Memo>("DataMemo");
  if (!memo) return;
  if (memo->Lines().Count() == 0) memo->Lines().Add(InflectionListingHeader());
  std::string counts = name + "\tnICIs", rates = name + "\tinflections";
  for (size_t b = 1; b <= kRateBinCount; ++b) {
    counts += "\t" + std::to_string(nICIs[b]);
    // Rates of bins with few intervals say nothing.
    rates += "\t" + (nICIs[b] <= 100 ? std::string("0")
                                     : files::FormatGeneral(std::sqrt(static_cast<double>(inflections[b]) /
                                                                      static_cast<double>(nICIs[b]))));
  }
  memo->Lines().Add(counts);
  memo->Lines().Add(rates);
}

}  // namespace

std::string InflectionListingHeader() {
  std::string header = "file\tparam";
  for (int b = 1; b <= kRateBinCount; ++b) header += std::string("\t") + RateBinInflectionLabel(b);
  return header;
}

void SmoothTrainICIs(tTrnICIs& train, std::vector<int32_t>& S, tRateBinCounts& nICIs) {
  const int32_t n = train.ClkIndex;
  if (n < 1) return;  // a train of one click has no interval
  std::vector<int32_t>& I = train.ICIarr;
  // Reads outside the vector count 0, so the smoothing's use of I[n] works even when n equals the
  // vector size.
  const auto at = [&](int32_t j) -> int64_t { return j >= 0 && j < static_cast<int32_t>(I.size()) ? I[j] : 0; };
  // The mending happens in place, left to right, so each step sees the mended I[j-1]. Intervals
  // 100, 400, 100 become 100, 100, 100.
  for (int32_t j = 2; j <= n - 2; ++j)
    if (at(j - 1) + at(j + 1) < 3 * at(j)) I[j] = static_cast<int32_t>((at(j - 1) + at(j + 1)) / 2);
  // S only grows; it is shared across trains and minutes.
  if (S.size() < static_cast<size_t>(n) + 2) S.resize(static_cast<size_t>(n) + 2);
  // The ends average two values and the inner positions three.
  S[1] = static_cast<int32_t>((at(1) + at(2)) / 2);
  for (int32_t j = 2; j <= n - 1; ++j) S[j] = static_cast<int32_t>((at(j - 1) + at(j) + at(j + 1)) / 3);
  S[n] = static_cast<int32_t>((at(n - 1) + at(n)) / 2);
  for (int32_t j = 1; j <= n; ++j) ++nICIs[static_cast<size_t>(ICIRateBin(S[j]))];
}

void CountInflections(const std::vector<int32_t>& S, int32_t n, tRateBinCounts& inflections) {
  // Needs at least one position from 2 to n-2, with neighbours inside 1..n-1.
  if (n < 4) return;
  for (int32_t h = 2; h <= n - 2; ++h) {
    bool peak = true;
    for (int32_t k = 1; k <= 6 && peak; ++k)
      peak = S[h] > S[std::max(1, h - k)] && S[h] > S[std::min(n - 1, h + k)];
    if (peak) ++inflections[static_cast<size_t>(ICIRateBin(S[h]))];
  }
}

bool CountClickRateInflections(int FN) {
  files::TFileRec& f = Fs[FN];
  // Indexed by the record's train number, 1..255.
  files::CheckedArray<tTrnICIs, 1, 255> trains{};
  std::vector<int32_t> S(512, 0);
  tRateBinCounts nICIs{}, inflections{};
  int32_t highest = 0;
  bool found = false;
  // Aims at about 120 progress steps: 6000 logged minutes gives a step of 50; short files use 1.
  const int32_t step = std::max(1, (f.LastLoggedMin - f.FirstLoggedMin) / 120);
  int32_t mark = f.FirstLoggedMin + step;
  files::StartProgressBar("getting click rate inflections");
  // The trains of the minute that a minute record or the end closes.
  const auto closeMinute = [&] {
    if (highest == 0) return;
    for (int32_t t = 1; t <= highest; ++t) {
      tTrnICIs& train = trains[t];
      if (train.NinTrn == 0) continue;
      SmoothTrainICIs(train, S, nICIs);
      CountInflections(S, train.ClkIndex, inflections);
    }
    for (int32_t t = 1; t <= highest; ++t) ResetTrain(trains[t]);
    highest = 0;
    found = true;
  };
  while (f.InPlay && !files::StopRequested) {
    files::ReadNextRecord(FN);
    // Types below 184 are clicks.
    if (f.NRtypeN < 184) {
      const int32_t t = f.NrClk.TrnIDn;
      if (t == 0) continue;  // not a train click
      tTrnICIs& train = trains[t];
      const int32_t tick = f.NrTime.FiveMuSec;
      if (train.NinTrn == 0) {
        // The train's first click read in this minute starts it, also when filters passed over
        // clicks before it.
        highest = std::max(highest, t);
        // A train expected to pass 100 clicks gets its array sized in advance.
        train.NinTrn = std::max(1, f.NrClk.tNinIncGaps);
        if (train.NinTrn > 100) train.ICIarr.resize(static_cast<size_t>(train.NinTrn), 0);
      } else {
        const int32_t ici = tick - train.LastClkTime;
        // Grows to twice the size less two: 100 becomes 198.
        if (train.ClkIndex >= static_cast<int32_t>(train.ICIarr.size()))
          train.ICIarr.resize(2 * train.ICIarr.size() - 2, 0);
        // After a gap the stored interval is halved; HalfDown turns 3 into 1 and -3 into -2.
        train.ICIarr[static_cast<size_t>(train.ClkIndex++)] = f.NrClk.PrecedingGap ? HalfDown(ici) : ici;
      }
      // Set for every click, the first included, so the next interval measures from it.
      train.LastClkTime = tick;
    } else if (f.NRtypeN == 254 || f.NRtypeN == 255) {
      // The end closes the last minute too, whose trains would otherwise go uncounted.
      closeMinute();
      // The progress bar advances only when the minute passes the mark.
      if (f.NrTime.Mn > mark) {
        files::StepProgressBar();
        mark += step;
      }
    }
  }
  files::EndProgressBar("completed");
  // found is set only when a closed minute held at least one train.
  if (found)
    ListInflections(f.ShortName, nICIs, inflections);
  else
    files::ShowMsg("No trains found");
  return found;
}

void ListClickRateInflections(int FN) {
  display::TF_DisableVideoButtons();
  // CountClickRateInflections reads from where the slot stands, so it is positioned at the first
  // minute to cover the whole file.
  files::GoToTimeInFile(FN, Fs[FN].FirstLoggedMin, 0);
  CountClickRateInflections(FN);
  display::TF_EnableVideoButtons();
  platform::desktop().SetCursor(platform::Cursor::Default);
  files::EndProgressBar("");
}

}  // namespace analysis
