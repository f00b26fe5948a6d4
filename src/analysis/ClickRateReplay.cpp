/*
 * Adds the Click Replay controls to the Display2 page and the clipboard item to the zoom menu, and
 * hooks AddPRFAudioDataLine into the display. The three edits write straight into PRFpitch,
 * SecondsInWavFile and WavVolume on every change. The play button switches the slot's y axis to
 * PRFs and refreshes. It then gathers the train clicks on screen, smooths them unless the file
 * stores intervals, synthesises the sound, shortens its gaps, and writes and plays a .wav under a
 * name no file has. Afterwards the .wav is deleted unless the keep box was ticked. The clipboard
 * item sets PastePRFAudioData during a refresh so the hook fills ClipList, which is then copied.
 */
#include "analysis/ClickRateReplay.h"

#include "display/Bands.h"
#include "display/Hooks.h"
#include "display/Navigation.h"
#include "display/Placer.h"
#include "display/Registry.h"
#include "display/State.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/PartFile.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"

#include <unistd.h>

#include <cerrno>

namespace analysis {

namespace fs = std::filesystem;
using display::Ctl;
using display::F;
using files::Fs;
using namespace platform;
using namespace replay;

namespace {

// Record kinds: 255 ends the data; Vorn clicks go up to 183, Lisk clicks up to 249.
constexpr int kEndKind = 255;
constexpr int kLastVornClickKind = 183;
constexpr int kFirstLiskOtherKind = 250;
constexpr int kMaxLongTrainNotes = 1000;

struct tReplayEdit {
  const char* Name;
  const char* Default;
  int32_t* Value;
  // The field each ReadReplayEdit call assigns.
  int32_t Fallback;  // for no number, and for 0 where 0 means nothing
  bool ZeroIsFallback;
};
// Text that is not a number falls back: seconds fall back to 60, although the edit starts at 20. A
// 0 becomes 10 for pitch and 20 for volume, but 0 seconds is kept.
const tReplayEdit kReplayEdits[] = {
    {"PRFpitchEdit", "10", &PRFpitch, 10, true},
    {"SecondsInWavFileEdit", "20", &SecondsInWavFile, 60, false},
    {"WavVolumeEdit", "20", &WavVolume, 20, true},
};

void ReadReplayEdit(const tReplayEdit& e) {
  const int32_t v = files::StrToIntDef(Ctl<Edit>(e.Name).Text(), e.Fallback);
  *e.Value = e.ZeroIsFallback && v == 0 ? e.Fallback : v;
}

bool Ticked(const char* name) {
  // A missing box counts as unticked.
  auto* box = F->Find<CheckBox>(name);
  return box && box->Checked();
}

// The slot the button plays: the one chosen for action, else the only open file when it is a
// train file.
int ReplaySlot() {
  // A slot within range is taken without checking that it is open; the button handler checks that.
  if (files::FileForAction >= 1 && files::FileForAction <= files::MaxFileSlots) return files::FileForAction;
  if (files::NofOpenFiles != 1) return 0;
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN)
    if (Fs[FN].Open) return Fs[FN].FileType == files::ftLK3 || Fs[FN].FileType == files::ftVN3 ? FN : 0;
  return 0;
}

tReplaySource SourceOf(const files::TFileRec& f) {
  // Three sources: Lisk; Vorn; and Vorn with stored intervals, for VN3 versions above 0.
  if (!f.VORN) return tReplaySource::Lisk;
  return f.VN3Version > 0 ? tReplaySource::VornStoredICIs : tReplaySource::Vorn;
}

// The trains of the screen on show, read from the slot.
std::vector<tTrnICIrec> CollectTrainICIs(int FN, tRunValues& run) {
  files::TFileRec& f = Fs[FN];
  const tReplaySource source = SourceOf(f);
  tTrainCollector collector(source);
  const files::tRecTime start = files::RecTimeSub(files::ScreenStartTime, {0, 0});
  files::GoToTimeInFile(FN, start.Mn, start.FiveMuSec);
  // Lisk clicks are the kinds below 250.
  const int lastClickKind = f.VORN ? kLastVornClickKind : kFirstLiskOtherKind - 1;
  while (f.InPlay) {
    files::ReadNextRecord(FN);
    if (f.NRtypeN == kEndKind) break;
    if (f.NRtypeN <= lastClickKind) {
      const files::tClk& c = f.NrClk;
      // Vorn and Lisk keep PRF and amplitude in different fields.
      collector.Add({.Minute = f.NrTime.Mn,
                     .Tick = f.NrTime.FiveMuSec,
                     .TrnIDn = c.TrnIDn,
                     .NinIncGaps = c.tNinIncGaps,
                     .AvPRF = f.VORN ? c.tAvPRF : c.avPRF,
                     .Amplitude = f.VORN ? c.MaxPkLinear : c.MaxPkRaw,
                     .SmoothedICI = c.SmoothedICI5musecs,
                     .PrecedingGap = c.PrecedingGap});
    }
    // The record that passes the end of the screen is still taken.
    if (files::RecTimeLess(files::ScreenEndTime, f.NrTime)) break;
  }
  std::vector<tTrnICIrec> trains = collector.Finish();
  run = collector.Run;
  // Long-train notes are written only in admin mode. They stop once the memo, existing lines
  // included, reaches 1000 lines.
  if (files::AdminMode) {
    Memo& results = Ctl<Memo>("DataMemo");
    for (const std::string& note : collector.LongTrainNotes)
      if (results.Lines().Count() < kMaxLongTrainNotes) results.Lines().Add(note);
  }
  return trains;
}

// Writes the file under `base`, or under the first of "name (2).wav", "name (3).wav", ... that no
// file has: an existing file is never replaced. The path written, or nothing with the message given.
std::optional<fs::path> WriteNewWav(const fs::path& base, const std::vector<uint8_t>& bytes) {
  // Tries up to 999 names; n = 1 is the base name and 2 gives "name (2).wav".
  for (int n = 1; n < 1000; ++n) {
    fs::path path = base;
    if (n > 1) path.replace_filename(base.stem().string() + " (" + std::to_string(n) + ")" + base.extension().string());
    std::error_code ec;
    if (fs::exists(path, ec)) continue;
    files::tPartFile out;
    if (!out.Create(path) || !out.Append(bytes.data(), bytes.size())) {
      files::ShowMsg(path.string() + ": " + out.Error());
      return std::nullopt;
    }
    // When finishing fails but the path now exists, another file took the name meanwhile and the
    // loop tries the next number.
    if (out.FinishNew()) return path;
    if (!fs::exists(path, ec)) {  // not taken in between: a real failure
      files::ShowMsg(path.string() + ": " + out.Error());
      out.Abandon();
      return std::nullopt;
    }
  }
  files::ShowMsg(base.string() + ": no free name for the sound file");
  return std::nullopt;
}

void AddReplayControls(Form& f) {
  TabSheet& page = f.Get<TabSheet>("Display2");
  // Below the scale edits of the first column.
  display::Placer p(page, 10, 440, 340, 26);
  p.SetLabelWidth(160);
  p.AddLabel("ClickReplayLbl", "Click Replay", 200);
  p.AddButton("PlayPRFaudioBtn", "play", 80)->OnClick = TF_PlayPRFaudioBtnClick;
  const char* const hints[] = {"Higher values give a higher pitch",
                               "longer durations stretch out the sounds without changing their pitch",
                               "Higher values give a louder sound"};
  const char* const captions[] = {"pitch", "seconds of sound", "volume"};
  for (size_t i = 0; i < std::size(kReplayEdits); ++i) {
    const tReplayEdit& e = kReplayEdits[i];
    Edit* edit = p.AddEdit(e.Name, e.Default, captions[i], 60);
    edit->SetHint(hints[i]);
    // The table is static, so the reference captured by the handler stays valid.
    edit->OnChange = [&e](Object*) { ReadReplayEdit(e); };
    edit->OnDblClick = [edit, &e](Object*) { edit->SetText(e.Default); };
    // Reads each edit once so the globals match the defaults shown.
    ReadReplayEdit(e);
  }
  p.AddCheckBox("MakeClickSoundsChk", "add artificial click sounds");
  Label* gaps = p.AddLabel("ReduceGapsLbl", "Reduce gaps to 1/8", 200);
  gaps->SetHint("Click this text to step through some options");
  gaps->OnClick = TF_ReduceGapsLblClick;
  p.AddCheckBox("AddTextToWavFileName", "Add prefix to name and retain file:")
      ->SetHint("adds text below to the audio file name, and prevents automatic deletion of file");
  p.AddEdit("WavFileNamePrefixEdit", "", "", 200)->SetHint("this text will preced the rest of the .wav file name");
  // The echo settings are shown as designed; the replay has no echo.
  p.AddEdit("EchoIntensityEdit", "2", "echo", 60)->SetHint("values can be 0 (no echo) to 16");
  Label* delay = p.AddLabel("EchoDelayLbl", "echo delay", 160);
  delay->SetHint("delay to the echo 44 = 1s");
  // Placed by hand, 164 pixels right of its label on the same row.
  Edit* delayEdit = page.Add<Edit>("EchoDelayEdit");
  delayEdit->SetText("10");
  delayEdit->SetBounds(delay->Left() + 164, delay->Top(), 60, 22);

  auto* menu = f.Find<PopupMenu>("ZoomMenu");
  // The item is added only once, even if the controls are added again to the same form.
  if (menu && !f.Find<MenuItem>("PutClickRateDataOnClip"))
    menu->AddItem("PutClickRateDataOnClip", "    Put click-rate data into clipboard", TF_PutClickRateDataOnClipClick);
}

}  // namespace

