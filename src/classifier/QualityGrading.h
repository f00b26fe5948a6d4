#pragma once
// The quality of a train, before any species is decided. When a train of at least five clicks has
// been described, its profile becomes 78 quality features (each limited to 0..511), every feature
// votes on fixed value bands at four good levels and two bad ones, a bad-quality score and a
// sediment-noise score are added, and all of it folds into one composite, Qcomposite (-29..89).
// Once per minute the composite, less an offset that grows with the minute's noise, places each
// train in a quality class 0..3; a train below class 0 is dropped.
//
// Products are made in 64 bits; every index is range-tested (files::ERangeError).

#include <cstdint>

#include "classifier/Records.h"

namespace classifier {

// The elements 1..80 of the quality arrays belong to the features; 37 and 69 are not used.
constexpr int32_t QualityFeatureCount = 80;

// tSedNoiseScore of every train slot 1..NTrnSlotsUsed of at least 2 clicks: points for sediment
// noise (positive) and for a real train (negative), -16..12.
void ScoreSedimentNoise();
// BadQN of train slot T (0..33), and FalseFastRisk when the score is high for the train's rate.
void ScoreBadQuality(int32_t T);
// Adds the quality features of train slot T to its tQFtrArr. R: the sum of ClkAmpRevCount over
// the train's clicks.
void ComputeQualityFeatures(int32_t T, int32_t R);
// Adds the votes of the features to the six vote arrays, and their totals to the vote sums.
void GradeQualityVotes(int32_t T);
// Qcomposite of train slot T from its vote sums, BadQN and tSedNoiseScore.
void ComputeQcomposite(int32_t T);

// Qtemp and Qclass3Hi of every occupied slot 1..NTrnSlotsUsed at the sensitivity of Settings;
// slots below class 0 are vacated, and TrnSpGood is cleared at or below the class-1 limit.
void AssignQualityClass();

}  // namespace classifier
