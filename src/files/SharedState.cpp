#include "files/SharedState.h"

namespace files {

void SetNBHFranges() {
  tNBHFsettings& s = NBHFsettings;
  const int32_t t = s.NBHFtargetKHZ, m = s.NBHFminusRange, p = s.NBHFplusRange;
  s.NBHFloKHZ = t - m / 2;
  s.NBHFhiKHZ = t + p / 2;
  s.NBHFminKHZ = t - m;
  s.NBHFmaxKHZ = t + p;
  s.NBHFtrainMinKHZ = t - 2 * m;
  s.NBHFtrainMaxKHZ = t + 2 * p;
}

void ResetSharedState() {
  FileMappingInProgress = TrainFinderBusy = BatchRunning = ArrayViewActive = StopRequested = false;
  SeekInProgress = MinuteScreenPainting = FastForwardOn = CompareRunActive = false;
  MinuteRecordsOnly = ListingAllMinutes = SkipClickFilters = false;
  AmpDisplayType = taExtrapolated;
  RangeStartMin = 0;
  RangeEndMin = 999'999'999;
  RangeLengthMins = 0;
  SelectionActive = false;
  SeekFN = 0;
  ScreenStartTime = ScreenEndTime = tRecTime{};
  ScreenDrawn = false;
  ScalesNeedRedraw = ClearPlotAreaRequest = true;
  AdminMode = ReportFileErrors = RefreshMapFiles = ShowKHZfromDuration = NoGapsInFileName = false;
  ErrorsAsMessages = ExportMinuteRecords = ShowOnlyEchoes = false;
  Filters = tFilterState{};
  NBHFsettings = tNBHFsettings{};
  ClipList.Clear();
  CreatedFilesList.Clear();
  FileForAction = 0;
  BoxesStartMin = 0;
  FKeyHelpText.clear();
}

}  // namespace files
