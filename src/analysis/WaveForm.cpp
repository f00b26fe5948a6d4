/*
 * Builds the waveform window's controls in code and runs it for each click the display hands over.
 * TWaveForm_DrawWave clears the memos and pictures, rebuilds the wave, and keeps it and its
 * spectrum in the form's Wave and Spectrum. It draws both pictures, sets WaveWaiting, and adds the
 * Results rows that the check boxes ask for. The Put...Row functions read those kept results, so
 * they always describe the last wave drawn. The next button and the repeat timer go through
 * ReleasePainter, which clears WaveWaiting and the shared StopRequested flag; cancel instead turns
 * off the main window's ShowWaveform box and its wait timer.
 */
#include "analysis/WaveForm.h"

#include "analysis/WavIndexSearch.h"
#include "analysis/WaveDrawing.h"
#include "analysis/WaveTexts.h"
#include "display/Bands.h"
#include "display/Hooks.h"
#include "display/Registry.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/FileSlot.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/Waiting.h"

#include <algorithm>

namespace analysis {

using namespace platform;

namespace {

// The wave box spans the full client width at the top; the spectrum box, both memos and the
// right-hand column share the space below it.
constexpr int kClientWidth = 1100;
constexpr int kClientHeight = 480;
constexpr int kWaveBoxHeight = 210;
constexpr int kSpectrumWidth = 504;
constexpr int kSpectrumHeight = 201;
constexpr int kResultsPauseMs = 10;
constexpr const char* kStopHint = "Click to stop currrent processing except file mapping";

// Dereferences the global without a check, so every caller needs the window to exist; the entry
// points that can run without it test WaveForm first.
TWaveForm& W() { return *WaveForm; }

// The name must be one given in BuildControls.
template <class T>
T& Ctl(std::string_view name) {
  return W().Get<T>(name);
}

// Draws on whatever canvas it gets, including one set through SetCanvases, so each wave starts
// from a black picture.
void FillBlack(Canvas& c) {
  c.Brush.Color = clBlack;
  c.Brush.Style = BrushStyle::Solid;
  c.FillRect({0, 0, c.Width(), c.Height()});
}

void AddLines(Memo& memo, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) memo.Lines().Add(line);
}

// A header line every time, so that a series of clicks gives alternating header and data rows.
void AddResultsRow(const std::string& header, const std::string& row, bool pause) {
  auto* memo = files::MainWindowControl<Memo>("DataMemo");
  if (!memo) return;
  memo->Lines().Add(header);
  if (pause) files::WaitMs(kResultsPauseMs);
  memo->Lines().Add(row);
}

// The painter waits on the stop request; clearing it lets the painter go on.
void ReleasePainter() {
  // Cleared first, so a timer tick that comes later finds no wave to release.
  W().WaveWaiting = false;
  files::StopRequested = false;
  if (auto* stop = files::MainWindowControl<Button>("StopShowBtn")) stop->SetHint(kStopHint);
}

// The timer keeps whatever interval halving left it at; the next "repeat" click sets it afresh
// from the delay.
void EndRepeat() { Ctl<Timer>("WaveformTimer").SetEnabled(false); }

// The Rect is given by its corners and turned into left, top, width and height.
Label* AddLabel(Form& f, const char* name, const char* caption, Rect r) {
  auto* l = f.Add<Label>(name);
  l->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  l->SetCaption(caption);
  return l;
}

void BuildControls(TWaveForm& f) {
  f.SetCaption("Vorn waveform and spectrum");
  f.SetClientSize(kClientWidth, kClientHeight);
  auto* wave = f.Add<Image>("WavBox");
  wave->SetBounds(0, 0, kClientWidth, kWaveBoxHeight);
  wave->Picture().SetSize(kClientWidth, kWaveBoxHeight, clBlack);
  auto* spectrum = f.Add<Image>("SpectrumBox");
  spectrum->SetBounds(0, kWaveBoxHeight + 2, kSpectrumWidth, kSpectrumHeight);
  spectrum->Picture().SetSize(kSpectrumWidth, kSpectrumHeight, clBlack);

  // The lower row starts 2 px below the wave box at 212, and the memos end 2 px above the bottom:
  // 480 - 212 - 2 = 266 px high.
  const int top = kWaveBoxHeight + 2;
  auto* params = f.Add<Memo>("WavMemo");
  params->SetBounds(508, top, 275, kClientHeight - top - 2);
  params->SetColor(clWhite);
  params->SetWordWrap(false);
  auto* cycles = f.Add<Memo>("WavValsMemo");
  cycles->SetBounds(787, top, 126, kClientHeight - top - 2);
  // The designed text is wider than the memo: it wraps, as the cycle lists' short lines never need to.
  cycles->SetWordWrap(true);
  cycles->SetText("Click data: the same data for all \r\ndisplayed clicks is captured when \r\nyou right-click on a high-res view\r\n"
                  "and select 'Put click data on\r\nclipboard'");

  // The right-hand column begins at 917 and stops 4 px short of the edge: w = 1100 - 917 - 4 =
  // 179.
  constexpr int x = 917, w = kClientWidth - x - 4;
  auto* next = f.Add<Button>("ViewNextWavBtn");
  next->SetBounds(x, top + 2, w, 26);
  next->SetCaption("View  next  waveform");
  next->SetHint("display moves on to the next click with a waveform recorded");
  next->OnClick = TWaveForm_ViewNextWavBtnClick;
  Label* repeat = AddLabel(f, "RepeatWaveformLbl", "repeat", {x, top + 35, x + 44, top + 51});
  repeat->SetHint("  steps from one waveform display to the next.  Click again to go faster.");
  repeat->OnClick = TWaveForm_RepeatWaveformLblClick;
  auto* delay = f.Add<Edit>("WaveformRepeatDelay");
  delay->SetBounds(x + 48, top + 32, 36, 22);
  // The change handler turns this "5" into 5000 ms when FormCreate calls it.
  delay->SetText("5");
  delay->SetNumbersOnly(true);
  delay->SetMaxLength(3);
  delay->OnChange = TWaveForm_WaveformRepeatDelayChange;
  AddLabel(f, "CancelWavViewLbl", "cancel  ", {x + w - 50, top + 35, x + w, top + 51})->OnClick =
      TWaveForm_CancelWavViewLblClick;

  // TWaveForm_DrawWave looks these boxes up by these names; they are stacked 23 px apart from top
  // + 60.
  const char* const boxes[][2] = {{"PutWaveInResults", "put waveform in Results"},
                                  {"PutSpectrumInResults", "put spectrum in Results"},
                                  {"PutClickDataInResults", "put click data in Results"}};
  for (int i = 0; i < 3; ++i) {
    auto* box = f.Add<CheckBox>(boxes[i][0]);
    box->SetBounds(x, top + 60 + 23 * i, w, 22);
    box->SetCaption(boxes[i][1]);
  }
  auto* info = AddLabel(f, "WaveExportInfoLbl",
                        "Data is exported from clicks shown after these are ticked.  Sort the first column in Excel to "
                        "organise the rows of data.   To export wave details from many clicks, without viewing them "
                        "first, use the utility in section B on the Export page of the menu.",
                        {x, top + 132, x + w, kClientHeight - 2});
  info->SetWordWrap(true);

  // The timer starts off, and its interval of 1 is replaced whenever "repeat" turns it on.
  auto* timer = f.Add<Timer>("WaveformTimer");
  timer->SetEnabled(false);
  timer->SetInterval(1);
  timer->OnTimer = TWaveForm_WaveformTimerTimer;
}

}  // namespace

