#pragma once
// State that the data-file layer reads but the main window and the other subsystems own: busy
// flags and the stop request, reading modes, the display range, the filters and the options
// the readers consult. It is plain state here; the controls that set it belong to its owners.
// Start values are those the program starts with (ResetSharedState restores them).

#include <cstdint>
#include <string>

#include "files/CheckedArray.h"
#include "files/RecTime.h"
#include "files/SlotTypes.h"
#include "platform/Core.h"
#include "platform/StringList.h"

namespace files {

// Busy flags of the long-job frame: a handler that could disturb a running job tests the flags
// it cares about and returns. Long loops poll StopRequested after every message pump.
inline bool FileMappingInProgress = false;  // a minute map is being built
inline bool TrainFinderBusy = false;        // batch train finding runs
inline bool BatchRunning = false;           // a batch operation of any subsystem runs
inline bool FeatureExportBusy = false;      // the third party feature export runs
inline bool ArrayViewActive = false;        // the array viewer runs
inline bool StopRequested = false;
inline bool SeekInProgress = false;
inline bool MinuteScreenPainting = false;
inline bool FastForwardOn = false;
inline bool CompareRunActive = false;  // the readers clear it at the end of a file
// Counts what a click screen waiting for the waveform window cannot go on over: a seek, an open or
// a close of a slot, a clear of the display, another screen, any long job. The waiting screen goes
// on only while it stands still, so that it neither paints over what replaced it nor counts clicks
// from where another command left the slots.
inline uint64_t DisplayChanges = 0;

// Reading modes.
inline bool MinuteRecordsOnly = false;  // the VN reader handles only minute and end records
inline bool ListingAllMinutes = false;  // the VN reader keeps the minutes the minute filters would drop
inline bool SkipClickFilters = false;   // train tests apply, click tests do not
inline tAmpDisplayType AmpDisplayType = taExtrapolated;
// The least landmark-sequence score that the next-landmark step stops at and the minute display marks.
inline int32_t LandmarkThreshold = 1;

// The display range and screen: minutes on the tRecTime.Mn scale.
inline int32_t RangeStartMin = 0;
inline int32_t RangeEndMin = 999'999'999;
inline int32_t RangeLengthMins = 0;
inline bool SelectionActive = false;
inline int32_t SeekFN = 0;          // slot of the seek file, 0 for none
inline tRecTime ScreenStartTime;    // start of the screen on display
inline tRecTime ScreenEndTime;      // end of the screen on display, where the next one starts
inline bool ScreenDrawn = false;    // the display area holds a drawn screen
// What the commands over the display take as the screen on display. But for files just opened, its
// end is in ScreenEndTime, also when a command chose it without drawing it, as a drawn screen's is.
enum class tScreenOnShow : uint8_t {
  Drawn,        // the picture shows it; the next show command draws the screen after it
  FilesOpened,  // files opened since the last screen: the range's first screen, as "show from
                // start" draws it, while the slots stand where the opening left them
  Chosen,       // chosen, not drawn (a unit label): the picture is of another screen
  Fitted,       // chosen by "Fit to screen", not drawn: the next show command draws it
  Stopped,      // its painting was stopped: the picture holds part of it, the next show command
                // draws it again
};
inline tScreenOnShow ScreenOnShow = tScreenOnShow::Drawn;
inline bool ScalesNeedRedraw = true;
inline bool ClearPlotAreaRequest = true;
// Set by the main window's start-up: the ratio it scaled itself by to fit the screen, and the
// kHz colour table of its painters (the progress bar takes its colours from it).
inline double DisplayScaleFactor = 1.0;
inline CheckedArray<platform::Color, 0, 256> KhzColours{};  // 256: the readers deliver kHz up to 256

// Options of the main window and the developer window that the readers and openers consult.
inline bool AdminMode = false;
inline bool ReportFileErrors = false;     // count record errors while reading
inline bool RefreshMapFiles = false;      // rebuild minute maps instead of loading them
inline bool ShowKHZfromDuration = false;  // click kHz from the duration
inline bool NoGapsInFileName = false;     // "no gaps": blanks of new file names become "_"
inline bool ErrorsAsMessages = false;     // developer "report errors"
inline bool ExportMinuteRecords = false;  // developer: list each minute record read
inline bool ShowOnlyEchoes = false;       // developer: echoes fail the click filters

// Marked-train selection.
enum tMarkFilterState : uint8_t { tAll = 0, tOnlyUnmarked, tOnlyMarked, TOnlyHasWave };

// Every filter the readers apply: one signed 32-bit value per filter edit, the filter boxes
// and the selections. One struct, so that a snapshot is a copy.
struct tFilterState {
  // Click filters.
  int32_t MinKHz = 0, MaxKHz = 255;
  int32_t KhzBandFrom = 255, KhzBandTo = 255;  // excluded band
  int32_t MinNcyc = 0, MaxNcyc = 255;
  int32_t MinAmplitude = 1, MaxAmplitude = 9999;
  int32_t MinNBHFindex = 0, MaxNBHFindex = 32;
  // Train filters.
  int32_t MinTrainKHZ = 0, MaxTrainKHZ = 255;
  int32_t tExcludeKHZfrom = 255, tExcludeKHZto = 255;
  int32_t MinTrainAvNcyc = 0, MaxTrainAvNcyc = 255;
  int32_t MinNin = 5, MaxNin = 9999;
  int32_t MinPRF = 1, MaxPRF = 2500;
  int32_t ExcludePRFfrom = 2500, ExcludePRFto = 2500;  // both bounds excluded
  int32_t tAvSPLMin = 1, tAvSPLMax = 9999;
  int32_t MinAvBW = 0, MaxAvBW = 31;
  int32_t MinAvPkAt = 0, MaxAvPkAt = 16;
  int32_t MinWUTSrisk = 0, MaxWUTSrisk = 7;
  int32_t ClickRateGoodThreshold = 0, ClickRateConfidenceMax = 15;
  // Minute filters (each in force only while its box is ticked).
  int32_t ExcludeDeadbandFrom = 0, ExcludeDeadbandTo = 8;
  int32_t MaxMinuteAngle = 180;
  int32_t AnnotationCodeFilter = 0;

