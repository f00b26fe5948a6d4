/*
 * Builds the tab-separated table of the VN3 feature export for the file in slot 1: a header of the
 * ticked captions, then one line per file, minute, encounter chunk, train or click at the first
 * ticked level. BuildFeatureHeader picks the level and fills SelectedFeatures and HeaderLine.
 * BuildColumnList then maps each selected caption to its feature number. ExportOneVN3File walks
 * the file, computing features into shared records (FileTotals, CurMinRec, EncRecs, TrnList) and
 * handing each record to a Write…FeatureLine. Each of these goes through EmitLine, which calls one
 * value writer per mapped number, in list order. ExportStopped, set by Stop, the main window or a
 * full clipboard, ends the walks.
 */
#include "exports/ThirdPartyFeatureLines.h"

#include <algorithm>
#include <array>
#include <exception>
#include <new>

#include "exports/ThirdPartyExportWindow.h"
#include "exports/ThirdPartyFeatures.h"
#include "exports/ThirdPartyOutput.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/ProgressBar.h"
#include "files/RecordStream.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"
#include "files/TextHelpers.h"
#include "platform/Services.h"

namespace exports {

namespace {

using files::Fs;
using files::TFileRec;

// Every value, seek and read here is on file slot 1, Fs[1].
constexpr int kSlot = 1;
constexpr const char* kTab = "\t";

// The first value of every line, read once per run: the panel that holds its edit is disabled
// while the run goes on.
std::string gSpeciesLabel = "YourSpLabel";
// The feature number of each entry of SelectedFeatures; -1 for a caption not in ColumnList.
std::vector<int> gFeatureNumbers;

// One line of the table being built.
class tLine {
 public:
  // Each line starts with the species label, and every later value puts a tab before itself, so a
  // line never ends in a tab.
  tLine() : text_(gSpeciesLabel) {}
  void Int(int64_t v) {
    text_ += kTab;
    text_ += std::to_string(v);
  }
  void Text(std::string_view s) {
    text_ += kTab;
    text_ += s;
  }
  // Writes the first count entries of the array; the encounter PRF bins pass kPrfBins as the
  // count.
  template <size_t N>
  void Ints(const std::array<int64_t, N>& values, size_t count = N) {
    for (size_t k = 0; k < count; ++k) Int(values[k]);
  }
  // A name from a table, or the number itself when the table has no name for it.
  template <size_t N>
  void Named(int64_t v, const std::array<std::string_view, N>& names) {
    // Example with kQualityNames: 2 gives "mod", while 4 or -1 are written as "4" or "-1".
    if (v >= 0 && v < static_cast<int64_t>(N))
      Text(names[static_cast<size_t>(v)]);
    else
      Int(v);
  }
  const std::string& Str() const { return text_; }

