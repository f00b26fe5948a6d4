#include "exports/ClickDetails.h"

#include <algorithm>
#include <array>
#include <cmath>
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
constexpr tColumn kColumns[] = {
    {"File", true},       {"Minute", true},     {"microsec", true},     {"ICI", true},        {"TrnAvPRF", true},
    {"Ncyc", true},       {"ClkKHZ", true},     {"IPIbefore", false},   {"IPIatMax", false},  {"IPIplus1", false},
    {"IPIplus2", false},  {"EndIPI", false},    {"ClkIPIrange", false}, {"maxPk", true},      {"maxPkE", false},
    {"Pkminus1%", false}, {"Pkplus1%", false},  {"PkAt", false},        {"AmpReversals", false},
    {"tRateScore", false}, {"Qn", true},        {"TrnIDn", true},       {"SpClass", true},    {"SmoothedICI", false},
    {"ICIslope", false},  {"Log(PRF)*10", true}};
constexpr size_t kColumnCount = std::size(kColumns);

std::string N(int64_t v) { return std::to_string(v); }
std::string NonZero(int64_t v) { return v == 0 ? std::string() : std::to_string(v); }

// The cells of slot 1's current click in the full set's order; cells the file's generation does
// not have stay empty.
std::array<std::string, kColumnCount> ClickCells(const std::string& file, const tClickInterval& ici) {
  const files::TFileRec& f = Fs[1];
  const files::tClk& k = f.NrClk;
  const auto percent = [&](int32_t v) { return k.MaxPkRaw == 0 ? std::string("0") : N(int64_t{v} * 100 / k.MaxPkRaw); };
  const std::string sp = k.SpClass < files::SpClassNames.size() ? std::string(files::SpClassNames[k.SpClass]) : "";
  if (!f.VORN)
    return {file, N(f.NrTime.Mn), N(int64_t{f.NrTime.FiveMuSec} * 5), ici.ICI, N(k.avPRF), N(k.Ncyc),
            N(k.ClkKHZinUse), "", "", "", "", "", "", N(k.MaxPkRaw), "", "", "", "", "", "", N(k.Qn), N(k.TrnIDn), sp,
            "", "", ici.LogPRF};
  return {file,
          N(f.NrTime.Mn),
          N(int64_t{f.NrTime.FiveMuSec} * 5),
          ici.ICI,
          N(k.tAvPRF),
          N(k.Ncyc),
          N(k.ClkKHZinUse),
          N(k.IPIbefore),
          N(k.IPIatMax),
          N(k.IPIplus1),
          N(k.IPIplus2),
          N(k.EndIPI),
          N(k.ClkIPIrange),
          N(k.MaxPkRaw),
          N(k.MaxPkExtrapolated),
          percent(k.RawPkminus1),
          percent(k.RawPkplus1),
          N(k.PkAt),
          N(k.AmpReversals),
          N(k.tRateGoodScore),
          N(k.Qn),
          N(k.TrnIDn),
          sp,
          NonZero(int64_t{k.SmoothedICI5musecs} * 5),
          NonZero(k.ICIslope),
          ici.LogPRF};
}

std::string SetOf(bool full, const std::array<std::string, kColumnCount>& cells) {
  std::vector<std::string> v;
  for (size_t i = 0; i < kColumnCount; ++i)
    if (full || kColumns[i].Short) v.push_back(cells[i]);
  return JoinExportFields(v);
}

std::string Header(bool full) {
  std::array<std::string, kColumnCount> names;
  for (size_t i = 0; i < kColumnCount; ++i) names[i] = kColumns[i].Name;
  return SetOf(full, names);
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

}  // namespace

tClickInterval ClickInterval(int64_t ticks, bool precedingGap) {
  if (ticks == 0) return {"0", "0"};
  const int64_t us = (precedingGap ? ticks / 2 : ticks) * 5;
  // An interval of 0 has no rate to take the log of.
  if (us <= 0) return {N(us), "0"};
  return {N(us), N(static_cast<int64_t>(std::trunc(std::log10(1e6 / static_cast<double>(us)) * 10)))};
}

