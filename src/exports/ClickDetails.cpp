/*
 * Exports one row per click from a list of files into a single text or CSV file.
 * ExportClickDetails creates the output next to the first file, writes the notes to the data memo
 * and the header to the output, then hands each file to ExportFileClicks. ExportFileClicks closes
 * every slot, opens the file in slot 1, walks its records over the export span and writes each
 * click's row into the output's buffer through MakeClickRow and tRowMaker. The "Fexport" box
 * chooses the full or short column set, and the notes, header and rows all follow it. The button
 * handler picks the files, clears the memo and runs the export inside a long job.
 */
#include "exports/ClickDetails.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "display/LongJob.h"
#include "display/StatusLine.h"
#include "exports/ExportOptions.h"
#include "exports/ExportOutput.h"
#include "exports/ExportState.h"
#include "exports/TrainDetails.h"
#include "files/BatchFileChoice.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/ProgressBar.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"

namespace exports {

namespace {

using files::Fs;

// kShortNotes indexes this list, so inserting or removing an entry in the middle changes which
// notes the short set prints.
const char* const kFullNotes[] = {
    "\tICI = inter click interval  in microsecs",
    "\tTrnAvPRF  =  mean click rate/s in train i.e. the reciprocal of the mean inter-click interval PRF = pulse repetiton "
    "frequency",
    "\tNcyc      =  number of cycles in this click - Note: the click is 'ended' if a wavelength is more than 50% different "
    "from the one before",
    "\tClkKHZ    =  an arbitrary estimate of the click frequency based on the wavelengths without regard to their amplitude",
    "\tIPIbefore  =  the inter-peak interval in 250ns units preceeding the loudest peak in the waveform",
    "\tIPIatMax   =  the inter-peak interval in 250ns units at the loudest peak in the waveform",
    "\tIPIplus1   =  the inter-peak interval in 250ns units following the loudest peak in the waveform",
    "\tIPIplus2   =  the next inter-peak interval",
    "\tEndIPI     =  the last interpeak interval - compressed and then expanded. Consequently it has lower resolution but "
    "is still in 250ns units",
    "\tClkIPIrange  =  the range of IPIs in the click",
    "\tmaxPk      =  amplitude of the loudest cycle. The upper end of this scale is compressed",
    "\tmaxPkE     =  amplitude of the loudest cycle. This is extrapolated for louder clipped clicks",
    "\tPkplus1%   =  amplitude of the peak after the loudest",
    "\tPkAt       =  wavenumber of the loudest = highest peak",
    "\tAmpReversals =  number of reversals in the amplitude trend of the amplitude profile of the click",
    "\ttRateScore =  an arbitrary scale value of the confidence that the click rate of the train is correct",
    "\tQn      =  an arbitrary scale value of the confidence that the train comes from an actual train source",
    "\tTrnIDn  =  an identifier of the train. Values restart at 1 each minute and are limited to 255",
    "\tClassID =  a label you provide to create training data for use by a classifier",
    "\tSmoothedICI = smoothed inter click interval in microsecs",
    "\tICIslope: above 127 = ICI rising, rate falling; below 127 = click rate rising",
    "\tLog(PRF) =  pulse repetiton frequency grouped into bins on a log scale GroupN:= Int(Log10(Clicks/s)*10)",
};
// The notes of the short set, by their place among the full set's.
constexpr int kShortNotes[] = {0, 1, 2, 3, 15, 16, 17, 18, 21};

// The full set's columns; the short set keeps those marked.
struct tColumn {
  const char* Name;
  bool Short;
};
// There are 26 columns, which fit the 32 bits of a column mask, and the short set keeps 12. Every
// row and the header must make exactly one cell call per entry, in this order.
constexpr tColumn kColumns[] = {
    {"File", true},       {"Minute", true},     {"microsec", true},     {"ICI", true},        {"TrnAvPRF", true},
    {"Ncyc", true},       {"ClkKHZ", true},     {"IPIbefore", false},   {"IPIatMax", false},  {"IPIplus1", false},
    {"IPIplus2", false},  {"EndIPI", false},    {"ClkIPIrange", false}, {"maxPk", true},      {"maxPkE", false},
    {"Pkminus1%", false}, {"Pkplus1%", false},  {"PkAt", false},        {"AmpReversals", false},
    {"tRateScore", false}, {"Qn", true},        {"TrnIDn", true},       {"SpClass", true},    {"SmoothedICI", false},
    {"ICIslope", false},  {"Log(PRF)*10", true}};
constexpr size_t kColumnCount = std::size(kColumns);

std::string N(int64_t v) { return std::to_string(v); }

// The set's columns, bit i for kColumns[i].
uint32_t ColumnsOf(bool full) {
  // For example, the short set gives bits 0 to 6, 13, 20 to 22 and 25.
  uint32_t columns = 0;
  for (size_t i = 0; i < kColumnCount; ++i)
    if (full || kColumns[i].Short) columns |= uint32_t{1} << i;
  return columns;
}

// The longest number cell and separator.
constexpr size_t kMaxNumCell = 21;

// Writes the cells of one row from `at` on, leaving out the columns that the set does not have.
// Rows are made in place in the output's buffer: the export writes one per click.
class tRowMaker {
 public:
  // Each Text, Num or NonZero call consumes the next column whether or not it writes. A left-out
  // column writes nothing, not even a separator.
  tRowMaker(char* at, uint32_t columns) : at_(at), columns_(columns), separator_(ExportSeparator) {}
  tRowMaker& Text(std::string_view text) {
    if (Next()) {
      // An empty cell's view may have no data at all: copy, not memcpy.
      at_ = std::copy(text.begin(), text.end(), at_);
      *at_++ = separator_;
    }
    return *this;
  }
  tRowMaker& Num(int64_t v) {
    // A negative value becomes huge under the unsigned cast, so it takes the to_chars path with
    // its minus sign. For example, 7 writes "7" and 42 writes "4" then "2".
    if (Next()) {
      // Most cells are below 100: their digits are written here, the others by to_chars.
      if (static_cast<uint64_t>(v) < 10) {
        *at_++ = static_cast<char>('0' + v);
      } else if (static_cast<uint64_t>(v) < 100) {
        at_[0] = static_cast<char>('0' + v / 10);
        at_[1] = static_cast<char>('0' + v % 10);
        at_ += 2;
      } else {
        // The lowest int64_t takes 20 characters, so the 21-byte bound never runs short.
        at_ = std::to_chars(at_, at_ + kMaxNumCell, v).ptr;
      }
      *at_++ = separator_;
    }
    return *this;
  }
  tRowMaker& NonZero(int64_t v) { return v == 0 ? Text({}) : Num(v); }
  // The row's end; every set has its first column, so a separator stands after at least one cell.
  char* End() const { return at_ - 1; }

