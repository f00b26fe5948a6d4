#pragma once
// The classifier's working records and arrays. They live for the classification of one VN1 file:
// InitClassifierForFile (ClassifierRun.h) sizes and resets them at the start of every file, and
// every rule of the classifier reads and writes them here. All are plain aggregates whose default
// values are their templates, so that resetting a record is one copy of its template.
//
// Units: times in 5-microsecond ticks within the minute (0..11,999,999); wave periods in 250-ns
// units; amplitudes after AmpExpand (0..416). Integers are signed 32-bit unless said otherwise.

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

#include "classifier/CheckedVector.h"
#include "files/CheckedArray.h"
#include "files/SlotTypes.h"

namespace classifier {

// ---- Small records of the train slot --------------------------------------------------------

// How well a click fits one prediction of a train; lower scores are better. ClkN 0: no candidate.
struct tClkFitToTrainSlotRec {
  int32_t AmpFit = 0;
  int32_t TimeFit = 0;
  int32_t Score = 255;
  int32_t ClkN = 0;
  int32_t ClkTime = 0;

  bool operator==(const tClkFitToTrainSlotRec&) const = default;
};
inline constexpr tClkFitToTrainSlotRec EmptyFit{};

// A run of like values along a train.
struct tSequenceRec {
  int32_t TargetVal = 0;
  int32_t CurrentNinSeq = 0;
  int32_t MaxNinSeq = 0;
  int32_t ValueOfMax = 0;

  bool operator==(const tSequenceRec&) const = default;
};

enum tIntervalType : uint8_t { tHalf = 0, tSingle, tDouble, tUnspecified };
enum tTrainStatus : uint8_t { tVacant = 0, tActive, tEnded, tAllocated };

// ---- Train slot ------------------------------------------------------------------------------

// One train of the current minute: its head (the tracker's fields, the train's features and scores)
// and its bulk (the quality features and votes, the click-rate votes and the fields kept for the
// exports). Trains[0] is the template every slot is copied from; fields that no rule computes keep
// their template values and stay in the record for the exports.
//
// Only grading writes the bulk, and every writer sets BulkChanged; a slot whose flag is clear holds
// the template's bulk, so that vacating a slot or copying a one-click train, which the tracker
// does for nearly every click it offers, copies the head alone (CopyTrainSlot).

// The part of the head that the tracker writes while a train is young: opening it, offering it
// clicks, judging and taking them. Ending a train (or rating it for a shared click) sets
// RestChanged; a slot without it holds the template's values in the rest of its head, so that
// while the passes run, vacating it or copying it as a branch copies this part alone.
struct tFtrainTrack {
  // Read for a slot at every click offered to it (the scan, the windows, the fits): kept together
  // at the start of the record, in its first cache lines.
  tTrainStatus TrnStatus = tVacant;  // slot state
  tIntervalType IntervalType = tSingle;  // kind of the last interval
  int32_t Nin = 0;  // clicks in the train
  int32_t MadeAtClkN = 0;
  int32_t SameStartAsTrn = 0;  // branch copy: the slot it was copied from
  int32_t NSentWithin = 0;
  int32_t SingleEarly = 0;
  int32_t SingleLate = 0;
  int32_t SingleTarget = 0;
  int32_t DoubleLate = 0;
  int32_t HalfEarly = 0;
  int32_t HalfLate = 0;
  int32_t INTERVAL = 0;  // current predicted inter-click interval
  int32_t MinAmpNxtClk = 0;
  int32_t NinLastClstr = 0;
  int32_t TrnLastAmp = 0;
  int32_t PreLastAmp = 0;
  int32_t nEarlySentWtd = 0;
  int32_t nPossSentWtd = 0;
  int32_t SlotNofBests = 0;
  int32_t NnrHalfInSeq = 0;
  int32_t MaxSfitHiciPre = 0;
  int32_t tFmaxSoFar = 0;
  int32_t tFminSoFar = 255;
  int32_t StartTime5musec = 0;  // time of the first click in the minute, 5-us ticks
  int32_t TrnEndTime5musec = 0;  // time of the last click, 5-us ticks
  int32_t FirstClkN = 0;  // click number (in Clks) of the first click
  int32_t TrnLastClkN = 0;  // click number of the last click
  int32_t SumOfFitScores = 0;
  tClkFitToTrainSlotRec BestSfit = EmptyFit;
  tClkFitToTrainSlotRec BestHfit = EmptyFit;
  tClkFitToTrainSlotRec BestDfit = EmptyFit;
  files::CheckedArray<int32_t, 0, 3> ClstrNarr{};
  int32_t TotalNofBests = 2;
  int32_t BestsFitSum = 0;
  // Read when a click joins the train, and by the rules that judge it.
  tSequenceRec tClstrSeq{};
  int32_t DoubleTarget = 0;
  int32_t FirstInterval = 0;
  files::CheckedArray<int32_t, 0, 3> FitScoreArr{};
  int32_t HalfTarget = 0;
  int32_t LargestInterval = 0;
  int32_t nDblIntvls = 0;
  files::CheckedArray<int32_t, 0, 3> nDoublesArr{};
  files::CheckedArray<int32_t, 0, 3> nEarlySentArr{};
  int32_t Next4slot = 0;
  int32_t nHalfIntvls = 0;
  int32_t NnrHalf = 0;
  files::CheckedArray<int32_t, 0, 3> NofBestsArr{};
  files::CheckedArray<int32_t, 0, 3> nPossSentArr{};
  files::CheckedArray<int32_t, 0, 3> PreICIarr{};
  int32_t PrePreviousInterval = 0;
  tIntervalType PrePreviousIntervalType = tSingle;
  int32_t PreviousInterval = 0;
  tIntervalType PreviousIntervalType = tSingle;
  int32_t RollingFit = 0;
  int32_t SmallestInterval = INT32_MAX;
  int32_t StartICI = 0;
  int32_t tMinute = 0;  // minute number of the train
  int32_t SumLast4PreICI = 0;
  int32_t SumOfTimeFits = 0;
  files::CheckedArray<int32_t, 0, 3> SumOfTimeFitsArr{};
  int32_t tClstrCompare = 0;
  int32_t tClstrMtchWtdCount = 0;
  int32_t tPassN = 0;
  int32_t tSumMaxFitHHpreICIs = 0;
  // Scored anew for every train of two or more clicks whenever any train is described.
  int32_t tSedNoiseScore = 0;
  bool RestChanged = false;  // a field outside this part was written

