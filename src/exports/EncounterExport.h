#pragma once
// The encounter export: the train file of a pair (VN3 or LK3, slot 2) is cut into encounters,
// bouts of train clicks between silent gaps, with the filters in force; each encounter gives a row
// of train-click statistics in ExportListingMemo and, from the raw file of the same name (VN1 or
// LK1, slot 1) over the same minutes, a row of all-click statistics with the spectral peaks and
// valleys in ReportMemo2. Row k of one table belongs to row k of the other.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "exports/EncounterSpectrum.h"
#include "platform/Platform.h"

namespace exports {

// The parameters of the Export page's edits.
inline int32_t SilentGap = 10;         // minutes without a counted click that end an encounter
inline int32_t MaxEncounterMins = 10;  // the longest Vorn encounter

// The header fields of the two tables.
extern const std::vector<std::string> kEncounterTrainHeader;     // 27 fields
extern const std::vector<std::string> kEncounterAllClickHeader;  // 24 fields

// One encounter: its first minute and the minute of its last click that counts as activity.
struct tEncounter {
  int32_t Smin = 0;
  int32_t Emin = 0;
};

using tRateHistogram = std::array<int64_t, 256>;

// The statistics summed over one encounter. Amplitude-weighted histograms and all sums are 64-bit:
// a long bout overflows 32 bits.
struct tEncounterTotals {
  tKhzHistogram Khz{};
  tRateHistogram Rates{};
  int64_t NClx = 0, NcycSum = 0, SPLsum = 0, TPsum = 0;
  // The current train run: its first and last click as whole times in 5-us ticks, so that a run
  // that crosses a minute counts the minutes it crosses; any time can open a run, tick 0 too.
  int64_t RunFirst = 0, RunLast = 0;
  bool RunOpen = false;
  int32_t RunId = -1;  // the identity of the current run; -1: none yet
  int64_t UpN = 0, UpSum = 0, DownN = 0, DownSum = 0;
  std::array<int64_t, 4> Q{};  // clicks by quality class Qn
  int32_t NsonarMins = 0, NsedMins = 0;
};

// The kHz at which the running sum of bins 20.. first exceeds an eighth, a half and seven eighths
// of `total` (at most 158), and the lowest kHz of the largest bin of 20..158 (0 when all are 0).
struct tKhzPercentiles {
  int32_t P12 = 0, Median = 0, P87 = 0, Mode = 0;
};
tKhzPercentiles KhzPercentiles(const tKhzHistogram& h, int64_t total);
// The total the percentiles take: bins 19..160.
int64_t KhzTotal(const tKhzHistogram& h);

// Click-rate quartiles from rate 4 up and the mode of the rates smoothed 1 1 1 2 1 1 1, written
// with ".5" when it leans towards a neighbour.
struct tRateQuartiles {
  int32_t Q25 = 0, Median = 0, Q75 = 0;
  std::string Mode;
};
tRateQuartiles ClickRateQuartiles(const tRateHistogram& r, int64_t nclx);

// The up and down sweep fields: %up, avUp, %down, avDown.
std::vector<std::string> SweepFields(const tEncounterTotals& t);

// Where a run's rows go; the main window's memos unless a caller (the bench) takes them.
struct tEncounterSink {
  std::function<void(const std::string&)> TrainRow;
  std::function<void(const std::string&)> AllClickRow;
};

// One run over the pair open in slots 1 (raw file) and 2 (train file) from minute First to Last
// (clamped to the train file's logged minutes). Returns the encounters written.
std::vector<tEncounter> RunEncounterExport(TEncounterRunKind run, int32_t First, int32_t Last,
                                           const tEncounterSink& sink);

// The Export page's button, edits and the two runs as the button calls them.
void TF_ExportEncountersBtnClick(platform::Object* Sender);
void TF_RunVornEncounterExport();
void TF_RunLiskEncounterExport();
void TF_SilentGapEditChange(platform::Object* Sender);
void TF_MaxEncounterMinsEditChange(platform::Object* Sender);

// Adds the encounter export's controls to the Export and Trains pages.
void AddEncounterExportControls(platform::Form& f);

}  // namespace exports
