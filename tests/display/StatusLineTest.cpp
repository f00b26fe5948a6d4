// The status line after a screen, the warnings that the filters pass nothing, and a file's name as
// the exports write it; the slots are set by hand.

#include "MainWindowFixture.h"

#include "display/StatusLine.h"
#include "display/TimeUnits.h"

using namespace platform;
using namespace display;

namespace displaytest {
namespace {

class StatusLineTest : public DisplayWindowTest {
 protected:
  struct tSlot {
    int FN;
    files::TFileType Type;
    const char* Name;
    int32_t Clicks;
    bool TimeErrors = false;
    bool InPlay = true;
  };
  void SetSlots(const std::vector<tSlot>& slots) {
    for (int FN = 1; FN <= 6; ++FN) files::ResetFileSlot(FN);
    for (const tSlot& s : slots) {
      files::TFileRec& f = files::Fs[s.FN];
      f.Open = true;
      f.FileType = s.Type;
      f.ShortName = s.Name;
      f.ClicksInThisScreen = s.Clicks;
      f.TimeErrorsPresent = s.TimeErrors;
      f.InPlay = s.InPlay;
    }
  }
  std::string Caption(const char* label) { return C<Label>(label).Caption(); }
};

TEST_F(StatusLineTest, TheStatusLineAfterAScreen) {
  using files::ftVN1;
  using files::ftVN3;
  const std::string noSeekHint =
      " No SEEK File selected - see 'Seek in file' below this. When a SEEK file is selected the display can "
      "automatically move to the next screen that has clicks that pass the current filter setings -          No "
      "SEEK file selected";
  struct Case {
    const char* what;
    std::vector<tSlot> slots;
    int seek;
    TDisplayTimeUnit unit;
    std::string counts;
    std::string position;  // DataPosnLbl
    std::string hint;      // MenuLbl
    std::vector<bool> flagsAfter;  // TimeErrorsPresent of slots 1, 2, 3 afterwards
    bool mismatch = false;
  } const cases[] = {
      {"a repeated file is counted once",
       {{1, ftVN1, "a.VN1", 12345}, {2, ftVN1, "a.VN1", 12345}, {3, ftVN3, "a.VN3", 7}},
       1, td1Ms, "Clicks shown:   f1: 12,345 ;  f3: 7", "", "", {false, false, false}},
      {"File 1 keeps its time-error flag, the others are told once",
       {{1, ftVN3, "a.VN3", 1, true}, {2, ftVN3, "b.VN3", 2, true}, {3, ftVN3, "b.VN3", 2, true}},
       1, td1Ms, "Clicks shown:   f1: 1;  f2: 2; File1 time error; File2 time error", "", "", {true, false, true}},
      {"the end of the data", {{1, ftVN3, "a.VN3", 0, false, false}}, 0, td1Ms, "Clicks shown:   f1: 0",
       "END OF DATA  ", "", {false, false, false}},
      {"no seek file, clicks shown", {{2, ftVN3, "b.VN3", 4}}, 0, td1Ms,
       "Clicks shown: ;  f2: 4    No Seek File selected.", "", "", {false, false, false}},
      {"no seek file and no clicks", {{1, ftVN3, "a.VN3", 0}}, 0, td1Ms,
       "Clicks shown:   f1: 0    No Seek File selected.", "", noSeekHint, {false, false, false}},
      {"no seek file at a minute unit", {{1, ftVN3, "a.VN3", 0}}, 0, td30Mins, "Clicks shown:   f1: 0", "", "",
       {false, false, false}},
      {"a VN1 file in slots 1 and 3 that differ", {{1, ftVN1, "a.VN1", 10}, {3, ftVN1, "a.VN1", 9}}, 1, td1Ms,
       "Clicks shown:   f1: 10;  f3: 9", "", "", {false, false, false}, true},
      {"the same at a minute unit", {{1, ftVN1, "a.VN1", 10}, {3, ftVN1, "a.VN1", 9}}, 1, td30Mins,
       "Clicks shown:   f1: 10;  f3: 9", "", "", {false, false, false}},
  };
  for (const Case& c : cases) {
    SetSlots(c.slots);
    files::SeekFN = c.seek;
    DisplayTimeUnit = c.unit;
    C<Label>("DataPosnLbl").SetCaption("12:00:01");
    C<Label>("MenuLbl").SetCaption("");
    env.dialogs.ClearRecords();
    ShowScreenStatus();
    EXPECT_EQ(Caption("ClickCountLbl"), c.counts) << c.what;
    EXPECT_EQ(Caption("DataPosnLbl"), c.position) << c.what;
    EXPECT_EQ(Caption("MenuLbl"), c.hint) << c.what;
    for (int FN = 1; FN <= 3; ++FN) EXPECT_EQ(files::Fs[FN].TimeErrorsPresent, c.flagsAfter[FN - 1]) << c.what << FN;
    const std::vector<std::string> notices =
        c.mismatch ? std::vector<std::string>{"If there is a mismatch between VN1 and VN3 data,\r\ncheck 'RefreshMaps' on "
                                              "the Filters & Files page and reopen the files."}
                   : std::vector<std::string>{};
    EXPECT_EQ(env.dialogs.Messages(), notices) << c.what;
    // The count stands left of the screen's end time.
    const Label& count = C<Label>("ClickCountLbl");
    EXPECT_EQ(count.Left() + count.Width() + 20, C<Label>("ScreenEndTimeLbl").Left()) << c.what;
  }
  files::SeekFN = 0;
}

TEST_F(StatusLineTest, WarningsThatTheFiltersPassNothing) {
  struct Case {
    std::vector<tSlot> slots;
    bool trainsBlocked, clicksBlocked;
    std::vector<std::pair<int, std::string>> notices;
  } const cases[] = {
      {{{1, files::ftVN3, "a.VN3", 0}}, true, true,
       {{1000, "Current filters will exclude all trains"}, {4000, "Current filters will exclude all clicks"}}},
      {{{1, files::ftLK2, "a.LK2", 0}}, true, false, {}},
      {{{1, files::ftLK3, "a.LK3", 0}}, true, false, {{1000, "Current filters will exclude all trains"}}},
      {{{1, files::ftVN1, "a.VN1", 0}}, false, true, {{4000, "Current filters will exclude all clicks"}}},
      {{}, true, true, {}},
  };
  for (const Case& c : cases) {
    SetSlots(c.slots);
    files::NofOpenFiles = static_cast<int>(c.slots.size());
    TrainFiltersBlockAll = c.trainsBlocked;
    ClickFiltersBlockAll = c.clicksBlocked;
    env.dialogs.ClearRecords();
    WarnFiltersExcludeAll();
    std::vector<std::pair<int, std::string>> shown;
    for (const auto& r : env.dialogs.Records()) shown.push_back({r.Ms, r.Text});
    EXPECT_EQ(shown, c.notices);
  }
  TrainFiltersBlockAll = ClickFiltersBlockAll = false;
}

TEST_F(StatusLineTest, AFilesNameAsTheExportsWriteIt) {
  files::TFileRec& f = files::Fs[2];
  f.ShortName = "Harbour mouth 2024.VN3";
  f.Name = "/data/site/Harbour mouth 2024.VN3";
  f.YEBset.SiteCodeText = "HM1";
  struct Case {
    bool clipped, siteCode, fullName;
    std::string name;
  } const cases[] = {
      {false, false, false, "Harbour mouth 2024.VN3"}, {true, false, true, "Harbour mou"},
      {false, true, true, "HM1"},                        {false, false, true, "/data/site/Harbour mouth 2024.VN3"},
  };
  for (const Case& c : cases) {
    C<CheckBox>("UseClippedFileNames").SetChecked(c.clipped);
    C<CheckBox>("UseSiteCodeOnly").SetChecked(c.siteCode);
    C<CheckBox>("FullFileName").SetChecked(c.fullName);
    EXPECT_EQ(FileDisplayName(2), c.name);
  }
  EXPECT_EQ(C<CheckBox>("FullFileName").Caption(), "full file name");
}

}  // namespace
}  // namespace displaytest
