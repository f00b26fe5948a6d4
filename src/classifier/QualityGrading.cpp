/*
 * Grades each described train's quality and then places every train of the minute in a quality
 * class. ComputeQualityFeatures runs the rows of FeatureRows over the train, clamps each value to
 * 0..511 and adds it to tQFtrArr. GradeQualityVotes then reads tQFtrArr against VoteBands, adds
 * votes to the six vote arrays and adds their totals to the vote sums, so it must follow the
 * features. ComputeQcomposite folds those sums with BadQN (ScoreBadQuality) and tSedNoiseScore
 * (ScoreSedimentNoise), so both scores must be current before it runs. AssignQualityClass reads
 * Qcomposite of every slot and uses the minute's offset and Settings, all through the shared
 * Trains, CurMinute and NTrnSlotsUsed.
 */
#include "classifier/QualityGrading.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>

#include "classifier/Narrow.h"
#include "classifier/VoteRules.h"
#include "files/RangeError.h"
#include "files/Rounding.h"

namespace classifier {

namespace {

// Many fields are 32-bit, and a product such as nPossSentWtd x 8 or x 64 could overflow in 32
// bits; passing one factor through L makes the whole expression 64-bit.
int64_t L(int64_t v) { return v; }  // a field widened, so that its products are made in 64 bits

// Every result written back to a record goes through here. A value inside int32 range returns
// unchanged; anything else reaches files::CheckedInt32 with this context and raises the range
// error.
int32_t Narrow(int64_t v) { return NarrowTo32(v, "train quality out of range"); }

// ---- Quality features ------------------------------------------------------------------------

// What a feature is computed from: the train, its click count, the sum of its clicks'
// ClkAmpRevCount and the current minute.
struct tFeatureInput {
  // The references are valid only during the single ComputeQualityFeatures call that builds this
  // input.
  const tFtrainRec& t;
  const tCurMinuteRec& m;
  // N is the train's Nin, already 64-bit, so terms such as N - 2 and 4 * N never overflow. Rows
  // divide by max(1, N - k), so a two-click train with k = 2 divides by 1 rather than by 0 or a
  // negative number.
  int64_t N;
  int64_t R;
};

using tFeatureFn = int64_t (*)(const tFeatureInput&);

// k is both the index into tQFtrArr and the element that the vote bands of feature k read. When a
// row has a condition and it yields 0, the row adds nothing and the element keeps its earlier
// value.
struct tFeatureRow {
  int32_t k;
  tFeatureFn When;  // nullptr: always
  tFeatureFn Value;
};

// A row's condition or value, written with the train as t, the minute as m, Nin as N and R.
#define QF(expr)                                   \
  [](const tFeatureInput& in) -> int64_t {         \
    [[maybe_unused]] const tFtrainRec& t = in.t;   \
    [[maybe_unused]] const tCurMinuteRec& m = in.m; \
    [[maybe_unused]] const int64_t N = in.N;       \
    [[maybe_unused]] const int64_t R = in.R;       \
    return (expr);                                 \
  }

// Because Always is a compile-time null, ComputeQualityFeatures drops the condition test entirely
// for these rows through if constexpr.
constexpr tFeatureFn Always = nullptr;

// Features 51, 60 and 71 repeat 47, 3 and 13; 37 and 69 do not exist.
constexpr tFeatureRow FeatureRows[] = {
    {1, Always, QF((N / 3 - t.BestsFitSum / std::max<int64_t>(1, N - 2)) / 2 + 255)},
    {2, Always, QF(L(t.nPossSentWtd) * 8 / std::max<int64_t>(1, N - 2) + 128)},
    {3, Always, QF(t.BestsFitSum / std::max<int64_t>(1, N - 3) + 64 - t.NinClstrs / 32)},
    {4, QF(L(t.nEarlySentWtd) * 16 < t.nPossSentWtd), QF(N + 255)},
    {5, Always, QF(4 * N + 255 - t.SumOfTimeFits / 4)},
    {6, QF(t.NofClstrs > 0), QF(L(t.NofClstrs) + 255)},
    {7, QF(t.tAmpProminence > 0), QF(L(t.tAmpProminence) + 255)},
    {8, QF(t.tAmpSumWithinDivN < t.tAvAmp / 2), QF(L(t.tAvAmp) / 4 + 255 - t.tAmpSumWithinDivN / 2)},
    {9, Always, QF(L(t.tClassedFrac) + 400 - t.tWithinsDivAvAmpDivNin)},
    {10, Always, QF(L(t.TotalNofBests) * 32 / std::max<int64_t>(1, N - 2) + 255)},
    {11, QF(t.tClstrMtchWtdFrac > 0), QF(L(t.tClstrMtchWtdFrac) + 255)},
    {12, Always, QF(4 * L(t.NofClstrs) + 400 - 2 * L(t.BestsFitSum) / std::max<int64_t>(1, N - 2) - t.NinClstrs / 16)},
    {13, Always, QF(4 * L(t.NofClstrs) + 400 - L(t.nPossSentWtd) * 8 / std::max<int64_t>(1, N - 1))},
    {14, Always, QF(L(t.tClearSpaceGood) + 255)},
    {15, QF(N > 8), QF(L(t.CleanClstrsScore) + 255)},
    {16, QF(t.NofClstrs > 3), QF(L(t.tAmpProminence) + 255)},
    {17, QF(t.nUpSteps > 0), QF(L(t.nUpSteps) * 16 / std::max(1, t.NofClstrs) + 255)},
    {18, QF(t.nEarlySentWtd == 0), QF(N + 255)},
    {19, Always, QF(L(t.TotalNofBests) * 16 / std::max<int64_t>(1, N - 2) + 255)},
    {20, Always, QF(2 * L(t.tClstrMtchWtdCount) + 255 - t.BestsFitSum / std::max<int64_t>(1, N - 2))},
    {21, Always, QF(files::RoundHalfEven(static_cast<double>(t.tAvFitScore) / static_cast<double>(N)) + 64)},
    {22, QF(t.tMinPrePostDivDur > 0), QF(L(t.tMinPrePostDivDur) + 255)},
    {23, Always, QF(L(m.SedNoiseScore) + 255)},
    {24, Always, QF((m.AmpP80 / 16 - L(t.tAvAmp)) / 3 + 400)},
    {25, Always, QF((L(t.tAvAmp) - m.AmpMedian) / 3 + 255)},
    {26, QF(t.tStrongClstrVal > 1), QF(L(t.tStrongClstrVal) + 255)},
    {27, QF(t.tClearSpaceFrac > 0), QF(L(t.tClearSpaceFrac) + 255)},
    {28, QF(t.tIPIplus1MatchFrac > 1), QF(L(t.tIPIplus1MatchFrac) + 255)},
    {29, QF(t.tIPIplus2MatchFrac > 1), QF(L(t.tIPIplus2MatchFrac) + 255)},
    {30, QF(t.tICIcloseMatchCount > 0), QF(L(t.tICIcloseMatchCount) + 255)},
    {31, Always, QF(L(t.tWithinsDivAvAmpDivNin) + 128)},
    {32, Always, QF(L(t.tAvNcycx8) + 255)},
    {33, QF(t.NofClstrs > 0), QF((2 * L(t.tClstrCompare) - 5 - L(t.nFused) * 16 / t.NofClstrs) / 3 + 400)},
    {34, Always, QF(L(t.tClkAvPkIPIDiff) + 64)},
    {35, QF(t.tTrnNoiseScore > 0), QF(L(t.tTrnNoiseScore) + 255)},
    {36, Always, QF(N / 16 + 255 - t.IntervalDfFrac)},
    {38, Always, QF(L(t.tIPIanyMatchFrac) + 255)},
    {39, Always, QF(L(t.NrisingAmpsAtStart) + 255)},
    {40, Always, QF(L(t.NfallingAmpsAtEnd) + 255)},
    {41, Always, QF(L(t.NrisingAmpsAtStart) + t.NfallingAmpsAtEnd + 255)},
    {42, Always, QF(L(t.tAMPshapeMatchFrac) - t.tAvNcyc / 2 + 255)},
    {43, QF(t.tAvcSlope > 0), QF(L(t.tAvcSlope) + 255)},
    {44, Always, QF(L(t.tEnvPeaksFrac) - t.tAvNcyc / 2 + 255)},
    {45, QF(N > 9), QF(L(t.tClstrSeq.MaxNinSeq) + 255)},
    {46, Always, QF(L(t.tPrior255SeqN) - 2 * L(t.tAvNcyc) + 255)},
    {47, Always, QF(L(PkAtSeq.MaxNinSeq) + 255)},
    {48, Always, QF(L(FusionSeq.MaxNinSeq) + 255)},
    {49, Always, QF(L(t.IPIatPkSeqN) + 255)},
    {50, Always, QF(L(t.NBHFover5SeqN) + 255)},
    {51, Always, QF(L(PkAtSeq.MaxNinSeq) + 255)},
    {52, Always, QF(L(ICIupSeq.MaxNinSeq) + 255)},
    {53, Always, QF(L(ICIdownSeq.MaxNinSeq) + 255)},
    {54, Always, QF(L(NcycSeq.MaxNinSeq) + 255)},
    {55, Always, QF(L(cSlopeSeq.MaxNinSeq) + 255)},
    {56, Always, QF(L(t.tICItrendFrac) / 2 + 255)},
    {57, Always, QF(L(t.nPossSentWtd) * 8 / std::max<int64_t>(1, N - 2) - N + 205)},
    {58, QF(t.tPrior255SeqN > 0), QF(L(t.tPrior255SeqN) + 255)},
    {59, QF(N < 15), QF(L(t.nPossSentWtd) * 8 / std::max<int64_t>(1, N - 2) - 2 * N + 128)},
    {60, Always, QF(t.BestsFitSum / std::max<int64_t>(1, N - 3) + 64 - t.NinClstrs / 32)},
    {61, Always, QF(t.BestsFitSum / std::max<int64_t>(1, N - 2) - N + 255)},
    {62, Always, QF(L(t.nEarlySentWtd) * 64 / std::max(1, t.nPossSentWtd) - t.NofClstrs / 4 + 255)},
    {63, Always, QF(L(t.tPRF) / 64 + 255 - t.tICIcloseMatchCount)},
    {64, Always, QF(2 * N + 400 - t.SumOfTimeFits / 2)},
    {65, Always, QF((L(t.SumOfTimeFits) * 8 / std::max<int64_t>(1, N - 4) - 60) / 4 + 128)},
    {66, QF(m.SedNoiseMinute), QF(L(m.MinuteMedianKHZ) + 255 - t.tMedF)},
    {67, QF(t.tPRF > 50), QF(L(t.tAmpSumWithin) / std::max<int64_t>(1, N + t.NinClstrs) * 32 / 6 + 64)},
    {68, Always, QF(L(t.tPkAtDiffFrac) + 255)},
    {70, Always, QF(2 * L(t.NofClstrs) - t.BestsFitSum / std::max<int64_t>(1, N - 2) - t.NinClstrs / 32 + 255)},
    {71, Always, QF(4 * L(t.NofClstrs) + 400 - L(t.nPossSentWtd) * 8 / std::max<int64_t>(1, N - 1))},
    {72, Always, QF(L(t.tIPIExactMatchFrac) + 255 - 3 * L(t.tAvNcyc))},
    {73, QF(R > 0), QF(R - 3 * L(t.tAvNcyc))},
    {74, Always, QF((L(t.tWithinsDivAvAmpDivNin) - m.NSent / 32) / 3 + 255)},
    {75, Always, QF(L(t.tPRF) / 32 + 255 - t.tFmatchFrac)},
    {76, Always, QF(L(t.tAvFdf) + 55)},
    {77, Always, QF(L(t.tPkAtMatchFrac) + 255)},
    {78, Always, QF(L(t.tWithinsDivAvAmpDivNin) + 195)},
    {79, Always, QF(L(t.tClassedFrac) + 255 - t.tPRF / 32)},
    {80, QF(t.tClassedFrac < 45), QF(L(t.tClassedFrac) / 2 + 255 - t.tClearSpaceFrac)},
};
#undef QF

// ---- Votes -------------------------------------------------------------------------------------

enum tVoteColumn : uint8_t { Gd0, Gd1, Gd2, Gd3, Bad1, Bad2 };

// Feature k's value within Lo..Hi adds Weight to element k of the column's array.
struct tVoteBand {
  int8_t k;
  tVoteColumn Column;
  // Lo and Hi are inclusive. Most bands start at 1, so a feature value of 0 (a value clamped up
  // from below) casts no vote in them.
  int16_t Lo, Hi;
  // Only some Bad1 and Bad2 bands use weight 2; all the others add 1.
  int8_t Weight = 1;
};

// Features 14 and 76 cast no votes.
constexpr tVoteBand VoteBands[] = {
    {1, Gd0, 257, 511}, {1, Gd2, 253, 256}, {1, Gd3, 1, 143}, {1, Gd3, 250, 252},
    {2, Gd3, 1, 159},
    {3, Gd0, 1, 67}, {3, Gd2, 68, 76}, {3, Gd3, 77, 82},
    {4, Gd0, 326, 511}, {4, Gd2, 282, 325}, {4, Gd3, 267, 281},
    {5, Gd1, 392, 511}, {5, Gd3, 1, 170}, {5, Gd3, 276, 391},
    {6, Gd0, 275, 511}, {6, Gd2, 263, 274}, {6, Gd3, 259, 262},
    {7, Gd0, 1, 255}, {7, Gd0, 327, 511}, {7, Gd2, 256, 258}, {7, Gd2, 305, 326}, {7, Gd3, 259, 259},
    {7, Gd3, 287, 304},
    {8, Gd0, 304, 511}, {8, Gd2, 284, 303}, {8, Gd3, 2, 283},
    {9, Gd0, 1, 88}, {9, Gd0, 407, 511}, {9, Gd2, 392, 406}, {9, Gd3, 89, 97}, {9, Gd3, 378, 391},
    {10, Gd0, 1, 286}, {10, Gd1, 287, 288}, {10, Gd2, 289, 290}, {10, Gd3, 291, 297},
    {11, Gd0, 282, 511}, {11, Gd2, 273, 281}, {11, Gd3, 1, 510},
    {12, Gd0, 395, 511}, {12, Gd1, 392, 394}, {12, Gd2, 381, 391}, {12, Gd3, 366, 380},
    {13, Gd0, 431, 511}, {13, Gd2, 390, 430}, {13, Gd3, 377, 389},
    {15, Gd0, 261, 511}, {15, Gd2, 253, 260}, {15, Gd3, 251, 252},
    {16, Gd0, 1, 260}, {16, Gd0, 318, 511}, {16, Gd2, 294, 317}, {16, Gd3, 261, 264},
    {17, Gd0, 1, 253}, {17, Gd0, 386, 511}, {17, Gd2, 254, 255}, {17, Gd3, 256, 258}, {17, Gd3, 289, 385},
    {18, Gd0, 282, 511}, {18, Gd1, 279, 281}, {18, Gd2, 269, 278}, {18, Gd3, 263, 268},
    {19, Gd0, 1, 269}, {19, Gd2, 270, 272}, {19, Gd3, 273, 274}, {19, Gd3, 433, 511},
    {20, Gd0, 1, 16}, {20, Gd0, 254, 511}, {20, Gd1, 252, 253}, {20, Gd2, 246, 251}, {20, Gd3, 239, 245},
    {21, Gd0, 1, 63}, {21, Gd0, 431, 511}, {21, Gd1, 64, 65}, {21, Gd2, 66, 70}, {21, Gd3, 71, 75},
    {22, Gd0, 360, 511},
    {23, Bad1, 352, 511, 2},
    {24, Gd0, 1, 267}, {24, Gd0, 402, 511}, {24, Gd2, 268, 295}, {24, Gd3, 296, 327},
    {25, Gd0, 1, 217}, {25, Gd0, 363, 511}, {25, Gd2, 218, 228}, {25, Gd2, 338, 362}, {25, Gd3, 229, 238},
    {25, Gd3, 289, 337},
    {26, Gd0, 276, 511}, {26, Gd2, 263, 275}, {26, Gd3, 1, 510},
    {27, Gd0, 317, 511}, {27, Gd2, 313, 316}, {27, Gd3, 310, 312},
    {28, Gd0, 274, 511}, {28, Gd2, 262, 273}, {28, Gd3, 1, 510},
    {29, Gd0, 268, 511}, {29, Gd2, 261, 267}, {29, Gd3, 1, 510},
    {30, Gd0, 271, 511}, {30, Gd2, 269, 270}, {30, Gd3, 263, 268},
    {31, Gd0, 1, 129}, {31, Gd1, 130, 132}, {31, Gd2, 133, 139}, {31, Gd3, 140, 168}, {31, Gd3, 437, 511},
    {32, Gd0, 386, 511}, {32, Gd2, 1, 266}, {32, Gd2, 363, 385}, {32, Gd3, 267, 270}, {32, Gd3, 337, 362},
    {33, Gd0, 404, 511}, {33, Gd2, 402, 403}, {33, Gd3, 1, 19}, {33, Gd3, 401, 401},
    {34, Gd1, 1, 63}, {34, Gd2, 505, 511}, {34, Gd3, 64, 66},
    {35, Gd0, 1, 259}, {35, Gd1, 260, 261}, {35, Gd2, 262, 263}, {35, Gd3, 264, 267}, {35, Gd3, 302, 511},
    {36, Gd0, 1, 176}, {36, Gd0, 258, 511}, {36, Gd3, 177, 188}, {36, Gd3, 253, 257},
    {38, Gd0, 304, 511}, {38, Gd1, 301, 303}, {38, Gd2, 297, 300}, {38, Gd3, 291, 296},
    {39, Gd0, 266, 511}, {39, Gd1, 264, 265}, {39, Gd2, 263, 263}, {39, Gd3, 260, 262},
    {40, Gd0, 268, 511}, {40, Gd2, 263, 267}, {40, Gd3, 260, 262},
    {41, Gd0, 269, 511}, {41, Gd1, 266, 268}, {41, Gd2, 264, 265}, {41, Gd3, 262, 263},
    {42, Gd0, 1, 244}, {42, Gd0, 289, 511}, {42, Gd1, 245, 246}, {42, Gd2, 247, 247}, {42, Gd2, 277, 288},
    {42, Gd3, 248, 249}, {42, Gd3, 270, 276},
    {43, Gd0, 1, 254}, {43, Gd0, 335, 511}, {43, Gd2, 308, 334}, {43, Gd3, 255, 259}, {43, Gd3, 276, 307},
    {44, Gd0, 1, 246}, {44, Gd2, 247, 248}, {44, Gd3, 249, 257},
    {45, Gd0, 265, 511}, {45, Gd1, 262, 264}, {45, Gd2, 261, 261}, {45, Gd3, 259, 260},
    {46, Gd0, 1, 218}, {46, Gd0, 281, 511}, {46, Gd2, 219, 227}, {46, Gd2, 262, 280}, {46, Gd3, 228, 231},
    {46, Gd3, 256, 261},
    {47, Gd0, 267, 511}, {47, Gd2, 263, 266}, {47, Gd3, 260, 262},
    {48, Gd0, 270, 511}, {48, Gd2, 264, 269}, {48, Gd3, 261, 263},
    {49, Gd0, 266, 511}, {49, Gd2, 262, 265}, {49, Gd3, 260, 261},
    {50, Gd0, 266, 511}, {50, Gd2, 263, 265}, {50, Gd3, 260, 262},
    {51, Gd0, 267, 511}, {51, Gd2, 263, 266}, {51, Gd3, 260, 262},
    {52, Gd0, 270, 511}, {52, Gd2, 265, 269}, {52, Gd3, 262, 264},
    {53, Gd0, 272, 511}, {53, Gd2, 266, 271}, {53, Gd3, 262, 265},
    {54, Gd0, 276, 511}, {54, Gd2, 271, 275}, {54, Gd3, 264, 270},
    {55, Gd0, 1, 253}, {55, Gd0, 263, 511}, {55, Gd1, 261, 262}, {55, Gd2, 260, 260}, {55, Gd3, 259, 259},
    {56, Gd0, 271, 511}, {56, Gd1, 269, 270}, {56, Gd2, 268, 268}, {56, Gd3, 265, 267},
    {57, Gd0, 1, 179}, {57, Gd2, 180, 212}, {57, Gd3, 213, 221},
    {58, Gd0, 287, 511}, {58, Gd2, 267, 286}, {58, Gd3, 261, 266},
    {59, Gd0, 1, 113}, {59, Gd2, 114, 123}, {59, Gd3, 124, 136},
    {60, Gd0, 1, 67}, {60, Gd2, 68, 76}, {60, Gd3, 77, 82},
    {61, Gd0, 1, 187}, {61, Gd2, 188, 255}, {61, Gd3, 256, 258},
    {62, Gd0, 1, 251}, {62, Gd2, 252, 253}, {62, Gd3, 254, 254}, {62, Gd3, 401, 511},
    {63, Gd0, 1, 238}, {63, Gd1, 239, 240}, {63, Gd2, 241, 241}, {63, Gd3, 242, 247},
    {64, Gd0, 417, 511}, {64, Gd1, 414, 416}, {64, Gd2, 411, 413}, {64, Gd3, 402, 410},
    {65, Gd3, 1, 138},
    {66, Gd3, 1, 245},
    {67, Bad1, 1, 103, 2}, {67, Bad2, 169, 184}, {67, Bad2, 104, 168, 2},
    {68, Gd3, 1, 259},
    {70, Gd0, 1, 16}, {70, Gd0, 254, 511}, {70, Gd1, 252, 253}, {70, Gd2, 247, 251}, {70, Gd3, 239, 246},
    {71, Gd0, 431, 511}, {71, Gd2, 390, 430}, {71, Gd3, 377, 389},
    {72, Gd0, 1, 207}, {72, Gd0, 277, 511}, {72, Gd2, 208, 219}, {72, Gd2, 264, 276}, {72, Gd3, 220, 226},
    {72, Gd3, 253, 263},
    {73, Gd0, 368, 511}, {73, Gd3, 21, 367},
    {74, Gd3, 1, 133}, {74, Gd3, 332, 511},
    {75, Gd0, 1, 226}, {75, Gd2, 227, 231}, {75, Gd3, 232, 241},
    {77, Gd2, 267, 511}, {77, Gd3, 262, 266},
    {78, Gd0, 1, 196}, {78, Gd1, 197, 199}, {78, Gd2, 200, 206}, {78, Gd3, 207, 235}, {78, Gd3, 504, 511},
    {79, Gd0, 328, 511}, {79, Gd3, 278, 327},
    {80, Gd0, 1, 197}, {80, Gd2, 198, 199}, {80, Gd3, 200, 202},
};

using tVoteArray = files::CheckedArray<int32_t, 0, 99>;

// Maps a column to the train's own array, so votes are written straight into the record.
tVoteArray& VoteArray(tFtrainRec& t, tVoteColumn c) {
  switch (c) {
    case Gd0: return t.QGdL0Arr;
    case Gd1: return t.QGdL1Arr;
    case Gd2: return t.QGdL2Arr;
    case Gd3: return t.QGdL3Arr;
    case Bad1: return t.QBad1Arr;
    case Bad2: return t.QBad2Arr;
  }
  // Reached only by a column value outside the six named ones; it raises the range error instead
  // of returning a reference.
  files::RaiseRangeError("vote column");
}

// The sum is added to, not replaced. Calling this twice on an unchanged array adds its total
// twice.
void AddTotal(int32_t& sum, const tVoteArray& votes) {
  // The compile-time check guarantees that elements 1..QualityFeatureCount all lie inside the
  // array. Element 0 is skipped because features are numbered from 1.
  static_assert(tVoteArray::Low == 0 && tVoteArray::High >= QualityFeatureCount);
  const auto first = votes.begin() + 1;
  sum = Narrow(std::accumulate(first, first + QualityFeatureCount, int64_t{sum}));
}

// ---- Bad quality and sediment noise ------------------------------------------------------------

using namespace rules;

// Sentinels and fits per interval, as several rules read them.
int64_t SentinelsPer(const tFtrainRec& t, int32_t less) {
  // With less = 2, nPossSentWtd 6 and Nin 8, this gives 6 x 16 / 6 = 16. The divisor is held at 1
  // at least, so a train with Nin at or below less divides by 1.
  return L(t.nPossSentWtd) * 16 / std::max<int64_t>(1, L(t.Nin) - less);
}
// BestsFitSum per interval, with the same floor of 1 on the divisor. BestsFitSum 90, Nin 12 and
// less 3 give 90 / 9 = 10.
int64_t FitsPer(const tFtrainRec& t, int32_t less) { return t.BestsFitSum / std::max<int64_t>(1, L(t.Nin) - less); }

// Rules read the train as s.t and the minute as s.m. Their summed points, capped at 32 by
// ScoreBadQuality, become BadQN.
constexpr tRule BadQualityRules[] = {
    {VORN_VALUE("nPossSentWtd x 16 div (N - 2) - 2N", SentinelsPer(s.t, 2) - 2 * L(s.t.Nin)), {Gt(110, 2), Gt(90, 1)}},
    {VORN_TRAIN(tPrior255SeqN), {Eq(0, 3), Eq(1, 2), Eq(2, 1)}},
    {VORN_VALUE("nPossSentWtd x 16 div (N - 2) - 4N", SentinelsPer(s.t, 2) - 4 * L(s.t.Nin)),
     {If(VORN_TEST(s.t.Nin >= 15), 0), Gt(50, 1)}},
    {VORN_VALUE("BestsFitSum div (N - 3) - NinClstrs div 32", FitsPer(s.t, 3) - s.t.NinClstrs / 32),
     {Gt(30, VORN_BY(std::min<int64_t>(4, (v - 10) / 16)))}},
    {VORN_VALUE("BestsFitSum div (N - 2) - N", FitsPer(s.t, 2) - s.t.Nin), {Gt(50, 2), Gt(15, 1)}},
    {VORN_VALUE("nEarlySentWtd x 64 div max(1, nPossSentWtd) - NofClstrs div 4",
                L(s.t.nEarlySentWtd) * 64 / std::max(1, s.t.nPossSentWtd) - s.t.NofClstrs / 4),
     {Ge(13, 2), Ge(7, 1)}},
    {VORN_VALUE("tICIcloseMatchCount - tPRF div 64", L(s.t.tICIcloseMatchCount) - s.t.tPRF / 64),
     {Lt(-7, 3), Lt(-5, 2), Lt(-3, 1)}},
    {VORN_VALUE("8N - SumOfTimeFits", 8 * L(s.t.Nin) - s.t.SumOfTimeFits), {Lt(2, 1)}},
    {VORN_VALUE("SumOfTimeFits x 16 div (N - 4)", L(s.t.SumOfTimeFits) * 16 / std::max<int64_t>(1, L(s.t.Nin) - 4)),
     {Gt(350, 2), Gt(250, 1)}},
    {VORN_VALUE("|MinuteMedianKHZ - tMedF|", std::abs(L(s.m.MinuteMedianKHZ) - s.t.tMedF)),
     {If(VORN_TEST(!s.m.SedNoiseMinute), 0), Le(5, 3), Lt(10, 2), Lt(15, 1)}},
    {VORN_VALUE("tAmpSumWithin div (N + NinClstrs)",
                s.t.tAmpSumWithin / std::max<int64_t>(1, L(s.t.Nin) + s.t.NinClstrs)),
     {If(VORN_TEST(s.t.tPRF <= 50), 0), Ge(801, 9), Ge(501, 5), Ge(301, 4), Ge(201, 3), Ge(101, 2)}},
    {VORN_TRAIN(tPkAtDiffFrac), {Gt(13, 2), Gt(11, 1)}},
    {VORN_TRAIN(tEnvPeaksFrac), {Ge(21, 3), Gt(16, 2), Gt(14, 1)}},
    {VORN_VALUE("2 NofClstrs - BestsFitSum div (N - 2) - NinClstrs div 32",
                2 * L(s.t.NofClstrs) - FitsPer(s.t, 2) - s.t.NinClstrs / 32),
     {Lt(-60, 2), Lt(-45, 1)}},
    {VORN_VALUE("8 NofClstrs - nPossSentWtd x 16 div (N - 1)", 8 * L(s.t.NofClstrs) - SentinelsPer(s.t, 1)),
     {Lt(-80, 1)}},
    {VORN_TRAIN(tAvAmp), {Le(10, 4), Lt(17, 2), Lt(24, 1)}},
    {VORN_VALUE("tWithinsDivAvAmpDivNin - NSent div 32", L(s.t.tWithinsDivAvAmpDivNin) - s.m.NSent / 32),
     {Gt(254, 1)}},
    {VORN_VALUE("tFmatchFrac - tPRF div 32", L(s.t.tFmatchFrac) - s.t.tPRF / 32), {Lt(-5, 2), Lt(-3, 1)}},
    {VORN_TRAIN(tAvFdf), {Gt(250, 1)}},
    {VORN_TRAIN(tClearSpaceFrac), {Lt(22, 1)}},
    {VORN_TRAIN(tWithinsDivAvAmpDivNin), {Gt(66, 1)}},
    {VORN_VALUE("tClassedFrac - tPRF div 32", L(s.t.tClassedFrac) - s.t.tPRF / 32), {Lt(0, 1)}},
    {VORN_TRAIN(tClassedFrac),
     {If(VORN_TEST(s.t.tClassedFrac < 45 && s.t.tClearSpaceFrac < 40 - s.t.tClassedFrac / 2), 1)}},
};

// Negative points speak for a real train, positive ones for sediment noise. R1 and R2 round halves
// to even. The rules that read the minute alone are apart, as their points are the same for every
// train of the minute.
constexpr tRule SedimentNoiseMinuteRules[] = {
    {VORN_MINUTE(NSent), {Lt(1100, -1)}},
    {VORN_VALUE("R2 + 320 - MeanClkAmp", files::RoundHalfEven(s.m.NClks * -0.02) + 320 - s.m.MeanClkAmp), {Lt(0, 1)}},
    {VORN_MINUTE(NSent), {Gt(8000, 2), In(5001, 8000, 1)}},
    {VORN_MINUTE(SedNoiseScore), {Gt(0, 1)}},
    {VORN_MINUTE(NClks), {If(VORN_TEST(s.m.NClks > 2400 && s.m.NClstrSpan < s.m.NClks / 4 - 200), 1)}},
};

// Rules read each train together with the minute. ScoreSedimentNoise evaluates them for every slot
// and adds the minute's points, which are computed once.
constexpr tRule SedimentNoiseRules[] = {
    {VORN_VALUE("tClstrMtchWtdCount - 2 tClstrMtchWtdFrac", L(s.t.tClstrMtchWtdCount) - 2 * L(s.t.tClstrMtchWtdFrac)),
     {Out(0, 0, -1)}},
    {VORN_VALUE("4 NofClstrs - 10 - 2 BestsFitSum div max(1, N - NinClstrs div 16 - 2)",
                4 * L(s.t.NofClstrs) - 10 -
                    2 * L(s.t.BestsFitSum) / std::max<int64_t>(1, L(s.t.Nin) - s.t.NinClstrs / 16 - 2)),
     {Gt(-27, -1)}},
    {VORN_VALUE("8 NofClstrs - 5 - max(1, nPossSentWtd x 16 div (N - 1))",
                8 * L(s.t.NofClstrs) - 5 - std::max<int64_t>(1, SentinelsPer(s.t, 1))),
     {Gt(-32, -1)}},
    {VORN_TRAIN(CleanClstrsScore), {Gt(0, -2)}},
    {VORN_TRAIN(tStrongClstrVal), {Ge(6, -2), In(1, 5, -1)}},
    {VORN_TRAIN(tIPIExactMatchFrac), {Gt(20, -1)}},
    {VORN_VALUE("nUpSteps x 16 div max(1, NofClstrs)", L(s.t.nUpSteps) * 16 / std::max(1, s.t.NofClstrs)),
     {Gt(16, -1)}},
    {VORN_TRAIN(NinClstrNwithinMetric), {Ge(5, -2), In(1, 4, -1)}},
    {VORN_TRAIN(tWithinsDivAvAmpDivNin), {Lt(20, -1)}},
    {VORN_TRAIN(tClearSpaceFrac), {Gt(51, -1)}},
    {VORN_TRAIN(tMinPrePostDivDur), {Gt(8, -1)}},
    {VORN_TRAIN(tAMPshapeMatchFrac), {Gt(18, -1)}},
    {VORN_TRAIN(tSecondLoudestAmp), {Le(19, 2), In(20, 24, 1)}},
    {VORN_VALUE("|AmpP80 - tAvAmp| x tAvAmp", std::abs(L(s.m.AmpP80) - s.t.tAvAmp) * s.t.tAvAmp),
     {Le(99, 2), In(100, 199, 1)}},
    {VORN_VALUE("tAvAmp - (R1 - 100)", L(s.t.tAvAmp) - (files::RoundHalfEven(s.m.SumClkAmp * 0.0002) - 100)),
     {Lt(0, 1)}},
    {VORN_VALUE("|AmpMedian - tAvAmp|", std::abs(L(s.m.AmpMedian) - s.t.tAvAmp)), {Le(3, 2), In(4, 5, 1)}},
};

// The minute's quality offset: from its noise level, and 30 more while fewer than two trains of
// the minute reach a Qcomposite of 20.
constexpr tRule QualityOffsetRules[] = {
    {VORN_MINUTE(MinuteNoiseLevel), {Gt(14, 30), Gt(9, 20), Gt(6, 5)}},
    {VORN_MINUTE(SecondBestQcomposite), {Lt(20, 30)}},
};

}  // namespace

// The rules are compiled in line, which makes scoring every train at each description as cheap as
// finding which of them changed since.
void ScoreSedimentNoise() {
  // Trains[0] only fills the train reference here; these rules read the minute alone, so their
  // points are computed once, before the loop.
  const int64_t minutePoints = SumOfVotes<SedimentNoiseMinuteRules>({Trains[0], CurMinute});
  // Slots with fewer than two clicks keep whatever tSedNoiseScore they already held.
  for (int32_t s = 1; s <= NTrnSlotsUsed; ++s) {
    tFtrainRec& t = Trains[s];
    // Each scored train's total includes the shared minute points, so a noisy minute moves every
    // train's score by the same amount.
    if (t.Nin >= 2) t.tSedNoiseScore = Narrow(SumOfVotes<SedimentNoiseRules>({t, CurMinute}) + minutePoints);
  }
}

void ScoreBadQuality(int32_t T) {
  tFtrainRec& t = Trains[T];
  // The score is capped at 32 before the fast-train test, so BadQN can reach 33 only through the
  // increment below.
  int64_t score = std::min<int64_t>(32, SumOfVotes<BadQualityRules>({t, CurMinute}));
  // A fast train with a bad score for its rate may be a false one.
  if (t.tPRF > 40 && std::max<int64_t>(15, 2800 - 128 * L(t.tPRF)) < score) {
    ++score;
    t.FalseFastRisk = true;
  }
  t.BadQN = Narrow(score);
}

void ComputeQualityFeatures(int32_t T, int32_t R) {
  tFtrainRec& t = Trains[T];
  // BulkChanged is raised before any feature is added, so it is set even when every row's
  // condition fails.
  t.BulkChanged = true;
  const tFeatureInput in{t, CurMinute, t.Nin, R};
  // The rows are expanded at compile time, one block per row, with each condition and value a
  // lambda the compiler can inline.
  rules::ForEachEntry<FeatureRows>([&]<const tFeatureRow& row>() {
    if constexpr (row.When != nullptr) {
      constexpr auto when = row.When;
      if (!when(in)) return;
    }
    constexpr auto value = row.Value;
    // Example for row 2, with nPossSentWtd 10 and N 12: 10 x 8 / 10 + 128 = 136. This lies inside
    // 0..511, so 136 is added. A value of -40 would add 0 and one of 600 would add 511.
    const int64_t v = std::clamp<int64_t>(value(in), 0, 511);
    // The clamped value is added to the element, so elements accumulate across calls. Narrow
    // raises the range error once a running total leaves int32.
    t.tQFtrArr[row.k] = Narrow(t.tQFtrArr[row.k] + v);
  });
}

void GradeQualityVotes(int32_t T) {
  tFtrainRec& t = Trains[T];
  t.BulkChanged = true;
  // Each band in line: a band that does not match is then a test and a jump, not a call.
  rules::ForEachEntry<VoteBands>([&]<const tVoteBand& b>() __attribute__((always_inline)) {
    // Bands test the accumulated tQFtrArr value, so features must be computed before this runs.
    const int32_t v = t.tQFtrArr[b.k];
    // A value may lie inside bands of several columns and then votes in each. For feature 11, 300
    // matches both Gd0 282..511 and Gd3 1..510, adding one vote to each array.
    if (v < b.Lo || v > b.Hi) return;
    tVoteArray& votes = VoteArray(t, b.Column);
    // Votes accumulate in element b.k, so repeated grading adds again to the same elements.
    votes[b.k] = Narrow(L(votes[b.k]) + b.Weight);
  });
  // Each total covers elements 1..80 of its array, including votes left there by earlier calls,
  // and is added to the running sum.
  AddTotal(t.tSumOfGd0, t.QGdL0Arr);
  AddTotal(t.tSumOfGd1, t.QGdL1Arr);
  AddTotal(t.tSumOfGd2, t.QGdL2Arr);
  AddTotal(t.tSumOfGd3, t.QGdL3Arr);
  AddTotal(t.tSumofBad1, t.QBad1Arr);
  AddTotal(t.tSumofBad2, t.QBad2Arr);
  // The good sum (Gd0 + Gd1) and the soft sum (Gd2 + Gd3) are both derived after all six totals,
  // so they reflect this call's votes.
  t.tSumOfGoodScores = Narrow(L(t.tSumOfGd0) + t.tSumOfGd1);
  t.tSumOfSoftScores = Narrow(L(t.tSumOfGd2) + t.tSumOfGd3);
}

void ComputeQcomposite(int32_t T) {
  tFtrainRec& t = Trains[T];
  // Good levels and both bad sums weigh 4 each, soft levels and BadQN weigh 1. Example: Gd0 10,
  // Gd1 2, Gd2 5, Gd3 3, both bad sums 0 and BadQN 6 give 40 + 8 + 5 + 3 - 6 = 50.
  int64_t q = 4 * L(t.tSumOfGd0) + 4 * L(t.tSumOfGd1) + t.tSumOfGd2 + t.tSumOfGd3 - 4 * L(t.tSumofBad1) -
              4 * L(t.tSumofBad2) - t.BadQN;
  // Sediment noise speaks against the train once it passes 3 points.
  if (t.tSedNoiseScore > 3) q -= 3 * (L(t.tSedNoiseScore) - 3);
  // The clamp keeps Qcomposite within -29..89 whatever the sums, so the cast to 32 bits cannot
  // lose value.
  t.Qcomposite = static_cast<int32_t>(std::clamp<int64_t>(q, -29, 89));
}

void AssignQualityClass() {
  // The offset is the same for every train of the minute, so it is computed once, before the loop.
  const int64_t offset = SumOfVotes<QualityOffsetRules>({Trains[0], CurMinute});
  const tClassifierSettings& s = Settings;
  // The bound is copied before the loop, so the loop covers the slots in use when it starts,
  // whatever VacateTrainSlot does to the count.
  const int32_t used = NTrnSlotsUsed;
  for (int32_t slot = 1; slot <= used; ++slot) {
    tFtrainRec& t = Trains[slot];
    // Slots with no clicks are skipped, keeping their earlier Qtemp and class.
    if (t.Nin <= 0) continue;
    // Example: Qcomposite 44 with the bonus set gives Qtemp = 49 - offset.
    t.Qtemp = Narrow(L(t.Qcomposite) - offset + (t.UsePass2and3bonus ? 5 : 0));
    // A possible echo or a false-fast train cannot reach class 2 or 3. A possible echo also cannot
    // reach class 1, so it falls to the class-0 test.
    const bool doubtful = t.PossEcho || t.FalseFastRisk;
    // The thresholds are tried in order, and the first that passes sets the class.
    if (t.Qtemp > s.Sens40 && !doubtful) t.Qclass3Hi = 3;
    else if (t.Qtemp > s.Sens15 && !doubtful) t.Qclass3Hi = 2;
    else if (t.Qtemp > s.SensM0 && !t.PossEcho) t.Qclass3Hi = 1;
    else if (t.Qtemp > s.SensM10) t.Qclass3Hi = 0;
    else {
      // A train that passes no threshold loses its slot instead of getting a class.
      VacateTrainSlot(slot);
      continue;
    }
    // This runs only for kept trains. A possible echo with Qtemp above SensM0 ends in class 0 yet
    // keeps TrnSpGood. The flag is only cleared here, never set.
    if (t.Qtemp <= s.SensM0) t.TrnSpGood = false;
  }
}

}  // namespace classifier
