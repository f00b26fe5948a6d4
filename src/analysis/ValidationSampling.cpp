/*
 * Sets validation sampling points for the train file chosen for action. TF_StartSamplingBtnClick
 * checks the slot and the wanted count, then, inside a long job, counts the sampled clicks and
 * divides the total by the count to get the chunk size. It then reads the file again and stores in
 * SampleMins the minute of each chunk's target click, and can list the samples in Results. Both
 * readings go through ReadSampledClicks from FirstProcessMin with IsSampledClick, so they see the
 * same clicks. The generator for the randomised start sits in a function-static slot that
 * SetSamplingRandom can replace. When the positions are set, the slot is marked as listed and
 * SampleListPtr is reset to 0 for Ctrl+S.
 */
#include "analysis/ValidationSampling.h"

#include "display/FilterTexts.h"
#include "display/LongJob.h"
#include "display/Placer.h"
#include "display/Registry.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/Messages.h"
#include "files/ProgressBar.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"

#include <algorithm>
#include <string>

namespace analysis {

using display::Ctl;
using files::Fs;
using namespace platform;

namespace {

constexpr const char* kButtonCaption = "Set validation sampling points";
// Fewer clicks than this in a chunk make sampling pointless: all trains can be checked.
constexpr int64_t kFewestClicksPerSample = 20;

// Made on first use and shared by the button and SetSamplingRandom.
std::unique_ptr<tRandom>& RandomSlot() {
  static std::unique_ptr<tRandom> random = std::make_unique<tClockSeededRandom>();
  return random;
}

void AddSamplingControls(Form& f) {
  display::Placer p(f.Get<TabSheet>("Analysis"), 335, 225, 300);
  p.SetLabelWidth(175);
  Button* start = p.AddButton("StartSamplingBtn", kButtonCaption, 250);
  start->SetHint(
      "Splits the clicks of the file selected for action into chunks of equal click count and sets one "
      "sampling minute in each. Ctrl+S then shows them one after another");
  start->OnClick = TF_StartSamplingBtnClick;
  p.AddEdit("NofSamplingPointsEdit", "100", "N of sampling points", 70)
      ->SetHint("The number of sampling points, a whole number of at least 1");
  p.AddCheckBox("RandomiseSamplingStart", "randomised positions", true)
      ->SetHint("The first position lies at random within the first chunk; else at its second click");
  p.AddCheckBox("PutSamplingTimesInResults", "put sampling times in Results", true)
      ->SetHint("Lists the sampling points in Results, and each sample shown with Ctrl+S");
}

// The button's own caption back when the positions are set, or the run failed.
class tCaptionBack {
 public:
  tCaptionBack() = default;
  tCaptionBack(const tCaptionBack&) = delete;
  tCaptionBack& operator=(const tCaptionBack&) = delete;
  // Runs on every way out of the handler's block, the early return included, so the "Position n
  // set" caption does not stay; nothing happens when there is no window or no button.
  ~tCaptionBack() {
    if (Button* b = display::F ? display::F->Find<Button>("StartSamplingBtn") : nullptr) b->SetCaption(kButtonCaption);
  }
};

bool Busy() {
  return files::FileMappingInProgress || files::TrainFinderBusy || files::BatchRunning || display::GraphBeingDrawn;
}

// The file chosen for action when it is a train file that can be sampled, else 0.
int SampledSlot() {
  const int FN = files::FileForAction;
  // Rejects types ordered at or before ftLK2. Other types above it pass here, but IsSampledClick
  // counts none of their clicks, so they end at the "so few clicks" message.
  if (FN < 1 || FN > files::MaxFileSlots || !Fs[FN].Open || Fs[FN].FileType <= files::ftLK2) return 0;
  return FN;
}

// Reads slot FN from its selection start to the end of play; `onClick` gets each sampled click
// and may end the pass by returning false. The progress bar steps on the minutes of the display
// range, one of its 120 parts each.
template <class OnClick>
void ReadSampledClicks(int FN, OnClick onClick) {
  files::TFileRec& f = Fs[FN];
  // For example, a display range of 600 minutes gives a step of 5.
  const int32_t step = std::max(1, files::RangeLengthMins / 120);
  int64_t mark = int64_t{files::RangeStartMin} + step;
  files::GoToTimeInFile(FN, f.FirstProcessMin, 0);
  while (f.InPlay) {
    // Tested on every record, not only minute records; moving the mark on means a minute steps the
    // bar only once.
    if (f.NrTime.Mn == mark) {
      files::StepProgressBar();
      mark += step;
    }
    // Returns before reading on, so the slot stays at the click that ended the pass.
    if (IsSampledClick(f.FileType, f.NRtypeN) && !onClick(f)) return;
    files::ReadNextRecord(FN);
  }
}

int64_t CountSampledClicks(int FN) {
  files::StartProgressBar("Getting detection total");
  int64_t total = 0;
  ReadSampledClicks(FN, [&](const files::TFileRec&) {
    ++total;
    return true;
  });
  files::EndProgressBar("");
  return total;
}

// The minute of the click after every `interval` clicks from click firstTarget + 1 on; the count
// of entries set.
int32_t SetSampleMinutes(int FN, int64_t interval, int64_t firstTarget) {
  files::TFileRec& f = Fs[FN];
  const auto wanted = static_cast<int32_t>(f.SampleMins.size());
  Button& button = Ctl<Button>("StartSamplingBtn");
  files::StartProgressBar("Finding equally spaced positions");
  int64_t clicks = 0, target = firstTarget;
  int32_t set = 0;
  ReadSampledClicks(FN, [&](const files::TFileRec& r) {
    // For example, with interval 50 and firstTarget 1, clicks 2, 52, 102 and so on set the
    // entries.
    if (++clicks > target) {
      // In range, because the pass ends as soon as set reaches wanted; if the file ends first,
      // fewer entries are set.
      f.SampleMins[static_cast<size_t>(set++)] = r.NrTime.Mn;
      target += interval;
      button.SetCaption("Position " + std::to_string(set) + " set");
    }
    return set < wanted;
  });
  files::EndProgressBar("");
  return set;
}

// The listing in Results: what was sampled, and the train size at the start of each sample minute.
void ListSamples(int FN, int64_t total) {
  files::TFileRec& f = Fs[FN];
  const int32_t count = static_cast<int32_t>(f.SampleMins.size());
  files::AddDataMemoLine(f.ShortName);
  files::AddDataMemoLine(display::ClickFilterText);
  files::AddDataMemoLine(display::TrainFilterText);
  files::AddDataMemoLine("Click count:\t" + std::to_string(total));
  files::AddDataMemoLine("N of sampling points :\t" + std::to_string(count));
  files::AddDataMemoLine("From " + files::MinuteToDateTimeText(f.FirstProcessMin) + "\t" + " to " + "\t" +
                         files::MinuteToDateTimeText(f.LastProcessMin));
  files::AddDataMemoLine("Sample N\tSample time\tN of clicks in train");
  for (int32_t j = 1; j <= count; ++j) {
    const int32_t minute = f.SampleMins[static_cast<size_t>(j - 1)];
    // The train size listed comes from the first record read after positioning at the minute.
    files::GoToTimeInFile(FN, minute, 0);
    files::ReadNextRecord(FN);
    files::AddDataMemoLine(std::to_string(j) + "\t" + files::MinuteToYMDHMText(minute) + "\t" +
                           std::to_string(f.NrClk.tNinIncGaps));
  }
}

}  // namespace

bool IsSampledClick(files::TFileType type, int32_t kind) {
  if (type == files::ftVN3) return kind >= 0 && kind <= 183;
  if (type == files::ftLK3) return kind >= 0 && kind <= 250;
  return false;
}

void TF_StartSamplingBtnClick(Object*) {
  if (Busy()) return;
  const int FN = SampledSlot();
  if (FN == 0) {
    files::ShowMsg(
        "No open LK3 or VN3 file selected for action. Use right-click menu in display area of the file of interest");
    return;
  }
  // A count of 0 would divide by zero below.
  int32_t count = 0;
  if (!files::TryStrToInt(Ctl<Edit>("NofSamplingPointsEdit").Text(), count) || count < 1) {
    files::ShowMsg("Please give the number of sampling points as a whole number of at least 1");
    return;
  }
  files::TFileRec& f = Fs[FN];
  int32_t set = 0;
  {
    const tCaptionBack captionBack;
    display::TLongJob job({.KeepSlots = true});
    const int64_t total = CountSampledClicks(FN);
    // For example, 10000 clicks over 100 points give chunks of 100; 1500 clicks give 15, below 20,
    // so nothing is set and SampleMins is left unchanged.
    const int64_t interval = total / count;
    if (interval < kFewestClicksPerSample) {
      files::ShowMsg(
          "There are so few clicks it is best to validate all the trains.  No sampling positions will be set.");
      // Leaves the block, which restores the caption and ends the job; the slot fields after the
      // block are not touched.
      return;
    }
    // Without randomising, the first target is click 2, the chunk's second click.
    int64_t first = 1;
    if (Ctl<CheckBox>("RandomiseSamplingStart").Checked()) {
      tRandom& random = *RandomSlot();
      random.Seed();
      // The draw's upper bound is the interval, capped to the int32 range.
      first = random.Uniform(0, static_cast<int32_t>(std::min<int64_t>(interval, INT32_MAX)));
    }
    // Filled with zeros, so entries not found stay 0.
    f.SampleMins.assign(static_cast<size_t>(count), 0);
    set = SetSampleMinutes(FN, interval, first);
    if (Ctl<CheckBox>("PutSamplingTimesInResults").Checked()) ListSamples(FN, total);
  }
  f.ValidationSampleMinsListed = true;
  display::TF_SelectDisplayTimeUnit(&Ctl<Label>("Lbl10Ms"));
  f.SampleListPtr = 0;
  // When too few are set, both this message and the next are shown.
  if (set < count) files::ShowMsg("Error: less than " + std::to_string(count) + " defined");
  files::ShowMsg(std::to_string(count) + " sampling positions are now set. Use Ctrl + S to move from one to the next");
}

void SetSamplingRandom(std::unique_ptr<tRandom> random) {
  // A null pointer puts back the clock-seeded generator.
  RandomSlot() = random ? std::move(random) : std::make_unique<tClockSeededRandom>();
}

void RegisterValidationSampling() { display::AddControls(display::ControlSet::Analysis, AddSamplingControls); }

}  // namespace analysis
