// The set-up page's controls, their handlers and the presets that fill them.

#include <functional>

#include "SetupPageFixture.h"

namespace setuptest {
namespace {

using platform::Button;
using platform::CheckBox;
using platform::ComboBox;
using platform::Edit;
using platform::Label;
using platform::Object;

Label& Shown(SetupPageTest& t) { return t.C<Label>("SettingsShownLbl"); }

// The caption a user reads beside a control: the nearest label on its row, left of it.
std::string CaptionBeside(const platform::Control& c) {
  // Scans only the control's siblings under the same parent. A label is skipped when its top is
  // more than 4 pixels off the control's top, or when its right edge (Left + Width) passes the
  // control's left edge.
  const Label* best = nullptr;
  for (const auto& child : c.Parent()->Children()) {
    const auto* l = dynamic_cast<const Label*>(child.get());
    if (!l || std::abs(l->Top() - c.Top()) > 4 || l->Left() + l->Width() > c.Left()) continue;
    // Among the labels left of the control, the one with the largest Left is the nearest. For
    // example, with labels at Left 10 and 80 beside a control at 200, the one at 80 is kept.
    if (!best || l->Left() > best->Left()) best = l;
  }
  // Gives an empty string when no label stands on the row. The tables below skip the check for
  // such controls rather than expect "".
  return best ? best->Caption() : std::string();
}

TEST_F(SetupPageTest, ControlsShowTheirCaptionsHintsAndDesignValues) {
  // The form-create step is replaced by an empty one, so start-up writes no default values into
  // the edits. Every text in the tables below is then the design value, not the value a user sees
  // after start-up.
  display::FormCreateSteps().Set("ApplyDefaultEditValues", {});  // the page as designed, before start-up
  Start(1920, 1200);  // a screen the design fits unscaled
  // Hint defaults to "", so only rows with a fifth value expect a hint. A Caption of "" means the
  // row's label is not checked.
  const struct {
    const char* Name;
    const char* Caption;
    const char* Text;
    int MaxLength;
    const char* Hint = "";
  } edits[] = {
      {"SettingsNameEdit", "", "general purpose settings", 150},
      {"StartOnYearEdit", "Delay Start to  year 20", "01", 2},
      {"StartOnMonthEdit", "month", "1", 2},
      {"StartOnDayEdit", "day", "1", 2},
      {"BaseDeadbandEdit", "Base deadband", "7", 3},
      {"ZminStartEditFS", "fMax kHz start", "18", 3, "Maximum freq logged = 222kHz"},
      {"ZmaxStartEditFS", "fMin kHz start", "220", 3, "Minimum freq logged = 18kHz"},
      {"MinNcycFedit", "Min nCyc", "5", 3},
      {"MaxSPLforReversalLimitEdit", "MaxSPL for reversal test", "20", 3},
      {"FBWaddonEdit", "BW tolerance", "3", 3},
      {"MinValueOfPmaxEdit", "Min Pmax", "12", 3},
      {"Strong1Edit", "Max 1 Bias", "20", 3, "Shorter clicks logged above SPL shown"},
      {"Strong2Edit", "Max 2 Bias", "30", 3, "Shorter clicks logged above SPL shown"},
      {"Strong3Edit", "Max 3 Bias", "40", 3, "Shorter clicks logged above SPL shown"},
      {"Strong4Edit", "Max 4 Bias", "50", 3, "Shorter clicks logged above SPL shown"},
      {"SonarLongNcycEdit", "Sonar trigger Ncyc:", "14", 3},
      {"MaxSPLforAmpDropTestEdit", "Use ADF filter below", "35", 3},
      {"BatterySwitchLevelEdit", "Battery switch @ 100mV units", "48", 3},
      {"SDcardWavUsageEdit", "fMax GB * 4 used for wav records", "4", 2, "maximum value is 63"},
      {"WavMaxNloggedClksPerSeqClk", "Wav train SNR", "15", 3},
      {"WavPkAddOnEditFS", "Wav min step", "7", 3},
      {"WavMinAmpEditFS", "Wav min amp", "10", 3},
      {"WavMinICIEditFS", "ClkPkMinICI 160us units", "62", 3},
      {"WavMaxICIEditFS", "ClkPkMaxICI 5.12ms units", "65", 3},
      {"WavOKSeqNedit", "N in train", "3", 3},
      {"LimitOnNinOneSeqEdit", "fMax n of clicks in a train", "15", 2},
      {"NoisyLevelEdit", "Noisy level /256", "20", 3,
       "Sensitivity will be reduced when clicks per minute exceed 5120 for more than NoisyMins (above)"},
      {"QuietLevelEdit", "Quiet level /256", "3", 3,
       "Sensitivity will be restored when clicks per minute is below 768 for more than QuietMins (above)"},
      {"NoisyMinsEdit", "Noisy minutes", "3", 3},
      {"QuietMinsEdit", "Quiet minutes", "2", 3},
      {"AmpStepEdit", "Threshold amplitude step", "5", 3},
      {"AmpStepSteepnessEdit", "Amp step steepness", "6", 3},
      {"MaxSPLforBWtestEdit", "Use BW filter below", "25", 3},
      {"ExcludedMinIPIEdit", "Excluded min IPI", "255", 3, " to 15kHz"},
      {"ExcludedMaxIPIEdit", "Excluded max IPI", "0", 3, " from 200kHz"},
      {"ReleaseAfterYrEdit", "", "99", 2},
      {"ReleaseOnDayEdit", "", "1", 2},
      {"SwitchFromEdit", "", "0", 3, "tilt value at which the logger switches ON"},
      {"SwitchToEdit", "", "255", 3, "tilt value at which it switches OFF; 255 keeps it on at all angles"},
      {"FyearEditFS", "", "2022", 4},
      {"FmonthEditFS", "", "1", 3},
      {"FdayEditFS", "", "1", 3},
      {"FhourEditFS", "", "12", 3},
      {"FminEditFS", "", "00", 3},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.Name);
    const Edit& edit = E(e.Name);
    EXPECT_EQ(edit.Text(), e.Text);
    EXPECT_EQ(edit.MaxLength(), e.MaxLength);
    // Every edit in the table accepts only digits, except the settings name.
    EXPECT_EQ(edit.NumbersOnly(), std::string(e.Name) != "SettingsNameEdit");
    EXPECT_EQ(edit.Hint(), e.Hint);
    // Only a non-empty Caption is compared, because CaptionBeside finds nothing for edits that
    // have no label on their row.
    if (*e.Caption) {
      EXPECT_EQ(CaptionBeside(edit), e.Caption);
    }
  }
  // The sleep-months edit stays out of the table: unlike every edit in it, it takes any
  // characters, up to 28.
  EXPECT_EQ(CaptionBeside(E("MonthsOFFedit")), "Off in months listed");
  EXPECT_EQ(E("MonthsOFFedit").MaxLength(), 28);
  EXPECT_FALSE(E("MonthsOFFedit").NumbersOnly());

