// Every edit that a settings file keeps, in the real window: what a user can type or paste into it
// is saved, and loads back in a fresh window as it was, in force as before, untold; and what a
// loader refuses from a file written by hand is what no box lets a user enter, each named once.

#include "classifier/Records.h"
#include "display/State.h"
#include "exports/EncounterExport.h"
#include "exports/ThirdPartyExportWindow.h"
#include "exports/ThirdPartyImportWindow.h"
#include "files/SharedState.h"
#include "platform/Headless.h"
#include "platform/TextCodec.h"
#include "QtProgramTest.h"
#include "support/WideLetters.h"
#include "trends/TrendWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace platform;
namespace ts = testsupport;

namespace {

// Which window holds an edit or a button. Window() turns each value into its Form, and Main falls
// through to display::F.
enum class tWin { Main, Trend, Export, Import };
// How Enter gives an entry. Type and Paste select the whole text first, so the entry replaces it.
// Shorten keeps the text but removes its last character before typing.
enum class tHow {
  Type,     // over the whole text
  Paste,    // over the whole text
  Shorten,  // Backspace at the end, then type
};

// One entry and its expected result. Shown can differ from Input: a pasted "120\r\n" is expected
// to show as "120". Enter checks both the Edit's Text and its QLineEdit's text against Shown.
// ExpectShows checks them again after the reload.
struct tEntry {
  tWin Win;
  const char* Edit;
  tHow How;
  std::string Input;
  std::string Shown;  // what the edit holds after the entry
};

// The filter edits that the .vnf, .vne and .pyr files keep, each given one of the odd entries in
// turn; the two whose handler refuses a text that is no number get one that leaves the value as
// it was before typing.
const char* const kFilterEdits[] = {
    "MinKHzEdit",         "MaxKHzEdit",         "KHZbandFromEdit",         "KHZbandToEdit",
    "MinNcycEdit",        "MaxNcycEdit",        "MinAmplitudeEdit",        "MaxAmplitudeEdit",
    "MinNBHFindexEdit",   "MaxNBHFindexEdit",   "MinTrainKHZedit",         "MaxTrainKHZedit",
    "tExcludeKHZfromEdit", "tExcludeKHZtoEdit", "MinTrainAvNcycEdit",      "MaxTrainAvNcycEdit",
    "MinNinEdit",         "MaxNinEdit",         "MinPRFedit",              "MaxPRFedit",
    "ExcludePRFfromEdit", "ExcludePRFtoEdit",   "tAvSPLMinEdit",           "tAvSPLMaxEdit",
    "MinAvBWEdit",        "MaxAvBWEdit",        "MinAvPkAtEdit",           "MaxAvPkAtEdit",
    "MinWUTSriskEdit",    "MaxWUTSriskEdit",    "ClickRateGoodThresholdEdit", "ClickRateConfidenceMaxEdit",
    "ExcludeDeadbandFromEdit", "ExcludeDeadbandToEdit", "AngleFilterEdit", "AnnotationCodeFilterEdit"};

// A whole number in 40 characters, longer than any number needs: the boxes take it as typed.
std::string Long(const std::string& number) { return std::string(40 - number.size(), '0') + number; }
// One character more than a user can type into a box with no limit of its own.
const std::string kOver(Edit::kDesktopLimit + 1, '1');

// Builds the filter entries by cycling the 14 odd entries over the 36 edit names. Edit k gets
// odd[k % 14], so MinKHzEdit (0) and MinTrainAvNcycEdit (14) both get Long("120"). Without the
// overrides, tExcludeKHZtoEdit (13) would get odd[13], the empty entry. MinAvPkAtEdit (26) would
// get odd[12], the pasted "é \"".
std::vector<tEntry> OddFilterEntries() {
  // Each tuple is (how, input, shown). Pasted line breaks and tabs are expected to vanish:
  // "ab\ncd" becomes "abcd" and "\t12\t" becomes "12". Typed blanks, signs, quotes and letters are
  // expected to stay as typed.
  const std::tuple<tHow, std::string, std::string> odd[] = {
      {tHow::Type, Long("120"), Long("120")},
      {tHow::Type, " 200", " 200"},
      {tHow::Paste, "120\r\n", "120"},
      {tHow::Type, "x", "x"},
      {tHow::Type, "200 ", "200 "},
      {tHow::Paste, "ab\ncd", "abcd"},
      {tHow::Type, "\"7\"", "\"7\""},
      {tHow::Type, "-5", "-5"},
      {tHow::Type, "  ", "  "},
      {tHow::Paste, "\t12\t", "12"},
      {tHow::Type, "1.5", "1.5"},
      {tHow::Type, "=;[x]", "=;[x]"},
      {tHow::Paste, "\u00e9 \"", "\u00e9 \""},
      {tHow::Type, "", ""},
  };
  std::vector<tEntry> entries;
  size_t i = 0;
  for (const char* edit : kFilterEdits) {
    // i counts across all edits, so the cycle wraps after every 14 names instead of restarting.
    const auto& [how, input, shown] = odd[i++ % std::size(odd)];
    entries.push_back({tWin::Main, edit, how, input, shown});
  }
  // Runs after the cycle, so these two entries replace whatever the cycle gave. The comparison
  // goes through std::string because e.Edit is a const char*, and a bare pointer comparison would
  // compare addresses rather than names.
  for (tEntry& e : entries) {
    if (e.Edit == std::string("tExcludeKHZtoEdit")) e = {tWin::Main, e.Edit, tHow::Type, "x", "x"};
    if (e.Edit == std::string("MinAvPkAtEdit")) e = {tWin::Main, e.Edit, tHow::Type, "", ""};
  }
  return entries;
}

// One settings file type. It names the window whose Save and Load buttons handle it, and the
// extension the save adds to the chosen name. Entries builds the edits to fill. LoadMessages
// returns the exact list of messages expected from loading the file at the given path.
struct tFileKind {
  const char* Name;
  tWin Win;
  const char* Save;
  const char* Load;
  const char* Extension;
  // When false, the round-trip test skips its check that a fresh window has other values in force.
  // It still compares InForce() after the load.
  bool ValuesInForce;  // beyond the texts
  std::function<std::vector<tEntry>()> Entries;
  std::function<std::vector<std::string>(const std::string& path)> LoadMessages;
};

// googletest prints a test parameter through PrintTo, so a failing kind shows as its Name rather
// than as raw bytes.
void PrintTo(const tFileKind& kind, std::ostream* os) { *os << kind.Name; }

// The parameters of QtSettingsRoundTrip: each of the six kinds runs the whole round trip once.
const tFileKind kFileKinds[] = {
    {"vnf", tWin::Main, "SaveFilterSettingsBtn", "LoadFilterSettingsBtn", ".vnf", true, OddFilterEntries,
     [](const std::string&) {
       // Loading a .vnf records just this question. The test sets DefaultAnswer to mrNo before
       // each load.
       return std::vector<std::string>{"Do you wish to return to the saved display time?"};
     }},
    {"vne", tWin::Main, "SaveExportINIbtn", "LoadExportINIsettingsBtn", ".vne", true,
     [] {
       // The .vne file keeps the same filter edits as the .vnf file, plus the raw-export IPI range
       // and the silent gap.
       std::vector<tEntry> entries = OddFilterEntries();
       entries.push_back({tWin::Main, "MinIPIforRawExportEdit", tHow::Type, Long("28"), Long("28")});
       // A leading blank survives the paste, while the trailing line break does not.
       entries.push_back({tWin::Main, "MaxIPIforRawExportEdit", tHow::Paste, " 36\r\n", " 36"});
       entries.push_back({tWin::Main, "SilentGapEdit", tHow::Type, "x", "x"});
       return entries;
     },
     [](const std::string&) { return std::vector<std::string>{}; }},
    {"pyr", tWin::Trend, "SavePYRAsettingsBtn", "LoadPYRAsettingsBtn", ".pyr", true,
     [] {
       // The trend file keeps neither the excluded click-rate band nor the highest click-rate level.
       std::vector<tEntry> entries = OddFilterEntries();
       // The erasing happens after the cycle, so the remaining edits keep the odd entries the
       // cycle gave them. No entry shifts to another edit.
       std::erase_if(entries, [](const tEntry& e) {
         return e.Edit == std::string("ExcludePRFfromEdit") || e.Edit == std::string("ExcludePRFtoEdit") ||
                e.Edit == std::string("ClickRateConfidenceMaxEdit");
       });
       // Where Shown is shorter than Input, part of the input does not enter. "x7" leaves "7",
       // "123" leaves "12" and "999" leaves "99". The 51 characters for UserDataNameEdit leave 50,
       // without the final blank. The pasted " 1" leaves the edit holding "11".
       const std::vector<tEntry> trend = {
           {tWin::Trend, "TrendStartYrEdit", tHow::Type, "x7", "7"},
           {tWin::Trend, "TrendStartMonthEdit", tHow::Type, "123", "12"},
           {tWin::Trend, "TrendStartDayEdit", tHow::Type, "", ""},
           {tWin::Trend, "TrendEndYrEdit", tHow::Paste, "23\r\n", "23"},
           {tWin::Trend, "TrendEndMonthEdit", tHow::Paste, " 1", "11"},  // refused whole
           {tWin::Trend, "TrendEndDayEdit", tHow::Type, "09", "09"},
           {tWin::Trend, "ExcludeFromM1Edit", tHow::Type, "1", "1"},
           {tWin::Trend, "ExcludeToD2Edit", tHow::Type, "999", "99"},
           {tWin::Trend, "NofNameCharsEdit", tHow::Type, "12", "12"},
           {tWin::Trend, "ResampleRunsEdit", tHow::Type, "100000", "100000"},
           {tWin::Trend, "BallastIntensityEdit", tHow::Type, "0", "0"},
           {tWin::Trend, "UserDataNameEdit", tHow::Type, " " + std::string(49, 'n') + " ",
            " " + std::string(49, 'n')},
       };
       // These are appended after the filter entries, so the main window's edits are entered
       // first. Enter shows each edit's own window anyway.
       entries.insert(entries.end(), trend.begin(), trend.end());
       return entries;
     },
     [](const std::string&) {
       // The only message expected from a .pyr load.
       return std::vector<std::string>{
           "Settings loaded. This includes the \"Filters +files\" tab and the species and quality check boxes on the "
           "main page."};
     }},
    {"vnt", tWin::Main, "SaveTrainClassifierSettingsBtn", "LoadTrainClassifierSettingsBtn", ".vnt", true,
     [] {
       // The classifier edits, none of which the filter files keep. TNMinsOFFedit's "x7" is
       // expected to leave just "7".
       return std::vector<tEntry>{
           {tWin::Main, "TNsensitivityEdit", tHow::Type, Long("1"), Long("1")},
           {tWin::Main, "GoodRateThresholdEdit", tHow::Type, " 5", " 5"},
           {tWin::Main, "TDAMinLimEdit", tHow::Type, "x", "x"},
           {tWin::Main, "TNMinsOFFedit", tHow::Type, "x7", "7"},
           {tWin::Main, "TdaNcycMinEdit", tHow::Paste, "3\r\n", "3"},
           {tWin::Main, "TdaSPLminEdit", tHow::Type, "", ""},
           {tWin::Main, "TDAExcludeAboveEdit", tHow::Type, "200 ", "200 "},
           {tWin::Main, "TDAExcludeBelowEdit", tHow::Type, "\"1\"", "\"1\""},
           {tWin::Main, "TDAmaxKHZEdit", tHow::Type, "1.5", "1.5"},
           {tWin::Main, "TDAMinKHZEdit", tHow::Type, "-5", "-5"},
           {tWin::Main, "MinDOLkHzEdit", tHow::Type, "x", "x"},
           {tWin::Main, "TargetNBHFkHZedit", tHow::Type, " 130", " 130"},
           {tWin::Main, "NBHFminusRangeEdit", tHow::Paste, "1\n2", "12"},
           {tWin::Main, "NBHFplusRangeEdit", tHow::Type, "", ""},
           {tWin::Main, "NBHFpkAtEdit", tHow::Type, "x", "x"},
           {tWin::Main, "NBHFnCycEdit", tHow::Type, "  ", "  "},
           {tWin::Main, "UpperTrnAvAmpForWUTSedit", tHow::Type, "x", "x"},
           {tWin::Main, "WUTSclstrLimitEdit", tHow::Type, "=", "="},
           {tWin::Main, "NBHFboostEdit", tHow::Paste, "\u00e9", "\u00e9"},
       };
     },
     [](const std::string& path) { return std::vector<std::string>{path + " loaded"}; }},
    {"tpe3", tWin::Export, "SaveVN3FtrExportINIbtn", "LoadVN3FtrExportINIbtn", ".tpe3", false,
     [] {
       // The export window's edits. MaxGapInEncEdit's typed "1234" is expected to keep only "123".
       return std::vector<tEntry>{
           {tWin::Export, "SpStrEdit", tHow::Shorten, "x", "YourSp"},
           {tWin::Export, "MaxMinsEncEdit", tHow::Paste, "120\r\n", "120"},
           {tWin::Export, "MaxGapInEncEdit", tHow::Type, "1234", "123"},
       };
     },
     [](const std::string& path) { return std::vector<std::string>{path + " loaded"}; }},
    {"tpi3", tWin::Import, "TPImportSaveSpClassesBtn", "TPImportLoadSpClassesBtn", ".tpi3", false,
     [] {
       // For the dolphin entry, 16,383 dolphins take 32,766 places, within the 32,767 the messages
       // name as an edit's limit. One more would need 32,768, so the rest of the 20,000 is
       // dropped.
       return std::vector<tEntry>{
           {tWin::Import, "TPImportSpClass1Edit", tHow::Type, "Phocoena phocoena, narrow band high freq",
            "Phocoena phocoena, narrow band high freq"},
           {tWin::Import, "TPImportSpClass2Edit", tHow::Type, " Orca ", " Orca "},
           {tWin::Import, "TPImportSpClass3Edit", tHow::Paste, "Harbour\r\nPorpoise", "HarbourPorpoise"},
           {tWin::Import, "TPImportSpClass4Edit", tHow::Type, "142", "142"},
           {tWin::Import, "TPImportSpClass5Edit", tHow::Type, "", ""},
           {tWin::Import, "ClassifierNameEdit", tHow::Paste, "Gr\u00f6\u00dfe \u00c5\u00c6 classifier",
            "Gr\u00f6\u00dfe \u00c5\u00c6 classifier"},
           // Whole letters only, as many as the box holds: a dolphin takes two of its places.
           {tWin::Import, "TPImportSpClass6Edit", tHow::Paste, ts::Dolphins(20'000), ts::Dolphins(16'383)},
       };
     },
     [](const std::string&) { return std::vector<std::string>{}; }},
};

// The round-trip tests on a 1280x720 screen. Their dialogs are recorded by HeadlessDialogs, which
// also hands out the files a test chooses.
class QtSettingsRoundTripTest : public ts::tQtProgramTest {
 protected:
  QtSettingsRoundTripTest() : tQtProgramTest(1280, 720) {}
  void SetUp() override {
    tQtProgramTest::SetUp();
    if (HasFatalFailure()) return;
    // The installed services own the dialogs. `said` is a plain pointer to them, good until
    // TearDown puts the Qt services back.
    said = &ScriptDialogs(std::make_unique<HeadlessDialogs>());
  }

