#pragma once
// The classification of one VN1 file open in slot 1: the work arrays are set up, the VN3 train
// file is begun beside it with the VN1 header and the classifier's settings, the file is walked
// minute by minute in the order of its minute index, each minute is written to the VN3 file, and
// the finished VN3 file takes its name and is opened and mapped in slot 1.
//
// A stop, an unreadable or damaged VN1 file, a failed write and a range error all end the file the
// same way: its temporary VN3 file is removed (an earlier VN3 file and its map stay as they were),
// slot 1 is closed, the arrays are freed, a line in the Results memo says why, and the run of the
// file returns false. The batch run (Settings filled, slot 1 opened and mapped) calls
// RunTrainClassifierOnFile for each file.

#include <cstdint>

#include "classifier/Records.h"

namespace classifier {

inline constexpr const char* StopButtonHint = "Click to stop currrent processing except file mapping";

// A run over files begins: what carries from file to file within a run starts afresh.
void BeginClassifierRun();

// Classifies the VN1 file of slot 1; true when it was processed to its end and its VN3 file made.
bool RunTrainClassifierOnFile();

// The set-up of each file: arrays, species hint from the file name, progress, trace, AmpExpand.
void InitClassifierForFile();
// The minute loop; true when every minute of the index was processed, false when the user
// stopped. Either way the VN3 file is finished or removed and slot 1 closed. Raises
// platform::FileError or files::ERangeError when the file cannot be read or written.
bool ProcessAllMinutes();
// Bytes 1, 2, 6, 8, 9 and 13 of the minute record at the start of OutMinuteBuf become 0; byte 14
// (the minute's flags and deadband) is kept in CurMinute.
void ResetMinuteHeaderBytes();

// One column of the progress trace on the main window for the minute just decided: its height
// from the minute's high and moderate quality train clicks, its colour from the species found.
void DrawClassifierProgress();
// The trace starts again at the left of the display area, 50 pixels above its bottom.
void StartProgressTrace();

// Closes slot 1, removes the VN3 file being written and frees the arrays.
void AbortClassifierFile();

// Local time now as days since 30/12/1899.
double NowAsDateTime();

}  // namespace classifier
