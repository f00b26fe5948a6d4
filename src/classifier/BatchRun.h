#pragma once
// The batch run of the classifier: "Detect click trains in VN1 files - runs TALVO-F classifier"
// checks the Trains page's settings, chooses the VN1 files (the open dialog, a folder and its
// sub-folders, or a list preset by another part of the program), classifies each in turn in slot 1
// with an estimate of the end time, and leaves one result line per file in the Results memo under
// the table's header line. The derivatives export drives the same run (DerivativesExport.h).

#include <cstdint>
#include <string>

#include "classifier/Vn3Warnings.h"
#include "platform/Platform.h"

namespace classifier {

// The header line of the result table: 32 tab-separated columns. The file warnings give the
// columns "Path" to "Angle off vertical" (the first 26), the run of a file the rest.
inline constexpr const char* kBatchResultHeader =
    "Path\tFile\tstart\tend\tMins duration\tDays\tNBHF(Hi+Mod)Clx\tNBHF kHz\ttargetNBHFkHz\tDOL(Hi+Mod)Clx\t"
    "SonarClx\tUnx clx\tVN1 clicks\tRisk sum\tXS LoQ\tXS Unclassed\tXS Unc fast\tXS fast NBHF\tXS slow NBHF\t"
    "XS HF sonar\tNBHF kHz off target\tXS fast Dolphin\tXS slow Dolphin\tXS high threshold\tXS continuous noise\t"
    "Angle off vertical\tNBHF added\tDol added\tClassifier\tTDAdutyCycle\tDate\tprocess mins";
// The first `columns` names of that header.
std::string BatchResultHeader(int columns);

// The result line of the file just classified: the warnings' file and warning columns, the clicks
// the detection feedback added to NBHF and to dolphins, the classifier, the minutes skipped, the
// date and the processing time in minutes.
std::string BatchResultLine(const tStringArr& warnings);

// The file's size in bytes from the file system, or -1 when it cannot be read.
int64_t FileSizeOfPath(const std::string& path);

// The button; also run by the derivatives export and by the admin test buttons (which preset the
// open dialog's file list and set display::UsePresetFileList). Refused without a word while a
// minute map is built or a batch of any kind runs.
void TF_FindTrainsInBatchBtnClick(platform::Object* Sender);

// How a batch ended.
struct tBatchEnd {
  bool Stopped = false;  // the user stopped it
  bool Failed = false;   // a file could not be classified
};
// The batch itself, inside the button's long-job frame.
tBatchEnd FindTrainsInBatch();

}  // namespace classifier
