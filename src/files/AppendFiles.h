#pragma once
// Appending further data files to the file in slot 1 (File 1): VN1 files with or without the gaps
// between them, or LK1 files in alphabetical order. The longer File 1 is written beside it and takes
// its name only once every chosen file is in; a stop or a failure leaves File 1 as it was.

#include "platform/Core.h"

namespace files {

// "Append Files": asks what to do and runs the append of File 1's generation.
void TF_AppendFilesBtnClick(platform::Object* Sender);
// VN1 files after File 1. With KeepGaps only files that start after File 1's end are taken, in time
// order, each after empty minute records for the minutes between; without it the files follow
// File 1's last minute directly, in the order chosen.
void TF_AppendFFiles(bool KeepGaps);
// LK1 files of File 1's record length after File 1, alphabetically.
void TF_AppendCFiles();

}  // namespace files
