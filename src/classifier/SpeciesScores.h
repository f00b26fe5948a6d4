#pragma once
// The pairwise species scores of one train: each weighs two hypotheses (NBHF against sonar, NBHF
// against other cetaceans, other cetaceans against NBHF and against sonar, sonar against other
// cetaceans, a fast-train variant of other cetaceans against sonar, and a general not-NBHF score),
// and two grade weak unclustered trains that match no species well. Each is a sum of votes on the
// train's features (Trains[Slot]) and the current minute (CurMinute); some first count blocking
// features, two or more of which decide the score alone.
//
// ScoreNotHP, ScoreHPisWUTS and, unless two blocks decide it, ScoreSONvDOL add to the value the
// slot holds; the others replace it. A score that does not fit 32 bits raises files::ERangeError.

#include <cstdint>

namespace classifier {

// tNotHPscore (19 outside the wide NBHF band, else raised by the votes, at most 20), and
// tUpgradeCode from it.
void ScoreNotHP(int32_t Slot);
// tHPvSONScore, -20 with two or more blocking features, 16 lower with one.
void ScoreHPvSON(int32_t Slot);
// tHPvDOLScore, NBHFboost plus the votes, at least -20.
void ScoreHPvDOL(int32_t Slot);
// tDOLvHPscore, the votes less NBHFboost, within -12..30.
void ScoreDOLvHP(int32_t Slot);
// tDOLvSONScore within -15..15 (at most 3 with one blocking feature, -20 with two or more), and
// tDblockN, the blocking features counted.
void ScoreDOLvSON(int32_t Slot);
// tfastDOLvSONScore of a train above 120 clicks a second; a train at 160 kHz or above keeps it.
void ScoreFastDOLvSON(int32_t Slot);
// tSONvDOLscore within -20..15, 15 with two or more blocking features; tBlockDolvSon, the blocking
// features counted.
void ScoreSONvDOL(int32_t Slot);
// tHPisWUTSscore of a weak unclustered train in the wide NBHF band, raised by the votes, at most 40.
void ScoreHPisWUTS(int32_t Slot);
// tWUTSscore of a weak unclustered train.
void ComputeWUTSscore(int32_t Slot);

}  // namespace classifier
