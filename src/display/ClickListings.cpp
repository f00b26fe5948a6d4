/*
 * Builds tab-separated rows from a slot's current click (NrClk and NrTime) and adds them to
 * ClipList. There are LK1 and LK3 rows, VN rows with optional species and VN3 columns, and
 * wave-detail rows listing cycle frequencies around the loudest cycle. Click and VN headers are
 * written only as the list's first line and only when spreadsheet headers are ticked. The wave
 * header is written whenever the list holds fewer than two lines.
 */
#include "display/ClickListings.h"

#include "display/DisplayOptions.h"
#include "files/FileSlot.h"
#include "files/LookupTables.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace display {

using namespace files;

namespace {

// Cells joined by tabs.
class tRow {
 public:
  explicit tRow(std::string first) : text_(std::move(first)) {}
  tRow& operator<<(std::string_view cell) {
    text_ += '\t';
    text_ += cell;
    return *this;
  }
  // Numbers enter as decimal text. int32 values go through the int64 overload, so both print the
  // same way.
  tRow& operator<<(int64_t n) { return *this << std::string_view(std::to_string(n)); }
  tRow& operator<<(int32_t n) { return *this << static_cast<int64_t>(n); }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

bool HeaderWanted() { return ClipList.Empty() && Ticked("IncludeSpreadsheetHeaders"); }

std::string TimeText(const TFileRec& f) { return MinuteToDateTimeText(f.NrTime.Mn); }
// FiveMuSec counts 5-microsecond steps, so 3 is written as 15.
int64_t MicroSeconds(const TFileRec& f) { return static_cast<int64_t>(f.NrTime.FiveMuSec) * 5; }

constexpr const char* kLk3Header =
    "time\tuS\tFband\tampPk\tcPmax\tPmin\tnCyc\tCycDvSPL\tMxCcyDvSPL\tClkKHZi\tendF\tFmin\tFmax\ttFclRangeAv\tcPkSum\tBW"
    "\tEnv1\tEnv2\tNinC\tcSlope\tUPsteps\tcDur\tCstat\tQn\tSpClass\tEncScore\tEncSpN\tTrain";

constexpr const char* kVnHeadings =
    "\tTime.Mn\tMn\tMuSec\tMaxPkLinear\tMaxPkExtrapolated\tRawPkminus1\tRawPk\tRawPkplus1\tMaxPkPascals\tAmpReversals"
    "\tPkAt\tnCyc\tClkKHZinUse\tClkKHZpk\tEndKHZ\tClkIPIrange\tclstr.cFmax\tclstr.cFmin\tclstr.cNall\tIPIbefore"
    "\tIPIpreMax\tIPIatMax\tIPIplus1 \tIPIplus2 \tNBHFindex\tBW\tTrnIDn\tTNv1Sp";

std::string_view SpClassText(tSpClass s) {
  // A class past the end of the names raises a range error instead of reading outside the table.
  if (s >= SpClassNames.size()) RaiseRangeError("species class");
  return SpClassNames[s];
}

// The cycles listed in a wave row: kHz@PkAmp is the 14th of the 29 cycle cells.
constexpr int kCyclesBeforePeak = 13;
constexpr int kCycleCells = 29;

}  // namespace

void AddLKClickListingRow(int FN) {
  TFileRec& f = Fs[FN];
  tClk& k = f.NrClk;
  const bool pascals = AmpDisplayType == taPascals;
  if (HeaderWanted()) {
    if (f.FileType == ftLK1)
      ClipList.Add(std::string("time\tuS\tClkKHZ\tendF\tnCyc\tBW\tNBHFindex\t") + (pascals ? "Pa" : "ampPk") + "\tTrain");
    else if (f.FileType == ftLK3)
      ClipList.Add(kLk3Header);
  }
  // The status column shows the record kind.
  k.ClkStatus = f.NRtypeN;
  // Record kinds 251 and above add no row, though ClkStatus has already been set.
  if (f.NRtypeN >= 251) return;
  if (f.FileType == ftLK1) {
    const std::string amp = pascals ? FormatFixed(k.DisplayMaxPk, 1) : std::to_string(k.MaxPkRaw);
    // The train cell is filled only for record kinds 5..127; any other kind leaves the cell empty.
    const bool train = f.NRtypeN >= 5 && f.NRtypeN <= 127;
    ClipList.Add((tRow(TimeText(f)) << MicroSeconds(f) << k.ClkKHZinUse << k.EndKHZ << k.Ncyc << k.BW << k.NBHFindex
                  << amp << (train ? std::to_string(f.NRtypeN) : std::string()))
                     .Take());
  } else if (f.FileType == ftLK3) {
    // The two Envelope cells split the byte into its low four bits and the rest, so 0x35 is
    // written as 5 and 3.
    ClipList.Add((tRow(TimeText(f)) << MicroSeconds(f) << k.BandN << k.MaxPkRaw << k.cPmax << k.Pmin << k.Ncyc
                  << k.cSlope << k.MxCycDvSPL << k.ClkKHZinUse << k.EndKHZ << k.Fmin << k.Fmax << k.tAvClstrKHZRange
                  << k.cPkSum << k.BW << (k.Envelope & 15) << k.Envelope / 16 << k.NinClstr << k.cSlope << k.UPsteps
                  << k.cDur << k.ClkStatus << k.Qn << SpClassText(k.SpClass) << k.EncScore << k.EncSpN << f.NRtypeN)
                     .Take());
  }
}

void AddVNClickListingRow(int FN) {
  // With ExportScores ticked, neither a VN row nor its header is added.
  if (Ticked("ExportScores")) return;
  const TFileRec& f = Fs[FN];
  const tClk& k = f.NrClk;
  if (HeaderWanted()) {
    std::string header = f.ShortName + kVnHeadings;
    if (f.FileHasEncSpecies) header += "\tThirdPartySp";
    if (f.VN3Version > 0) header += "\tsmoothedICI\trateSlope";
    ClipList.Add(std::move(header));
  }
  const float pascals = ScaleAmplitudeByKHZ(f.YEBset.PaDataVersion != 0, k.ClkKHZpk, k.DisplayMaxPk);
  tRow row(f.ShortNameV);
  row << TimeText(f) << f.NrTime.Mn << MicroSeconds(f) << k.MaxPkLinear << k.MaxPkExtrapolated << k.RawPkminus1
      << k.MaxPkRaw << k.RawPkplus1 << FormatFixed(pascals, 1) << k.AmpReversals << k.PkAt << k.Ncyc << k.ClkKHZinUse
      << k.ClkKHZpk << k.EndKHZ << k.ClkIPIrange << k.Clstr.cFmax << k.Clstr.cFmin << k.Clstr.cNall << k.IPIbefore
      << k.IPIpreMax << k.IPIatMax << k.IPIplus1 << k.IPIplus2 << k.NBHFindex << k.BW << k.TrnIDn
      << SpClassText(k.SpClass);
  // The species cell and the VN3 cells are added under the same conditions as their header
  // columns, so rows line up with the header.
  if (f.FileHasEncSpecies) {
    if (k.EncSpN == 0) {
      row << "Unclassed";
    } else {
      // A code that none of the file's species carries gets no cell.
      for (int s = 0; s <= 7; ++s)
        if (f.UserSpByteCode[s] == k.EncSpN) {
          row << f.UserSpNames[s];
          break;
        }
    }
  }
  // SmoothedICI5musecs is written in microseconds, counted in 5-microsecond steps.
  if (f.VN3Version > 0) row << static_cast<int64_t>(k.SmoothedICI5musecs) * 5 << k.ICIslope;
  ClipList.Add(row.Take());
}

void AddWaveDetailsHeader() {
  tRow row("File");
  for (int i = -kCyclesBeforePeak; i <= -1; ++i) row << "kHz" + std::to_string(i);
  row << "kHz@PkAmp";
  for (int i = 1; i <= kCycleCells - kCyclesBeforePeak - 1; ++i) row << "kHz" + std::to_string(i);
  row << "blank" << "IPIpreMax" << "IPIatMax" << "IPIplus1" << "IPIplus2" << "Ncyc" << "Pkat" << "ClkKHZ" << "Minute"
      << "MuSec";
  ClipList.Add(row.Take());
}

void AddWaveDetailsRow(int FN, int32_t MinIPI, int32_t MaxIPI) {
  if (ClipList.Count() < 2) AddWaveDetailsHeader();
  const TFileRec& f = Fs[FN];
  const tClk& k = f.NrClk;
  const tWaveArray& w = k.WavValsArr;
  // The loudest cycle of a usable period; the first when no cycle is loud at all.
  int p = 1;
  int32_t loudest = 0;
  // Only cycles 1..21 with IPI <= MaxIPI compete for loudest. A tie keeps the earlier cycle.
  for (int i = 1; i <= 21; ++i)
    if (w[i].IPI <= MaxIPI && w[i].SPL > loudest) {
      loudest = w[i].SPL;
      p = i;
    }
  // s is the nearest cycle at or before the peak whose IPI exceeds MaxIPI, or 1 when there is
  // none.
  int s = 1;
  for (int i = p; i >= 1; --i)
    if (w[i].IPI > MaxIPI) {
      s = i;
      break;
    }
  // Never more cycles before the peak than there are cells for: the peak stays under kHz@PkAmp.
  s = std::max(s, p - kCyclesBeforePeak);
  tRow row(f.ShortNameV);
  int cells = 0;
  // Example: with p = 10 and s = 4 there are 4 - 10 + 13 = 7 blank cells. Cycles 4..25 then fill
  // cells 7..28, which puts cycle 10 in cell 13, the kHz@PkAmp column.
  for (; cells < s - p + kCyclesBeforePeak; ++cells) row << "";
  for (int cycle = s; cells < kCycleCells; ++cycle, ++cells) {
    // A cycle is listed only when it is at most 21 and its IPI lies between max(0, MinIPI) and the
    // smaller of MaxIPI and 255. Any other position gives an empty cell.
    const bool listed = cycle <= 21 && w[cycle].IPI >= std::max(0, MinIPI) && w[cycle].IPI <= MaxIPI && w[cycle].IPI <= 255;
    row << (listed ? std::to_string(KHZfromIPI[w[cycle].IPI]) : std::string());
  }
  row << "" << k.IPIpreMax << k.IPIatMax << k.IPIplus1 << k.IPIplus2 << k.Ncyc << k.PkAt << k.ClkKHZinUse << TimeText(f)
      << MicroSeconds(f);
  ClipList.Add(row.Take());
}

}  // namespace display