  const struct {
    const char* Name;
    const char* Caption;
    bool Checked;
  } boxes[] = {{"FilterSonars", "Filter out boat sonars", false},
               {"UseNoisyMins", "Use automatic amplitude threshold control", true},
               {"BatteriesInDask", "in Dask", false},
               {"AcousticReleaseInUse", "Acoustic release in use", false},
               {"ThermalGainControl", "", true},
               {"SaveRawDataOnAllClicks", "Wav record all clx", false},
               {"UseReverbFilterChk", "use reverb filter", false},
               {"SetAsMasterChk", "Set as master", false},
               {"SyncYEBsChk", "Sync YEBs", false}};
  for (const auto& b : boxes) {
    EXPECT_EQ(C<CheckBox>(b.Name).Caption(), b.Caption) << b.Name;
    EXPECT_EQ(C<CheckBox>(b.Name).Checked(), b.Checked) << b.Name;
  }
  // These two boxes exist on the page but are neither shown nor usable.
  for (const char* name : {"SetAsMasterChk", "SyncYEBsChk"}) {
    EXPECT_FALSE(C<CheckBox>(name).Visible());
    EXPECT_FALSE(C<CheckBox>(name).Enabled());
  }

  // An Item of -1 means no item is chosen, while Text still shows a caption. At design only the
  // click-limit combo has an item chosen.
  const struct {
    const char* Name;
    const char* Text;
    int Item;
    int Items;
  } combos[] = {{"MinsOnOffFcombo", "continuous", -1, 5},
                {"HighPassFilterCombo", "40kHz", -1, 4},
                {"ClickLimitComboF", "16k, 1 block", 9, 14},
                {"WavsPerMinCombo", "1536", -1, 8}};
  for (const auto& c : combos) {
    EXPECT_EQ(C<ComboBox>(c.Name).Text(), c.Text) << c.Name;
    EXPECT_EQ(C<ComboBox>(c.Name).ItemIndex(), c.Item) << c.Name;
    EXPECT_EQ(C<ComboBox>(c.Name).Items().Count(), c.Items) << c.Name;
  }
  // The click-limit list holds a blank entry at index 12 among its 14 items.
  EXPECT_EQ(C<ComboBox>("ClickLimitComboF").Items()[12], "");

