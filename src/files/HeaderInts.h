#pragma once
// Big-endian integers of 1 to 4 bytes inside a header buffer.

#include <cstdint>
#include <span>

namespace files {

// The value of bytes pos .. pos + count - 1, most significant first, as a signed 32-bit
// integer (4 bytes with bit 31 set come out negative). A count outside 1..4 gives 0; bytes
// outside the buffer raise ERangeError.
int32_t ReadBigEndian(std::span<const uint8_t> buf, int64_t pos, int count);

// Writes the low `count` bytes of max(value, 0), most significant first. A count outside 1..4
// writes nothing; bytes outside the buffer raise ERangeError and nothing is written.
void WriteBigEndian(std::span<uint8_t> buf, int64_t pos, int64_t value, int count);

}  // namespace files
