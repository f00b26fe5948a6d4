#pragma once
// The click-rate replay's sound, as a chain of plain steps over the clicks of one screen: the
// clicks gathered into trains, the intervals of each train (smoothed where the file stores none),
// a pitch base and volume for the run, one tone per train whose pitch follows its click rate and
// whose loudness follows its amplitudes (44,100 16-bit samples a second, mono), and the silences
// between the tones shortened. The page's "play" button runs it (ClickRateReplay.h).

#include "files/RecTime.h"

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The click-rate tables have a smoothing of their own: this one lives in its own namespace.
namespace analysis::replay {

inline constexpr int kSampleRate = 44'100;
inline constexpr int kSineSteps = 20'000;

// A click as the replay reads it from a slot.
struct tReplayClick {
  int32_t Minute = 0;
  int32_t Tick = 0;
  int32_t TrnIDn = 0;
  int32_t NinIncGaps = 0;   // the train's declared number of clicks
  int32_t AvPRF = 0;        // the train's click rate
  int32_t Amplitude = 0;    // Vorn: linear peak; Lisk: raw peak
  int32_t SmoothedICI = 0;  // stored beside VN3 train clicks (5-us ticks)
  bool PrecedingGap = false;
};

// Where the clicks come from: a Vorn file, a VN3 file that stores smoothed intervals, a Lisk file.
enum class tReplaySource { Vorn, VornStoredICIs, Lisk };

// One train of the screen. After collection ClkIndex is its last index: the arrays hold
// ClkIndex + 1 clicks, ICI5musecs[j] the interval before click j (from j = 1).
struct tTrnICIrec {
  int32_t TrN = 0;
  int32_t NinTrn = 0;
  int32_t avPRF = 0;
  int32_t MinuteN = 0;
  int32_t ClkIndex = 0;
  std::vector<int32_t> ClkTime;
  std::vector<int32_t> ICI5musecs;
  std::vector<int32_t> Amplitude;
  std::vector<uint8_t> PrecedingGap;
};

// What the run keeps across its trains.
struct tRunValues {
  int32_t FirstClickTime = 0;
  int32_t MinICI = INT32_MAX;
  int32_t MaxICI = 0;
  int32_t MaxAmplitude = 0;
};

// Gathers the clicks of a screen, in reading order, into trains. A train number counts within its
// minute only. NoteLongTrain is called when a Vorn train has more clicks than it declared.
class tTrainCollector {
 public:
  explicit tTrainCollector(tReplaySource source) : source_(source) {}
  void Add(const tReplayClick& click);
  // The trains with their last indexes and, for files that store none, their intervals (halved
  // after a missing click). Empty when there was no click.
  std::vector<tTrnICIrec> Finish();

  tRunValues Run;
  // Messages of trains longer than declared ("train longer than declared NiN of " + n).
  std::vector<std::string> LongTrainNotes;

 private:
  tReplaySource source_;
  std::vector<tTrnICIrec> trains_;
  std::vector<int32_t> capacity_;  // per train: the declared room, grown by 50 at a time
  std::vector<int32_t> map_ = std::vector<int32_t>(256, -1);  // train number -> train, this minute
  int32_t minute_ = INT32_MIN;
  int32_t previousRaw_ = 50;
};

// The intervals of trains of 7 or more intervals: lone outliers replaced by their neighbours'
// mean, then a running mean of three; the run's smallest and largest interval take in the results.
void SmoothTrainICIs(std::vector<tTrnICIrec>& trains, tRunValues& run);

// The tone's pitch bases and the volume of a run.
struct tPitch {
  int64_t Base = 0;
  int64_t SecondBase = 0;
  int32_t Volume = 0;
};
// p: the pitch factor; m, M: the run's smallest and largest interval; volume: the volume factor;
// maxAmplitude: the run's largest amplitude. Intervals below 90 ticks count as 90, an amplitude
// below 1 as 1.
tPitch SetPitchAndVolume(int32_t p, int32_t m, int32_t M, int32_t volume, int32_t maxAmplitude);
// The sine-table step per sample for an interval: the tone is step x 44100 / 20000 Hz.
double PhaseStep(const tPitch& pitch, int32_t interval);

const std::vector<float>& Sine20kArray();

// The sound of the trains over a screen of the given span, stretched to `seconds` (at least 1):
// one tone per train of 3 or more clicks, placed by the train's first click from the first
// train's second click (its first when it has only one), mixed where trains overlap.
struct tSynthesisSettings {
  int32_t Seconds = 20;
  files::tRecTime ScreenSpan;
  bool ClickSounds = false;  // "add artificial click sounds"
};
std::vector<int16_t> SynthesiseClickRateSound(const std::vector<tTrnICIrec>& trains, const tPitch& pitch,
                                              const tSynthesisSettings& settings);

// The divisor of "Reduce gaps to 1/g" by the label's caption: 0 for "Do not reduce gaps", 8 for
// a caption it does not know.
int GapDivisorOfCaption(std::string_view caption);
// The caption after a click on the label.
std::string NextGapCaption(std::string_view caption);
// g = 0: the sound ends 8 samples after its last sample of 1 or more. Otherwise every run of r
// zeros becomes r div g + r mod g zeros and the sound ends with its last sample that is not zero.
void ReduceSoundGaps(std::vector<int16_t>& sound, int g);

// The file's name: the data file's short name up to two characters before its first "YEB" (none
// of it without "YEB"), a blank, the screen's start minute and ".wav".
std::string MakeClickRateWavName(std::string_view shortName, int32_t startMinute);

// The seconds of sound the page's edit asks for: at least 1, at most an hour.
int32_t SoundSecondsOf(int32_t typed);

// A 16-bit mono .wav file of 44,100 samples a second: the 44-byte header and the samples, little
// endian. Empty when the samples would pass what the header's sizes can count.
std::vector<uint8_t> WavFileBytes(const std::vector<int16_t>& sound);

}  // namespace analysis::replay