 private:
  std::string text_;
};

// The context each level's values are taken from.
struct tFileCtx {
  // The contexts hold references only: each is built for one EmitLine call and must not outlive
  // the records it points at.
  const TFileRec& F;
  const tFileTotals& T;
};
struct tMinuteCtx {
  const TFileRec& F;
  const MinRec& M;
};
struct tEncounterCtx {
  const TFileRec& F;
  const EncRec& E;
};
struct tTrainCtx {
  const TFileRec& F;
  int32_t Chunk;
  const TrnRec& T;
};
struct tClickCtx {
  const TFileRec& F;
  int32_t Chunk;
  // TrnID and AmpPct are -1 for a click that no loaded train owns. N is the click's 1-based count
  // within its chunk, and InTrn is its count within its train.
  int32_t TrnID, N, InTrn, AmpPct;
  int64_t Interval;
  double PropEnc;
  float PropTrn;
};

// Captureless lambdas convert to these plain function pointers, which lets the value tables below
// be constexpr arrays.
template <class Ctx>
using tValue = void (*)(tLine&, const Ctx&);

constexpr std::array<std::string_view, 4> kQualityNames = {"echo", "lo", "mod", "hi"};
constexpr std::array<std::string_view, 5> kFragmentNames = {"EndFrag", "MidFrag", "StartFrag", "Full", "Unknown"};
constexpr std::array<std::string_view, 5> kClassNames = files::SpClassNames;

// LK1/LK3 and VN1/VN3 files have their own sources for sonar minutes and click counts; files of
// other types get "NA" for those features.
bool LiskFile(const TFileRec& f) { return f.FileType == files::ftLK1 || f.FileType == files::ftLK3; }
bool VornFile(const TFileRec& f) { return f.FileType == files::ftVN1 || f.FileType == files::ftVN3; }

// Intervals of 255 or more are no interval.
int64_t Ipi(int32_t v) { return v >= 255 ? 0 : v; }

// Each level's values in feature-number order (FeatureColumnOrder).
constexpr tValue<tFileCtx> kFileValues[] = {
    [](tLine& l, const tFileCtx& c) { l.Text(c.F.ShortName); },
    [](tLine& l, const tFileCtx& c) { l.Int(c.F.YEBset.YEBID); },
    [](tLine& l, const tFileCtx& c) { l.Text(c.F.Name); },
    [](tLine& l, const tFileCtx& c) { l.Text(c.F.YEBset.SiteCodeText); },
    [](tLine& l, const tFileCtx& c) { l.Text(c.F.YEBset.LatText); },
    [](tLine& l, const tFileCtx& c) { l.Text(c.F.YEBset.LongText); },
    [](tLine& l, const tFileCtx& c) { l.Text(c.F.YEBset.DeploymentDepthText); },
    [](tLine& l, const tFileCtx& c) { l.Int(c.F.YEBset.WaterDepth); },
    [](tLine& l, const tFileCtx& c) { l.Int(c.F.AvAngle); },
    [](tLine& l, const tFileCtx& c) { l.Int(c.F.AvDayTempRange); },
    [](tLine& l, const tFileCtx& c) { l.Int(c.F.FirstLoggedMin); },
    [](tLine& l, const tFileCtx& c) { l.Int(c.F.LastLoggedMin); },
    [](tLine& l, const tFileCtx& c) { l.Int(int64_t{c.F.LastLoggedMin} - c.F.FirstLoggedMin + 1); },
    [](tLine& l, const tFileCtx& c) { LiskFile(c.F) ? l.Int(c.F.FileNofSonarMins) : l.Text("NA"); },
    [](tLine& l, const tFileCtx& c) { l.Int(c.F.SedNoiseFrac); },
    [](tLine& l, const tFileCtx& c) { l.Int(c.F.nLandmarks); },
    [](tLine& l, const tFileCtx& c) { l.Int(c.T.NofNBHFTrns); },
    [](tLine& l, const tFileCtx& c) { l.Int(c.T.NofDolTrns); },
    [](tLine& l, const tFileCtx& c) { l.Int(c.T.NofSonarTrns); },
    [](tLine& l, const tFileCtx& c) { l.Int(c.T.NofOtherTrns); },
    [](tLine& l, const tFileCtx& c) { l.Int(c.T.NofNBHFClks); },
    [](tLine& l, const tFileCtx& c) { l.Int(c.T.NofDolClks); },
    [](tLine& l, const tFileCtx& c) { l.Int(c.T.NofSonarClks); },
    [](tLine& l, const tFileCtx& c) { l.Int(c.T.NofOtherClks); },
    [](tLine& l, const tFileCtx& c) {
      // Feature 24, "File N clicks in VN1": NloggedClx for LK1/LK3 files, NclxInVN1file for
      // VN1/VN3 files, and "NA" for any other type.
      if (LiskFile(c.F))
        l.Int(c.F.NloggedClx);
      else if (VornFile(c.F))
        l.Int(c.F.NclxInVN1file);
      else
        l.Text("NA");
    },
    [](tLine& l, const tFileCtx& c) { l.Int(c.F.NofWarnings); },
    [](tLine& l, const tFileCtx& c) { l.Int(c.T.NofEncs); },
    [](tLine& l, const tFileCtx& c) { l.Int(c.T.NofTrns); },
};

// Feature 9, "Min WUTs risk", is written as -1 for true and 0 for false. The bin features write
// every entry of their arrays.
constexpr tValue<tMinuteCtx> kMinuteValues[] = {
    [](tLine& l, const tMinuteCtx& c) { l.Text(c.F.ShortName); },
    [](tLine& l, const tMinuteCtx& c) { l.Int(c.M.MinN); },
    [](tLine& l, const tMinuteCtx& c) { l.Int(c.M.Angle); },
    [](tLine& l, const tMinuteCtx& c) { l.Int(c.M.temp); },
    [](tLine& l, const tMinuteCtx& c) { l.Int(c.M.Common.NofClks); },
    [](tLine& l, const tMinuteCtx& c) { l.Ints(c.M.Common.KHZbin); },
    [](tLine& l, const tMinuteCtx& c) { l.Ints(c.M.Common.Ncycbin); },
    [](tLine& l, const tMinuteCtx& c) { l.Int(c.M.SeaSonar1); },
    [](tLine& l, const tMinuteCtx& c) { l.Int(c.M.SeaSonar2); },
    [](tLine& l, const tMinuteCtx& c) { l.Int(c.M.WutsRisk ? -1 : 0); },
    [](tLine& l, const tMinuteCtx& c) { l.Int(c.M.NofTrns); },
    [](tLine& l, const tMinuteCtx& c) { l.Int(c.M.NofNBHFTrns); },
    [](tLine& l, const tMinuteCtx& c) { l.Int(c.M.NofDolTrns); },
    [](tLine& l, const tMinuteCtx& c) { l.Int(c.M.NofSonarTrns); },
    [](tLine& l, const tMinuteCtx& c) { l.Int(c.M.NofOtherTrns); },
    [](tLine& l, const tMinuteCtx& c) { l.Int(c.M.NofNBHFClks); },
    [](tLine& l, const tMinuteCtx& c) { l.Int(c.M.NofDolClks); },
    [](tLine& l, const tMinuteCtx& c) { l.Int(c.M.NofSonarClks); },
    [](tLine& l, const tMinuteCtx& c) { l.Int(c.M.NofOtherClks); },
};

// Feature 21 writes two values, the chunk number and the number of chunks. These fill the two
// header columns that AppendColumns makes for "Enc chunk N".
constexpr tValue<tEncounterCtx> kEncounterValues[] = {
    [](tLine& l, const tEncounterCtx& c) { l.Text(c.F.ShortName); },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.EncIDN); },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.Common.FirstM); },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.Common.LastM); },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.NofTrns); },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.Common.NofClks); },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.Common.NofPRF); },
    [](tLine& l, const tEncounterCtx& c) { l.Ints(c.E.Common.PRFarr, kPrfBins); },
    [](tLine& l, const tEncounterCtx& c) { l.Ints(c.E.Common.KHZbin); },
    [](tLine& l, const tEncounterCtx& c) { l.Ints(c.E.Common.Ncycbin); },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.NofNBHFTrns); },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.NofDolTrns); },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.NofSonarTrns); },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.NofOtherTrns); },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.NofNBHFClks); },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.NofDolClks); },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.NofSonarClks); },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.NofOtherClks); },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.Common.First5us); },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.Common.Last5us); },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.Common.length5us); },
    [](tLine& l, const tEncounterCtx& c) {
      l.Int(c.E.ChunkN);
      l.Int(c.E.NofChunks);
    },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.Common.AmpStart); },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.Common.AmpEnd); },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.Common.AmpMin); },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.Common.AmpMax); },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.Common.AmpRange); },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.Common.AmpAv); },
    [](tLine& l, const tEncounterCtx& c) { l.Int(c.E.Common.AmpDirection); },
};