  const std::pair<const char*, const char*> captions[] = {
      {"BatteryTypeLbl", "NiMH rechargeable batteries"},
      {"ShowAdvancedSettingsLbl", "Click to show advanced settings"},
      {"ShowAcousticReleaseSettingsLbl", "Click to show acoustic release settings"},
      {"WriteV_SETSFileBtn", "Create an   V_SETS.txt   file"},
      {"Label200", "Thermal adjustment "},
      {"Exclude50khzBtn", "exclude 50kHz"},
      {"SettingsShownLbl", "normal operation"},
      {"MinimalNoiseSettingsBtn", "minimal noise"},
      {"NormalSettingsBtn", "normal operation"},
      {"SevereNoiseSettingsBtn", "severe noise"},
      {"RiverSettingsBtn", "river dolphins"},
      {"NBHFonlySettingsBtn", "NBHF only"},
      {"TankSettingsBtn", "tank tests"},
      {"SetNowBtn", "Show now + 2mins"},
      {"CreateClockSetSDBtn", "Create V-TIME.txt file on SD card"},
      {"FromAngleLbl", "0deg"},
      {"ToAngleLbl", "180deg"},
  };
  // Labels and buttons are read through the Control base, so a single table covers both kinds.
  for (const auto& [name, caption] : captions) EXPECT_EQ(C<platform::Control>(name).Caption(), caption) << name;
  EXPECT_EQ(C<Button>("TankSettingsBtn").Hint(), "tests with long clicks, no adaptation to noise");

  // At design the advanced and acoustic-release panels are hidden, and the other three are shown.
  for (const char* panel : {"AnyFSettingsPanel", "AnglePanel", "Panel2"})
    EXPECT_TRUE(C<platform::Panel>(panel).Visible()) << panel;
  for (const char* panel : {"SetUpPanelFS", "AcousticReleasePanel"})
    EXPECT_FALSE(C<platform::Panel>(panel).Visible()) << panel;
  // The main window's own controls of the page now sit in their panels.
  EXPECT_EQ(C<Label>("BatteryTypeLbl").Parent()->Name(), "AnyFSettingsPanel");
  // Both controls were made on the main window, and after start-up they are children of the page's
  // panels.
  EXPECT_EQ(E("MonthsOFFedit").Parent()->Name(), "AnyFSettingsPanel");
  EXPECT_EQ(C<Button>("NormalSettingsBtn").Parent()->Name(), "SetUpPanelFS");

