// The click-rate replay: the steps of the sound on small hand-made trains, and the "play" button
// on a VN3 file whose .wav file is read back by Python's wave module and by sox.

#include "display/FilePagesFixture.h"

#include "analysis/ClickRateReplay.h"
#include "analysis/ClickRateSound.h"
#include "display/ClickScreen.h"
#include "display/TimeUnits.h"
#include "files/RecordStream.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "support/ClickTrains.h"
#include "support/HeadlessProgram.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <numbers>
#include <tuple>

using namespace platform;
namespace ts = testsupport;

namespace analysis::replay {
namespace {

// Minute at which the hand-made trains sit and the click screen opens; a train one minute later
// lies 12,000,000 ticks on.
constexpr int32_t S = ts::kDefaultStart;

// A train as the collector leaves it: clicks at the ticks, the intervals between them.
tTrnICIrec Train(int32_t minute, std::vector<int32_t> ticks, std::vector<int32_t> amplitudes = {}) {
  // Builds the intervals from the ticks: entry 0 is 0 and entry j is ticks[j] less ticks[j-1], so
  // ticks {10,000, 11,000, 13,000} give {0, 1,000, 2,000} and ClkIndex 2; amplitudes default to
  // 100 a click and no click has a preceding gap.
  tTrnICIrec t;
  t.MinuteN = minute;
  t.ClkTime = ticks;
  t.ClkIndex = static_cast<int32_t>(ticks.size()) - 1;
  t.ICI5musecs.assign(ticks.size(), 0);
  for (size_t j = 1; j < ticks.size(); ++j) t.ICI5musecs[j] = ticks[j] - ticks[j - 1];
  t.Amplitude = amplitudes.empty() ? std::vector<int32_t>(ticks.size(), 100) : amplitudes;
  t.PrecedingGap.assign(ticks.size(), 0);
  return t;
}

// One second of sound for a screen of one second: 0.2205 samples a tick.
const tSynthesisSettings kOneSecond{.Seconds = 1, .ScreenSpan = {0, 0}};
// 44,100 samples a second over 200,000 ticks a second; 1,000 ticks are 220.5 samples, which
// half-to-even rounding makes 220.
constexpr double kScale = 44100.0 / 200000;

// Calls take pitch 10, the shortest and longest interval, the volume and an amplitude; the base
// rows sit on edges, so moving M from 50,000 to 50,001 or m from 1,500 to 1,501 changes the base,
// and the pair INT32_MAX, 0 stands for a screen without intervals.
TEST(ClickRateSoundTest, PitchBasesVolumesAndPhaseSteps) {
  struct BaseCase {
    int32_t m, M;
    int64_t base;
  } const bases[] = {
      {499, 1000, 10 * 1 * 5000},      {100, 1000, 10 * 5 * 5000},
      {0, 1000, 10 * 6 * 5000},        // below 90 counts as 90: 500 / 90 rounds to 6
      {500, 50'000, 10 * 50'000},      {500, 50'001, 10 * 400'000},
      {1500, 50'000, 10 * 50'000},     {1500, 50'001, 10 * 400'000},
      {1501, 50'000, 10 * 200'000},    {INT32_MAX, 0, 10 * 200'000},  // no interval at all
  };
  // In every row SecondBase is Base divided by 100, so a base of 500,000 gives 5,000.
  for (const BaseCase& c : bases) {
    const tPitch p = SetPitchAndVolume(10, c.m, c.M, 20, 400);
    EXPECT_EQ(p.Base, c.base) << c.m << " " << c.M;
    EXPECT_EQ(p.SecondBase, c.base / 100);
  }
  // Each row pins an edge of the amplitude bands at volume 20: 489 gives 5, 300 to 488 give 20,
  // 299 gives 40, and amplitude 0 gives 12,000.
  struct VolumeCase {
    int32_t volume, amplitude, expected;
  } const volumes[] = {{20, 489, 5}, {20, 488, 20}, {20, 300, 20}, {20, 299, 40}, {20, 0, 12'000}, {3, 600, 1}};
  for (const VolumeCase& c : volumes)
    EXPECT_EQ(SetPitchAndVolume(10, 1000, 1000, c.volume, c.amplitude).Volume, c.expected) << c.amplitude;

  // PhaseStep divides the base by the interval from 1,000 to 6,000 (1,000 gives 500), by 1.12
  // times the interval less 100 below 1,000 with anything under 90 taken as 90, and above 6,000
  // gives SecondBase over the interval's square root, 5,000 / sqrt(6,001) or about 64.5.
  const tPitch p = SetPitchAndVolume(10, 1000, 10'000, 20, 400);  // base 500,000
  struct StepCase {
    int32_t interval;
    double step;
  } const steps[] = {{999, 500'000 / (1.12 * 999 - 100)}, {1000, 500}, {6000, 500'000 / 6000.0},
                     {6001, 5000 / std::sqrt(6001.0)},    {89, 500'000 / (1.12 * 90 - 100)}, {-5, 500'000 / (1.12 * 90 - 100)}};
  for (const StepCase& c : steps) EXPECT_DOUBLE_EQ(PhaseStep(p, c.interval), c.step) << c.interval;
}

// A two-click train yields no sample at all: the whole second stays zero.
TEST(ClickRateSoundTest, ATwoClickTrainIsSilentAndAThreeClickTrainFadesInAlongItsSteps) {
  const tPitch pitch = SetPitchAndVolume(10, 1000, 10'000, 20, 400);
  EXPECT_EQ(SynthesiseClickRateSound({Train(S, {10'000, 11'000})}, pitch, kOneSecond), std::vector<int16_t>(44'100));

  // Intervals 1000 and 2000: the step runs from 500 towards 250 over the 220 samples of the first.
  const tTrnICIrec t = Train(S, {10'000, 11'000, 13'000}, {100, 100, 90});
  // Only the first interval sounds, over 220 samples; every sample after it in the second stays
  // zero.
  const std::vector<int16_t> sound = SynthesiseClickRateSound({t}, pitch, kOneSecond);
  ASSERT_EQ(sound.size(), 44'100u);
  const int64_t s = 220;  // 1000 x 0.2205, half to even
  // a is PhaseStep at 1,000 (500,000 / 1,000), and c moves the step each sample so that after s
  // samples it reaches PhaseStep at 2,000, which is 250.
  const double a = 500, c = (250.0 - 500) / s;
  std::vector<int16_t> expected(44'100, 0);
  // Gain rises by 1/s a sample from 0, so the first sample is silent and the last of the 220 is at
  // 219/220 of full.
  double gain = 0;
  int64_t phase = 0;
  for (int64_t k = 1; k <= s; ++k) {
    // The first interval sounds at the third click's amplitude; the train starts at sample 0.
    expected[k - 1] = static_cast<int16_t>(files::RoundHalfEven(90 * gain * Sine20kArray()[phase] * pitch.Volume));
    gain += 1.0 / s;
    // The phase advances by a + k*c, rounded half to even, and wraps past 19,999 to stay below
    // 20,000; for k = 1, 500 - 250/220 = 498.86 rounds to 499.
    phase = files::RoundHalfEven(phase + a + k * c);
    if (phase > 19'999) phase %= 20'000;
  }
  EXPECT_EQ(sound, expected);

  tSynthesisSettings clicks = kOneSecond;
  // With click sounds on, the marker samples 200, -800, 800, 0 come first and the tone follows
  // shifted by four samples, its gain-0 first sample landing at index 4.
  clicks.ClickSounds = true;
  const std::vector<int16_t> marked = SynthesiseClickRateSound({t}, pitch, clicks);
  EXPECT_EQ(std::vector<int16_t>(marked.begin(), marked.begin() + 5), (std::vector<int16_t>{200, -800, 800, 0, 0}));
  EXPECT_EQ(std::vector<int16_t>(marked.begin() + 4, marked.begin() + 4 + s),
            std::vector<int16_t>(expected.begin(), expected.begin() + s));
}

TEST(ClickRateSoundTest, TrainsArePlacedFromTheFirstTrainsSecondClickAndMixClamped) {
  const tPitch pitch = SetPitchAndVolume(10, 1000, 10'000, 20, 400);
  // Index of the first non-zero sample, or the length when every sample is zero.
  auto firstSample = [](const std::vector<int16_t>& sound) {
    return std::find_if(sound.begin(), sound.end(), [](int16_t v) { return v != 0; }) - sound.begin();
  };
  // A later train starts at its first click less the origin: the first train's second click less one sample.
  const tTrnICIrec later = Train(S + 1, {50'000, 51'000, 52'000, 53'000});
  const std::vector<int16_t> alone = SynthesiseClickRateSound({later}, pitch, kOneSecond);
  const std::vector<int16_t> placed = SynthesiseClickRateSound({Train(S, {10'000}), later}, pitch, kOneSecond);
  const int64_t origin = files::RoundHalfEven(10'000 * kScale) - 1;  // a one-click first train: its only click
  // With origin 2,204 and one minute as 12,000,000 ticks (2,646,000 samples), B = 11,025 - (2,204
  // - 2,646,000) = 2,654,821, far past one second.
  const int64_t B = files::RoundHalfEven(50'000 * kScale) - (origin - files::RoundHalfEven(12'000'000 * kScale));
  ASSERT_GT(B + 1000, 44'100) << "the train runs past the second: the sound grows";
  ASSERT_GT(placed.size(), 44'100u);
  // The sample at B has gain 0, so the first audible sample is the next one.
  EXPECT_EQ(firstSample(placed), B + 1);  // gain 0 at the first sample
  EXPECT_TRUE(std::equal(alone.begin(), alone.begin() + 700, placed.begin() + B)) << "the same tone, moved";

  // Two loud trains on one another: the sum is clamped.
  const tTrnICIrec loud = Train(S, {10'000, 11'000, 12'000, 13'000}, {30'000, 30'000, 30'000, 30'000});
  // Two identical trains at amplitude 30,000 add beyond the 16-bit range, and the mix reaches both
  // 16-bit limits exactly.
  const std::vector<int16_t> mixed = SynthesiseClickRateSound({loud, loud}, pitch, kOneSecond);
  EXPECT_EQ(*std::max_element(mixed.begin(), mixed.end()), 32'767);
  EXPECT_EQ(*std::min_element(mixed.begin(), mixed.end()), -32'768);

  // No seconds, or fewer than none, still give one second and end.
  for (int32_t seconds : {0, -5}) {
    tSynthesisSettings none = kOneSecond;
    none.Seconds = seconds;
    EXPECT_EQ(SynthesiseClickRateSound({later}, pitch, none).size(), 44'100u);
  }
}

TEST(ClickRateSoundTest, GapsShrinkByTheChosenDivisor) {
  struct Case {
    const char* what;
    int g;
    std::vector<int16_t> in, out;
  } const cases[] = {
      {"10 zeros at 1/4 become 2 + 2", 4, {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -5}, {5, 0, 0, 0, 0, -5}},
      {"3 zeros at 1/4 stay", 4, {5, 0, 0, 0, 7, 0, 0}, {5, 0, 0, 0, 7}},
      {"4 zeros at 1/4 become 1", 4, {0, 0, 0, 0, 3}, {0, 3}},
      {"5 zeros at 1/2 become 2 + 1", 2, {1, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 1}},
      {"nothing but zeros", 8, {0, 0, 0}, {}},
  };
  // In every case zeros after the last non-zero sample are dropped, a run shorter than the divisor
  // keeps its length, and longer runs shrink: 10 zeros at 1/4 leave 4, 5 at 1/2 leave 3.
  for (const Case& c : cases) {
    std::vector<int16_t> sound = c.in;
    ReduceSoundGaps(sound, c.g);
    EXPECT_EQ(sound, c.out) << c.what;
  }
  // Without reduction the sound ends 8 samples after its last positive sample (index 1000).
  std::vector<int16_t> sound(2000, 0);
  sound[1000] = 1;
  // The negative sample at 1,500 lies past the cut, so it goes with the tail.
  sound[1500] = -40;
  ReduceSoundGaps(sound, 0);
  EXPECT_EQ(sound.size(), 1008u);

  std::string caption = "Reduce gaps to 1/8";
  std::vector<int> divisors;
  // Each NextGapCaption steps on from 1/8 through 1/16, no reduction (divisor 0), 1/2 and 1/4 back
  // to 1/8; a caption it does not know reads as 8.
  for (int i = 0; i < 5; ++i) divisors.push_back(GapDivisorOfCaption(caption = NextGapCaption(caption)));
  EXPECT_EQ(divisors, (std::vector<int>{16, 0, 2, 4, 8}));
  EXPECT_EQ(GapDivisorOfCaption("something else"), 8);
}

TEST(ClickRateSoundTest, CollectorTrainsSmoothingNamesAndHeader) {
  // A train ends when the minute changes; the second click's PrecedingGap halves its 1,000-tick
  // interval to 500, and Run keeps the loudest amplitude and the first click's tick.
  tTrainCollector lisk(tReplaySource::Lisk);
  lisk.Add({.Minute = S, .Tick = 1000, .TrnIDn = 5, .NinIncGaps = 3, .Amplitude = 100});
  lisk.Add({.Minute = S, .Tick = 2000, .TrnIDn = 5, .Amplitude = 10, .PrecedingGap = true});
  lisk.Add({.Minute = S, .Tick = 2600, .TrnIDn = 5, .Amplitude = 60});
  lisk.Add({.Minute = S + 1, .Tick = 100, .TrnIDn = 5, .Amplitude = 70});  // a new minute: a new train
  const std::vector<tTrnICIrec> trains = lisk.Finish();
  ASSERT_EQ(trains.size(), 2u);
  EXPECT_EQ(trains[0].ClkIndex, 2);
  EXPECT_EQ(trains[0].Amplitude, (std::vector<int32_t>{100, 50, 60}));
  EXPECT_EQ(trains[0].ICI5musecs, (std::vector<int32_t>{0, 500, 600}));  // halved after a missing click
  EXPECT_EQ(trains[1].ClkIndex, 0);
  EXPECT_EQ(lisk.Run.MaxAmplitude, 100);
  EXPECT_EQ(lisk.Run.FirstClickTime, 1000);

  tTrainCollector vorn(tReplaySource::VornStoredICIs);
  // With stored ICIs the intervals come from SmoothedICI, not from tick differences, and four
  // clicks against a declared NiN of 2 leave a note.
  for (int i = 0; i < 4; ++i) vorn.Add({.Minute = S, .Tick = 100 * i, .TrnIDn = 1, .NinIncGaps = 2, .SmoothedICI = 90 + i});
  EXPECT_EQ(vorn.LongTrainNotes, (std::vector<std::string>{"train longer than declared NiN of 2"}));
  EXPECT_EQ(vorn.Finish()[0].ICI5musecs, (std::vector<int32_t>{90, 91, 92, 93}));
  EXPECT_EQ(vorn.Run.MinICI, 90);

  // A lone long interval (a missed click) is replaced before the running mean; short trains stay.
  std::vector<tTrnICIrec> smooth{Train(S, {0, 100, 200, 600, 700, 800, 900, 1000}), Train(S, {0, 100, 200, 600, 700, 800, 900})};
  tRunValues run;
  SmoothTrainICIs(smooth, run);
  EXPECT_EQ(smooth[0].ICI5musecs, (std::vector<int32_t>{0, 100, 100, 100, 100, 100, 100, 100}));
  EXPECT_EQ(smooth[1].ICI5musecs, (std::vector<int32_t>{0, 100, 100, 400, 100, 100, 100}));
  // The 400 kept in the shorter train does not reach MaxICI.
  EXPECT_EQ(run.MinICI, 100);
  EXPECT_EQ(run.MaxICI, 100);

  struct NameCase {
    const char* shortName;
    const char* name;
  } const names[] = {{"Site1 YEB812 2024.VN3", "Site1 45000.wav"},
                     {"plain.VN3", " 45000.wav"},
                     {"YEB812.VN3", " 45000.wav"},
                     {"aYEB.LK3", " 45000.wav"},
                     {"ab YEB.LK3", "ab 45000.wav"}};
  // The name keeps the short name's text before its first space, or nothing when there is no
  // space, then a space and the minute number.
  for (const NameCase& c : names) EXPECT_EQ(MakeClickRateWavName(c.shortName, 45'000), c.name) << c.shortName;

  // 882,000 samples are 20 seconds at 44,100 a second; two bytes each make 1,764,000 data bytes
  // after the 44-byte header, the RIFF size at offset 4 counts the 36 header bytes after it plus
  // the data, offset 28 holds the byte rate of one 16-bit channel, offset 40 the data size, and -2
  // is stored little-endian as FE FF.
  const std::vector<uint8_t> wav = WavFileBytes(std::vector<int16_t>(882'000, -2));
  ASSERT_EQ(wav.size(), 44u + 1'764'000u);
  // The top byte is widened to uint32_t before the 24-bit shift, since a byte promoted to int
  // would overflow there when its high bit is set.
  auto le32 = [&](size_t at) { return wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | uint32_t{wav[at + 3]} << 24; };
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(le32(4), 1'764'036u);
  EXPECT_EQ(le32(24), 44'100u);
  EXPECT_EQ(le32(28), 88'200u);
  EXPECT_EQ(le32(40), 1'764'000u);
  EXPECT_EQ(wav[44], 0xFE);
  EXPECT_EQ(wav[45], 0xFF);
}

class ClickRateReplayTest : public displaytest::FilePagesTest {
 protected:
  void SetUp() override {
    RegisterClickRateReplay();
    FilePagesTest::SetUp();
  }
  // Closes every file slot so no opened file carries into the next test.
  void TearDown() override { files::CloseAllFileSlots(); }

  // A VN3 file whose first minute holds a 3-click train (50 ms apart) and a 2-click train, and a
  // click screen of 100 ms units from its start.
  void OpenTrains(const std::string& name = "Site1 YEB812.VN3") {
    auto train = [](std::vector<int32_t> ticks, uint8_t number) {
      std::vector<ts::VnItem> items;
      for (int32_t t : ticks) {
        // Every click carries smoothed ICI code 10,000, its train's click count as NinIncGaps and
        // the train number.
        ts::VnTrainClick c{.Smoothed = ts::VnSmoothedIci{.IciCode = 10'000},
                           .Train = {.NinIncGaps = static_cast<int>(ticks.size()), .TrnIDn = number},
                           .Click = ts::ClickAt(t, 130, 12, 60)};
        items.push_back(c);
      }
      return items;
    };
    // Clicks 10,000 ticks apart, 50 ms at 5 microseconds a tick; the two-click train begins 20,000
    // ticks after the first train ends.
    std::vector<ts::VnItem> first = train({20'000, 30'000, 40'000}, 1);
    for (ts::VnItem& i : train({60'000, 70'000}, 2)) first.push_back(i);
    ts::VnFile file{.Type = ts::VnType::VN3};
    // Only the first minute holds clicks; the empty minutes after it give the
    // screen-without-trains case somewhere to move to.
    file.Minutes = {{.Items = first}, {}, {}};
    // The file goes in slot 1, the slot later checks read through files::Fs[1] and
    // ClickRateSoundOfScreen(1).
    Open(Vn(name, file), 1);
    testsupport::ShowClickScreen({S, 0});
  }
  std::vector<std::string> Played() const { return env.sound.played; }
};

TEST_F(ClickRateReplayTest, PlayWritesTheSoundThatWaveAndSoxReadBack) {
  OpenTrains();
  C<CheckBox>("AddTextToWavFileName").SetChecked(true);
  C<Edit>("WavFileNamePrefixEdit").SetText("kept");
  Click("PlayPRFaudioBtn");
  ASSERT_EQ(Played().size(), 1u) << ::testing::PrintToString(Messages());
  // A kept name is the prefix, the short name's text before its first space and the screen's start
  // minute.
  const std::filesystem::path wav = At("kept Site1 " + std::to_string(files::ScreenStartTime.Mn) + ".wav");
  EXPECT_EQ(Played()[0], wav.string());
  ASSERT_TRUE(std::filesystem::exists(wav));
  EXPECT_EQ(MemoLines("SDMemo").back(), wav.string());
  EXPECT_FALSE(C<CheckBox>("AddTextToWavFileName").Checked()) << "every kept file needs a new tick";
  EXPECT_EQ(files::Fs[1].FileYaxisType, files::tyPRFs);

  const std::optional<std::vector<int16_t>> sound = ClickRateSoundOfScreen(1);
  ASSERT_TRUE(sound);
  ASSERT_GT(sound->size(), 100u);
  // The screen's sound holds at least one non-zero sample.
  EXPECT_NE(std::count(sound->begin(), sound->end(), 0), static_cast<long>(sound->size()));

  const std::string python = VORN_PYTHON3;
  ASSERT_FALSE(python.empty());
  const auto out = At("samples.txt");
  const std::string script = std::string(VORN_SOURCE_DIR) + "/tests/analysis/read_wav.py";
  // The script writes channels, sample width, rate and frame count, then every sample, to
  // samples.txt; each path is single-quoted for the shell.
  ASSERT_EQ(std::system(("'" + python + "' '" + script + "' '" + wav.string() + "' '" + out.string() + "'").c_str()), 0);
  std::ifstream read(out);
  int channels = 0, width = 0, rate = 0;
  size_t frames = 0;
  read >> channels >> width >> rate >> frames;
  EXPECT_EQ(channels, 1);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(rate, 44'100);
  EXPECT_EQ(frames, sound->size());
  std::vector<int16_t> samples;
  for (int v; read >> v;) samples.push_back(static_cast<int16_t>(v));
  EXPECT_EQ(samples, *sound);

  const std::string soxi = VORN_SOXI;
  if (soxi.empty()) GTEST_SKIP() << "sox is not installed";
  // soxi -s prints the sample count on its first line.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(("'" + soxi + "' -s '" + wav.string() + "'").c_str(), "r"), ::pclose);
  ASSERT_TRUE(pipe);
  char line[64] = {};
  ASSERT_TRUE(std::fgets(line, sizeof line, pipe.get()));
  EXPECT_EQ(std::stoul(line), sound->size());
}

TEST_F(ClickRateReplayTest, AnUnkeptReplayIsTemporaryAndAKeptOneNeverReplacesAFile) {
  OpenTrains();
  Click("PlayPRFaudioBtn");
  ASSERT_EQ(Played().size(), 1u);
  const std::filesystem::path temp = Played()[0];
  // Without the tick the replay writes into the temporary directory.
  EXPECT_EQ(temp.parent_path(), std::filesystem::temp_directory_path());
  EXPECT_FALSE(std::filesystem::exists(temp)) << "deleted after playing";

  // A file of the kept name is left as it is: the replay takes the next free name.
  const std::string name = " Site1 " + std::to_string(files::ScreenStartTime.Mn);
  std::ofstream(At(name + ".wav")) << "mine";
  C<CheckBox>("AddTextToWavFileName").SetChecked(true);
  Click("PlayPRFaudioBtn");
  ASSERT_EQ(Played().size(), 2u);
  EXPECT_EQ(Played()[1], At(name + " (2).wav").string());
  // The existing file still holds its four bytes, "mine".
  EXPECT_EQ(Bytes(At(name + ".wav")).size(), 4u);
  EXPECT_TRUE(std::filesystem::exists(At(name + " (2).wav")));
}

TEST_F(ClickRateReplayTest, TheSettingsTakeTheirDefaultsAndDoubleClicksRestoreThem) {
  // Defaults before any edit: pitch 10, 20 seconds, volume 20.
  EXPECT_EQ(std::make_tuple(PRFpitch, SecondsInWavFile, WavVolume), std::make_tuple(10, 20, 20));
  struct Case {
    const char* edit;
    const char* text;
    const int32_t* value;
    int32_t expected;
  } const cases[] = {
      {"PRFpitchEdit", "7", &PRFpitch, 7},          {"PRFpitchEdit", "0", &PRFpitch, 10},
      {"PRFpitchEdit", "high", &PRFpitch, 10},      {"SecondsInWavFileEdit", "", &SecondsInWavFile, 60},
      {"SecondsInWavFileEdit", "0", &SecondsInWavFile, 0},  // the sound still lasts a second
      {"WavVolumeEdit", "0", &WavVolume, 20},       {"WavVolumeEdit", "35", &WavVolume, 35},
  };
  // A pitch of 0 or a non-number falls back to 10, an empty seconds box gives 60, a seconds value
  // of 0 is kept, and a volume of 0 falls back to 20.
  for (const Case& c : cases) {
    platform::RunEvent([&] { C<Edit>(c.edit).SetText(c.text); });
    EXPECT_EQ(*c.value, c.expected) << c.edit << " " << c.text;
  }
  // A double click on each edit puts its default back.
  for (const char* edit : {"PRFpitchEdit", "SecondsInWavFileEdit", "WavVolumeEdit"}) C<Edit>(edit).OnDblClick(nullptr);
  EXPECT_EQ(std::make_tuple(PRFpitch, SecondsInWavFile, WavVolume), std::make_tuple(10, 20, 20));
  EXPECT_EQ(SoundSecondsOf(0), 1);
  EXPECT_EQ(SoundSecondsOf(-3), 1);
  EXPECT_EQ(C<Label>("ReduceGapsLbl").Caption(), "Reduce gaps to 1/8");
  Click("ReduceGapsLbl");
  EXPECT_EQ(C<Label>("ReduceGapsLbl").Caption(), "Reduce gaps to 1/16");
}

TEST_F(ClickRateReplayTest, PlayRefusesWhatItCannotPlay) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    const char* message;
  } const cases[] = {
      {"a minute display", [] { display::DisplayTimeUnit = display::td1Min; },
       "This only works in high resolution displays that show individual clicks"},
      {"no file for action", [] { files::CloseAllFileSlots(); },
       "No file selected for action. Right click on the display area of a LK3/VN3 file and select 'Set this file for "
       "action'"},
      {"a screen without trains", [] { files::ScreenStartTime = {S + 2, 0}, files::ScreenEndTime = {S + 2, 1000}; },
       "No trains found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenTrains();
    c.setUp();
    // The no-trains case asks for the sound directly, which gives no value and still leaves the
    // message.
    if (std::string(c.what) == "a screen without trains") {
      EXPECT_FALSE(ClickRateSoundOfScreen(1));
    } else {
      Click("PlayPRFaudioBtn");
    }
    EXPECT_EQ(Messages().back(), c.message);
    EXPECT_TRUE(Played().empty());
    // Slots are closed after each case so the next OpenTrains starts from nothing.
    files::CloseAllFileSlots();
  }
}

TEST_F(ClickRateReplayTest, ThePopUpItemPutsTheClickRateListingOnTheClipboard) {
  OpenTrains();
  C<CheckBox>("IncludeSpreadsheetHeaders").SetChecked(false);
  MenuItem& item = tf->Get<MenuItem>("PutClickRateDataOnClip");
  EXPECT_EQ(item.Caption, "    Put click-rate data into clipboard");
  // The right-click height falls mid-way in slot 1's band, so the item acts on that file.
  display::RightClickY = (files::Fs[1].FileYTop + files::Fs[1].FileYbottom) / 2;
  platform::RunEvent([&] { item.Click(); });
  // 10,000 ticks = 50,000 us apart: 1,500,000 / 10,000 + 40 = 190.
  const std::string text = env.clipboard.Text();
  EXPECT_EQ(text.substr(0, 15), "2\r\n0.5\r\n1\r\n30\r\n");
  // Each line holds a click's time in microseconds (30,000 ticks give 150,000), the
  // 50,000-microsecond interval before it and the rate; only a train's second and later clicks get
  // a line.
  for (const std::string line : {"150000\t50000\t190\t", "200000\t50000\t190\t", "350000\t50000\t190\t"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
  EXPECT_EQ(text.find("100000\t"), std::string::npos) << "a train's first click has no line";
  EXPECT_FALSE(files::Fs[1].PastePRFAudioData);
  // The headers box, cleared above, is ticked again after the copy.
  EXPECT_TRUE(C<CheckBox>("IncludeSpreadsheetHeaders").Checked());
}

}  // namespace
}  // namespace analysis::replay