// Feature 1, "Enc ID", is the 0-based chunk index plus one, so the first chunk is 1. Features 13,
// 19 and 20 write a name wherever the value indexes kClassNames, kQualityNames or kFragmentNames.
constexpr tValue<tTrainCtx> kTrainValues[] = {
    [](tLine& l, const tTrainCtx& c) { l.Text(c.F.ShortName); },
    [](tLine& l, const tTrainCtx& c) { l.Int(int64_t{c.Chunk} + 1); },
    [](tLine& l, const tTrainCtx& c) { l.Int(c.T.TrnID); },
    [](tLine& l, const tTrainCtx& c) { l.Int(c.T.Common.FirstM); },
    [](tLine& l, const tTrainCtx& c) { l.Int(c.T.Common.First5us); },
    [](tLine& l, const tTrainCtx& c) { l.Int(c.T.Common.NofClks); },
    [](tLine& l, const tTrainCtx& c) { l.Int(c.T.Common.TotalNofWeakKHZ); },
    [](tLine& l, const tTrainCtx& c) { l.Int(c.T.Common.TotalNofLoudKHZ); },
    [](tLine& l, const tTrainCtx& c) { l.Ints(c.T.Common.KHZbin); },
    [](tLine& l, const tTrainCtx& c) { l.Ints(c.T.Common.loudKHZbin); },
    [](tLine& l, const tTrainCtx& c) { l.Ints(c.T.Common.WkClkKHZbin); },
    [](tLine& l, const tTrainCtx& c) { l.Ints(c.T.Common.KHZtrendbin); },
    [](tLine& l, const tTrainCtx& c) { l.Ints(c.T.Common.Ncycbin); },
    [](tLine& l, const tTrainCtx& c) { l.Named(c.T.SpClass, kClassNames); },
    [](tLine& l, const tTrainCtx& c) { l.Int(c.T.MeankHz); },
    [](tLine& l, const tTrainCtx& c) { l.Int(c.T.MeanWeakkHz); },
    [](tLine& l, const tTrainCtx& c) { l.Int(c.T.MeanLoudkHz); },
    [](tLine& l, const tTrainCtx& c) { l.Int(c.T.Common.Last5us); },
    [](tLine& l, const tTrainCtx& c) { l.Int(c.T.Common.length5us); },
    [](tLine& l, const tTrainCtx& c) { l.Named(c.T.Quality, kQualityNames); },
    [](tLine& l, const tTrainCtx& c) { l.Named(c.T.FragmentType, kFragmentNames); },
    [](tLine& l, const tTrainCtx& c) { l.Int(c.T.Common.AmpStart); },
    [](tLine& l, const tTrainCtx& c) { l.Int(c.T.Common.AmpEnd); },
    [](tLine& l, const tTrainCtx& c) { l.Int(c.T.Common.AmpMin); },
    [](tLine& l, const tTrainCtx& c) { l.Int(c.T.Common.AmpMax); },
    [](tLine& l, const tTrainCtx& c) { l.Int(c.T.Common.AmpRange); },
    [](tLine& l, const tTrainCtx& c) { l.Int(c.T.Common.AmpAv); },
    [](tLine& l, const tTrainCtx& c) { l.Int(c.T.Common.AmpDirection); },
};

