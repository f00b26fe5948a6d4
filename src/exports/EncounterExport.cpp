/*
 * Finds encounters in pairs of train and raw files and writes two tab-separated tables, with one
 * row per encounter in each. A batch opens each picked pair into slots 1 and 2. tEncounterRun
 * first walks the train file minute by minute: an encounter opens at a click and closes after a
 * silent gap, a length limit or the file's end, and each closed encounter that is large enough
 * gets its train-click row. The run then seeks each written encounter's minutes in the raw file
 * and writes its all-click row in the same order. Both walks share one tEncounterTotals and read
 * SilentGap and MaxEncounterMins, which the edits set before each pair.
 */
#include "exports/EncounterExport.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <set>

#include "display/DisplayOptions.h"
#include "display/FilterSnapshot.h"
#include "display/LongJob.h"
#include "display/MenuPage.h"
#include "display/Placer.h"
#include "display/PlotArea.h"
#include "display/State.h"
#include "exports/ExportState.h"
#include "files/DiskFiles.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/LookupTables.h"
#include "files/Messages.h"
#include "files/MinuteWalk.h"
#include "files/ProgressBar.h"
#include "files/RecTime.h"
#include "files/RecordStream.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"

namespace exports {

namespace fs = std::filesystem;
using files::Fs;
using files::TFileRec;

// Holds 27 names, one for each cell that WriteEncounter puts in a train row, in the same order.
const std::vector<std::string> kEncounterTrainHeader = {
    "File",         "EncN",         "Start",        "StartM",       "Minutes",       "NClx.T",     "TPsum",
    "avNcyc.T",     "avSPL.T",      "kHz12.5ile.T", "kHzMedian.T",  "kHz87.5ile.T",  "kHzMode.T",  "%up.T",
    "avUp.T",       "%down.T",      "avDown.T",     "Clks/s_25ile", "Clks/s_median", "Clks/s_75ile",
    "Clks/s_mode",  "HiQ",          "ModQ",         "LoQ",          "?Q",            "NsonarMins", "NsedMins"};

// Holds 24 names: ten totals, five pairs of peak height and kHz, then four valley kHz, matching
// the cells of AllClickRow.
const std::vector<std::string> kEncounterAllClickHeader = [] {
  std::vector<std::string> h = {"NClx.A", "avNcyc.A", "kHz12.5ile.A", "kHzMedian.A", "kHz87.5ile.A",
                                "kHzMode.A", "%up.A", "avUp.A", "%down.A", "avDown.A"};
  for (int i = 1; i <= 5; ++i) {
    h.push_back("PkHt.A" + std::to_string(i));
    h.push_back("PkKHZ.A" + std::to_string(i));
  }
  for (int i = 1; i <= 4; ++i) h.push_back("KhzMin.A" + std::to_string(i));
  return h;
}();

// Counts bins 19 to 160 only, so bins 0 and 255, which take clamped kHz values, never count. For
// Vorn this sums up to four entries per click and for Lisk it sums amplitude weights, so it is not
// a click count.
int64_t KhzTotal(const tKhzHistogram& h) {
  int64_t total = 0;
  for (int k = 19; k <= 160; ++k) total += h[static_cast<size_t>(k)];
  return total;
}

// Walks bins 20 to 158 once and sets each percentile to the first bin at which the running sum
// passes its target. For example, 80 entries all in bin 30 give targets 10, 40 and 70; the sum
// jumps from 0 to 80 at bin 30, which passes all three, so all four results are 30. An empty
// histogram never passes a target, since 0 <= 0, so all three percentiles come out as 158.
tKhzPercentiles KhzPercentiles(const tKhzHistogram& h, int64_t total) {
  // The walk starts at 20 although the total counts bin 19; each target goes on from the last.
  int32_t k = 19;
  int64_t cumulative = 0, best = 0;
  tKhzPercentiles p;
  const auto step = [&] {
    ++k;
    const int64_t v = h[static_cast<size_t>(k)];
    // The strict > keeps the lowest kHz among equal highest bins; with no entry at all, Mode keeps
    // the initial value of tKhzPercentiles.
    if (v > best) {
      best = v;
      p.Mode = k;
    }
    return v;
  };
  int32_t* out[] = {&p.P12, &p.Median, &p.P87};
  const int64_t targets[] = {total / 8, total / 2, total - total / 8};
  for (size_t i = 0; i < 3; ++i) {
    while (cumulative <= targets[i] && k < 158) cumulative += step();
    *out[i] = k;
  }
  while (k < 158) step();
  return p;
}

// The running sum starts with bins 0 to 2, and the walk adds from bin 4 and stops at 252, so the
// window k-3..k+3 reads no further than bin 255. Each quartile is the bin at which the sum first
// passes nclx/4, nclx/2 or nclx - nclx/4; for example, nclx 10 gives targets 2, 5 and 8.
tRateQuartiles ClickRateQuartiles(const tRateHistogram& r, int64_t nclx) {
  const auto R = [&r](int32_t k) { return r[static_cast<size_t>(k)]; };
  int64_t cumulative = R(0) + R(1) + R(2), best = 0;
  int32_t k = 3, mode = 0;
  const auto step = [&] {
    ++k;
    cumulative += R(k);
    // The window counts the centre bin twice. With bins 9 and 11 at 10 and bin 10 at 12, bin 10
    // scores 44 against 42 for bins 9 and 11, so the mode is 10.
    const int64_t s = R(k - 3) + R(k - 2) + R(k - 1) + 2 * R(k) + R(k + 1) + R(k + 2) + R(k + 3);
    if (s > best) {
      best = s;
      mode = k;
    }
  };
  tRateQuartiles q;
  int32_t* out[] = {&q.Q25, &q.Median, &q.Q75};
  const int64_t targets[] = {nclx / 4, nclx / 2, nclx - nclx / 4};
  for (size_t i = 0; i < 3; ++i) {
    while (cumulative <= targets[i] && k < 252) step();
    *out[i] = k;
  }
  while (k < 252) step();
  // When no window scores above 0, the mode stays 0 and is written "0".
  q.Mode = std::to_string(mode);
  // Since the walk starts at bin 4, this case only arises for modes 4 to 9. For example, mode 5
  // with R(5)=40, R(4)=20 and R(6)=3 gives a limit of 7; 20-3=17 exceeds it, so the mode is
  // written "4.5".
  if (mode > 1 && mode < 10) {
    // A low mode lies between whole rates when one neighbour clearly outweighs the other.
    const int64_t limit = R(mode) / 8 + 2;
    if (R(mode - 1) - R(mode + 1) > limit)
      q.Mode = std::to_string(mode - 1) + ".5";
    else if (R(mode + 1) - R(mode - 1) > limit)
      q.Mode = std::to_string(mode) + ".5";
  }
  return q;
}

// Gives the percent of clicks that rose and that fell in kHz, and the mean rise and fall, all by
// integer division with divisors of at least 1. For example, 50 clicks with 20 rising by 60 kHz in
// all give "40" and "3", and no clicks give zeros.
std::vector<std::string> SweepFields(const tEncounterTotals& t) {
  const int64_t n = std::max<int64_t>(1, t.NClx);
  return {std::to_string(t.UpN * 100 / n), std::to_string(t.UpSum / std::max<int64_t>(1, t.UpN)),
          std::to_string(t.DownN * 100 / n), std::to_string(t.DownSum / std::max<int64_t>(1, t.DownN))};
}

namespace {

constexpr const char* kButton = "ExportEncountersBtn";
constexpr const char* kButtonCaption = "Encounter details";

// Returns null when the main form is not made, so every caller allows for a missing control.
template <class T>
T* MainControl(const char* name) {
  return display::F ? display::F->Find<T>(name) : nullptr;
}

void SetButtonCaption(const std::string& caption) {
  if (auto* b = MainControl<platform::Button>(kButton)) b->SetCaption(caption);
}

// Ticked through its click handling, so that the readers admit, or drop, clicks of unclassed trains
// at once.
void SetUnclassedBox(bool on) {
  // Without the box, the filter flag is set directly and no click handling runs.
  if (auto* box = MainControl<platform::CheckBox>("UnclassedSpBox"))
    box->SetChecked(on);
  else
    files::Filters.UnclassedSpBox = on;
}

// The stop button while a pair is read only turns the graphs off.
void PumpTurningGraphsOffOnStop() {
  platform::ProcessMessages();
  if (!files::StopRequested) return;
  if (auto* box = MainControl<platform::CheckBox>("ShowEncGraphs")) box->SetChecked(false);
  // Clearing the flag here means one stop press turns the graphs off once and is then spent.
  files::StopRequested = false;
}

// Clamps into 0..255, so -3 goes to bin 0 and 300 to bin 255; both bins lie outside KhzTotal's
// 19..160.
size_t KhzBin(int32_t khz) { return static_cast<size_t>(std::clamp(khz, 0, 255)); }

// Ten times the click's amplitude scaled by its kHz. An LK record holds one kHz, which stands for
// the peak kHz that a VN click takes from its loudest cycle.
int64_t AmplitudeWeight(const TFileRec& f, int32_t amplitude) {
  const int32_t khz = f.VORN ? f.NrClk.ClkKHZpk : f.NrClk.ClkKHZinUse;
  return files::RoundHalfEven(10.0 * files::ScaleAmplitudeByKHZ(f.YEBset.PaDataVersion != 0, khz, amplitude));
}

// Equal start and end kHz count as neither rise nor fall; (120, 130) adds one rise of 10.
void AddSweep(tEncounterTotals& t, int32_t start, int32_t end) {
  if (start < end) {
    ++t.UpN;
    t.UpSum += end - start;
  } else if (start > end) {
    ++t.DownN;
    t.DownSum += start - end;
  }
}

std::string Num(int64_t v) { return std::to_string(v); }

void AddPercentiles(std::vector<std::string>& v, const tKhzHistogram& h, int64_t total) {
  const tKhzPercentiles p = KhzPercentiles(h, total);
  for (int32_t k : {p.P12, p.Median, p.P87, p.Mode}) v.push_back(Num(k));
}

void Append(std::vector<std::string>& v, const std::vector<std::string>& more) { v.insert(v.end(), more.begin(), more.end()); }

// One pair: the encounter walk over the train file, then the all-click walk over the raw file.
class tEncounterRun {
 public:
  tEncounterRun(TEncounterRunKind run, const tEncounterSink& sink)
      : run_(run), vorn_(run == TEncounterRunKind::Vorn), sink_(sink) {}

