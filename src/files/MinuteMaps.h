#pragma once
// Minute maps: the index MinStarts of a slot. Entry i is where minute FirstLoggedMin + i starts
// (VN files: the record index of its minute record in 16-byte units, header included, so entry 0
// is 64; LK files: the byte position of its minute marker, entry 0 the header size); entry
// MinStartsWritten is the end record and the entry after it 0. The mappers build the index in one
// scan of the file, repairing what they meet on the way, or load it from the map file kept beside
// a large data file: the entries 0..MinStartsWritten as signed 64-bit little-endian integers.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "files/FileSlot.h"

namespace files {

// Data files above this size keep their map in a map file.
inline constexpr int64_t MapFileThreshold = 12'000'000;

// ".v1m", ".v2m", ".v3m", ".l1m", ".l2m", ".l3m"; empty for ftUnknown, which has no map file.
std::string_view MapExtension(TFileType type);
// The map file beside slot f's data file (found in any letter case); empty when its type has none.
std::filesystem::path MinuteMapPath(const TFileRec& f);

// Bytes of one block of LK records: the most whole records of `recBytes` that FBuf holds, so that
// every block starts on a record.
int32_t LkBlockBytes(int32_t recBytes);

// Builds or loads slot FN's index. With Refresh false a map file that fits the file is loaded;
// otherwise, or when it does not fit, the file is scanned. True when the file was scanned.
// Repairs that cannot be written (a read-only file) are reported once; the index is then built
// from what is in memory.
bool MapVNFile(int FN, bool Refresh);
bool MapLKFile(int FN, bool Refresh);
bool MapFileMinutes(int FN, bool Refresh, bool IsVorn);

// Closes every other slot that holds slot FN's file (its stream would show stale bytes after a
// repair); when any was closed, the notice "File" + FN + " " + Text.
void CloseDuplicateSlots(int FN, const std::string& Text);

// "Close all files" while a map is being built: the slots are closed once the mapping has ended,
// at the next message pump.
void RequestCloseAllAfterMapping();

// FileMappingInProgress while another job of the opener works through a slot's file and pumps
// messages (the completion of the minute records): the commands that the flag holds back wait, and
// a "close all files" asked for meanwhile runs once it is over.
class tMappingBusy {
 public:
  tMappingBusy();
  ~tMappingBusy();
  tMappingBusy(const tMappingBusy&) = delete;
  tMappingBusy& operator=(const tMappingBusy&) = delete;

 private:
  bool was_;
};

}  // namespace files