// Registers this window as the global one; the destructor clears the global only if it still
// points here.
TWaveForm::TWaveForm() { WaveForm = this; }

TWaveForm::~TWaveForm() {
  if (WaveForm == this) WaveForm = nullptr;
}

void TWaveForm::SetCanvases(Canvas* wave, Canvas* spectrum) {
  waveCanvas_ = wave;
  spectrumCanvas_ = spectrum;
}

// A canvas set through SetCanvases wins; otherwise the box's own picture is used.
Canvas& TWaveForm::WaveCanvas() { return waveCanvas_ ? *waveCanvas_ : Get<Image>("WavBox").Picture(); }
Canvas& TWaveForm::SpectrumCanvas() {
  return spectrumCanvas_ ? *spectrumCanvas_ : Get<Image>("SpectrumBox").Picture();
}

// The order matters: the constructor sets WaveForm, and FormCreate then reads the delay edit that
// BuildControls made.
std::unique_ptr<Component> CreateWaveForm(const char* name) {
  auto f = std::make_unique<TWaveForm>();
  f->SetName(name);
  BuildControls(*f);
  TWaveForm_FormCreate(f.get());
  return f;
}

// Syncs WaveformRepeatDelayMs with the edit, then places the window at the main display's corner
// plus DisplayLeft and DisplayTop; with no display window it keeps its own position.
void TWaveForm_FormCreate(Object*) {
  TWaveForm_WaveformRepeatDelayChange(nullptr);
  if (!display::F) return;
  W().SetBounds(display::F->Left() + display::DisplayLeft, display::F->Top() + display::DisplayTop, W().Width(),
                W().Height());
  // A zero client height skips scaling, since it is the second argument of ScaleBy.
  if (display::ScreenRescaled && display::F->ClientHeight() > 0) {
    W().ScaleBy(display::TargetClientHeight, display::F->ClientHeight());
    // The pictures keep their drawing size and show scaled with their boxes.
    Ctl<Image>("WavBox").SetStretch(true);
    Ctl<Image>("SpectrumBox").SetStretch(true);
  }
}

