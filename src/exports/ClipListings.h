#pragma once
// Small listings for the clipboard: the sea-sonar triggers of VN1 files, and the raw-click, wave
// data and wave details listings of the clicks on the screen.

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace exports {

// Several files chosen in the main open dialog under a filter of their own (the dialog keeps its
// own list afterwards); empty, after "No Files selected", when none were.
std::vector<std::string> ChooseListedFiles(const char* filter, const std::string& title);
// The files of the types in a folder chosen with `prompt` and its sub-folders; empty, after
// "Please select a directory", when no folder was chosen.
std::vector<std::string> ChooseFolderFiles(const std::string& prompt, const std::vector<std::string>& types);

void TF_ReportSonarsBtnClick(platform::Object* Sender);
// Lists the sonar triggers of the files into ClipList and puts them on the clipboard.
void ListSonarTriggers(const std::vector<std::string>& files);
// The lines of slot 1's file, the i-th of the run.
void ListSonarTriggersOfFile(int i);

void TF_ClipRawDataClick(platform::Object* Sender);
void TF_Putwavedataintoclipboard1Click(platform::Object* Sender);
void TF_ExportWaveDetailsBtnClick(platform::Object* Sender);

}  // namespace exports
