#pragma once
// Lookup tables of the record readers, filled once at start-up by BuildLookupTables: kHz of a
// wave period, ticks of a cycle, tilt angle of a tilt byte, linear and extrapolated amplitude
// of an amplitude code, and the log-scale amplitude of graphs and the pointer read-out.

#include <cstdint>
#include <string>
#include <vector>

#include "files/CheckedArray.h"
#include "files/RangeError.h"

namespace files {

// kHz of a period in 250-ns units: 0..15 give 255, 16..255 round(4000 / i) (64 gives 63),
// 256 gives 1.
inline CheckedArray<int32_t, 0, 256> KHZfromIPI;
// Eight times the 5-microsecond ticks of one cycle at k kHz: 1600 div k for 16..199, else 0.
inline CheckedArray<int32_t, 0, 255> CycleTicksX8;
// Degrees 0..180 of the tilt byte of a VN minute record: TiltByteToDegrees(b + 1).
inline CheckedArray<int32_t, 0, 255> TiltAngleTable;
// Linear amplitude of an 8-bit amplitude code: 0..127 as they are, then steps of 2 and 4 up
// to 508.
inline CheckedArray<int32_t, 0, 255> AmpCodeTable;
// Extrapolated amplitude of a clipped code 223..255 by period 10..256: ExtAmpTable[code][ipi].
inline CheckedArray<CheckedArray<int32_t, 10, 256>, 223, 255> ExtAmpTable;
// Log amplitude 4..254 of a linear amplitude 1..2000 (entry 0 stays 0), and the largest linear
// amplitude of each log amplitude (0 where none maps to it).
inline CheckedArray<int32_t, 0, 2000> LogAmp;
inline CheckedArray<int32_t, 0, 255> InvLogAmp;

// Fills every table above, and the VN click decoder's tables made from them (VnClickDecode.h);
// the main window calls it once at start-up, before any file opens.
void BuildLookupTables();
// The two builders of the amplitude tables, also run by BuildLookupTables.
void BuildAmpCodeTables();
void BuildLogAmpTable();

// Degrees 0..180 from the vertical of a tilt-sensor byte; 0 for negative bytes.
int32_t TiltByteToDegrees(int32_t b);

// 1 for code 0, else AmpCodeTable[code]. Inline, as the click decoder runs them for every click.
inline int32_t AmpCodeToValue(int32_t code) { return code == 0 ? 1 : AmpCodeTable[code]; }
// As AmpCodeToValue, but clipped codes above 222 of periods 10 and up take the extrapolated
// value when `ext` is set (the logger writes extended amplitude codes). An IPI above 256 is a
// range error.
inline int32_t ExtAmpCodeToValue(int32_t code, int32_t ipi, bool ext) {
  if (code == 0) return 1;
  if (ipi < 10) return AmpCodeTable[code];
  if (ipi > 256) RaiseRangeError("amplitude period");
  if (ext && code > 222) return ExtAmpTable[code][ipi];
  return AmpCodeTable[code];
}

// The amplitude in the pressure display: amp div 8 for files with pascal data (`paData`),
// otherwise amp scaled by a factor of the click's kHz class (fixed 5.0 below 20 kHz and 0.2
// from 170 kHz up).
float ScaleAmplitudeByKHZ(bool paData, int32_t kHz, int32_t amp);

// The listing of ExtAmpTable: a heading line and one tab-separated line per period 10..256.
std::vector<std::string> AmpTableLines();
// "Show SPL scaling": puts that listing on the clipboard (through ClipList, left empty).
void CopyAmpTableToClipboard();

}  // namespace files
