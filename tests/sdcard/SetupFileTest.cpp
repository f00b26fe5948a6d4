// The logger settings file V_SETS.txt as the set-up page writes it onto a card.

#include <functional>

#include "SetupPageFixture.h"

namespace setuptest {
namespace {

using platform::CheckBox;
using platform::ComboBox;
using platform::HeadlessDialogs;

// Worked out by hand from the file's line table for the page as start-up leaves it, written on
// 7 March 2025.
constexpr const char* kStartUpFile =
    "/ Normal settings  7/3/2025 /\r\n"
    "hpf=1; High pass filter 40kHz\r\n"
    "minute_limit=3;    MINUTE LIMIT 16k, 1 block\r\n"
    "base_deadband=5\r\n"
    "max_khz_start=18;  fMax kHz start = 222kHz\r\n"
    "min_khz_start=220;  fMin kHz start = 18kHz\r\n"
    "base_min_duration_cycles=5;    Base fMin duration, cycles = 5;  PeakDetMode = 0\r\n"
    "max_spl_reversal=110;    MaxSPL for reversal test\r\n"
    "bw_tolerance=3;    BWtolerance\r\n"
    "min_pmax_amplitude=12;\r\n"
    "strong_limits_1=17;   Shorter clicks logged above SPL 17\r\n"
    "strong_limits_2=21;   Shorter clicks logged above SPL 21\r\n"
    "strong_limits_3=30;   Shorter clicks logged above SPL 30\r\n"
    "strong_limits_4=50;   Shorter clicks logged above SPL shown\r\n"
    "tough_adf=1;  Using tough ADF\r\n"
    "sonar_filter_trigger_cycles=0;   Sonar filter OFF\r\n"
    "max_spl_adf=120;    fMax SPL for ADF\r\n"
    "temp_gain_control_on=1;    Temperature gain control ON\r\n"
    "battery_switch_level_hundred_mv=48;   Battery switch @ 100mV units\r\n"
    "record_wav_data=1;    Record wav data on selected clicks\r\n"
    "wavmode_snr=15;   WavMode SNR\r\n"
    "wavmode_tight=7;   WavMode tight\r\n"
    "wavmode_minimum_amplitude=10;   WavModeMinAmp\r\n"
    "wavrecs_minute_limit=12;   WavRecs MinuteLimit = 192\r\n"
    "wav_records_max_gb=4;    fMax GB * 4 used for wav records\r\n"
    "clk_pk_mini_ici=62;   ClkPkMinICI 160us units 101 Clks/sec\r\n"
    "clk_pk_max_ici=65;   ClkPkMaxICI 5.12ms units 3 Clks/sec\r\n"
    "min_clicks_per_train=3;    fMin n of clicks in a train\r\n"
    "max_clicks_per_train=15;   fMax n of clicks in a train\r\n"
    "noisy_level_div_256=20;   Noisy level /256\r\n"
    "quiet_level_div_256=3;    Quiet level /256\r\n"
    "noisy_mins=3;    Noisy minutes\r\n"
    "quiet_mins=4;    Quiet minutes\r\n"
    "switch_on_at_gsensor_low=0;    Switch on at Gsensor value 0\r\n"
    "switch_off_at_gsensor_high=255;    Switch off at Gsensor value 255\r\n"
    "rel_after_year=99;    Release after year 2099\r\n"
    "rel_after_month=01;    Release after month 01\r\n"
    "rel_after_day=01;    Release after day 01\r\n"
    "rel_after_hour=01;    Release after hour 01\r\n"
    "force_rel_year=99;    Force release on year 2099\r\n"
    "force_rel_month=01;    Force release on month 01\r\n"
    "force_rel_day=01;    Force release on day 01\r\n"
    "force_rel_hour=01;    Force release on hour 01\r\n"
    "delay_start_year=01;    Delay Start to year 2001\r\n"
    "delay_start_month=01;    Delay Start to month 01\r\n"
    "delay_start_day=01;    Delay Start to day 01\r\n"
    "continuous_logging=0;     Continuous logging\r\n"
    "acoustic_release_only_hundred_mv=0; Do not enter Acoustic Release mode\r\n"
    "threshold_amp_step=5;     Threshold amplitude step\r\n"
    "amp_step_steepness=4;     AmpStepSteepness\r\n"
    "max_spl_bw=0;   MaxSPLforBWtest\r\n"
    "reverb_filter_enable=1;    Reverb filter ON\r\n"
    "excluded_min_ipi=255;  ExcludedMinIPI\r\n"
    "excluded_max_ipi=0;  ExcludedMaxIPI\r\n"
    "END\r\n";

// Scans every recorded dialog and returns true at the first save-file one; with no records, or
// none of that kind, it returns false, which lets the refusal tests prove that writing stopped
// before the save dialog opened.
bool SaveDialogShown(const HeadlessDialogs& d) {
  for (const auto& r : d.Records())
    if (r.What == HeadlessDialogs::Kind::SaveFile) return true;
  return false;
}

// The untouched page must write the hand-worked file exactly, and the writing pass must also leave
// its marks on the controls, the dialogs and the card.
TEST_F(SetupPageTest, ThePageAsStartUpLeavesItWritesTheWorkedOutFile) {
  Start();
  // The page control starts hidden; the check further down expects it visible again once writing
  // is done.
  EXPECT_FALSE(C<platform::PageControl>("pp").Visible());
  // The comparison is byte for byte, so the CRLF endings, the padding blanks and the two-digit
  // date fields all count.
  EXPECT_EQ(WriteSettings(), kStartUpFile);
  // At start-up the 55th line is END; the sleep-month cases below expect their sleep_months line
  // at 55 with END still last, so that line only appears, just before END, when a sleep text is
  // given.
  EXPECT_EQ(Lines(kStartUpFile).size(), 55u);

  // The first record must be the save dialog, so nothing else was shown before it.
  const auto& save = env.dialogs.Records().front();
  EXPECT_EQ(save.What, HeadlessDialogs::Kind::SaveFile);
  EXPECT_EQ(save.Text, "Save Vorn settings to SD card as an V_SETS.txt file");
  // The confirmation is the only message; a start-up page needs no warnings.
  EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{"V_SETS.txt file created"});
  // Writing padded the date edits and gave the wav combo an item; the page stays "Normal settings".
  for (const char* edit : {"ReleaseAfterMonthEdit", "ReleaseAfterDayEdit", "ReleaseAfterHrEdit", "ReleaseOnMonthEdit",
                           "ReleaseOnDayEdit", "ReleaseOnHrEdit", "StartOnYearEdit", "StartOnMonthEdit", "StartOnDayEdit"})
    EXPECT_EQ(E(edit).Text(), "01") << edit;
  // The year already has two digits and is left as it was, while the one-digit month, day and hour
  // edits above were padded to "01".
  EXPECT_EQ(E("ReleaseAfterYrEdit").Text(), "99");
  // The combo's new item reads 192 because the wavrecs_minute_limit line holds 12 and the text
  // multiplies by 16: 12 × 16 = 192, just as 255 gives 4080 in the case table.
  EXPECT_EQ(C<ComboBox>("WavsPerMinCombo").Text(), "192");
  // The line's value follows the combo's item index, as the cases for items 0, 2 and 3 show, and
  // the comment text on the line is not copied from the combo's caption.
  EXPECT_EQ(C<ComboBox>("HighPassFilterCombo").Text(), "80kHz");
  EXPECT_EQ(C<platform::Label>("SettingsShownLbl").Caption(), "Normal settings");
  EXPECT_TRUE(C<platform::PageControl>("pp").Visible()) << "the pages are shown again after writing";
  // The file lands under its fixed name in the card folder the fixture provides.
  EXPECT_TRUE(fs::is_regular_file(card / "V_SETS.txt"));
  // Exactly one directory entry proves the write left no second file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(card), fs::directory_iterator()), 1) << "no temporary file is left";
}

// One row of the single-change table: Do alters a freshly restored page, then the written file's
// line number Line must read Expected.
struct tChange {
  const char* Name;
  std::function<void(SetupPageTest&)> Do;
  // Counted from 1, as the line table is read; the test indexes Line - 1.
  size_t Line;  // 1-based
  const char* Expected;
  // When set, a warning that must come before the "file created" confirmation; null means the
  // confirmation is the only message.
  const char* Message = nullptr;
};

// Sets the edit's text the way a user would type it, so the page's own change handling runs.
void Text(SetupPageTest& t, const char* edit, const char* text) { t.E(edit).SetText(text); }
void Tick(SetupPageTest& t, const char* box, bool on = true) { t.C<CheckBox>(box).SetChecked(on); }
// Picks the item by its index, as a user would from the drop-down, unlike UserEdit, which types
// free text.
void Choose(SetupPageTest& t, const char* combo, int item) { t.C<ComboBox>(combo).UserSelect(item); }

// Each row is applied alone, on top of the start-up state, and checks only its one line.
const tChange kChanges[] = {
    {"a strong limit typed 300 turns off", [](SetupPageTest& t) { Text(t, "Strong2Edit", "300"); }, 12,
     "strong_limits_2=255;   Max2Bias off"},
    {"a strong limit carries the value of its code", [](SetupPageTest& t) { Text(t, "Strong1Edit", "150"); }, 11,
     "strong_limits_1=150;   Shorter clicks logged above SPL 172"},
    {"sonar filter on", [](SetupPageTest& t) { Tick(t, "FilterSonars"); }, 16,
     "sonar_filter_trigger_cycles=14;   Sonar filter trigger Ncyc"},
    {"sonar trigger above 255",
     [](SetupPageTest& t) {
       // The box is ticked first, so that the trigger count is the one in use; 300 is then written
       // as 255.
       Tick(t, "FilterSonars");
       Text(t, "SonarLongNcycEdit", "300");
     },
     16, "sonar_filter_trigger_cycles=255;   Sonar filter trigger Ncyc"},
    {"no wav records per minute", [](SetupPageTest& t) { Choose(t, "WavsPerMinCombo", 0); }, 20,
     "record_wav_data=0;    No wav data records"},
    {"no wav records per minute, limit line", [](SetupPageTest& t) { Choose(t, "WavsPerMinCombo", 0); }, 24,
     "wavrecs_minute_limit=0;   WavRecs MinuteLimit = 0"},
    {"wav on all clicks", [](SetupPageTest& t) { Tick(t, "SaveRawDataOnAllClicks"); }, 20,
     "record_wav_data=3;    Record wav data on all clicks"},
    {"all clicks without card space",
     [](SetupPageTest& t) {
       // Ticking all clicks is not enough: with 0 GB of card space set aside the line falls back
       // to 0, no wav records.
       Tick(t, "SaveRawDataOnAllClicks");
       Text(t, "SDcardWavUsageEdit", "0");
     },
     20, "record_wav_data=0;    No wav data records"},
    {"card space that is no number counts 0",
     [](SetupPageTest& t) {
       // Item 7 is the largest limit, which on its own gives 255; the empty space text counts as
       // 0, so no wav records are written.
       Choose(t, "WavsPerMinCombo", 7);
       Text(t, "SDcardWavUsageEdit", "");
     },
     20, "record_wav_data=0;    No wav data records"},
    {"the largest wav limit", [](SetupPageTest& t) { Choose(t, "WavsPerMinCombo", 7); }, 24,
     "wavrecs_minute_limit=255;   WavRecs MinuteLimit = 4080"},
    {"high-pass 100kHz", [](SetupPageTest& t) { Choose(t, "HighPassFilterCombo", 0); }, 2, "hpf=0; High pass filter 80kHz"},
    {"high-pass 40kHz", [](SetupPageTest& t) { Choose(t, "HighPassFilterCombo", 2); }, 2, "hpf=2; High pass filter 20kHz"},
    {"high-pass 20kHz", [](SetupPageTest& t) { Choose(t, "HighPassFilterCombo", 3); }, 2, "hpf=3; No high pass filter"},
    {"high-pass typed text that is no item", [](SetupPageTest& t) { t.C<ComboBox>("HighPassFilterCombo").UserEdit("60kHz"); },
     2, "hpf=1; High pass filter 40kHz", "Filter set to 40kHz. Repeat settings process if this is not correct"},
    {"logging continuous", [](SetupPageTest& t) { Choose(t, "MinsOnOffFcombo", 0); }, 47,
     "continuous_logging=0;     Continuous logging"},
    {"logging 1 in 2", [](SetupPageTest& t) { Choose(t, "MinsOnOffFcombo", 1); }, 47,
     "continuous_logging=129;  1 fMin OFF between minutes ON"},
    {"logging 1 in 3", [](SetupPageTest& t) { Choose(t, "MinsOnOffFcombo", 2); }, 47,
     "continuous_logging=130;  2 Mins OFF between minutes ON"},
    {"logging 1 in 5", [](SetupPageTest& t) { Choose(t, "MinsOnOffFcombo", 3); }, 47,
     "continuous_logging=132;  4 Mins OFF between minutes ON"},
    {"logging 1 in 10", [](SetupPageTest& t) { Choose(t, "MinsOnOffFcombo", 4); }, 47,
     "continuous_logging=137;  9 Mins OFF between minutes ON"},
    {"no sleep months", [](SetupPageTest& t) { Text(t, "MonthsOFFedit", "0"); }, 55, "sleep_months=0; No sleep months"},
    {"a blank before the 0 is a list", [](SetupPageTest& t) { Text(t, "MonthsOFFedit", " 0"); }, 55,
     "sleep_months=0; Off in months listed"},
    {"sleep months lose their blanks", [](SetupPageTest& t) { Text(t, "MonthsOFFedit", "10, 11, 12"); }, 55,
     "sleep_months=10,11,12; Off in months listed"},
    {"switch on below 10 is 0", [](SetupPageTest& t) { Text(t, "SwitchFromEdit", "9"); }, 34,
     "switch_on_at_gsensor_low=0;    Switch on at Gsensor value 0"},
    {"switch off above 244 is 255", [](SetupPageTest& t) { Text(t, "SwitchToEdit", "245"); }, 35,
     "switch_off_at_gsensor_high=255;    Switch off at Gsensor value 255"},
    {"switch texts that differ only in a zero",
     [](SetupPageTest& t) {
       // The texts "5" and "05" differ, so the equal-values refusal does not fire, and 5, being
       // below 10, is written as 0.
       Text(t, "SwitchFromEdit", "5");
       Text(t, "SwitchToEdit", "05");
     },
     34, "switch_on_at_gsensor_low=0;    Switch on at Gsensor value 0"},
    {"cycles and detection mode share a byte",
     [](SetupPageTest& t) {
       // Cycles take the low six bits (0 to 63) and the mode the top two (0 to 3): 7 + 2 × 64 =
       // 135.
       Text(t, "MinNcycFedit", "7");
       // The peak-mode edit is reached through a static accessor, not by a control name.
       SetupPageTest::PeakMode().SetText("2");
     },
     7, "base_min_duration_cycles=135;    Base fMin duration, cycles = 7;  PeakDetMode = 2"},
    {"a name outside Latin-1", [](SetupPageTest& t) { Text(t, "SettingsNameEdit", "Gr\xC3\xBCnau \xE2\x84\xA6"); }, 1,
     "/ Gr\xFCnau ?  7/3/2025 /"},
    {"an empty name", [](SetupPageTest& t) { Text(t, "SettingsNameEdit", ""); }, 1, "/   7/3/2025 /"},
    {"thermal adjustment off", [](SetupPageTest& t) { Tick(t, "ThermalGainControl", false); }, 18,
     "temp_gain_control_on=0;    Temperature gain control OFF"},
    {"acoustic release", [](SetupPageTest& t) { Tick(t, "AcousticReleaseInUse"); }, 48,
     "acoustic_release_only_hundred_mv=50; Enter Acoustic Release mode at 5v"},
    {"threshold control off", [](SetupPageTest& t) { Tick(t, "UseNoisyMins", false); }, 49,
     "threshold_amp_step=0;     Threshold control OFF"},
    {"reverb filter off", [](SetupPageTest& t) { Tick(t, "UseReverbFilterChk", false); }, 52,
     "reverb_filter_enable=0;    Reverb filter OFF"},
    {"a one-digit release year", [](SetupPageTest& t) { Text(t, "ReleaseOnYrEdit", "5"); }, 40,
     "force_rel_year=05;    Force release on year 2005"},
};

// Every row runs on the same page, so it is reset to the snapshot and the dialog records are
// cleared each time; otherwise one row's change or message would leak into the next.
TEST_F(SetupPageTest, SingleChangesGiveTheirLines) {
  Start();
  const tPageState atStart = Snapshot();
  for (const tChange& c : kChanges) {
    SCOPED_TRACE(c.Name);
    Restore(atStart);
    env.dialogs.ClearRecords();
    c.Do(*this);
    const auto lines = Lines(WriteSettings());
    // Stops the row before it indexes past the end of a shorter file.
    ASSERT_GE(lines.size(), c.Line);
    EXPECT_EQ(lines[c.Line - 1], c.Expected);
    // Whatever the change, the file still ends with END.
    EXPECT_EQ(lines.back(), "END");
    std::vector<std::string> messages;
    if (c.Message) messages.push_back(c.Message);
    messages.push_back("V_SETS.txt file created");
    // The order is checked too: an optional warning first, then the confirmation.
    EXPECT_EQ(env.dialogs.Messages(), messages);
  }
}

// Writing puts its capped or chosen values back into the controls, so the page shows what went to
// the card.
TEST_F(SetupPageTest, WritingCapsAndChoosesInTheControlsAsItsLinesDo) {
  Start();
  E("Strong2Edit").SetText("300");
  C<CheckBox>("FilterSonars").SetChecked(true);
  E("SonarLongNcycEdit").SetText("300");
  C<ComboBox>("HighPassFilterCombo").UserEdit("60kHz");
  WriteSettings();
  EXPECT_EQ(E("Strong2Edit").Text(), "255");
  EXPECT_EQ(E("SonarLongNcycEdit").Text(), "255");
  // The typed text matched no item; after writing the combo stands on item 2.
  EXPECT_EQ(C<ComboBox>("HighPassFilterCombo").ItemIndex(), 2);
}

// The click-limit item and its line: low four bits the clicks per minute, bits 4 and 5 the blocks.
TEST_F(SetupPageTest, EveryClickLimitItemGivesItsLine) {
  // Indexed by combo item i: the rate code is i / 3 (0 to 3 for 2k to 16k) and the block code i %
  // 3 adds 16 each; item 7 gives 2 + 16 = 18, "8k, 2 blocks".
  constexpr const char* kLines[12] = {
      "minute_limit=0;    MINUTE LIMIT 2k, 1 block",   "minute_limit=16;   MINUTE LIMIT 2k, 2 blocks",
      "minute_limit=32;   MINUTE LIMIT 2k, 4 blocks",  "minute_limit=1;    MINUTE LIMIT 4k, 1 block",
      "minute_limit=17;   MINUTE LIMIT 4k, 2 blocks",  "minute_limit=33;   MINUTE LIMIT 4k, 4 blocks",
      "minute_limit=2;    MINUTE LIMIT 8k, 1 block",   "minute_limit=18;   MINUTE LIMIT 8k, 2 blocks",
      "minute_limit=34;   MINUTE LIMIT 8k, 4 blocks",  "minute_limit=3;    MINUTE LIMIT 16k, 1 block",
      "minute_limit=19;   MINUTE LIMIT 16k, 2 blocks", "minute_limit=35;   MINUTE LIMIT 16k, 4 blocks"};
  // Shown for the two items past the table, whose line falls back to 16k, 1 block.
  constexpr const char* kReset =
      "Limit on clicks logged per minute needs to be reset via the drop-down menu. Provisionally set to 16k, 1 block "
      "in this V_SETS file";
  Start();
  ComboBox& combo = C<ComboBox>("ClickLimitComboF");
  // Items 12 and 13 go past the twelve lines; for them the expected line is kLines[9], value 3.
  for (int item = 0; item < 14; ++item) {
    SCOPED_TRACE(item);
    env.dialogs.ClearRecords();
    combo.UserSelect(item);
    // Index 2 is the third line, minute_limit.
    EXPECT_EQ(Lines(WriteSettings())[2], kLines[item < 12 ? item : 9]);
    if (item >= 12) {
      // The reset notice must be the first message, ahead of the confirmation.
      EXPECT_EQ(env.dialogs.Messages().front(), kReset);
      // The file gets the fallback, but the control is not changed to match it.
      EXPECT_EQ(combo.ItemIndex(), item) << "the combo keeps its choice";
    }
  }
}

// Two equal switch texts are refused before the save dialog, and no file is made.
TEST_F(SetupPageTest, EqualSwitchTextsGiveAMessageOnly) {
  Start();
  fs::path file = card / "V_SETS.txt";
  E("SwitchFromEdit").SetText("5");
  E("SwitchToEdit").SetText("5");
  C<platform::Button>("WriteV_SETSFileBtn").Click();
  // The message quotes the shared text.
  EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{"The switch angle values ('5') must be different!"});
  EXPECT_FALSE(SaveDialogShown(env.dialogs));
  // The card holds no settings file at all after the refusal.
  EXPECT_FALSE(fs::exists(file));
}