// The order matters: w.Wave must be built before width, drawing and spectrum use it, and the
// Results rows come last because they read the stored Wave and Spectrum.
void TWaveForm_DrawWave(int FN) {
  if (!WaveForm) return;
  TWaveForm& w = W();
  const files::TFileRec& f = files::Fs[FN];
  const files::tClk& k = f.NrClk;
  w.Show();
  Memo& params = Ctl<Memo>("WavMemo");
  Memo& cycles = Ctl<Memo>("WavValsMemo");
  params.Lines().Clear();
  cycles.Lines().Clear();
  Canvas& wave = w.WaveCanvas();
  Canvas& spectrum = w.SpectrumCanvas();
  FillBlack(wave);
  FillBlack(spectrum);

  w.Wave = BuildWaveSamples(k.WavValsArr, k.Ncyc);
  AddLines(cycles, CycleListLines(w.Wave));
  // Capped at the picture width, so the grid and scale never run past the box.
  const int32_t waveW = WaveWidth(w.Wave, wave.Width());
  DrawFrequencyGrid(wave, waveW);
  DrawTimeScale(wave, w.Wave, waveW);
  DrawWaveform(wave, w.Wave);
  DrawWaveLegends(wave, k, waveW);
  AddLines(params, ClickMemoLines(f));
  DrawCycleFrequencies(wave, w.Wave);

  // Only samples from ClickStart to Count, the click's own cycles, go into the spectrum.
  w.Spectrum = ComputeWaveSpectrum(w.Wave.WaveSamples, w.Wave.Count, w.Wave.ClickStart);
  AddLines(params, SpectrumMemoLines(w.Spectrum, k.ClkKHZinUse));
  DrawSpectrumAxes(spectrum);
  DrawSpectrumCurve(spectrum, w.Spectrum);

  // Set before the timer restart, because a tick releases only a waiting wave.
  w.WaveWaiting = true;
  // In repeat mode each wave stays for the whole delay.
  Timer& repeat = Ctl<Timer>("WaveformTimer");
  if (repeat.Enabled()) {
    // Switching off and on restarts the timer's count from this wave.
    repeat.SetEnabled(false);
    repeat.SetEnabled(true);
  }
  if (Ctl<CheckBox>("PutClickDataInResults").Checked()) PutClickRowInResults(FN);
  if (Ctl<CheckBox>("PutSpectrumInResults").Checked()) PutSpectrumRowInResults(FN);
  if (Ctl<CheckBox>("PutWaveInResults").Checked()) PutWaveRowInResults(FN);
  Button& next = Ctl<Button>("ViewNextWavBtn");
  if (next.Visible()) next.SetFocus();
}

// FN should be the slot just drawn, since each row mixes that slot's record with the stored
// results.
void PutClickRowInResults(int FN) {
  if (WaveForm) AddResultsRow(ClickRowHeader(), ClickRow(files::Fs[FN], W().Spectrum), false);
}

void PutSpectrumRowInResults(int FN) {
  if (WaveForm) AddResultsRow(SpectrumRowHeader(), SpectrumRow(files::Fs[FN], W().Spectrum), true);
}

void PutWaveRowInResults(int FN) {
  if (WaveForm) AddResultsRow(WaveRowHeader(W().Wave), WaveRow(files::Fs[FN], W().Wave), true);
}

// Ends repeat mode before releasing, so no tick releases a second wave.
void TWaveForm_ViewNextWavBtnClick(Object*) {
  EndRepeat();
  W().Hide();
  ReleasePainter();
}

// Shows no further waves; the painter goes on once the stop request is withdrawn.
void TWaveForm_CancelWavViewLblClick(Object*) {
  // The main window's wait timer is stopped, and ShowWaveform is unticked so that no further waves
  // are asked for.
  if (auto* wait = files::MainWindowControl<Timer>("WaitForTimer")) wait->SetEnabled(false);
  EndRepeat();
  if (auto* show = files::MainWindowControl<CheckBox>("ShowWaveform")) show->SetChecked(false);
  W().Hide();
  // Unlike ReleasePainter, this leaves StopRequested and the stop button's hint untouched.
  W().WaveWaiting = false;
}

