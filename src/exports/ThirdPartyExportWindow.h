#pragma once
// The "Third party export" window (TPexpForm): the destination of the export, the Stop button, the
// memo that logs every result and error, the encounter settings, the five feature levels with their
// check lists, and the .tpe3 settings file that keeps them together with the main window's species
// and quality filter boxes. The window is made hidden at start-up and shown from the exchange hub.

#include <memory>
#include <string>
#include <string_view>

#include "exports/ThirdPartyFeatureLevels.h"
#include "platform/Platform.h"

namespace exports {

// The design size of the window's client area; it scales with the main window on small screens.
inline constexpr int kTPexpClientWidth = 1681;
inline constexpr int kTPexpClientHeight = 882;
// The memo's introduction: ten lines, the last a rule of dashes.
inline constexpr int kThirdPartyMemoIntroLines = 10;

// What other parts of the exchange hang on the window: the runs of its two export buttons and the
// import window's own set-up when the hub shows it. Empty until they are installed.
struct tThirdPartyHooks {
  platform::NotifyEvent ExportVN3FeaturesBtnClick;  // button A: the VN3 feature export run
  platform::NotifyEvent ExportTNDerivsBtnClick;     // button B: the derivatives export run
  platform::NotifyEvent ImportWindowShown;          // the hub has shown the import window
};
inline tThirdPartyHooks ThirdPartyHooks;

class TTPexpForm : public platform::Form {
 public:
  TTPexpForm();
  ~TTPexpForm() override;
};

// Makes the window, hidden; the program makes it once the main window exists.
std::unique_ptr<platform::Component> CreateTPexpForm(const char* name);
// The window, while it exists.
TTPexpForm* TPexpForm();

// The controls of a level by its short name ("File", "Min", "Enc", "Trn", "Clk").
platform::CheckBox& LevelBox(std::string_view shortName);
platform::CheckListBox& LevelList(std::string_view shortName);
platform::Label& SelectAllLabel(std::string_view shortName);

// Ticking a level clears every other level's box (its click handler detached, so that no second
// level change runs), its ticks, and disables its list and "Select all" label.
void SelectFeatureLevel(std::string_view shortName);
// "Select all" ticks every item, disabled ones too, and becomes "Clear all"; "Clear all" unticks.
void ToggleCheckListAll(platform::CheckListBox& list, platform::Label& label);
// The ticked items of the first ticked level, counted into the memo; false for none.
bool CountSelectedFeatures();
// MaxMinsEnc and MaxGapInEnc from their edits, for a run about to start: a chunk length below 1
// minute or empty, or a gap that is not a whole number of 0 or more, is refused with a message
// naming the edit, and false.
bool ReadEncounterLimits();

// The .tpe3 settings file. Saving writes every key (throws platform::FileError); loading sets the
// main window's boxes (each runs its own handling), the edits, the level boxes, the labels and the
// ticks by caption, a missing key giving the control's default.
void SaveTpe3Settings(const std::string& path);
void LoadTpe3Settings(const std::string& path);

void TPexportWhatRadioGroupClick(platform::Object* Sender);
void ExportStopBtnClick(platform::Object* Sender);
void ClearMemoLblClick(platform::Object* Sender);
void ExportFileFtrsChkBoxClick(platform::Object* Sender);
void ExportMinFtrsChkBoxClick(platform::Object* Sender);
void ExportEncFtrsChkBoxClick(platform::Object* Sender);
void ExportTrnFtrsChkBoxClick(platform::Object* Sender);
void ExportClkFtrsChkBoxClick(platform::Object* Sender);
void SetAllFileCheckboxesLblClick(platform::Object* Sender);
void SetAllMinCheckboxesLblClick(platform::Object* Sender);
void SetAllEncCheckboxesLblClick(platform::Object* Sender);
void SetAllTrnCheckboxesLblClick(platform::Object* Sender);
void SetAllClkCheckboxesLblClick(platform::Object* Sender);
void SaveVN3FtrExportINIbtnClick(platform::Object* Sender);
void LoadVN3FtrExportINIbtnClick(platform::Object* Sender);

}  // namespace exports