// A value the file converts that it cannot hold: a message names the field, no dialog opens and the
// card's older file stays as it was.
TEST_F(SetupPageTest, ValuesThatCannotBeWrittenAreRefusedBeforeTheDialog) {
  // Each case makes one value unwritable and names the exact refusal message expected.
  const struct {
    std::function<void(SetupPageTest&)> Do;
    const char* Message;
  } cases[] = {
      {[](SetupPageTest& t) { Text(t, "ZminStartEditFS", "0"); }, "fMax kHz start ('0') must be 1 or more. No file created"},
      {[](SetupPageTest& t) { Text(t, "ZmaxStartEditFS", "0"); }, "fMin kHz start ('0') must be 1 or more. No file created"},
      {[](SetupPageTest& t) { Text(t, "WavMinICIEditFS", "0"); },
       "ClkPkMinICI 160us units ('0') must be 1 or more. No file created"},
      {[](SetupPageTest& t) { Text(t, "WavMaxICIEditFS", "0"); },
       "ClkPkMaxICI 5.12ms units ('0') must be 1 or more. No file created"},
      {[](SetupPageTest& t) { Text(t, "ZmaxStartEditFS", ""); }, "fMin kHz start ('') is not a whole number. No file created"},
      {[](SetupPageTest& t) { Text(t, "MinNcycFedit", "64"); }, "Min nCyc ('64') must be from 0 to 63. No file created"},
      {[](SetupPageTest&) { SetupPageTest::PeakMode().SetText("4"); },
       "Peak detection mode (DevF) ('4') must be from 0 to 3. No file created"},
      {[](SetupPageTest& t) { Text(t, "SDcardWavUsageEdit", "64"); },
       "fMax GB * 4 used for wav records ('64') must be 63 or less. No file created"},
      {[](SetupPageTest& t) {
         Tick(t, "FilterSonars");
         Text(t, "SonarLongNcycEdit", "");
       },
       "Sonar trigger Ncyc: ('') is not a whole number. No file created"},
      {[](SetupPageTest& t) { Text(t, "SwitchFromEdit", "300"); },
       "Switch on at Gsensor value ('300') must be from 0 to 255. No file created"},
      {[](SetupPageTest& t) { Text(t, "SwitchToEdit", "x"); },
       "Switch off at Gsensor value ('x') is not a whole number. No file created"},
  };
  // The path checked after each refused click.
  const fs::path file = card / "V_SETS.txt";
  Start();
  const tPageState atStart = Snapshot();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    Restore(atStart);
    env.dialogs.ClearRecords();
    // An older file is planted each time, so a refusal can be seen to leave it untouched.
    platform::WriteWholeFile(file.string(), "older settings");
    c.Do(*this);
    C<platform::Button>("WriteV_SETSFileBtn").Click();
    // The refusal is the only message, so not even the confirmation appears.
    EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{c.Message});
    EXPECT_FALSE(SaveDialogShown(env.dialogs));
    // The file still has its planted contents, so nothing was opened for writing.
    EXPECT_EQ(Read(file), "older settings");
  }
}