  bool operator==(const tFtrainTrack&) const = default;
};

// The rest of the head: what ending, describing, grading and classifying a train write.
struct tFtrainRest {
  int32_t avNinClstr = 0;
  int32_t BadQN = 0;
  int32_t BoostQcompositeBy = 0;
  int32_t CleanClstrsScore = 0;
  int32_t CleanClstrsScoreNin9 = 0;
  int32_t ClxOtherTrn = 0;
  int32_t EncSpN = 0;
  bool FalseFastRisk = false;
  bool PossEcho = false;
  int32_t tFracICIcloseMatch = 0;
  int32_t tFracICItightMatch = 0;
  int32_t tICIcloseMatchCount = 0;
  int32_t tICItightMatchCount = 0;
  bool ICIrising = true;
  int32_t IntervalDfFrac = 0;
  int32_t IntervalDfSum = 0;
  int32_t InterveningClickRate = 0;
  bool Joined = false;  // another train was appended to it
  bool MarkThisTrain = false;  // user mark; the classifier leaves it clear
  bool TrnCouldBeHP = false;
  int32_t tUpgradeCode = 0;  // copied to byte 8 of every 249 record
  int32_t MaxNin1Clstr = 0;
  int32_t nAllClksWithin = 0;
  int32_t NfallingAmpsAtEnd = 0;
  int32_t nFused = 0;
  int32_t NinClstrNwithinMetric = 0;
  int32_t NinClstrs = 0;
  int32_t NinIncGaps = 0;  // clicks counting the places of missed ones (249 bytes 1-2)
  int32_t NinUncut = 0;
  int32_t NofClstrs = 0;
  int32_t NofGaps = 0;
  int32_t NofSimilarWithins = 0;
  int32_t NrisingAmpsAtStart = 0;
  int32_t nUpSteps = 0;
  int32_t OldInterval = 0;
  int32_t P2aboveP0frac = 0;
  int32_t Qclass3Hi = -9;  // quality class 0..3; -9 before grading
  int32_t Qcomposite = -99;  // composite quality score
  int32_t Qdecon = 0;
  int32_t QdeconUpTo = 0;
  int32_t tDOLvHPscore = 0;
  int32_t tfastDOLvSONScore = -10;
  int32_t tDOLvSONScore = -10;
  int32_t tSONvDOLscore = 0;
  int32_t tHPvSONScore = -15;
  int32_t tHPvDOLScore = 0;
  int32_t tDblockN = 0;
  int32_t tBlockDolvSon = 0;
  int32_t tHblockN = 0;
  int32_t tHPkhzBlock = 0;
  int32_t QscoreUpTo = 0;
  int32_t Qtemp = 0;
  int32_t tSonarPkPRF = 0;
  int32_t tSonarPkness = 0;
  int32_t tPRFmatchCount = 0;
  int32_t tICI100Pkness = 0;
  int32_t tICI100PRF = 0;
  files::tSpClass SpClass = files::spUNX;  // species class
  int32_t SumOfClstrPreICIs = 0;
  int32_t t200KhzCount = 0;
  int32_t t200KhzFrac = 0;
  int32_t tAmpMed_MinMedianDiff = 0;
  int32_t tAmpProminence = 0;
  int32_t tAMPshapeMatchFrac = 0;
  int32_t tAmpSumAllWithin = 0;
  int32_t tAmpSumSimilarAmpClxWithin = 0;
  int32_t tAmpSumWithin = 0;
  int32_t tAmpSumWithinDivN = 0;
  int32_t tAvAmp = 0;  // mean amplitude (249 byte 4, compressed)
  int32_t tAvBWx8 = 0;  // mean bandwidth x 8 (249 byte 7, capped 15)
  int32_t tAvExpClkIPIrangeX8 = 0;
  int32_t tavClkAmpRevFrac = 0;
  int32_t tavClstrKHZrange = 0;
  int32_t tClstrKHZmedianDf = 0;
  int32_t tAvcSlope = 0;
  int32_t tavEndFoffset = 0;
  int32_t tAvFdf = 0;
  int32_t tAvFitScore = 0;
  int32_t tAvTimeFit = 0;
  int32_t tNcycOver95sum = 0;
  int32_t tAvNotNBHFx8 = 0;
  int32_t tavNBHFix8 = 0;
  int32_t tavNBHFi = 0;
  int32_t tavSONnotDOLx8 = 0;
  int32_t tAvNcyc = 0;  // mean cycles per click (249 byte 10, capped 127)
  int32_t tAvNcycx8 = 0;
  int32_t tAvNcycDivAmpRt = 0;
  int32_t tAvNcycDivAmp = 0;
  int32_t tavNinClstrsx4 = 0;
  int32_t tNcycSteps = 0;
  int32_t tPkAtSteps = 0;
  int32_t tAvPkAt = 0;  // mean peak-cycle number (249 byte 5 high nibble)
  int32_t tAvPkAtx8 = 0;
  int32_t tPRF = 0;  // clicks per second (249 bytes 5-6, 12 bits)
  int32_t tcKHZfromSum = 0;
  int32_t tcKHZtoSum = 0;
  int32_t tClassedFrac = 0;
  int32_t tClearSpaceFrac = 0;
  int32_t tClearSpaceGood = 0;
  int32_t tIPIprePk200kFrac = 0;
  int32_t tClkAmpRevNcycXSfrac = 0;
  int32_t tIPIbeforeBelow50frac = 0;
  int32_t tClkAvPkIPIDiff = 0;
  int32_t tKHZspreadReNBHF = 0;
  int32_t tHiClkIPIrangeFrac = 0;
  int32_t tLowNBHFfrac = 0;
  int32_t tPossSpN = 4;
  int32_t tHPscore = 0;
  int32_t tNotHPscore = 0;
  int32_t tClstrMtchWtdFrac = 0;
  int32_t tDuration5musec = 0;  // train duration, 5-us ticks
  int32_t tEndFavOffset = 0;
  int32_t tEnvPeaksFrac = 0;
  int32_t tWUTSrisk = 0;  // weak-unknown-train-source risk
  int32_t tWUTSscore = 0;
  int32_t tHPisWUTSscore = 0;
  int32_t tFmatchFrac = 0;
  int32_t tFtrend = 0;
  int32_t tHHpreICIfrac = 0;
  int32_t tICItrendFrac = -9;
  int32_t tInterimWUTSrisk = 0;
  int32_t tIPIanyMatchFrac = 0;
  int32_t tIPIExactMatchFrac = 0;
  int32_t tIPIplus1MatchFrac = 0;
  int32_t tIPIplus2MatchFrac = 0;
  int32_t tMaxClstrFrange = 0;
  int32_t tRcrntICIcount = 0;
  int32_t tMedAmp = 0;
  int32_t tMedF = 0;  // median kHz of the clicks (249 byte 3)
  int32_t tSonarKHZbandN = 0;
  int32_t tMinPrePostDivDur = 0;
  bool tInNBHFwide = false;
  int32_t tAvNotNBHF = 0;
  int32_t tNBkhz = 0;
  int32_t tNclksWithWavData = 0;
  int32_t tNcycMatchFrac = 0;
  int32_t tNsub80KHZwithin = 0;
  int32_t tNsub80KHZWithinFrac = 0;
  int32_t tOtherClkCount = 0;
  int32_t tPkAtDiffFrac = 0;
  int32_t tPkAtMatchCases = 0;
  int32_t tPkAtMatchFrac = 0;
  int32_t tPkDivParaPk = 0;
  int32_t tavIPIpreMaxDiff = 55;
  int32_t tavIPIpostMaxDiff = 55;
  int32_t tPkIPIriseFrac = 0;
  int32_t tPostDivDuration = 0;
  int32_t tPreDivDuration = 0;
  int32_t tPrior255SeqN = 0;
  int32_t tBoostSpByte = 0;
  int32_t tRateGoodScore = 0;  // confidence of the click rate (249 byte 9, 0..15)
  bool TreatAsWUTS = false;
  int32_t TrnDolCompo = 0;
  int32_t TrnDolposSonarNegScore = 0;
  int32_t TrnIsEchoOfTrN = 0;  // slot of the train this one echoes
  bool TrnSpGood = true;  // the species call is good
  int32_t TrNumberInVN3 = 0;  // number of the train in its minute of the VN3 file, 1..255
  bool Truncated = false;  // the train lost its tail
  int32_t tSecondClstrFrange = 0;
  int32_t tSecondLoudestAmp = 0;
  int32_t tStrongClstrVal = 0;
  int32_t tsub30KhzCount = 0;
  int32_t tSumOfClkEndFoffsets = 0;
  int32_t tSumOfSoftScores = 0;
  int32_t tSumOfGoodScores = 0;
  int32_t tSumOfGd0 = 0;
  int32_t tSumOfGd1 = 0;
  int32_t tSumOfGd2 = 0;
  int32_t tSumOfGd3 = 0;
  int32_t tSumofBad1 = 0;
  int32_t tSumofBad2 = 0;
  int32_t tTrnNoiseScore = 0;
  int32_t tWithinsDivAvAmpDivNin = 66;
  bool UsePass2and3bonus = false;
  bool WeakAndUnclustered = false;
  int32_t AmpProfileSeqN = 0;
  int32_t cSlopeSeqN = 0;
  int32_t FusionSeqN = 0;
  int32_t ICIdownSeqN = 0;
  int32_t ICIupSeqN = 0;
  int32_t IPIatPkSeqN = 0;
  int32_t IPIflatProfileSeqN = 0;
  int32_t NBHFover5SeqN = 0;
  int32_t NcycSeqN = 0;
  int32_t PkAtSeqN = 0;
  int32_t PkAtSeqVal = 0;
  int32_t AmpZigZagSeqN = 0;
  int32_t ICIZigZagSeqN = 0;

