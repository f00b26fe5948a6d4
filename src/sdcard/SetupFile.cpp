/*
 * Turns the plain record of the settings page into the bytes of V_SETS.txt. BuildSetupFile first
 * refuses equal switch texts. ReadNumbers then checks every value the file converts rather than
 * copies, keeping only the first failure. Only when all pass does tSetupWriter write the lines in
 * a fixed order, from the title to "END". While writing, the writer caps or substitutes some
 * values and records each change it makes to the page, and each message, as a step in the order of
 * the lines, so the page can apply them after the file is saved.
 */
#include "sdcard/SetupFile.h"

#include "files/Rounding.h"
#include "files/TextHelpers.h"
#include "platform/TextCodec.h"

namespace sdcard {

namespace {

using Kind = tSetupStep::Kind;

constexpr const char* kHighPassLines[4] = {
    "hpf=0; High pass filter 80kHz", "hpf=1; High pass filter 40kHz", "hpf=2; High pass filter 20kHz",
    "hpf=3; No high pass filter"};
constexpr int kHighPassFallbackItem = 2;
constexpr int kHighPassFallbackLine = 1;

// Only items 0 to 11 have a minute-limit code. The list's two empty items, and no item at all,
// fall back to item 9.
constexpr int kClickLimitLineItems = 12;
constexpr int kClickLimitFallbackItem = 9;  // 16k, 1 block

constexpr const char* kLoggingLines[5] = {
    "continuous_logging=0;     Continuous logging", "continuous_logging=129;  1 fMin OFF between minutes ON",
    "continuous_logging=130;  2 Mins OFF between minutes ON", "continuous_logging=132;  4 Mins OFF between minutes ON",
    "continuous_logging=137;  9 Mins OFF between minutes ON"};

constexpr int kWavsPerMinFallbackItem = 2;  // 192

struct tRefusal {
  std::string Control;
  std::string Text;
  std::string Problem;
};

// Every line, "END" included, ends with CR LF.
class tLines {
 public:
  void Add(const std::string& line) { text_ += line + "\r\n"; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

std::string Num(int64_t v) { return std::to_string(v); }

// The minute limit line of click-limit item i: the code holds the clicks per minute in its low
// four bits and the blocks in bits 4 and 5; comments start in one column.
std::string ClickLimitLine(int i) {
  // i / 3 picks the clicks per minute and i % 3 the blocks. Item 10, "16k, 2 blocks", gives 3 + 16
  // = 19. The key is padded with spaces to 19 characters so the comments line up.
  std::string head = "minute_limit=" + Num(i / 3 + 16 * (i % 3)) + ";";
  head.resize(19, ' ');
  return head + "MINUTE LIMIT " + kClickLimitItems[static_cast<size_t>(i)];
}

std::string SleepMonthsLine(const std::string& months) {
  // The text "0" writes the no-sleep line. Any other text is written with its spaces taken out, so
  // "10, 11, 1" becomes "10,11,1".
  if (months == "0") return "sleep_months=0; No sleep months";
  std::string packed;
  for (char ch : months)
    if (ch != ' ') packed += ch;
  return "sleep_months=" + packed + "; Off in months listed";
}

// Reads the numbers the file converts, or says which one cannot be written.
class tChecks {
 public:
  // A whole number within [min, max]; max < 0 means no upper limit.
  int32_t Number(const char* control, const std::string& text, int32_t min, int32_t max, const char* problem) {
    int32_t v = 0;
    // Once a field is refused, the later ones are not read and return 0, so the refusal names the
    // first bad field in the order ReadNumbers asks.
    if (refusal_.Control.empty()) {
      if (!files::TryStrToInt(text, v))
        refusal_ = {control, text, "is not a whole number"};
      else if (v < min || (max >= 0 && v > max))
        refusal_ = {control, text, problem};
    }
    return v;
  }
  const tRefusal& Refusal() const { return refusal_; }

 private:
  tRefusal refusal_;
};

// Every converted value of the file, checked before anything is written.
struct tNumbers {
  int32_t ZminStart = 0, ZmaxStart = 0, MinNcyc = 0, PeakMode = 0, Sonar = 0, WavSnr = 0, WavMinICI = 0,
          WavMaxICI = 0, SwitchFrom = 0, SwitchTo = 0;
  int32_t WavUsage = 0;
};

tRefusal ReadNumbers(const tSetupControls& c, tNumbers& n) {
  tChecks k;
  constexpr const char* kPeriod = "must be 1 or more";
  n.ZminStart = k.Number("ZminStartEditFS", c.ZminStart, 1, -1, kPeriod);
  n.ZmaxStart = k.Number("ZmaxStartEditFS", c.ZmaxStart, 1, -1, kPeriod);
  // Cycles fit in six bits and the mode in two, as Detection packs both into one byte.
  n.MinNcyc = k.Number("MinNcycFedit", c.MinNcyc, 0, 63, "must be from 0 to 63");
  n.PeakMode = k.Number("PeakDetectionModeEdit", c.PeakDetectionMode, 0, 3, "must be from 0 to 3");
  // The sonar cycles are checked only when the sonar filter is ticked, as only then are they
  // written.
  if (c.FilterSonars) n.Sonar = k.Number("SonarLongNcycEdit", c.SonarLongNcyc, 0, -1, "must be 0 or more");
  n.WavSnr = k.Number("WavMaxNloggedClksPerSeqClk", c.WavSnr, 0, -1, "must be 0 or more");
  // The wav share counts 0 when it is not a number; more than 63 quarter-GB does not fit the logger's field.
  n.WavUsage = files::StrToIntDef(c.SDcardWavUsage, 0);
  // The check runs only for a share above 63, which it then refuses unless an earlier field was
  // refused first.
  if (n.WavUsage > 63) k.Number("SDcardWavUsageEdit", c.SDcardWavUsage, 0, 63, "must be 63 or less");
  n.WavMinICI = k.Number("WavMinICIEditFS", c.WavMinICI, 1, -1, kPeriod);
  n.WavMaxICI = k.Number("WavMaxICIEditFS", c.WavMaxICI, 1, -1, kPeriod);
  n.SwitchFrom = k.Number("SwitchFromEdit", c.SwitchFrom, 0, 255, "must be from 0 to 255");
  n.SwitchTo = k.Number("SwitchToEdit", c.SwitchTo, 0, 255, "must be from 0 to 255");
  return k.Refusal();
}

// "5" becomes "05". An empty text, or one of two or more characters, stays as it is.
std::string Padded(const std::string& t) { return t.size() == 1 ? "0" + t : t; }

class tSetupWriter {
 public:
  tSetupWriter(const tSetupControls& c, const tNumbers& n, tSetupFile& out) : c_(c), n_(n), out_(out) {}

  // The sections run in the file's line order, so the steps they record come in that order too.
  void Write(const std::string& date) {
    L("/ " + c_.SettingsName + "  " + date + " /");
    HighPass();
    ClickLimit();
    Detection();
    Wav();
    Rest();
    // The whole text is built first and then converted to the Latin-1 bytes of tSetupFile in one
    // go.
    out_.Bytes = platform::Utf8ToLatin1(lines_.Text(), '?');
  }

 private:
  void L(const std::string& line) { lines_.Add(line); }
  void Step(Kind what, const std::string& control, const std::string& text, int item = -1) {
    out_.Steps.push_back({what, control, text, item});
  }

  void HighPass() {
    // A valid item writes its own line and records no step.
    if (c_.HighPassItem >= 0 && c_.HighPassItem < 4) {
      L(kHighPassLines[c_.HighPassItem]);
      return;
    }
    Step(Kind::SetItem, "HighPassFilterCombo", "", kHighPassFallbackItem);
    L(kHighPassLines[kHighPassFallbackLine]);
    Step(Kind::Message, "", "Filter set to 40kHz. Repeat settings process if this is not correct");
  }

  void ClickLimit() {
    if (c_.ClickLimitItem >= 0 && c_.ClickLimitItem < kClickLimitLineItems) {
      L(ClickLimitLine(c_.ClickLimitItem));
      return;
    }
    // Unlike the high-pass fallback, this leaves the combo as it is. Only the message and the file
    // carry the 16k, 1 block setting.
    Step(Kind::Message, "",
         "Limit on clicks logged per minute needs to be reset via the drop-down menu. Provisionally set to 16k, 1 "
         "block in this V_SETS file");
    L(ClickLimitLine(kClickLimitFallbackItem));
  }

  void Detection() {
    L("base_deadband=" + c_.BaseDeadband);
    // The period divides 4000 to give the kHz of the comment: 18 gives 222 kHz. ReadNumbers has
    // already refused periods below 1, so neither division is by 0.
    L("max_khz_start=" + c_.ZminStart + ";  fMax kHz start = " + Num(4000 / n_.ZminStart) + "kHz");
    L("min_khz_start=" + c_.ZmaxStart + ";  fMin kHz start = " + Num(4000 / n_.ZmaxStart) + "kHz");
    // Cycles go in bits 0 to 5 and the mode in bits 6 and 7. For example, 5 cycles with mode 1
    // give 5 | 64 = 69.
    L("base_min_duration_cycles=" + Num(n_.MinNcyc | (n_.PeakMode << 6)) + ";    Base fMin duration, cycles = " +
      c_.MinNcyc + ";  PeakDetMode = " + c_.PeakDetectionMode);
    L("max_spl_reversal=" + c_.MaxSPLforReversal + ";    MaxSPL for reversal test");
    L("bw_tolerance=" + c_.FBWaddon + ";    BWtolerance");
    L("min_pmax_amplitude=" + c_.MinValueOfPmax + ";");
    for (int i = 0; i < 4; ++i) {
      const std::string key = "strong_limits_" + Num(i + 1) + "=";
      const std::string& t = c_.Strong[static_cast<size_t>(i)];
      // A bias of 255 writes the "off" comment. Any other value writes the hint the edit holds,
      // which StrongChange keeps in step with the value.
      L(t == "255" ? key + "255;   Max" + Num(i + 1) + "Bias off" : key + t + ";   " + c_.StrongHint[static_cast<size_t>(i)]);
    }
    L("tough_adf=1;  Using tough ADF");
    if (c_.FilterSonars) {
      std::string t = c_.SonarLongNcyc;
      // Above 255 the file gets 255, and the edit is set to it once the file is saved.
      if (n_.Sonar > 255) {
        t = "255";
        Step(Kind::SetText, "SonarLongNcycEdit", t);
      }
      L("sonar_filter_trigger_cycles=" + t + ";   Sonar filter trigger Ncyc");
    } else {
      L("sonar_filter_trigger_cycles=0;   Sonar filter OFF");
    }
    L("max_spl_adf=" + c_.MaxSPLforAmpDropTest + ";    fMax SPL for ADF");
    L(c_.ThermalGainControl ? "temp_gain_control_on=1;    Temperature gain control ON"
                            : "temp_gain_control_on=0;    Temperature gain control OFF");
    L("battery_switch_level_hundred_mv=" + c_.BatterySwitchLevel + ";   Battery switch @ 100mV units");
  }

  void Wav() {
    int item = c_.WavsPerMinItem;
    if (item < 0 || item >= static_cast<int>(kWavsPerMinItems.size())) {
      item = kWavsPerMinFallbackItem;
      Step(Kind::SetItem, "WavsPerMinCombo", "", item);
    }
    // Wav records are off when the item is "0" or the share is below 1. With them on, the tick
    // chooses all clicks or selected ones.
    const bool wav = item != 0 && n_.WavUsage >= 1;
    L(wav && c_.SaveRawDataOnAllClicks ? "record_wav_data=3;    Record wav data on all clicks"
      : wav                           ? "record_wav_data=1;    Record wav data on selected clicks"
                                      : "record_wav_data=0;    No wav data records");
    std::string snr = c_.WavSnr;
    // An SNR above 15 is written as 15, and the edit is set to it.
    if (n_.WavSnr > 15) {
      snr = "15";
      Step(Kind::SetText, "WavMaxNloggedClksPerSeqClk", snr);
    }
    L("wavmode_snr=" + snr + ";   WavMode SNR");
    L("wavmode_tight=" + c_.WavPkAddOn + ";   WavMode tight");
    L("wavmode_minimum_amplitude=" + c_.WavMinAmp + ";   WavModeMinAmp");
    const char* itemText = kWavsPerMinItems[static_cast<size_t>(item)];
    // The item's text divided by 16 gives the code: "192" writes 12, "4080" writes 255.
    L("wavrecs_minute_limit=" + Num(std::stoi(itemText) / 16) + ";   WavRecs MinuteLimit = " + itemText);
    L("wav_records_max_gb=" + c_.SDcardWavUsage + ";    fMax GB * 4 used for wav records");
    // With the page's 62, 1,000,000 / (62 × 160) = 100.8, which rounds to 101 clicks per second.
    // The max ICI of 65 gives 1000 / 332.8, which rounds to 3.
    L("clk_pk_mini_ici=" + c_.WavMinICI + ";   ClkPkMinICI 160us units " +
      Num(files::RoundHalfEven(1'000'000.0 / (n_.WavMinICI * 160.0))) + " Clks/sec");
    L("clk_pk_max_ici=" + c_.WavMaxICI + ";   ClkPkMaxICI 5.12ms units " +
      Num(files::RoundHalfEven(1000.0 / (n_.WavMaxICI * 5.12))) + " Clks/sec");
    L("min_clicks_per_train=" + c_.WavOKSeqN + ";    fMin n of clicks in a train");
    L("max_clicks_per_train=" + c_.LimitOnNinOneSeq + ";   fMax n of clicks in a train");
  }

  void Rest() {
    L("noisy_level_div_256=" + c_.NoisyLevel + ";   Noisy level /256");
    L("quiet_level_div_256=" + c_.QuietLevel + ";    Quiet level /256");
    L("noisy_mins=" + c_.NoisyMins + ";    Noisy minutes");
    L("quiet_mins=" + c_.QuietMins + ";    Quiet minutes");
    // Switch-on values below 10 are written as 0 and switch-off values above 244 as 255, in the
    // key and the comment alike. The edits keep their texts.
    const std::string a = Num(n_.SwitchFrom < 10 ? 0 : n_.SwitchFrom);
    const std::string b = Num(n_.SwitchTo > 244 ? 255 : n_.SwitchTo);
    L("switch_on_at_gsensor_low=" + a + ";    Switch on at Gsensor value " + a);
    L("switch_off_at_gsensor_high=" + b + ";    Switch off at Gsensor value " + b);
    const auto d = PadDates();
    L("rel_after_year=" + d.After[0] + ";    Release after year 20" + d.After[0]);
    L("rel_after_month=" + d.After[1] + ";    Release after month " + d.After[1]);
    L("rel_after_day=" + d.After[2] + ";    Release after day " + d.After[2]);
    L("rel_after_hour=" + d.After[3] + ";    Release after hour " + d.After[3]);
    L("force_rel_year=" + d.On[0] + ";    Force release on year 20" + d.On[0]);
    L("force_rel_month=" + d.On[1] + ";    Force release on month " + d.On[1]);
    L("force_rel_day=" + d.On[2] + ";    Force release on day " + d.On[2]);
    L("force_rel_hour=" + d.On[3] + ";    Force release on hour " + d.On[3]);
    L("delay_start_year=" + d.Start[0] + ";    Delay Start to year 20" + d.Start[0]);
    L("delay_start_month=" + d.Start[1] + ";    Delay Start to month " + d.Start[1]);
    L("delay_start_day=" + d.Start[2] + ";    Delay Start to day " + d.Start[2]);
    const int logging = c_.MinsOnOffItem >= 1 && c_.MinsOnOffItem <= 4 ? c_.MinsOnOffItem : 0;
    L(kLoggingLines[logging]);
    L(c_.AcousticReleaseInUse ? "acoustic_release_only_hundred_mv=50; Enter Acoustic Release mode at 5v"
                              : "acoustic_release_only_hundred_mv=0; Do not enter Acoustic Release mode");
    L(c_.UseNoisyMins ? "threshold_amp_step=" + c_.AmpStep + ";     Threshold amplitude step"
                      : "threshold_amp_step=0;     Threshold control OFF");
    L("amp_step_steepness=" + c_.AmpStepSteepness + ";     AmpStepSteepness");
    L("max_spl_bw=" + c_.MaxSPLforBWtest + ";   MaxSPLforBWtest");
    L(c_.UseReverbFilter ? "reverb_filter_enable=1;    Reverb filter ON" : "reverb_filter_enable=0;    Reverb filter OFF");
    L("excluded_min_ipi=" + c_.ExcludedMinIPI + ";  ExcludedMinIPI");
    L("excluded_max_ipi=" + c_.ExcludedMaxIPI + ";  ExcludedMaxIPI");
    // An empty months text writes no sleep line at all.
    if (!c_.MonthsOFF.empty()) L(SleepMonthsLine(c_.MonthsOFF));
    L("END");
  }

  struct tDates {
    std::array<std::string, 4> After, On;
    std::array<std::string, 3> Start;
  };

  // One-character date texts get a leading "0", in the edits too, in this order.
  tDates PadDates() {
    // The dates here are padded copies. The page's own texts change only through the steps
    // recorded below.
    tDates d{c_.ReleaseAfter, c_.ReleaseOn, c_.StartOn};
    const struct {
      const char* Control;
      std::string* Text;
    } order[] = {
        {"ReleaseAfterHrEdit", &d.After[3]}, {"ReleaseAfterDayEdit", &d.After[2]}, {"ReleaseAfterMonthEdit", &d.After[1]},
        {"ReleaseAfterYrEdit", &d.After[0]}, {"ReleaseOnHrEdit", &d.On[3]},        {"ReleaseOnDayEdit", &d.On[2]},
        {"ReleaseOnMonthEdit", &d.On[1]},    {"ReleaseOnYrEdit", &d.On[0]},        {"StartOnDayEdit", &d.Start[2]},
        {"StartOnMonthEdit", &d.Start[1]},   {"StartOnYearEdit", &d.Start[0]},
    };
    // The steps go hour, day, month, year for each release group, then day, month, year for the
    // start.
    for (const auto& e : order) {
      if (e.Text->size() != 1) continue;
      *e.Text = Padded(*e.Text);
      Step(Kind::SetText, e.Control, *e.Text);
    }
    return d;
  }

  const tSetupControls& c_;
  const tNumbers& n_;
  tSetupFile& out_;
  tLines lines_;
};

}  // namespace

tSetupFile BuildSetupFile(const tSetupControls& c, const std::string& date) {
  tSetupFile out;
  // Texts are compared, not numbers: "5" and "05" are different.
  if (c.SwitchFrom == c.SwitchTo) {
    out.RefusalMessage = "The switch angle values ('" + c.SwitchFrom + "') must be different!";
    return out;
  }
  tNumbers n;
  const tRefusal refusal = ReadNumbers(c, n);
  if (!refusal.Control.empty()) {
    out.RefusedControl = refusal.Control;
    out.RefusedText = refusal.Text;
    out.Problem = refusal.Problem;
    return out;
  }
  // The writer holds references to c, n and out, so it lives only for this one statement.
  tSetupWriter(c, n, out).Write(date);
  return out;
}

}  // namespace sdcard