// Features 1 to 3, 5 and 26 to 29 come from the walk in WriteClickFeatureLines; the rest come from
// the click record in slot 1. Features 17 to 21 pass through Ipi, so 255 is written as 0 and 254
// as 254.
constexpr tValue<tClickCtx> kClickValues[] = {
    [](tLine& l, const tClickCtx& c) { l.Text(c.F.ShortName); },
    [](tLine& l, const tClickCtx& c) { l.Int(int64_t{c.Chunk} + 1); },
    [](tLine& l, const tClickCtx& c) { l.Int(c.TrnID); },
    [](tLine& l, const tClickCtx& c) { l.Int(c.N); },
    [](tLine& l, const tClickCtx& c) { l.Int(c.F.NrTime.FiveMuSec); },
    [](tLine& l, const tClickCtx& c) { l.Int(c.Interval); },
    [](tLine& l, const tClickCtx& c) { l.Int(c.F.NrClk.MaxPkLinear); },
    [](tLine& l, const tClickCtx& c) { l.Int(c.F.NrClk.RawPkminus1); },
    [](tLine& l, const tClickCtx& c) { l.Int(c.F.NrClk.PkAt); },
    [](tLine& l, const tClickCtx& c) { l.Int(c.F.NrClk.RawPkplus1); },
    [](tLine& l, const tClickCtx& c) { l.Int(c.F.NrClk.AmpReversals); },
    [](tLine& l, const tClickCtx& c) { l.Int(c.F.NrClk.Ncyc); },
    [](tLine& l, const tClickCtx& c) { l.Int(c.F.NrClk.ClkKHZpk); },
    [](tLine& l, const tClickCtx& c) { l.Int(c.F.NrClk.EndKHZ); },
    [](tLine& l, const tClickCtx& c) { l.Int(c.F.NrClk.ClkIPIrange); },
    [](tLine& l, const tClickCtx& c) { l.Int(c.F.NrClk.Clstr.cFmax); },
    [](tLine& l, const tClickCtx& c) { l.Int(c.F.NrClk.Clstr.cFmin); },
    [](tLine& l, const tClickCtx& c) { l.Int(Ipi(c.F.NrClk.IPIbefore)); },
    [](tLine& l, const tClickCtx& c) { l.Int(Ipi(c.F.NrClk.IPIpreMax)); },
    [](tLine& l, const tClickCtx& c) { l.Int(Ipi(c.F.NrClk.IPIatMax)); },
    [](tLine& l, const tClickCtx& c) { l.Int(Ipi(c.F.NrClk.IPIplus1)); },
    [](tLine& l, const tClickCtx& c) { l.Int(Ipi(c.F.NrClk.IPIplus2)); },
    [](tLine& l, const tClickCtx& c) { l.Int(c.F.NrClk.NBHFindex); },
    [](tLine& l, const tClickCtx& c) { l.Int(c.F.NrClk.BW); },
    [](tLine& l, const tClickCtx& c) { l.Int(c.F.NrTime.Mn); },
    [](tLine& l, const tClickCtx& c) { l.Named(c.F.NrClk.SpClass, kClassNames); },
    [](tLine& l, const tClickCtx& c) { l.Text(files::FormatGeneral(c.PropEnc)); },
    [](tLine& l, const tClickCtx& c) { l.Int(c.AmpPct); },
    [](tLine& l, const tClickCtx& c) { l.Text(files::FormatGeneral(static_cast<double>(c.PropTrn))); },
    [](tLine& l, const tClickCtx& c) { l.Int(c.InTrn); },
    [](tLine& l, const tClickCtx& c) { l.Int(c.F.NrClk.SmoothedICI5musecs); },
    [](tLine& l, const tClickCtx& c) { l.Int(c.F.NrClk.ICIslope); },
};

