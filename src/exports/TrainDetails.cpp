/*
 * Exports one row per click train and minute from chosen VN3 or LK3 files, to a text file or, in
 * admin mode, to the Results memo. The button handler picks the VN3 or LK3 path. Each path chooses
 * the input files and the output name, creates ExportOutput and writes the header.
 * ExportTrainFiles then opens each file alone in slot 1 and runs a walker over its records. The
 * walker adds each click record into a per-train sums entry indexed by train number, and at every
 * minute-closing record writes a row for each used entry and clears it. EndTrainExport closes the
 * output and reports the outcome in the captions and the Results page.
 */
#include "exports/TrainDetails.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "display/LongJob.h"
#include "display/State.h"
#include "display/StatusLine.h"
#include "exports/ExportOptions.h"
#include "exports/ExportOutput.h"
#include "exports/ExportState.h"
#include "exports/PeriodExport.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/MinuteWalk.h"
#include "files/ProgressBar.h"
#include "files/RecordStream.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"

namespace exports {

namespace {

using files::Fs;
using files::SetMainWindowCaption;

// Train numbers 1..255 have entries; entry 0 is never filled.
constexpr int kVN3Trains = 256;
// In an LK3 file the record types 5..127 are train clicks, and the type itself is the train
// number.
constexpr int kLK3FirstTrain = 5, kLK3LastTrain = 127;
// Shortest starts at this value and keeps it when no interval qualifies; it is then printed
// multiplied by 5.
constexpr int32_t kNoShortestLK3 = 123'456'789;
constexpr const char* kCreateError = "ExpDet IO error ";

std::string N(int64_t v) { return std::to_string(v); }

// The extension keeps its dot and is upper-cased before the comparison, so "a.vn3" matches ".VN3";
// `ext` must therefore be given upper case.
bool UpperExtensionIs(const std::string& path, const char* ext) {
  std::string e = std::filesystem::path(path).extension().string();
  for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return e == ext;
}

// Keeps the folder and the stem: "d/x.VN3" gives "d/x".
std::string WithoutExtension(const std::string& path) {
  std::filesystem::path p(path);
  return (p.parent_path() / p.stem()).string();
}

// An index outside SpClassNames gives an empty text rather than a lookup.
std::string SpClassText(int s) {
  return s >= 0 && s < static_cast<int>(files::SpClassNames.size()) ? std::string(files::SpClassNames[static_cast<size_t>(s)])
                                                                    : std::string();
}

// The name of the encounter species with code `code` among the six slots; empty when none has it.
std::string EncounterSpeciesName(int32_t code) {
  // A code of 0 never matches, so unset slots are passed over; with a duplicate code the lowest
  // slot wins.
  for (int s = 1; s <= 6; ++s)
    if (files::LocalSp[s].EncSpByte != 0 && files::LocalSp[s].EncSpByte == code) return files::LocalSp[s].LocalSpStr;
  return {};
}

// Both memo helpers do nothing when the main window has no control of that name.
void AddMemoLine(const char* memo, const std::string& line) {
  if (auto* m = files::MainWindowControl<platform::Memo>(memo)) m->Lines().Add(line);
}
void ClearMemo(const char* memo) {
  if (auto* m = files::MainWindowControl<platform::Memo>(memo)) m->Lines().Clear();
}

// The file choice and output of both exports; empty when the user gave up.
std::vector<std::string> ChooseTrainFiles(int filterIndex, const char* title) {
  // The dialog is shared, so its filter, title and multi-select are set on every use.
  platform::OpenDialog& dialog = files::MainOpenDialog();
  dialog.FilterIndex = filterIndex;
  dialog.Title = title;
  dialog.MultiSelect = true;
  if (!dialog.Execute() || dialog.Files.empty()) {
    files::ShowTimedMessage(2000, "No Files selected");
    return {};
  }
  std::vector<std::string> chosen = dialog.Files;
  // The dialog's list is emptied once copied, so the next use starts with no files.
  dialog.Files.clear();
  return chosen;
}

std::optional<std::string> ChooseOutputName(const std::string& proposed) {
  platform::SaveDialog& save = files::MainSaveDialog();
  save.Title = "Select output file for train details";
  save.FilterIndex = 1;
  save.FileName = proposed;
  // A cancel or an empty name aborts with a ten-second message.
  if (!save.Execute() || save.FileName.empty()) {
    files::ShowTimedMessage(10'000, "No output file.  Process aborted.");
    return std::nullopt;
  }
  return save.FileName;
}

// Rows go to the file, or, in admin mode with the Results chosen, to the Results memo.
bool WriteRow(const std::string& row) {
  // The memo path cannot fail, so only a file write can end the walk early.
  if (ExportToTextFile) return ExportOutput.WriteLine(row);
  files::AddDataMemoLine(row);
  return true;
}

// These lines go to the data memo only when rows go to a file, so they are never mixed into the
// memo's rows.
const char* const kNotes[] = {
    "NOTES on parameters.",
    "",
    "Minute  =  minute number since start of 1900. fMin/1440 = Excel date",
    "Time =  time of start in microsecs within minute.  ((fMin + Time/60000000) / 1440)= Excel datetime",
    "OpThreshold  =  the Vorn raises this amplitude threshold when it is noisy. It does not change the scale values",
    "ClksThisMin  =  all clicks logged in the minute",
    "TrnID  =  train number",
    "SpClass  i.e.  NBHF, other cetaceans, boat sonar, unclassified. Set by TALVO-F",
    "Qn  =  confidence this comes from an actual train source",
    "ICIgood  =  confidence level that the click rate found is correct and not 1/2 etc",
    "NofClx  = clicks + gaps in this train in which a real click has not been found but has been imputed. Used for "
    "calculating click rate",
    "medianKHz  =  of the whole train",
    "avSPL  =  average sound pressure level,  using raw values that may be clipped ",
    "avPkAt  =  average of the wavenumber of loudest cycle in each click",
    "avNcyc  =  average number of cycles identified as within each click",
    "AvPRF  =  reciprocal of mean inter-click-interval in seconds",
    "avEndF  =  average of the frequency of the last cycle in all the actual clicks in the train",
    "EncSpN  =  can be used to label the species possibly producing the train",
    "tWUTrisk  =  risk this comes from a weak unknown train source - only evaluated in the sea where these things are "
    "logged",
    "Marked  =  .. By the user",
    "Start  =  time in microseconds in the minute",
    "nActualClx  =  number of actual clicks",
    "nRisingIPIs  =  number of clicks in which the cycles around the loudest cycle show no fall in inter-peak-interval",
    "nICIrising  =  number of inter-click-intervals that are larger than the one before",
    "TrDur_us  =  train duration in microseconds",
    "MinICI_us  =  Shortest ICI excluding the first and last, as these are more often inaccurate",
    "midpointICI  =  ICI half way through train of clicks",
    "MaxICI_us  =  Maximum ICI excluding the first and last, as these are more often inaccurate",
    "ClkNofMinICI  =  position in train of shortest ICI",
    "ClkNofMaxICI  =  position in train of longest ICI",
    "NofClstrs  =  number of train clicks that have an identified multipath cluster following",
    "avClstrNx8  =  number of clicks in the multipath cluster x 8",
    "avclF0  =  frequency of loudest cycle within multipath cluster",
    "avclF1  =  next loudest",
    "BeforeIPIratio  =  av of wavelength before click record starts divided by wavelength of loudest cycle",
    "PreIPIratio  =  av of wavelength of cycle before loudest divided by wavelength of loudest cycle",
    "Post1IPIratio  =  av of wavelength of loudest cycle divided by wavelength of next cycle",
    "Post2IPIratio  =  av of wavelength of loudest cycle divided by wavelength of next+1 cycle",
    "EndIPIratio  =  av of wavelength of loudest cycle divided by wavelength of last cycle",
    "",
};

// Indexed by the train quality clamped to 0..3.
const char* const kQnLetters[] = {"?", "L", "M", "H"};

// The walk's minute bounds and the reader's range, restored when the walk ends.
class tWalkRange {
 public:
  // While a walk runs the reader's range end is widened to at least `last`; the destructor
  // restores it on every exit, including early returns.
  explicit tWalkRange(int32_t last) : rangeEnd_(files::RangeEndMin) {
    files::RangeEndMin = std::max(rangeEnd_, last);
  }
  ~tWalkRange() { files::RangeEndMin = rangeEnd_; }

 private:
  int32_t rangeEnd_;
};

// The minute closed by slot 1's current minute or end record.
files::tMinuteFeatureRec ClosedFeatures() {
  // Falls back to the current minute record when ClosedMinute gives nothing.
  const auto closed = files::ClosedMinute(Fs[1]);
  return closed ? closed->Features : Fs[1].MinuteRec;
}

// --- LK3 ---

struct tLK3TrainSums {
  // Times are in 5 µs units (FiveMuSec), so the row multiplies them by 5.
  bool Used = false;
  int32_t Count = 0, NinIncGaps = 0, Start = 0, LastTime = 0, ModalKHZ = 0, ClxPerSec = 0, AvSPL = 0;
  int32_t MinF = 0, MaxF = 0, MaxSPL = 0, MaxNcyc = 0;
  int64_t FrangeSum = 0, EndKHZSum = 0, NcycSum = 0, Slope1Sum = 0, Slope2Sum = 0, BWSum = 0;
  int64_t MMMSum = 0;
  int32_t MMMCount = 0, Longest = 0, Shortest = kNoShortestLK3, PrevI = 0, Rising = 0;
  int32_t ClusterClicks = 0;
  int64_t ClusterSizeSum = 0;
  int32_t SpClass = 2, EncSp = 0, Quality = 0, WUTSrisk = 0;
  bool RateGood = false, Marked = false;
};

// The first click of a train resets the entry and takes the train-level values from it; later
// clicks add to the sums. When `full` is false, later clicks skip the frequency, cluster, slope
// and BW sums, so MinF and MaxF stay at the first click's values.
void AddLK3TrainClick(tLK3TrainSums& t, bool full) {
  const files::TFileRec& f = Fs[1];
  const files::tClk& k = f.NrClk;
  const int32_t now = f.NrTime.FiveMuSec;
  if (!t.Used) {
    t = tLK3TrainSums{};
    t.Used = true;
    t.Count = 1;
    t.NinIncGaps = k.tNinIncGaps;
    t.Start = t.LastTime = now;
    t.ModalKHZ = k.tallModeF;
    t.ClxPerSec = k.avPRF;
    t.AvSPL = k.tavSPL;
    t.MinF = t.MaxF = k.ClkKHZinUse;
    t.FrangeSum = k.Fmax - k.Fmin;
    t.EndKHZSum = k.EndKHZ;
    t.NcycSum = k.Ncyc;
    // Slope 1 is the low four bits of Envelope and slope 2 the bits above them: 0x35 gives 5 and
    // 3.
    t.Slope1Sum = k.Envelope & 15;
    t.Slope2Sum = k.Envelope >> 4;
    t.BWSum = k.BW;
    t.SpClass = k.SpClass;
    t.EncSp = k.EncSpN;
    t.Quality = k.Qn;
    t.WUTSrisk = k.tWUTSrisk;
    t.RateGood = k.RateGood;
    t.Marked = k.Marked;
    // The train's loudest and longest click may be its first.
    t.MaxSPL = k.MaxPkRaw;
    t.MaxNcyc = k.Ncyc;
    // Only clicks with more than 3 in their cluster add their Pmin to the MMM mean.
    if (k.NinClstr > 3) {
      t.MMMSum += k.Pmin;
      ++t.MMMCount;
    }
    if (full && k.NinClstr > 0) {
      ++t.ClusterClicks;
      t.ClusterSizeSum += k.NinClstr;
    }
    return;
  }
  ++t.Count;
  // The interval since the train's previous click, in 5 µs units.
  const int32_t I = now - t.LastTime;
  t.LastTime = now;
  t.MaxSPL = std::max(k.MaxPkRaw, t.MaxSPL);
  t.NcycSum += k.Ncyc;
  t.MaxNcyc = std::max(k.Ncyc, t.MaxNcyc);
  if (k.NinClstr > 3) {
    t.MMMSum += k.Pmin;
    ++t.MMMCount;
  }
  // The first and the last interval of the minute are left out.
  if (t.Count > 3) {
    t.Longest = std::max(t.PrevI, t.Longest);
    // Zero intervals are kept out of the shortest.
    if (t.PrevI > 0) t.Shortest = std::min(t.PrevI, t.Shortest);
  }
  // At click 2 PrevI is still 0, so a positive first interval always counts as rising.
  if (t.PrevI < I) ++t.Rising;
  t.PrevI = I;
  // The brief export stops here.
  if (!full) return;
  t.MaxF = std::max(k.ClkKHZinUse, t.MaxF);
  t.MinF = std::min(k.ClkKHZinUse, t.MinF);
  t.FrangeSum += k.Fmax - k.Fmin;
  t.EndKHZSum += k.EndKHZ;
  if (k.NinClstr > 0) {
    ++t.ClusterClicks;
    t.ClusterSizeSum += k.NinClstr;
  }
  t.Slope1Sum += k.Envelope & 15;
  t.Slope2Sum += k.Envelope >> 4;
  t.BWSum += k.BW;
}

const char* const kLK3BriefHeader =
    "File\tTrnID\tTime\tMinute\tSpClass\tTrClass\tStart\tTrDur_us\tNofClx\tnActualClx\tClx/s\tICIgood\tmodalKHz\tavSPL"
    "\tMaxICI_us\tMinICI_us\tMMM\tTimeLost\tClksThisMin";
const char* const kLK3FullColumns =
    "\tLastICI_us\tICI_rising\tavEndF\tMinF\tMaxF\tavNcyc\tMaxNcyc\tMaxSPL\tNofClstrs\tavClstrN*10\tFrange\tavSlope1"
    "\tavSlope2\tavBW";
const char* const kLKQuality[] = {"?", "Low", "Mod", "High"};

std::string LK3TrainRow(const tLK3TrainSums& t, int train, int32_t minute, bool full, const std::string& file,
                        const files::tMinuteFeatureRec& closed) {
  std::string sp;
  // With the encounter species filter on, code 0 reads "unclassed"; otherwise the species class
  // name is used.
  if (files::Filters.EncSpInUse)
    sp = t.EncSp == 0 ? std::string("unclassed") : EncounterSpeciesName(t.EncSp);
  else
    sp = SpClassText(t.SpClass);
  if (t.Marked) sp += "m";
  // Only a truncated minute loses time: (183 - VirtLastClkTimeInMin) / 1.83, rounded half to even.
  // A value of 0 gives 100, and 183 gives 0.
  const int32_t timeLost =
      closed.MinTruncated ? static_cast<int32_t>(files::RoundHalfEven((183 - closed.VirtLastClkTimeInMin) / 1.83)) : 0;
  // A used entry has at least one click, so c is never zero in the divisions below.
  const int64_t c = t.Count;
  std::vector<std::string> v = {file,
                                N(train),
                                files::MinuteToDateTimeText(minute),
                                N(minute),
                                sp,
                                kLKQuality[std::clamp(t.Quality, 0, 3)],
                                N(int64_t{t.Start} * 5),
                                N(int64_t{t.LastTime - t.Start} * 5),
                                N(t.NinIncGaps),
                                N(c),
                                N(t.ClxPerSec),
                                TrueFalse(t.RateGood),
                                N(t.ModalKHZ),
                                N(t.AvSPL),
                                N(int64_t{t.Longest} * 5),
                                N(int64_t{t.Shortest} * 5),
                                N(t.MMMSum / std::max(1, t.MMMCount)),
                                N(timeLost),
                                N(closed.NrawClxInMin)};
  if (full) {
    // LastICI_us is PrevI, the train's final interval. ICI_rising is a percentage of the c - 1
    // intervals: 3 rising among 5 clicks gives 75.
    const std::vector<std::string> more = {N(int64_t{t.PrevI} * 5),
                                           N(int64_t{t.Rising} * 100 / std::max<int64_t>(1, c - 1)),
                                           N(t.EndKHZSum / c),
                                           N(t.MinF),
                                           N(t.MaxF),
                                           N(t.NcycSum / c),
                                           N(t.MaxNcyc),
                                           N(t.MaxSPL),
                                           N(t.ClusterClicks),
                                           N(t.ClusterSizeSum * 10 / std::max(1, t.ClusterClicks)),
                                           N(t.FrangeSum / c),
                                           N(t.Slope1Sum / c),
                                           N(t.Slope2Sum / c),
                                           N(t.BWSum / c)};
    v.insert(v.end(), more.begin(), more.end());
  }
  return JoinExportFields(v);
}

// Opens each chosen file of the extension into slot 1 and lists its trains; a failed output or
// a stop ends the run. A file that does not open is named in the Results.
tFilesRun ExportTrainFiles(const std::vector<std::string>& chosen, const char* extension,
                           const std::function<tExportResult()>& list) {
  // Polled after each file so the user can stop between files.
  display::TLongJob job;
  const std::string count = std::to_string(chosen.size());
  tFilesRun run;
  // StopFilesRun gets the same extension test, with the index of the next file.
  const auto takes = [extension](const std::string& path) { return UpperExtensionIs(path, extension); };
  for (size_t i = 0; i < chosen.size(); ++i) {
    // Files of another extension are skipped with no note.
    if (!UpperExtensionIs(chosen[i], extension)) continue;
    SetMainWindowCaption("BigLbl", "Exporting " + std::to_string(i + 1) + " of " + count);
    // Every slot is closed first, so the file is the only one open, in slot 1.
    files::CloseAllFileSlots();
    files::OpenFileInSlot(chosen[i], 1, true);
    if (!Fs[1].Open) {
      // A file that fails to open is named after "ERROR" and the separator in the data memo; the
      // run goes on with the next file.
      files::AddDataMemoLine("ERROR" + std::string(1, ExportSeparator) + chosen[i]);
      continue;
    }
    run.Result = list();
    // The output is flushed after each file, and a failed flush turns the result into Failed.
    if (!ExportOutput.Flush()) run.Result = tExportResult::Failed;
    files::CloseFileSlot(1);
    if (run.Result == tExportResult::Stopped) StopFilesRun(run, chosen[i], chosen, i + 1, takes);
    // Stopped or Failed ends the run at once; a stop is recorded by StopFilesRun first.
    if (run.Result != tExportResult::Done) return run;
    if (job.Poll()) {
      StopFilesRun(run, "", chosen, i + 1, takes);
      break;
    }
  }
  return run;
}

// The end of either export: the output closed and the outcome shown; true when all was written.
bool EndTrainExport(const tFilesRun& run) {
  // The output is committed only when the run was not stopped, and the export counts as written
  // only when Close succeeds and the run did not fail.
  const bool ok = ExportOutput.Close(run.Result != tExportResult::Stopped) && run.Result != tExportResult::Failed;
  files::SetMainWindowCaption("ExportBriefDetailsBtn", "Train details");
  files::SetMainWindowCaption("ExportTrainDetailBtn", "Full train details");
  files::ShowResultsPage();
  if (!ok) {
    SetMainWindowCaption("BigLbl", "Train detail export failed");
    files::ShowMsg("Train detail export failed: " + ExportOutput.Name() + "\n" + ExportOutput.Error());
    return false;
  }
  if (run.Result == tExportResult::Stopped) {
    ReportStoppedRun("Train detail", ExportOutput.Placed() ? ExportOutput.Name() : "", run);
    SetMainWindowCaption("BigLbl", "Train detail export stopped");
    return false;
  }
  SetMainWindowCaption("BigLbl", "Train detail export completed         ");
  return true;
}

void EndWalk(tExportResult result) {
  files::EndProgressBar(result == tExportResult::Stopped ? " Train detail export stopped" : " Train detail export completed");
}

}  // namespace

// The whole text must parse as a positive integer; "3x", "0", a bad number or a missing control
// all give 1.
int MinuteSamplingDivisor() {
  const auto* edit = files::MainWindowControl<platform::Edit>("ClickDetailSamplingRateEdit");
  if (!edit) return 1;
  try {
    size_t used = 0;
    const std::string text = edit->Text();
    const int n = std::stoi(text, &used);
    return used == text.size() && n > 0 ? n : 1;
  } catch (const std::exception&) {
    return 1;
  }
}

// Used holds the train number, at least 1, so 0 marks an empty entry.
void AddVN3TrainClick(tVN3TrainSums& t, int trainNumber) {
  const files::TFileRec& f = Fs[1];
  const files::tClk& k = f.NrClk;
  const int32_t now = f.NrTime.FiveMuSec;
  if (t.Used == 0) {
    t = tVN3TrainSums{};
    t.Used = std::max(1, trainNumber);
    t.Start = now;
    t.Minute = f.NrTime.Mn;
    t.SpClass = k.SpClass;
    t.Quality = k.Qn;
    t.RateGood = k.RateGood;
    t.EncSp = k.EncSpN;
    t.WUTSrisk = k.tWUTSrisk;
    t.Marked = k.Marked;
    t.NinIncGaps = k.tNinIncGaps;
    t.MedKHZ = k.tMedKHZ;
    t.AvSPL = k.tavSPL;
    t.AvPkAt = k.tavPkAt;
    t.AvNcyc = k.tavNcyc;
    t.AvPRF = k.tAvPRF;
    // (NinIncGaps - 1) / AvPRF seconds in µs, truncated: 11 clicks at 100 gives 100000; 0 when
    // AvPRF is 0.
    t.DurationUs = k.tAvPRF == 0 ? 0 : static_cast<int64_t>(std::trunc((k.tNinIncGaps - 1) / double(k.tAvPRF) * 1e6));
  }
  // n counts the actual clicks of the train within the minute.
  const int32_t n = ++t.ActualClicks;
  if (n >= 2) {
    const int32_t I = now - t.LastTime;
    // The interval into click NinIncGaps / 2 (integer division): with 10 it is the interval into
    // the 5th actual click. It stays 0 if the train never gets that far.
    if (n == t.NinIncGaps / 2) t.MidpointICI = I;
    // From the third click on, each interval larger than the one before counts as rising.
    if (n >= 3 && I > t.LastICI) ++t.ICIrising;
    // I(n - 1) is neither the train's first nor (now) its last interval of the minute.
    if (n >= 4) {
      const int32_t inner = t.LastICI;
      if (t.MaxICIClick == 0 || inner > t.MaxICI) {
        t.MaxICI = inner;
        t.MaxICIClick = n - 1;
      }
      if (t.MinICIClick == 0 || inner < t.MinICI) {
        t.MinICI = inner;
        t.MinICIClick = n - 1;
      }
    }
    t.LastICI = I;
  }
  t.LastTime = now;
  t.EndKHZSum += k.EndKHZ;
  // A click counts as rising when the two cycles after the loudest together are no shorter than
  // the loudest and the one before it.
  if (k.IPIplus1 + k.IPIplus2 - k.IPIpreMax - k.IPIatMax >= 0) ++t.RisingIPIClicks;
  if (k.Clstr.cNall > 0) {
    ++t.ClusterClicks;
    // The cluster size is summed times 8, which gives the avClstrNx8 column.
    t.ClusterSizeSum += int64_t{k.Clstr.cNall} * 8;
  }
  t.PeakIPISum += k.IPIatMax;
  const int32_t ipis[5] = {k.IPIbefore, k.IPIpreMax, k.IPIplus1, k.IPIplus2, k.EndIPI};
  // Each of the five IPI positions counts only values from 17 to 220, each in its own sum and
  // count.
  for (size_t i = 0; i < 5; ++i)
    if (ipis[i] >= 17 && ipis[i] <= 220) {
      ++t.IPICount[i];
      t.IPISum[i] += ipis[i];
    }
}

// Means divide by at least 1, so empty sums give 0.
tVN3TrainFinal FinishVN3TrainSums(const tVN3TrainSums& t) {
  tVN3TrainFinal r;
  const double actual = std::max(1, t.ActualClicks);
  r.AvEndF = static_cast<int32_t>(files::RoundHalfEven(static_cast<double>(t.EndKHZSum) / actual));
  r.AvClstrNx8 = static_cast<int32_t>(files::RoundHalfEven(static_cast<double>(t.ClusterSizeSum) / std::max(1, t.ClusterClicks)));
  // Nothing gathers the cluster's loudest and next loudest cycle: their means stay 0.
  r.AvPkIPI = static_cast<int32_t>(files::RoundHalfEven(static_cast<double>(t.PeakIPISum) / actual));
  const auto mean = [&](size_t i) { return static_cast<double>(t.IPISum[i]) / std::max(1, t.IPICount[i]); };
  // The two ratios before the peak are mean / AvPkIPI and stay 0 when AvPkIPI is 0. The three
  // after are AvPkIPI / mean and are 0 when that position has no count: AvPkIPI 40 with a Post1
  // mean of 50 gives 0.8.
  if (r.AvPkIPI != 0) {
    r.Ratios[0] = mean(0) / r.AvPkIPI;
    r.Ratios[1] = mean(1) / r.AvPkIPI;
  }
  for (size_t i = 2; i < 5; ++i)
    r.Ratios[i] = t.IPICount[i] == 0 ? 0.0 : r.AvPkIPI / (static_cast<double>(t.IPISum[i]) / t.IPICount[i]);
  return r;
}

// The order must match VN3TrainRow field for field; EncSpN is always the last column.
std::string VN3TrainHeader(bool full) {
  std::vector<std::string> h = {"Line",  "File",  "Minute", "Time",   "OpThreshold", "ClksThisMin",
                                "TrnID", "SpClass", "Qn",   "ICIgood", "NofClx",     "medianKHz",
                                "avSPL", "avPkAt", "avNcyc", "AvPRF", "avEndF"};
  if (full)
    for (const char* c : {"tWUTrisk", "Marked", "Start", "nActualClx", "nRisingIPIs", "TrDur_us", "nICIrising",
                          "MinICI_us", "midpointICI", "MaxICI_us", "ClkNofMinICI", "ClkNofMaxICI", "NofClstrs",
                          "avClstrNx8", "avclF0", "avclF1", "avPkIPI", "BeforeIPIratio", "PreIPIratio",
                          "Post1IPIratio", "Post2IPIratio", "EndIPIratio"})
      h.emplace_back(c);
  h.emplace_back("EncSpN");
  return JoinExportFields(h);
}

std::string VN3TrainRow(const tVN3TrainSums& t, int trainNumber, int line, bool full, int32_t threshold,
                        int32_t rawClicks) {
  const files::TFileRec& f = Fs[1];
  const tVN3TrainFinal r = FinishVN3TrainSums(t);
  // In the full export Start repeats the Time value.
  std::vector<std::string> v = {N(line),
                                display::FileDisplayName(1),
                                N(t.Minute),
                                N(int64_t{t.Start} * 5),
                                N(threshold),
                                N(rawClicks),
                                N(trainNumber),
                                SpClassText(t.SpClass),
                                kQnLetters[std::clamp(t.Quality, 0, 3)],
                                t.RateGood ? "1" : "0",
                                N(t.NinIncGaps),
                                N(t.MedKHZ),
                                N(t.AvSPL),
                                N(t.AvPkAt),
                                N(t.AvNcyc),
                                N(t.AvPRF),
                                N(r.AvEndF)};
  if (full) {
    const std::vector<std::string> more = {N(t.WUTSrisk),
                                           t.Marked ? "T" : "F",
                                           N(int64_t{t.Start} * 5),
                                           N(t.ActualClicks),
                                           N(t.RisingIPIClicks),
                                           N(t.DurationUs),
                                           N(t.ICIrising),
                                           N(int64_t{t.MinICI} * 5),
                                           N(int64_t{t.MidpointICI} * 5),
                                           N(int64_t{t.MaxICI} * 5),
                                           N(t.MinICIClick),
                                           N(t.MaxICIClick),
                                           N(t.ClusterClicks),
                                           N(r.AvClstrNx8),
                                           N(r.AvClF0),
                                           N(r.AvClF1),
                                           N(r.AvPkIPI)};
    v.insert(v.end(), more.begin(), more.end());
    for (double ratio : r.Ratios) v.push_back(files::FormatFixed(ratio, 3, 2));
  }
  // A file without encounter species gets "NaN", and code 0 gets "Unclassed".
  if (!f.FileHasEncSpecies)
    v.emplace_back("NaN");
  else
    v.push_back(t.EncSp == 0 ? std::string("Unclassed") : EncounterSpeciesName(t.EncSp));
  return JoinExportFields(v);
}

tExportResult ListVN3TrainsOfFile(bool full) {
  // The array is kept between calls and cleared at the start of each.
  static std::array<tVN3TrainSums, kVN3Trains> trains;
  trains.fill({});
  files::TFileRec& f = Fs[1];
  const tExportSpan span = ExportSpan(1);
  // An empty span writes nothing and counts as done.
  if (span.First > span.Last) return tExportResult::Done;
  const tWalkRange range(span.Last);
  files::GoToTimeInAllFiles(span.First, 0);
  // Inside this function N is the sampling divisor and hides the number formatter.
  const int N = MinuteSamplingDivisor();
  // Whether the current minute's clicks are gathered; the first minute always is.
  bool taken = true;
  int highest = 0, line = 0;
  int32_t minute = span.First;
  // The progress bar advances about 120 times: a 1200-minute span gives a step of 10.
  const int32_t step = std::max(1, (span.Last - span.First) / 120);
  int32_t nextStep = span.First + step;
  files::StartProgressBar("");
  bool ok = true, ended = false;
  while (ok && f.InPlay && !files::StopRequested) {
    files::ReadNextRecord(1);
      // Record types below 184 are clicks.
      if (f.NRtypeN < 184) {
      const int train = f.NrClk.TrnIDn;
      // Entry 0 is the template: a click without a train number belongs to no train.
      if (taken && train >= 1 && train < kVN3Trains) {
        AddVN3TrainClick(trains[static_cast<size_t>(train)], train);
        highest = std::max(highest, train);
      }
      continue;
    }
    // Only 254 and 255 close a minute; 255 also ends the walk.
    if (f.NRtypeN != 254 && f.NRtypeN != 255) continue;
    const files::tMinuteFeatureRec closed = ClosedFeatures();
    // Entries up to highest + 1, capped at 255, are scanned, and only used ones are written.
    for (int n = 1; n <= std::min(kVN3Trains - 1, highest + 1); ++n) {
      tVN3TrainSums& t = trains[static_cast<size_t>(n)];
      if (t.Used == 0) continue;
      // After a failed write, ok stays false: no more rows are written, the entries are still
      // cleared, and the loop ends.
      ok = ok && WriteRow(VN3TrainRow(t, n, ++line, full, closed.MinuteDeadband, closed.NrawClxInMin));
      // Clearing the entry makes a train number that recurs in the next minute give a new row.
      t = {};
    }
    highest = 0;
    ended = f.NRtypeN == 255;
    if (ended) break;
    ++minute;
    // Decides whether the next minute's clicks are gathered.
    taken = MinuteSampled(minute, N);
    if (minute > nextStep) {
      files::StepProgressBar();
      nextStep += step;
    }
    ended = minute > span.Last;
    if (ended) break;
  }
  // WalkResult gets whether every write succeeded and whether the walk reached its end.
  const tExportResult result = WalkResult(ok, ended || !f.InPlay);
  EndWalk(result);
  return result;
}

tExportResult ListLK3TrainsOfFile(bool full) {
  static std::array<tLK3TrainSums, kLK3LastTrain + 1> trains;
  trains.fill({});
  files::TFileRec& f = Fs[1];
  // The walk covers the global range clipped to the file's logged minutes.
  const int32_t first = std::max(files::RangeStartMin, f.FirstLoggedMin);
  const int32_t last = std::min(files::RangeEndMin, f.LastLoggedMin);
  if (first > last) return tExportResult::Done;
  files::GoToTimeInAllFiles(first, 0);
  const std::string file = display::FileDisplayName(1);
  int32_t minute = first;
  const int32_t step = std::max(1, (last - first) / 120);
  int32_t nextStep = first + step;
  files::StartProgressBar("");
  bool ok = true, ended = false;
  while (ok && f.InPlay && !files::StopRequested) {
    files::ReadNextRecord(1);
    if (f.NRtypeN >= kLK3FirstTrain && f.NRtypeN <= kLK3LastTrain) {
      AddLK3TrainClick(trains[static_cast<size_t>(f.NRtypeN)], full);
      continue;
    }
    if (f.NRtypeN != 254 && f.NRtypeN != 255) continue;
    const files::tMinuteFeatureRec closed = ClosedFeatures();
    const auto closedMinute = files::ClosedMinute(f);
    // The row's minute is that of the closed minute when ClosedMinute gives one, else the current
    // record's minute.
    const int32_t mn = closedMinute ? closedMinute->Mn : f.NrTime.Mn;
    for (int n = kLK3FirstTrain; n <= kLK3LastTrain; ++n) {
      tLK3TrainSums& t = trains[static_cast<size_t>(n)];
      if (!t.Used) continue;
      ok = ok && WriteRow(LK3TrainRow(t, n, mn, full, file, closed));
      t = {};
    }
    ended = f.NRtypeN == 255;
    if (ended) break;
    if (++minute > nextStep) {
      files::StepProgressBar();
      nextStep += step;
    }
    ended = minute > last;
    if (ended) break;
  }
  const tExportResult result = WalkResult(ok, ended || !f.InPlay);
  EndWalk(result);
  return result;
}

void ExportTrainDetails(bool full) {
  // All files are closed through the main window's own button handler.
  files::TF_CloseAllFilesBtnClick(nullptr);
  display::TF_ClearReportingLabels(nullptr);
  ClearMemo("DataMemo");
  const std::vector<std::string> chosen =
      ChooseTrainFiles(files::OpenFilterVN3, "Select one or more VN3 files to process");
  if (chosen.empty()) return;
  // The proposal is the first file's stem plus " train details", with .csv when CSVchk is ticked,
  // else .txt.
  const std::string proposed =
      WithoutExtension(chosen.front()) + (BoxTicked("CSVchk") ? " train details.csv" : " train details.txt");
  const auto name = ChooseOutputName(proposed);
  if (!name) return;
  if (!ExportOutput.Create(*name, true, {.ErrorsPrefix = kCreateError, .MessageMs = 6'000})) return;
  AddMemoLine("ExportListingMemo", WithoutExtension(*name));
  files::AddDataMemoLine("Saved to:");
  files::AddDataMemoLine(*name);
  SetMainWindowCaption("BigLbl", "Exporting train data");
  if (ExportToTextFile)
    for (const char* note : kNotes) files::AddDataMemoLine(note);
  // Starts as Failed, so a failed header write ends as a failed export without opening any file.
  tFilesRun run{.Result = tExportResult::Failed};
  if (WriteRow(VN3TrainHeader(full)))
    run = ExportTrainFiles(chosen, ".VN3", [full] {
      if (auto* form = display::F) form->SetCaption("Vorn file:   " + Fs[1].ShortName);
      return ListVN3TrainsOfFile(full);
    });
  // The listing memo gets the name only after full success in file mode.
  if (EndTrainExport(run) && ExportToTextFile) AddMemoLine("ExportListingMemo", *name);
}

void ExportLiskTrainDetails(bool full) {
  files::CloseAllFileSlots();
  display::TF_ClearReportingLabels(nullptr);
  ClearMemo("DataMemo");
  const std::vector<std::string> chosen =
      ChooseTrainFiles(files::OpenFilterLK3, "Select one or more LK3 files to process");
  if (chosen.empty()) return;
  // The header is the rows' separator's, and so is the proposed name's extension.
  const auto name = ChooseOutputName(WithoutExtension(chosen.front()) + " details." + ExportExtension());
  if (!name) return;
  if (!ExportOutput.Create(*name, true, {.ErrorsPrefix = kCreateError, .MessageMs = 60'000})) return;
  AddMemoLine("ExportListingMemo", WithoutExtension(*name));
  SetMainWindowCaption("BigLbl", "Exporting train data");
  std::string header = std::string(kLK3BriefHeader) + (full ? kLK3FullColumns : "");
  // The header is written with TAB, so it is converted to the chosen separator to match the rows.
  if (ExportSeparator != '\t') std::replace(header.begin(), header.end(), '\t', ExportSeparator);
  tFilesRun run{.Result = tExportResult::Failed};
  if (ExportOutput.WriteLine(header))
    run = ExportTrainFiles(chosen, ".LK3", [full] {
      if (auto* form = display::F) form->SetCaption("Lisk file:   " + Fs[1].Name);
      // A current-generation file under an LK3 name has no LK3 trains.
      return Fs[1].VORN ? tExportResult::Done : ListLK3TrainsOfFile(full);
    });
  EndTrainExport(run);
}

void TF_ExportBriefDetailsBtnClick(platform::Object* Sender) {
  // Does nothing while a batch or the train finder runs.
  if (files::BatchRunning || files::TrainFinderBusy) return;
  // Outside admin mode the output is forced to a file, but only when the FileOrMemo group exists.
  if (!files::AdminMode)
    if (auto* group = files::MainWindowControl<platform::RadioGroup>("FileOrMemo")) {
      group->SetItemIndex(0);
      ExportToTextFile = true;
    }
  // In admin mode item 0 of FileOrMemo means a file, and any other item means the Results memo.
  if (files::AdminMode) ExportToTextFile = GroupItem("FileOrMemo", 1) == 0;
  // Every sender but the brief button gives the full export.
  const bool full = !files::IsMainWindowControl(Sender, "ExportBriefDetailsBtn");
  // Fexport ticked selects the VN3 export, otherwise the LK3 one.
  if (BoxTicked("Fexport"))
    ExportTrainDetails(full);
  else
    ExportLiskTrainDetails(full);
}

}  // namespace exports
