#pragma once
// Tables of file metadata for the clipboard (one header block for the kind, one row per file), of
// the open files or of files picked in the open dialog, of either logger generation; and the list
// of species codes for the Results memo.

#include <cstdint>
#include <string>

#include "platform/Core.h"

namespace files {

// The kinds of ListWhatGp and the sources of ListFromGp, in the groups' item order.
enum tMetadataKind : int {
  mkWarnings = 0, mkOperational, mkWaveform, mkInstrument, mkFileNotes, mkRelease, mkClassifier
};
enum tMetadataSource : int { msOpenVorn = 0, msOpenLisk, msOtherVorn, msOtherLisk };

// "1,3,12" for the months whose bits (bit 0 January .. bit 11 December) are set; "none" for none.
std::string MonthsOffText(int32_t bits);

// The header block of the chosen kind, appended to ClipList.
void AddMetadataHeaderRows();
// The row of slot FN for the chosen kind, appended to ClipList; nothing for a file the kind does
// not list or for the second copy of a file open in the slot before.
void AddMetadataFileRow(int FN);

// The coupling of the two groups: the waveform and release kinds exist for the current generation
// only.
void TF_ListFromGpClick(platform::Object* Sender);
void TF_ListWhatGpClick(platform::Object* Sender);
// "List:": the table onto the clipboard.
void TF_ListMetaDataBtnClick(platform::Object* Sender);
// "list codes": every named species code into the Results memo.
void TF_ListSpStringsBtnClick(platform::Object* Sender);

}  // namespace files
