#pragma once
// The logger's settings file V_SETS.txt, which a Vorn logger reads from its card at its next start.
// The page's controls are read into a plain record; BuildSetupFile turns it into the file's bytes
// and the few control changes that writing makes (a combo given an item, capped texts, date edits
// padded to two digits), or refuses with the field that cannot be written.

#include <array>
#include <string>
#include <vector>

namespace sdcard {

// Item texts of the page's drop-down lists, in item order.
inline constexpr std::array<const char*, 4> kHighPassItems = {"100kHz", "80kHz", "40kHz", "20kHz"};
inline constexpr std::array<const char*, 14> kClickLimitItems = {
    "2k, 1 block",  "2k, 2 blocks",  "2k, 4 blocks",  "4k, 1 block",  "4k, 2 blocks",
    "4k, 4 blocks", "8k, 1 block",   "8k, 2 blocks",  "8k, 4 blocks", "16k, 1 block",
    "16k, 2 blocks", "16k, 4 blocks", "",              ""};
inline constexpr std::array<const char*, 8> kWavsPerMinItems = {"0", "48", "192", "384", "768", "1536", "3072", "4080"};
inline constexpr std::array<const char*, 5> kMinsOnOffItems = {"continuous", "1min in 2", "1min in 3", "1min in 5",
                                                              "1min in 10"};

// What the file is made of: texts as the edits hold them, chosen items (-1: none), ticks.
struct tSetupControls {
  std::string SettingsName;
  int HighPassItem = -1;
  int ClickLimitItem = -1;
  std::string BaseDeadband, ZminStart, ZmaxStart, MinNcyc, PeakDetectionMode;
  std::string MaxSPLforReversal, FBWaddon, MinValueOfPmax;
  std::array<std::string, 4> Strong, StrongHint;
  bool FilterSonars = false;
  std::string SonarLongNcyc, MaxSPLforAmpDropTest;
  bool ThermalGainControl = false;
  std::string BatterySwitchLevel;
  int WavsPerMinItem = -1;
  std::string SDcardWavUsage;
  bool SaveRawDataOnAllClicks = false;
  std::string WavSnr, WavPkAddOn, WavMinAmp, WavMinICI, WavMaxICI, WavOKSeqN, LimitOnNinOneSeq;
  std::string NoisyLevel, QuietLevel, NoisyMins, QuietMins;
  std::string SwitchFrom, SwitchTo;
  std::array<std::string, 4> ReleaseAfter, ReleaseOn;  // year, month, day, hour
  std::array<std::string, 3> StartOn;                  // year, month, day
  int MinsOnOffItem = -1;
  bool AcousticReleaseInUse = false;
  bool UseNoisyMins = false;
  std::string AmpStep, AmpStepSteepness, MaxSPLforBWtest;
  bool UseReverbFilter = false;
  std::string ExcludedMinIPI, ExcludedMaxIPI, MonthsOFF;
};

// A change that writing makes to the page, or a message it shows, in the order of the lines.
struct tSetupStep {
  enum class Kind { Message, SetItem, SetText };
  Kind What = Kind::Message;
  std::string Control;  // SetItem, SetText
  std::string Text;     // Message, SetText
  int Item = -1;        // SetItem
};

struct tSetupFile {
  // Why nothing can be written: the whole message, or a field and what is wrong with its text.
  std::string RefusalMessage;
  std::string RefusedControl;
  std::string RefusedText;
  std::string Problem;
  bool Refused() const { return !RefusalMessage.empty() || !RefusedControl.empty(); }

  std::string Bytes;  // Latin-1, CR LF after every line, nothing after "END"
  std::vector<tSetupStep> Steps;
};

// `date` is the title's date text. Every value the file converts is checked first: a number that
// is not one, a period of 0 (lines 5, 6, 26 and 27 divide by it), cycles above 63, a detection
// mode above 3, a wav share above 63 or a switch value above 255 is refused.
tSetupFile BuildSetupFile(const tSetupControls& c, const std::string& date);

}  // namespace sdcard