// Files that are not kept go to the temp directory with the process id in the name. Kept files go
// beside the data file, behind the prefix typed.
fs::path ClickRateWavPath(int FN, bool keep) {
  const files::TFileRec& f = Fs[FN];
  const std::string name = MakeClickRateWavName(f.ShortName, files::ScreenStartTime.Mn);
  if (!keep) return fs::temp_directory_path() / ("vorn replay " + std::to_string(::getpid()) + " " + name);
  const std::string prefix = Ctl<Edit>("WavFileNamePrefixEdit").Text();
  return fs::path(f.Name).parent_path() / (prefix + " " + name);
}

std::optional<std::vector<int16_t>> ClickRateSoundOfScreen(int FN) {
  tRunValues run;
  std::vector<tTrnICIrec> trains = CollectTrainICIs(FN, run);
  if (trains.empty()) {
    files::ShowMsg("No trains found");
    return std::nullopt;
  }
  // Files that store intervals skip the smoothing.
  if (SourceOf(Fs[FN]) != tReplaySource::VornStoredICIs) SmoothTrainICIs(trains, run);
  const tPitch pitch = SetPitchAndVolume(PRFpitch, run.MinICI, run.MaxICI, WavVolume, run.MaxAmplitude);
  const tSynthesisSettings settings{.Seconds = SoundSecondsOf(SecondsInWavFile),
                                    .ScreenSpan = files::RecTimeSub(files::ScreenEndTime, files::ScreenStartTime),
                                    .ClickSounds = Ticked("MakeClickSoundsChk")};
  std::vector<int16_t> sound = SynthesiseClickRateSound(trains, pitch, settings);
  ReduceSoundGaps(sound, GapDivisorOfCaption(Ctl<Label>("ReduceGapsLbl").Caption()));
  return sound;
}

