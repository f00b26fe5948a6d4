#pragma once
// The raw records of a Lisk card stream and the LK1 records made from them. After the card
// header the stream holds 6-byte minute marks (254, a 24-bit minute counter, two values of the
// minute) and 10-byte raw click records; free space is blank. Decoding uses integer arithmetic
// only.

#include <cstdint>
#include <span>

namespace sdcard {

inline constexpr int LiskMarkBytes = 6;
inline constexpr int LiskRecordBytes = 10;  // raw click records and LK1 records alike
inline constexpr uint8_t LiskMarkKind = 254;

// Hardware version of a logger number: 0 up to 400, 1 for 401..488, 2 above 488.
int LiskHardwareVersion(int yeb);

// Clicks kept per minute by card header byte 81: 1 = 1,024, 2 = 4,096, anything else 65,536.
int32_t LiskClickLimit(uint8_t byte81);

// A blank raw record: r0 = r1 = 255, or r3 = r4 = r5 = 0.
bool IsLiskBlank(std::span<const uint8_t, LiskRecordBytes> r);

// The LK1 minute record of a mark: the mark's two values in bytes 3 and 4, 254 in byte 9.
void MakeLiskMinuteRecord(std::span<const uint8_t, LiskMarkBytes> mark, std::span<uint8_t, LiskRecordBytes> out);

// The LK1 click record o0..o9 of raw click r0..r9. `nextAmp` is the byte ten places after the
// amplitude (the next record's amplitude when that is a click), or -1 when the block holds no such
// byte: an amplitude of 255 is kept only when the next one is 255 too (or unknown), else it
// becomes 254.
void DecodeLiskClick(std::span<const uint8_t, LiskRecordBytes> r, int nextAmp, int hardwareVersion,
                     std::span<uint8_t, LiskRecordBytes> out);

}  // namespace sdcard
