#pragma once
// The feature engine of the third party export: for the VN3 file open in slot 1 it finds the
// detection-positive minutes, joins them into encounters, cuts long encounters into chunks, loads
// the trains of a minute or chunk, computes their features and the common histograms, and sums
// them per minute, per encounter chunk or per file. Everything is read through slot 1's record
// stream, so the main window's filters decide which clicks count.
//
// Units: minutes are the file's minute numbers, times within a minute 5-us ticks (12,000,000 a
// minute); amplitudes are the clicks' MaxPkLinear, frequencies their peak kHz (ClkKHZpk).
//
// A per-level pass over one file calls, for each minute or chunk:
//   LoadTrainsOfMinutes(first, last);  ComputeTrainListFeatures();
//   then ComputeMinuteFeatures(i), or AddTrainToEncounter(i, j) for each train and
//   ComputeCommonBins / FinishEncounterFeatures(i), or AddTrainToFileTotals(j).

#include <array>
#include <cstdint>
#include <vector>

#include "files/SlotTypes.h"

namespace exports {

inline constexpr int32_t kTicksPerMinute = 12'000'000;
inline constexpr int kKhzBands = 8;    // 20-kHz bands from 6 to 165 kHz
inline constexpr int kNcycBands = 10;  // 1, 2, 3, 4, 5, 6-7, 8-12, 13-29, 30-59, 60-255 cycles
inline constexpr int kPrfBins = 9;     // interval bins of PRFarr that are used

using tArrayOf256 = std::array<int64_t, 256>;
using tArrayOf16 = std::array<int64_t, 16>;

// The features that trains, minutes and encounter chunks share. Sums that can pass 32 bits over a
// long chunk or a whole file are 64-bit.
struct CommonFtrs {
  int32_t FirstM = 0, First5us = 0, LastM = 0, Last5us = 0;
  int64_t length5us = 0;
  int64_t NofClks = 0;
  int64_t TotalNofWeakKHZ = 0, TotalNofLoudKHZ = 0;  // weak and loud clicks of 6..165 kHz
  int64_t NofPRF = 0;
  int64_t AmpAv = 0;  // the sum of amplitudes until divided into the mean
  int32_t AmpRange = 0, AmpStart = 0, AmpEnd = 0, AmpMax = 0, AmpMin = 0, AmpDirection = 0;
  std::array<int64_t, kKhzBands> KHZbin{}, loudKHZbin{}, KHZtrendbin{}, WkClkKHZbin{};
  std::array<int64_t, kNcycBands> Ncycbin{};
  // Per kHz (or per cycle count): clicks, loud clicks, weak clicks, the sum of EndIPI - IPIatMax of
  // the loud clicks (their trend), clicks per cycle count.
  tArrayOf256 KHZarr{}, loudKHZarr{}, KHZtrendArr{}, WkClkKHZarr{}, NcycArr{};
  tArrayOf16 PRFarr{};  // inter-click intervals in bins 0..8

  bool operator==(const CommonFtrs&) const = default;
};

// How a train sits in its minute.
enum TTrainFragmentType : uint8_t { tftEndFrag = 0, tftMidFrag, tftStartFrag, tftFull, tftUnknown };

// One train of one minute (a train that goes on in the next minute is a second entry there).
struct TrnRec {
  int32_t TrnID = 0;  // 1-based number in the loaded list
  int32_t TrnN = 0;   // the train number of its clicks
  files::tSpClass SpClass = files::spUNX;
  // Running sums until divided into the means.
  int64_t MeankHz = 0, MeanWeakkHz = 0, MeanLoudkHz = 0;
  int64_t NofWeak = 0, NofLoud = 0;  // clicks at or below half the train's loudest, and above it
  int32_t TempClkN = 0;              // the click counter of the Click level
  int32_t Quality = 0;               // quality class 0..3 of its clicks
  TTrainFragmentType FragmentType = tftUnknown;
  // The interval counts of the train before its bin step makes them per cents: an encounter chunk
  // sums these.
  tArrayOf16 RawPRF{};
  CommonFtrs Common{};

