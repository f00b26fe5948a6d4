#pragma once
// The options of the period export on the Export page: the data group and the period, which the
// handlers keep compatible, the separator, the output choice and the span of each file. The
// other exports of the page (train and click details) share the span and the separator.

#include <array>
#include <cstdint>
#include <string>

#include "platform/Platform.h"

namespace exports {

// Items of ExpWhatRadioGp.
enum tExportGroup : int {
  egDetectionsAndEnvironment = 0,
  egDPM,
  egDP10M,
  egDPH,
  egClickCounts,
  egTrainDuration,
  egICIs,
  egInflections,
  egModalICIs,
  egDevItem,
};
// Items of ExpPeriodRadioGp.
enum tExportPeriod : int { ep1Second = 0, ep15Seconds, ep1Min, ep10Mins, epHours, epQuarterTides, epDays, epAll };

struct tExportGroupText {
  const char* FileWord;  // of output names; empty for the groups that make no file of their own
  const char* Help;      // put into the hint of ExpWhatRadioGp
};
extern const std::array<tExportGroupText, 10> kExportGroupTexts;

// The period export's settings, following the controls.
inline int ExportDataGroup = egDetectionsAndEnvironment;
inline int ExportPeriod = ep10Mins;
inline bool ExportToTextFile = false;
// The column header of the current output is written (cleared at the start of each run).
inline bool ExportHeaderWritten = false;
// The current output file's full name, or the run's placeholder while none is open.
inline std::string ExportOutputName;

// Minutes in a period; "all" is longer than any file.
int32_t PeriodLength(int period);
// The last minute of the period that holds minute w: periods are aligned on the minute number, so
// hours are clock hours, days calendar days and quarter tides multiples of 186 minutes. For "all"
// a value above every minute.
int32_t PeriodEnd(int period, int32_t w);

// The minutes of slot FN that an export covers: the time selection, the end times saved in the
// file, or its logged span, each kept inside the logged minutes. Empty when First > Last.
struct tExportSpan {
  int32_t First = 0;
  int32_t Last = -1;
};
tExportSpan ExportSpan(int FN);

// The ticked state of a main-window box; false when it does not exist (no main window).
bool BoxTicked(const char* name);
// The item of a main-window radio group; `fallback` when it does not exist.
int GroupItem(const char* name, int fallback);

// Option handlers of the Export page. Setting a radio group's item from code runs its handler, so
// "until it fits" is a chain of calls.
void TF_ExpWhatRadioGpClick(platform::Object* Sender);
void TF_ExpPeriodRadioGpClick(platform::Object* Sender);
void TF_DropBlanksChkBoxClick(platform::Object* Sender);
void TF_CSVchkClick(platform::Object* Sender);
void TF_TABchkClick(platform::Object* Sender);
void TF_FileOrMemoClick(platform::Object* Sender);
void TF_ExportSavedTimeClick(platform::Object* Sender);
void TF_ExportSelectedTimeClick(platform::Object* Sender);
void TF_SearchDirectoriesClick(platform::Object* Sender);
void TF_SearchDirectories2Click(platform::Object* Sender);
void TF_SearchDirectories3Click(platform::Object* Sender);

}  // namespace exports
