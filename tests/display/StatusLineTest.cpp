// The status line after a screen, the warnings that the filters pass nothing, and a file's name as
// the exports write it; the slots are set by hand.

#include "MainWindowFixture.h"

#include "display/ActivityLabel.h"
#include "display/StatusLine.h"
#include "display/TimeUnits.h"
#include "files/TextHelpers.h"
#include "platform/Canvas.h"

using namespace platform;
using namespace display;

namespace displaytest {
namespace {

// These tests run on a created display window, with each slot's fields set by hand instead of read
// from an opened file.
class StatusLineTest : public DisplayWindowTest {
 protected:
  // One open slot: its number, type, short name, count of clicks on the screen, time-error flag,
  // and whether it is still in play.
  struct tSlot {
    int FN;
    files::TFileType Type;
    const char* Name;
    int32_t Clicks;
    bool TimeErrors = false;
    bool InPlay = true;
  };
  // Every slot is reset first, so slots left over from an earlier case do not show.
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
  // A slot with the same name as the slot before it is left out of the counts. A slot out of play
  // puts "END OF DATA  " in the pointer label. With no seek file at a click unit, the counts gain
  // " No Seek File selected.", and with no clicks the menu label also gets the long hint.
  struct Case {
    const char* what;
    std::vector<tSlot> slots;
    int seek;
    TDisplayTimeUnit unit;
    std::string counts;
    std::string position;  // DataPosnLbl
    std::string hint;      // MenuLbl
    std::vector<bool> flagsAfter;  // TimeErrorsPresent of slots 1, 2, 3 afterwards
    // This is set only where a VN1 file in slots 1 and 3, with different counts, is shown at a
    // click unit. The same slots at a minute unit give no notice.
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
    // The pointer label starts with a time, so each case shows whether ShowScreenStatus clears
    // that text or replaces it.
    C<Label>("DataPosnLbl").SetCaption("12:00:01");
    C<Label>("MenuLbl").SetCaption("");
    env.dialogs.ClearRecords();
    ShowScreenStatus();
    EXPECT_EQ(Caption("ClickCountLbl"), c.counts) << c.what;
    EXPECT_EQ(Caption("DataPosnLbl"), c.position) << c.what;
    EXPECT_EQ(Caption("MenuLbl"), c.hint) << c.what;
    // In the time-error case, slot 1 keeps its flag and slot 2 has it cleared once it is reported.
    // Slot 3, left out as a repeat, keeps its flag.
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
  // Restores the no-seek-file setting for the tests that follow.
  files::SeekFN = 0;
}

// Six busy files in a window of 1280 x 720 with the panels shown, whose counts need more than the
// room right of the pointer label's box: the counts take the room up to the pointer's text, or up
// to the screen's start time while the pointer label is empty, and show whole.
TEST_F(StatusLineTest, TheCountsTakeTheFreeRoomLeftOfThem) {
  // A low 1280 x 720 window leaves too little room for six long counts at their usual place.
  Create(1280, 720);
  std::vector<tSlot> six;
  for (int FN = 1; FN <= 6; ++FN) six.push_back({FN, files::ftVN3, "", 1'827'392});
  // The names alternate, so no slot repeats the name of the slot before it and all six counts
  // appear.
  for (int FN = 1; FN <= 6; ++FN) six[FN - 1].Name = FN % 2 ? "a.VN3" : "b.VN3";
  files::SeekFN = 1;
  DisplayTimeUnit = tdHours;
  const std::string whole = "Clicks shown:   f1: 1,827,392 ;  f2: 1,827,392 ;  f3: 1,827,392 ;  f4: 1,827,392 ;  "
                            "f5: 1,827,392 ;  f6: 1,827,392 ";
  const Label& count = C<Label>("ClickCountLbl");
  const Label& start = C<Label>("ScreenStartTimeLbl");
  const Label& pointer = C<Label>("DataPosnLbl");
  const Label& end = C<Label>("ScreenEndTimeLbl");
  // The first pass keeps the slots in play. The second takes them out of play, so the pointer
  // label holds "END OF DATA  ".
  for (const bool inPlay : {true, false}) {
    SCOPED_TRACE(inPlay ? "the pointer label empty" : "the end of the data");
    for (tSlot& s : six) s.InPlay = inPlay;
    SetSlots(six);
    ShowScreenStatus();
    EXPECT_EQ(count.Caption(), whole);
    // The hint holds the whole text whether or not the caption is cut.
    EXPECT_EQ(count.Hint(), whole);
    EXPECT_GE(count.Width(), CaptionTextWidth(count, whole)) << "the label holds its whole text";
    EXPECT_EQ(count.Left() + count.Width() + 20, end.Left());
    // The font may shrink to fit, but not below the smallest legible size for that font.
    EXPECT_GE(count.GetFont().PixelSize, platform::SmallestLegiblePixelSize(count.GetFont()));
    if (inPlay) {
      EXPECT_EQ(pointer.Width(), 0) << "an empty pointer label takes no room";
      // The counts keep at least 10 px clear of the start-time label.
      EXPECT_GE(count.Left(), start.Left() + start.Width() + 10);
    } else {
      EXPECT_EQ(pointer.Caption(), "END OF DATA  ");
      EXPECT_GE(pointer.Width(), CaptionTextWidth(pointer, pointer.Caption()));
      EXPECT_GE(count.Left(), pointer.Left() + pointer.Width() + 10) << "the pointer's text limits the room";
    }
  }
  // A text that the pointer label takes later narrows the room: the counts that no longer fit end
  // in "...", and none of them is cut.
  C<Label>("DataPosnLbl").SetCaption("/data/a long folder name/of a file.VN1 is too small to hold any data");
  // After the pointer text grows, the counts still keep 10 px clear of it.
  EXPECT_GE(count.Left(), pointer.Left() + pointer.Width() + 10);
  EXPECT_EQ(count.Hint(), whole);
  EXPECT_NE(count.Caption(), whole);
  // The caption without its final ";  ..." is a prefix of the whole text, so only whole counts are
  // kept.
  EXPECT_EQ(whole.rfind(count.Caption().substr(0, count.Caption().size() - 6), 0), 0u) << count.Caption();
  EXPECT_EQ(count.Caption().substr(count.Caption().size() - 6), ";  ...");
  files::SeekFN = 0;
}

// A room too narrow for every count even at the smallest legible size: as many whole counts as fit,
// then "..."; the hint holds the whole text.
TEST_F(StatusLineTest, CountsThatDoNotFitEndInDots) {
  std::vector<tSlot> six;
  // All six slots are out of play and have time errors, so the whole text also lists six time
  // errors and the pointer label shows "END OF DATA  ".
  for (int FN = 1; FN <= 6; ++FN) six.push_back({FN, files::ftVN3, FN % 2 ? "a.VN3" : "b.VN3", 12'345'678, true, false});
  const std::string counts[] = {"Clicks shown: ",     "  f1: 12,345,678 ", ";  f2: 12,345,678 ", ";  f3: 12,345,678 ",
                                ";  f4: 12,345,678 ", ";  f5: 12,345,678 ", ";  f6: 12,345,678 "};
  std::string whole;
  for (const std::string& c : counts) whole += c;
  for (int FN = 1; FN <= 6; ++FN) whole += "; File" + std::to_string(FN) + " time error";
  const std::string threeCounts = counts[0] + counts[1] + counts[2] + counts[3];
  Label& count = C<Label>("ClickCountLbl");
  Label& end = C<Label>("ScreenEndTimeLbl");
  const Label& pointer = C<Label>("DataPosnLbl");
  platform::Font smallest = end.GetFont();
  smallest.PixelSize = platform::SmallestLegiblePixelSize(smallest);
  // The width a text needs at the smallest size, plus 4 px.
  const auto needs = [&](const std::string& text) { return CaptionTextWidth(smallest, text) + 4; };
  // The room shrinks in steps. At exactly the width of the whole text, it all shows. One px less
  // drops only the last time error. One px less than three counts with dots loses the third count.
  // Below the width of "..." nothing shows.
  struct Case {
    int room;
    std::string shown;
  } const cases[] = {
      {needs(whole), whole},
      {needs(whole) - 1, whole.substr(0, whole.rfind("; File6")) + ";  ..."},
      {needs(threeCounts + ";  ..."), threeCounts + ";  ..."},
      {needs(threeCounts + ";  ...") - 1, counts[0] + counts[1] + counts[2] + ";  ..."},
      {needs("Clicks shown: ..."), "Clicks shown: ..."},
      {needs("..."), "..."},
      {needs("...") - 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    SetSlots(six);
    files::SeekFN = 1;
    DisplayTimeUnit = td1Ms;
    C<Label>("DataPosnLbl").SetCaption("");  // "END OF DATA  " from the screen before
    // The end label is placed so that the space between the end of "END OF DATA  " plus 10 px and
    // the end label less its 20 px gap is exactly c.room.
    end.SetLeft(pointer.Left() + CaptionTextWidth(pointer, "END OF DATA  ") + 10 + c.room + 20);
    ShowScreenStatus();
    EXPECT_EQ(count.Caption(), c.shown);
    EXPECT_EQ(count.Hint(), whole);
    // Every case is narrow enough that the smallest font is used.
    EXPECT_EQ(count.GetFont().PixelSize, smallest.PixelSize);
    EXPECT_GE(count.Left(), pointer.Left() + pointer.Width() + 10);
    EXPECT_EQ(count.Left() + count.Width() + 20, end.Left());
  }
  files::SeekFN = 0;
}

// Train notices last 1000 ms and click notices 4000 ms. An LK2 file gets no train notice even
// though trains are blocked, while an LK3 file does. No open slot means no notice at all.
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
    // The count of open files follows the slots set, so the empty case has none open.
    files::NofOpenFiles = static_cast<int>(c.slots.size());
    TrainFiltersBlockAll = c.trainsBlocked;
    ClickFiltersBlockAll = c.clicksBlocked;
    env.dialogs.ClearRecords();
    WarnFiltersExcludeAll();
    std::vector<std::pair<int, std::string>> shown;
    for (const auto& r : env.dialogs.Records()) shown.push_back({r.Ms, r.Text});
    EXPECT_EQ(shown, c.notices);
  }
  // Both flags are cleared for later tests.
  TrainFiltersBlockAll = ClickFiltersBlockAll = false;
}

TEST_F(StatusLineTest, AFilesNameAsTheExportsWriteIt) {
  // Slot 2's names and site code differ, so each check-box setting gives a distinct result.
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
  // A clipped name takes the first 11 characters and wins over the full name. The site code also
  // wins over the full name. The full name alone gives the path, and with none checked the short
  // name is used.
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
