// Minute screens of small files built for each case, painted on a recording canvas: the columns
// of each band, logging minutes, class stacks, the slots a column passes over, a repeated slot,
// tides, a stop, the values each band has decoded and the end record met while playing.

#include "MainWindowFixture.h"

#include "display/Colours.h"
#include "display/DisplayOptions.h"
#include "display/MinuteColumns.h"
#include "display/MinuteScreen.h"
#include "display/Navigation.h"
#include "display/TimeUnits.h"
#include "display/ValuesNeeded.h"
#include "display/YScales.h"
#include "files/RecordStream.h"
#include "files/SpeciesTable.h"
#include "support/ClickTrains.h"
#include "support/LkFileBuilder.h"
#include "TestFolder.h"

using namespace platform;
using namespace display;
using files::Fs;
using files::TYaxisType;
namespace ts = testsupport;

namespace displaytest {
namespace {

// One filled rectangle as the recording canvas saw it: box and brush colour. The defaulted
// equality lets whole vectors of fills be compared in one EXPECT_EQ, and PrintTo makes a failing
// comparison print each fill as left,top-right,bottom and a hex colour instead of raw bytes.
struct tFill {
  Rect Box;
  Color Colour;
  bool operator==(const tFill&) const = default;
  friend void PrintTo(const tFill& f, std::ostream* os) {
    *os << f.Box.Left << "," << f.Box.Top << "-" << f.Box.Right << "," << f.Box.Bottom << " #" << std::hex << f.Colour.rgb;
  }
};

// Short names for the two logging flags so the case tables below stay one line per case.
constexpr uint8_t P = ts::VnMinuteFlag::PriorMinON;
constexpr uint8_t Fo = ts::VnMinuteFlag::FollowingMinON;

// `count` clicks of `khz` from a second into the minute, 50 ms apart.
std::vector<ts::LkClick> LkRun(int count, uint8_t khz) {
  std::vector<ts::LkClick> clicks;
  // Ticks step by 10'000 from 200'000, so LkRun(3, 130) gives ticks 200000, 210000 and 220000, all
  // at 130 kHz.
  for (int i = 0; i < count; ++i) clicks.push_back({.Tick = 200'000 + 10'000 * i, .KHZ = khz});
  return clicks;
}

std::vector<ts::VnClick> VnRun(int count, int khz = 130) {
  std::vector<ts::VnClick> clicks;
  // Same tick layout as LkRun; every click gets the same further arguments, so clicks differ only
  // in time and kHz.
  for (int i = 0; i < count; ++i) clicks.push_back(ts::ClickAt(200'000 + 10'000 * i, khz, 12, 60));
  return clicks;
}

// A VN1 file whose minutes keep the logging flags written (the opener does not derive them).
ts::VnFile Vn1(std::vector<ts::VnMinute> minutes) {
  ts::VnFile f;
  f.Header.FollowingMinValsSet = true;
  // The minutes are moved in, so the caller's vector is left empty after the call.
  f.Minutes = std::move(minutes);
  return f;
}

// Each test opens files it has just written into numbered slots of the global Fs table, paints
// through the window's recording canvas and reads back the primitives. Slots are global, so every
// test leaves them closed at teardown.
class MinuteScreenTest : public DisplayWindowTest {
 protected:
  void SetUp() override {
    DisplayWindowTest::SetUp();
    // rec must point at the canvas the window paints on; a test that swaps the canvas has to reset
    // it.
    rec = &Record();
    SkipRawFileRedraw = false;  // a global of its box, which a window made anew leaves as it was
  }
  void TearDown() override {
    // Slots are closed before the base teardown so no file is left open for the next test.
    files::CloseAllFileSlots();
    DisplayWindowTest::TearDown();
  }
  std::filesystem::path Path(const std::string& name) {
    // The folder is made the first time a test asks for a path, so tests that write no file make
    // no folder.
    if (dir.empty()) {
      dir = testsupport::TestFolderPath("vorn-minutes-");
      std::filesystem::create_directories(dir);
    }
    return dir / name;
  }
  void OpenPath(int FN, const std::filesystem::path& path, TYaxisType band) {
    // These ASSERTs return only from this helper, not from the calling test, which then goes on
    // with a slot that may not be open.
    ASSERT_TRUE(files::OpenFileInSlot(path.string(), FN, false));
    ASSERT_TRUE(Fs[FN].Open) << path;
    // The band is set after opening, so it overrides whatever band the opener chose.
    Fs[FN].FileYaxisType = band;
  }
  void OpenVn(int FN, const std::string& name, const ts::VnFile& file, TYaxisType band) {
    OpenPath(FN, ts::WriteVnFile(Path(name), file).DataPath, band);
  }
  void OpenLk(int FN, const std::string& name, const ts::LkFile& file, TYaxisType band) {
    OpenPath(FN, ts::WriteLkFile(Path(name), file).DataPath, band);
  }
  // One screen as "show next screen" paints it from minute `start`.
  void Show(TDisplayTimeUnit u, int32_t start = ts::kDefaultStart) {
    // The unit is set first because the span of a screen, and so its columns, depend on it.
    Unit(u);
    files::GoToTimeInAllFiles(start, 0);
    // The screen is painted from ScreenEndTime, so setting it to the start makes this screen begin
    // at minute `start`; after painting it holds the start of the following screen.
    files::ScreenEndTime = {start, 0};
    DrawMinuteScreen(&C<Button>("GoOnBtn"));
  }
  // What was filled in column c of slot FN's band.
  std::vector<tFill> ColumnFills(int FN, int column) const {
    // Columns are 3 pixels wide from DisplayLeft: column 2 starts at DisplayLeft + 6.
    const int x0 = DisplayLeft + 3 * column;
    std::vector<tFill> fills;
    // Only fills exactly one column wide at x0 and lying within the band (3 pixels above its top
    // to 1 below its bottom) are kept, so other bands and wider fills in the same x range are left
    // out; the painting order is kept.
    for (const Primitive& p : rec->Primitives())
      if (p.Kind == Primitive::Op::FillRect && p.Box.Left == x0 && p.Box.Right == x0 + 3 &&
          p.Box.Top >= Fs[FN].FileYTop - 3 && p.Box.Bottom <= Fs[FN].FileYbottom + 1)
        fills.push_back({p.Box, p.Brush.Color});
    return fills;
  }
  // The fill of a column painted from its band's bottom line up to height h.
  tFill Part(int FN, int column, int from, int to, Color c) const {
    const int x0 = DisplayLeft + 3 * column, bottom = Fs[FN].FileYbottom;
    // Heights count up from the bottom line, so from 20 to 30 with a bottom line at 500 gives the
    // box 470..480.
    return {{x0, bottom - to, x0 + 3, bottom - from}, c};
  }
  // A whole column in one colour: background or no logging.
  tFill Whole(int FN, int column, int height, Color c) const {
    const int x0 = DisplayLeft + 3 * column, bottom = Fs[FN].FileYbottom;
    // Unlike Part, the box reaches one pixel below the bottom line (bottom + 1); that extra row is
    // how tests tell a whole-column fill from a value bar.
    return {{x0, bottom - height, x0 + 3, bottom + 1}, c};
  }
  bool Painted(int FN, int column) const { return !ColumnFills(FN, column).empty(); }

