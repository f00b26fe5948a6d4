/*
 * Sets the display's globals, and the shared data-file state that start-up owns, back to fixed
 * start values in one call, SetStartValues. The values do not depend on what ran before: no busy
 * flags, no open files, no active selection, and a range from minute 0 to 999'999'999.
 */
#include "display/State.h"

#include "display/PlotArea.h"
#include "display/ScreenHistory.h"
#include "files/FileSlot.h"
#include "files/SharedState.h"

#include <climits>

namespace display {

void SetStartValues() {
  files::FileMappingInProgress = false;
  files::TrainFinderBusy = false;
  files::BatchRunning = false;
  files::ArrayViewActive = false;
  files::FastForwardOn = false;
  files::CompareRunActive = false;
  files::SeekInProgress = false;
  HistoryBrowsing = false;
  files::SelectionActive = false;
  files::MinuteScreenPainting = false;
  files::ScreenDrawn = false;
  GraphBeingDrawn = false;
  GraphShown = false;
  FrontBarDragging = false;
  ScreenGrabActive = false;
  files::ScalesNeedRedraw = true;
  files::ClearPlotAreaRequest = true;
  DisplayAreaCleared = false;
  ResultsMemoChanged = false;
  EditLogHeaderWritten = false;
  files::Filters.EncSpInUse = false;
  files::SkipClickFilters = false;
  files::MinuteRecordsOnly = false;
  TrainFiltersBlockAll = false;
  ClickFiltersBlockAll = false;
  files::Filters.MinuteFilterExcludes = true;
  UsePresetFileList = false;
  files::NofOpenFiles = 0;
  MinNToShow = 1;
  SavedSeekFN = 0;
  HistoryIndex = 0;
  RestoreIndex = 0;
  // The screen history starts empty, with HistoryIndex and RestoreIndex both at 0.
  ScreenHistory = {};
  MouseDownX = 0;
  ScrollReady = false;
  LastNumberKey = 0;
  files::FileForAction = 0;
  files::BoxesStartMin = 0;
  files::Filters.AnnotationCodeFilter = 0;
  files::Filters.MarkFilterState = files::tAll;
  files::Filters.SocialCallFilterState = 0;
  files::AmpDisplayType = files::taExtrapolated;
  LineWidthExtra = 0;
  files::Filters.KhzBandFrom = 255;
  files::Filters.KhzBandTo = 255;
  RawFileCountDivisor = 200;
  BandHeight = 80;
  OldBandHeight = 82;
  files::RangeStartMin = 0;
  files::RangeEndMin = 999'999'999;
  files::ScreenEndTime = {0, 0};
  // td30Mins is unit 13, past td100Ms, so IsClickUnit is false and start-up shows minute columns
  // rather than single clicks.
  DisplayTimeUnit = td30Mins;
  LastFormWidth = 100;
}

}  // namespace display