  bool BulkChanged = false;  // the bulk differs from the template's

  bool operator==(const tFtrainRest&) const = default;
};

struct alignas(64) tFtrainHead : tFtrainTrack, tFtrainRest {
  bool operator==(const tFtrainHead&) const = default;
};

struct tFtrainBulk {
  files::CheckedArray<int32_t, 0, 99> QBad1Arr{};
  files::CheckedArray<int32_t, 0, 99> QBad2Arr{};
  files::CheckedArray<int32_t, 0, 99> QGdL0Arr{};
  files::CheckedArray<int32_t, 0, 99> QGdL1Arr{};
  files::CheckedArray<int32_t, 0, 99> QGdL2Arr{};
  files::CheckedArray<int32_t, 0, 99> QGdL3Arr{};
  files::CheckedArray<int32_t, 0, 31> rprtRollingFitArr{};
  files::CheckedArray<int32_t, 0, 31> rprtSlotNofBestsArr{};
  files::CheckedArray<int32_t, 0, 99> tQFtrArr{};
  files::CheckedArray<int32_t, 0, 63> tSpFtrArr{};
  files::CheckedArray<int32_t, 0, 63> tOver100KHZarray{};
  files::CheckedArray<int32_t, 0, 15> tICIgoodArr{};
  std::string Ystr;

