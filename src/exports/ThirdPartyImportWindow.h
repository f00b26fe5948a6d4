#pragma once
// The "Third Party Train Import" window (ThirdPartyImportForm): species classes that another
// program assigned to trains come back into the VN3 files in three steps, each enabling the next:
// confirm up to six class names (they become encounter species with one-byte codes), read the
// class list, write the codes into the trains and the classes into the headers. A .tpi3 settings
// file keeps the class boxes and the classifier's name. Made hidden; the hub shows it.

#include <memory>
#include <string>
#include <vector>

#include "exports/ThirdPartyClassList.h"
#include "platform/Platform.h"

namespace exports {

// The design size of the window's client area with the code grid shown.
inline constexpr int kTPImportClientHeight = 612;
inline constexpr const char* kClassifierNamePrompt = "Add your classifier name";

class TThirdPartyImportForm : public platform::Form {
 public:
  TThirdPartyImportForm();
  ~TThirdPartyImportForm() override;
};

std::unique_ptr<platform::Component> CreateThirdPartyImportForm(const char* name);
TThirdPartyImportForm* ThirdPartyImportForm();

// ---- the import state ----
// The trimmed classifier name, set when the list is confirmed.
inline std::string ImportClassifierName;
inline int ConfirmedClassCount = 0;
// The confirmed classes in confirmation order (the header slots take them in this order).
inline std::vector<tImportClass> ConfirmedClasses;
// The list of imported files.
inline std::vector<FileRec> ImportFiles;

// Checks the ticked class boxes and confirms their classes as encounter species of slot 1; true
// when at least one class was confirmed.
bool ConfirmClassList();
// Forgets the classes and the list; the window returns to its first step.
void ClearImportData();
// Enables the label and the edit of a class row while its box is ticked.
void ToggleClassControls(platform::CheckBox& ChkBox, platform::Label& Lbl, platform::Edit& Edit);
// Reads the class list `path` into ImportFiles, with a summary per file in the memo. A list with a
// rejected line is not taken: each fault goes to the memo and false is returned.
bool ReadClassList(const std::string& path);
// The classes of the list written into the picked VN3 files (after a Yes to the plan).
void WriteClassesIntoTrains(const std::vector<std::string>& picked);
// Bytes 360..459 of the file in slot FN: the confirmed classes and the classifier's name. The
// header is written with the trains (WriteClassesIntoTrains); this registers the classes for slot FN
// and returns them in header slot order.
std::vector<tImportClass> WriteClassesIntoVN3Header(int FN);

// The .tpi3 file (throws platform::FileError).
void SaveTpi3Settings(const std::string& path);
void LoadTpi3Settings(const std::string& path);

// The hub has shown the window: fills the code grid and hides it.
void ImportWindowShown(platform::Object* Sender);

void ImportClassesListBtnClick(platform::Object* Sender);
void ImportThirdPartySpeciesClassDataBtnClick(platform::Object* Sender);
void WriteThirdPartySpeciesIntoVN3TrnsBtnClick(platform::Object* Sender);
void ClearThirdPartyImportDataBtnClick(platform::Object* Sender);
void TPImportSaveSpClassesBtnClick(platform::Object* Sender);
void TPImportLoadSpClassesBtnClick(platform::Object* Sender);
void ShowSpCodesChkBoxClick(platform::Object* Sender);
void TPImportSpClassChkBoxClick(platform::Object* Sender);  // the six boxes

}  // namespace exports
