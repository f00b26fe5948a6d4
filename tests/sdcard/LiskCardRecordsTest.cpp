/*
 * Tests the Lisk ten-byte record helpers in sdcard/LiskCardRecords.h. DecodeLiskClick is checked
 * for kHz, cycle cap, amplitude clipping and envelope code for each hardware version. The other
 * tests check how a YEB number maps to a hardware version, the click limit for each setting, which
 * raw records count as blank, and the six-byte minute record.
 */
#include <gmock/gmock.h>

#include <array>

#include "sdcard/LiskCardRecords.h"

namespace sdcard {
namespace {

using Raw = std::array<uint8_t, LiskRecordBytes>;

// Wraps the out-parameter call so each case can compare a returned array. nextAmp defaults to -1,
// which the clipping test uses for a neighbour that lies beyond the block.
Raw Decode(const Raw& r, int version, int nextAmp = -1) {
  Raw out{};
  DecodeLiskClick(r, nextAmp, version, out);
  return out;
}

// Bytes 0 to 2 are expected to pass through unchanged, and the flag at index 9 is expected to stay
// 0.
TEST(LiskClickDecoding, WorkedExampleOfHardwareVersion0) {
  // 12 cycles; Z = 8 x 24 + 256 x 1 + 100 = 548; 40000 div 548 = 72 kHz; 5000 div 40 = 125;
  // envelope min(15, 40 div 20 + 7) + 16 x min(15, 80 div 40) = 41.
  EXPECT_THAT(Decode({0x12, 0x34, 0x56, 11, 0x21, 100, 16, 80, 20, 40}, 0),
              testing::ElementsAre(0x12, 0x34, 0x56, 12, 1, 72, 125, 80, 41, 0));
}

struct KhzCase {
  const char* What;
  Raw R;
  int Khz;   // o5
  int Flag;  // o9
};

// Each case changes only bytes 3 to 6 of a record whose other bytes are fixed, so any change in
// index 5 or 9 comes from the cycle count and the period bytes alone.
TEST(LiskClickDecoding, KhzFromThePeriodSumWithTheSinglePeriodAsFallback) {
  const KhzCase cases[] = {
      {"5 cycles: 3 x 5000 div 144", {0, 0, 1, 4, 0, 72, 16, 80, 20, 40}, 104, 0},
      {"Z = 0: single period 5000 div (16 + 24)", {0, 0, 1, 1, 0, 0, 16, 80, 20, 40}, 125, 0},
      {"Z below 0", {0, 0, 1, 0, 0, 20, 16, 80, 20, 40}, 125, 0},
      {"220 kHz (one cycle, Z = 1): single period instead", {0, 0, 1, 0, 0, 25, 16, 80, 20, 40}, 125, 0},
      {"exactly 200 kHz is flagged", {0, 0, 1, 11, 0, 8, 1, 80, 20, 40}, 200, 1},
      {"cycles capped at 255", {0, 0, 1, 255, 0xE0, 255, 1, 80, 20, 40}, 17, 0},
  };
  for (const auto& c : cases) {
    const Raw out = Decode(c.R, 0);
    EXPECT_EQ(out[5], c.Khz) << c.What;
    EXPECT_EQ(out[9], c.Flag) << c.What;
  }
  // The capped case also expects the cycle count at index 3 to read 255 after decoding.
  EXPECT_EQ(Decode({0, 0, 1, 255, 0xE0, 255, 1, 80, 20, 40}, 0)[3], 255);
  EXPECT_EQ(Decode({0, 0, 1, 9, 0, 1, 0, 80, 20, 40}, 0)[6], 10) << "no single period";
}

// Raw amplitude 255 is expected to stay 255 only when the next click is also 255 or unknown (-1).
// A lower neighbour, such as 200, turns it into 254.
TEST(LiskClickDecoding, ClippedAmplitudeNeedsAClippedNeighbour) {
  const Raw r = {0, 0, 1, 9, 0, 100, 16, 255, 20, 40};
  EXPECT_EQ(Decode(r, 0, 200)[7], 254);
  EXPECT_EQ(Decode(r, 0, 255)[7], 255);
  EXPECT_EQ(Decode(r, 0, -1)[7], 255) << "the neighbour lies beyond the block";
  EXPECT_EQ(Decode({0, 0, 1, 9, 0, 100, 16, 0, 20, 40}, 0)[7], 1) << "amplitude at least 1";
}

// Version selects the envelope formula. Amp, E1 and E2 go into raw bytes 7, 8 and 9, and Code is
// the expected output byte 8.
struct EnvelopeCase {
  int Version;
  int Amp, E1, E2;
  int Code;
};

TEST(LiskClickDecoding, EnvelopeCodeByHardwareVersion) {
  const EnvelopeCase cases[] = {
      {0, 80, 20, 40, 9 + 16 * 2},   {0, 80, 40, 20, 5 + 16 * 4},  // 7 - 40 div 20
      {0, 255, 0, 0, 7 + 16 * 15},                                 // equal, divisors at least 1
      {1, 80, 20, 40, 10 + 16 * 4},                                // 2 x 40 div 20 + 6; 80 div 20
      {1, 80, 90, 10, 0 + 16 * 0},                                 // 6 - 18 below 0
      {2, 100, 20, 40, 16 + 32 * 2},                               // 3 x 40 div 30 + 12; 200 div 45 - 2
      {2, 1, 20, 10, 14 + 192},                                    // 17 - 60 div 20; 2 div 15 - 2 = -2 adds 192
      {2, 255, 0, 60, 30 + 32 * 5},                                // 18 + 12 = 30 (below 31); 510 div 65 - 2 = 5
  };
  for (const auto& c : cases) {
    const Raw r = {
        0, 0, 1, 9, 0, 100, 16, static_cast<uint8_t>(c.Amp), static_cast<uint8_t>(c.E1), static_cast<uint8_t>(c.E2)};
    EXPECT_EQ(Decode(r, c.Version)[8], c.Code) << "version " << c.Version << " amp " << c.Amp;
  }
}

// The thresholds are tested at their edges: 400 gives version 0, 401 and 488 give 1, and 489 gives
// 2. Click-limit settings other than 1 and 2, here 0 and 255, both give 65,536.
TEST(LiskRecords, HardwareVersionClickLimitAndBlanks) {
  const std::pair<int, int> versions[] = {{400, 0}, {401, 1}, {488, 1}, {489, 2}};
  for (const auto& [yeb, version] : versions) EXPECT_EQ(LiskHardwareVersion(yeb), version) << yeb;
  EXPECT_EQ(LiskClickLimit(1), 1024);
  EXPECT_EQ(LiskClickLimit(2), 4096);
  EXPECT_EQ(LiskClickLimit(0), 65'536);
  EXPECT_EQ(LiskClickLimit(255), 65'536);

  // A record counts as blank when its first two bytes are 255, or when bytes 3 to 5 are all zero.
  // The third record fails both tests.
  EXPECT_TRUE(IsLiskBlank(Raw{255, 255, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_TRUE(IsLiskBlank(Raw{1, 2, 3, 0, 0, 0, 7, 8, 9, 10}));
  EXPECT_FALSE(IsLiskBlank(Raw{255, 254, 3, 0, 0, 1, 7, 8, 9, 10}));

  Raw minute{};
  // The test expects only bytes 3 and 4 (61, 41) and the marker 254 at index 9 to be set;
  // everything else is zero.
  MakeLiskMinuteRecord(std::array<uint8_t, 6>{254, 0, 1, 2, 61, 41}, minute);
  EXPECT_THAT(minute, testing::ElementsAre(0, 0, 0, 61, 41, 0, 0, 0, 0, 254));
}

}  // namespace
}  // namespace sdcard
