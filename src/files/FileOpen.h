#pragma once
// Opening data files into the six slots and closing them again. OpenFileInSlot is the one entry
// every other part of the program uses to open a file by path; the openers create the stream,
// mark the slot open, decode the header, size (and, when asked, build) the minute index and call
// back into the main window. A slot is either open with its file or vacant: a failure on the way
// closes it again.

#include <string>

#include "platform/Core.h"

namespace files {

// Opens the file into slot FN (1..6), closing what the slot held. True once the file was handed to
// an opener, whether or not it opened: Fs[FN].Open tells. False, with the slot untouched, for an
// empty name, a slot above 6, a missing file, a name that is not of the VN or LK generation or not
// ending in a digit 1..9, a read-only file whose permission cannot be changed, and while the array
// view runs. A minute map (.v1m, .v3m) opens its data file. ReadOnly (VN files only) opens the
// file for reading: its permission is left alone and nothing is written to it.
bool OpenFileInSlot(const std::string& Name, int FN, bool ReadOnly);

// The openers: true when the slot is open with the file.
bool OpenVNFile(const std::string& Name, int FN, bool ReadOnly);
bool OpenLiskFile(const std::string& Name, int FN);

// Releases the slot's stream, arrays and wav index, resets it to vacant and relabels the window;
// a vacant slot is left alone.
void CloseFileSlot(int FN);
// Every slot, unless batch train finding is running (it keeps its slots).
void CloseAllFileSlots();

// "Close all files": while a map is being built, says so and closes the slots once it has ended.
void TF_CloseAllFilesBtnClick(platform::Object* Sender);
// The display pop-up's "close" item: the slot under the last right click.
void TF_CloseOneFileClick(platform::Object* Sender);

// Sets bit 2 (the next minute is logged) of byte 10 of every minute record of slot FN's VN file
// but the last, from bit 0 of the next minute's byte 10 (always for loggers of PIC code 14 and
// below), then header byte 288. Stops without marking the header at a minute whose byte 10 is 255.
// Writes nothing to a file opened read-only.
void SetFollowingMinuteFlags(int FN);

// Caption and state of "Open up to 6 unrelated files" for N open slots.
void UpdateOpenFilesBtnCaption(int N);

}  // namespace files
