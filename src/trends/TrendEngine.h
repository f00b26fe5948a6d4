#pragma once
// The paired-year trend engine: matched days, resampling runs and their window sums.
//
// The analysis run of the trend window is, in order: set NRuns and InitTrendRun; read the
// sites' day values; set each site's UserSelectedForAnalysis; AnalyseTrendData. Its results
// stay in the state for the plots and texts.

#include <string>

#include "trends/TrendServices.h"
#include "trends/TrendState.h"

namespace trends {

// Resets the overall results, sizes the run arrays for NRuns runs, clears every site's day
// values and results, seeds the generator, sets PyraStop false and the busy flag.
// Throws std::invalid_argument when the ballast edit's text is not a number.
void InitTrendRun(tTrendState& s, const tTrendServices& sv, const std::string& ballastIntensityText);

// Step 6: exclusion flags from the template, valid-day range of every site and overall.
// False when stopped.
bool MarkSiteDays(tTrendState& s, const tTrendServices& sv);
// Step 7, one site: Matched flags, MatchedSum, NmatchedDays and the matched days per Year 1
// window. False when stopped.
bool MatchSiteDays(tTrendState& s, const tTrendServices& sv, int32_t site);
// Redraws the resampled value of every day of a site that can enter a window sum.
void ResampleSiteDays(tTrendState& s, tTrendRandom& random, int32_t site);
// Adds one run's window sums of one site to the site and to the run's sums (RunYr1Sum, RunYr2Sum).
void SumPyraYearsOfRun(tTrendState& s, int32_t run, int32_t site);
// Ends a run after its sites: its sums go to the trend values and the run totals, the ratio of
// every trend value with a sum into TrendHist.
void EndTrendRun(tTrendState& s, int32_t run);

enum class tRunOutcome { Completed, Stopped };

// Steps 6 to 12 of an analysis: days marked and matched, NRuns resampling runs, shares of the
// matched data and the statistics. A stop logs WAD0002 and returns Stopped; the caller then
// resets the window. Overflow of a sum throws std::overflow_error.
tRunOutcome AnalyseTrendData(tTrendState& s, const tTrendServices& sv);

}  // namespace trends