  // Main leaves the switch and reaches the final return. The other windows come from their own
  // accessors.
  static Form& Window(tWin win) {
    switch (win) {
      case tWin::Main: break;
      case tWin::Trend: return *trends::PyraF;
      case tWin::Export: return *exports::TPexpForm();
      case tWin::Import: return *exports::ThirdPartyImportForm();
    }
    return *display::F;
  }
  // The window shown, and the page of the main window that holds the control.
  void Show(Form& form, const Control& c) {
    // For a control of the main window, this walks up its parents and shows every TabSheet on the
    // way, so a page nested in another page is reached too. Any other form is shown whole.
    // ts::Settle runs before the caller looks at the widget.
    if (&form == display::F) {
      for (const Control* p = &c; p; p = p->Parent())
        if (p->Kind() == "TabSheet") ts::ShowMenuPage(form, PageIndex(static_cast<const TabSheet&>(*p)));
    } else {
      form.Show();
    }
    ts::Settle();
  }
  // The index of the page in the main window's "pp" page control, as ShowMenuPage takes it.
  static int PageIndex(const TabSheet& page) { return display::F->Get<PageControl>("pp").IndexOf(&page); }
  // An entry as a user gives it: a click into the edit, then keys.
  void Enter(const tEntry& e) {
    // Types, pastes and keys all go to the QLineEdit, as a user's would. This exercises the
    // widget's own rules, such as dropped line breaks and length limits, and not just
    // Edit::SetText.
    Form& form = Window(e.Win);
    Edit& edit = form.Get<Edit>(e.Edit);
    Show(form, edit);
    auto* line = qobject_cast<QLineEdit*>(backend->WidgetOf(edit));
    ASSERT_NE(line, nullptr) << e.Edit;
    // A hidden or disabled box would not take keys, so stop here rather than report a wrong text.
    ASSERT_TRUE(line->isVisible() && line->isEnabled()) << e.Edit;
    Click(edit);
    switch (e.How) {
      case tHow::Type:
        // The first key takes the place of the whole text.
        QTest::keySequence(line, QKeySequence::SelectAll);
        // keyClicks with an empty string sends no key, so nothing would replace the selection.
        // Delete clears it instead.
        if (e.Input.empty()) QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, QString::fromStdString(e.Input));
        break;
      case tHow::Paste:
        // The paste reads the system clipboard, so a test that runs between these lines and
        // changes the clipboard would change the entry.
        QGuiApplication::clipboard()->setText(QString::fromStdString(e.Input));
        QTest::keySequence(line, QKeySequence::SelectAll);
        QTest::keySequence(line, QKeySequence::Paste);
        break;
      case tHow::Shorten:
        // End then Backspace removes the last character and keeps the rest of the existing text.
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, QString::fromStdString(e.Input));
        break;
    }
    ts::Settle();
    // Both the Edit and its widget are checked, so a text that reached only one of them fails
    // here.
    EXPECT_EQ(edit.Text(), e.Shown) << e.Edit;
    EXPECT_EQ(line->text().toStdString(), e.Shown) << e.Edit;
  }
  // The edit holds `shown`, and so does its widget once its window or page is shown.
  void ExpectShows(Form& form, const Edit& edit, const std::string& shown) {
    // The Edit's text is checked before its window or page is shown, so the loaded text must
    // already be there while the widget is hidden.
    EXPECT_EQ(edit.Text(), shown) << edit.Name();
    Show(form, edit);
    const auto* line = qobject_cast<QLineEdit*>(backend->WidgetOf(edit));
    ASSERT_NE(line, nullptr) << edit.Name();
    EXPECT_EQ(line->text().toStdString(), shown) << edit.Name();
  }
  // Clicks the named Button through its Click method inside RunEvent, not with the mouse.
  void ClickButton(tWin win, const char* name) {
    RunEvent([&] { Window(win).Get<Button>(name).Click(); });
  }

  // The scripted dialogs: files to choose, the answer to give, and the messages recorded.
  HeadlessDialogs* said = nullptr;
};

