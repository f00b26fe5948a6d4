/*
 * Fills the shared lookup tables: BuildLookupTables runs the kHz, tilt, amplitude-code,
 * log-amplitude and VN click builders in turn. It also converts tilt bytes to degrees and scales
 * amplitudes by kHz for the pressure display. The extended amplitude table can be copied to the
 * clipboard as tab-separated lines.
 */
#include "files/LookupTables.h"

#include <algorithm>
#include <cmath>

#include "files/Rounding.h"
#include "files/SharedState.h"
#include "files/VnClickDecode.h"
#include "platform/Services.h"

namespace files {

namespace {

void BuildKhzTables() {
  for (int i = 0; i <= 15; ++i) KHZfromIPI[i] = 255;
  // kHz is 4000 / IPI rounded, e.g. IPI 40 gives 100; IPI 64 (62.5, rounding half-even to 62) is
  // then set to 63.
  for (int i = 16; i <= 255; ++i) KHZfromIPI[i] = static_cast<int32_t>(RoundHalfEven(4000.0 / i));
  KHZfromIPI[64] = 63;
  KHZfromIPI[256] = 1;
  // Eighth-ticks per cycle, integer-divided, e.g. 130 kHz gives 12; 0 outside 16..199 kHz.
  for (int k = 0; k <= 255; ++k) CycleTicksX8[k] = (k >= 16 && k <= 199) ? 1600 / k : 0;
}

void BuildTiltTable() {
  // Entry b holds the degrees of byte b + 1.
  for (int b = 0; b <= 255; ++b) TiltAngleTable[b] = TiltByteToDegrees(b + 1);
}

// Clip count of a clipped amplitude code 223..255: 64 down to 0.
int ClipCount(int b) {
  // Worked: 223 gives 64, 231 gives 32, 239 gives 16 and 255 gives 0.
  if (b <= 231) return (231 - b) * 4 + 32;
  if (b <= 239) return (239 - b) * 2 + 16;
  return 255 - b;
}

void BuildExtAmpTable() {
  // For each IPI, values are floored at 384 and capped at 50 * IPI; once one code reaches the cap,
  // every later code takes the cap without computing.
  for (int i = 10; i <= 256; ++i) {
    const int32_t cap = 50 * i;
    bool capped = false;
    // Each code b - 1 takes the value of the clip count of the code above it.
    for (int b = 224; b <= 255; ++b) {
      int64_t v = cap;
      if (!capped) {
        const int q = ClipCount(b);
        // A clip count of 0 gives exponent 0, so the power-of-ten factor is 1.
        const long double e = q == 0 ? 0.0L : std::pow(static_cast<long double>(q), -0.11L);
        v = RoundHalfEvenExt(std::pow(4000.0L / i, -0.75L) * std::pow(10.0L, 5.24L * e));
      }
      if (v > cap) {
        v = cap;
        capped = true;
      } else {
        v = std::max<int64_t>(v, 384);
      }
      ExtAmpTable[b - 1][i] = static_cast<int32_t>(std::min<int64_t>(cap, std::max<int64_t>(384, v)));
    }
    // Code 255 has no code above it; once a period is capped every higher code takes the cap,
    // so it does too (left at 0 it would read as no amplitude at all).
    ExtAmpTable[255][i] = capped ? cap : ExtAmpTable[254][i];
  }
}

// Factors of the pressure display by kHz for 30..169, as (first kHz, last kHz, factor).
struct tKhzFactor {
  int from, to;
  double factor;
};
constexpr tKhzFactor kKhzFactors[] = {
    {30, 31, 0.23},  {32, 32, 0.22},   {33, 33, 0.20},   {34, 34, 0.18},   {35, 35, 0.17},
    {36, 36, 0.16},  {37, 37, 0.14},   {38, 38, 0.13},   {39, 39, 0.12},   {40, 44, 0.14},
    {45, 59, 0.10},  {60, 69, 0.11},   {70, 77, 0.10},   {78, 81, 0.09},   {82, 83, 0.08},
    {84, 86, 0.07},  {87, 91, 0.06},   {92, 99, 0.05},   {100, 109, 0.06}, {110, 119, 0.05},
    {120, 132, 0.06}, {133, 139, 0.07}, {140, 147, 0.08}, {148, 152, 0.09}, {153, 159, 0.10},
    {160, 169, 0.20},
};

}  // namespace

int32_t TiltByteToDegrees(int32_t b) {
  if (b < 0) return 0;
  float x = static_cast<float>(b) / 128.0f - 1.0f;
  if (x < -0.99f) x = -1.0f;
  if (x > 0.99f) x = 1.0f;
  // Byte 128 maps to x = 0, acos 90 degrees, giving 90; bytes 0 and 256 give 0 and 180.
  const int64_t deg = RoundHalfEvenExt(std::acos(static_cast<long double>(x)) * 57.3L);
  return static_cast<int32_t>(deg > 180 ? deg - 180 : 180 - deg);
}

void BuildAmpCodeTables() {
  // Codes 128..191 double less 128 (191 gives 254); codes 192..255 give 4 * (c - 128) (192 gives
  // 256, 255 gives 508).
  for (int c = 0; c <= 255; ++c) AmpCodeTable[c] = c <= 127 ? c : c <= 191 ? 2 * c - 128 : 4 * (c - 128);
  BuildExtAmpTable();
}

void BuildLogAmpTable() {
  InvLogAmp.fill(0);
  LogAmp[0] = 0;
  for (int i = 1; i <= 2000; ++i) {
    const float linear = static_cast<float>(i + 48);
    // Worked: i = 1 gives round(154 * log10 49) - 256 = 4; i = 2000 gives 254.
    const int32_t x = static_cast<int32_t>(RoundHalfEvenExt(154.0L * std::log10(static_cast<long double>(linear)))) - 256;
    LogAmp[i] = x;
    InvLogAmp[x] = i;  // a later i overwrites: the largest wins
  }
}

void BuildLookupTables() {
  BuildKhzTables();
  BuildTiltTable();
  BuildAmpCodeTables();
  BuildLogAmpTable();
  BuildVNClickTables();
}

float ScaleAmplitudeByKHZ(bool paData, int32_t kHz, int32_t amp) {
  // Pressure data divide by 8 in integers first, so amp 15 gives 1.
  if (paData) return static_cast<float>(amp / 8);
  if (kHz >= 0 && kHz <= 19) return 5.0f;
  // Worked: 20 kHz multiplies by 1.13, 29 kHz by 0.32.
  if (kHz >= 20 && kHz <= 29) return static_cast<float>(amp * ((30 - kHz) * 0.09 + 0.23));
  for (const auto& f : kKhzFactors)
    if (kHz >= f.from && kHz <= f.to) return static_cast<float>(amp * f.factor);
  // Below 0 or above 169 kHz, as for 0..19, a fixed value is returned, not a scaled amplitude.
  return 0.2f;
}

std::vector<std::string> AmpTableLines() {
  std::vector<std::string> lines;
  std::string head = "IPI\tkHz\t";
  for (int code = 223; code <= 255; ++code) head += std::to_string(code) + "\t";
  lines.push_back(head);
  for (int i = 10; i <= 256; ++i) {
    std::string line = std::to_string(i) + "\t" + std::to_string(RoundHalfEven(4000.0 / i)) + "\t";
    for (int code = 223; code <= 255; ++code) line += std::to_string(ExtAmpTable[code][i]) + "\t";
    lines.push_back(line);
  }
  return lines;
}

void CopyAmpTableToClipboard() {
  // ClipList is cleared before and after, holding the table only while it is copied.
  ClipList.Clear();
  for (std::string& line : AmpTableLines()) ClipList.Add(std::move(line));
  platform::clipboard().SetText(ClipList.Text());
  ClipList.Clear();
}

}  // namespace files