  const auto& up1 = C<platform::UpDown>("UpDown1");
  const auto& up2 = C<platform::UpDown>("UpDown2");
  // All four values are packed into one array, so a single mismatch prints the whole min, max,
  // increment and position set.
  EXPECT_EQ((std::array{up1.Min(), up1.Max(), up1.Increment(), up1.Position()}), (std::array{0, 215, 5, 0}));
  EXPECT_EQ((std::array{up2.Min(), up2.Max(), up2.Increment(), up2.Position()}), (std::array{0, 255, 5, 255}));
  EXPECT_EQ(C<platform::Image>("AnglePaintBox").Width(), 168);
  EXPECT_EQ(C<platform::Image>("AnglePaintBox").Height(), 162);
  // The detection-mode edit lives on the developer window, found by its form name, not on the main
  // window's page.
  EXPECT_EQ(PeakMode().Text(), "0");
  EXPECT_EQ(PeakMode().MaxLength(), 1);
  EXPECT_EQ(PeakMode().Hint(), "  0 = fall to 1/2 of peak,   1 = fall to 1/4,  2 = fall to zero  to confirm peak found ");
}

// Unlike the design test, start-up here runs its default-value step.
TEST_F(SetupPageTest, StartUpLeavesTheNormalSettingsWithAlkalineBatteriesAndNoSleepMonths) {
  Start();
  EXPECT_EQ(Shown(*this).Caption(), "Normal settings");
  EXPECT_EQ(C<Label>("BatteryTypeLbl").Caption(), "Alkaline batteries");
  EXPECT_EQ(E("BatterySwitchLevelEdit").Text(), "48");
  EXPECT_EQ(E("MonthsOFFedit").Text(), "");
  // The high-pass combo ends with item 1 chosen, where the design had none.
  EXPECT_EQ(C<ComboBox>("HighPassFilterCombo").ItemIndex(), 1);
  EXPECT_EQ(C<ComboBox>("WavsPerMinCombo").ItemIndex(), -1);
  EXPECT_EQ(C<ComboBox>("MinsOnOffFcombo").ItemIndex(), -1);
  // After start-up the angle labels carry two trailing spaces that the design captions lack.
  EXPECT_EQ(C<Label>("FromAngleLbl").Caption(), "0deg  ");
  EXPECT_EQ(C<Label>("ToAngleLbl").Caption(), "180deg  ");
}

// ---- Presets

struct tValue {
  // Kind picks how the value is read. Text is the edit's text, Tick is "1" or "0", and Item is the
  // chosen index as a decimal string.
  const char* Control;
  enum { Text, Tick, Item } Kind;
  // Columns follow the order of the buttons array in the preset test.
  const char* Values[6];  // minimal noise, normal, severe noise, river, NBHF only, tank
};

// Each column is what the page shows after that preset. The presets are clicked in column order on
// one page, so a value a preset leaves alone carries over from the column before.
const tValue kPresetValues[] = {
    {"SettingsNameEdit", tValue::Text,
     {"Minimal noise settings", "Normal settings", "Severe noise settings", "River dolphin settings",
      "NBHF only settings", "Test tank settings"}},
    {"HighPassFilterCombo", tValue::Item, {"3", "1", "0", "0", "0", "1"}},
    {"Strong1Edit", tValue::Text, {"15", "17", "22", "25", "17", "255"}},
    {"Strong2Edit", tValue::Text, {"18", "21", "35", "25", "21", "255"}},
    {"Strong3Edit", tValue::Text, {"22", "30", "60", "30", "30", "255"}},
    {"Strong4Edit", tValue::Text, {"30", "50", "90", "50", "50", "255"}},
    {"BaseDeadbandEdit", tValue::Text, {"4", "5", "5", "5", "5", "5"}},
    {"MaxSPLforAmpDropTestEdit", tValue::Text, {"1", "120", "120", "120", "120", "1"}},
    {"MaxSPLforBWtestEdit", tValue::Text, {"1", "0", "40", "0", "25", "1"}},
    {"FBWaddonEdit", tValue::Text, {"3", "3", "2", "3", "3", "3"}},
    {"MaxSPLforReversalLimitEdit", tValue::Text, {"1", "110", "110", "110", "110", "1"}},
    {"FilterSonars", tValue::Tick, {"0", "0", "0", "0", "1", "0"}},
    {"UseNoisyMins", tValue::Tick, {"1", "1", "1", "1", "1", "0"}},
    {"NoisyMinsEdit", tValue::Text, {"1", "3", "3", "3", "3", "3"}},
    {"QuietMinsEdit", tValue::Text, {"1", "4", "2", "4", "2", "2"}},
    {"NoisyLevelEdit", tValue::Text, {"20", "20", "16", "20", "20", "20"}},
    {"QuietLevelEdit", tValue::Text, {"8", "3", "3", "3", "3", "8"}},
    {"AmpStepEdit", tValue::Text, {"3", "5", "10", "5", "5", "0"}},
    {"ExcludedMaxIPIEdit", tValue::Text, {"0", "0", "0", "0", "0", "0"}},
    {"ExcludedMinIPIEdit", tValue::Text, {"255", "255", "255", "255", "255", "255"}},
    {"AmpStepSteepnessEdit", tValue::Text, {"2", "4", "5", "4", "3", "0"}},
    {"UseReverbFilterChk", tValue::Tick, {"0", "1", "1", "0", "1", "1"}},
    {"ZmaxStartEditFS", tValue::Text, {"220", "220", "160", "220", "160", "220"}},
    {"ZminStartEditFS", tValue::Text, {"18", "18", "18", "18", "18", "18"}},
    {"MinValueOfPmaxEdit", tValue::Text, {"8", "12", "20", "25", "12", "1"}},
    // Applied in this order, the sleep months are those start-up left until the normal preset.
    {"MonthsOFFedit", tValue::Text, {"", "0", "0", "0", "0", "0"}},
    // What no preset touches.
    {"ClickLimitComboF", tValue::Item, {"9", "9", "9", "9", "9", "9"}},
    {"MinNcycFedit", tValue::Text, {"5", "5", "5", "5", "5", "5"}},
    {"SonarLongNcycEdit", tValue::Text, {"14", "14", "14", "14", "14", "14"}},
    {"ThermalGainControl", tValue::Tick, {"1", "1", "1", "1", "1", "1"}},
    {"BatterySwitchLevelEdit", tValue::Text, {"48", "48", "48", "48", "48", "48"}},
    {"SwitchToEdit", tValue::Text, {"255", "255", "255", "255", "255", "255"}},
};

TEST_F(SetupPageTest, EachPresetFillsItsColumnAndNamesItselfLast) {
  Start();
  const char* const buttons[6] = {"MinimalNoiseSettingsBtn", "NormalSettingsBtn", "SevereNoiseSettingsBtn",
                                  "RiverSettingsBtn",        "NBHFonlySettingsBtn", "TankSettingsBtn"};
  const char* const labels[6] = {"Minimal noise", "Normal settings", "Severe noise",
                                 "River dolphins", "NBHF only",       "Test tank"};
  // The presets are applied one after another without a restart, so each column depends on the
  // ones before it.
  for (int p = 0; p < 6; ++p) {
    SCOPED_TRACE(buttons[p]);
    C<Button>(buttons[p]).Click();
    // The name is checked after the preset's field changes. Those changes run change handlers,
    // which can mark the page as the user's own, so the preset's own name must be written after
    // them.
    EXPECT_EQ(Shown(*this).Caption(), labels[p]);
    for (const tValue& v : kPresetValues) {
      std::string value;
      switch (v.Kind) {
        case tValue::Text: value = E(v.Control).Text(); break;
        case tValue::Tick: value = C<CheckBox>(v.Control).Checked() ? "1" : "0"; break;
        // A chosen index is compared as text, for example "1" for the normal high-pass item and
        // "-1" for none.
        case tValue::Item: value = std::to_string(C<ComboBox>(v.Control).ItemIndex()); break;
      }
      EXPECT_EQ(value, v.Values[p]) << v.Control;
    }
  }
  // The tank preset turns off the strong limits and the threshold control.
  const auto lines = Lines(WriteSettings());
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 10, lines.begin() + 14),
            (std::vector<std::string>{"strong_limits_1=255;   Max1Bias off", "strong_limits_2=255;   Max2Bias off",
                                      "strong_limits_3=255;   Max3Bias off", "strong_limits_4=255;   Max4Bias off"}));
  EXPECT_EQ(lines[48], "threshold_amp_step=0;     Threshold control OFF");
}

