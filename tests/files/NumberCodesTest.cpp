/*
 * Tests the lossy 16-bit and 8-bit number codes, the setup file version chosen by logger number,
 * and the big-endian integer reads and writes of HeaderInts. Each table pairs inputs with the
 * codes and expansions they must give, so a change in rounding or saturation shows as a named
 * failing value. The range tests check that reads or writes past a buffer throw ERangeError and
 * leave it unchanged.
 */
#include "files/HeaderInts.h"
#include "files/NumberCodes.h"

#include <array>

#include <gtest/gtest.h>

#include "files/RangeError.h"

namespace files {
namespace {

TEST(NumberCodes, SixteenBitCodes) {
  EXPECT_EQ(Compress16bit(0), 0);
  EXPECT_EQ(Compress16bit(16'383), 16'383);
  // Values up to 16,383 are coded as they are and larger ones lose precision; from 200,000 on, the
  // code saturates at 0xE1A8, which expands back to 200,000.
  EXPECT_EQ(Compress16bit(16'384), 0x8800);
  EXPECT_EQ(Compress16bit(200'000), 0xE1A8);
  EXPECT_EQ(Compress16bit(500'000), 0xE1A8);
  EXPECT_EQ(Expand16bit(0xE1A8), 200'000);
  EXPECT_EQ(Expand16bit(Compress16bit(16'389)), 16'384);  // large values lose their low 3 bits
  EXPECT_EQ(Expand16bit(16'383), 16'383);
  EXPECT_THROW(Compress16bit(-1), ERangeError);
}

// Expected codes and expansions computed with Python from the code's definition.
TEST(NumberCodes, EightBitCodes) {
  // Worked pairs: 32 and 33 share code 48 and expand to 32; from 3,968 up the code saturates at
  // 255, which expands to 4,030; negative input gives 0.
  const struct {
    int32_t v;
    int code;
    int32_t expanded;
  } cases[] = {
      {-1, 0, 0},      {0, 0, 0},         {31, 31, 31},       {32, 48, 32},       {33, 48, 32},
      {63, 63, 62},    {64, 80, 65},      {100, 89, 101},     {1000, 191, 1007},  {2047, 223, 2015},
      {2048, 240, 2080}, {3967, 254, 3900}, {3968, 255, 4030}, {3969, 255, 4030}, {5000, 255, 4030},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Compress8bit(c.v), c.code) << c.v;
    EXPECT_EQ(Expand8bit(static_cast<uint8_t>(c.code)), c.expanded) << c.code;
  }
  // Codes made from values lie in 0..31 or have a mantissa of 16..31.
  for (int32_t v = 0; v <= 4000; ++v) {
    const uint8_t code = Compress8bit(v);
    EXPECT_TRUE(code < 32 || (code & 31) >= 16) << v;
  }
}

TEST(NumberCodes, SetupFileVersionByLoggerNumber) {
  const struct {
    int32_t yeb, version;
  } cases[] = {{0, 1}, {1, 0}, {103, 0}, {104, 1}, {105, 0}, {124, 0}, {125, 1}, {-5, 1}, {9999, 1}};
  for (const auto& c : cases) EXPECT_EQ(SetupFileVersionOfYEB(c.yeb), c.version) << c.yeb;
}

TEST(HeaderInts, BigEndianReadAndWrite) {
  std::array<uint8_t, 8> buf{0x12, 0x34, 0x56, 0x78, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(ReadBigEndian(buf, 0, 1), 0x12);
  EXPECT_EQ(ReadBigEndian(buf, 0, 2), 0x1234);
  EXPECT_EQ(ReadBigEndian(buf, 1, 3), 0x345678);
  EXPECT_EQ(ReadBigEndian(buf, 0, 4), 0x12345678);
  // Four 0xFF bytes read back as -1, so a 4-byte read is signed; counts of 0 or 5 bytes give 0.
  EXPECT_EQ(ReadBigEndian(buf, 4, 4), -1);
  EXPECT_EQ(ReadBigEndian(buf, 0, 5), 0);
  EXPECT_EQ(ReadBigEndian(buf, 0, 0), 0);

  std::array<uint8_t, 4> out{0xAA, 0xAA, 0xAA, 0xAA};
  // A negative value writes zeros. A value too wide for the count keeps its low bytes (0x12345 in
  // two gives 0x23, 0x45), and a count of 5 writes nothing.
  WriteBigEndian(out, 0, -5, 2);
  EXPECT_EQ(out, (std::array<uint8_t, 4>{0, 0, 0xAA, 0xAA}));
  WriteBigEndian(out, 2, 0x12345, 2);
  EXPECT_EQ(out, (std::array<uint8_t, 4>{0, 0, 0x23, 0x45}));
  WriteBigEndian(out, 0, 0x01020304, 5);
  EXPECT_EQ(out, (std::array<uint8_t, 4>{0, 0, 0x23, 0x45}));
  WriteBigEndian(out, 0, 0x01020304, 4);
  EXPECT_EQ(ReadBigEndian(out, 0, 4), 0x01020304);
}

// The write at offset 3 would have room for its first byte, yet nothing is written.
TEST(HeaderInts, BytesOutsideTheBufferAreARangeErrorAndChangeNothing) {
  std::array<uint8_t, 4> buf{1, 2, 3, 4};
  EXPECT_THROW(ReadBigEndian(buf, 2, 3), ERangeError);
  EXPECT_THROW(ReadBigEndian(buf, -1, 1), ERangeError);
  EXPECT_THROW(WriteBigEndian(buf, 3, 0xFFFF, 2), ERangeError);
  EXPECT_EQ(buf, (std::array<uint8_t, 4>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace files
