#pragma once
// "B:   Export TALVO-F derivatives" of the third party export window: re-runs the batch classifier
// over VN1 files that the user picks and writes the derivatives table (DerivativesTable.h) of
// every train it finds, into a file per VN1 file ("<name>_TN.txt" in a chosen folder) or into one
// chosen file. New VN3 files are written as a side effect. Each line goes to the disk as soon as
// it is made, so that a stopped run keeps every train it finished.

#include <cstdint>
#include <string>

#include "platform/Platform.h"

namespace exports {

// The export file of a VN1 file: its name less the last four characters (".VN1"), "_TN.txt".
std::string DerivativesFileName(const std::string& vn1Path);

// The line of the train in classifier slot `slot`, written at once; the classifier calls it
// through its writer while the export runs.
void WriteDerivativesLine(int32_t slot);

// The button's run.
void ExportTNDerivsBtnClick(platform::Object* Sender);

// Installs the button's run on the window and the export's writer in the classifier; the program
// calls it once before its windows are made.
void RegisterDerivativesExport();

}  // namespace exports