// The values that the edits put in force, beyond their texts.
struct tInForce {
  // The whole filter state, compared with its own operator==.
  files::tFilterState Filters;
  // Single numbers from the NBHF settings, the classifier settings and the export's silent gap.
  // InForce always lists them in the same order, so two snapshots compare element by element.
  std::vector<int32_t> Numbers;
  // The defaulted comparison checks Filters first, then Numbers.
  bool operator==(const tInForce&) const = default;
};

// Takes a copy of the global values the edits set, so the values typed before the save can be
// compared with those loaded after a restart.
tInForce InForce() {
  const files::tNBHFsettings& n = files::NBHFsettings;
  const classifier::tClassifierSettings& s = classifier::Settings;
  return {files::Filters,
          {n.NBHFtargetKHZ, n.NBHFminusRange, n.NBHFplusRange, n.NBHFtargetPkAt, n.NBHFtargetNcyc, n.NBHFloKHZ,
           n.NBHFhiKHZ, n.NBHFminKHZ, n.NBHFmaxKHZ, n.NBHFtrainMinKHZ, n.NBHFtrainMaxKHZ, s.TdaSPLmin, s.MinDOLkHz,
           s.NBHFboost, s.UpperTrnAvAmpForWUTS, exports::SilentGap}};
}

// One test per element of kFileKinds, named by the kind.
class QtSettingsRoundTrip : public QtSettingsRoundTripTest, public ::testing::WithParamInterface<tFileKind> {};