  bool operator==(const TrnRec&) const = default;
};

struct MinRec {
  int32_t MinN = 0;
  int32_t Angle = 0;  // tilt in degrees
  int32_t temp = 0;   // degrees C
  int64_t NofNBHFClks = 0, NofDolClks = 0, NofSonarClks = 0, NofOtherClks = 0;
  int32_t NofTrns = 0, NofNBHFTrns = 0, NofDolTrns = 0, NofSonarTrns = 0, NofOtherTrns = 0;
  int32_t SeaSonar1 = 0, SeaSonar2 = 0;  // kHz of the minute's first and second sea sonar
  bool WutsRisk = false;
  CommonFtrs Common{};
};

// One encounter chunk.
struct EncRec {
  int32_t EncIDN = 0;  // 1-based number of the chunk in the file
  int64_t NofNBHFClks = 0, NofDolClks = 0, NofSonarClks = 0, NofOtherClks = 0;
  int32_t NofTrns = 0, NofNBHFTrns = 0, NofDolTrns = 0, NofSonarTrns = 0, NofOtherTrns = 0;
  int32_t ChunkN = 0;     // 1-based number of the chunk in its encounter
  int32_t NofChunks = 0;  // chunks of that encounter
  CommonFtrs Common{};
};

// One detection-positive minute: its first and last click, and the minutes since the one before.
struct DPMListRec {
  int32_t MinN = 0, Start5us = 0, End5us = 0, GapBefore = 0;
};

// One encounter before it is cut into chunks.
struct tEncList {
  int32_t FirstM = 0, First5us = 0, LastM = 0, Last5us = 0;
};

// The File level's sums.
struct tFileTotals {
  int64_t NofNBHFClks = 0, NofDolClks = 0, NofSonarClks = 0, NofOtherClks = 0;
  int64_t NofTrns = 0, NofNBHFTrns = 0, NofDolTrns = 0, NofSonarTrns = 0, NofOtherTrns = 0;
  int64_t NofEncs = 0;  // encounter chunks
  CommonFtrs Common{};
};

// Run state: built for one file, read by the line writers.
inline std::vector<DPMListRec> DPMList;
inline std::vector<EncRec> EncRecs;
inline std::vector<TrnRec> TrnList;
inline MinRec CurMinRec;
inline tFileTotals FileTotals;
// Read from the window's edits when a run starts (ReadEncounterLimits).
inline int32_t MaxGapInEnc = 9;
inline int32_t MaxMinsEnc = 10;

// The chunks of an encounter of `len` minutes (last minute - first minute) at `maxMins` minutes a
// chunk: len div M, at least 1, and one more when len > M and len mod M > M div 2.
int32_t ChunkCount(int32_t len, int32_t maxMins);
// The encounters of the detection-positive minutes (a gap of at most maxGap minutes joins) and
// their chunks, numbered through the file. maxMins must be at least 1.
std::vector<tEncList> JoinEncounters(const std::vector<DPMListRec>& dpm, int32_t maxGap);
std::vector<EncRec> ChunkEncounters(const std::vector<DPMListRec>& dpm, int32_t maxGap, int32_t maxMins);

// The detection-positive minutes of slot 1 from the display range's start; stops early when the
// export is stopped.
std::vector<DPMListRec> ReadDetectionPositiveMinutes();
// Fills DPMList and EncRecs for slot 1 with MaxGapInEnc and MaxMinsEnc; a file without clicks
// gets the timed message "No detections found" and no chunks.
void BuildEncounters();

// Fills TrnList with the trains whose clicks lie in firstMin .. lastMin, one entry per train
// number and minute, with their span and amplitudes. Clicks of train number 0 belong to no train.
void LoadTrainsOfMinutes(int32_t firstMin, int32_t lastMin);
// Completes TrnList[j] from its clicks in `minute`.
void ComputeExportTrainFeatures(int32_t minute, int32_t j);
// Completes every train of TrnList, as ComputeExportTrainFeatures(its first minute, j) does, with
// one reading of each minute for all of its trains.
void ComputeTrainListFeatures();

// Counts one inter-click interval (5-us ticks) into the PRF bins.
void AddPRFBin(int64_t interval, CommonFtrs& common);
// The bin step: bands and per cents from the 256-entry arrays and the interval counts, on a record
// whose bins are zero. Nothing is divided by a zero count.
void ComputeCommonBins(CommonFtrs& common);

// The minutes that slot 1's records hold from FirstLoggedMin on, the slot mapped first when it has
// no map: a file cut short holds fewer than its header names. 0 when the slot is not open.
int64_t HeldMinutes();
// The minute FirstLoggedMin + i of slot 1 from its minute record and the trains of TrnList.
void ComputeMinuteFeatures(int32_t i);
void AddTrainToEncounter(int32_t i, int32_t j);
// Range, direction and the click-weighted mean amplitude of chunk i (0 without clicks).
void FinishEncounterFeatures(int32_t i);
void AddTrainToFileTotals(int32_t j);

}  // namespace exports