// Pins each value table to its level's feature count in ThirdPartyFeatureLevels.cpp. A feature
// added to one table must be added to the other at the same number.
static_assert(std::size(kFileValues) == 28 && std::size(kMinuteValues) == 19 && std::size(kEncounterValues) == 29 &&
              std::size(kTrainValues) == 28 && std::size(kClickValues) == 32);

// The selected values of one line, in list order, then the line out. A caption that is not in
// ColumnList gets no value.
template <class Ctx, size_t N>
void EmitLine(const tValue<Ctx> (&values)[N], const Ctx& ctx) {
  // A number of -1 (a caption not in the level) or one past the table is skipped, so such a
  // caption adds no value.
  tLine line;
  for (const int n : gFeatureNumbers)
    if (n >= 0 && static_cast<size_t>(n) < N) values[n](line, ctx);
  EmitExportLine(line.Str());
  // The clipboard's limit holds at every level, and says so in the run's report.
  if (ExportDestination == "Clipboard" && ClipLines.Count() >= kClipboardLineLimit && !ExportStopped) {
    // Set only when nothing has stopped the export yet, so the first stop reason stands.
    ExportStopped = true;
    StopReason = kClipboardFull;
  }
}

// Keeps the window alive; the main window's stop ends the export as the window's Stop does.
bool PumpAndStopped() {
  // Lets the window's Stop button and other events run during the long walks, which call this once
  // per minute or chunk.
  platform::ProcessMessages();
  if (files::StopRequested && !ExportStopped) {
    ExportStopped = true;
    StopReason = kUserHalted;
  }
  return ExportStopped;
}

// The progress bar's 120 steps over n minutes or chunks.
class tProgress {
 public:
  // Example: n = 600 gives a step of 5, so the bar steps at i = 6, 11, 16 and so on. Any n below
  // 240 gives a step of 1.
  explicit tProgress(int64_t n) : step_(std::max<int64_t>(1, n / 120)), threshold_(step_) {}
  void After(int64_t i) {
    if (i > threshold_) {
      files::StepProgressBar();
      threshold_ += step_;
    }
  }

 private:
  int64_t step_, threshold_;
};