// Steps: unlock the edits, enter every entry and take a snapshot, then save to "mine". Start again
// and check that other values are in force. Load and compare the messages, every edit's text and
// the snapshot. Finally save again and compare the bytes.
TEST_P(QtSettingsRoundTrip, WhatABoxTakesLoadsBackAsItWasInAFreshWindow) {
  const tFileKind& kind = GetParam();
  const std::vector<tEntry> entries = kind.Entries();
  // The boxes that unlock edits, as a user ticks them.
  if (kind.Win == tWin::Trend) {
    // The exclude edits are enabled only once these boxes are ticked, and Enter asserts that each
    // edit is enabled.
    Show(*trends::PyraF, trends::PyraF->Get<CheckBox>("ApplyExclude1"));
    Click(trends::PyraF->Get<CheckBox>("ApplyExclude1"));
    Click(trends::PyraF->Get<CheckBox>("ApplyExclude2"));
    // The last metric, a user's own, takes its name.
    auto& metric = trends::PyraF->Get<RadioGroup>("TrendDataUnitRadioGp");
    // Count() - 1 is the index of the last item.
    RunEvent([&] { metric.SetItemIndex(metric.Items().Count() - 1); });
  }
  if (kind.Win == tWin::Import) {
    Form& f = *exports::ThirdPartyImportForm();
    Show(f, f);
    // Ticks TPImportSpClass1ChkBox to TPImportSpClass6ChkBox, so each of the six class edits is
    // enabled for Enter.
    for (int i = 1; i <= 6; ++i) Click(f.Get<CheckBox>("TPImportSpClass" + std::to_string(i) + "ChkBox"));
  }
  for (const tEntry& e : entries) Enter(e);
  // Saving after a failed entry would save texts other than the ones expected, so stop here.
  if (HasFailure()) return;
  const tInForce typed = InForce();

  const std::string path = (dir / (std::string("mine") + kind.Extension)).string();
  // The chosen name has no extension; the assertion below expects the save to add kind.Extension.
  said->ChooseFiles({(dir / "mine").string()});
  ClickButton(kind.Win, kind.Save);
  ASSERT_TRUE(std::filesystem::exists(path));
  const std::string bytes = ReadWholeFile(path);

  // Closes the file slots and builds a new window, so the load below starts from a window other
  // than the one typed into.
  StartAgain();
  if (kind.ValuesInForce) {
    // If the fresh window already held the typed values, the equality after the load would prove
    // nothing.
    EXPECT_NE(InForce(), typed) << "a fresh window has its own defaults in force";
  }
  // The trend, export and import windows are shown before their Load button is clicked.
  if (kind.Win != tWin::Main) Show(Window(kind.Win), Window(kind.Win));
  // Clears the entries and messages recorded so far, so only what the load says is compared. mrNo
  // is the answer to any question asked, such as the .vnf one.
  said->ClearRecords();
  said->ChooseFiles({path});
  said->DefaultAnswer = mrNo;
  ClickButton(kind.Win, kind.Load);
  EXPECT_EQ(said->Messages(), kind.LoadMessages(path));
  // Each edit is looked up in its own window, so a .pyr file's main-window filter edits are
  // checked on the main window.
  for (const tEntry& e : entries) ExpectShows(Window(e.Win), Window(e.Win).Get<Edit>(e.Edit), e.Shown);
  EXPECT_TRUE(InForce() == typed) << "the values in force";

  // Saved again, the file is the same.
  said->ChooseFiles({(dir / "again").string()});
  ClickButton(kind.Win, kind.Save);
  EXPECT_EQ(ReadWholeFile((dir / (std::string("again") + kind.Extension)).string()), bytes);
}

