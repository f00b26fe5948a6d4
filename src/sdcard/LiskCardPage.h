#pragma once
// The Lisk controls of the Read SD page: the panel that starts a conversion of a Lisk card, the
// block dump of any file, and the check of the notes memo. The conversion runs inside the main
// window's long-job frame.

#include <string>

#include "platform/Platform.h"
#include "sdcard/LiskCardStream.h"

namespace sdcard {

// Where the save dialog of the first LK1 file opens; kept for the program run.
inline std::string LK1OutputFolder;

void AddLiskCardControls(platform::Form& f);

// "Lisk: read  SD card": picks DATA0.QZE and converts its series.
void TF_ReadSDdataBtnClick(platform::Object* Sender);
// The questions, the record loop in the long-job frame, the labels, and the file opened after.
void ConvertLiskSDdata(tLiskCardSeries& series);

void TF_ShowLiskpanelBtnClick(platform::Object* Sender);
void TF_NotesEditMemoChange(platform::Object* Sender);
// Lists the bytes of block n (512 bytes, from 1) of any file in SDMemo.
void TF_ShowBlockBtnClick(platform::Object* Sender);

}  // namespace sdcard
