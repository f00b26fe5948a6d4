#pragma once
// Decoding of one VN click record (16 bytes, first byte below 184) into the running current
// click, and the placing of wave-record cycles into a wave array. Pure functions: the record
// stream walks the buffer, voids damaged records and reads the wave records that go with a click.

#include <cstdint>

#include "files/RecTime.h"
#include "files/SharedState.h"
#include "files/SlotTypes.h"

namespace files {

struct TFileRec;

// What changes how a click is decoded: header values of the file, the display's needs of the
// slot and the main window's options.
struct tClickDecodeSettings {
  bool AmpIPIatMax = true;     // amplitude period: the loudest cycle's (FPGA code above 801)
  bool ExtendedAmps = false;   // extrapolate clipped amplitudes (extended codes, extrapolated display)
  tAmpDisplayType AmpDisplay = taExtrapolated;
  bool PaData = true;          // YEBset.PaDataVersion <> 0
  bool KHZdurNeeded = false;   // kHz from the duration shown or listed
  bool ShowKHZfromDuration = false;
  bool KHZvals = true;         // kHz of the neighbouring cycles
  bool BWvals = true;          // bandwidth
  bool NBHFvals = true;        // NBHF index
  const tNBHFsettings* NBHF = &NBHFsettings;
};

// The settings of slot f under the current globals.
tClickDecodeSettings ClickDecodeSettingsOf(const TFileRec& f);

// 24-bit tick of bytes 0..2 (also of sonar and release records at 1..3).
inline int32_t Tick24(const uint8_t* b) { return b[0] << 16 | b[1] << 8 | b[2]; }

// The click values of record b (cycles and all after them) into clk; a click without end period
// (byte 15 = 0 or 1) is also a sea-sonar find at `time` in `minute`. The fields the record does
// not carry (train values, smoothed interval, leading wave) are left as they are. Not for a
// record with 0 cycles, which carries no click. True when the click's kHz in use is 16..240.
bool DecodeVNClickFields(const uint8_t* b, const tClickDecodeSettings& s, const tRecTime& time,
                         tClk& clk, tMinuteFeatureRec& minute);

// The seven cycles of wave record w into arr at ptr, ptr-1 .. ptr-6 (record order runs down).
void PutWaveCycles(const uint8_t* w, tWaveArray& arr, int32_t ptr);

// kHz from the click's duration (250-ns units): few cycles or a short duration, or a result
// more than 30 kHz from the peak kHz, give the peak kHz.
int32_t KHZfromDuration(int32_t ncyc, int32_t duration, int32_t khzPk);

// Bandwidth 0..31 from the amplitude codes and periods around the loudest cycle.
int32_t ClickBandwidth(const tClk& c);

// NBHF index 0..32: how closely the click resembles the NBHF click the settings describe.
int32_t ComputeNBHFindex(const tClk& c, const tNBHFsettings& nbhf);

// n / d rounded to the nearest, ties to even, for 0 <= n, d < 2^20 (the periods and amplitudes
// of a click). The quotient in double is on the right side of every half and exact at a tie;
// adding and taking away 1.5 x 2^52 rounds it as the FPU does, to even. Per click this is
// much cheaper than integer division.
inline int32_t RoundDiv(int32_t n, int32_t d) {
  constexpr double kRound = 6755399441055744.0;
  const double q = static_cast<double>(n) / d;
  return static_cast<int32_t>((q + kRound) - kRound);
}

}  // namespace files