void PlayScreenClickRate(int FN) {
  const std::optional<std::vector<int16_t>> sound = ClickRateSoundOfScreen(FN);
  if (!sound) return;
  const std::vector<uint8_t> bytes = WavFileBytes(*sound);
  // Empty bytes mean the sound would not fit in a .wav.
  if (bytes.empty()) {
    files::ShowMsg("The sound is too long for a .wav file");
    return;
  }
  const std::optional<fs::path> written = WriteNewWav(ClickRateWavPath(FN, Ticked("AddTextToWavFileName")), bytes);
  if (!written) return;
  // Recorded so the button handler can keep or delete the file afterwards.
  PRFwavFileName = written->string();
  if (!platform::sound().PlayWav(PRFwavFileName)) files::ShowMsg(PRFwavFileName + " could not be played");
}

void TF_PlayPRFaudioBtnClick(Object*) {
  // Busy with a batch, mapping or train finding: the click is ignored. While seeking or painting,
  // it asks for a stop instead.
  if (files::BatchRunning || files::FileMappingInProgress || files::TrainFinderBusy) return;
  if (files::SeekInProgress || files::MinuteScreenPainting) {
    files::StopRequested = true;
    Ctl<Button>("StopShowBtn").SetHint("Click to remove stop");
    return;
  }
  if (!display::IsClickUnit(display::DisplayTimeUnit)) {
    files::ShowMsg("This only works in high resolution displays that show individual clicks");
    return;
  }
  const int FN = ReplaySlot();
  if (FN == 0 || !Fs[FN].Open) {
    files::ShowMsg(
        "No file selected for action. Right click on the display area of a LK3/VN3 file and select 'Set this file for "
        "action'");
    return;
  }
  // The display switches to PRFs and refreshes before the sound is made.
  Fs[FN].FileYaxisType = files::tyPRFs;
  display::TF_RefreshBtnClick(F);
  PlayScreenClickRate(FN);
  // Stays empty when nothing was written.
  if (!PRFwavFileName.empty()) {
    if (Ticked("AddTextToWavFileName")) {
      Ctl<Memo>("SDMemo").Lines().Add(PRFwavFileName);
    } else {
      std::error_code ec;
      fs::remove(PRFwavFileName, ec);
    }
  }
  // Every kept file needs a new tick.
  Ctl<CheckBox>("AddTextToWavFileName").SetChecked(false);
  PRFwavFileName.clear();
}