// A save path inside a missing folder makes opening the file fail after the dialog.
TEST_F(SetupPageTest, AFileThatCannotBeWrittenSaysWhyAndLeavesNothing) {
  Start();
  const fs::path nowhere = card / "no such folder" / "V_SETS.txt";
  // The click is answered with that path and is expected to give an empty result.
  EXPECT_EQ(Click("WriteV_SETSFileBtn", nowhere), "");
  const auto messages = env.dialogs.Messages();
  ASSERT_EQ(messages.size(), 1u);
  // rfind at position 0 tests for a prefix; the reason from the system must follow it.
  EXPECT_EQ(messages[0].rfind("V_SETS.txt not opened: ", 0), 0u) << messages[0];
  EXPECT_NE(messages[0].find("No such file or directory"), std::string::npos) << messages[0];
  // Neither the folder nor a partial file was made.
  EXPECT_TRUE(fs::is_empty(card));
  // The control fix-ups a successful write makes, such as the combo item and "01" padding, are not
  // applied when the file cannot be opened.
  EXPECT_EQ(C<ComboBox>("WavsPerMinCombo").ItemIndex(), -1) << "the page is left as it was";
  EXPECT_EQ(E("StartOnDayEdit").Text(), "1");

  env.dialogs.ClearRecords();
  // With no path given, the dialog counts as cancelled: no message, and still nothing on the card.
  C<platform::Button>("WriteV_SETSFileBtn").Click();  // the dialog cancelled
  EXPECT_TRUE(env.dialogs.Messages().empty());
  EXPECT_TRUE(fs::is_empty(card));
}

}  // namespace
}  // namespace setuptest