  bool operator==(const tFtrainBulk&) const = default;
};

struct tFtrainRec : tFtrainHead, tFtrainBulk {
  bool operator==(const tFtrainRec&) const = default;
};
static_assert(std::is_trivially_copyable_v<tFtrainHead>, "a head is copied as one block");

// ---- Clusters and clicks ---------------------------------------------------------------------

// The cluster of which a click is the lead (only the lead's copy is meaningful). The empty
// cluster, every click's start, has all fields 0 but cFmin 255.
struct tClstr {
  int32_t HHiciPreShr5 = 0;  // HHiciPre shr 5
  int32_t HHiciPre = 0;      // ticks from the nearest earlier loud lead outside the group, 0: none
  int32_t GroupStartN = 0;   // first and last click of the lead's fused group
  int32_t GroupEndN = 0;
  int32_t cLastClstrRecN = 0;  // previous click of echo status or above (echo marking)
  int32_t cFmin = 255;         // lowest and highest kHz of the cluster
  int32_t cFmax = 0;
  int32_t cFrange = 0;
  int32_t cNfused = 0;
  int32_t cSlope = 0;
  int32_t cNall = 0;  // clicks in the group or cluster; 0 for a reverted lead
  int32_t cNsent = 0;
  int32_t cDur = 0;
  int32_t cAmpSum = 0;
  int32_t cUpSteps = 0;