// The first click starts stepping from wave to wave at the set delay; each further click halves it.
void TWaveForm_RepeatWaveformLblClick(Object*) {
  Timer& timer = Ctl<Timer>("WaveformTimer");
  if (!timer.Enabled()) {
    // With the default 5000 ms, later clicks give 2500, 1250, 625 and 312, and then 250 stays,
    // because 312 / 2 = 156 is raised to kFastestRepeatMs.
    timer.SetInterval(std::max(kFastestRepeatMs, WaveformRepeatDelayMs));
    timer.SetEnabled(true);
  } else {
    timer.SetInterval(std::max(kFastestRepeatMs, timer.Interval() / 2));
  }
}

void TWaveForm_WaveformRepeatDelayChange(Object*) {
  // Empty or unreadable text falls back to 5, giving 5000 ms; "0" gives 0, which the repeat click
  // raises to 250. A running timer keeps its interval until repeat is next started.
  WaveformRepeatDelayMs = 1000 * files::StrToIntDef(Ctl<Edit>("WaveformRepeatDelay").Text(), 5);
}

// Steps on as "View  next  waveform" does, the window left showing; only a wave still waiting is
// let go, so that a stop request of another job is never withdrawn.
void TWaveForm_WaveformTimerTimer(Object*) {
  if (W().WaveWaiting) ReleasePainter();
}

void ShowSourceWavName(const std::string& text) {
  if (auto* memo = files::MainWindowControl<Memo>("ErrorsMemo")) {
    memo->Lines().Clear();
    memo->Lines().Add(text);
  }
  clipboard().SetText(text);
}

// Needs the slot's wav index file open; otherwise the user gets a message and nothing is looked
// up.
void TF_ShowWavFileName(int FN) {
  files::TFileRec& f = files::Fs[FN];
  if (!f.WavIndexFileOpen) {
    files::ShowMsg("Failed to find wav index file in the directory of " + f.ShortName);
    return;
  }
  const files::tRecTime t = display::XposnToRecTime(display::RightClickX);
  // The tick count is turned into whole seconds with half-even rounding, so exactly 2.5 s gives 2
  // and 3.5 s gives 4.
  const int32_t second = files::RoundHalfEven32(t.FiveMuSec / static_cast<double>(files::TicksPerSecond));
  const tWavIndexPick pick = FindSourceWavEntry(f.WavFileTimes, t.Mn, second);
  // Entry 0 means no index line matched, and the search's message is shown in place of a name.
  if (pick.Entry == 0) {
    ShowSourceWavName(pick.Message);
    return;
  }
  const std::string name = SourceWavNameAtLine(f.WavIndexFile, pick.Entry);
  // The name also becomes the main display window's caption.
  if (display::F) display::F->SetCaption(name);
  ShowSourceWavName(name);
  if (auto* memo = files::MainWindowControl<Memo>("ErrorsMemo")) memo->Lines().Clear();
}

// The checks run in order: pointer times shown, a slot under the pointer (0 means none), then a
// slot built from wav data.
void TF_PutNameOfSourceWavFileInResultsClick(Object*) {
  if (!display::PointerTimesShown()) return;
  const int FN = display::GetFNofRightClickMousePosn();
  if (FN == 0) {
    files::ShowMsg("Pointer must be over a YEB file");
    return;
  }
  if (!files::Fs[FN].YEBset.FromWavFileData) {
    files::ShowMsg("Pointer must be over a YEB file derived from one or more .wav files ");
    return;
  }
  TF_ShowWavFileName(FN);
}

// Only the Analysis control set's pointer menu gets the source-wav handler, and only if it has
// that item.
void RegisterWaveFormHooks() {
  display::Hooks.TWaveForm_DrawWave = TWaveForm_DrawWave;
  display::Hooks.WaveFormShowing = [] { return WaveForm && WaveForm->Visible(); };
  display::Hooks.SineArrayLength = [] { return static_cast<int>(SineArray.size()); };
  display::Hooks.TF_BuildSineArray = TF_BuildSineArray;
  display::AddControls(display::ControlSet::Analysis, [](Form& f) {
    if (auto* item = f.Find<MenuItem>("PutNameOfSourceWavFileInResults"))
      item->OnClick = TF_PutNameOfSourceWavFileInResultsClick;
  });
}

}  // namespace analysis