  // Runs both walks over minutes first..last and returns the written encounters, each as its start
  // minute and the minute of its last classed click.
  std::vector<tEncounter> Run(int32_t first, int32_t last) {
    ResetEncounterTotals();
    // Gives about 120 progress steps for any span: minutes 0..1199 step every 10, and spans under
    // 240 minutes step every minute.
    step_ = std::max<int32_t>(1, (last - first + 1) / 120);
    nextProgress_ = first + step_;
    files::StartProgressBar("Analysing encounters");
    files::ScreenStartTime = {first, 0};
    // All slots are sought to the first minute, but only the train file is read in this first
    // walk.
    files::GoToTimeInAllFiles(first, 0);
    EncounterWalk(first, last);
    AllClickWalk();
    return enc_;
  }

 private:
  void ResetEncounterTotals() { t_ = {}; }

  // count_ is the minute in hand and moves only at minute and end records, so minutes are counted
  // by the train file's records, not by click times.
  void EncounterWalk(int32_t first, int32_t last) {
    TFileRec& f = Fs[2];
    count_ = lastClick_ = first;
    open_ = false;
    while (count_ <= last) {
      // A slot that stops without its end record ends the walk as the end record does.
      if (!f.InPlay) {
        MinuteOrEnd(nullptr, true);
        return;
      }
      files::ReadNextRecord(2);
      // Record types below 184 are clicks, 254 closes a minute and 255 ends the file; any other
      // type is skipped and does not move count_.
      if (f.NRtypeN < 184) {
        TrainClick(f);
      } else if (f.NRtypeN == 254 || f.NRtypeN == 255) {
        const auto closed = files::ClosedMinute(f);
        MinuteOrEnd(closed ? &closed->Features : nullptr, f.NRtypeN == 255);
        if (f.NRtypeN == 255) return;
      }
    }
    // The span ends inside an encounter: it closes there, with the clicks of the span.
    if (open_) Close();
  }