TEST_F(SetupPageTest, TheNormalPresetAppliedTwiceRunsNoHandlerTheSecondTime) {
  Start();
  // The first click brings the page to the normal values, so the second click has nothing to
  // change.
  C<Button>("NormalSettingsBtn").Click();
  int handlers = 0;
  // Wraps each non-empty handler so that calling it adds one to the count and then calls the old
  // handler. That old handler is captured by value, so the wrapper does not call itself. An empty
  // handler stays empty.
  const auto count = [&](platform::NotifyEvent& h) {
    if (h) h = [&handlers, inner = h](Object* s) { ++handlers, inner(s); };
  };
  // Only the edits' change handlers and the boxes' click handlers on the settings tab are counted.
  Walk(C<platform::TabSheet>("Settings"), [&](platform::Control& c) {
    if (auto* e = dynamic_cast<Edit*>(&c)) count(e->OnChange);
    if (auto* b = dynamic_cast<CheckBox*>(&c)) count(b->OnClick);
  });
  // The name is blanked so that the check below proves the second click still writes it, even
  // though it runs no handler.
  Shown(*this).SetCaption("");
  C<Button>("NormalSettingsBtn").Click();
  EXPECT_EQ(handlers, 0);
  EXPECT_EQ(Shown(*this).Caption(), "Normal settings");
  // The tank preset changes many values, so a count above 10 shows the wrappers are really in
  // place. Without this, a count of zero could come from wrapping that never took hold.
  C<Button>("TankSettingsBtn").Click();
  EXPECT_GT(handlers, 10) << "the counting reaches the page's handlers";
}

TEST_F(SetupPageTest, AChangeAfterAPresetMakesThePageTheUsersOwn) {
  Start();
  C<Button>("MinimalNoiseSettingsBtn").Click();
  // The noisy-minutes change from the minimal-noise value 1 to 2 runs a handler that renames the
  // page.
  E("NoisyMinsEdit").SetText("2");
  EXPECT_EQ(Shown(*this).Caption(), "Users own");
  // Marking the page as the user's own resets nothing: the quiet level keeps the minimal-noise
  // value 8.
  EXPECT_EQ(E("QuietLevelEdit").Text(), "8");
  E("SwitchFromEdit").SetText("abc");  // no number: the diagram takes 0, the preset still names itself
  C<Button>("SevereNoiseSettingsBtn").Click();
  EXPECT_EQ(Shown(*this).Caption(), "Severe noise");
  // The from-angle label keeps its start-up caption after the severe preset.
  EXPECT_EQ(C<Label>("FromAngleLbl").Caption(), "0deg  ");
}