  bool operator==(const tClstr&) const = default;
};
inline constexpr tClstr EmptyCluster{};

// Role of a click in cluster building and train finding, in this order.
enum tClkStatus : uint8_t { tUnclassedClk = 0, tFusedClk, tClstrMember, tEchoClk, tSentinel, tAllocatedClk };

// One 16-byte record, as copied from the VN1 file.
using tRecordBytes = std::array<uint8_t, 16>;

// One decoded click of the current minute. The default value is the empty click that every slot
// of Clks is reset to: all 0 or false but ClkStatus tSentinel, cDownsweep -1 and the empty cluster.
struct tTDAClkRec {
  int32_t BW = 0;
  uint8_t cKHZslope = 0;
  int32_t ClkAmpRevCount = 0;
  int32_t ClkArrN = 0;      // the click's own slot in Clks
  int32_t ClkIPIrange = 0;  // low nibble of byte 4, as stored
  int32_t ExpClkIPIrange = 0;
  tClkStatus ClkStatus = tSentinel;
  int32_t ClkTrN = 0;  // train slot the click is allocated to
  tClstr Clstr = EmptyCluster;
  int32_t cMinAmp = 0;
  int32_t cNall = 0;
  uint8_t Dur1 = 0;
  uint8_t Dur2 = 0;
  int32_t DurationIn5mus = 0;
  int32_t EchoPairTrN = 0;
  int32_t StartF = 0;
  int32_t EndF = 0;
  uint8_t endIPI = 0;  // byte 15 as stored
  int32_t EndTime = 0;
  int32_t VN3TrN = 0;  // number of the click's train in the VN3 file; 0: no train
  bool GoodStart = false;
  bool HasWave = false;
  uint8_t IPIbefore = 0;
  uint8_t IPIpreMax = 0;
  uint8_t IPIatMax = 0;
  uint8_t IPIplus1 = 0;
  uint8_t IPIplus2 = 0;
  int32_t cDownsweep = -1;
  int32_t KHZ = 0;
  int32_t ClkKHZpk = 0;
  int32_t ClkKHZdur = 0;
  int32_t MaxPk = 0;  // AmpExpand of byte 10, 0..416
  int32_t NBHFi = 0;
  int32_t cNotNBHFi = 0;
  int32_t clkSONnotDol = 0;
  uint8_t Ncyc = 0;
  int32_t NofWaveRecs = 0;  // wave records held in WaveChunksByteArrays, 0..3
  int32_t PkAt = 0;
  int32_t PkMinus1 = 0;
  int32_t Pkplus1 = 0;
  int32_t PrecedingMissedClk = 0;
  int32_t PreGap = 0;
  int32_t QrecByte = 0;  // the train flag byte of the 249 record
  int32_t Byte8in249rec = 0;
  int32_t WUTSrisk = 0;
  int32_t RawDuration = 0;
  int32_t RawPosn = 0;  // the record's index in RawMinuteBuf
  int32_t SeaSonarKHZ = 0;
  int32_t Time5musec = 0;
  bool WaveRead = false;
  bool RejectedRec = false;
  files::CheckedArray<tRecordBytes, 0, 2> WaveChunksByteArrays{};

  bool operator==(const tTDAClkRec&) const = default;
};
inline const tTDAClkRec EmptyClick{};

// ---- The current minute ----------------------------------------------------------------------

// An interval of the recurrent-interval tally and how often it came.
struct tIntervalBin {
  int32_t Value = 0;
  int32_t Count = 0;

  bool operator==(const tIntervalBin&) const = default;
};

// The working record of the current minute, reset from CurMinuteTemplate (its default value)
// before every minute.
struct tCurMinuteRec {
  int32_t Minute = 0;        // minute number (minutes since 30/12/1899)
  int32_t DeadbandByte = 0;  // byte 14 of the VN1 minute record

  // Click intake.
  int32_t NClks = 0;  // clicks taken; they fill Clks[1..NClks]
  int32_t SumClkAmp = 0;
  int32_t MeanClkAmp = 0;
  files::CheckedArray<int32_t, 0, 511> AmpHist{};   // by MaxPk
  files::CheckedArray<int32_t, 0, 31> NcycHist{};   // by Ncyc, 31 and more in the last
  files::CheckedArray<int32_t, 0, 31> PkAtHist{};
  files::CheckedArray<int32_t, 0, 255> KHZhist{};   // clicks of 3..140 cycles above the lowest cetacean kHz
  int32_t NcycOver140 = 0;
  int32_t NcycOver250 = 0;
  int32_t NClx189to212 = 0;
  int32_t MaxRunWithIPIbefore = 0;
  int32_t AmpP20 = 1;  // 1: not yet found
  int32_t AmpP80 = 1;
  int32_t AmpMedian = 1;
  int32_t AmpLevel800 = 0;  // 0: not yet found
  int32_t AdjustedSPLmin = 0;
  int32_t SedNoiseScore = 0;
  bool SedNoiseMinute = false;
  bool MinuteTruncated = false;
  int32_t TruncTimeByte = 183;  // top byte of the last click's time; 183 = the whole minute
  int32_t MinSonarKHZ = 0;      // kHz of the first sonar the logger marked in the minute

  // Clusters.
  int32_t NFusedClx = 0;
  int32_t NSent = 0;
  int32_t ClstrFormCount = 0;
  int32_t NClstrSpan = 0;

  // Tracker.
  int32_t MinTrainCount = 0;
  int32_t MinGoodQTrainCount = 0;
  int32_t MinTrainClxSum = 0;
  int32_t MinSimilarWithinsSum = 0;

  // Train features.
  files::CheckedArray<int32_t, 0, 255> TrnAmpHist{};
  files::CheckedArray<int32_t, 0, 255> TrnNBHFkHZhist{};
  files::CheckedArray<tIntervalBin, 1, 4> RcrntICIbins{};
  int32_t SumTrnNinMinus2 = 0;
  int32_t SumTrnICItightMatches = 0;