// Values that no box lets a user enter, in files written by hand: each refused with one message
// that names the file, the key and the default used, and the key after it loads.
TEST_F(QtSettingsRoundTripTest, WhatNoBoxTakesIsRefusedFromAFileOnceByName) {
  // The refusal messages name the highest allowed index. This reads it from the radio groups
  // rather than fixing it: with 5 periods the message would read "0 to 4".
  const int periods = display::F->Get<RadioGroup>("ExpPeriodRadioGp").Items().Count();
  const int groups = display::F->Get<RadioGroup>("ExpWhatRadioGp").Items().Count();
  // One hand-written file per case. It holds a refused value, then a key that sets After to "12",
  // which shows that the load went on past the refusal.
  const struct {
    tWin Win;
    const char* Load;
    const char* File;
    std::string Text;
    std::string Refused;
    const char* After;  // an edit of the main window or the file's own that the key after it sets to "12"
  } cases[] = {
      {tWin::Main, "LoadFilterSettingsBtn", "a.vnf", "[Train Filters]\r\nMarkFilterState=7\r\nmodal kHz Min=12\r\n",
       "[Train Filters] MarkFilterState: '7' is not one of 0 to 3; \"0\" is used instead", "MinTrainKHZedit"},
      {tWin::Main, "LoadFilterSettingsBtn", "b.vnf", "[Click Filters]\r\nkHz Min=" + kOver + "\r\nkHz Max=12\r\n",
       "[Click Filters] kHz Min: a value of 32768 characters is longer than its edit holds (32767); \"0\" is used "
       "instead",
       "MaxKHzEdit"},
      {tWin::Main, "LoadExportINIsettingsBtn", "d.vne", "[TALVO]\r\nMarkFilterState=-1\r\n[Train]\r\nminKHz=12\r\n",
       "[TALVO] MarkFilterState: '-1' is not one of 0 to 3; \"0\" is used instead", "MinTrainKHZedit"},
      {tWin::Main, "LoadExportINIsettingsBtn", "e.vne", "[Export]\r\nperiod=99\r\n[Click]\r\nmaxKHz=12\r\n",
       "[Export] period: '99' is not one of 0 to " + std::to_string(periods - 1) + "; \"2\" is used instead", "MaxKHzEdit"},
      {tWin::Main, "LoadExportINIsettingsBtn", "f.vne", "[Export]\r\ndata group=x\r\n[Click]\r\nmaxKHz=12\r\n",
       "[Export] data group: 'x' is not one of 0 to " + std::to_string(groups - 1) + "; \"0\" is used instead", "MaxKHzEdit"},
      {tWin::Main, "LoadExportINIsettingsBtn", "g.vne", "[EncSpN]\r\nSpN1=256\r\n[Train]\r\nminKHz=12\r\n",
       "[EncSpN] SpN1: '256' is not one of 0 to 255; \"0\" is used instead", "MinTrainKHZedit"},
      {tWin::Main, "LoadExportINIsettingsBtn", "h.vne", "[RAWwav]\r\nminIPI=" + kOver + "\r\nmaxIPI=12\r\n",
       "[RAWwav] minIPI: a value of 32768 characters is longer than its edit holds (32767); \"27\" is used instead",
       "MaxIPIforRawExportEdit"},
      {tWin::Main, "LoadExportINIsettingsBtn", "i.vne", "[Encounters]\r\nSilentGap=" + kOver + "\r\n[Click]\r\nmaxKHz=12\r\n",
       "[Encounters] SilentGap: a value of 32768 characters is longer than its edit holds (32767); \"10\" is used "
       "instead",
       "MaxKHzEdit"},
      {tWin::Trend, "LoadPYRAsettingsBtn", "j.pyr", "[Click Filters]\r\nkHz Min=" + kOver + "\r\nkHz Max=12\r\n",
       "[Click Filters] kHz Min: a value of 32768 characters is longer than its edit holds (32767); \"0\" is used "
       "instead",
       "MaxKHzEdit"},
      {tWin::Main, "LoadTrainClassifierSettingsBtn", "k.vnt",
       "[Click Train Detection]\r\nsensitivity level=" + kOver + "\r\nduration of n cycles=12\r\n",
       "[Click Train Detection] sensitivity level: a value of 32768 characters is longer than its edit holds (32767); "
       "\"0\" is used instead",
       "TdaNcycMinEdit"},
      {tWin::Main, "LoadTrainClassifierSettingsBtn", "l.vnt", "[Click Train Detection]\r\nMinsOFF=x\r\nduration of n cycles=12\r\n",
       "[Click Train Detection] MinsOFF: 'x' is not a valid integer value; \"0\" is used instead", "TdaNcycMinEdit"},
      {tWin::Main, "LoadTrainClassifierSettingsBtn", "m.vnt", "[Click Train Detection]\r\nMinsOFF=12\r\nduration of n cycles=12\r\n",
       "[Click Train Detection] MinsOFF: a value of 2 characters is longer than its edit holds (1); \"0\" is used instead",
       "TdaNcycMinEdit"},
      {tWin::Export, "LoadVN3FtrExportINIbtn", "n.tpe3", "[TP Edit boxes]\r\nSpecies String=YourSpLa\r\nMax Encounter Length=12\r\n",
       "[TP Edit boxes] Species String: a value of 8 characters is longer than its edit holds (6); \"YourSpLabel\" is used "
       "instead",
       "MaxMinsEncEdit"},
      {tWin::Import, "TPImportLoadSpClassesBtn", "o.tpi3",
       "[Species Classes]\r\nTPImportSpClass1Edit=" + kOver + "\r\nTPImportSpClass2Edit=12\r\n",
       "[Species Classes] TPImportSpClass1Edit: a value of 32768 characters is longer than its edit holds (32767); "
       "\"Sp1\" is used instead",
       "TPImportSpClass2Edit"},
      {tWin::Import, "TPImportLoadSpClassesBtn", "p.tpi3",
       "[Species Classes]\r\nTPImportSpClass2Edit=12\r\n[Classifier]\r\nClassifierNameEdit=" + kOver + "\r\n",
       "[Classifier] ClassifierNameEdit: a value of 32768 characters is longer than its edit holds (32767); \"Add your "
       "classifier name\" is used instead",
       "TPImportSpClass2Edit"},
  };
  // The cases share one window, with no restart between them, so each file loads into the state
  // left by the earlier ones.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const std::string path = (dir / c.File).string();
    WriteWholeFile(path, c.Text);
    said->ClearRecords();
    said->ChooseFiles({path});
    said->DefaultAnswer = mrNo;
    // Each load goes through its button, with the file chosen and mrNo as the answer to any
    // question.
    ClickButton(c.Win, c.Load);
    std::vector<std::string> refusals;
    // Only refusal messages are kept. Other messages, such as the .vnf question or "loaded", do
    // not count here.
    for (const std::string& m : said->Messages())
      if (m.starts_with("Not taken from ")) refusals.push_back(m);
    // Exactly one refusal per file: a header that names the path, then a line with the key, the
    // reason and the default used.
    EXPECT_EQ(refusals, std::vector<std::string>{"Not taken from " + path + ":\n" + c.Refused});
    // Find returns null when the case's window has no edit of that name; Get then takes it from
    // the main window.
    const Edit* after = Window(c.Win).Find<Edit>(c.After);
    EXPECT_EQ((after ? *after : display::F->Get<Edit>(c.After)).Text(), "12");
  }
}