TEST_F(SetupPageTest, Exclude50kHzFollowsItsCaptionWhichPresetsLeaveAlone) {
  Start();
  Button& exclude = C<Button>("Exclude50khzBtn");
  const auto band = [&] { return E("ExcludedMinIPIEdit").Text() + "-" + E("ExcludedMaxIPIEdit").Text(); };
  // The first click sets the excluded period band to 72-88, flips the caption, and marks the page
  // as the user's own.
  exclude.Click();
  EXPECT_EQ(band(), "72-88");
  EXPECT_EQ(exclude.Caption(), "50kHz excluded");
  EXPECT_EQ(Shown(*this).Caption(), "Users own");
  const auto lines = Lines(WriteSettings());
  EXPECT_EQ(lines[52], "excluded_min_ipi=72;  ExcludedMinIPI");
  EXPECT_EQ(lines[53], "excluded_max_ipi=88;  ExcludedMaxIPI");
  // A second click puts back the band 255-0 and the first caption.
  exclude.Click();
  EXPECT_EQ(band(), "255-0");
  EXPECT_EQ(exclude.Caption(), "exclude 50kHz");

  exclude.Click();
  // The river preset writes 255 and 0 into the band but keeps the button's caption. Caption and
  // band now disagree.
  C<Button>("RiverSettingsBtn").Click();
  EXPECT_EQ(band(), "255-0");
  EXPECT_EQ(exclude.Caption(), "50kHz excluded");
  // The button acts on its caption, not on the band. Seeing "50kHz excluded", it restores the
  // band, which is already 255-0.
  exclude.Click();  // only the caption comes back
  EXPECT_EQ(band(), "255-0");
  EXPECT_EQ(exclude.Caption(), "exclude 50kHz");
  // With the caption back in step, the next click excludes again.
  exclude.Click();
  EXPECT_EQ(band(), "72-88");
}

// ---- Change handlers

struct tHandlerCase {
  const char* Name;
  // Acts on the page, starting from the start-up state.
  std::function<void(SetupPageTest&)> Do;
  // Whether the shown name must end as "Users own" or stay "Normal settings".
  bool UsersOwn;
  // When set, the control whose Hint and Text are compared afterwards. A null Hint or Text is not
  // checked.
  const char* Control = nullptr;  // and what it then shows
  const char* Hint = nullptr;
  const char* Text = nullptr;
};

// The expected kHz figures fit 4000 divided by the period, truncated. So 20 gives 200, 250 gives
// 16, 80 gives 50, 40 gives 100, and the design value 255 gives 15. The capped rows show limits of
// 255 for the strong limits and 15 for the train and wav edits.
const tHandlerCase kHandlerCases[] = {
    {"a noise setting", [](SetupPageTest& t) { t.E("QuietMinsEdit").SetText("6"); }, true},
    {"sleep months", [](SetupPageTest& t) { t.E("MonthsOFFedit").SetText("1"); }, true},
    {"a user's high-pass choice", [](SetupPageTest& t) { t.C<ComboBox>("HighPassFilterCombo").UserSelect(3); }, true},
    {"a high-pass item set by code", [](SetupPageTest& t) { t.C<ComboBox>("HighPassFilterCombo").SetItemIndex(3); },
     false},
    {"the logging mode", [](SetupPageTest& t) { t.C<ComboBox>("MinsOnOffFcombo").UserSelect(2); }, false},
    {"a start date", [](SetupPageTest& t) { t.E("StartOnDayEdit").SetText("9"); }, false},
    {"a release date", [](SetupPageTest& t) { t.E("ReleaseOnYrEdit").SetText("30"); }, false},
    {"the settings name", [](SetupPageTest& t) { t.E("SettingsNameEdit").SetText("bay"); }, false},
    {"sonar filter box", [](SetupPageTest& t) { t.C<CheckBox>("FilterSonars").SetChecked(true); }, false},
    {"thermal box", [](SetupPageTest& t) { t.C<CheckBox>("ThermalGainControl").SetChecked(false); }, false},
    {"thermal label", [](SetupPageTest& t) { t.C<Label>("Label200").Click(); }, true, "ThermalGainControl"},
    {"reverb box", [](SetupPageTest& t) { t.C<CheckBox>("UseReverbFilterChk").SetChecked(false); }, true},
    {"shortest period", [](SetupPageTest& t) { t.E("ZminStartEditFS").SetText("20"); }, true, "ZminStartEditFS",
     "Maximum freq logged = 200kHz"},
    {"shortest period 0", [](SetupPageTest& t) { t.E("ZminStartEditFS").SetText("0"); }, false, "ZminStartEditFS",
     "Maximum freq logged = 222kHz"},
    {"longest period", [](SetupPageTest& t) { t.E("ZmaxStartEditFS").SetText("250"); }, true, "ZmaxStartEditFS",
     "Minimum freq logged = 16kHz"},
    {"min Pmax runs the shortest period's handler", [](SetupPageTest& t) { t.E("MinValueOfPmaxEdit").SetText("13"); },
     true},
    {"noisy level no number", [](SetupPageTest& t) { t.E("NoisyLevelEdit").SetText(""); }, true, "NoisyLevelEdit",
     "Sensitivity will be reduced when clicks per minute exceed 5120 for more than NoisyMins (above)"},
    {"quiet level no number", [](SetupPageTest& t) { t.E("QuietLevelEdit").SetText(""); }, true, "QuietLevelEdit",
     "Sensitivity will be restored when clicks per minute is below 3072 for more than QuietMins (above)"},
    {"excluded min period 0", [](SetupPageTest& t) { t.E("ExcludedMinIPIEdit").SetText("0"); }, true,
     "ExcludedMinIPIEdit", " to 4000kHz"},
    {"excluded min period", [](SetupPageTest& t) { t.E("ExcludedMinIPIEdit").SetText("80"); }, true,
     "ExcludedMinIPIEdit", " to 50kHz"},
    {"excluded max period", [](SetupPageTest& t) { t.E("ExcludedMaxIPIEdit").SetText("40"); }, false,
     "ExcludedMaxIPIEdit", " from 100kHz"},
    {"excluded max period below 20", [](SetupPageTest& t) { t.E("ExcludedMaxIPIEdit").SetText("5"); }, false,
     "ExcludedMaxIPIEdit", " from 200kHz"},
    {"excluded min double-click",
     [](SetupPageTest& t) {
       // The edit is first moved off its design value, so that the double-click has something to
       // put back.
       t.E("ExcludedMinIPIEdit").SetText("80");
       // The name is reset so that only the double-click can mark the page as the user's own.
       Shown(t).SetCaption("Normal settings");
       // The double-click restores 255 and its " to 15kHz" hint. On the max edit, the same gesture
       // writes 1 and keeps the " from 200kHz" hint.
       t.E("ExcludedMinIPIEdit").DblClick();
     },
     true, "ExcludedMinIPIEdit", " to 15kHz", "255"},
    {"excluded max double-click", [](SetupPageTest& t) { t.E("ExcludedMaxIPIEdit").DblClick(); }, true,
     "ExcludedMaxIPIEdit", " from 200kHz", "1"},
    {"strong limit", [](SetupPageTest& t) { t.E("Strong3Edit").SetText("200"); }, true, "Strong3Edit",
     "Shorter clicks logged above SPL 288"},
    {"strong limit capped", [](SetupPageTest& t) { t.E("Strong3Edit").SetText("999"); }, true, "Strong3Edit",
     "Shorter clicks logged above SPL 508", "255"},
    {"clicks per train capped", [](SetupPageTest& t) { t.E("LimitOnNinOneSeqEdit").SetText("20"); }, true,
     "LimitOnNinOneSeqEdit", nullptr, "15"},
    {"wav step capped", [](SetupPageTest& t) { t.E("WavPkAddOnEditFS").SetText("40"); }, true, "WavPkAddOnEditFS",
     nullptr, "15"},
    {"wav SNR capped", [](SetupPageTest& t) { t.E("WavMaxNloggedClksPerSeqClk").SetText("16"); }, true,
     "WavMaxNloggedClksPerSeqClk", nullptr, "15"},
    {"wav SNR no number", [](SetupPageTest& t) { t.E("WavMaxNloggedClksPerSeqClk").SetText(""); }, true,
     "WavMaxNloggedClksPerSeqClk", nullptr, ""},
};