  void TrainClick(const TFileRec& f) {
    const files::tClk& c = f.NrClk;
    if (!open_) {
      open_ = true;
      // Its length runs from its own first click, also when that is of an unclassed train, never
      // from the last click of the encounter before.
      start_ = lastClick_ = count_;
      SetUnclassedBox(true);
    }
    // Unclassed trains are counted but never keep an encounter going.
    if (c.SpClass != files::spUNX) lastClick_ = count_;
    // Rates takes one count per click, classed or not, clamped into 0..255.
    ++t_.Rates[static_cast<size_t>(std::clamp(vorn_ ? c.tAvPRF : c.avPRF, 0, 255))];
    // A run is a stretch of consecutive clicks of one id: the train number for Vorn, the record
    // type for Lisk.
    const int32_t id = vorn_ ? c.TrnIDn : f.NRtypeN;
    const int64_t time = int64_t{f.NrTime.Mn} * files::TicksPerMinute + f.NrTime.FiveMuSec;
    // TPsum adds each run's span in ticks from its first to its last click. For example, one id at
    // ticks 100 and 150, another at 160 and 200, then the first id again adds 50 and 40, and the
    // return starts a new run.
    if (id != t_.RunId) {
      AddRunSpan();
      t_.RunFirst = time;
      t_.RunOpen = true;
      t_.RunId = id;
    }
    t_.RunLast = time;
    ++t_.NClx;
    t_.SPLsum += vorn_ ? c.MaxPkLinear : c.MaxPkRaw;
    t_.NcycSum += c.Ncyc;
    ++t_.Q[static_cast<size_t>(std::clamp(c.Qn, 0, 3))];
    if (vorn_) {
      // Each Vorn click adds one unweighted entry for each of four kHz values; each Lisk click
      // adds its amplitude weight to a single bin.
      for (int32_t khz : {c.KHZminus1, c.ClkKHZpk, c.KHZplus1, c.KHZplus2}) ++t_.Khz[KhzBin(khz)];
    } else {
      t_.Khz[KhzBin(c.ClkKHZinUse)] += AmplitudeWeight(f, c.MaxPkRaw);
    }
    AddSweep(t_, vorn_ ? c.KHZminus1 : c.ClkKHZinUse, c.EndKHZ);
  }

