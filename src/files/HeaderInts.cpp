/*
 * Encodes and decodes big-endian integers of 1 to 4 bytes inside a buffer, checking the byte range
 * before any access.
 */
#include "files/HeaderInts.h"

#include "files/RangeError.h"

namespace files {

namespace {
void CheckBytes(std::size_t size, int64_t pos, int count) {
  if (pos < 0 || pos + count > static_cast<int64_t>(size)) RaiseRangeError("header position");
}
}  // namespace

int32_t ReadBigEndian(std::span<const uint8_t> buf, int64_t pos, int count) {
  if (count < 1 || count > 4) return 0;
  CheckBytes(buf.size(), pos, count);
  uint32_t v = 0;
  // Bytes 01 02 give 258.
  for (int i = 0; i < count; ++i) v = (v << 8) | buf[static_cast<std::size_t>(pos + i)];
  return static_cast<int32_t>(v);
}

void WriteBigEndian(std::span<uint8_t> buf, int64_t pos, int64_t value, int count) {
  if (count < 1 || count > 4) return;
  CheckBytes(buf.size(), pos, count);
  uint64_t v = value < 0 ? 0 : static_cast<uint64_t>(value);
  // Bytes above count are dropped, so 0x12345 in two bytes is stored as 0x23, 0x45.
  for (int i = count - 1; i >= 0; --i) {
    buf[static_cast<std::size_t>(pos + i)] = static_cast<uint8_t>(v & 0xFF);
    v >>= 8;
  }
}

}  // namespace files