  // Minute statistics and risks.
  int32_t Share189to212 = 0;
  int32_t TightMatchRate = 0;
  files::CheckedArray<int32_t, 0, 3> BandModalCount{};
  files::CheckedArray<int32_t, 0, 99> RateClassHist{};
  files::CheckedArray<int32_t, 0, 99> ClickRateHist{};
  int32_t PRFpeakScore = 0;
  int32_t ModalRateBin = 0;
  int32_t ModalRateBinWeight = 0;
  int32_t RatePeakProminence = 0;
  int32_t MinuteMedianKHZ = 0;
  int32_t MinuteNoiseLevel = 0;
  int32_t BestQcomposite = -199;
  int32_t SecondBestQcomposite = -199;
  int32_t SumPosQcomposite = 0;
  int32_t NTrnsAboveSens = 0;
  int32_t TrnClickTotal = 0;
  int32_t TrnClstrPlusClickSum = 0;
  int32_t NWeakUnclusteredTrns = 0;
  int32_t WeakUnclusteredShare = 0;
  files::CheckedArray<int32_t, 0, 3> TrnClxByQclass{};  // train clicks by quality class
  int32_t LoudestGoodTrnAmp = 0;
  int32_t MedianTrnAmp = 0;
  int32_t ClxNearTrnAmpShare = 0;
  int32_t TrnClxNearTrnAmpShare = 0;
  int32_t NPRFsteps = 0;
  int32_t PRFstepRatio = 99;  // 99: not computed
  int32_t RcrntICIpeakCount = 0;
  int32_t RcrntICIpeakValue = 0;
  int32_t RcrntICIpeakRate = 0;
  files::CheckedArray<int32_t, 0, 99> TrnRateClassHist{};
  int32_t TrnRateClassPeak = 0;
  int32_t TrnRateClassPeakClass = 0;
  int32_t TrnRateClassPeakValue = 0;
  int32_t TrnRateClassPeakness = 0;
  files::CheckedArray<int32_t, 0, 511> TrnRateHist{};
  int32_t TrnRatePeakShare = 0;
  int32_t TrnRatePeakness = 0;
  int32_t NPRFmatches = 0;
  int32_t MinuteSonarRisk = 0;  // 0..10
  int32_t MinuteWUTSrisk = 0;

  // Species scores and decision.
  int32_t SumDOLvSON = 0;
  int32_t SumHPvSON = 0;
  int32_t SumDOLvHP = 0;
  int32_t SumHPvDOL = 0;
  int32_t SumNotHP = 0;
  int32_t SumStrongDOLvSON = 0;
  int32_t SumPosHvD = 0;
  int32_t SumPosDvH = 0;
  int32_t NGoodScoredTrns = 0;
  int32_t MeanStrongDOLvSON = 0;
  int32_t MeanHPvSON = 0;
  int32_t MeanHPvDOL = 0;
  int32_t NGoodHPtrns = 0;
  int32_t NGoodDOLtrns = 0;
  int32_t NPossHPtrns = 0;
  int32_t NPossDOLtrns = 0;
  int32_t NinSureHP = 0;  // the progress trace takes its colour from these four
  int32_t NinSureDOL = 0;
  int32_t NinSonar = 0;
  int32_t NinUnclassed = 0;

  bool operator==(const tCurMinuteRec&) const = default;
};
inline const tCurMinuteRec CurMinuteTemplate{};

// ---- Results of the file and of each minute --------------------------------------------------

// The results of one file, all 0 at its start but MinStarts and ErrorReport.
struct tTNfileProcessRec {
  int32_t MinStarts = 0;  // minutes in the file's minute index
  int32_t NminsAngleOver30 = 0;
  int32_t TotalVN1Clx = 0;  // clicks taken from the VN1 file (VN3 header bytes 235..238)
  int32_t HighestTrainUsed = 0;
  int32_t NofTrnTruncations = 0;
  int32_t nJoinedTrns = 0;
  files::CheckedArray<int32_t, 0, 3> QClassNclxArr{};
  int32_t fMinsGdTrns = 0;
  int32_t fnMinsHiWUTSscore = 0;
  int32_t MinsWithSedNoise = 0;
  int32_t MinsTruncated = 0;
  int32_t MinsWithSPLadjust = 0;
  int32_t MinsWithSonar = 0;
  int32_t MaxNofPassesInAnyMinute = 0;
  files::CheckedArray<int32_t, 0, 255> ftKHZarr{};
  files::CheckedArray<int32_t, 0, 255> fHPmedianKHZArr{};
  int32_t ftMedianKHZ = 0;
  int32_t fMedianNBHFkHZ = 0;  // VN3 header byte 244
  int32_t NDolClxpromoted = 0;
  int32_t NHPClxpromoted = 0;
  int32_t fnHPtrns = 0;
  int32_t fnDOLtrns = 0;
  int32_t nSingleHPmins = 0;
  int32_t nSingleDOLmins = 0;
  files::CheckedArray<int32_t, 0, 255> fHPprfArr{};
  files::CheckedArray<int32_t, 0, 255> fDOLprfArr{};
  files::CheckedArray<int32_t, 0, 15> fHPncycArr{};
  files::CheckedArray<int32_t, 0, 15> fDOLncycArr{};
  int32_t fHPncycMedian = 0;
  int32_t fDOLncycMedian = 0;
  int32_t fnHP_PRFarr = 0;
  int32_t fnDOLinPRFarr = 0;
  int32_t fHPmedianPRF = 0;
  int32_t fDOLmedianPRF = 0;
  double ProcessStartTime = 0;  // days since 30/12/1899, local time
  double ProcessEndTime = 0;
  files::tTICresult TICresult{};
  files::tErrorReport ErrorReport{};
};

// The species summary of one minute.
struct tMinSpRec {
  int32_t nUnclassTrns = 0;
  int32_t mGdDOLtrnN = 0;
  int32_t mGdHPtrnN = 0;
  int32_t mSumPosHvD = 0;
  int32_t mSumPosDvH = 0;
  int32_t mSonarRisk = 0;
  int32_t mSpRecNofClx = 0;
  int32_t mSpRecNofTrns = 0;
  int32_t mLowestDolPRF = 9999;
  int32_t mLowestHPPRF = 9999;

