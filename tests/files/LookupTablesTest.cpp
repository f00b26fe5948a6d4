/*
 * Checks the tables that BuildLookupTables fills against fixed expected values: small tables entry
 * by entry, ExtAmpTable by sample rows plus two sums. The suite builds the tables once, and the
 * tests only read them. Reads past the end of KHZfromIPI, and AmpCodeToValue or ExtAmpCodeToValue
 * given inputs out of range, throw ERangeError. The conversions with clamps or fallbacks (tilt
 * degrees, amplitude codes, pressure scaling) are checked at their edges, and the text listing of
 * the extended amplitude table by its size, header and first and last rows.
 */
#include "files/LookupTables.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "files/RangeError.h"

namespace files {
namespace {

// The expected tables below were computed with Python 3 from the rules of each table, using
// round() (ties to even) and math.acos / math.log10; no entry lies near a rounding tie.
constexpr int32_t kKhzFromIpi[] = {
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    250, 235, 222, 211, 200, 190, 182, 174, 167, 160, 154, 148, 143, 138, 133, 129,
    125, 121, 118, 114, 111, 108, 105, 103, 100, 98, 95, 93, 91, 89, 87, 85,
    83, 82, 80, 78, 77, 75, 74, 73, 71, 70, 69, 68, 67, 66, 65, 63,
    63, 62, 61, 60, 59, 58, 57, 56, 56, 55, 54, 53, 53, 52, 51, 51,
    50, 49, 49, 48, 48, 47, 47, 46, 45, 45, 44, 44, 43, 43, 43, 42,
    42, 41, 41, 40, 40, 40, 39, 39, 38, 38, 38, 37, 37, 37, 36, 36,
    36, 35, 35, 35, 34, 34, 34, 34, 33, 33, 33, 33, 32, 32, 32, 31,
    31, 31, 31, 31, 30, 30, 30, 30, 29, 29, 29, 29, 29, 28, 28, 28,
    28, 28, 27, 27, 27, 27, 27, 26, 26, 26, 26, 26, 26, 25, 25, 25,
    25, 25, 25, 25, 24, 24, 24, 24, 24, 24, 24, 23, 23, 23, 23, 23,
    23, 23, 22, 22, 22, 22, 22, 22, 22, 22, 22, 21, 21, 21, 21, 21,
    21, 21, 21, 21, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 19, 19,
    19, 19, 19, 19, 19, 19, 19, 19, 19, 18, 18, 18, 18, 18, 18, 18,
    18, 18, 18, 18, 18, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17,
    17, 17, 17, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    1,
};
// Entry b is what TiltAngleTable holds for index b. TiltByteToDegrees reads entry b - 1, as its
// cases below show.
constexpr int32_t kTiltAngles[] = {
    0, 10, 12, 14, 16, 18, 19, 20, 22, 23, 24, 25, 26, 27, 28, 29,
    30, 31, 32, 32, 33, 34, 35, 36, 36, 37, 38, 39, 39, 40, 41, 41,
    42, 43, 43, 44, 45, 45, 46, 47, 47, 48, 48, 49, 50, 50, 51, 51,
    52, 52, 53, 54, 54, 55, 55, 56, 56, 57, 57, 58, 58, 59, 59, 60,
    61, 61, 62, 62, 63, 63, 64, 64, 65, 65, 66, 66, 67, 67, 67, 68,
    68, 69, 69, 70, 70, 71, 71, 72, 72, 73, 73, 74, 74, 75, 75, 76,
    76, 76, 77, 77, 78, 78, 79, 79, 80, 80, 81, 81, 81, 82, 82, 83,
    83, 84, 84, 85, 85, 86, 86, 86, 87, 87, 88, 88, 89, 89, 90, 90,
    90, 91, 91, 92, 92, 93, 93, 94, 94, 94, 95, 95, 96, 96, 97, 97,
    98, 98, 99, 99, 99, 100, 100, 101, 101, 102, 102, 103, 103, 104, 104, 104,
    105, 105, 106, 106, 107, 107, 108, 108, 109, 109, 110, 110, 111, 111, 112, 112,
    113, 113, 113, 114, 114, 115, 115, 116, 116, 117, 117, 118, 118, 119, 119, 120,
    121, 121, 122, 122, 123, 123, 124, 124, 125, 125, 126, 126, 127, 128, 128, 129,
    129, 130, 130, 131, 132, 132, 133, 133, 134, 135, 135, 136, 137, 137, 138, 139,
    139, 140, 141, 141, 142, 143, 144, 144, 145, 146, 147, 148, 148, 149, 150, 151,
    152, 153, 154, 155, 156, 157, 158, 160, 161, 162, 164, 166, 168, 170, 180, 180,
};
// Entry 254 reaches the top value 2000, and entry 255 is 0.
constexpr int32_t kInvLogAmp[] = {
    0, 0, 0, 0, 1, 0, 2, 3, 4, 0, 5, 6, 7, 8, 9, 0,
    10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
    26, 27, 28, 30, 31, 32, 33, 34, 36, 37, 38, 40, 41, 42, 44, 45,
    46, 48, 49, 51, 52, 54, 55, 57, 58, 60, 62, 63, 65, 67, 68, 70,
    72, 74, 76, 78, 79, 81, 83, 85, 87, 89, 91, 94, 96, 98, 100, 102,
    105, 107, 109, 112, 114, 117, 119, 122, 124, 127, 129, 132, 135, 137, 140, 143,
    146, 149, 152, 155, 158, 161, 164, 167, 171, 174, 177, 181, 184, 188, 191, 195,
    199, 202, 206, 210, 214, 218, 222, 226, 230, 234, 238, 243, 247, 252, 256, 261,
    265, 270, 275, 280, 285, 290, 295, 300, 305, 311, 316, 321, 327, 333, 338, 344,
    350, 356, 362, 368, 375, 381, 388, 394, 401, 408, 415, 421, 429, 436, 443, 450,
    458, 466, 473, 481, 489, 497, 505, 514, 522, 531, 540, 548, 557, 567, 576, 585,
    595, 605, 614, 624, 634, 645, 655, 666, 677, 688, 699, 710, 721, 733, 745, 757,
    769, 781, 794, 806, 819, 832, 845, 859, 873, 886, 901, 915, 929, 944, 959, 974,
    990, 1005, 1021, 1037, 1054, 1070, 1087, 1104, 1121, 1139, 1157, 1175, 1194, 1212, 1231, 1251,
    1270, 1290, 1310, 1331, 1351, 1373, 1394, 1416, 1438, 1460, 1483, 1506, 1529, 1553, 1577, 1602,
    1627, 1652, 1677, 1703, 1730, 1757, 1784, 1811, 1839, 1868, 1897, 1926, 1956, 1986, 2000, 0,
};

// Rows of ExtAmpTable for codes 223..255, and sums over the whole table, from the same Python
// computation.
struct ExtAmpRow {
  // ipi picks the column of ExtAmpTable, and values holds codes 223 to 255 in order.
  int ipi;
  int32_t values[33];
};
constexpr ExtAmpRow kExtAmpRows[] = {
    {10, {384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384,
          384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 492, 500, 500, 500, 500}},
    {17, {384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384,
          384, 384, 384, 384, 384, 384, 384, 384, 384, 408, 525, 733, 850, 850, 850, 850}},
    {64, {384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384,
          384, 403, 436, 477, 526, 586, 663, 765, 903, 1104, 1419, 1980, 3200, 3200, 3200, 3200}},
    {100, {384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 384, 409, 458, 488,
           523, 563, 610, 666, 734, 819, 927, 1068, 1262, 1543, 1983, 2767, 4506, 5000, 5000, 5000}},
    {180, {384, 384, 384, 384, 384, 384, 384, 384, 393, 419, 448, 483, 524, 574, 635, 712, 759,
           812, 874, 948, 1035, 1141, 1273, 1441, 1660, 1961, 2397, 3082, 4300, 7002, 9000, 9000, 9000}},
    {256, {384, 384, 384, 384, 384, 395, 434, 483, 512, 545, 584, 629, 683, 747, 827, 927, 988,
           1058, 1139, 1234, 1348, 1487, 1658, 1876, 2162, 2554, 3122, 4013, 5600, 9119, 12800, 12800,
           12800}},
};
// Both sums run over codes 223 to 255 and periods 10 to 256. The weighted sum also catches values
// moved to another code or period, which the plain sum would miss.
constexpr int64_t kExtAmpSum = 12'127'551;
constexpr int64_t kExtAmpWeightedSum = 52'705'947'380;  // sum of value x (code - 222) x ipi

class LookupTables : public testing::Test {
 protected:
  static void SetUpTestSuite() { BuildLookupTables(); }
};

TEST_F(LookupTables, KhzFromPeriodAndCycleTicks) {
  for (int i = 0; i <= 256; ++i) EXPECT_EQ(KHZfromIPI[i], kKhzFromIpi[i]) << i;
  EXPECT_EQ(KHZfromIPI[64], 63);
  EXPECT_EQ(KHZfromIPI[80], 50);
  EXPECT_EQ(KHZfromIPI[160], 25);
  // Index 257 is one past the end; the table checks its index and throws rather than reading on.
  EXPECT_THROW(KHZfromIPI[257], ERangeError);
  // CycleTicksX8 holds 1600 / kHz for 16 to 199 kHz (100, 12 and 8 at 16, 130 and 199) and 0
  // outside that range.
  EXPECT_EQ(CycleTicksX8[15], 0);
  EXPECT_EQ(CycleTicksX8[16], 100);
  EXPECT_EQ(CycleTicksX8[130], 12);
  EXPECT_EQ(CycleTicksX8[199], 8);
  EXPECT_EQ(CycleTicksX8[200], 0);
}

TEST_F(LookupTables, TiltAngles) {
  for (int b = 0; b <= 255; ++b) EXPECT_EQ(TiltAngleTable[b], kTiltAngles[b]) << b;
  const struct {
    int32_t b, deg;
  } cases[] = {{-1, 0}, {0, 0}, {1, 0}, {2, 10}, {3, 12}, {32, 41}, {64, 60}, {127, 90},
               {128, 90}, {129, 90}, {192, 120}, {254, 170}, {255, 180}, {1000, 180}};
  // Bytes below 2 give 0 and bytes above 255 give 180; otherwise byte b reads entry b - 1, so 32
  // reads entry 31, which is 41.
  for (const auto& c : cases) EXPECT_EQ(TiltByteToDegrees(c.b), c.deg) << c.b;
}

TEST_F(LookupTables, AmplitudeCodes) {
  const struct {
    int32_t code, value;
  } cases[] = {{0, 1}, {1, 1}, {127, 127}, {128, 128}, {191, 254}, {192, 256}, {255, 508}};
  // Code 0 gives 1, codes 1 to 128 give themselves, codes up to 191 rise by 2 (191 gives 128 + 63
  // x 2 = 254), and codes from 192 rise by 4 (255 gives 256 + 63 x 4 = 508).
  for (const auto& c : cases) EXPECT_EQ(AmpCodeToValue(c.code), c.value) << c.code;
  EXPECT_THROW(AmpCodeToValue(256), ERangeError);

  // The function falls back to AmpCodeTable when the period is below 10, when the flag is off or
  // when the code is 222 or less. Otherwise it reads ExtAmpTable[code][period]: code 250 at period
  // 100 is column 27 of that row, 1983.
  EXPECT_EQ(ExtAmpCodeToValue(0, 100, true), 1);
  EXPECT_EQ(ExtAmpCodeToValue(250, 9, true), AmpCodeTable[250]);    // period below 10
  EXPECT_EQ(ExtAmpCodeToValue(250, 100, false), AmpCodeTable[250]);  // no extended codes
  EXPECT_EQ(ExtAmpCodeToValue(222, 100, true), AmpCodeTable[222]);
  EXPECT_EQ(ExtAmpCodeToValue(250, 100, true), 1983);
  EXPECT_EQ(ExtAmpCodeToValue(250, 256, true), 4013);
  // Periods above 256 lie outside the table and throw.
  EXPECT_THROW(ExtAmpCodeToValue(250, 257, true), ERangeError);
}

TEST_F(LookupTables, ExtrapolatedAmplitudes) {
  for (const auto& row : kExtAmpRows)
    for (int code = 223; code <= 255; ++code)
      EXPECT_EQ(ExtAmpTable[code][row.ipi], row.values[code - 223]) << code << " at " << row.ipi;
  int64_t sum = 0, weighted = 0;
  for (int code = 223; code <= 255; ++code)
    for (int i = 10; i <= 256; ++i) {
      sum += ExtAmpTable[code][i];
      weighted += static_cast<int64_t>(ExtAmpTable[code][i]) * (code - 222) * i;
    }
  EXPECT_EQ(sum, kExtAmpSum);
  EXPECT_EQ(weighted, kExtAmpWeightedSum);
}

TEST_F(LookupTables, CodeTwoFiftyFiveTakesTheCapOfItsPeriod) {
  // Every period from 10 to 256 is checked: 64 gives 3200 and 256 gives 12800.
  for (int i = 10; i <= 256; ++i) EXPECT_EQ(ExtAmpTable[255][i], 50 * i) << i;
}

TEST_F(LookupTables, LogAmplitudes) {
  EXPECT_EQ(LogAmp[0], 0);
  EXPECT_EQ(LogAmp[1], 4);
  EXPECT_EQ(LogAmp[2], 6);
  EXPECT_EQ(LogAmp[158], 100);
  EXPECT_EQ(LogAmp[2000], 254);
  // InvLogAmp is compared entry by entry; LogAmp only at the points above.
  for (int x = 0; x <= 255; ++x) EXPECT_EQ(InvLogAmp[x], kInvLogAmp[x]) << x;
}

TEST_F(LookupTables, PressureScaling) {
  // At 10 kHz an amplitude of 300 gives 5.0, not a product with a factor; at 180 kHz and at -3 kHz
  // it gives 0.2.
  EXPECT_FLOAT_EQ(ScaleAmplitudeByKHZ(false, 10, 300), 5.0f);
  EXPECT_FLOAT_EQ(ScaleAmplitudeByKHZ(false, 180, 300), 0.2f);
  EXPECT_FLOAT_EQ(ScaleAmplitudeByKHZ(false, -3, 300), 0.2f);
  // The true flag doubles the result at 130 kHz, from 6.0 to 12.0. Amplitude 103 also gives 12.0,
  // where 103 x 0.06 x 2 would be 12.36.
  EXPECT_FLOAT_EQ(ScaleAmplitudeByKHZ(false, 130, 100), 6.0f);
  EXPECT_FLOAT_EQ(ScaleAmplitudeByKHZ(true, 130, 100), 12.0f);
  EXPECT_FLOAT_EQ(ScaleAmplitudeByKHZ(true, 130, 103), 12.0f);
  // From 20 to 29 kHz the factor is 0.23 plus 0.09 for each kHz below 30: 1.13 at 20 kHz and 0.32
  // at 29 kHz.
  EXPECT_FLOAT_EQ(ScaleAmplitudeByKHZ(false, 20, 100), 100 * (10 * 0.09 + 0.23));
  EXPECT_FLOAT_EQ(ScaleAmplitudeByKHZ(false, 29, 100), 100 * (0.09 + 0.23));
  const struct {
    int32_t kHz;
    double factor;
  } cases[] = {{30, 0.23}, {31, 0.23}, {32, 0.22}, {33, 0.20}, {34, 0.18}, {35, 0.17}, {36, 0.16},
               {37, 0.14}, {38, 0.13}, {39, 0.12}, {40, 0.14}, {44, 0.14}, {45, 0.10}, {59, 0.10},
               {60, 0.11}, {69, 0.11}, {70, 0.10}, {77, 0.10}, {78, 0.09}, {81, 0.09}, {82, 0.08},
               {84, 0.07}, {87, 0.06}, {92, 0.05}, {100, 0.06}, {110, 0.05}, {120, 0.06},
               {132, 0.06}, {133, 0.07}, {140, 0.08}, {148, 0.09}, {153, 0.10}, {159, 0.10},
               {160, 0.20}, {169, 0.20}};
  // With amplitude 1000, each result is the row's factor times 1000.
  for (const auto& c : cases) EXPECT_FLOAT_EQ(ScaleAmplitudeByKHZ(false, c.kHz, 1000), 1000 * c.factor) << c.kHz;
}

TEST_F(LookupTables, AmpTableListing) {
  const auto lines = AmpTableLines();
  // One header line plus one line for each period from 10 to 256, that is 247 lines.
  ASSERT_EQ(lines.size(), 1u + 247u);
  EXPECT_EQ(lines[0].substr(0, 16), "IPI\tkHz\t223\t224\t");
  EXPECT_EQ(lines[0].substr(lines[0].size() - 4), "255\t");
  EXPECT_EQ(lines[1].substr(0, 11), "10\t400\t384\t");
  // The last row, period 256, ends with the three 12800 values of codes 253 to 255 that
  // kExtAmpRows also holds.
  EXPECT_EQ(lines.back().substr(lines.back().size() - 18), "12800\t12800\t12800\t");
}

}  // namespace
}  // namespace files