 private:
  // Moves to the next column; true when the set has it.
  bool Next() {
    const bool wanted = columns_ & 1;
    columns_ >>= 1;
    return wanted;
  }
  char* at_;
  uint32_t columns_;
  char separator_;
};

// The most a row of the file's rows takes.
size_t MaxRowBytes(const std::string& file) {
  // Gives a bound, not an exact size: the file and species text with a separator each, plus
  // kMaxNumCell for every one of the 26 columns.
  size_t sp = 0;
  for (const std::string_view name : files::SpClassNames) sp = std::max(sp, name.size());
  return file.size() + 1 + sp + 1 + kColumnCount * kMaxNumCell;
}

// The row of slot 1's current click in the set's columns, from `at` on; cells the file's
// generation does not have stay empty. Returns the row's end.
char* MakeClickRow(char* at, uint32_t columns, std::string_view file, const tClickInterval& ici) {
  // Reads slot 1's current record, so it writes whatever click ReadNextRecord last brought in.
  const files::TFileRec& f = Fs[1];
  const files::tClk& k = f.NrClk;
  // Gives the neighbouring peak as a percentage of the loudest, so 30 against 120 gives 25. It
  // gives 0 when the loudest is 0, so it never divides by zero.
  const auto percent = [&](int32_t v) { return k.MaxPkRaw == 0 ? 0 : int64_t{v} * 100 / k.MaxPkRaw; };
  const std::string_view sp = k.SpClass < files::SpClassNames.size() ? files::SpClassNames[k.SpClass] : "";
  tRowMaker r(at, columns);
  // The microsec cell is the tick count times 5, so 1234 ticks give 6170.
  r.Text(file).Num(f.NrTime.Mn).Num(int64_t{f.NrTime.FiveMuSec} * 5).Num(ici.ICI);
  // Without VORN, the fifth cell takes avPRF instead of tAvPRF. The six IPI cells and the six
  // cells from maxPkE to tRateScore stay empty, which keeps every later cell under its header.
  if (!f.VORN) {
    r.Num(k.avPRF).Num(k.Ncyc).Num(k.ClkKHZinUse);
    for (int i = 0; i < 6; ++i) r.Text({});
    r.Num(k.MaxPkRaw);
    for (int i = 0; i < 6; ++i) r.Text({});
    r.Num(k.Qn).Num(k.TrnIDn).Text(sp).Text({}).Text({}).Num(ici.LogPRF);
    return r.End();
  }
  r.Num(k.tAvPRF).Num(k.Ncyc).Num(k.ClkKHZinUse);
  r.Num(k.IPIbefore).Num(k.IPIatMax).Num(k.IPIplus1).Num(k.IPIplus2).Num(k.EndIPI).Num(k.ClkIPIrange);
  r.Num(k.MaxPkRaw).Num(k.MaxPkExtrapolated).Num(percent(k.RawPkminus1)).Num(percent(k.RawPkplus1));
  r.Num(k.PkAt).Num(k.AmpReversals).Num(k.tRateGoodScore).Num(k.Qn).Num(k.TrnIDn).Text(sp);
  r.NonZero(int64_t{k.SmoothedICI5musecs} * 5).NonZero(k.ICIslope).Num(ici.LogPRF);
  return r.End();
}

std::string Header(bool full) {
  size_t bytes = 0;
  for (const tColumn& c : kColumns) bytes += std::strlen(c.Name) + 1;
  // The row is sized for every name with a separator, so either set fits; the resize below cuts
  // off the unused spaces.
  std::string row(bytes, ' ');
  tRowMaker r(row.data(), ColumnsOf(full));
  for (const tColumn& c : kColumns) r.Text(c.Name);
  row.resize(static_cast<size_t>(r.End() - row.data()));
  return row;
}

int ChoiceFilter() {
  switch (ExportDataGroup) {
    case egDetectionsAndEnvironment:
    case egDPM:
    case egDP10M:
    case egICIs: return files::OpenFilterLK3andVN3;
    default: return files::OpenFilterYebFiles;
  }
}

// Log10 of the click rate of an interval of `us` microseconds (above 0), times 10, truncated.
int64_t LogPRFTimes10(int64_t us) {
  // An interval of 1000 µs gives log10(1000) × 10 = 30, and 5 µs gives 53.01, truncated to 53.
  // Truncation is toward zero, so an interval of 2 s gives −3.
  return static_cast<int64_t>(std::trunc(std::log10(1e6 / static_cast<double>(us)) * 10));
}

}  // namespace

tClickInterval ClickInterval(int64_t ticks, bool precedingGap) {
  // Ticks are 5 µs each, and a preceding gap halves them. For example, 200 ticks give 1000 µs and
  // LogPRF 30, or 500 µs and 33 with the flag.
  const int64_t n = precedingGap ? ticks / 2 : ticks;
  // An interval of 0 (the train's first click, or half a tick) has no rate to take the log of.
  if (n <= 0) return {n * 5, 0};
  // The log costs more than the rest of a row: the intervals of most trains take it from a table
  // made once with the same sum.
  constexpr int64_t kTabled = 1 << 16;
  // Entries 1 to 65535 hold values from 53 down to 4, which int8_t can hold. The table is built
  // once, on the first call; n of 65536 or more is computed directly.
  static const std::array<int8_t, kTabled> kLogPRF = [] {
    std::array<int8_t, kTabled> t{};
    for (int64_t i = 1; i < kTabled; ++i) t[static_cast<size_t>(i)] = static_cast<int8_t>(LogPRFTimes10(i * 5));
    return t;
  }();
  return {n * 5, n < kTabled ? int64_t{kLogPRF[static_cast<size_t>(n)]} : LogPRFTimes10(n * 5)};
}

bool OpenClickDetailsFile(const std::string& path) {
  files::CloseAllFileSlots();
  return files::OpenFileInSlot(path, 1, true) && Fs[1].Open;
}

tExportResult ExportFileClicks(const std::string& path) {
  // A file that cannot be opened returns Done, so the run goes on. The caller then logs the file
  // as an error because slot 1 is not open.
  if (!OpenClickDetailsFile(path)) return tExportResult::Done;
  files::TFileRec& f = Fs[1];
  const std::string file = ExportField(display::FileDisplayName(1));
  const uint32_t columns = ColumnsOf(BoxTicked("Fexport"));
  const size_t maxRow = MaxRowBytes(file);
  const tExportSpan span = ExportSpan(1);
  int64_t rows = 0;
  bool ok = true, ended = true;
  if (span.First <= span.Last) {
    const int32_t rangeEnd = files::RangeEndMin;
    // Raised to at least the span's last minute for the walk, and put back after it.
    files::RangeEndMin = std::max(rangeEnd, span.Last);
    files::GoToTimeInFile(1, span.First, 0);
    const int N = MinuteSamplingDivisor();
    bool taken = true;
    int32_t minute = span.First;
    // Gives about 120 progress steps over the span. Minutes 0 to 1200 step every 10 minutes; a
    // span under 240 minutes steps every minute.
    const int32_t step = std::max(1, (span.Last - span.First) / 120);
    int32_t nextStep = span.First + step;
    files::StartProgressBar("Exporting from " + f.ShortName);
    // Holds the time of each train's last exported click in the current minute, indexed by TrnIDn
    // clamped to 0..255. A value of 0 means the train has had no click yet.
    std::array<int32_t, 256> lastClick{};
    ended = false;
    while (ok && f.InPlay && !files::StopRequested) {
      files::ReadNextRecord(1);
      // Type 255 ends the walk and 254 starts the next minute. Types from 184 up are skipped, and
      // the rest are written as clicks.
      ended = f.NRtypeN == 255;
      if (ended) break;
      if (f.NRtypeN == 254) {
        // Past the span's last minute the walk ends. A taken minute clears the train times, so
        // each train's first click in that minute gets interval 0.
        ended = ++minute > span.Last;
        if (ended) break;
        taken = MinuteSampled(minute, N);
        if (taken) lastClick.fill(0);
        if (minute > nextStep) {
          files::StepProgressBar();
          nextStep += step;
        }
        continue;
      }
      if (f.NRtypeN >= 184 || !taken) continue;
      const auto train = static_cast<size_t>(std::clamp(f.NrClk.TrnIDn, 0, 255));
      const int32_t t = lastClick[train];
      // For example, a train's clicks at ticks 1000 and 1200 give 200 ticks, or 1000 µs.
      const tClickInterval ici = ClickInterval(t == 0 ? 0 : f.NrTime.FiveMuSec - t, f.NrClk.PrecedingGap);
      // LineRoom gives room for maxRow bytes and EndLine takes the row's end. A false return stops
      // the walk.
      ok = ExportOutput.EndLine(MakeClickRow(ExportOutput.LineRoom(maxRow), columns, file, ici));
      ++rows;
      lastClick[train] = f.NrTime.FiveMuSec;
    }
    // If slot 1 stops playing, that also counts as reaching the end; a stop request leaves ended
    // false.
    ended = ended || !f.InPlay;
    files::RangeEndMin = rangeEnd;
    files::EndProgressBar("");
  }
  files::AddDataMemoLine(f.ShortName + ExportSeparator + N(rows));
  return WalkResult(ExportOutput.Flush() && ok, ended);
}

tFilesRun ExportClickDetails(const std::vector<std::string>& list) {
  tFilesRun run;
  if (list.empty()) return run;
  const std::filesystem::path first(list.front());
  // A first path of "/d/a.x" names "/d/a click details.txt", or ".csv" when CSVchk is ticked.
  const std::string name =
      (first.parent_path() / first.stem()).string() + (BoxTicked("CSVchk") ? " click details.csv" : " click details.txt");
  run.Result = tExportResult::Failed;
  if (!ExportOutput.Create(name, true, {.MessageBox = true})) return run;
  const bool full = BoxTicked("Fexport");
  files::AddDataMemoLine("Notes on parameters exported");
  if (full)
    for (const char* note : kFullNotes) files::AddDataMemoLine(note);
  else
    for (int i : kShortNotes) files::AddDataMemoLine(kFullNotes[i]);
  files::AddDataMemoLine("");
  // The file loop runs only while the result is Done, so it starts only if the header is written.
  if (ExportOutput.WriteLine(Header(full))) run.Result = tExportResult::Done;
  const std::string sep(1, ExportSeparator);
  for (size_t i = 0; i < list.size() && run.Result == tExportResult::Done; ++i) {
    const std::string& path = list[i];
    if (files::StopRequested) {
      StopFilesRun(run, "", list, i);
      break;
    }
    run.Result = ExportFileClicks(path);
    // After a stopped file, i + 1 passes the files after it. The memo line and closing below still
    // run for that file, and then the loop ends.
    if (run.Result == tExportResult::Stopped) StopFilesRun(run, path, list, i + 1);
    if (!Fs[1].Open) {
      files::AddDataMemoLine("ERROR" + sep + path);
    } else {
      if (run.Result == tExportResult::Done)
        files::AddDataMemoLine("Click data exported from " + sep + Fs[1].ShortName + sep + " to " + sep + name);
      files::CloseAllFileSlots();
    }
    platform::ProcessMessages();
  }
  // Close is told false only for a stopped run. A failed close turns any result into Failed.
  if (!ExportOutput.Close(run.Result != tExportResult::Stopped)) run.Result = tExportResult::Failed;
  if (run.Result == tExportResult::Failed) {
    files::AddDataMemoLine("Click details export failed: " + name + ": " + ExportOutput.Error());
    files::ShowMsg("Click details export failed: " + name + "\n" + ExportOutput.Error());
  }
  if (run.Result == tExportResult::Stopped) ReportStoppedRun("Click details", ExportOutput.Placed() ? name : "", run);
  return run;
}

void TF_ExportClickDetailsBtnClick(platform::Object*) {
  if (files::BatchRunning || files::TrainFinderBusy) return;
  if (!files::ChooseBatchFiles(BoxTicked("SearchDirectories2"), ChoiceFilter())) return;
  const std::vector<std::string> list = files::BatchFileList;
  files::BatchFileList.clear();
  if (auto* memo = files::MainWindowControl<platform::Memo>("DataMemo")) memo->Lines().Clear();
  display::TF_ClearReportingLabels(nullptr);
  tFilesRun run;
  {
    // The job lives only for the export, so it ends before the results page and caption below.
    display::TLongJob job;
    run = ExportClickDetails(list);
  }
  files::ShowResultsPage();
  // After the job, whose end writes its own caption.
  files::SetMainWindowCaption("BigLbl", run.Result == tExportResult::Stopped  ? "Click details export stopped"
                                        : run.Result == tExportResult::Failed ? "Click details export failed"
                                                                              : "Export Complete");
}

}  // namespace exports