  bool operator==(const tMinSpRec&) const = default;
};

// ---- Settings --------------------------------------------------------------------------------

// The texts of the settings edits that the VN3 header's byte 246 compares with their defaults.
// Texts, not values: "010" is not the default "10".
struct tSettingsTexts {
  std::string TdaNcycMin = "0";
  std::string TdaSPLmin = "10";
  std::string MinDOLkHz = "25";
  std::string TDAExcludeAbove = "0";
  std::string TDAExcludeBelow = "18";
  std::string TDAMinKHZ = "22";
  std::string TDAmaxKHZ = "221";
  std::string UpperTrnAvAmpForWUTS = "180";
  std::string WUTSclstrLimit = "3";
  std::string TargetNBHFkHZ = "120";
  std::string NBHFminusRange = "18";
  std::string NBHFplusRange = "15";
  std::string NBHFpkAt = "4";
  std::string NBHFnCyc = "8";

  bool operator==(const tSettingsTexts&) const = default;
};

// The classifier's settings for one file, as the batch run takes them from the Trains page
// (validated numbers; the defaults are the page's). The NBHF target, ranges and bands are
// files::NBHFsettings.
struct tClassifierSettings {
  // Sensitivity thresholds of the quality grading, from the sensitivity s: -s - 10, -s, 15 - s, 40 - s.
  int32_t SensM10 = -10;
  int32_t SensM0 = 0;
  int32_t Sens15 = 15;
  int32_t Sens40 = 40;
  int32_t GoodRateThresh = 0;  // good-rate threshold of the quality and species rules
  int32_t WUTSclstrLimit = 3;
  bool NoDOLflag = false;  // "No dolphins"
  bool NoSONflag = false;  // "No sonars"
  bool NoNBHFflag = false;  // "No NBHF"
  bool BlockFeedback = false;  // "block feedback"

  // Click intake: the analysis band (the edits' values less and plus one), the excluded band,
  // the cycles and amplitude minimums and the lowest cetacean kHz.
  int32_t BandMinKHZ = 21;
  int32_t BandMaxKHZ = 222;
  int32_t TDAExcludeAbove = 0;
  int32_t TDAExcludeBelow = 18;
  int32_t TdaNcycMin = 0;
  int32_t TdaSPLmin = 10;
  int32_t MinDOLkHz = 25;

  int32_t UpperTrnAvAmpForWUTS = 180;  // 0 or less: no weak-unknown-train-source steps
  int32_t NBHFboost = 1;
  int32_t MinsOffStride = 1;  // every MinsOffStride-th minute is processed (minutes off + 1)
  int32_t TDAMinLim = 0;      // "limit clicks in 1m to"; only stored in the header
  uint8_t TNsettingsFlagByte = 0;
  tSettingsTexts Texts{};

