/*
 * Gathers and paints one 3-pixel column per slot on a minute screen. ResetColumnAccumulators seeds
 * the shared MinuteColumn from the minute record that begins a column. CollectColumn then reads
 * records, counting clicks into a histogram through ClickBin and minutes through MinuteMet, until
 * the next column's first minute. It paints a value bar, laid out by WalkValueBar and coloured by
 * ValueBarColour, or a stack of clicks per logging minute, and then the overlays.
 * ReadMinuteOptions fills MinuteOptions, which everything here reads.
 */
#include "display/MinuteColumns.h"

#include "display/ClickListings.h"
#include "display/Colours.h"
#include "display/DisplayOptions.h"
#include "display/MinuteOverlays.h"
#include "display/State.h"
#include "display/YScales.h"
#include "files/FileSlot.h"
#include "files/RecordStream.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"

#include <algorithm>
#include <cmath>

namespace display {

using namespace files;
using platform::Color;

namespace {

// An empty or inverted range, as a band with no usable height gives, draws nothing.
void FillColumn(int32_t x0, int32_t top, int32_t bottom, Color colour) {
  if (top >= bottom) return;
  platform::Canvas& canvas = F->GetCanvas();
  canvas.Brush.Style = platform::BrushStyle::Solid;
  canvas.Brush.Color = colour;
  canvas.FillRect({x0, top, x0 + 3, bottom});
}

int32_t ColumnX() { return DisplayLeft + 3 * MinuteColumn.ColumnIndex; }

Color Background() { return MinuteOptions.WhiteScreen ? platform::clWhite : platform::clBlack; }

// Black lines draw every class in one colour that stands out from the background.
Color LineColour() { return MinuteOptions.WhiteScreen ? platform::clBlack : platform::clWhite; }

void CountClick(int FN, TFileRec& f, tMinuteColumn& c) {
  ++f.ClicksInThisScreen;
  if (f.NrClk.HasWave) {
    ++f.WavsInThisScreen;
    if (f.PasteWavData && f.VORN) AddWaveDetailsRow(FN, MinuteOptions.MinIPI, MinuteOptions.MaxIPI);
  }
  ++c.TotalClicks;
  ++c.ClicksThisMinute;
  const int32_t bin = ClickBin(f);
  // Clicks with no bin (-1) still count in TotalClicks, so a value bar's heights are shares of all
  // clicks, binned or not.
  if (bin >= 0) ++c.Histogram[bin];
  if (f.PasteClkData) {
    if (f.VORN) {
      AddVNClickListingRow(FN);
    } else {
      AddLKClickListingRow(FN);
    }
  }
}

// A minute record: the column's logging minutes and minute features; the record of the next
// column's first minute ends the column.
void MinuteMet(const TFileRec& f, tMinuteColumn& c) {
  const tMinuteFeatureRec& m = f.MinuteRec;
  ++c.MinutesCounted;
  // A minute already counted through the last record's FollowingMinON is not counted twice.
  // Otherwise it counts when this record marks it on, or when clicks fell in it.
  if (!c.PrevFollowingMinON && (m.PriorMinON || c.ClicksThisMinute > 0)) ++c.MinutesOn;
  // The record that ends the column adds only to MinutesCounted and possibly the minute before it.
  // Its own features seed the next column in ResetColumnAccumulators.
  if (f.NrTime.Mn >= c.ColumnEndMin) {
    c.ColumnDone = true;
  } else {
    const tMinuteOptions& o = MinuteOptions;
    if (m.FollowingMinON) ++c.MinutesOn;
    if (f.ThisFileNotaRepeat) {
      if (o.ShowSonarRisk && m.MnSonarRiskBool) c.SonarRiskSeen = true;
      if (o.ShowSedNoise && m.SedNoiseRisk) c.SedNoiseSeen = true;
      if (o.ShowSightings && m.AnnotationCode > 0) c.AnnotationSeen = true;
      if (o.ShowTemps) c.TempSum += m.DegC;
      if (o.ShowDeadband) c.ThresholdSum += m.MinuteDeadband;
    }
    if (f.FileYaxisType == tyBatteryVoltage) {
      c.Bat1Min = std::min(c.Bat1Min, m.Bat1Vn);
      c.Bat2Min = std::min(c.Bat2Min, m.Bat2Vn);
    }
  }
  c.PrevFollowingMinON = m.FollowingMinON;
  c.ClicksThisMinute = 0;
}

void PaintValueBar(const TFileRec& f, const tMinuteColumn& c) {
  static tBarSegments segments;
  WalkValueBar(c.Histogram, c.TotalClicks, c.UsableBandHeight, segments);
  const int32_t x0 = ColumnX();
  for (int i = 0; i < segments.Count; ++i) {
    const tBarSegment& s = segments.Items[i];
    const Color colour = ColourOf(ValueBarColour(f.FileYaxisType, s.Bin, f.ColourOffset, f.ColourMult));
    FillColumn(x0, f.FileYbottom - s.To, f.FileYbottom - s.From, colour);
  }
}

// Clicks per logging minute, stacked class by class in the given order; a class is stacked only
// when it has more than one click.
template <class ColourOfBin>
void PaintStack(const TFileRec& f, const tMinuteColumn& c, std::initializer_list<int> bins, ColourOfBin colourOf) {
  const int32_t x0 = ColumnX();
  int32_t previousY = f.FileYbottom;
  int64_t cumulative = 0;
  Color colour = platform::clBlack;
  for (const int bin : bins) {
    // The colour is worked out for skipped bins too, so SpeciesColour can pass a colour on through
    // bins it leaves unchanged.
    colour = MinuteOptions.BlackLines ? LineColour() : colourOf(bin, colour);
    cumulative += c.Histogram[bin];
    // A skipped class's clicks stay in the running total. Example: bins 3, 2 and 1 holding 4, 1
    // and 6 clicks give a part for bin 3 up to 4 clicks' height, none for bin 2, and bin 1's part
    // from there up to 11 clicks' height.
    if (c.Histogram[bin] <= 1) continue;
    // The height is at least 2 pixels even in a lower band. CollectColumn paints a stack only when
    // MinutesOn > 0, so the division has a divisor.
    const int64_t h = std::max<int64_t>(
        2, std::min<int64_t>(c.UsableBandHeight, RoundHalfEven(CountScale * static_cast<double>(cumulative) / c.MinutesOn)));
    const int32_t top = f.FileYbottom - static_cast<int32_t>(h);
    FillColumn(x0, top, previousY, colour);
    previousY = top;
  }
}

Color QualityColour(int bin, Color) {
  switch (bin) {
    case 3: return KhzColours[30];
    case 2: return platform::Rgb(200, 200, 15);
    case 1: return platform::Rgb(70, 130, 0);
    default: return platform::clGray;
  }
}

// Without encounter species, the species classes of the files; other bins keep the colour before.
Color SpeciesColour(int bin, Color previous) {
  if (Filters.EncSpInUse) return bin == 0 ? platform::Rgb(150, 150, 150) : LocalSp[bin].Colour;
  switch (bin) {
    case spHP: return platform::Rgb(93, 30, 255);
    case spDOL: return platform::Rgb(225, 140, 0);
    case spUNX: return platform::clSilver;
    case spSON: return platform::clMaroon;
    default: return previous;
  }
}

int32_t EncounterSpeciesBin(int32_t encSpN) {
  // Species 0 keeps bin 0. Other values take the first local species 1 to 6 with that byte, and a
  // value matching none gives -1.
  if (encSpN == 0) return 0;
  for (int k = 1; k <= 6; ++k)
    if (LocalSp[k].EncSpByte == encSpN) return k;
  return -1;
}

}  // namespace

void ReadMinuteOptions() {
  MinuteOptions = {.WhiteScreen = Ticked("WhiteScreen"),
                   .BlackLines = Ticked("BlackLines"),
                   .ShowAngles = Ticked("ShowAnglesToVertical"),
                   .ShowTemps = Ticked("ShowTemps"),
                   .ShowDeadband = Ticked("ShowDeadband"),
                   .ShowSightings = Ticked("ShowSightings"),
                   .ShowSedNoise = Ticked("ShowSedNoise"),
                   .ShowSonarRisk = Ticked("ShowSonarRisk"),
                   .UseSmoothedICIs = Ticked("UseSmoothedICIs"),
                   .MinIPI = EditNumberOr("MinIPIforRawExportEdit", 27),
                   .MaxIPI = EditNumberOr("MaxIPIforRawExportEdit", 36)};
}

int32_t ClickBin(const TFileRec& f) {
  const tClk& k = f.NrClk;
  switch (f.FileYaxisType) {
    case tyAvFreq: return std::min(kLastHistogramBin, k.ClkKHZinUse);
    case tyNcyc: return std::min(255, k.Ncyc);
    // Values that start at 0 move up one bin, because WalkValueBar never paints bin 0.
    case tyBW: return k.BW + 1;
    case tyMaxPk: return f.VORN ? std::min(255, k.MaxPkLinear >> 1) : std::min(255, k.MaxPkRaw);
    case tyNBHFi: return k.NBHFindex + 1;
    case tyWUTSrisk: return k.tWUTSrisk + 1;
    case tyICIs:
    case tyPRFs:
      if (!f.VORN) return std::min(254, k.avPRF >> 1);
      // A smoothed interval becomes a rate: 1000 gives bin 200, and 500 gives 400, held at 254. An
      // interval under 1 gives no bin instead of dividing by zero.
      if (f.VN3Version > 0 && MinuteOptions.UseSmoothedICIs)
        return k.SmoothedICI5musecs < 1 ? -1 : std::min(254, 200'000 / k.SmoothedICI5musecs);
      return std::min(254, k.tAvPRF >> 1);
    case tyQClass: return k.Qn;
    case tySpClass: return Filters.EncSpInUse ? EncounterSpeciesBin(k.EncSpN) : k.SpClass;
    default: return -1;
  }
}

void ResetColumnAccumulators(int FN) {
  const TFileRec& f = Fs[FN];
  const tMinuteFeatureRec& m = f.MinuteRec;
  tMinuteColumn& c = MinuteColumn;
  // Only counts and flags are reset here. UsableBandHeight, ColumnIndex and ColumnEndMin stay as
  // the caller set them.
  c.Histogram.fill(0);
  c.TotalClicks = 0;
  c.ClicksThisMinute = 0;
  c.MinutesCounted = 0;
  c.ColumnDone = false;
  c.AnnotationSeen = false;
  // The starting record's following minute is the column's first, and through PrevFollowingMinON,
  // MinuteMet does not count it again.
  c.MinutesOn = m.FollowingMinON ? 1 : 0;
  c.PrevFollowingMinON = m.FollowingMinON;
  c.TempSum = m.DegC;
  c.ThresholdSum = m.MinuteDeadband;
  if (f.FileYaxisType == tyBatteryVoltage) {
    c.Bat1Min = m.Bat1Vn;
    c.Bat2Min = m.Bat2Vn;
  }
  if (f.ThisFileNotaRepeat) {
    c.SonarRiskSeen = m.MnSonarRiskBool;
    c.SedNoiseSeen = m.SedNoiseRisk;
    c.AnnotationSeen = m.AnnotationCode > 0;
  }
}

void CollectColumn(int FN) {
  TFileRec& f = Fs[FN];
  tMinuteColumn& c = MinuteColumn;
  const bool counting = f.FileYaxisType != tyBatteryVoltage;
  while (!c.ColumnDone) {
    ReadNextRecord(FN);
    // A slot that stops playing ends the column where it is, and what was gathered is painted.
    if (!f.InPlay) break;
    const int32_t kind = f.NRtypeN;
    if (kind < 184) {
      if (counting && f.NrClk.Ncyc > 0) CountClick(FN, f, c);
    } else if (kind == 254) {
      MinuteMet(f, c);
    } else if (kind == 255) {
      EndRecordInPlay[FN] = true;  // reported once, when the screen is done
      break;
    }
  }
  if (c.MinutesOn > 0)
    PaintColumn(FN);
  else
    PaintEmptyColumn(FN);
  if (f.ThisFileNotaRepeat) DrawColumnOverlays(FN);
}

void PaintColumn(int FN) {
  TFileRec& f = Fs[FN];
  tMinuteColumn& c = MinuteColumn;
  switch (f.FileYaxisType) {
    case tyQClass: PaintStack(f, c, {3, 2, 1, 0}, QualityColour); return;
    case tySpClass: PaintStack(f, c, {0, 1, 2, 3, 4, 5, 6}, SpeciesColour); return;
    case tyBatteryVoltage: return;  // the battery lines are overlays
    default: break;
  }
  // Few clicks, or a band without room for a bar (six files in a small window), show nothing.
  if (c.TotalClicks <= 5 || c.UsableBandHeight < 1) {
    FillColumn(ColumnX(), f.FileYbottom - c.UsableBandHeight, f.FileYbottom + 1, Background());
    return;
  }
  PaintValueBar(f, c);
  // The count line is drawn from this value.
  --c.TotalClicks;
}

void PaintEmptyColumn(int FN) {
  const TFileRec& f = Fs[FN];
  FillColumn(ColumnX(), f.FileYbottom - MinuteColumn.UsableBandHeight, f.FileYbottom + 1, platform::Rgb(4, 4, 4));
}

namespace {

// To the nearest, ties to even, as the program rounds; the values here are counts of clicks, far
// inside the range where the shared rounding would have to refuse them.
int64_t Nearest(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

}  // namespace

void WalkValueBar(const tHistogram& histogram, int64_t totalClicks, int32_t usableHeight, tBarSegments& out) {
  out.Count = 0;
  // G must be above zero, or T never exceeds K and the walk never moves on.
  if (totalClicks < 1 || usableHeight < 1) return;
  const double G = static_cast<double>(totalClicks) / usableHeight;  // clicks per pixel
  double T = G;                                                     // the count that ends the next part
  int64_t K = 0;                                                    // clicks of the bins walked
  int32_t b = 0, lastPainted = 0, t = 0, p = 0;
  while (b <= kLastHistogramBin) {
    // Bins are taken until their clicks reach T. Because ++b comes before the read, bin 0 is never
    // taken, and passing bin 256 paints the last part.
    while (T > static_cast<double>(K)) {
      if (++b > kLastHistogramBin) break;
      if (histogram[b] > 0) {
        K += histogram[b];
        t = b;
      }
    }
    // A part rises to (K + 1) / G pixels and takes the colour of t, its last bin with clicks.
    // Example: 10 clicks in 5 pixels give G = 2. Bin 40 with 6 clicks gives round(3.5) = 4, so the
    // part is {0, 4, 40}. T becomes 9, and bin 60 with 4 clicks makes K = 10 and round(5.5) = 6,
    // held at 5, so the part is {4, 5, 60}. The final pass adds nothing.
    if (b > lastPainted || b > kLastHistogramBin - 1) {
      const int32_t h = static_cast<int32_t>(
          std::min<int64_t>(usableHeight, Nearest(static_cast<double>(K + 1) / G)));
      if (h > p) out.Items[out.Count++] = {p, h, t};
      p = h;
      lastPainted = b;
    }
    // The next threshold lies above K, so each pass takes at least one bin.
    T = static_cast<double>(Nearest(static_cast<double>(K) + G) + 1);
  }
}

bool ValueBarColourScale(TYaxisType type, int32_t& colourOffset, int32_t& colourMult) {
  struct tScale {
    int32_t Offset, Mult;
  } s{};
  switch (type) {
    case tyAvFreq: s = {0, 1}; break;
    case tyNcyc: s = {20, 3}; break;
    case tyBW: s = {0, 5}; break;
    case tyMaxPk: s = {20, 0}; break;
    case tyNBHFi: s = {20, 8}; break;
    case tyWUTSrisk: case tyClstrN: s = {30, 20}; break;
    case tyICIs: case tyPRFs: s = {15, 1}; break;
    default: return false;
  }
  colourOffset = s.Offset;
  colourMult = s.Mult;
  return true;
}

tBarColour ValueBarColour(TYaxisType type, int32_t t, int32_t colourOffset, int32_t colourMult) {
  switch (type) {
    case tyNcyc: return {tColourTable::AmpStep, std::min(34, 2 * t)};
    case tyMaxPk: return {tColourTable::Khz, AmpColourIndex[std::min(500, t)]};
    case tyNBHFi: return {tColourTable::AmpStep, t == 0 ? 1 : std::min(33, 2 * t + 14)};
    default: {
      // The bin maps to kHz entry Mult × t + Offset, held at 220. With tyICIs's scale (15, 1), bin
      // 100 gives 115 and bin 254 gives 220.
      const int64_t i = static_cast<int64_t>(colourMult) * t + colourOffset;
      return {tColourTable::Khz, static_cast<int32_t>(std::min<int64_t>(220, i))};
    }
  }
}

Color ColourOf(tBarColour c) { return c.Table == tColourTable::AmpStep ? AmpStepColours[c.Index] : KhzColours[c.Index]; }

}  // namespace display
