#pragma once
// File statistics of one open data file over the display range: one pass over the slot's records
// with the filters in force gathers counts and histograms (tFileSummary); builders turn them into
// the Analysis page's texts, its clipboard table, its class bars and its nine bar charts. The two
// logger generations share the pass and differ only where the rules below say so.

#include "analysis/BarChart.h"
#include "files/CheckedArray.h"
#include "files/FileSlot.h"
#include "files/SpeciesTable.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace analysis {

enum class tGeneration { LK, VN };

using tHistogram = std::array<int64_t, 257>;

struct tFileSummary {
  tGeneration Generation = tGeneration::VN;
  int32_t MinutesAnalysed = 0;  // minute records passed, and the last, open minute
  int32_t MinutesOn = 0;
  int64_t TotalClicks = 0;
  int32_t DetectionPositiveMinutes = 0;  // train files: minutes with a counted click
  int32_t TruncatedMinutes = 0;
  int64_t TemperatureSum = 0;  // over the on-minutes
  int64_t AngleSum = 0;
  bool TemperatureLogged = false;  // an on-minute had a temperature other than 0
  // Train files only (the clicks of other files carry no classes).
  std::array<int64_t, 9> Quality{};           // by Qn
  std::array<int64_t, 9> Species{};           // by SpClass
  std::array<int64_t, 7> EncounterSpecies{};  // 0 unclassed, k the species slot k
  tHistogram KHZ{}, EndKHZ{}, SPL{}, Ncyc{}, BW{}, NinTrain{};
  std::array<int64_t, 2001> Rate{};  // train click rate, clicks per second
  std::array<int32_t, 16> Deadband{};
  int32_t SonarMinutes = 0, NoiseMinutes = 0, WUTSriskMinutes = 0;
  int64_t WaveClicks = 0;
  int64_t IPIrisingClicks = 0;
  bool Stopped = false;  // the pass ended on the stop request: the counts are partial
};

// What one pass needs besides the slot's records.
struct tSummaryPass {
  tGeneration Generation = tGeneration::VN;
  int32_t MinuteLimit = 0;  // the logger's click limit a minute
  int32_t EndMinute = 0;    // a minute record beyond it ends the pass
  int32_t RangeStartMin = 0;
  int32_t RangeEndMin = 0;
  int32_t ProgressStep = 0;  // minutes a progress step; 0 steps every minute
  bool CountClasses = false;  // train files: their clicks carry quality and species classes
  bool CountEncounterSpecies = false;
  std::array<int32_t, 7> EncounterCodes{};  // the codes of species slots 1..6 (0: free)
};

// The pass for slot FN of the generation, from the slot, the display range and the species slots.
tSummaryPass SummaryPassFor(int FN, tGeneration generation);

// How the pass keeps the window alive: Poll pumps and says whether to stop; Step is one of the
// progress bar's steps.
class tSummaryPacer {
 public:
  virtual ~tSummaryPacer() = default;
  virtual bool Poll() = 0;
  virtual void Step() = 0;
};

// Reads slot FN on from where it stands (at the range's first minute) and counts. A minute's
// own features come from the minute record that opens it; whether it was on, from the record that
// closes it (a VN record's PriorMinON; an LK record's FollowingMinON). Values beyond a
// histogram's last bin count in that bin.
tFileSummary AccumulateFileSummary(int FN, const tSummaryPass& pass, tSummaryPacer& pacer);

// ---- What the page shows.

struct tLabelText {
  const char* Name;  // a label or edit of the Analysis page
  std::string Text;
};

struct tSummaryTextContext {
  int32_t RangeStartMin = 0;
  int32_t RangeEndMin = 0;
  std::string ClickFilters;
  std::string TrainFilters;
};

// The result texts, in the order the page writes them; a control not named keeps its text.
std::vector<tLabelText> SummaryTexts(const tFileSummary& s, const files::TFileRec& f, const tSummaryTextContext& ctx);

// The summary table: the lines for the clipboard, and for LK1 and LK2 files the histogram rows
// for the Results memo instead.
struct tSummaryTable {
  std::vector<std::string> ClipboardLines;
  std::vector<std::string> MemoLines;
};
tSummaryTable SummaryTable(const tFileSummary& s, const files::TFileRec& f, bool encSpInUse,
                           const files::CheckedArray<files::tLocalSpRec, 0, 6>& localSp);
// The lines every run adds to the clip list after the table.
std::vector<std::string> SummaryClipLines(const tFileSummary& s, const files::TFileRec& f, bool encSpInUse,
                                          const files::CheckedArray<files::tLocalSpRec, 0, 6>& localSp);

// The bars of the quality and species classes: a shape's width and colour, a caption's text.
struct tShapeBar {
  const char* Name;
  std::optional<int> Width;  // none: the shape keeps its width
  std::optional<platform::Color> Colour;
};
struct tClassBars {
  std::vector<tShapeBar> Shapes;  // in order; shapes not named keep their width and colour
  std::vector<tLabelText> Captions;
};
// `scale`: the page's scale to the screen, which the bars follow as their captions do.
tClassBars ClassBars(const tFileSummary& s, const files::TFileRec& f, bool encSpInUse,
                     const files::CheckedArray<files::tLocalSpRec, 0, 6>& localSp, double scale);

// The nine charts, each with the bars the file gives it (none where it has none).
struct tNamedChart {
  const char* Name;
  tBarChart Chart;
};
std::vector<tNamedChart> SummaryCharts(const tFileSummary& s, const files::TFileRec& f);
// The nine charts with no bars.
std::vector<tNamedChart> EmptySummaryCharts();

}  // namespace analysis