  // `minute`: the features of the minute the record closes, when it closes one.
  void MinuteOrEnd(const files::tMinuteFeatureRec* minute, bool end) {
    // Minute features count while an encounter is open, including the gap minutes up to its close.
    // With SilentGap 10, the 11 minutes after the last classed click are counted.
    if (open_ && minute) {
      t_.NsonarMins += minute->MnSonarRiskBool ? 1 : 0;
      t_.NsedMins += (vorn_ ? minute->SedNoiseRisk : minute->MnSedNoiseKHZ > 0) ? 1 : 0;
    }
    // Made at every such record, open or not; equality does not close.
    const bool close = int64_t{count_} - lastClick_ > SilentGap ||
                       (vorn_ && int64_t{count_} - start_ > MaxEncounterMins) || end;
    // With SilentGap 10 and a last classed click in minute 100, minute 110 gives a gap of 10,
    // which is not over the limit, and minute 111 closes. For Vorn with MaxEncounterMins 30 and a
    // start at 200, minute 231 closes even while clicks go on.
    if (close) Close();
    // Advanced after the close, so a click read after this record opens its encounter in the next
    // minute.
    ++count_;
    if (count_ > nextProgress_) {
      files::StepProgressBar();
      nextProgress_ += step_;
    }
  }

  // Also runs when nothing is open, such as at each minute of a long gap; the totals are then
  // empty and KhzTotal is 0.
  void Close() {
    SetUnclassedBox(false);
    AddRunSpan();
    // The threshold counts histogram entries, not clicks, so a Vorn encounter of 10 clicks may
    // hold up to 40.
    if (KhzTotal(t_.Khz) > display::MinClxInEnc) WriteEncounter();
    // Totals with no click are left as they are; an open encounter always holds at least its
    // opening click.
    if (t_.NClx > 0) ResetEncounterTotals();
    open_ = false;
  }

  void AddRunSpan() {
    if (t_.RunOpen) t_.TPsum += t_.RunLast - t_.RunFirst;
    t_.RunOpen = false;
  }

