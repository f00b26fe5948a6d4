// What the Analysis page shows of a file summary: result texts, the clipboard table, the class
// bars and the charts.

#include "analysis/FileSummary.h"

#include "files/Rounding.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"

#include <algorithm>

namespace analysis {

using files::FormatFixed;
using files::FormatUpToOneDecimal;
using files::IntToStrThousands;
using files::MinutesToDurationText;
using files::TFileRec;
using platform::Color;
using platform::Rgb;

namespace {

std::string Str(int64_t v) { return std::to_string(v); }

// A file type above ftVN2 counts as a train file; ClassBars and SummaryCharts both use this test
// to decide whether class bars and train charts get filled.
bool TrainFile(const TFileRec& f) { return f.FileType > files::ftVN2; }

// Over 20 the rounded whole number, else the given form of the value.
template <class Small>
std::string RateText(double v, Small small) {
  // Half-even rounding applies above 20, so 20.5 gives 20 and 21.5 gives 22; at 20 or below, the
  // caller's formatter keeps the decimals.
  return v > 20 ? IntToStrThousands(files::RoundHalfEven(v)) : small(v);
}

void AddDurationTexts(std::vector<tLabelText>& t, const tFileSummary& s) {
  t.push_back({"FileTimeOnLbl", "File duration analysed: " + MinutesToDurationText(s.MinutesAnalysed)});
  std::string running = "Acoustic duration: " + MinutesToDurationText(s.MinutesOn);
  // The share is a truncated integer percent, taken in 64 bits so the product by 100 cannot
  // overflow: 90 on-minutes of 1000 analysed gives 9%. With no analysed minutes the share is left
  // off.
  if (s.MinutesAnalysed > 0) running += " (" + Str(int64_t{s.MinutesOn} * 100 / s.MinutesAnalysed) + "%)";
  t.push_back({"RunningTimeLbl", running});
}

tLabelText ClickTotalText(const tFileSummary& s, const TFileRec& f, const tSummaryTextContext& ctx) {
  // The text reads "in selected time" when the file's logged minutes reach past the display range
  // on either side; for example, logged minutes 0..5000 with a range of 100..5000 count as part of
  // the file.
  const bool part = f.FirstLoggedMin < ctx.RangeStartMin || f.LastLoggedMin > ctx.RangeEndMin;
  return {"ClickTotalLbl", IntToStrThousands(s.TotalClicks) + (part ? " clicks in selected time" : " clicks found")};
}

std::string TruncatedText(int32_t truncated, int32_t per, const char* what, int32_t limit) {
  // The percent is an integer share of `per`. LK passes its on-minutes, which are at least 1 in
  // that branch, and VN passes analysed minutes floored at 1. For example, 30 truncated of 1200
  // with a limit of 500 gives "2% truncated  (30 @ 500)".
  return Str(int64_t{truncated} * 100 / per) + what + "  (" + Str(truncated) + " @ " + Str(limit) + ")";
}

std::string DpmText(int32_t dpm, int32_t minutes) {
  // Scales detection-positive minutes to a 1440-minute day: 60 DPM over 2880 minutes gives 30.00.
  // Both callers pass minutes of at least 1.
  return "DPM per day " + FormatFixed(dpm * 1440.0 / minutes, 4, 2) + " (" + Str(dpm) + ")";
}

std::vector<tLabelText> LkTexts(const tFileSummary& s, const TFileRec& f, const tSummaryTextContext& ctx) {
  // WavRecLbl is blanked here and again after the rates; the page writes texts in order, so the
  // later empty text is the one that stays.
  std::vector<tLabelText> t{{"WavRecLbl", ""}};
  AddDurationTexts(t, s);
  t.push_back({"CorVN1ClickTotalLbl", f.FileType > files::ftLK1 && f.LK3version > 1 && f.NloggedClx > 0
                                          ? "(" + IntToStrThousands(f.NloggedClx) + " clicks in LK1 file)"
                                          : ""});
  t.push_back(ClickTotalText(s, f, ctx));
  const int32_t on = s.MinutesOn;
  const int32_t limit = f.FileMinutecountLimit;
  // With no on-minute every rate would divide by zero, so the rate labels are blanked.
  // OneGbLastsLbl and MeanGLbl are not pushed in this case and so keep their old text.
  if (on < 1) {
    t.push_back({"ClxPerMinLbl", "Minutes ON = 0"});
    for (const char* name :
         {"ClxPerHourLbl", "ClxPerDayLbl", "TruncatedMinsLbl", "AnalysisDPMperDayLbl", "MeanDegCLbl"})
      t.push_back({name, ""});
  } else {
    // LK rates are per on-minute, unlike VN, which divides by analysed minutes.
    const double r = static_cast<double>(s.TotalClicks) / on;
    auto twoDecimals = [](double v) { return FormatFixed(v, 12, 2); };
    t.push_back({"ClxPerMinLbl", RateText(r, twoDecimals) + " clicks per fMin"});
    t.push_back({"ClxPerHourLbl", RateText(r * 60, twoDecimals) + " clicks per hour"});
    t.push_back({"ClxPerDayLbl", RateText(r * 1440, twoDecimals) + " clicks per day"});
    // Only LK1 files get this text. Integer clicks per on-minute, floored at 1, divides
    // 100,000,000 to give minutes: 50 clicks in 100 on-minutes counts as 1 per minute and so gives
    // 100,000,000 minutes.
    t.push_back({"OneGbLastsLbl", f.FileType == files::ftLK1
                                      ? "1GB lasts " + MinutesToDurationText(static_cast<int32_t>(
                                                           100'000'000 / std::max<int64_t>(1, s.TotalClicks / on)))
                                      : ""});
    std::string truncated;
    // LK3 files always show the share. Other LK files show it only when their per-minute limit is
    // below 99999; otherwise the label is emptied.
    if (f.FileType == files::ftLK3)
      truncated = TruncatedText(s.TruncatedMinutes, on, "% truncated in LK1", limit);
    else if (limit < 99999)
      truncated = TruncatedText(s.TruncatedMinutes, on, "% truncated", limit);
    t.push_back({"TruncatedMinsLbl", truncated});
    t.push_back({"AnalysisDPMperDayLbl", f.FileType == files::ftLK3 ? DpmText(s.DetectionPositiveMinutes, on) : ""});
    // Both means are integer and truncated. The temperature appears only when some on-minute
    // logged a non-zero value.
    t.push_back({"MeanDegCLbl", s.TemperatureLogged ? "Mean temp " + Str(s.TemperatureSum / on) + "C" : ""});
    t.push_back({"MeanGLbl", "Mean angle " + Str(s.AngleSum / on)});
  }
  // These labels are VN-only and are cleared for LK files.
  for (const char* name : {"WavRecLbl", "SonarMinutesLbl", "SedNoiseMinutesLbl", "WUTSriskMinutesLbl"})
    t.push_back({name, ""});
  t.push_back({"ClickFiltersInForceEdit", ctx.ClickFilters});
  t.push_back({"TrainFiltersInForceEdit", f.FileType == files::ftLK3
                                              ? ctx.TrainFilters
                                              : "Train filters: File is a LK1 file - no trains defined"});
  return t;
}

std::string MinutesShare(const char* what, int32_t minutes, int32_t of) {
  return what + FormatUpToOneDecimal(minutes * 100.0 / of) + "%  (" + Str(minutes) + ")";
}

std::vector<tLabelText> VnTexts(const tFileSummary& s, const TFileRec& f, const tSummaryTextContext& ctx) {
  std::vector<tLabelText> t;
  AddDurationTexts(t, s);
  // Both divisors are floored at 1, so a VN file with no minutes still gets rate texts of 0
  // instead of the blanks LK shows.
  const int32_t on = std::max(1, s.MinutesOn);
  const int32_t analysed = std::max(1, s.MinutesAnalysed);
  // VN2 files and later show the VN1 click count. VN1 files get 19 spaces rather than an empty
  // text.
  t.push_back({"CorVN1ClickTotalLbl", f.FileType > files::ftVN1
                                          ? "(" + IntToStrThousands(f.NclxInVN1file) + " clicks in VN1 file)"
                                          : std::string(19, ' ')});
  t.push_back(ClickTotalText(s, f, ctx));
  // VN rates are per analysed minute, not per on-minute.
  const double v = static_cast<double>(s.TotalClicks) / analysed;
  t.push_back({"ClxPerMinLbl", RateText(v, FormatUpToOneDecimal) + " clicks per Min"});
  t.push_back({"ClxPerHourLbl", RateText(v * 60, FormatUpToOneDecimal) + " clicks per hour"});
  // The per-day rate keeps one fixed decimal in a 12-wide field, while the per-minute and per-hour
  // rates use FormatUpToOneDecimal.
  t.push_back({"ClxPerDayLbl", RateText(v * 1440, [](double x) { return FormatFixed(x, 12, 1); }) + " clicks per day"});
  t.push_back({"WavRecLbl", "Clx + waveforms " +
                                FormatUpToOneDecimal(s.WaveClicks * 100.0 / std::max<int64_t>(1, s.TotalClicks)) +
                                "%  (" + IntToStrThousands(s.WaveClicks) + ")"});
  // Sonar, noise and WUTSrisk minutes are shown as shares of analysed minutes, with one decimal at
  // most.
  t.push_back({"SonarMinutesLbl", MinutesShare("Sonar mins ", s.SonarMinutes, analysed)});
  t.push_back({"SedNoiseMinutesLbl", MinutesShare("Noise source mins ", s.NoiseMinutes, analysed)});
  t.push_back({"WUTSriskMinutesLbl", MinutesShare("WUTSrisk mins ", s.WUTSriskMinutes, analysed)});
  t.push_back({"ClickFiltersInForceEdit", ctx.ClickFilters});
  if (f.FileType == files::ftVN1) {
    // A 32 GB card holds 2^31 records of 16 bytes.
    const double years = 2'147'483'648.0 / (365.0 * std::max<int64_t>(1, s.TotalClicks / on * 1440));
    t.push_back({"OneGbLastsLbl", "32GB lasts " + FormatFixed(years, 4, 2) + "yrs"});
    // The VN1 truncated share is taken over analysed minutes, whereas LK uses on-minutes.
    t.push_back({"TruncatedMinsLbl", TruncatedText(s.TruncatedMinutes, analysed, "% truncated", f.FileMinutecountLimit)});
    t.push_back({"TrainFiltersInForceEdit", "Train filters: File is a VN1 file - no trains defined"});
    t.push_back({"AnalysisDPMperDayLbl", ""});
  } else {
    t.push_back({"OneGbLastsLbl", ""});
    // For VN2 and later this label shows the minutes-off setting instead of a truncated share.
    t.push_back({"TruncatedMinsLbl", "MinsOFFbetweenMinsON = " + Str(f.TDAminsOFFbetweenON)});
    t.push_back({"TrainFiltersInForceEdit", ctx.TrainFilters});
    t.push_back({"AnalysisDPMperDayLbl", DpmText(s.DetectionPositiveMinutes, analysed)});
  }
  t.push_back({"MeanDegCLbl", s.TemperatureLogged
                                  ? "Mean temp " + FormatFixed(static_cast<double>(s.TemperatureSum) / on, 15, 1) + "C"
                                  : ""});
  t.push_back({"MeanGLbl", "Mean angle " + Str(s.AngleSum / on)});
  // The share of IPI-rising clicks is rounded half-even to a whole percent: 3 of 8 clicks is
  // 37.5%, which gives 38%.
  t.push_back({"IPIrisingCountLbl",
               s.IPIrisingClicks > 0
                   ? "IPI^ " +
                         IntToStrThousands(files::RoundHalfEven(static_cast<double>(s.IPIrisingClicks) /
                                                                static_cast<double>(s.TotalClicks) * 100)) +
                         "%"
                   : "IPI^ 0"});
  return t;
}

// ---- The table.

template <class Counts>
std::string HistogramRow(const char* label, const Counts& h, int from, int to) {
  std::string row = label;
  // Writes tab-separated counts for bins from..to inclusive. Callers keep these bins inside the
  // container: 257 bins, or 2001 for Rate.
  for (int i = from; i <= to; ++i) row += "\t" + Str(h[static_cast<std::size_t>(i)]);
  return row;
}

// The quality and class columns of a train file: by encounter species or by species class.
void AddClassColumns(std::vector<std::string>& lines, const tFileSummary& s, const std::string& name, bool encSpInUse,
                     const files::CheckedArray<files::tLocalSpRec, 0, 6>& localSp) {
  // The header names the quality columns Hi, Mod, Lo and ?, so the data walks Quality from index 3
  // down to 0. Both rows end with Unclass, filled from slot 0 in the encounter branch and from
  // spUNX in the species branch.
  std::string header = "File\tHi\tMod\tLo\t?\t";
  std::string data = name;
  for (int q = 3; q >= 0; --q) data += "\t" + Str(s.Quality[static_cast<std::size_t>(q)]);
  if (encSpInUse) {
    for (int k = 1; k <= 6; ++k) {
      // Header cells take every slot's name, including an empty one, so the column count stays
      // fixed at six.
      header += localSp[k].LocalSpStr + "\t";
      data += "\t" + Str(s.EncounterSpecies[static_cast<std::size_t>(k)]);
    }
    data += "\t" + Str(s.EncounterSpecies[0]);
  } else {
    header += "NBHF\totherCet\tSonar\t";
    // The order HP, DOL, SON, UNX matches the header's NBHF, otherCet, Sonar and the closing
    // Unclass.
    for (files::tSpClass c : {files::spHP, files::spDOL, files::spSON, files::spUNX}) data += "\t" + Str(s.Species[c]);
  }
  lines.push_back(header + "Unclass");
  lines.push_back(data);
}

// The charts' fixed parts, in the page's order.
struct tChartSpec {
  const char* Name;
  bool Automatic;
  int32_t AxisMin, AxisMax, LabelStep;
  Color Background;
};
// This order is the order of EmptySummaryCharts' result. OpThreshChart alone has an automatic
// axis, and its range is left at 0..0.
constexpr tChartSpec kCharts[] = {
    {"KHZchart", false, 1, 160, 20, platform::clBlack},   {"EndKHzChart", false, 1, 160, 20, platform::clBlack},
    {"SPLChart", false, 0, 255, 20, platform::clWhite},   {"NcycChart", false, 0, 31, 5, platform::clWhite},
    {"BWchart", false, 0, 31, 10, platform::clWhite},     {"NinTrainChart", false, 0, 128, 20, platform::clWhite},
    {"PRFlowChart", false, 1, 200, 25, platform::clWhite}, {"PRFhiChart", false, 200, 1200, 200, platform::clWhite},
    {"OpThreshChart", true, 0, 0, 1, platform::clWhite},
};

tBarChart EmptyChart(const tChartSpec& spec) {
  return {.AutomaticAxis = spec.Automatic, .AxisMin = spec.AxisMin, .AxisMax = spec.AxisMax,
          .LabelStep = spec.LabelStep, .Background = spec.Background, .Bars = {}};
}

template <class Counts, class Colour>
void AddBars(tBarChart& chart, const Counts& h, int from, int to, Colour colour) {
  // Bar i carries h[i] and colour(i). The span from..to must lie inside h and, for KhzColour,
  // inside KhzColours.
  for (int i = from; i <= to; ++i) chart.Bars.push_back({i, static_cast<int64_t>(h[static_cast<std::size_t>(i)]), colour(i)});
}

auto Plain(Color c) {
  // Gives a single-colour chart a colour function that ignores the bin.
  return [c](int) { return c; };
}
Color KhzColour(int bin) { return files::KhzColours[bin]; }

int BarWidth(int64_t n, int64_t most, double scale) {
  // The width is n/most of 80 pixels times scale, rounded half-even and at least 1. With most 400
  // and scale 1, n 200 gives 40, while n 1 gives 0.2, which rounds to 0 and is raised to 1.
  return static_cast<int>(
      std::max<int64_t>(1, files::RoundHalfEven(static_cast<double>(n) * 80 * scale / static_cast<double>(most))));
}

// Widths by the rule of the class bars: a bar of a count above 0 gets its share of 80 pixels of
// the designed page.
void AddWidths(tClassBars& bars, const std::vector<std::pair<const char*, int64_t>>& counts, int64_t most,
               double scale) {
  // When no count is positive, no width is set, which also avoids dividing by zero.
  if (most <= 0) return;
  for (const auto& [name, n] : counts)
    if (n > 0) bars.Shapes.push_back({name, BarWidth(n, most, scale), std::nullopt});
}

}  // namespace

std::vector<tLabelText> SummaryTexts(const tFileSummary& s, const TFileRec& f, const tSummaryTextContext& ctx) {
  return s.Generation == tGeneration::LK ? LkTexts(s, f, ctx) : VnTexts(s, f, ctx);
}

tSummaryTable SummaryTable(const tFileSummary& s, const TFileRec& f, bool encSpInUse,
                           const files::CheckedArray<files::tLocalSpRec, 0, 6>& localSp) {
  tSummaryTable table;
  // LK3 files get only the class columns. Other LK files put just their name on the clipboard and
  // send the histograms to the memo.
  if (s.Generation == tGeneration::LK) {
    if (f.FileType == files::ftLK3) {
      AddClassColumns(table.ClipboardLines, s, f.ShortName, encSpInUse, localSp);
    } else {
      table.ClipboardLines.push_back(f.ShortName);
      table.MemoLines = {HistogramRow("Freq 20-160", s.KHZ, 2, 256), HistogramRow("Ncyc 1-31", s.Ncyc, 1, 31),
                         HistogramRow("SPL 0-255/4", s.SPL, 2, 255), HistogramRow("PRFcat 0-256", s.Rate, 2, 256),
                         HistogramRow("NinTrain 0-400", s.NinTrain, 2, 128)};
    }
    return table;
  }
  // VN files with a VN3Version above 0 put the class columns first under ShortNameV. Every VN file
  // then gets its name and six histogram rows; its SPL row spans 0..256, against LK's 2..255.
  if (f.VN3Version > 0) AddClassColumns(table.ClipboardLines, s, f.ShortNameV, encSpInUse, localSp);
  table.ClipboardLines.push_back(f.ShortName);
  for (std::string row : {HistogramRow("Freq 20-160", s.KHZ, 2, 256), HistogramRow("Ncyc 1-31", s.Ncyc, 1, 31),
                          HistogramRow("BW 0-31", s.BW, 0, 31), HistogramRow("SPL/4    ", s.SPL, 0, 256),
                          HistogramRow("PRFcat 0-256", s.Rate, 2, 256), HistogramRow("NinTrain 0-128", s.NinTrain, 2, 128)})
    table.ClipboardLines.push_back(std::move(row));
  return table;
}

std::vector<std::string> SummaryClipLines(const tFileSummary& s, const TFileRec& f, bool encSpInUse,
                                          const files::CheckedArray<files::tLocalSpRec, 0, 6>& localSp) {
  std::vector<std::string> lines;
  // Only VN3 files list per-class counts: quality from high to unknown, then species, with each
  // block followed by an empty line.
  if (s.Generation == tGeneration::VN && f.FileType == files::ftVN3) {
    const char* const quality[] = {"Q ?\t", "Q Lo\t", "Q Mod\t", "Q Hi\t"};
    for (int q = 3; q >= 0; --q) lines.push_back(quality[q] + Str(s.Quality[static_cast<std::size_t>(q)]));
    lines.emplace_back();
    if (encSpInUse) {
      // Unlike the table header, empty slot names are skipped here.
      for (int k = 1; k <= 6; ++k)
        if (!localSp[k].LocalSpStr.empty())
          lines.push_back(localSp[k].LocalSpStr + "\t" + Str(s.EncounterSpecies[static_cast<std::size_t>(k)]));
      lines.push_back("unclassed\t" + Str(s.EncounterSpecies[0]));
    } else {
      // This order (NBHF, Dolphin, Unclass, Sonar) differs from the table's column order and adds
      // a total.
      lines.push_back("NBHF\t" + Str(s.Species[files::spHP]));
      lines.push_back("Dolphin\t" + Str(s.Species[files::spDOL]));
      lines.push_back("Unclass\t" + Str(s.Species[files::spUNX]));
      lines.push_back("Sonar\t" + Str(s.Species[files::spSON]));
      lines.push_back("total\t" + Str(s.TotalClicks));
    }
    lines.emplace_back();
  }
  // The Vorn texts count a file without on-minutes as one on-minute; so does this line.
  lines.push_back("On Mins\t" + Str(s.Generation == tGeneration::VN ? std::max(1, s.MinutesOn) : s.MinutesOn));
  return lines;
}

tClassBars ClassBars(const tFileSummary& s, const TFileRec& f, bool encSpInUse,
                     const files::CheckedArray<files::tLocalSpRec, 0, 6>& localSp, double scale) {
  tClassBars bars;
  const char* const species[] = {"Shape53", "Shape54", "Shape55", "Shape56", "Shape57", "Shape58"};
  // For a non-train file, LK zeroes the species widths and blanks the captions, while VN leaves
  // every shape and caption as it is.
  if (!TrainFile(f)) {
    if (s.Generation == tGeneration::LK) {
      for (const char* name : species) bars.Shapes.push_back({name, 0, std::nullopt});
      bars.Shapes.push_back({"AnalysisUnclassedShape", 0, std::nullopt});
      for (const char* name : {"T5", "T6", "T7", "T8", "T9", "T10"}) bars.Captions.push_back({name, ""});
    }
    return bars;
  }
  const auto& q = s.Quality;
  // The largest count is taken over quality entries 0..3 only. If it is zero, the quality shapes
  // keep both their colour and their width.
  const int64_t mostQ = *std::max_element(q.begin(), q.begin() + 4);
  if (mostQ > 0) {
    bars.Shapes = {{"Shape49", std::nullopt, platform::clRed}, {"Shape50", std::nullopt, platform::clYellow},
                   {"Shape51", std::nullopt, Rgb(70, 130, 0)}, {"Shape52", std::nullopt, platform::clWhite}};
    AddWidths(bars, {{"Shape49", q[3]}, {"Shape50", q[2]}, {"Shape51", q[1]}, {"Shape52", q[0]}}, mostQ, scale);
  }
  const char* const captions[] = {"T5", "T6", "T7", "T8", "T9", "T10"};
  if (encSpInUse) {
    for (int k = 1; k <= 6; ++k) {
      // A caption shows its slot name only when the slot's EncSpByte is positive, but the shape
      // takes the slot's colour regardless.
      bars.Captions.push_back({captions[k - 1], localSp[k].EncSpByte > 0 ? localSp[k].LocalSpStr : ""});
      bars.Shapes.push_back({species[k - 1], std::nullopt, localSp[k].Colour});
    }
    const auto& e = s.EncounterSpecies;
    std::vector<std::pair<const char*, int64_t>> counts;
    for (int k = 1; k <= 6; ++k) counts.push_back({species[k - 1], e[static_cast<std::size_t>(k)]});
    counts.push_back({"AnalysisUnclassedShape", e[0]});
    // The scale runs over all seven encounter counts, including unclassed, so the longest bar of
    // the seven gets the full width.
    AddWidths(bars, counts, *std::max_element(e.begin(), e.end()), scale);
  } else {
    for (const auto& [name, text] : {std::pair{"T5", "NBHF"}, {"T6", "dolphin"}, {"T7", "sonar"}, {"T8", ""},
                                     {"T9", ""}, {"T10", ""}})
      bars.Captions.push_back({name, text});
    // Only three species shapes are recoloured here; the unclassed shape keeps its colour and gets
    // only a width.
    bars.Shapes.push_back({"Shape53", std::nullopt, Rgb(93, 30, 255)});
    bars.Shapes.push_back({"Shape54", std::nullopt, Rgb(225, 140, 0)});
    bars.Shapes.push_back({"Shape55", std::nullopt, platform::clMaroon});
    const auto& sp = s.Species;
    AddWidths(bars,
              {{"Shape53", sp[files::spHP]}, {"Shape54", sp[files::spDOL]}, {"AnalysisUnclassedShape", sp[files::spUNX]},
               {"Shape55", sp[files::spSON]}},
              *std::max_element(sp.begin(), sp.begin() + 6), scale);
  }
  return bars;
}

std::vector<tNamedChart> EmptySummaryCharts() {
  std::vector<tNamedChart> charts;
  for (const tChartSpec& spec : kCharts) charts.push_back({spec.Name, EmptyChart(spec)});
  return charts;
}

std::vector<tNamedChart> SummaryCharts(const tFileSummary& s, const TFileRec& f) {
  std::vector<tNamedChart> charts = EmptySummaryCharts();
  // Looks a chart up by name. Every name used below appears in kCharts, so find_if finds a chart
  // for each of them.
  auto chart = [&](std::string_view name) -> tBarChart& {
    return std::find_if(charts.begin(), charts.end(), [&](const tNamedChart& c) { return c.Name == name; })->Chart;
  };
  const bool vorn = s.Generation == tGeneration::VN;
  // The kHz charts colour each bin from KhzColours, and the other charts use one colour each. LK
  // files leave EndKHzChart empty.
  AddBars(chart("KHZchart"), s.KHZ, 0, 160, KhzColour);
  if (vorn) AddBars(chart("EndKHzChart"), s.EndKHZ, 0, 160, KhzColour);
  AddBars(chart("SPLChart"), s.SPL, 0, 255, Plain(Rgb(225, 140, 0)));
  AddBars(chart("NcycChart"), s.Ncyc, 0, 31, Plain(platform::clBlue));
  AddBars(chart("BWchart"), s.BW, 0, 31, Plain(platform::clNavy));
  // Deadband bins 0..8 are drawn only for VN files whose YEBset has SteeperStepping; otherwise
  // OpThreshChart stays empty.
  if (vorn && f.YEBset.SteeperStepping) AddBars(chart("OpThreshChart"), s.Deadband, 0, 8, Plain(platform::clRed));
  if (TrainFile(f)) {
    AddBars(chart("NinTrainChart"), s.NinTrain, 0, 128, Plain(platform::clGreen));
    const Color rate = vorn ? platform::clRed : platform::clTeal;
    // The rate histogram is split over two charts, bins 0..200 and 201..1200: red for VN, teal for
    // LK.
    AddBars(chart("PRFlowChart"), s.Rate, 0, 200, Plain(rate));
    AddBars(chart("PRFhiChart"), s.Rate, 201, 1200, Plain(rate));
  }
  return charts;
}

}  // namespace analysis
