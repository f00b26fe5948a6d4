#pragma once
// Clusters of the minute's clicks, after click intake has filled Clks[1..NClks] (five or more)
// with clicks of status tSentinel. Clicks that follow one another so closely that they belong to
// one acoustic event are fused into groups with one lead; each lead learns the interval to the
// previous loud lead; leads whose neighbours are weak and irregular are merged into clusters whose
// other clicks become members; in busy minutes repeated echoes of leads are marked; and the leads
// that may start a train are flagged. The tracker then offers only clicks still of status
// tSentinel to trains.
//
// The minute loop calls ClusterMinuteClicks, and the train search when it returns true.

namespace classifier {

// BuildClickClusters, then MarkEchoClicks when CurMinute.ClstrFormCount is above 9 and
// MarkGoodStarts when it is above 4; true when it is above 4, as a minute of fewer clusters holds
// no train worth seeking.
bool ClusterMinuteClicks();

// Fusing, intervals to loud leads and cluster forming; counts into CurMinute's NFusedClx, NSent,
// ClstrFormCount and NClstrSpan.
void BuildClickClusters();
// Its steps, in this order.
void FuseClickGroups();
void SetLoudLeadIntervals();
void MergeGroupsIntoClusters();
// Marks leads that repeat, at about half the interval, a louder lead before them as tEchoClk.
void MarkEchoClicks();
// Sets GoodStart on the leads that may start a train; never on the last four clicks.
void MarkGoodStarts();

}  // namespace classifier