// The columns of one ticked caption: the bin features expand under the level's prefix.
void AppendColumns(std::string& header, const std::string& c, const std::string& prefix) {
  const auto add = [&](const std::string& name) { header += kTab + name; };
  // PRF bins become nine columns. With prefix "Enc " they run from "Enc PRF >25000" and ">12500"
  // down to ">195" (25000 shifted right 0 to 7 times), then "Enc PRF <195".
  if (!prefix.empty() && c == prefix + "PRF bins") {
    for (int k = 0; k < 8; ++k) add(prefix + "PRF >" + std::to_string(25000 >> k));
    add(prefix + "PRF <195");
    return;
  }
  // Each band b spans 20 kHz: b = 0 gives "6-25" and b = 1 gives "26-45". So "Trn kHz bins loud"
  // becomes "Trn lkHz6-25", "Trn lkHz26-45" and so on, for kKhzBands bands.
  static constexpr std::pair<const char*, const char*> kKhzBins[] = {
      {"kHz bins", "kHz"}, {"kHz bins weak", "wkHz"}, {"kHz bins loud", "lkHz"}, {"kHz bins trend", "tkHz"}};
  for (const auto& [caption, stem] : kKhzBins)
    if (!prefix.empty() && c == prefix + caption) {
      for (int b = 0; b < kKhzBands; ++b)
        add(prefix + stem + std::to_string(20 * b + 6) + "-" + std::to_string(20 * b + 25));
      return;
    }
  // Ten columns: nCyc1 to nCyc5, then five banded ones.
  if (!prefix.empty() && c == prefix + "N cycles bins") {
    for (int n = 1; n <= 5; ++n) add(prefix + "nCyc" + std::to_string(n));
    for (const char* band : {"6-7", "8-12", "13-29", "30-59", "60-255"}) add(prefix + "nCyc " + band);
    return;
  }
  // Two columns, for the two values that feature 21 writes.
  if (!prefix.empty() && c == prefix + "chunk N") {
    add(c);
    add(prefix + "Nof chunks");
    return;
  }
  // The File and Click levels pass an empty prefix, so every one of their captions stays a single
  // column.
  add(c);
}

void ExportMinutes() {
  const TFileRec& f = Fs[kSlot];
  // Every logged minute the file holds, the last one included; none past the end of a file cut
  // short.
  const int64_t n = HeldMinutes();
  tProgress progress(n);
  // One minute at a time: its trains are loaded, their features and the minute's features
  // computed, and its line written. TrnList is then emptied so the next minute starts with no
  // trains.
  for (int64_t i = 0; i < n; ++i) {
    const auto m = static_cast<int32_t>(f.FirstLoggedMin + i);
    LoadTrainsOfMinutes(m, m);
    ComputeTrainListFeatures();
    ComputeMinuteFeatures(static_cast<int32_t>(i));
    WriteMinuteFeatureLine();
    progress.After(i);
    TrnList.clear();
    // The stop check follows the write, so the minute in progress always gets its line.
    if (PumpAndStopped()) break;
  }
}

// The chunks are EncRecs as BuildEncounters built them. Each level does its own work per chunk,
// with that chunk's trains loaded.
void ExportChunks(int32_t fileIndex, tFeatureLevelIndex level) {
  tProgress progress(static_cast<int64_t>(EncRecs.size()));
  for (size_t k = 0; k < EncRecs.size(); ++k) {
    const auto i = static_cast<int32_t>(k);
    const CommonFtrs& chunk = EncRecs[k].Common;
    LoadTrainsOfMinutes(chunk.FirstM, chunk.LastM);
    if (level != flClick) ComputeTrainListFeatures();
    for (size_t jj = 0; jj < TrnList.size(); ++jj) {
      const auto j = static_cast<int32_t>(jj);
      if (level == flTrain) WriteTrainFeatureLine(i, j);
      // At the File level trains only add to FileTotals; the file's single line is written after
      // the loop.
      if (level == flFile) AddTrainToFileTotals(j);
      if (level == flEncounter) AddTrainToEncounter(i, j);
    }
    if (level == flEncounter) {
      // Bins are computed only for chunks that have clicks.
      if (EncRecs[k].Common.NofClks > 0) ComputeCommonBins(EncRecs[k].Common);
      FinishEncounterFeatures(i);
      WriteEncounterFeatureLine(i);
    }
    if (level == flClick) {
      // The click walk consumes the record that lies past a chunk's end, so each chunk seeks slot
      // 1 to its own first minute again.
      files::GoToTimeInFile(kSlot, chunk.FirstM, 0);
      WriteClickFeatureLines(fileIndex, i);
    }
    progress.After(i);
    TrnList.clear();
    if (PumpAndStopped()) break;
  }
  // This also runs after a stop breaks the loop. The file line then holds the totals of the chunks
  // walked so far, while NofEncs counts every chunk.
  if (level == flFile) {
    // The file's chunks also when none had a train.
    FileTotals.NofEncs = static_cast<int64_t>(EncRecs.size());
    WriteFileFeatureLine();
  }
}