  void WriteEncounter() {
    PumpTurningGraphsOffOnStop();
    // The number written in the row is enc_'s size after this push, so encounters are numbered
    // from 1 within each pair.
    enc_.push_back({start_, lastClick_});
    const int64_t maxBin = *std::max_element(t_.Khz.begin(), t_.Khz.end());
    const int64_t n = std::max<int64_t>(1, t_.NClx);
    // Minutes runs from start_ to the last classed click inclusive, so 100 to 112 gives 13;
    // unclassed clicks after that count in NClx but not in the length. The average Ncyc and SPL
    // are integer means over NClx.
    std::vector<std::string> v = {Fs[2].ShortNameV,
                                  Num(static_cast<int64_t>(enc_.size())),
                                  files::MinuteToDateTimeText(start_),
                                  Num(start_),
                                  Num(int64_t{lastClick_} - start_ + 1),
                                  Num(t_.NClx),
                                  Num(t_.TPsum),
                                  Num(t_.NcycSum / n),
                                  Num(t_.SPLsum / n)};
    AddPercentiles(v, t_.Khz, KhzTotal(t_.Khz));
    // Only drawn: the train-click row carries no peaks.
    AnalyseEncounterSpectrum(t_.Khz, maxBin, run_, TEncounterGraphKind::TrainClicks);
    Append(v, SweepFields(t_));
    const tRateQuartiles r = ClickRateQuartiles(t_.Rates, t_.NClx);
    Append(v, {Num(r.Q25), Num(r.Median), Num(r.Q75), r.Mode});
    // The Q bins are written from high to low, 3 first, to match HiQ, ModQ, LoQ and ?Q.
    for (size_t q : {3, 2, 1, 0}) v.push_back(Num(t_.Q[q]));
    v.push_back(Num(t_.NsonarMins));
    v.push_back(Num(t_.NsedMins));
    sink_.TrainRow(JoinTabbed(v));
  }

  // Runs after every train row is written, so the all-click rows come in the same order and number
  // as the train rows, one per encounter.
  void AllClickWalk() {
    // Nothing to seek when no encounter was written.
    if (enc_.empty()) return;
    SetButtonCaption(vorn_ ? "reading VN1" : "reading LK1");
    files::ScreenStartTime = {enc_.front().Smin, 0};
    TFileRec& f = Fs[1];
    for (const tEncounter& e : enc_) {
      // The train file is done with: only the raw file is sought.
      files::GoToTimeInFile(1, e.Smin, 0);
      ResetEncounterTotals();
      while (f.InPlay) {
        files::ReadNextRecord(1);
        // Minutes Smin to Emin inclusive are read; reading stops at the end record or at the first
        // record of a later minute.
        if (f.NRtypeN == 255 || f.NrTime.Mn > e.Emin) break;
        if (f.NRtypeN < 184) {
          const files::tClk& c = f.NrClk;
          ++t_.NClx;
          t_.NcycSum += c.Ncyc;
          // Here both kinds weight the raw click's kHz by amplitude, and Vorn uses the
          // extrapolated peak.
          t_.Khz[KhzBin(c.ClkKHZinUse)] += AmplitudeWeight(f, vorn_ ? c.MaxPkExtrapolated : c.MaxPkRaw);
          AddSweep(t_, c.ClkKHZinUse, c.EndKHZ);
        } else if (f.NRtypeN == 254) {
          // Each minute record lets the window take a stop press, so the graphs can be turned off
          // in the middle of a long encounter.
          PumpTurningGraphsOffOnStop();
        }
      }
      PumpTurningGraphsOffOnStop();
      AllClickRow();
    }
  }

  void AllClickRow() {
    const int64_t total = KhzTotal(t_.Khz);
    std::vector<std::string> v = {Num(t_.NClx), Num(t_.NcycSum / std::max<int64_t>(1, t_.NClx))};
    const int64_t maxBin = std::max<int64_t>(1, *std::max_element(t_.Khz.begin(), t_.Khz.end()));
    AddPercentiles(v, t_.Khz, total);
    const tEncounterSpectrum s = AnalyseEncounterSpectrum(t_.Khz, maxBin, run_, TEncounterGraphKind::AllClicks);
    Append(v, SweepFields(t_));
    for (size_t i = 0; i < 5; ++i) {
      // A peak over entries that all lie in 161..163 kHz has no total to be a share of.
      if (i < s.Peaks.size() && s.Peaks[i].Height > 0 && total > 0) {
        // The peak height becomes a share, in 1024ths, of the entries in 19..160; a height of 300
        // out of 1200 gives 256.
        v.push_back(Num(files::RoundHalfEvenExt(static_cast<long double>(s.Peaks[i].Height) * 1024 / total)));
        v.push_back(Num(s.Peaks[i].Khz));
      } else {
        // A missing peak leaves two empty cells, so the row keeps its 24 cells.
        Append(v, {"", ""});
      }
    }
    // Valleys 1 to 4 are written, and a valley of 0 or less leaves its cell empty.
    for (size_t i = 1; i <= 4; ++i) v.push_back(s.Valleys[i] > 0 ? Num(s.Valleys[i]) : "");
    sink_.AllClickRow(JoinTabbed(v));
  }

