// The waveform window in the program as it starts: what one click draws and lists, the Results
// rows read back as a spreadsheet reads them, the painter's wait on the fake clock, and the
// command that names a click's source wav file.

#include "analysis/WaveForm.h"
#include "analysis/WavIndexSearch.h"
#include "display/Bands.h"
#include "display/Hooks.h"
#include "display/TimeUnits.h"
#include "files/FileSlot.h"
#include "files/SharedState.h"
#include "files/TimeTexts.h"
#include "files/Waiting.h"
#include "files/WavIndex.h"
#include "support/HeadlessProgram.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace platform;
using files::Fs;

namespace analysis::wave_form_test {
namespace {

// One logged cycle of a click. Click() stores it into the click's wave array with Code first and
// IPI second, so in the cycle list a pair {40, 100} reads back as IPI 40 and SPL 100.
struct tCycle {
  int32_t IPI;
  int32_t Code;
};

// Fixture over a headless program whose waveform window draws into two recording canvases, so each
// test can read back the lines and texts drawn instead of pixels. Every test works on file slot 1.
class WaveFormTest : public ::testing::Test {
 protected:
  // The window's wave and spectrum drawings go to `wave` and `spectrum`. Tests clear these between
  // drawings when comparing.
  WaveFormTest() {
    EXPECT_NE(WaveForm, nullptr) << "the program makes the window";
    WaveForm->SetCanvases(&wave, &spectrum);
  }
  // Click() and the wav-index test write into slot 1, so the slot is reset after each test. The
  // folder is removed only if Folder() made one.
  ~WaveFormTest() override {
    files::ResetFileSlot(1);
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }

  // W looks a control up in the waveform window by name; Main looks one up on the program's main
  // form.
  template <class T>
  T& W(std::string_view name) {
    return WaveForm->Get<T>(name);
  }
  template <class T>
  T& Main(std::string_view name) {
    return program.C<T>(name);
  }

  // Slot 1's current click: the cycles oldest first, `ncyc` of them its own.
  void Click(const std::vector<tCycle>& cycles, int32_t ncyc) {
    // Sets up slot 1's current click with fixed parameters that the parameter list and the Results
    // row then show. Example: the ticks 1,234,567 appear as "6172835" microseconds, which is five
    // per tick.
    files::TFileRec& f = Fs[1];
    f.ShortName = "pier.VN1";
    f.NrTime = {45'000'000, 1'234'567};
    files::tClk& k = f.NrClk;
    k.HasWave = true;
    k.Ncyc = ncyc;
    k.PkAt = 4;
    k.BW = 7;
    k.AmpReversals = 2;
    k.ClkIPIrange = 3;
    k.ClkKHZinUse = 130;
    k.ClkKHZpk = 131;
    k.EndKHZ = 125;
    k.DisplayMaxPk = 100;
    k.IPIpreMax = 31, k.IPIatMax = 30, k.IPIplus1 = 31, k.IPIplus2 = 32;
    k.SpClass = files::spHP;
    // Slots 1..21 are first set to a filler {0, 255}, so cycles the caller doesn't give still hold
    // defined values.
    for (int i = 1; i <= 21; ++i) k.WavValsArr[i] = {0, 255};
    // Cycles are right-aligned so the newest lands in slot 21. With 21 cycles `first` is 1 and all
    // slots are overwritten; with 6 cycles `first` would be 16 and slots 1..15 keep the filler.
    const int first = 22 - static_cast<int>(cycles.size());
    for (size_t j = 0; j < cycles.size(); ++j) k.WavValsArr[first + static_cast<int>(j)] = {cycles[j].Code, cycles[j].IPI};
  }
  // 15 cycles of code 50, then 6 of code 200, all of IPI 41. Used with ncyc 6, so the six code-200
  // cycles are the click's own and the 15 before them are drawn as logged cycles ahead of it.
  static std::vector<tCycle> Leading() {
    std::vector<tCycle> c(15, {41, 50});
    c.insert(c.end(), 6, {41, 200});
    return c;
  }

  // Creates the scratch folder on first use only, so tests that never touch files leave nothing
  // behind.
  const std::filesystem::path& Folder() {
    if (dir.empty()) {
      dir = testsupport::TestFolderPath("vorn-wave-");
      std::filesystem::create_directories(dir);
    }
    return dir;
  }