bool OpenClickDetailsFile(const std::string& path) {
  files::CloseAllFileSlots();
  return files::OpenFileInSlot(path, 1, true) && Fs[1].Open;
}

bool ExportFileClicks(const std::string& path) {
  if (!OpenClickDetailsFile(path)) return true;
  files::TFileRec& f = Fs[1];
  const std::string file = display::FileDisplayName(1);
  const bool full = BoxTicked("Fexport");
  const tExportSpan span = ExportSpan(1);
  int64_t rows = 0;
  bool ok = true;
  if (span.First <= span.Last) {
    const int32_t rangeEnd = files::RangeEndMin;
    files::RangeEndMin = std::max(rangeEnd, span.Last);
    files::GoToTimeInFile(1, span.First, 0);
    const int N = MinuteSamplingDivisor();
    bool taken = true;
    int32_t minute = span.First;
    const int32_t step = std::max(1, (span.Last - span.First) / 120);
    int32_t nextStep = span.First + step;
    files::StartProgressBar("Exporting from " + f.ShortName);
    std::array<int32_t, 256> lastClick{};
    while (ok && f.InPlay && !files::StopRequested) {
      files::ReadNextRecord(1);
      if (f.NRtypeN == 255) break;
      if (f.NRtypeN == 254) {
        if (++minute > span.Last) break;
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
      const tClickInterval ici = ClickInterval(t == 0 ? 0 : f.NrTime.FiveMuSec - t, f.NrClk.PrecedingGap);
      ok = ExportOutput.WriteLine(SetOf(full, ClickCells(file, ici)));
      ++rows;
      lastClick[train] = f.NrTime.FiveMuSec;
    }
    files::RangeEndMin = rangeEnd;
    files::EndProgressBar("");
  }
  files::AddDataMemoLine(f.ShortName + ExportSeparator + N(rows));
  return ok && ExportOutput.Flush();
}

bool ExportClickDetails(const std::vector<std::string>& list) {
  if (list.empty()) return true;
  const std::filesystem::path first(list.front());
  const std::string name =
      (first.parent_path() / first.stem()).string() + (BoxTicked("CSVchk") ? " click details.csv" : " click details.txt");
  if (!ExportOutput.Create(name, true)) return false;
  const bool full = BoxTicked("Fexport");
  files::AddDataMemoLine("Notes on parameters exported");
  if (full)
    for (const char* note : kFullNotes) files::AddDataMemoLine(note);
  else
    for (int i : kShortNotes) files::AddDataMemoLine(kFullNotes[i]);
  files::AddDataMemoLine("");
  bool ok = ExportOutput.WriteLine(Header(full));
  const std::string sep(1, ExportSeparator);
  for (const std::string& path : list) {
    if (!ok || files::StopRequested) break;
    ok = ExportFileClicks(path);
    if (Fs[1].Open) {
      files::AddDataMemoLine("Click data exported from " + sep + Fs[1].ShortName + sep + " to " + sep + name);
      files::CloseAllFileSlots();
    } else {
      files::AddDataMemoLine("ERROR" + sep + path);
    }
    platform::ProcessMessages();
  }
  ok = ExportOutput.Close() && ok;
  if (!ok) {
    files::AddDataMemoLine("Click details export failed: " + name + ": " + ExportOutput.Error());
    files::ShowMsg("Click details export failed: " + name + "\n" + ExportOutput.Error());
  }
  return ok;
}

void TF_ExportClickDetailsBtnClick(platform::Object*) {
  if (files::BatchRunning || files::TrainFinderBusy) return;
  if (!files::ChooseBatchFiles(BoxTicked("SearchDirectories2"), ChoiceFilter())) return;
  const std::vector<std::string> list = files::BatchFileList;
  files::BatchFileList.clear();
  if (auto* memo = files::MainWindowControl<platform::Memo>("DataMemo")) memo->Lines().Clear();
  display::TF_ClearReportingLabels(nullptr);
  bool ok = true;
  {
    display::TLongJob job;
    ok = ExportClickDetails(list);
  }
  files::ShowResultsPage();
  files::SetMainWindowCaption("BigLbl", ok ? "Export Complete" : "Click details export failed");
}

}  // namespace exports
