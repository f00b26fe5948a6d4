#pragma once
// The species of every train of the current minute: NBHF, other cetaceans, sonar, possible sonar
// or unclassed. The decision rests on each train's pairwise scores (SpeciesScores.h), on their sums
// and means over the minute's good trains (quality class 2 and 3) and on the minute's risk values.
// Only good trains are the minute's evidence: they alone enter the sums, the minute's species
// counts, the minute's species record (MinSpRecs[MinuteIdx]) and the file's histograms; trains of
// class 0 and 1 are classed and promoted all the same.
//
// All of these walk the train slots 1..NTrnSlotsUsed and read the flags "No sonars", "No NBHF" and
// "No dolphins" of the file's settings (Settings). An index out of range (tSonarKHZbandN outside
// 0..3, tMedF outside 0..255) or a sum that does not fit 32 bits raises files::ERangeError.

namespace classifier {

// The scores of every train of the minute; the minute's sums of the good trains' scores, their
// means, and the minute's first species record fields.
void ScoreSpeciesPairs();
// The species of every train, the minute's species counts, the promotions of unclassed trains, the
// progress trace's column and the rest of the minute's species record.
void DecideSpecies();
// Unclassed trains turned into other cetaceans, and into NBHF, where the minute holds enough
// evidence for that species.
void PromoteUnclassedToDOL();
void PromoteUnclassedToHP();
// tWUTSrisk of the minute's weak unclustered trains, from their WUTS scores and the minute's risk.
void ScoreWUTS();

// The three steps of the minute in order; ScoreWUTS only when UpperTrnAvAmpForWUTS is above 0.
void DecideSpeciesOfMinute();

}  // namespace classifier
