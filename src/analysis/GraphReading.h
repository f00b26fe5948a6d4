#pragma once
// Reading a slot for a graph, without drawing: the clicks of the screen into a distribution (and
// the IPI-trend table), and the whole days of a diel graph into its 10-minute bins. Both decode
// only the values the graph type needs while they read, and restore full decoding however they
// end.

#include "analysis/DielCounts.h"
#include "analysis/FileSummary.h"
#include "analysis/GraphCounts.h"
#include "files/RecTime.h"

#include <memory>
#include <optional>

namespace analysis {

// The source of slot FN's click bins, with "use and show smoothed ICIs" as given.
tGraphSource GraphSourceOf(int FN, bool useSmoothedICIs);

struct tDistributionRead {
  tDistribution D;
  std::unique_ptr<tIpiTrendTable> Table;  // type 22 only
  bool Stopped = false;
};

// Reads slot FN from the record it stands on up to EndTime. Pacer steps every `stepMinutes`
// minutes of records and is asked whether to stop at each step.
tDistributionRead ReadDistribution(int FN, int type, const tGraphSource& source, const files::tRecTime& EndTime,
                                   int32_t stepMinutes, tSummaryPacer& pacer);

// Reads slot FN over StartMin..EndMin (whole days) for diel type `type`; nullopt when stopped.
std::optional<tDielCounts> ReadDielCounts(int FN, int type, int32_t StartMin, int32_t EndMin, tSummaryPacer& pacer);

}  // namespace analysis