  // Quality-class and species-class boxes.
  bool qHiBox = true, QLoBox = true, DoubtfulBox = false, VdoubtfulBox = false, AllQClass = false;
  bool NBHFbox = true, OtherCetBox = true, UnclassedSpBox = false, SonarBox = true;
  bool SpQHiBox = true;
  // Encounter-species boxes: 0 EncSpUnclassedBox, 1..6 Sp1Box..Sp6Box (the slots of LocalSp).
  CheckedArray<bool, 0, 6> EncSpBoxes{};
  bool IgnoreFilters = false;
  // Minute-filter boxes.
  bool ExcludeSonarMins = false, ExcludeWUTSmins = false, ExcludeSedMins = false;
  bool ExcludeDeadbandRange = false, NoHiOrModInMinuteChk = false, MaxAngleForMinuteChk = false;
  bool ExcludeMarkedMinutes = false, FilterByAnnotationCode = false;

  // Selections.
  tMarkFilterState MarkFilterState = tAll;
  uint8_t SocialCallFilterState = 0;  // 0 included, 1 excluded, 2 only
  bool EncSpInUse = false;            // the encounter-species boxes select trains
  bool MinuteFilterExcludes = true;   // false: keep only minutes with every ticked feature
  int32_t TidalOffset = 0;

  bool operator==(const tFilterState&) const = default;
};
inline tFilterState Filters;

// The classifier's description of a typical NBHF click, which the click decoder's NBHF index
// reads, and the kHz bands derived from it by SetNBHFranges.
struct tNBHFsettings {
  int32_t NBHFtargetKHZ = 120;
  int32_t NBHFminusRange = 18;
  int32_t NBHFplusRange = 15;
  int32_t NBHFtargetPkAt = 4;
  int32_t NBHFtargetNcyc = 8;
  int32_t NBHFloKHZ = 111, NBHFhiKHZ = 127;         // T - M div 2, T + P div 2
  int32_t NBHFminKHZ = 102, NBHFmaxKHZ = 135;       // T - M, T + P
  int32_t NBHFtrainMinKHZ = 84, NBHFtrainMaxKHZ = 150;  // T - 2M, T + 2P
};
inline tNBHFsettings NBHFsettings;
// Derives the bands of NBHFsettings from its target and ranges.
void SetNBHFranges();

// Scratch text lists: ClipList gathers lines for clipboard output, CreatedFilesList the names of
// the VN1 files an SD-card conversion creates.
inline platform::StringList ClipList;
inline platform::StringList CreatedFilesList;
// Slot selected for file actions (rename, delete, ...), 0 for none.
inline int32_t FileForAction = 0;
// The minute of the date and time in the Read SD page's date boxes; 0 until they were read.
inline int32_t BoxesStartMin = 0;
// The main window's hint while no time selection is in force: the function keys.
inline std::string FKeyHelpText;

// Every value above back to its start value (the colour table stays as the display built it).
void ResetSharedState();

}  // namespace files