  RecordingCanvas* rec = nullptr;
};

// Five LK minutes on a kHz band, worked out by hand: 100 clicks at 130 kHz fill the full band
// height in that kHz colour, 5 clicks or none leave the background, and minutes that did not log
// are filled in Rgb(4, 4, 4).
TEST_F(MinuteScreenTest, ColumnsWorkedByHand) {
  ts::LkFile f;
  f.Minutes.resize(5);
  f.Minutes[0].Items = ts::LkItems(LkRun(100, 130));
  f.Minutes[1].Items = ts::LkItems(LkRun(5, 130));
  f.Minutes[4].Record.AngleN = 200;  // outside the switch angles: minute 3 did not log
  OpenLk(1, "hand.LK1", f, files::tyAvFreq);
  Show(td1Min);
  const int H = BandHeight;
  EXPECT_EQ(ColumnFills(1, 0), (std::vector<tFill>{Part(1, 0, 0, H, files::KhzColours[130])}));
  EXPECT_EQ(ColumnFills(1, 1), (std::vector<tFill>{Whole(1, 1, H, clBlack)}));  // 5 clicks
  EXPECT_EQ(ColumnFills(1, 2), (std::vector<tFill>{Whole(1, 2, H, clBlack)}));  // logging, no clicks
  // Columns 3 and 4 both get the no-logging fill over the whole height.
  for (int column : {3, 4}) EXPECT_EQ(ColumnFills(1, column), (std::vector<tFill>{Whole(1, column, H, Rgb(4, 4, 4))}));
  EXPECT_FALSE(Painted(1, 5));  // the file has ended
  // 100 clicks in minute 0 plus 5 in minute 1.
  EXPECT_EQ(Fs[1].ClicksInThisScreen, 105);
  EXPECT_FALSE(files::MinuteScreenPainting);
  EXPECT_TRUE(files::ScreenDrawn);
  EXPECT_EQ(MinuteScreenStart, (files::tRecTime{ts::kDefaultStart, 0}));
  // The end of the screen moves on by one screen span from the start.
  EXPECT_EQ(files::ScreenEndTime, (files::tRecTime{ts::kDefaultStart + ScreenSpan.Mn, 0}));
}

// CollectColumn is called directly on a column of three minutes so MinutesOn can be checked
// against the flags and clicks of each minute, including a minute just outside the column.
TEST_F(MinuteScreenTest, LoggingMinutesFromPriorAndFollowingFlags) {
  struct Case {
    const char* what;
    // flags and clicks are per minute 0..4; minutesOn is how many of minutes 0..2 count as
    // logging.
    std::vector<uint8_t> flags;  // minutes 0..4; the column holds minutes 0..2
    std::vector<int> clicks;
    int minutesOn;
  } const cases[] = {
      {"every minute on", {P | Fo, P | Fo, P | Fo, P | Fo, P | Fo}, {0, 0, 0, 0, 0}, 3},
      {"nothing logged", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0},
      {"each minute told by the next one's prior flag", {P, P, P, P, P}, {0, 0, 0, 0, 0}, 3},
      {"a minute with clicks", {0, 0, 0, 0, 0}, {0, 6, 0, 0, 0}, 1},
      {"clicks in the column's last minute", {0, 0, 0, 0, 0}, {0, 0, 3, 0, 0}, 1},
      {"the first minute's own flag", {P | Fo, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 1},
      {"following, then prior", {Fo, 0, P, 0, 0}, {0, 0, 0, 0, 0}, 2},
      {"the minute after the column", {0, 0, 0, P, 0}, {0, 0, 0, 0, 0}, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::vector<ts::VnMinute> minutes(5);
    for (int i = 0; i < 5; ++i) {
      minutes[i].Record.Flags = c.flags[i];
      minutes[i].Items = ts::Items(VnRun(c.clicks[i]));
    }
    // Each case writes a file of its own name into the same folder, then opens it in slot 1.
    OpenVn(1, "flags" + std::to_string(++n) + ".VN1", Vn1(minutes), files::tyAvFreq);
    files::GoToTimeInFile(1, ts::kDefaultStart, 0);
    // The column globals are reset before each case so the totals of the previous case do not add
    // in.
    MinuteOptions = {};
    MinuteColumn = {};
    // The column ends at start + 3, so it covers minutes 0, 1 and 2.
    MinuteColumn.ColumnEndMin = ts::kDefaultStart + 3;
    MinuteColumn.UsableBandHeight = BandHeight;
    // Accumulators are cleared for slot 1 before collecting, as the screen painter would do for
    // each column.
    ResetColumnAccumulators(1);
    CollectColumn(1);
    EXPECT_EQ(MinuteColumn.MinutesOn, c.minutesOn) << c.what;
    // All three minutes are counted whatever their flags, so MinutesOn can be compared to a fixed
    // denominator.
    EXPECT_EQ(MinuteColumn.MinutesCounted, 3) << c.what;
    EXPECT_EQ(Fs[1].NrTime.Mn, ts::kDefaultStart + 3) << c.what << ": the next column's minute stays current";
    // Slot 1 is freed so the next case can open its file there.
    files::CloseFileSlot(1);
  }
}

// A minute of four trains: 20 clicks of quality 3 NBHF, 10 of quality 2 dolphin (encounter species
// code 7), 1 of quality 1 sonar and 6 of quality 0 unclassed (code 9).
ts::VnFile TrainMinuteFile() {
  // Per train: number of clicks, quality class, species class and encounter species code.
  struct tTrain {
    int count;
    uint8_t qn, spClass, encSpN;
  } const trains[] = {{20, 3, 0, 0}, {10, 2, 1, 7}, {1, 1, 3, 0}, {6, 0, 2, 9}};
  // A VN3 file of three minutes, all logging; every train goes into minute 0.
  ts::VnFile f{.Type = ts::VnType::VN3};
  f.Header.FollowingMinValsSet = true;
  f.Minutes.resize(3);
  for (ts::VnMinute& m : f.Minutes) m.Record.Flags = P | Fo;
  uint8_t number = 0;
  for (const tTrain& t : trains) {
    // Trains start 800'000 ticks apart (200000, 1000000, 1800000, 2600000) so none overlap; train
    // numbers run 1 to 4.
    const auto clicks = ts::PorpoiseTrain({.StartTick = 200'000 + 800'000 * number, .Count = t.count});
    ts::VnTrainRecord r = ts::TrainRecordFor(clicks, ++number, t.spClass);
    // Quality and encounter code are set after building the record, overriding what TrainRecordFor
    // wrote.
    r.Qn = t.qn;
    r.EncSpN = t.encSpN;
    const auto items = ts::Items(ts::AsTrain(clicks, r));
    // Trains are appended to minute 0 in table order.
    f.Minutes[0].Items.insert(f.Minutes[0].Items.end(), items.begin(), items.end());
  }
  return f;
}

// Each stack is checked part by part: heights are cumulative click counts at one pixel per click,
// in a column of one logging minute.
TEST_F(MinuteScreenTest, ClassStacksOfClicksPerLoggingMinute) {
  OpenVn(1, "trains.VN3", TrainMinuteFile(), files::tyQClass);
  files::Filters.IgnoreFilters = true;
  C<Edit>("CountYscaleMaxEdit").SetText(std::to_string(BandHeight));  // one pixel per click a minute
  // Local species slots 1 and 2 get encounter codes 7 and 9 with colours unique in this test, so
  // their parts can be told apart by colour.
  files::LocalSp[1].EncSpByte = 7;
  files::LocalSp[1].Colour = Rgb(1, 2, 3);
  files::LocalSp[2].EncSpByte = 9;
  files::LocalSp[2].Colour = Rgb(4, 5, 6);
  const Color gray = clGray, q2 = Rgb(200, 200, 15), q3 = files::KhzColours[30];
  struct Case {
    const char* what;
    TYaxisType band;
    bool encounterSpecies;
    std::vector<tFill> parts;  // heights worked by hand: cumulative clicks of 1 logging minute
  } const cases[] = {
      // Classes 3, 2, 1, 0; the lone quality-1 click counts but is not stacked.
      {"quality", files::tyQClass, false, {Part(1, 0, 0, 20, q3), Part(1, 0, 20, 30, q2), Part(1, 0, 30, 37, gray)}},
      {"species", files::tySpClass, false,
       {Part(1, 0, 0, 20, Rgb(93, 30, 255)), Part(1, 0, 20, 30, Rgb(225, 140, 0)), Part(1, 0, 30, 36, clSilver)}},
      // Encounter species: code 0 (21 clicks), the slot of code 7, the slot of code 9.
      {"encounter species", files::tySpClass, true,
       {Part(1, 0, 0, 21, Rgb(150, 150, 150)), Part(1, 0, 21, 31, Rgb(1, 2, 3)), Part(1, 0, 31, 37, Rgb(4, 5, 6))}},
  };
  for (const Case& c : cases) {
    // The recording is cleared so each case sees only its own screen.
    rec->Clear();
    Fs[1].FileYaxisType = c.band;
    files::Filters.EncSpInUse = c.encounterSpecies;
    Show(td1Min);
    EXPECT_EQ(ColumnFills(1, 0), c.parts) << c.what;
    EXPECT_TRUE(ColumnFills(1, 1).empty()) << c.what << ": no class with more than one click";
  }
  // Black lines: every class in the colour that stands out from the background.
  rec->Clear();
  // With black lines on, every part of the stack is white, still at the same heights 21, 31 and
  // 37.
  C<CheckBox>("BlackLines").SetChecked(true);
  Show(td1Min);
  EXPECT_EQ(ColumnFills(1, 0), (std::vector<tFill>{Part(1, 0, 0, 21, clWhite), Part(1, 0, 21, 31, clWhite),
                                                   Part(1, 0, 31, 37, clWhite)}));
  // LocalSp is global; it is reset so later tests do not see codes 7 and 9.
  files::InitLocalSp();
}

// Three slots of different kinds (a raw VN1, a VN3 with trains and a raw LK1) are painted under
// each band type to see which of them get a column.
TEST_F(MinuteScreenTest, SlotsAColumnPassesOver) {
  std::vector<ts::VnMinute> minutes(4);
  for (ts::VnMinute& m : minutes) m.Items = ts::Items(VnRun(10));
  ts::VnFile raw = Vn1(minutes);
  ts::VnFile trains = TrainMinuteFile();
  OpenVn(1, "raw.VN1", raw, files::tyAvFreq);
  OpenVn(2, "trains.VN3", trains, files::tyAvFreq);
  ts::LkFile lk;
  lk.Minutes.resize(3);
  lk.Minutes[0].Items = ts::LkItems(LkRun(10, 60));
  OpenLk(3, "old.LK1", lk, files::tyAvFreq);
  files::Filters.IgnoreFilters = true;
  struct Case {
    const char* what;
    TYaxisType rawBand, trainBand;
    bool skipRawFiles;
    bool rawPainted, trainPainted;
  } const cases[] = {
      {"value bars", files::tyAvFreq, files::tyAvFreq, false, true, true},
      {"frequency profiles", files::tyFreqProfile, files::tyFreqProfile, false, false, false},
      {"amplitude profiles", files::tyAmpProfile, files::tyAmpProfile, false, false, false},
      {"cluster sizes", files::tyClstrN, files::tyClstrN, false, false, false},
      {"intervals need a train file", files::tyICIs, files::tyICIs, false, false, true},
      {"species classes need a train file", files::tySpClass, files::tySpClass, false, false, true},
      {"raw files not redrawn", files::tyAvFreq, files::tyAvFreq, true, false, true},
  };
  for (const Case& c : cases) {
    rec->Clear();
    // Both raw slots take the same band, so one expectation covers VN1 and LK1.
    Fs[1].FileYaxisType = Fs[3].FileYaxisType = c.rawBand;
    Fs[2].FileYaxisType = c.trainBand;
    C<CheckBox>("DoNotRedrawLK1VN1filesChk").SetChecked(c.skipRawFiles);
    Show(td1Min);
    EXPECT_EQ(Painted(1, 0), c.rawPainted) << c.what;
    EXPECT_EQ(Painted(3, 0), c.rawPainted) << c.what;
    EXPECT_EQ(Painted(2, 0), c.trainPainted) << c.what;
  }
  // The box is unchecked again so its state does not carry into later tests.
  C<CheckBox>("DoNotRedrawLK1VN1filesChk").SetChecked(false);
}

TEST_F(MinuteScreenTest, AFileThatStartsLaterIsReadFromItsFirstColumnOn) {
  std::vector<ts::VnMinute> minutes(3);
  for (ts::VnMinute& m : minutes) m.Items = ts::Items(VnRun(10));
  ts::VnFile early = Vn1(minutes), late = Vn1(minutes);
  // The late file begins three minutes after the screen, so its three minutes land in columns 3, 4
  // and 5.
  late.Start = ts::kDefaultStart + 3;
  OpenVn(1, "early.VN1", early, files::tyAvFreq);
  OpenVn(2, "late.VN1", late, files::tyAvFreq);
  Show(td1Min);
  for (int column = 0; column < 3; ++column) EXPECT_FALSE(Painted(2, column)) << column;
  for (int column = 3; column < 5; ++column) {
    // Each of its minutes in its own column: a bar of its clicks.
    const auto fills = ColumnFills(2, column);
    ASSERT_EQ(fills.size(), 1u) << column;
    // A bar ends on the bottom line itself, unlike a whole-column fill that goes one pixel lower.
    EXPECT_EQ(fills[0].Box.Bottom, Fs[2].FileYbottom) << column;
  }
  // Its last minute, which no minute record follows, logged nothing.
  EXPECT_EQ(ColumnFills(2, 5), (std::vector<tFill>{Whole(2, 5, BandHeight, Rgb(4, 4, 4))}));
  // Column 6 is past the late file's end, so nothing is drawn for it.
  EXPECT_FALSE(Painted(2, 6));
  EXPECT_TRUE(Painted(1, 0));
}

TEST_F(MinuteScreenTest, ARepeatedSlotHasNoOverlaysAndTheWholeBand) {
  std::vector<ts::VnMinute> minutes(3);
  for (ts::VnMinute& m : minutes) m.Items = ts::Items(VnRun(10));
  const auto path = ts::WriteVnFile(Path("twice.VN1"), Vn1(minutes)).DataPath;
  // The same data file in two slots gives two slots with the same short name.
  OpenPath(1, path, files::tyAvFreq);
  OpenPath(2, path, files::tyAvFreq);
  ASSERT_EQ(Fs[1].ShortName, Fs[2].ShortName);
  // Angles and temperatures are shown so that a band keeps room for their glyphs.
  C<CheckBox>("ShowAnglesToVertical").SetChecked(true);
  C<CheckBox>("ShowTemps").SetChecked(true);
  Show(td1Min);
  EXPECT_TRUE(Fs[1].ThisFileNotaRepeat);
  EXPECT_FALSE(Fs[2].ThisFileNotaRepeat);
  // The glyph room is kept only in the first slot's band.
  const auto bar1 = ColumnFills(1, 0), bar2 = ColumnFills(2, 0);
  ASSERT_FALSE(bar1.empty());
  ASSERT_FALSE(bar2.empty());
  // In the first slot the bar stops 24 pixels below the band's full height; in the repeat it takes
  // the whole height.
  EXPECT_EQ(bar1.back().Box.Top, Fs[1].FileYbottom - (BandHeight - 24));
  EXPECT_EQ(bar2.back().Box.Top, Fs[2].FileYbottom - BandHeight);
  int lines1 = 0, lines2 = 0;
  // Lines starting inside the display area are counted per band interior, so overlay lines appear
  // in slot 1 only.
  for (const Primitive& p : rec->Primitives()) {
    if (p.Kind != Primitive::Op::Line || p.From.X < DisplayLeft || p.From.X >= DisplayRight) continue;
    lines1 += p.From.Y > Fs[1].FileYTop && p.From.Y <= Fs[1].FileYbottom;
    lines2 += p.From.Y > Fs[2].FileYTop && p.From.Y < Fs[2].FileYbottom;
  }
  EXPECT_GT(lines1, 0);
  EXPECT_EQ(lines2, 0);
}

TEST_F(MinuteScreenTest, TheFirstTideColumnIsLongerByTheTidalOffset) {
  // The start is rounded down to a multiple of 186; a start of 1000 would become 930.
  const int32_t start = ts::kDefaultStart / 186 * 186;
  // With an offset of 10 the cases show minute 195 still in column 0 and minute 196 in column 1.
  files::Filters.TidalOffset = 10;
  int n = 0;
  // Clicks in the column's last minute, and in the next column's first.
  for (const int32_t minute : {195, 196}) {
    rec->Clear();
    // All slots are closed on each pass so the new file goes into an empty slot 1.
    files::CloseAllFileSlots();
    // 400 minutes make the file outlast both columns, so neither column ends at the file's end.
    std::vector<ts::VnMinute> minutes(400);
    minutes[minute].Items = ts::Items(VnRun(10));
    ts::VnFile f = Vn1(minutes);
    f.Start = start;
    OpenVn(1, "tide" + std::to_string(++n) + ".VN1", f, files::tyAvFreq);
    Show(tdTides, start);
    const int column = minute < 196 ? 0 : 1;
    const auto fills = ColumnFills(1, column);
    ASSERT_EQ(fills.size(), 1u) << minute;
    EXPECT_EQ(fills[0].Box.Bottom, Fs[1].FileYbottom) << minute << ": a value bar";
    // The other column holds only a fill reaching one pixel below the bottom line, that is no bar.
    EXPECT_EQ(ColumnFills(1, 1 - column)[0].Box.Bottom, Fs[1].FileYbottom + 1) << minute << ": no bar";
  }
}

// Sets the stop request when column c is painted in any band.
class StopAtColumn : public RecordingCanvas {
 public:
  StopAtColumn(int w, int h, int x) : RecordingCanvas(w, h), x_(x) {}
  void FillRect(const Rect& r) override {
    RecordingCanvas::FillRect(r);
    // Only fills exactly one column wide set the stop, so wider fills starting at the same x do
    // not.
    if (r.Left == x_ && r.Width() == 3) files::StopRequested = true;
  }

 private:
  int x_;
};

TEST_F(MinuteScreenTest, AStopEndsTheScreenAndTheNextScreenStartsWhereItStarted) {
  std::vector<ts::VnMinute> minutes(10);
  for (ts::VnMinute& m : minutes) m.Items = ts::Items(VnRun(10));
  OpenVn(1, "a.VN1", Vn1(minutes), files::tyAvFreq);
  OpenVn(2, "b.VN1", Vn1(minutes), files::tyAvFreq);
  // x = DisplayLeft + 6 is column 2, so the stop is set while column 2 of slot 1 is painted.
  auto canvas = std::make_unique<StopAtColumn>(tf->ClientWidth(), tf->ClientHeight(), DisplayLeft + 6);
  // The fixture's rec pointed at the replaced canvas; it must follow the new one.
  rec = canvas.get();
  tf->SetCanvas(std::move(canvas));
  files::FastForwardOn = true;  // a minute screen ends fast forward
  Show(td1Min);
  EXPECT_FALSE(files::FastForwardOn);
  // Slot 1 finishes column 2, slot 2 does not reach it and no slot reaches column 3.
  EXPECT_TRUE(Painted(1, 2));
  EXPECT_FALSE(Painted(2, 2)) << "the stop is seen after the slot";
  EXPECT_FALSE(Painted(1, 3));
  // The stopped screen stays the one on display; the next show command paints it again.
  EXPECT_EQ(files::ScreenEndTime, files::RecTimeAdd({ts::kDefaultStart, 0}, ScreenSpan));
  EXPECT_EQ(NextShowStart(), (files::tRecTime{ts::kDefaultStart, 0}));
  EXPECT_TRUE(PointerTimesShown());
  // The request is cleared once the stop has been taken, so a later screen is not stopped by it.
  EXPECT_FALSE(files::StopRequested);
  EXPECT_FALSE(files::MinuteScreenPainting);
  // Every value is decoded again for the readers that follow.
  EXPECT_TRUE(Fs[1].NBHFiValsNeeded && Fs[1].BWvalsNeeded && Fs[1].KHZvalsNeeded);
}

TEST_F(MinuteScreenTest, ValuesEachBandHasDecoded) {
  struct tNeeded {
    bool khz, bw, nbhf;
    bool operator==(const tNeeded&) const = default;
  };
  // Reads slot FN's three value flags as one comparable value.
  auto needed = [](int FN) { return tNeeded{Fs[FN].KHZvalsNeeded, Fs[FN].BWvalsNeeded, Fs[FN].NBHFiValsNeeded}; };
  // Each case starts from this state, so a band that sets nothing keeps it unchanged.
  const tNeeded before{false, true, true};  // what a band that changes nothing keeps
  struct Case {
    TYaxisType band;
    tNeeded own;
  } const cases[] = {
      {files::tyAvFreq, {true, false, false}},   {files::tyFreqProfile, {true, false, false}},
      {files::tyNcyc, {true, false, false}},     {files::tyBW, {true, true, false}},
      {files::tyMaxPk, {true, false, false}},    {files::tyAmpProfile, before},
      {files::tyNBHFi, {true, false, true}},     {files::tyWUTSrisk, before},
      {files::tyClstrN, {false, false, false}},  {files::tyICIs, {false, false, false}},
      {files::tyPRFs, {false, false, false}},    {files::tyQClass, {false, false, false}},
      {files::tySpClass, {false, false, false}}, {files::tyBatteryVoltage, before},
  };
  struct Filter {
    const char* what;
    bool ignore;
    void (*set)(files::tFilterState&);
    // set applies a filter; add turns a band's own expectation into the expectation with that
    // filter applied.
    tNeeded (*add)(tNeeded own, TYaxisType band);
  } const filters[] = {
      {"no filter", false, [](files::tFilterState&) {},
       [](tNeeded n, TYaxisType b) { return tNeeded{n.khz, b == files::tyBW, n.nbhf}; }},
      {"train kHz", false, [](files::tFilterState& f) { f.MaxTrainKHZ = 200; },
       [](tNeeded n, TYaxisType b) { return tNeeded{true, b == files::tyBW, n.nbhf}; }},
      {"NBHF index", false, [](files::tFilterState& f) { f.MinNBHFindex = 3; },
       [](tNeeded, TYaxisType b) { return tNeeded{true, b == files::tyBW, true}; }},
      {"train bandwidth", false, [](files::tFilterState& f) { f.MaxAvBW = 20; },
       [](tNeeded n, TYaxisType) { return tNeeded{n.khz, true, n.nbhf}; }},
      {"all filters ignored", true,
       [](files::tFilterState& f) { f.MaxTrainKHZ = 200, f.MinNBHFindex = 3, f.MaxAvBW = 20; },
       [](tNeeded n, TYaxisType) { return n; }},
  };
  // Slot 2 is a VN1 listing its clicks; it is checked alongside slot 1 in every case.
  Open(1, files::ftVN3, files::tyAvFreq, true);
  Open(2, files::ftVN1, files::tyNcyc, true);
  for (const Filter& filter : filters) {
    files::Filters = {};
    filter.set(files::Filters);
    files::Filters.IgnoreFilters = filter.ignore;
    for (const Case& c : cases) {
      Fs[1].FileYaxisType = c.band;
      // Slot 1's flags are reset before every case so one band's result does not feed the next.
      Fs[1].KHZvalsNeeded = before.khz, Fs[1].BWvalsNeeded = before.bw, Fs[1].NBHFiValsNeeded = before.nbhf;
      // With a click listing, slot 2 needs all three values whatever the filters.
      Fs[2].PasteClkData = true;  // a click listing takes every value
      SetFileValsNeeded(2);
      SetValsNeededForDisplayTypes();
      EXPECT_EQ(needed(1), filter.add(c.own, c.band)) << filter.what << ", band " << int(c.band);
      EXPECT_EQ(needed(2), (tNeeded{true, true, true})) << filter.what;
    }
  }
  // Graph types: the filters add kHz and the NBHF index whether or not they are ignored.
  struct GraphCase {
    int type;
    tNeeded own;
  } const graphs[] = {{0, {true, false, false}},  {4, {true, false, false}},   {5, {false, true, false}},
                      {9, {true, false, true}},   {17, {true, false, false}},  {22, {true, false, false}},
                      {3, {false, false, false}}, {23, {false, false, false}}};
  for (const GraphCase& g : graphs) {
    files::Filters = {};
    // With filters cleared, each graph type gives its own set of values.
    SetValsNeededForGraphType(1, g.type);
    EXPECT_EQ(needed(1), g.own) << "graph " << g.type;
    // Filters are set to be ignored, yet the NBHF filter still turns kHz and NBHF on; bandwidth
    // stays as the type's own.
    files::Filters.IgnoreFilters = true;
    files::Filters.MinNBHFindex = 3;
    SetValsNeededForGraphType(1, g.type);
    EXPECT_EQ(needed(1), (tNeeded{true, g.own.bw, true})) << "graph " << g.type;
  }
  files::Filters = {};
  // After this call every value is needed in slot 1.
  SetAllFilesValsNeeded();
  EXPECT_EQ(needed(1), (tNeeded{true, true, true}));
}

TEST_F(MinuteScreenTest, ClickBinsByBandType) {
  files::TFileRec& f = Fs[1];
  // k is slot 1's current click, so setting its fields sets what ClickBin reads.
  files::tClk& k = f.NrClk;
  // Local slot 3 gets encounter code 40, so a click of code 40 bins to 3 and one of code 41 to no
  // slot (-1).
  files::LocalSp[3].EncSpByte = 40;
  struct Case {
    const char* what;
    TYaxisType band;
    bool vorn;
    int vn3Version;
    bool smoothed, encounterSpecies;
    void (*set)(files::tClk&);
    int32_t bin;
  } const cases[] = {
      {"kHz", files::tyAvFreq, true, 0, false, false, [](files::tClk& c) { c.ClkKHZinUse = 130; }, 130},
      {"kHz up to 256", files::tyAvFreq, true, 0, false, false, [](files::tClk& c) { c.ClkKHZinUse = 300; }, 256},
      {"cycles", files::tyNcyc, true, 0, false, false, [](files::tClk& c) { c.Ncyc = 400; }, 255},
      {"bandwidth", files::tyBW, true, 0, false, false, [](files::tClk& c) { c.BW = 0; }, 1},
      {"Vorn amplitude", files::tyMaxPk, true, 0, false, false, [](files::tClk& c) { c.MaxPkLinear = 301; }, 150},
      {"Lisk amplitude", files::tyMaxPk, false, 0, false, false, [](files::tClk& c) { c.MaxPkRaw = 301; }, 255},
      {"NBHF index", files::tyNBHFi, true, 0, false, false, [](files::tClk& c) { c.NBHFindex = 7; }, 8},
      {"WUTS risk", files::tyWUTSrisk, true, 0, false, false, [](files::tClk& c) { c.tWUTSrisk = 2; }, 3},
      {"train rate", files::tyPRFs, true, 1, false, false, [](files::tClk& c) { c.tAvPRF = 700; }, 254},
      {"smoothed interval", files::tyICIs, true, 1, true, false, [](files::tClk& c) { c.SmoothedICI5musecs = 2000; },
       100},
      {"no smoothed interval", files::tyICIs, true, 1, true, false, [](files::tClk& c) { c.SmoothedICI5musecs = 0; },
       -1},
      {"smoothing asked of a file without it", files::tyICIs, true, 0, true, false,
       [](files::tClk& c) { c.tAvPRF = 30, c.SmoothedICI5musecs = 2000; }, 15},
      {"Lisk rate", files::tyPRFs, false, 0, true, false, [](files::tClk& c) { c.avPRF = 41; }, 20},
      {"quality class", files::tyQClass, true, 1, false, false, [](files::tClk& c) { c.Qn = 2; }, 2},
      {"species class", files::tySpClass, true, 1, false, false, [](files::tClk& c) { c.SpClass = files::spSON; }, 3},
      {"unclassed encounter", files::tySpClass, true, 1, false, true, [](files::tClk& c) { c.EncSpN = 0; }, 0},
      {"encounter species", files::tySpClass, true, 1, false, true, [](files::tClk& c) { c.EncSpN = 40; }, 3},
      {"species in no slot", files::tySpClass, true, 1, false, true, [](files::tClk& c) { c.EncSpN = 41; }, -1},
  };
  for (const Case& c : cases) {
    // The click is reset on every case so fields set by an earlier case cannot change a later bin.
    k = files::tClk{};
    c.set(k);
    f.FileYaxisType = c.band;
    f.VORN = c.vorn;
    f.VN3Version = c.vn3Version;
    MinuteOptions.UseSmoothedICIs = c.smoothed;
    files::Filters.EncSpInUse = c.encounterSpecies;
    EXPECT_EQ(ClickBin(f), c.bin) << c.what;
  }
  // The species table and filters are global and are reset for later tests.
  files::InitLocalSp();
  files::Filters = {};
}

// A column that would paint a full bar at 130 kHz is painted with no usable height: zero gives
// only the one-pixel background row at the bottom line, a negative height gives no fill at all.
TEST_F(MinuteScreenTest, ABandWithoutRoomPaintsBackgroundAndEnds) {
  Open(1, files::ftVN3, files::tyAvFreq, true);
  const int bottom = Fs[1].FileYbottom;
  MinuteOptions = {};
  for (const int32_t height : {0, -6}) {
    rec->Clear();
    MinuteColumn = {};
    MinuteColumn.Histogram[130] = 100;
    MinuteColumn.TotalClicks = 100;
    MinuteColumn.MinutesOn = 1;
    MinuteColumn.UsableBandHeight = height;
    PaintColumn(1);
    const std::vector<tFill> background{{{DisplayLeft, bottom, DisplayLeft + 3, bottom + 1}, clBlack}};
    EXPECT_EQ(ColumnFills(1, 0), height == 0 ? background : std::vector<tFill>{}) << height;
  }
}

// An LK reader that gives an end record while its slot still plays, at every call, for a while.
int gEndRecordsLeft = 0;
void EndRecordInPlayReader(files::TFileRec& f, int) {
  // Every call hands back record type 255 while the slot still plays; the count is shared by both
  // slots, and at zero the slot stops playing so the screen can end.
  f.NRtypeN = 255;
  if (--gEndRecordsLeft <= 0) f.InPlay = false;
}

// Two LK slots under different short names hit end records on every read; one dialog is shown for
// the screen, while the errors memo gets one line per file.
TEST_F(MinuteScreenTest, AnEndRecordWhilePlayingIsReportedOncePerScreen) {
  Open(1, files::ftLK1, files::tyAvFreq);
  Open(2, files::ftLK1, files::tyAvFreq);
  Fs[2].ShortName = "other";
  const files::tStreamServices kept = files::StreamServices();
  // The stream services are copied first so the LK reader can be put back once the screen is
  // drawn.
  files::StreamServices().ReadLKToRecordOfInterest = EndRecordInPlayReader;
  for (int FN : {1, 2}) {
    Fs[FN].InPlay = true;
    // Both slots are marked as logging from the screen's first minute.
    Fs[FN].FirstLoggedMin = ts::kDefaultStart;
  }
  if (!tf->Find<Memo>("ErrorsMemo")) tf->Add<Memo>("ErrorsMemo");  // the errors memo's page is not built here
  // 50 end records in all, spread over both slots' reads.
  gEndRecordsLeft = 50;
  Unit(td1Min);
  files::ScreenEndTime = {ts::kDefaultStart, 0};
  DrawMinuteScreen(&C<Button>("GoOnBtn"));
  // The reader is restored before any ASSERT can return early, so later tests read with the usual
  // reader.
  files::StreamServices() = kept;
  EXPECT_EQ(env.dialogs.Messages(), (std::vector<std::string>{"255 found"}));
  const StringList& errors = C<Memo>("ErrorsMemo").Lines();
  ASSERT_EQ(errors.Count(), 2);
  EXPECT_EQ(errors[0], "255 found in file1");
  EXPECT_EQ(errors[1], "255 found in other");
  // Each of those columns ended at the end record, without logging minutes.
  EXPECT_EQ(ColumnFills(1, 0), (std::vector<tFill>{Whole(1, 0, BandHeight, Rgb(4, 4, 4))}));
}

// A click listing asked for while a minute screen paints gets one row per click of the screen,
// from VN and LK files alike, and goes to the clipboard when the screen is done.
TEST_F(MinuteScreenTest, AClickListingTakesEveryClickOfTheScreen) {
  // The VN1 has 7 clicks in its first minute and none in its second; the LK1 has 4 clicks in its
  // second minute only.
  ts::VnFile vn = Vn1({{.Record = {.Flags = Fo}, .Items = ts::Items(VnRun(7))}, {.Record = {.Flags = P | Fo}}});
  ts::LkFile lk;
  lk.Minutes.resize(2);
  lk.Minutes[1].Items = ts::LkItems(LkRun(4, 130));
  for (const bool lisk : {false, true}) {
    SCOPED_TRACE(lisk ? "LK1" : "VN1");
    if (lisk) {
      OpenLk(1, "list.LK1", lk, files::tyAvFreq);
    } else {
      OpenVn(1, "list.VN1", vn, files::tyAvFreq);
    }
    // Filters are ignored so every click of the screen is listed.
    files::Filters.IgnoreFilters = true;
    Fs[1].PasteClkData = true;
    // The clipboard is emptied so only rows from this screen are counted.
    env.clipboard.SetText("");
    Show(td1Min);
    // Listing is switched off before the next pass opens its file.
    Fs[1].PasteClkData = false;
    const std::string text = env.clipboard.Text();
    size_t rows = 0;
    // Each row ends with CRLF, so counting CRLFs counts rows.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++rows;
    EXPECT_EQ(rows, lisk ? 4u : 7u) << text;
    // The listing buffer is emptied once its text is on the clipboard.
    EXPECT_TRUE(files::ClipList.Empty());
    files::CloseAllFileSlots();
  }
}

}  // namespace
}  // namespace displaytest