TEST_F(SetupPageTest, ChangeHandlersSetHintsCapsAndTheUsersOwnMark) {
  Start();
  // Taken once after start-up, when the shown name is "Normal settings".
  const tPageState atStart = Snapshot();
  for (const tHandlerCase& c : kHandlerCases) {
    SCOPED_TRACE(c.Name);
    // Restore sets values with the handlers detached and puts back captions, the shown name
    // included. Each case therefore starts from start-up and is not marked by the restore itself.
    Restore(atStart);
    // Cleared so that the empty-messages check sees only what this case raised.
    env.dialogs.ClearRecords();
    c.Do(*this);
    EXPECT_EQ(Shown(*this).Caption(), c.UsersOwn ? "Users own" : "Normal settings");
    EXPECT_TRUE(env.dialogs.Messages().empty());
    if (c.Hint) {
      EXPECT_EQ(E(c.Control).Hint(), c.Hint);
    }
    if (c.Text) {
      EXPECT_EQ(E(c.Control).Text(), c.Text);
    }
  }
  Restore(atStart);
  // The label's click marks the page but leaves the thermal box ticked.
  C<Label>("Label200").Click();
  EXPECT_TRUE(C<CheckBox>("ThermalGainControl").Checked()) << "the label does not toggle the box";
}

TEST_F(SetupPageTest, TextsThatAreNoNumberInTheStrictEditsRaiseTheConversionError) {
  Start();
  for (const char* edit : {"Strong1Edit", "LimitOnNinOneSeqEdit"}) {
    env.dialogs.ClearRecords();
    // Run through RunEvent, the error raised by an empty text is expected among the dialog
    // messages rather than escaping the test.
    platform::RunEvent([&] { E(edit).SetText(""); });
    // The same message is expected for both edits, quoting the empty text.
    EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{"'' is not a valid integer value"}) << edit;
  }
}