// The train of TrnList that owns the click in slot 1, or nullptr.
TrnRec* OwnerOf(const TFileRec& f) {
  // A click belongs to the first train with its train number and its first minute whose 5us span
  // holds the click's time, both ends included.
  const int32_t time = f.NrTime.FiveMuSec;
  for (TrnRec& t : TrnList)
    if (t.TrnN == f.NrClk.TrnIDn && t.Common.FirstM == f.NrTime.Mn && t.Common.First5us <= time &&
        time <= t.Common.Last5us)
      return &t;
  return nullptr;
}

}  // namespace

tFeatureLevelIndex CurrentLevelIndex() {
  // Matches by short name, and falls back to flFile if CurrentLevel matches no level.
  for (int k = 0; k < kFeatureLevelCount; ++k)
    if (FeatureLevels[static_cast<size_t>(k)].ShortName == CurrentLevel.ShortName) return static_cast<tFeatureLevelIndex>(k);
  return flFile;
}

bool BuildFeatureHeader() {
  SelectedFeatures.clear();
  HeaderLine.clear();
  // Emptied here, so BuildColumnList must run after this or every line holds only the species
  // label.
  gFeatureNumbers.clear();
  // The first ticked level in File, Min, Enc, Trn, Clk order wins; any later ticked boxes are
  // ignored.
  int level = 0;
  while (level < kFeatureLevelCount && !LevelBox(FeatureLevels[static_cast<size_t>(level)].ShortName).Checked()) ++level;
  if (level == kFeatureLevelCount) return false;
  CurrentLevel = FeatureLevels[static_cast<size_t>(level)];
  // An invalid encounter limit ends the build with SelectedFeatures still empty.
  if (!ReadEncounterLimits()) return false;
  // The first value of each line: no tab or line end may break the columns.
  gSpeciesLabel = platform::WithoutControls(TPexpForm()->Get<platform::Edit>("SpStrEdit").Text());
  const auto index = static_cast<tFeatureLevelIndex>(level);
  // Only the Minute, Encounter and Train captions get a "Min ", "Enc " or "Trn " prefix, which
  // AppendColumns needs to expand bin features.
  const std::string prefix =
      index == flMinute || index == flEncounter || index == flTrain ? std::string(CurrentLevel.ShortName) + " " : "";
  HeaderLine = "Species";
  const platform::CheckListBox& list = LevelList(CurrentLevel.ShortName);
  for (int i = 0; i < list.Count(); ++i) {
    if (!list.Checked(i)) continue;
    // Header columns and SelectedFeatures follow the check list's order, which is also the order
    // in which EmitLine writes values.
    AppendColumns(HeaderLine, list.Item(i), prefix);
    SelectedFeatures.push_back(list.Item(i));
  }
  if (SelectedFeatures.empty()) return false;
  std::string kind(CurrentLevel.LongName);
  // Example: the Encounter level gives the memo line "Exporting data as one line per ENCOUNTER".
  std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  AddThirdPartyMemoLine("Exporting data as one line per " + kind);
  return true;
}

void BuildColumnList(std::vector<std::string>& list) {
  list.clear();
  // list gets the level's captions in feature-number order, so a caption's place in it is its
  // feature number. Example: at the Train level "Trn TNv1 quality" is at 19, and kTrainValues[19]
  // writes its quality name.
  for (const std::string_view c : FeatureColumnOrder(CurrentLevelIndex())) list.emplace_back(c);
  gFeatureNumbers.clear();
  for (const std::string& s : SelectedFeatures) {
    const auto at = std::find(list.begin(), list.end(), s);
    // -1 marks a selected caption that is not in the level; EmitLine skips it.
    gFeatureNumbers.push_back(at == list.end() ? -1 : static_cast<int>(at - list.begin()));
  }
}

void ExportOneVN3File(int32_t fileIndex) {
  // Having no selected features ends the whole export, without setting a StopReason.
  if (SelectedFeatures.empty()) {
    ExportStopped = true;
    return;
  }
  const tFeatureLevelIndex level = CurrentLevelIndex();
  // File totals start afresh for each file.
  if (level == flFile) FileTotals = {};
  if (level == flMinute) {
    ExportMinutes();
  } else {
    BuildEncounters();
    ExportChunks(fileIndex, level);
  }
  // Emptied so the next file starts with no minutes, chunks or trains left over.
  DPMList.clear();
  EncRecs.clear();
  TrnList.clear();
}

