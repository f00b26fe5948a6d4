#pragma once
// The train details exports of the Export page: one row per train and minute of chosen VN3 files
// ("Vorn" ticked) or LK3 files, brief or full, into one text file that the user names. The click
// details export shares the minute sampling.

#include <array>
#include <cstdint>
#include <string>

#include "exports/PeriodExport.h"
#include "platform/Platform.h"

namespace exports {

// One minute in N: N from ClickDetailSamplingRateEdit, 1 when it holds no number above 0. A
// file's first minute is always taken, a later one when its number mod N is 0.
int MinuteSamplingDivisor();
inline bool MinuteSampled(int32_t minute, int N) { return minute % N == 0; }

// The sums of one VN3 train over one minute; `Used` is 0 for a train without clicks yet.
struct tVN3TrainSums {
  int32_t Used = 0;
  int32_t Start = 0;
  int32_t Minute = 0;
  int32_t SpClass = 0;
  int32_t Quality = 0;
  bool RateGood = false;
  int32_t EncSp = 0;
  int32_t WUTSrisk = 0;
  bool Marked = false;
  int32_t NinIncGaps = 0;
  int32_t MedKHZ = 0, AvSPL = 0, AvPkAt = 0, AvNcyc = 0, AvPRF = 0;
  int64_t DurationUs = 0;
  int32_t ActualClicks = 0;
  int32_t LastTime = 0, LastICI = 0;
  int64_t EndKHZSum = 0;
  int32_t RisingIPIClicks = 0;
  int32_t ICIrising = 0;
  int32_t MinICI = 0, MinICIClick = 0, MaxICI = 0, MaxICIClick = 0, MidpointICI = 0;
  int32_t ClusterClicks = 0;
  int64_t ClusterSizeSum = 0;
  int64_t PeakIPISum = 0;
  // IPIbefore, IPIpreMax, IPIplus1, IPIplus2, EndIPI: values in 17..220 counted and summed.
  std::array<int32_t, 5> IPICount{};
  std::array<int64_t, 5> IPISum{};
};

// Adds slot 1's current click to its train's sums (the first click sets the train's fields).
void AddVN3TrainClick(tVN3TrainSums& t, int trainNumber);
// The ratios and means of a row, from the sums.
struct tVN3TrainFinal {
  int32_t AvEndF = 0, AvClstrNx8 = 0, AvClF0 = 0, AvClF1 = 0, AvPkIPI = 0;
  std::array<double, 5> Ratios{};
};
tVN3TrainFinal FinishVN3TrainSums(const tVN3TrainSums& t);

std::string VN3TrainHeader(bool full);
// The row of train `trainNumber` of the closed minute (threshold and raw clicks of that minute).
std::string VN3TrainRow(const tVN3TrainSums& t, int trainNumber, int line, bool full, int32_t threshold,
                        int32_t rawClicks);

void TF_ExportBriefDetailsBtnClick(platform::Object* Sender);
void ExportTrainDetails(bool full);
void ExportLiskTrainDetails(bool full);
// The rows of slot 1's file: Done, Stopped when the user stopped the walk before its end, Failed
// when a write failed.
tExportResult ListVN3TrainsOfFile(bool full);
tExportResult ListLK3TrainsOfFile(bool full);

}  // namespace exports
