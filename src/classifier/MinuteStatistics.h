#pragma once
// The minute judged as a whole, from its trains: its noise level, which raises the bar of the
// quality classes; how trustworthy each train's click rate is; the spread of the trains'
// amplitudes; how alike the good trains' click rates are; and the two minute risks built on these
// and on the loud-click statistics of MinuteIntervals.h, sonar and weak unknown train sources.
// All read the train slots 1..NTrnSlotsUsed and CurMinute and write CurMinute and the slots.

#include <cstdint>

namespace classifier {

// The minute's best and second-best Qcomposite, the sum of positive ones, the trains above the
// class-1 limit, and the minute's noise points (when it has a train).
void ComputeMinuteNoiseLevel();
// tICIgoodArr and tRateGoodScore of every train slot in use: votes on how well its clicks kept
// their predicted times and how few sentinels and weak clicks it passed.
void ScoreTrainRateGoodness();
// Train click totals, weak unclustered trains, train clicks by quality class, the loudest good
// train, the median train amplitude and the shares of clicks near it.
void ComputeMinuteTrainAmpStats();
// Rate steps between good trains (class 2 or 3 with tRateGoodScore above 4), the recurrent
// interval peak, the good trains' rate histograms and each good train's sonar peak rate, which is
// compared with the last one examined in the run (LastSonarPkPRF).
void ComputeMinutePRFconsistency();
// MinuteSonarRisk (0..10) from eighteen votes; a risk above 4 counts in FileResults.MinsWithSonar.
void ScoreMinuteSonarRisk();
// MinuteWUTSrisk (0 or more) from ten votes; a risk above 3 adds itself to
// FileResults.fnMinsHiWUTSscore.
void ScoreMinuteWUTSrisk();

}  // namespace classifier