  // The sensitivity s into the four thresholds.
  void SetSensitivity(int32_t s) {
    SensM10 = -s - 10;
    SensM0 = -s;
    Sens15 = 15 - s;
    Sens40 = 40 - s;
  }
};

inline tClassifierSettings Settings;

// ---- The arrays and their indexes ------------------------------------------------------------

constexpr int32_t TrainSlots = 300;  // Trains[1..300]; Trains[0] is the template
constexpr int32_t TrainListEntries = 512;  // entries of each click list at file start
constexpr int32_t MinMinuteCapacity = 16'384;  // records a minute that the buffers hold at least

// Train slots 0..300.
inline CheckedVector<tFtrainRec> Trains("Trains");
// Per slot: entry k (1-based) the click number of the train's k-th click, with kMissedClickMark
// added when a missed click comes before it, and its packed fit (bits 0..7 AmpFit, 8..15 TimeFit,
// 16..17 the tIntervalType that led to it, 24..31 Score).
inline CheckedVector<CheckedVector<int32_t>> TrnClkList("TrnClkList");
inline CheckedVector<CheckedVector<int32_t>> TrnFitList("TrnFitList");
// The mark sits above every possible click number, so that a minute of more than 65,535 kept
// clicks keeps whole click numbers in the lists.
inline constexpr int32_t kMissedClickMark = 1 << 30;
constexpr int32_t ClickNumberOf(int32_t entry) { return entry & (kMissedClickMark - 1); }
// The clicks of the minute, 1..NClks; entry 0 holds no click.
inline CheckedVector<tTDAClkRec> Clks("Clks");
// Clks[first..last] through a pointer indexed like Clks, the range tested once for a loop over
// it rather than at every click; null for an empty range.
inline tTDAClkRec* ClickRange(int32_t first, int32_t last) {
  return last < first ? nullptr : Clks.At(first, int64_t{last} - first + 1) - first;
}
// The VN1 records of the current minute, and the VN3 output of the minute.
inline CheckedVector<uint8_t> RawMinuteBuf("RawMinuteBuf");
inline CheckedVector<uint8_t> OutMinuteBuf("OutMinuteBuf");
// Entry m: the m-th minute of the minute index (1-based); ten more entries than minutes.
inline CheckedVector<tMinSpRec> MinSpRecs("MinSpRecs");
// Amplitude codes 0..255 into amplitudes 0..416: i for 0..127, 2i - 127 up to 222, 3i - 349 above.
inline files::CheckedArray<int32_t, 0, 255> AmpExpand{};

// The template of MinSpRecs; the batch run sets it before the first file.
inline tMinSpRec MinSpRecTemplate{};

inline tTNfileProcessRec FileResults{};
inline tCurMinuteRec CurMinute{};

inline int32_t NTrnSlotsUsed = 0;  // highest train slot in use in the current minute
inline int32_t MaxTrnSlots = 30;   // highest slot the tracker may open (30 at file start, then 300)
inline int32_t LastTrainClkN = 0;  // highest click number ending an allocated train of the minute
inline int32_t MinuteIdx = 0;      // 1-based index of the current minute in the minute index
// Records of the current minute in RawMinuteBuf that click intake reads: at most the buffer's
// capacity less one, so that a look at the record after the last one stays inside.
inline int32_t MinuteRecordCount = 0;
inline int32_t PassNumber = 0;     // tracker pass of the minute, 1..4
inline int32_t PassBestQcomposite = 0;  // best Qcomposite among the trains allocated in the pass

// The run counters of the train being described (one train at a time), reset as each train's
// clicks are profiled; the quality features and species scores read some of them.
inline tSequenceRec FusionSeq{};
inline tSequenceRec cSlopeSeq{};
inline tSequenceRec NcycSeq{};
inline tSequenceRec PkAtSeq{};
inline tSequenceRec IPIatPkSeq{};
inline tSequenceRec ICIupSeq{};
inline tSequenceRec ICIdownSeq{};

// Sizes and resets the arrays for a file whose minute index holds `minutes` minutes and whose
// minutes hold up to `minuteLimit` records (at least MinMinuteCapacity are provided for): the
// train slots copies of the template, 512 entries in each click list, Clks empty clicks, the
// minute records the template, MinSpRecs copies of MinSpRecTemplate; MaxTrnSlots 30.
void SizeClassifierArrays(int32_t minuteLimit, int32_t minutes);
// Releases the arrays (after a failed or stopped file and at the end of a batch).
void FreeClassifierArrays();
// Fills AmpExpand.
void BuildAmpExpand();

// to := from, every field; the bulk is copied only when one of the two holds a bulk other than
// the template's, and, while TrackerPartCopies is set, the head's tracker part alone when neither
// has RestChanged.
void CopyTrainSlot(tFtrainRec& to, const tFtrainRec& from);
// Set while the tracker's passes run: every slot whose rest is written is marked then (MarkRestChanged).
inline bool TrackerPartCopies = false;
// While TrackerPartCopies is set: every slot below this one holds a train, so that the search for
// a vacant slot starts here.
inline int32_t FirstMaybeVacant = 1;
// The train's head is about to take values outside its tracker part.
inline void MarkRestChanged(tFtrainRec& t) { t.RestChanged = true; }

// Puts train slot `Slot` back to the template: a copy of slot 0. A branch copy's origin forgets
// it; click lists grown past 512 entries are cut back; NTrnSlotsUsed drops to the highest slot
// still in use when the slot was the highest.
void VacateTrainSlot(int32_t Slot);

// The sonar peak rate of the last good train examined: kept from file to file through a run, as
// consecutive files of one deployment continue one another.
inline int32_t LastSonarPkPRF = 0;

}  // namespace classifier