  TEncounterRunKind run_;
  bool vorn_;
  const tEncounterSink& sink_;
  tEncounterTotals t_;
  std::vector<tEncounter> enc_;
  int32_t count_ = 0, lastClick_ = 0, start_ = 0;
  bool open_ = false;
  int32_t step_ = 1, nextProgress_ = 0;
};

}  // namespace

std::vector<tEncounter> RunEncounterExport(TEncounterRunKind run, int32_t First, int32_t Last,
                                           const tEncounterSink& sink) {
  // A span reaching outside the train file would count minutes that have no records.
  const TFileRec& train = Fs[2];
  First = std::max(First, train.FirstLoggedMin);
  Last = std::min(Last, train.LastLoggedMin);
  if (First > Last) return {};
  return tEncounterRun(run, sink).Run(First, Last);
}

namespace {

platform::Memo* MainMemo(const char* name) { return MainControl<platform::Memo>(name); }

void AddMemoLine(const char* memo, const std::string& line) {
  if (platform::Memo* m = MainMemo(memo)) m->Lines().Add(line);
}

// The span of the pair: the time selection, the end times saved in the train file, or its logged
// minutes.
std::pair<int32_t, int32_t> PairSpan() {
  const TFileRec& train = Fs[2];
  if (display::Ticked("ExportSelectedTime")) return {files::RangeStartMin, files::RangeEndMin};
  if (display::Ticked("ExportSavedTime")) return {train.StoredFirstProcessMin, train.StoredLastProcessMin};
  return {train.FirstLoggedMin, train.LastLoggedMin};
}

void RunPair(TEncounterRunKind run) {
  // Both slots must be open; the message names the train slot's file, whichever slot failed.
  if (!Fs[1].Open || !Fs[2].Open) {
    files::ShowTimedMessage(5000, "Failed to open file : " + Fs[2].ShortName);
    return;
  }
  files::ScreenDrawn = false;
  SetButtonCaption("reading files");
  // The parameters are those in the edits.
  TF_SilentGapEditChange(display::F);
  TF_MaxEncounterMinsEditChange(display::F);
  auto* pp = MainControl<platform::PageControl>("pp");
  // With graphs on, a visible menu page is toggled off, and the plot area is cleared to green for
  // Vorn or near black for Lisk.
  if (display::Ticked("ShowEncGraphs")) {
    if (pp && pp->Visible()) display::TF_MenuBtnClick(display::F);
    if (display::F)
      display::ClearDisplayArea(run == TEncounterRunKind::Vorn ? platform::Rgb(40, 90, 0) : platform::Rgb(4, 4, 4));
  }
  const auto [first, last] = PairSpan();
  // Train rows go to ExportListingMemo and all-click rows to ReportMemo2, the memos whose headers
  // the batch wrote.
  const tEncounterSink memos{[](const std::string& row) { AddMemoLine("ExportListingMemo", row); },
                             [](const std::string& row) { AddMemoLine("ReportMemo2", row); }};
  RunEncounterExport(run, first, last, memos);
  files::EndProgressBar("");
  files::StopRequested = false;
  if (display::F) display::ClearDisplayArea(platform::clBlack);
  // Toggles the menu page whenever it is hidden at the end, whether or not this run hid it.
  if (pp && !pp->Visible()) display::TF_MenuBtnClick(display::F);
}

// The filters as they were before the batch, also after a stop or an error: the walk ticks and
// clears the unclassed box.
class tFiltersKept {
 public:
  tFiltersKept() { display::SaveFilterSet(); }
  ~tFiltersKept() {
    // An error while restoring must not replace the one that is leaving the batch.
    if (std::uncaught_exceptions() > 0) {
      try {
        display::RestoreFilterSet();
      } catch (...) {
      }
    } else {
      platform::RunEvent([] { display::RestoreFilterSet(); });
    }
  }
  tFiltersKept(const tFiltersKept&) = delete;
  tFiltersKept& operator=(const tFiltersKept&) = delete;
};

// Turns "x.vn3" into ".VN3", so the type test ignores case.
std::string UpperExtension(const fs::path& p) {
  std::string ext = p.extension().string();
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

void SetBigLabel(const std::string& caption) {
  if (auto* big = MainControl<platform::Label>("BigLbl")) big->SetCaption(caption);
}

void ShowTrainsPage() {
  auto* pp = MainControl<platform::PageControl>("pp");
  auto* trains = MainControl<platform::TabSheet>("Trains");
  if (pp && trains) pp->SetActivePage(trains);
}

// Opens the pair of `path` into slots 1 and 2 and runs it; what went wrong goes to the Results.
void RunPairOf(const fs::path& path, bool vorn) {
  const char* rawExt = vorn ? ".VN1" : ".LK1";
  const char* trainExt = vorn ? ".VN3" : ".LK3";
  // Both files are looked for beside the picked one by name: picking x.VN3 looks for x.VN1 and
  // x.VN3 in the same folder.
  const fs::path raw = files::SiblingFile(path, rawExt), train = files::SiblingFile(path, trainExt);
  std::error_code ec;
  // A missing file leaves its slot closed; the error code keeps exists from throwing.
  if (fs::exists(raw, ec)) files::OpenFileInSlot(raw.string(), 1, true);
  if (fs::exists(train, ec)) files::OpenFileInSlot(train.string(), 2, true);
  if (!vorn && Fs[2].Open && Fs[2].LK3version == 1) {
    files::AddDataMemoLine(
        "File2 LK3 file version is too early.  Reprocess the LK1 file using the TALVO classifeier and try again");
    files::CloseAllFileSlots();
    return;
  }
  // Runs only when exactly these two slots are open.
  if (files::NofOpenFiles == 2 && Fs[1].Open && Fs[2].Open) {
    if (vorn)
      TF_RunVornEncounterExport();
    else
      TF_RunLiskEncounterExport();
  } else {
    // Each file of the pair that is missing is named, not the picked one, which may exist.
    for (const auto& [file, FN] : {std::pair{raw, 1}, std::pair{train, 2}})
      if (!Fs[FN].Open) files::AddDataMemoLine(file.string() + (fs::exists(file, ec) ? " not opened" : " not found"));
  }
}

}  // namespace

void TF_RunVornEncounterExport() { RunPair(TEncounterRunKind::Vorn); }

void TF_RunLiskEncounterExport() { RunPair(TEncounterRunKind::Lisk); }

void TF_ExportEncountersBtnClick(platform::Object*) {
  // Does nothing while a batch, the train finder or another long job is running.
  if (files::BatchRunning || files::TrainFinderBusy || display::LongJobRunning()) return;
  const bool vorn = display::Ticked("Fencounters");
  // Made first, so every return below, including the one on an empty pick, restores the filters.
  tFiltersKept filters;
  files::TF_CloseAllFilesBtnClick(display::F);
  display::TF_ClearReportingLabels(display::F);
  display::DisplayTimeUnit = display::td100Ms;

  platform::OpenDialog& dialog = files::MainOpenDialog();
  dialog.FilterIndex = vorn ? files::OpenFilterVN3 : files::OpenFilterLK3;
  dialog.Title = vorn ? "Select one or more VN3 files to process" : "Select one or more LK3 files to process";
  dialog.MultiSelect = true;
  if (!dialog.Execute() || dialog.Files.empty()) {
    files::ShowTimedMessage(2000, "No files selected");
    return;
  }
  // The picked list is copied out and the dialog's own list cleared, so a later open starts empty.
  const std::vector<std::string> chosen = dialog.Files;
  dialog.Files.clear();
  const std::string n = std::to_string(chosen.size());
  {
    // The job's scope holds the whole loop; the closing messages below run after the job ends.
    display::TLongJob job({.KeepAwake = true});
    SetBigLabel("Anaysing encounters: file 1 of " + n);
    if (auto* big = MainControl<platform::Label>("BigLbl")) big->SetFontColor(platform::clRed);
    ShowTrainsPage();
    for (const char* memo : {"ExportListingMemo", "ReportMemo2"})
      if (platform::Memo* m = MainMemo(memo)) m->Lines().Clear();
    AddMemoLine("ExportListingMemo", JoinTabbed(kEncounterTrainHeader));
    AddMemoLine("ReportMemo2", JoinTabbed(kEncounterAllClickHeader));

    const std::string rawExt = vorn ? ".VN1" : ".LK1", trainExt = vorn ? ".VN3" : ".LK3";
    std::set<std::string> pairsRun;  // the VN1 and VN3 of one name picked together run once
    for (size_t i = 0; i < chosen.size(); ++i) {
      const fs::path path = chosen[i];
      const std::string ext = UpperExtension(path);
      if (ext != rawExt && ext != trainExt) {
        files::AddDataMemoLine("Wrong file type submitted to Encounter classifiier: " + path.string());
      } else if (pairsRun.insert((path.parent_path() / path.stem()).string()).second) {
        RunPairOf(path, vorn);
      }
      // Slots are closed after every pick, including a wrong type or a skipped duplicate, so each
      // pair starts from empty slots.
      files::CloseAllFileSlots();
      // A stop ends the batch after the current pick; otherwise the label names the next one,
      // "file 3 of 5" after the second.
      if (job.Poll()) break;
      SetBigLabel("Anaysing encounters: file " + std::to_string(i + 2) + " of " + n);
    }
  }
  files::EndProgressBar("File processing completed");
  platform::app().SetTitle("completed");
  SetButtonCaption(kButtonCaption);
  files::StopRequested = false;
  ShowTrainsPage();
  if (display::F) display::F->SetCaption("File processing completed");
  display::TF_EnableVideoButtons();
}

void TF_SilentGapEditChange(platform::Object*) {
  auto* edit = MainControl<platform::Edit>("SilentGapEdit");
  if (!edit) return;
  if (edit->Text().empty()) {
    edit->SetText("10");  // which runs this again
    return;
  }
  // Only a non-empty text is parsed; the value is a number of minutes that MinuteOrEnd compares
  // with >.
  SilentGap = files::StrToInt(edit->Text());
}

void TF_MaxEncounterMinsEditChange(platform::Object*) {
  auto* edit = MainControl<platform::Edit>("MaxEncounterMinsEdit");
  if (!edit) return;
  if (edit->Text().empty()) {
    // An emptied edit is refilled with 30, which is parsed on the change this causes.
    edit->SetText("30");
    return;
  }
  MaxEncounterMins = files::StrToInt(edit->Text());
}

void AddEncounterExportControls(platform::Form& f) {
  using display::Put;
  auto& page = f.Get<platform::TabSheet>("ExportPage");
  // The block reaches from 240 down to 352, the bottom of the two edits.
  constexpr int kLeft = 1200, kTop = 240;
  auto* button = Put<platform::Button>(page, kButton, kLeft, kTop, 200, 28);
  button->SetCaption(kButtonCaption);
  button->SetHint(
      "For development of species classifiers.  Encounters are defined by the silent gap set, using the FILTERS "
      "currently in force.");
  button->OnClick = TF_ExportEncountersBtnClick;
  auto* vorn = Put<platform::CheckBox>(page, "Fencounters", kLeft, kTop + 34, 80, 24);
  vorn->SetCaption("Vorn");
  vorn->SetChecked(true);
  vorn->SetHint("  these exports must be done seperately for Lisk and Vorn files");
  auto* graphs = Put<platform::CheckBox>(page, "ShowEncGraphs", kLeft + 100, kTop + 34, 90, 24);
  graphs->SetCaption("graph");
  graphs->SetHint(
      "Shows frequency graphs and maxima selected in encounters as they are found ... it's slow ... but the 'stop' "
      "button turns this off when you've seen enough");
  auto* label = display::PutLabel(page, "EncounterGapsLbl", "MinGap             MaxLength           minutes", kLeft,
                                  kTop + 64, 360);
  label->SetHint("This is the minimum preceding gap in minutes that defines the start of a new encounter");
  auto* gap = Put<platform::Edit>(page, "SilentGapEdit", kLeft, kTop + 88, 60, 24);
  gap->SetText("10");
  gap->SetHint(
      "10 minutes is often a good choice.  Better guidance can be obtained by running the auto-correlation 'ac.F' "
      "button on the LK3 file.");
  gap->OnChange = TF_SilentGapEditChange;
  auto* longest = Put<platform::Edit>(page, "MaxEncounterMinsEdit", kLeft + 100, kTop + 88, 60, 24);
  longest->SetText("10");
  longest->SetHint("This is needed where there are few gaps but may be more than one species");
  longest->OnChange = TF_MaxEncounterMinsEditChange;

  // The two tables, side by side on the Trains page; the export listing may be made already.
  auto& trains = f.Get<platform::TabSheet>("Trains");
  // Each memo is made only when missing; ReportMemo2 takes the same bounds as in
  // AddDetailExportControls, so whichever runs first makes it.
  if (!f.Find<platform::Memo>("ExportListingMemo")) Put<platform::Memo>(trains, "ExportListingMemo", 1120, 560, 440, 200);
  if (!f.Find<platform::Memo>("ReportMemo2")) Put<platform::Memo>(trains, "ReportMemo2", 640, 560, 470, 200);
}

}  // namespace exports
