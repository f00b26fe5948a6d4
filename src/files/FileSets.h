#pragma once
// Opening from the main window: a file set (a logger's raw file and its train file, each a chosen
// number of times, into consecutive slots) or up to six unrelated files into the free slots; and
// the small Files-page handlers of the slots (file labels that close a slot, notes hints).

#include <cstdint>

#include "platform/Core.h"

namespace files {

// Copies of the raw file (VN1, LK1) and of the train file (VN3, LK3) that a file set opens, and
// their sum; they follow the edits NofVN1InSetEdit and NofVN3InSetEdit ("2" and "2").
inline int32_t NofVN1InSet = 2;
inline int32_t NofVN3InSet = 2;
inline int32_t NofInSet = 4;

// Change handler of both edits: the first edit's number (1 when it is none), the second's (2 when
// it is none), and their sum.
void NofVN1InSetEditChange(platform::Object* Sender);

// "Open a file set": asks for any file of a set (data file or minute map) and opens its raw and
// train files. Refuses the program's other file kinds with a hint.
void OpenFileSet();
void TF_OpenFileSetBtnClick(platform::Object* Sender);

// "Open up to 6 unrelated files": the chosen files into the free slots, raw files before train
// files of the first three.
void TF_OpenUnrelatedFilesBtnClick(platform::Object* Sender);

// The file, number and YEB-number labels of slot N on the Files page close it when clicked.
void TF_File1NameLblClick(platform::Object* Sender);
void TF_File2NameLblClick(platform::Object* Sender);
void TF_File3NameLblClick(platform::Object* Sender);
void TF_File4NameLblClick(platform::Object* Sender);
void TF_File5NameLblClick(platform::Object* Sender);
void TF_File6NameLblClick(platform::Object* Sender);

// Notes1Edit .. Notes6Edit: the edit's hint shows the notes text of its slot.
void TF_Notes1EditChange(platform::Object* Sender);
void TF_Notes2EditChange(platform::Object* Sender);
void TF_Notes3EditChange(platform::Object* Sender);
void TF_Notes4EditChange(platform::Object* Sender);
void TF_Notes5EditChange(platform::Object* Sender);
void TF_Notes6EditChange(platform::Object* Sender);

}  // namespace files
