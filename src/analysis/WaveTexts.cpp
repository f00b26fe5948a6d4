/*
 * Turns a built wave, its spectrum and a slot's current click into memo lines and tab-separated
 * Results rows. Each row starts with RowStart's label, slot name, minute text and raw tick count,
 * followed by the columns its header names. The wave header numbers samples 0 to Count, so its
 * length changes from click to click.
 */
#include "analysis/WaveTexts.h"

#include "files/LookupTables.h"
#include "files/SpeciesTable.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"

namespace analysis {

namespace {

// 20 to 220 inclusive gives 201 spectrum columns; the smallest transform, 512 entries, covers
// index 220.
constexpr int32_t kFirstRowKHz = 20;
constexpr int32_t kLastRowKHz = 220;

std::string S(int64_t v) { return std::to_string(v); }

// An out-of-range class prints as an empty name rather than failing.
std::string SpClassName(files::tSpClass c) {
  const size_t i = static_cast<size_t>(c);
  return i < files::SpClassNames.size() ? std::string(files::SpClassNames[i]) : std::string();
}

// "Label:\tfile\tmin\tuS" of one row: the slot's name and the click's time.
std::string RowStart(const char* label, const files::TFileRec& f) {
  // The uS column holds the raw FiveMuSec count, unlike the memo line below, which multiplies it
  // by 5.
  return std::string(label) + "\t" + f.ShortName + "\t" + files::MinuteToDateTimeText(f.NrTime.Mn) + "\t" +
         S(f.NrTime.FiveMuSec);
}

}  // namespace

std::vector<std::string> CycleListLines(const tWaveBuild& b) {
  std::vector<std::string> lines{"IPI\tSPL"};
  // Only the first Listed cycles are printed, the ones actually built, not every valid entry of
  // Cycles.
  for (int32_t j = 0; j < b.Listed; ++j) {
    const files::tWavePoint& c = b.Cycles[static_cast<size_t>(j)];
    lines.push_back(S(c.IPI) + "\t" + S(c.SPL));
  }
  return lines;
}

std::vector<std::string> ClickMemoLines(const files::TFileRec& f) {
  const files::tClk& k = f.NrClk;
  // A click with no time-domain frequency has no mean period either.
  const int32_t meanIPI = k.ClkKHZinUse == 0 ? 0 : 4000 / k.ClkKHZinUse;
  return {
      f.ShortName,
      "Time: Minute              \t" + files::MinuteToDateTimeText(f.NrTime.Mn),
      "Time: microsecs           \t" + S(int64_t{f.NrTime.FiveMuSec} * 5),
      "Number of cycles          \t" + S(k.Ncyc),
      "Highest pk @ number       \t" + S(k.PkAt),
      "BW measure                 \t" + S(k.BW),
      "N of amplitude reversals \t" + S(k.AmpReversals),
      "IPI range 250ns units\t" + S(k.ClkIPIrange),
      "Mean IPI 250ns units\t" + S(meanIPI),
      "Species :   " + SpClassName(k.SpClass),
  };
}

std::vector<std::string> SpectrumMemoLines(const tWaveSpectrum& s, int32_t clkKHZinUse) {
  return {
      "",
      "FFT 3dB bandwidth          \t" + S(s.Width3dB),
      "FFT peak kHz               \t" + S(s.PeakKHz),
      "Time domain kHz            \t" + S(clkKHZinUse),
      "FFT samples (inc 0s)       \t" + S(s.FFTsampleN),
  };
}

std::string ClickRowHeader() {
  return "Click\tfile\tmin\tuS\tPk\tPk@\tnCyc\tClkKHZ\tFFTkHz\tendKHZ\tBW\tBW\tClkIPIrange\tAmpRev\tIPIp-1\tIPIp\tIPIp+1"
         "\tIPIp+2\tSpClass";
}

std::string ClickRow(const files::TFileRec& f, const tWaveSpectrum& s) {
  const files::tClk& k = f.NrClk;
  // The peak is rescaled by the click's kHz, with the flag set when the slot's PaDataVersion is
  // nonzero, and printed with one decimal.
  const float pk = files::ScaleAmplitudeByKHZ(f.YEBset.PaDataVersion != 0, k.ClkKHZpk, k.DisplayMaxPk);
  std::string row = RowStart("Click:", f) + "\t" + files::FormatFixed(pk, 1);
  // Follows the header's order: the first BW column is the spectrum's 3-dB width, the second the
  // click's own BW.
  for (const int64_t v : {int64_t{k.PkAt}, int64_t{k.Ncyc}, int64_t{k.ClkKHZinUse}, int64_t{s.PeakKHz},
                          int64_t{k.EndKHZ}, int64_t{s.Width3dB}, int64_t{k.BW}, int64_t{k.ClkIPIrange},
                          int64_t{k.AmpReversals}, int64_t{k.IPIpreMax}, int64_t{k.IPIatMax}, int64_t{k.IPIplus1},
                          int64_t{k.IPIplus2}})
    row += "\t" + S(v);
  return row + "\t" + SpClassName(k.SpClass);
}

std::string SpectrumRowHeader() {
  std::string h = "Spectrum\tfile\tmin\tuS";
  for (int32_t k = kFirstRowKHz; k <= kLastRowKHz; ++k) h += "\t" + S(k);
  return h;
}

std::string SpectrumRow(const files::TFileRec& f, const tWaveSpectrum& s) {
  std::string row = RowStart("Spectrum:", f);
  for (int32_t k = kFirstRowKHz; k <= kLastRowKHz; ++k) row += "\t" + S(s.WavSpectrum.at(static_cast<size_t>(k)));
  return row;
}

std::string WaveRowHeader(const tWaveBuild& b) {
  std::string h = "Wave\tfile\tmin\tuS";
  // Count + 1 columns, because the closing 0 at index Count is included; Count stays below 1400,
  // so the .at() calls in WaveRow stay in range.
  for (int32_t i = 0; i <= b.Count; ++i) h += "\t" + S(i);
  return h;
}

std::string WaveRow(const files::TFileRec& f, const tWaveBuild& b) {
  std::string row = RowStart("Wave:", f);
  for (int32_t i = 0; i <= b.Count; ++i) row += "\t" + S(b.WaveSamples.at(static_cast<size_t>(i)));
  return row;
}

}  // namespace analysis
