#pragma once
// What the VN and LK header layouts share: fixed-length texts, check-box bytes, little-endian
// pairs, version and date texts, reading a header into HeaderBuf and patching header bytes of an
// open file in place. The layouts themselves are VnHeader.h and LkHeader.h.

#include <cstdint>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

#include "files/DataFileChanges.h"
#include "files/FileSlot.h"

namespace files {

// HeaderBuf as a span of bytes.
inline std::span<uint8_t> HeaderBytes() { return {HeaderBuf.data(), HeaderBuf.size()}; }

// The bytes of buf[offset .. offset + width - 1] that `keep` holds, in order; other bytes (zero
// fill included) are dropped, and decoding does not stop at a zero. Bytes outside the buffer
// raise ERangeError.
std::string HeaderText(std::span<const uint8_t> buf, int offset, int width, tCharSet keep = PrintableChars);

// The printable Latin-1 bytes of buf[offset .. offset + width - 1] (32 to 126 and 160 to 255) as
// UTF-8: a text that the program wrote one byte a character from what a user typed. Zero fill and
// control bytes are dropped, as by HeaderText.
std::string HeaderLatin1Text(std::span<const uint8_t> buf, int offset, int width);

// Stores the text as 8-bit bytes, its first `width` characters, and zeros after it. A character
// that 8 bits cannot hold raises ERangeError and leaves the buffer unchanged.
void PutHeaderText(std::span<uint8_t> buf, int offset, int width, std::string_view text);

// Check boxes copied into a header are stored as 0 or 255; a byte flag reads True when not 0.
constexpr uint8_t HeaderFlagByte(bool on) { return on ? 255 : 0; }

// The three little-endian pairs of the VN header: buf[offset] + 256 x buf[offset + 1].
int32_t ReadLittleEndian16(std::span<const uint8_t> buf, int offset);
void WriteLittleEndian16(std::span<uint8_t> buf, int offset, int32_t value);

// Major number, a point, minor number: "3.12".
std::string VersionText(uint8_t major, uint8_t minor);

// Year text of a two-digit year byte: 5 gives "2005", 15 gives "2015".
std::string HeaderYearText(uint8_t year);

// HeaderBuf cleared, then `count` bytes of the slot's file from position 0 read into it;
// NumBytesRead = the count read. A short file leaves the rest of HeaderBuf zero.
int32_t ReadHeaderIntoBuf(int FN, int count);

// Stream positions and raw transfers of a slot's file. Both clear the stream's error state
// afterwards so that a failed transfer never blocks the next one.
int64_t ReadAt(std::fstream& stream, int64_t pos, uint8_t* dst, int64_t count);  // bytes read
bool WriteAt(std::fstream& stream, int64_t pos, const uint8_t* src, int64_t count);  // all written

// Writes one byte at a position of the stream and puts the stream back where it was. A failed
// write raises platform::FileError naming `fileName` with the system's reason.
void WriteByteAtPosition(uint8_t Value, int64_t Position, std::fstream& Stream,
                         const std::string& fileName = "");
// Writes `value` big-endian in `count` bytes (1..4, negatives as 0) at `position` of slot FN's
// file; raises platform::FileError when the bytes could not be written.
void WriteBigEndianToFile(int FN, int64_t position, int64_t value, int count);
// A minute field (4 bytes, big-endian) of either header layout as a patch of its file.
tBytePatch MinutePatch(int offset, int32_t minute);

// The system's text for the last failed file operation (errno), or "unknown error".
std::string SystemErrorText();

// The encounter classifier names of the open slots joined by "/", shown on the Files page.
// Rebuilt by the openers after decoding a VN or LK3 header.
inline std::string EncounterClassifierNames;
void RebuildEncounterClassifierNames();

}  // namespace files
