/*
 * Reads one slot's records for a graph. ReadDistribution walks from the slot's current record up
 * to EndTime, adding each record of kind below 184 as a click to a tDistribution and, for the
 * IPI-trend type, to a tIpiTrendTable. ReadDielCounts first goes to StartMin, adds clicks to a
 * tDielCounts and starts a new minute at each kind-254 record, stopping past EndMin or at a
 * kind-255 record. Both hold a tGraphValues while they read, so decoding is narrowed to the graph
 * type at the start and set back by its destructor on every return. Both step and poll the pacer
 * between records.
 */
#include "analysis/GraphReading.h"

#include "analysis/GraphTypes.h"

#include "display/ValuesNeeded.h"
#include "files/FileSlot.h"
#include "files/RecordStream.h"

#include <algorithm>

namespace analysis {

namespace {

// Full decoding back when the reading ends, also when it stops or fails: a slot left on a graph's
// reduced values would stop decoding kHz, bandwidth and NBHF index on later screens.
class tGraphValues {
 public:
  tGraphValues(int FN, int type) : FN_(FN) { display::SetValsNeededForGraphType(FN, type); }
  ~tGraphValues() { display::SetFileValsNeeded(FN_); }
  tGraphValues(const tGraphValues&) = delete;
  tGraphValues& operator=(const tGraphValues&) = delete;

 private:
  int FN_;
};

}  // namespace

tGraphSource GraphSourceOf(int FN, bool useSmoothedICIs) {
  const files::TFileRec& f = files::Fs[FN];
  return {f.FileType, f.VORN, f.VN3Version, useSmoothedICIs};
}

tDistributionRead ReadDistribution(int FN, int type, const tGraphSource& source, const files::tRecTime& EndTime,
                                   int32_t stepMinutes, tSummaryPacer& pacer) {
  files::TFileRec& f = files::Fs[FN];
  // Table stays null unless the type is the IPI-trend profile.
  tDistributionRead r{tDistribution(type, source), nullptr, false};
  if (type == kIpiTrendType) r.Table = std::make_unique<tIpiTrendTable>();
  const tGraphValues values(FN, type);
  // The first step comes at a record of a later minute than the starting one; progressMin then
  // moves by only stepMinutes, so after a gap steps follow at successive records.
  int64_t progressMin = f.NrTime.Mn;
  while (f.InPlay && files::RecTimeLess(f.NrTime, EndTime)) {
    // Only records of kind 184 and above are checked for progress; lower kinds are clicks.
    if (f.NRtypeN >= 184) {
      if (f.NrTime.Mn > progressMin) {
        if (pacer.Poll()) {
          r.Stopped = true;
          // The counts read so far are kept and returned with Stopped set.
          break;
        }
        pacer.Step();
        progressMin += stepMinutes;
      }
    } else {
      r.D.AddClick(f.NrClk, f.NrTime.FiveMuSec);
      if (r.Table) r.Table->Add(FN, f.NrClk);
    }
    files::ReadNextRecord(FN);
  }
  return r;
}

std::optional<tDielCounts> ReadDielCounts(int FN, int type, int32_t StartMin, int32_t EndMin, tSummaryPacer& pacer) {
  files::TFileRec& f = files::Fs[FN];
  files::GoToTimeInFile(FN, StartMin, 0);
  const tGraphValues values(FN, type);
  tDielCounts counts(type, f.VORN, StartMin);
  // A step for every 1/120 of the span, at least one minute; for example 1440 minutes gives a step
  // every 12 minute records.
  const int32_t step = std::max(1, (EndMin - StartMin) / 120);
  int32_t minutes = 0;
  int32_t nextStep = step;
  while (f.InPlay) {
    const int32_t kind = f.NRtypeN;
    if (kind < 184) {
      counts.AddClick(f.NrClk);
    } else if (kind == 254) {
      counts.StartMinute(f.NrTime.Mn);
      if (++minutes >= nextStep) {
        pacer.Step();
        nextStep += step;
      }
      // A stop throws away the partial counts.
      if (pacer.Poll()) return std::nullopt;
      // StartMinute has already been called for this minute record before the loop ends.
      if (f.NrTime.Mn > EndMin) break;
    } else if (kind == 255) {
      break;
    }
    files::ReadNextRecord(FN);
  }
  return counts;
}

}  // namespace analysis
