#pragma once
// The VN3 train file the classifier makes beside a VN1 file: the VN1 header with the classifier's
// settings and stamps, then for each minute of the VN1 file's minute index its minute record
// followed by the records of its train clicks (249 train record, the click's own record, up to 3 of
// its wave records, a 252 sea-sonar record when it carries a sonar) and the sonar records of clicks
// outside trains, then the end record. The file is written under a temporary name and takes its
// own, replacing an earlier VN3, only when it is complete.

#include <array>
#include <cstdint>
#include <filesystem>

#include "classifier/Records.h"
#include "files/PartFile.h"

namespace classifier {

// The output of the file being classified.
inline files::tPartFile Vn3Out;

// Code of a cluster's click count in the high nibble of byte 1 of a 249 record: up to 4 as it is,
// then in steps of 2, 4 and 8 up to 40 (code 13 never arises), 14 for 41..111 and 15 above.
uint8_t ClusterSizeCode(int32_t count);

// The settings flag byte of the VN3 header (byte 243): bits 3..0 min(15, |target - 120|), bit 4 a
// target above 120 kHz, bits 5, 6, 7 "No dolphins", "No NBHF", "No sonars".
uint8_t BuildTNsettingsFlagByte(int32_t targetKHZ, bool noDOL, bool noNBHF, bool noSON);

// The 249 record of a click of `train`. Values of the train that the record caps (the rate
// score, bandwidth and cycles) are limited; a value outside its field is a range error.
tRecordBytes TrainClickRecord(const tTDAClkRec& click, const tFtrainRec& train);

// Creates the temporary VN3 file at `path` with the VN1 header, whose bytes 461..483 take the
// classifier's settings (each limited to 0..255, ticked boxes 255). Raises platform::FileError.
void CreateVN3File(const std::filesystem::path& path, const std::array<uint8_t, 1024>& vn1Header);

// Appends the current minute: the minute record at the start of OutMinuteBuf (as the minute loop
// prepared it) completed from CurMinute, then the train clicks 1..LastTrainClkN and sonar clicks.
void WriteMinuteToVN3();
// One 252 record for the click at the current position of the minute's output.
void WriteSonarRecord(const tTDAClkRec& click);

// While on, the bytes of the minutes are written a block at a time (a file's run of minutes);
// turning it off writes what is held. Finishing or discarding the file turns it off.
void HoldVN3Output(bool on);

// Appends the end record, stamps the header and gives the file its name, replacing an earlier
// VN3. On a failure the temporary file is removed and platform::FileError raised.
void FinishVN3File();

// Closes and removes the temporary file, if one is open; an earlier VN3 stays as it was.
void DiscardVN3File();

}  // namespace classifier
