#include "sdcard/LiskCardRecords.h"

#include <algorithm>
#include <cstdlib>

namespace sdcard {

namespace {

constexpr int kKhzCap = 220;

// Bytes 0..3 of the envelope code: how the two envelope values compare; bits above: the
// amplitude against one of them. The scale differs by hardware version.
uint8_t EnvelopeCode(int version, int amp, int e1, int e2) {
  switch (version) {
    case 0: {
      const int low = e2 > e1 ? std::min(15, e2 / std::max(1, e1) + 7) : std::max(0, 7 - e1 / std::max(1, e2));
      return static_cast<uint8_t>(low + 16 * std::min(15, amp / std::max(1, e2)));
    }
    case 1: {
      const int low = e2 > e1 ? std::min(15, 2 * e2 / std::max(1, e1) + 6) : std::max(0, 6 - 2 * e1 / std::max(1, e2));
      return static_cast<uint8_t>(low + 16 * std::min(15, amp / std::max(1, e1)));
    }
    default: {
      const int low = e2 > e1 ? std::min(31, 3 * e2 / (e1 + 10) + 12) : std::max(0, 17 - 3 * e1 / (e2 + 10));
      // A weak click gives -1 or -2 here; added as a byte it sets the top bits.
      return static_cast<uint8_t>((low + 32 * std::min(7, 2 * amp / (e2 + 5) - 2)) & 0xFF);
    }
  }
}

}  // namespace

int LiskHardwareVersion(int yeb) { return yeb <= 400 ? 0 : yeb <= 488 ? 1 : 2; }

int32_t LiskClickLimit(uint8_t byte81) { return byte81 == 1 ? 1024 : byte81 == 2 ? 4096 : 65'536; }

bool IsLiskBlank(std::span<const uint8_t, LiskRecordBytes> r) {
  return (r[0] == 255 && r[1] == 255) || (r[3] == 0 && r[4] == 0 && r[5] == 0);
}

void MakeLiskMinuteRecord(std::span<const uint8_t, LiskMarkBytes> mark, std::span<uint8_t, LiskRecordBytes> out) {
  std::fill(out.begin(), out.end(), 0);
  out[3] = mark[4];
  out[4] = mark[5];
  out[9] = LiskMarkKind;
}

void DecodeLiskClick(std::span<const uint8_t, LiskRecordBytes> r, int nextAmp, int hardwareVersion,
                     std::span<uint8_t, LiskRecordBytes> out) {
  const int cycles = std::min(r[3] + 1, 255);
  const int n = std::min(8, cycles - 2);
  // Sum of the last n periods in 0.2 microsecond units, each stored less 24.
  const int z = 24 * n + 256 * (r[4] >> 5) + r[5];
  int khz = 0;
  if (z > 0) khz = cycles < 10 ? std::min(kKhzCap, std::abs((cycles - 2) * 5000 / z)) : std::min(kKhzCap, 40'000 / z);
  const int singlePeriodKhz = 5000 / (r[6] + 24);
  const int amp = std::max(1, static_cast<int>(r[7]));

  out[0] = r[0];
  out[1] = r[1];
  out[2] = r[2];
  out[3] = static_cast<uint8_t>(cycles);
  out[4] = r[4] & 31;
  out[5] = static_cast<uint8_t>(z <= 0 || khz == kKhzCap ? singlePeriodKhz : khz);
  out[6] = static_cast<uint8_t>(r[6] > 0 ? singlePeriodKhz : 10);
  // A clipped amplitude counts as clipped only when the next click is clipped too.
  out[7] = static_cast<uint8_t>(amp == 255 && nextAmp >= 0 && nextAmp != 255 ? 254 : amp);
  out[8] = EnvelopeCode(hardwareVersion, amp, r[8], r[9]);
  out[9] = z > 0 && khz == 200 ? 1 : 0;
}

}  // namespace sdcard
