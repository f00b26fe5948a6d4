#pragma once
// The logger set-up page "Settings" of the main window: the settings a Vorn logger runs with,
// written as V_SETS.txt for its SD card; the clock-set file V_TIME.txt; the switch angles with
// their diagram. The settings live only in the page's controls; the writer reads them when it runs.

#include <cstdint>
#include <string>

#include "platform/Platform.h"
#include "sdcard/SetupFile.h"

namespace sdcard {

// Builds the page's panels and controls (taking in those the main window made for its start-up)
// and binds their handlers.
void AddSetupControls(platform::Form& f);

// Adds the page to the main window's registry and fills its start-up row; the program calls it
// once, beside RegisterReadSdPage, before it creates the main window.
void RegisterSetupPage();

// The page's controls as the settings file reads them; the detection mode comes from the
// developer window "DevF" (empty when that window or its edit is missing).
tSetupControls ReadSetupControls(const platform::Form& f);

// The settings file.
void TF_WriteV_SETSFileBtnClick(platform::Object* Sender);
void WriteDualFormatVORNsetupFile(platform::Object* Sender);

// Marks the page as the user's own: SettingsShownLbl reads "Users own".
void TF_BaseDeadbandEditChange(platform::Object* Sender);
void TF_AmpStepEditChange(platform::Object* Sender);
void TF_AmpStepSteepnessEditChange(platform::Object* Sender);
void TF_NoisyMinsEditChange(platform::Object* Sender);
void TF_QuietMinsEditChange(platform::Object* Sender);
void TF_SonarLongNcycEditChange(platform::Object* Sender);
void TF_FBWaddonEditChange(platform::Object* Sender);
void TF_WavMaxICIEditFSChange(platform::Object* Sender);
void TF_WavMinAmpEditFSChange(platform::Object* Sender);
void TF_WavMinICIEditFSChange(platform::Object* Sender);
void TF_WavOKSeqNeditChange(platform::Object* Sender);
void TF_SDcardWavUsageEditChange(platform::Object* Sender);
void TF_MaxSPLforAmpDropTestEditChange(platform::Object* Sender);
void TF_MaxSPLforBWtestEditChange(platform::Object* Sender);
void TF_MaxSPLforReversalLimitEditChange(platform::Object* Sender);
void TF_MinNcycFeditChange(platform::Object* Sender);  // also OnChange of MonthsOFFedit
void TF_HighPassFilterComboChange(platform::Object* Sender);
void TF_ClickLimitComboFChange(platform::Object* Sender);
void TF_WavsPerMinComboChange(platform::Object* Sender);
void TF_SaveRawDataOnAllClicksClick(platform::Object* Sender);
void TF_UseReverbFilterChkClick(platform::Object* Sender);
void TF_Label200Click(platform::Object* Sender);

// Caps and hints, with "Users own" (ExcludedMaxIPIEditChange leaves the label alone).
void TF_LimitOnNinOneSeqEditChange(platform::Object* Sender);
void TF_WavMaxNloggedClksPerSeqClkChange(platform::Object* Sender);
void TF_WavPkAddOnEditFSChange(platform::Object* Sender);
void TF_Strong1EditChange(platform::Object* Sender);
void TF_Strong2EditChange(platform::Object* Sender);
void TF_Strong3EditChange(platform::Object* Sender);
void TF_Strong4EditChange(platform::Object* Sender);
void TF_ZminStartEditFSChange(platform::Object* Sender);  // also OnChange of MinValueOfPmaxEdit
void TF_ZmaxStartEditFSChange(platform::Object* Sender);
void TF_NoisyLevelEditChange(platform::Object* Sender);
void TF_QuietLevelEditChange(platform::Object* Sender);
void TF_ExcludedMinIPIEditChange(platform::Object* Sender);
void TF_ExcludedMaxIPIEditChange(platform::Object* Sender);
void TF_ExcludedMinIPIEditDblClick(platform::Object* Sender);
void TF_ExcludedMaxIPIEditDblClick(platform::Object* Sender);

// Battery type and switch level.
void TF_BatteryTypeLblClick(platform::Object* Sender);
void TF_BatteriesInDaskClick(platform::Object* Sender);
void TF_BatterySwitchLevelEditChange(platform::Object* Sender);
void TF_BatterySwitchLevelEditExit(platform::Object* Sender);

void TF_ShowAdvancedSettingsLblClick(platform::Object* Sender);
void TF_ShowAcousticReleaseSettingsLblClick(platform::Object* Sender);

// Switch angles: the diagram on AnglePaintBox and the two degree labels. Values outside 0..255 are
// a range error.
void DrawAngleSwitchDiagram(int32_t fromValue, int32_t toValue);
// Redraws from the angle edits: a text that is no number takes its default (0, 255), a number
// above 255 draws as 255.
void TF_SwitchToEditChange(platform::Object* Sender);  // also OnChange of SwitchFromEdit
void TF_UpDown1Click(platform::Object* Sender);
void TF_UpDown2Click(platform::Object* Sender);

// The logger's clock.
void TF_SetNowBtnClick(platform::Object* Sender);
void TF_CreateClockSetSDBtnClick(platform::Object* Sender);

}  // namespace sdcard