void WriteFileFeatureLine() { EmitLine(kFileValues, tFileCtx{Fs[kSlot], FileTotals}); }

void WriteMinuteFeatureLine() { EmitLine(kMinuteValues, tMinuteCtx{Fs[kSlot], CurMinRec}); }

void WriteEncounterFeatureLine(int32_t i) {
  if (i < 0 || static_cast<size_t>(i) >= EncRecs.size()) files::RaiseRangeError("encounter chunk");
  EmitLine(kEncounterValues, tEncounterCtx{Fs[kSlot], EncRecs[static_cast<size_t>(i)]});
}

void WriteTrainFeatureLine(int32_t i, int32_t j) {
  if (j < 0 || static_cast<size_t>(j) >= TrnList.size()) files::RaiseRangeError("train of the loaded list");
  EmitLine(kTrainValues, tTrainCtx{Fs[kSlot], i, TrnList[static_cast<size_t>(j)]});
}

int64_t ClickInterval(int32_t inTrn, int32_t prevMin, int32_t prev5us, int32_t time, int32_t minute) {
  // Example: in the same minute, a previous click at 1000 and this one at 1400 give 400. A minute
  // later adds kTicksPerMinute to the difference.
  if ((prevMin == 0 && prev5us == 0) || inTrn <= 1) return 0;
  return (int64_t{minute} - prevMin) * kTicksPerMinute + time - prev5us;
}

void WriteClickFeatureLines(int32_t fileIndex, int32_t i) {
  (void)fileIndex;
  if (i < 0 || static_cast<size_t>(i) >= EncRecs.size()) files::RaiseRangeError("encounter chunk");
  // A copy of the chunk's features, read by every click of the walk.
  const CommonFtrs chunk = EncRecs[static_cast<size_t>(i)].Common;
  TFileRec& f = Fs[kSlot];
  // n counts the chunk's clicks from 1; prevMin and prev5us both at 0 mean no click has been
  // written yet.
  int32_t n = 0, inTrn = -1, prevMin = 0, prev5us = 0;
  float propTrn = -1.0F;
  try {
    while (f.InPlay && !ExportStopped) {
      files::ReadNextRecord(kSlot);
      // The record that ends the walk has already been read, which is why ExportChunks seeks
      // before each chunk.
      if (f.NRtypeN == 255 || f.NrTime.Mn > chunk.LastM) break;
      // Records of type 184 or above are neither counted nor written.
      if (f.NRtypeN >= 184) continue;
      const int32_t time = f.NrTime.FiveMuSec;
      ++n;
      int32_t trnID = -1, ampPct = -1;
      if (TrnRec* owner = OwnerOf(f)) {
        const CommonFtrs& t = owner->Common;
        trnID = owner->TrnID;
        // Example: a peak of 150 against a train maximum of 200 gives 75. With AmpMax at 0 there
        // is no division, and AmpPct stays -1.
        if (t.AmpMax > 0) ampPct = files::RoundHalfEven32(static_cast<double>(f.NrClk.MaxPkLinear) / t.AmpMax * 100);
        // TempClkN lives on the TrnRec, so the count grows over the train's clicks within this
        // chunk.
        inTrn = ++owner->TempClkN;
        // A train of one click has no span to be a proportion of.
        propTrn = t.length5us > 0 ? static_cast<float>(time - t.First5us) / static_cast<float>(t.length5us) : 0.0F;
      }
      // Ticks since the chunk's start, divided by the chunk's length: a click halfway through
      // gives 0.5, and a zero-length chunk gives 0.
      const int64_t sinceStart = (int64_t{f.NrTime.Mn} - chunk.FirstM) * kTicksPerMinute + time - chunk.First5us;
      const double propEnc =
          chunk.length5us > 0 ? static_cast<double>(sinceStart) / static_cast<double>(chunk.length5us) : 0.0;
      EmitLine(kClickValues, tClickCtx{f, i, trnID, n, inTrn, ampPct,
                                       ClickInterval(inTrn, prevMin, prev5us, time, f.NrTime.Mn), propEnc, propTrn});
      // Kept for the next click's interval.
      prevMin = f.NrTime.Mn;
      prev5us = time;
    }
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    files::ShowMsg(std::string("Error: ") + e.what());
  }
}

}  // namespace exports