TEST_F(SetupPageTest, PanelsShowAndHideWithTheirLinks) {
  Start();
  Label& advanced = C<Label>("ShowAdvancedSettingsLbl");
  // Each link label toggles its panel and swaps "show" for "hide" in its own caption.
  advanced.Click();
  EXPECT_TRUE(C<platform::Panel>("SetUpPanelFS").Visible());
  EXPECT_EQ(advanced.Caption(), "Click to hide advanced settings");
  advanced.Click();
  EXPECT_FALSE(C<platform::Panel>("SetUpPanelFS").Visible());
  EXPECT_EQ(advanced.Caption(), "Click to show advanced settings");
  Label& release = C<Label>("ShowAcousticReleaseSettingsLbl");
  // The acoustic-release link works the same way on its own panel.
  release.Click();
  EXPECT_TRUE(C<platform::Panel>("AcousticReleasePanel").Visible());
  EXPECT_EQ(release.Caption(), "Click to hide acoustic release settings");
}

// ---- Battery type and switch level

TEST_F(SetupPageTest, BatteryTypeAndDaskBoxSetTheSwitchLevel) {
  Start();
  Label& type = C<Label>("BatteryTypeLbl");
  CheckBox& dask = C<CheckBox>("BatteriesInDask");
  Edit& level = E("BatterySwitchLevelEdit");
  const struct {
    const char* Caption;
    // A label click steps the caption through the cycle Alkaline, Lithium, User set, NiMH and back
    // to Alkaline.
    const char* Before;  // the caption a label click steps from
    // Levels indexed by whether the Dask box is ticked. Lithium gives 125 or 100 from the label
    // but 175 or 140 from the box. User set leaves the 99 typed before.
    const char* ByLabel[2];
    const char* ByBox[2];
  } matrix[] = {
      {"Alkaline batteries", "NiMH rechargeable batteries", {"48", "40"}, {"48", "40"}},
      {"NiMH rechargeable batteries", "User set switch voltage", {"50", "40"}, {"50", "40"}},
      {"Lithium batteries", "Alkaline batteries", {"125", "100"}, {"175", "140"}},
      {"User set switch voltage", "Lithium batteries", {"99", "99"}, {"99", "99"}},
  };
  for (const auto& m : matrix) {
    for (bool ticked : {false, true}) {
      SCOPED_TRACE(std::string(m.Caption) + (ticked ? ", ticked" : ", not ticked"));
      // The caption, box and level are all set directly first, so the level read afterwards comes
      // only from the click.
      type.SetCaption(m.Before);
      dask.SetChecked(ticked);
      level.SetText("99");
      type.Click();
      EXPECT_EQ(type.Caption(), m.Caption);
      EXPECT_EQ(level.Text(), m.ByLabel[ticked]) << "label click";

      // The box is set to the opposite state, so the click below toggles it to the state under
      // test.
      dask.SetChecked(!ticked);
      level.SetText("99");
      dask.Click();
      EXPECT_EQ(dask.Checked(), ticked);
      EXPECT_EQ(level.Text(), m.ByBox[ticked]) << "box click";
      // A click on the box changes the level but never the battery type.
      EXPECT_EQ(type.Caption(), m.Caption);
    }
  }
  // A caption outside the cycle raises an error message and is left as it is.
  type.SetCaption("Mains power");
  env.dialogs.ClearRecords();
  type.Click();
  EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{"Serious code error in BatteryTypeLblClick"});
  EXPECT_EQ(type.Caption(), "Mains power");
}

TEST_F(SetupPageTest, ALevelTheUserTypesMakesTheBatteryTypeTheUsersOwn) {
  Start();
  Label& type = C<Label>("BatteryTypeLbl");
  Edit& level = E("BatterySwitchLevelEdit");
  // Without focus, a set text is not treated as typed by the user, so the battery type stays.
  level.SetText("44");  // not typed: the edit has no focus
  EXPECT_EQ(type.Caption(), "Alkaline batteries");

  level.SetFocus();
  level.SetText("52");
  // Once the edit has focus, a new level marks the type as set by the user.
  EXPECT_EQ(type.Caption(), "User set switch voltage");
  // A click on the label leaves the focus in the edit; the level it sets is still not typed.
  type.Click();
  // The label steps from the user-set type to NiMH and writes 50 for an unticked box.
  EXPECT_EQ(type.Caption(), "NiMH rechargeable batteries");
  EXPECT_EQ(level.Text(), "50");

  C<Button>("WriteV_SETSFileBtn").SetFocus();  // leaving the edit, changed or not
  // Losing the focus alone marks the type as set by the user again, replacing what the label click
  // chose.
  EXPECT_EQ(type.Caption(), "User set switch voltage");
}

}  // namespace
}  // namespace setuptest
