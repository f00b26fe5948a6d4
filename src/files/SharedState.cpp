/*
 * Derives the NBHF kHz bands of the shared NBHF settings from their target and ranges, and puts
 * the shared state back to its start values. Band edges are worked out in 64 bits and clamped into
 * 32, so no sum or doubling of edit values can overflow.
 */
#include "files/SharedState.h"

#include <algorithm>
#include <cstdint>

namespace files {

namespace {
// A band edge of edits that may hold any 32-bit number: worked out in 64 bits and kept within 32.
int32_t BandEdge(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
}  // namespace

// With the defaults T 120, M 18, P 15 this gives 111 and 127 (15 / 2 truncates to 7), 102 and 135,
// 84 and 150: the values tNBHFsettings starts with.
void SetNBHFranges() {
  tNBHFsettings& s = NBHFsettings;
  const int64_t t = s.NBHFtargetKHZ, m = s.NBHFminusRange, p = s.NBHFplusRange;
  s.NBHFloKHZ = BandEdge(t - m / 2);
  s.NBHFhiKHZ = BandEdge(t + p / 2);
  s.NBHFminKHZ = BandEdge(t - m);
  s.NBHFmaxKHZ = BandEdge(t + p);
  s.NBHFtrainMinKHZ = BandEdge(t - 2 * m);
  s.NBHFtrainMaxKHZ = BandEdge(t + 2 * p);
}

void ResetSharedState() {
  FileMappingInProgress = TrainFinderBusy = BatchRunning = FeatureExportBusy = ArrayViewActive = StopRequested = false;
  SeekInProgress = MinuteScreenPainting = FastForwardOn = CompareRunActive = false;
  MinuteRecordsOnly = ListingAllMinutes = SkipClickFilters = false;
  AmpDisplayType = taExtrapolated;
  RangeStartMin = 0;
  // 999'999'999 serves as the open end of the display range.
  RangeEndMin = 999'999'999;
  RangeLengthMins = 0;
  SelectionActive = false;
  SeekFN = 0;
  ScreenStartTime = ScreenEndTime = tRecTime{};
  ScreenDrawn = false;
  ScreenOnShow = tScreenOnShow::Drawn;
  ScalesNeedRedraw = ClearPlotAreaRequest = true;
  AdminMode = ReportFileErrors = RefreshMapFiles = ShowKHZfromDuration = NoGapsInFileName = false;
  ErrorsAsMessages = ExportMinuteRecords = ShowOnlyEchoes = false;
  Filters = tFilterState{};
  // The default-built settings already hold the bands SetNBHFranges would derive from the default
  // target and ranges, so no call to it is needed here.
  NBHFsettings = tNBHFsettings{};
  ClipList.Clear();
  CreatedFilesList.Clear();
  FileForAction = 0;
  BoxesStartMin = 0;
  FKeyHelpText.clear();
}

}  // namespace files