  testsupport::tHeadlessProgram program{1920, 1080};
  RecordingCanvas wave{1100, 210};
  RecordingCanvas spectrum{504, 201};
  std::filesystem::path dir;
};

// Line primitives of one pen colour and width, in drawing order, so a test can count the segments
// of one trace.
std::vector<const Primitive*> Lines(const RecordingCanvas& c, Color colour, int width) {
  std::vector<const Primitive*> found;
  for (const Primitive& p : c.Primitives())
    if (p.Kind == Primitive::Op::Line && p.Pen.Color == colour && p.Pen.Width == width) found.push_back(&p);
  return found;
}

// X positions of every text primitive whose text matches exactly, in drawing order.
std::vector<int> TextXs(const RecordingCanvas& c, const std::string& text) {
  std::vector<int> xs;
  for (const Primitive& p : c.Primitives())
    if (p.Kind == Primitive::Op::Text && p.Text == text) xs.push_back(p.From.X);
  return xs;
}

TEST_F(WaveFormTest, DrawingAClickTwiceGivesTheSameWindowAndLeavesTheClickAsRead) {
  // Codes above 191 give amplitudes beyond the code table: converting them twice would fail.
  Click(Leading(), 6);
  const files::tClk asRead = Fs[1].NrClk;
  for (const char* box : {"PutWaveInResults", "PutSpectrumInResults", "PutClickDataInResults"})
    W<CheckBox>(box).SetChecked(true);
  Memo& results = Main<Memo>("DataMemo");
  results.Lines().Clear();

  // Asserted first, because calling an empty hook would abort the whole run instead of failing
  // this test.
  ASSERT_TRUE(display::Hooks.TWaveForm_DrawWave);
  display::Hooks.TWaveForm_DrawWave(1);
  EXPECT_TRUE(display::Hooks.WaveFormShowing());
  EXPECT_TRUE(W<Button>("ViewNextWavBtn").Focused());
  // Snapshots of the first drawing. The canvases are then cleared so the second drawing is
  // compared from empty, not appended to the first.
  const auto firstWave = wave.Descriptions(), firstSpectrum = spectrum.Descriptions();
  const std::string params = W<Memo>("WavMemo").Text(), cycles = W<Memo>("WavValsMemo").Text();
  // With all three boxes checked one drawing adds six lines: a header and a value row each for the
  // click data, the spectrum and the wave.
  ASSERT_EQ(results.Lines().Count(), 6);
  wave.Clear();
  spectrum.Clear();

  display::Hooks.TWaveForm_DrawWave(1);
  EXPECT_EQ(wave.Descriptions(), firstWave);
  EXPECT_EQ(spectrum.Descriptions(), firstSpectrum);
  EXPECT_EQ(W<Memo>("WavMemo").Text(), params);
  EXPECT_EQ(W<Memo>("WavValsMemo").Text(), cycles);
  ASSERT_EQ(results.Lines().Count(), 12);
  // The second drawing must append exactly the same six lines again.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(results.Lines()[i + 6], results.Lines()[i]) << "line " << i;
  EXPECT_TRUE(Fs[1].NrClk == asRead);
}

TEST_F(WaveFormTest, TheDrawingShowsTheWaveItsScalesAndItsSpectrum) {
  const struct Case {
    const char* what;
    std::vector<tCycle> cycles;
    int32_t ncyc;
    int legendX, whiteLines, yellowLines, peakKHz;
  } cases[] = {
      // 420 samples at 2 px; the wave 840 px wide.
      {"21 own cycles", std::vector<tCycle>(21, {40, 100}), 21, 840, 0, 420, 100},
      // 429 samples at 1 px, the click from sample 307; the wave 430 px wide.
      {"the click after 15 logged cycles", Leading(), 6, 440, 306, 123, 97},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wave.Clear();
    spectrum.Clear();
    Click(c.cycles, c.ncyc);
    display::Hooks.TWaveForm_DrawWave(1);
    // The scale marks fall every 20 samples and are drawn 2 px left of their position. With px 2
    // the step is 40, giving marks at -2, 38, …, 798 below the legend at 840. With px 1 the step
    // is 20, giving marks at -2 … 418 below 440.
    const int px = WaveForm->Wave.Px, step = 20 * px;
    std::vector<int> marks;  // every 20 samples
    for (int x = 0; x < c.legendX; x += step) marks.push_back(x - 2);
    EXPECT_EQ(TextXs(wave, "|"), marks);
    EXPECT_EQ(TextXs(wave, " 10 microseconds"), std::vector<int>{c.legendX});
    // The wave: white before the click's own cycles, yellow from them on.
    const auto white = Lines(wave, clWhite, 2), yellow = Lines(wave, clYellow, 2);
    EXPECT_EQ(static_cast<int>(white.size()), c.whiteLines);
    ASSERT_EQ(static_cast<int>(yellow.size()), c.yellowLines);
    // The last yellow segment ends one pixel past the last sample.
    EXPECT_EQ(yellow.back()->To.X, WaveForm->Wave.Count * px + 1);
    EXPECT_EQ(yellow.back()->To.Y, 105) << "the closing 0 on the centre line";
    EXPECT_EQ(Lines(wave, clFuchsia, 2).size(), 20u) << "one point per cycle";
    // The spectrum: 2 px per kHz, its peak 150 px over the base line.
    const auto curve = Lines(spectrum, clGreen, 2);
    ASSERT_EQ(curve.size(), 250u);
    // Screen y grows downward, so the smallest To.Y is the spectrum's highest point. At y 30 and
    // 150 px over the base line, that base line sits at y 180.
    const auto top = std::min_element(curve.begin(), curve.end(), [](auto* a, auto* b) { return a->To.Y < b->To.Y; });
    EXPECT_EQ((*top)->To, (Point{2 * c.peakKHz, 30}));
  }
}

TEST_F(WaveFormTest, ParameterListsNameTheClick) {
  const struct {
    int32_t kHz;
    const char* meanIPI;
  } cases[] = {{130, "Mean IPI 250ns units\t30"}, {0, "Mean IPI 250ns units\t0"}};
  // Drawn once with 130 kHz in use and once with 0. The mean-IPI line gives 30 for 130 kHz and
  // must give 0, not fail, when no frequency is set.
  for (const auto& c : cases) {
    Click(std::vector<tCycle>(21, {40, 100}), 21);
    Fs[1].NrClk.ClkKHZinUse = c.kHz;
    display::Hooks.TWaveForm_DrawWave(1);
    const std::vector<std::string> expected = {
        "pier.VN1",
        "Time: Minute              \t" + files::MinuteToDateTimeText(45'000'000),
        "Time: microsecs           \t6172835",
        "Number of cycles          \t21",
        "Highest pk @ number       \t4",
        "BW measure                 \t7",
        "N of amplitude reversals \t2",
        "IPI range 250ns units\t3",
        c.meanIPI,
        "Species :   NBHF",
        "",
        "FFT 3dB bandwidth          \t4",
        "FFT peak kHz               \t100",
        "Time domain kHz            \t" + std::to_string(c.kHz),
        "FFT samples (inc 0s)       \t512",
    };
    EXPECT_EQ(W<Memo>("WavMemo").Lines().Lines(), expected);
  }
  // One heading line plus one line per cycle slot, 21 in all. The last line is the newest cycle.
  const StringList& cycles = W<Memo>("WavValsMemo").Lines();
  ASSERT_EQ(cycles.Count(), 22);
  EXPECT_EQ(cycles[0], "IPI\tSPL");
  EXPECT_EQ(cycles[21], "40\t100");
}

// The Results memo as Python's csv module reads it, one row per line.
std::vector<std::vector<std::string>> ReadAsCsv(const std::string& text, const std::filesystem::path& folder) {
  const std::string python = VORN_PYTHON3;
  EXPECT_FALSE(python.empty()) << "python3 reads the rows back";
  const auto in = folder / "results.txt", out = folder / "rows.txt";
  std::ofstream(in, std::ios::binary) << text;
  const std::string script = std::string(VORN_SOURCE_DIR) + "/tests/display/read_table.py";
  // Each path is wrapped in single quotes so spaces in folder names reach the script as one
  // argument.
  const std::string command = "'" + python + "' '" + script + "' '" + in.string() + "' '" + out.string() + "'";
  // A failed script is reported, but reading goes on. A missing output file then yields no rows,
  // and the size assertions fail.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<std::vector<std::string>> rows;
  std::ifstream read(out);
  for (std::string line; std::getline(read, line);) {
    std::vector<std::string> cells;
    std::stringstream split(line);
    for (std::string cell; std::getline(split, cell, '\x1f');) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

TEST_F(WaveFormTest, ResultsRowsReadBackAsTheWavesValues) {
  Click(Leading(), 6);
  Fs[1].YEBset.PaDataVersion = 1;  // the peak in pascals: amplitude div 8
  for (const char* box : {"PutWaveInResults", "PutSpectrumInResults", "PutClickDataInResults"})
    W<CheckBox>(box).SetChecked(true);
  Main<Memo>("DataMemo").Lines().Clear();
  // The clock is the fake one. Drawing with these boxes checked advances it by exactly 20 ms and
  // no more.
  const int64_t before = NowMs();
  display::Hooks.TWaveForm_DrawWave(1);
  EXPECT_EQ(NowMs() - before, 20) << "a pause between header and row of the spectrum and of the wave";

  const tWaveBuild& b = WaveForm->Wave;
  const tWaveSpectrum& s = WaveForm->Spectrum;
  const auto rows = ReadAsCsv(Main<Memo>("DataMemo").Text(), Folder());
  ASSERT_EQ(rows.size(), 6u);
  ASSERT_EQ(rows[0].size(), 19u);
  ASSERT_EQ(rows[1].size(), 19u);
  EXPECT_EQ(rows[0][8], "FFTkHz");
  const std::vector<std::string> click = {"Click:", "pier.VN1", files::MinuteToDateTimeText(45'000'000), "1234567",
                                          "12.0",   "4",        "6",  "130", std::to_string(s.PeakKHz), "125",
                                          std::to_string(s.Width3dB), "7", "3", "2", "31", "30", "31", "32", "NBHF"};
  EXPECT_EQ(rows[1], click);

  ASSERT_EQ(rows[2].size(), 4u + 201u);
  ASSERT_EQ(rows[3].size(), 4u + 201u);
  EXPECT_EQ(rows[2][4], "20");
  EXPECT_EQ(rows[2].back(), "220");
  EXPECT_EQ(rows[3][0], "Spectrum:");
  // The spectrum row has four leading cells, then one per kHz from 20 to 220. So kHz k sits in
  // cell k - 16: kHz 20 in cell 4, kHz 220 in cell 204.
  for (int k = 20; k <= 220; ++k) ASSERT_EQ(rows[3][static_cast<size_t>(k - 16)], std::to_string(s.WavSpectrum[static_cast<size_t>(k)]));

  const size_t samples = static_cast<size_t>(b.Count) + 1;  // with the closing 0
  ASSERT_EQ(rows[4].size(), 4u + samples);
  ASSERT_EQ(rows[5].size(), 4u + samples);
  // The wave header numbers samples from 0, so with the closing 0 its last cell is Count itself.
  EXPECT_EQ(rows[4].back(), std::to_string(b.Count));
  EXPECT_EQ(rows[5][0], "Wave:");
  for (size_t i = 0; i < samples; ++i) ASSERT_EQ(rows[5][4 + i], std::to_string(b.WaveSamples[i]));
  EXPECT_EQ(rows[5].back(), "0");
}

// The click screen's side of the wait: after each wave the stop request is set and messages are
// pumped until it is withdrawn; a wave not let go within a minute ends the walk.
std::vector<int64_t> StandInPainter(int waves) {
  // Stands in for the screen that waits on the waveform window. It returns the fake-clock time
  // each wave was let go. A shorter list than `waves` means one wave was never released within a
  // minute.
  std::vector<int64_t> released;
  for (int i = 0; i < waves; ++i) {
    display::Hooks.TWaveForm_DrawWave(1);
    files::StopRequested = true;
    const int64_t giveUp = NowMs() + 60'000;
    while (files::StopRequested && NowMs() < giveUp) files::WaitMs(20);
    // A wave still held after 60 s of fake time ends the walk, so later waves are never drawn.
    if (files::StopRequested) break;
    released.push_back(NowMs());
  }
  return released;
}

TEST_F(WaveFormTest, TheWindowLetsThePainterGoOnAsAsked) {
  Click(std::vector<tCycle>(21, {40, 100}), 21);
  Button& stop = Main<Button>("StopShowBtn");

  // The draw returns at once; "View  next  waveform" lets the painter go on and hides the window.
  stop.SetHint("Click to remove stop");
  // Posted so that the click runs inside the painter's first 20 ms wait, after it has set the stop
  // request.
  Post([this] { W<Button>("ViewNextWavBtn").Click(); });
  const int64_t start = NowMs();
  EXPECT_EQ(StandInPainter(1), std::vector<int64_t>{start + 20});  // the pump's next round
  EXPECT_FALSE(WaveForm->Visible());
  EXPECT_EQ(stop.Hint(), "Click to stop currrent processing except file mapping");

  // "cancel  " hides the window and shows no more waves, but leaves the painter waiting.
  Main<Timer>("WaitForTimer").SetEnabled(true);
  Main<CheckBox>("ShowWaveform").SetChecked(true);
  // Cancel hides the window but never withdraws the stop request. So the walk times out with an
  // empty list, and the flag is cleared by hand before the next part.
  Post([this] { W<Label>("CancelWavViewLbl").Click(); });
  EXPECT_TRUE(StandInPainter(1).empty());
  EXPECT_TRUE(files::StopRequested);
  EXPECT_FALSE(WaveForm->Visible());
  EXPECT_FALSE(Main<CheckBox>("ShowWaveform").Checked());
  EXPECT_FALSE(Main<Timer>("WaitForTimer").Enabled());
  files::StopRequested = false;

  // "repeat" steps on once per delay with the window left on show; a second click, twice as often.
  W<Edit>("WaveformRepeatDelay").SetText("4");
  Post([this] { W<Label>("RepeatWaveformLbl").Click(); });
  const int64_t t0 = NowMs();
  EXPECT_EQ(StandInPainter(3), (std::vector<int64_t>{t0 + 4000, t0 + 8000, t0 + 12000}));
  EXPECT_TRUE(WaveForm->Visible());
  Post([this] { W<Label>("RepeatWaveformLbl").Click(); });
  const int64_t t1 = NowMs();
  EXPECT_EQ(StandInPainter(2), (std::vector<int64_t>{t1 + 2000, t1 + 4000}));
  // Between waves the timer withdraws no stop request of another job.
  files::StopRequested = true;
  files::WaitMs(10'000);
  EXPECT_TRUE(files::StopRequested);
  files::StopRequested = false;
  // "View  next  waveform" ends the repeat.
  Post([this] { W<Button>("ViewNextWavBtn").Click(); });
  StandInPainter(1);
  EXPECT_FALSE(W<Timer>("WaveformTimer").Enabled());
}

TEST_F(WaveFormTest, EachRepeatClickHalvesTheDelayDownToAQuarterSecond) {
  Timer& timer = W<Timer>("WaveformTimer");
  // Halving is in whole milliseconds: 625 gives 312, and the next halving is held at 250.
  const int expected[] = {5000, 2500, 1250, 625, 312, 250, 250};
  for (const int ms : expected) {
    W<Label>("RepeatWaveformLbl").Click();
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), ms);
  }
  W<Label>("CancelWavViewLbl").Click();
  EXPECT_FALSE(timer.Enabled());
  W<Edit>("WaveformRepeatDelay").SetText("");
  // Clearing the delay edit sets the delay back to 5 s.
  EXPECT_EQ(WaveformRepeatDelayMs, 5000) << "no number counts as 5 seconds";
}

TEST(WavIndexSearchTest, TheEntryThatHoldsATime) {
  // Entry 0 is an empty placeholder and real entries start at 1, each a minute and a second. The
  // search returns the entry number, or 0 together with a message naming whether the minute or the
  // time found no file.
  const std::vector<files::tWavFileTimesRecord> index = {
      {}, {1000, 10}, {1000, 40}, {1002, 5}, {1005, 0}, {1007, 0}};
  const struct Case {
    const char* what;
    std::vector<files::tWavFileTimesRecord> entries;
    int32_t mn, second, entry;
    const char* message;
  } cases[] = {
      {"before the first entry", index, 999, 30, 1, ""},
      {"between entries", index, 1003, 30, 3, ""},
      {"in the minute of an entry, before it", {{}, {1002, 5}, {1005, 40}, {1006, 0}}, 1005, 30, 1, ""},
      {"equal minute with the second before", index, 1000, 20, 1, ""},
      {"on the boundary", index, 1000, 40, 2, ""},
      {"after the boundary", index, 1000, 41, 2, ""},
      {"the last entry's minute", index, 1007, 30, 5, ""},
      {"after the last entry", index, 1008, 0, 0, "No wav file found for target minute"},
      {"only a later entry", {{}, {1005, 0}}, 1003, 0, 1, ""},
      {"after the last entry's start in its minute", {{}, {1005, 0}, {1005, 10}}, 1005, 30, 0,
       "No wav file found for target time"},
      {"empty index", {{}}, 1000, 0, 0, "No wav file found for target minute"},
  };
  for (const Case& c : cases) {
    const tWavIndexPick pick = FindSourceWavEntry(c.entries, c.mn, c.second);
    EXPECT_EQ(pick.Entry, c.entry) << c.what;
    EXPECT_EQ(pick.Message, c.message) << c.what;
  }
}

TEST_F(WaveFormTest, TheSourceWavNameGoesToTheClipboardAndTheCaption) {
  files::TFileRec& f = Fs[1];
  f.Open = true;
  f.FileYTop = 100;
  f.FileYbottom = 200;
  f.ShortName = "pier.VN1";
  f.Name = (Folder() / "pier.VN1").string();
  // Characters 1..8 give the minute, 4..5 the second.
  std::ofstream(Folder() / "pier.txt", std::ios::binary)
      << "45010000\t2024\ta.wav\r\n45020000\t2024\tb.wav\r\n45030000\t2024\tc.wav\r\n";
  // The pointer is at the display's left edge at y 150, inside slot 1's band from 100 to 200. Case
  // y 300 falls outside every band.
  display::RightClickX = display::DisplayLeft;
  display::RightClickY = 150;
  display::ScreenSpan = {0, 0};
  Memo& errors = Main<Memo>("ErrorsMemo");
  // Puts the screen's end at the given minute and second, converted to ticks.
  const auto pointAt = [](int32_t mn, int32_t second) { files::ScreenEndTime = {mn, second * files::TicksPerSecond}; };

  const struct Case {
    const char* what;
    bool fromWav, readIndex;
    int32_t y, mn, second;
    std::string message, clipboard, memo;
  } cases[] = {
      {"no file under the pointer", true, true, 300, 45'020'000, 25, "Pointer must be over a YEB file", "", ""},
      {"a file not made from wav files", false, true, 150, 45'020'000, 25,
       "Pointer must be over a YEB file derived from one or more .wav files ", "", ""},
      {"no index read", true, false, 150, 45'020'000, 25, "Failed to find wav index file in the directory of pier.VN1", "",
       ""},
      {"a time inside the second file", true, true, 150, 45'020'000, 25, "", "b.wav", ""},
      {"a minute after the last file", true, true, 150, 45'040'000, 0, "", "No wav file found for target minute",
       "No wav file found for target minute"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.YEBset.FromWavFileData = c.fromWav;
    // The index is closed before each case, so it is open only when `readIndex` reads it again.
    f.WavIndexFileOpen = false;
    if (c.readIndex) files::ReadWavIndexFile(1);
    display::RightClickY = c.y;
    pointAt(c.mn, c.second);
    // Dialogs, clipboard, Errors memo and caption are reset each round, so every check sees only
    // this case's output.
    program.env.dialogs.ClearRecords();
    program.env.clipboard.SetText("");
    errors.Lines().SetText("earlier\r\n");
    program.F().SetCaption("Vorn");
    TF_PutNameOfSourceWavFileInResultsClick(nullptr);
    const auto said = program.env.dialogs.Messages();
    EXPECT_EQ(said, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    EXPECT_EQ(program.env.clipboard.Text(), c.clipboard);
    // A refused command is judged by its message alone. The memo and caption checks apply only to
    // cases that ran a search.
    if (!c.message.empty()) continue;
    // A found file leaves the Errors memo empty, with the earlier line gone. A miss leaves only
    // the not-found message there, which also goes to the clipboard.
    EXPECT_EQ(errors.Text(), c.memo.empty() ? "" : c.memo + "\r\n");
    EXPECT_EQ(program.F().Caption(), c.clipboard == "b.wav" ? "b.wav" : "Vorn");
  }
}

}  // namespace
}  // namespace analysis::wave_form_test