void TF_ReduceGapsLblClick(Object*) {
  Label& label = Ctl<Label>("ReduceGapsLbl");
  label.SetCaption(NextGapCaption(label.Caption()));
}

void AddPRFAudioDataLine(int FN, int32_t previousTick) {
  // An empty list first gets four fixed lines ahead of any data.
  if (files::ClipList.Empty())
    for (const char* line : {"2", "0.5", "1", "30"}) files::ClipList.Add(line);
  // A tick of 0 means no earlier click, so there is no interval to list.
  if (previousTick == 0) return;
  const files::TFileRec& f = Fs[FN];
  const int64_t interval = int64_t{f.NrTime.FiveMuSec} - previousTick;
  // Ticks of 5 us are turned into microseconds. The third column is 1,500,000 divided by the
  // interval, plus 40: an interval of 1000 ticks gives 1540. An interval of 0 or less divides by
  // 1.
  files::ClipList.Add(std::to_string(int64_t{f.NrTime.FiveMuSec} * 5) + "\t" + std::to_string(interval * 5) + "\t" +
                      std::to_string(1'500'000 / std::max<int64_t>(1, interval) + 40) + "\t" +
                      std::to_string(f.NrClk.MaxPkRaw) + "\t" + std::to_string(f.NrClk.TrnIDn));
}

void TF_PutClickRateDataOnClipClick(Object*) {
  CheckBox& headers = Ctl<CheckBox>("IncludeSpreadsheetHeaders");
  // The spreadsheet headers box is always left ticked.
  if (!headers.Checked()) headers.SetChecked(true);
  files::ClipList.Clear();
  const int FN = display::GetFNofRightClickMousePosn();
  if (FN == 0) return;
  // The flag is on only during the refresh, so the hook adds lines for this slot alone.
  Fs[FN].PastePRFAudioData = true;
  display::TF_RefreshBtnClick(F);
  // Only a list the refresh filled past one line goes to the clipboard.
  if (files::ClipList.Count() > 1) {
    platform::clipboard().SetText(files::ClipList.Text());
    files::ClipList.Clear();
  }
  Fs[FN].PastePRFAudioData = false;
}

void RegisterClickRateReplay() {
  // Must run before the display calls the hook or builds the Analysis controls.
  display::Hooks.AddPRFAudioDataLine = AddPRFAudioDataLine;
  display::AddControls(display::ControlSet::Analysis, AddReplayControls);
}

}  // namespace analysis