// Settings files as an earlier version saved them, with what its boxes let a user type: long
// numbers, a classifier name and class names longer than a VN3 header keeps, a one-letter text in
// MinsOFF. Each loads in a fresh window as its boxes held it (the earlier writer trimmed blanks at
// the ends of a value), untold, but for what a box cannot hold by its own rule: MinsOFF takes one
// digit, and its message names it.
TEST_F(QtSettingsRoundTripTest, FilesAnEarlierVersionSavedLoadAsTheyWere) {
  // 39 zeros, so substr(1) + "3" below gives a text of 39 characters.
  const std::string zeros39(39, '0');
  // Texts the earlier files hold: Long("120") has 40 characters, and MinTrainKHZedit has 47 (45
  // zeros and "30"). The check after the loop expects these to load as 120 and 30.
  const std::vector<std::pair<const char*, std::string>> filters = {{"MinKHzEdit", Long("120")},
                                                                    {"MaxKHzEdit", "200"},
                                                                    {"MinNcycEdit", zeros39.substr(1) + "3"},
                                                                    {"MinTrainKHZedit", std::string(45, '0') + "30"},
                                                                    {"AngleFilterEdit", "x"}};
  // One stored file per case. Shown pairs each edit's name with the text expected in it, and
  // Messages gives the full list expected from the load.
  const struct {
    tWin Win;
    const char* Load;
    const char* File;
    std::vector<std::pair<const char*, std::string>> Shown;
    std::function<std::vector<std::string>(const std::string& path)> Messages;
  } cases[] = {
      {tWin::Main, "LoadFilterSettingsBtn", "filters.vnf", filters,
       [](const std::string&) { return std::vector<std::string>{"Do you wish to return to the saved display time?"}; }},
      {tWin::Main, "LoadExportINIsettingsBtn", "export.vne", [&] {
         // Runs at once: the filter texts plus the raw-export IPI and silent gap, without
         // AngleFilterEdit.
         auto shown = filters;
         shown.insert(shown.end(), {{"MinIPIforRawExportEdit", Long("28")},
                                    {"MaxIPIforRawExportEdit", Long("35")},
                                    {"SilentGapEdit", Long("15")}});
         std::erase_if(shown, [](const auto& e) { return e.first == std::string("AngleFilterEdit"); });
         return shown;
       }(),
       [](const std::string&) { return std::vector<std::string>{}; }},
      {tWin::Trend, "LoadPYRAsettingsBtn", "trend.pyr", filters,
       [](const std::string&) {
         return std::vector<std::string>{
             "Settings loaded. This includes the \"Filters +files\" tab and the species and quality check boxes on the "
             "main page."};
       }},
      {tWin::Main, "LoadTrainClassifierSettingsBtn", "classifier.vnt",
       {{"TNsensitivityEdit", Long("1")}, {"TdaNcycMinEdit", Long("12")}, {"TargetNBHFkHZedit", "130"}, {"TNMinsOFFedit", "0"}},
       [](const std::string& path) {
         // The refusal comes first, then the usual "loaded" message.
         return std::vector<std::string>{"Not taken from " + path +
                                             ":\n[Click Train Detection] MinsOFF: 'x' is not a valid integer value; "
                                             "\"0\" is used instead",
                                         path + " loaded"};
       }},
      {tWin::Import, "TPImportLoadSpClassesBtn", "classes.tpi3",
       {{"ClassifierNameEdit", "Gr\u00f6\u00dfe \u00c5\u00c6 classifier"},
        {"TPImportSpClass1Edit", "Phocoena phocoena, narrow band high freq"},
        {"TPImportSpClass2Edit", "Bottlenose"},
        {"TPImportSpClass3Edit", "142"},
        {"TPImportSpClass4Edit", "Delphinus delphis (common dolphin)"}},
       [](const std::string&) { return std::vector<std::string>{}; }},
  };
  // Unlike the refusal test, each case starts again, so every earlier file loads on a fresh
  // window.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const std::filesystem::path path = dir / c.File;
    // copy_file with default options fails when the target exists, so each case needs its own file
    // name.
    std::filesystem::copy_file(std::filesystem::path(VORN_SOURCE_DIR) / "tests/data/earlier-settings" / c.File, path);
    StartAgain();
    if (c.Win != tWin::Main) Show(Window(c.Win), Window(c.Win));
    said->ClearRecords();
    said->ChooseFiles({path.string()});
    said->DefaultAnswer = mrNo;
    ClickButton(c.Win, c.Load);
    EXPECT_EQ(said->Messages(), c.Messages(path.string()));
    for (const auto& [name, shown] : c.Shown) {
      // A name that the case's window lacks is looked up in the main window, and the widget of
      // that window is shown.
      const Edit* own = Window(c.Win).Find<Edit>(name);
      ExpectShows(own ? Window(c.Win) : *display::F, own ? *own : display::F->Get<Edit>(name), shown);
    }
    // Only the three filter cases have MinKHzEdit first. For them the long texts must also be in
    // force as numbers: the 40-character text as 120 and the 47-character text as 30.
    if (c.Shown.front().first == std::string("MinKHzEdit")) {
      EXPECT_EQ(files::Filters.MinKHz, 120);
      EXPECT_EQ(files::Filters.MinTrainKHZ, 30);
    }
  }

  // The loaded classes confirm under the loaded classifier's name.
  said->ClearRecords();
  // Relies on classes.tpi3 being the last case, so the import window still holds its classes and
  // classifier name.
  ClickButton(tWin::Import, "ImportClassesListBtn");
  // The list must be confirmed without any message.
  EXPECT_EQ(said->Messages(), std::vector<std::string>{});
  const StringList& memo = exports::ThirdPartyImportForm()->Get<Memo>("ThirdPartyImportMemo").Lines();
  // IndexOf returns -1 for a missing line. The memo is printed on failure.
  EXPECT_NE(memo.IndexOf("Species classifier set to: \"Gr\u00f6\u00dfe \u00c5\u00c6 classifier\""), -1) << memo.Text();
  // The count matches the four class names the .tpi3 case checks.
  EXPECT_NE(memo.IndexOf("4 defined species."), -1) << memo.Text();
}

// Each test of QtSettingsRoundTrip takes the kind's Name, such as "vnf" or "tpi3", as its suffix.
INSTANTIATE_TEST_SUITE_P(Files, QtSettingsRoundTrip, ::testing::ValuesIn(kFileKinds),
                         [](const ::testing::TestParamInfo<tFileKind>& info) { return info.param.Name; });

}  // namespace
