// The click plotters, each called on a click set by hand in slot 1 of a band 256 pixels high
// whose scales are round numbers, drawn on the recording canvas.

#include "MainWindowFixture.h"

#include "display/ClickPlotters.h"
#include "display/Colours.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "display/YScales.h"
#include "files/SpeciesTable.h"

#include <functional>

using namespace platform;
using namespace display;
using namespace files;

namespace displaytest::click_plotters_test {
namespace {

constexpr int32_t kMinute = testsupport::kDefaultStart;

// The scales are round numbers, so heights can be worked out by hand: each plotter draws into slot
// 1's 256-pixel band, and the recording canvas keeps what it drew.
class ClickPlottersTest : public DisplayWindowTest {
 protected:
  void SetUp() override {
    DisplayWindowTest::SetUp();
    rec = &Record();
    DisplayTimeUnit = td1Ms;
    SetTimeScale();
    BandHeight = 256;
    SPLScale = 1;
    KHZScale = 2;
    NcycScale = 8;
    ICIScale = 1;
    PRFScale = 2;
    LineWidthExtra = 0;
    PlotOptions = {};
    // Train plotters join each click to the last point they kept. The kept points are reset so no
    // line from an earlier test is joined.
    ResetTrainLastPoints();
    // X is 100 pixels right of the left edge, so marks drawn to the left of a click, as with the
    // profiles, stay on the screen.
    X = DisplayLeft + 100;
    ScreenStartTime = {kMinute, 0};
  }

  // Slot 1 holds a file of `type` whose current click is blank.
  TFileRec& Slot(TFileType type) {
    TFileRec& f = Fs[1];
    f.Open = true;
    f.InPlay = true;
    f.FileType = type;
    f.VORN = type == ftVN1 || type == ftVN2 || type == ftVN3;
    f.FileYbottom = 600;
    f.FileYTop = 600 - BandHeight;
    f.NrTime = {kMinute, 1000};
    f.NrClk = BlankClk;
    f.MinuteRec = BlankMinuteRec;
    f.VN3Version = 0;
    return f;
  }

  // What was drawn, x counted from X and heights up from the band's bottom line.
  std::vector<std::string> Drawn() const {
    std::vector<std::string> out;
    const int B = Fs[1].FileYbottom;
    auto pt = [&](Point p) { return std::to_string(p.X - X) + "," + std::to_string(B - p.Y); };
    for (const Primitive& p : rec->Primitives()) {
      if (p.Kind == Primitive::Op::Line) out.push_back("Line " + pt(p.From) + " to " + pt(p.To));
      if (p.Kind == Primitive::Op::FillRect)
        out.push_back("Fill " + pt({p.Box.Left, p.Box.Top}) + " to " + pt({p.Box.Right, p.Box.Bottom}));
    }
    return out;
  }

  // Clicks of one train at the ticks and x offsets given, through `plot`.
  void Train(void (*plot)(int, int), std::initializer_list<std::pair<int32_t, int>> clicks) {
    for (const auto& [tick, dx] : clicks) {
      Fs[1].NrTime.FiveMuSec = tick;
      plot(1, X + dx);
    }
  }

  RecordingCanvas* rec = nullptr;
  int X = 0;
};

TEST_F(ClickPlottersTest, EachPlotterDrawsItsMarkInsideTheBand) {
  struct Case {
    const char* what;
    std::function<void()> draw;
    std::vector<std::string> expected;
  };
  // Heights are worked from the scales set in SetUp. A Vorn amplitude is drawn at half the Lisk
  // height: 200 rises 100 here and 200 for Lisk. 100 kHz at KHZScale 2 rises 200, and an NBHF
  // index of 4 rises 64.
  const Case cases[] = {
      {"a Vorn amplitude of 200 rises 100 of 256",
       [&] {
         tClk& k = Slot(ftVN1).NrClk;
         k.Ncyc = 10;
         k.ClkKHZinUse = 130;
         k.DisplayMaxPk = 200;
         PlotMaxPk(1, X);
       },
       {"Fill 0,100 to 1,0"}},
      {"a Lisk amplitude of 200 rises 200 of 256",
       [&] {
         tClk& k = Slot(ftLK1).NrClk;
         k.Ncyc = 10;
         k.ClkKHZinUse = 130;
         k.DisplayMaxPk = 200;
         PlotMaxPk(1, X);
       },
       {"Fill 0,200 to 1,0"}},
      {"a raw Vorn click of amplitude 130 is a mark 3 pixels long at its kHz",
       [&] {
         tClk& k = Slot(ftVN1).NrClk;
         k.ClkKHZinUse = 100;
         k.DisplayMaxPk = 130;
         PlotAvFreq(1, X);
       },
       {"Line 3,200 to 0,200"}},
      {"a click of bandwidth 0 is a bar 1 pixel high and 3 wide at its amplitude",
       [&] {
         tClk& k = Slot(ftVN1).NrClk;
         k.Ncyc = 10;
         k.ClkKHZinUse = 130;
         k.DisplayMaxPk = 100;
         k.BW = 0;
         PlotBW(1, X);
       },
       {"Fill 0,50 to 3,49"}},
      {"the frequency profile stops after its first segment when the next cycle's kHz is 255",
       [&] {
         tClk& k = Slot(ftVN1).NrClk;
         k.IPIatMax = 31;
         k.ClkKHZinUse = 130;
         k.KHZminus1 = 120;
         k.KHZplus1 = 255;
         k.KHZplus2 = 130;
         PlotFreqProfile(1, X);
       },
       {"Line -4,254 to -8,240"}},
      {"the frequency profile stops after two when the second cycle after is 255",
       [&] {
         tClk& k = Slot(ftVN1).NrClk;
         k.IPIatMax = 31;
         k.ClkKHZinUse = 60;
         k.KHZminus1 = 50;
         k.KHZplus1 = 70;
         k.KHZplus2 = 255;
         PlotFreqProfile(1, X);
       },
       {"Line -4,120 to -8,100", "Line -4,120 to 0,140"}},
      {"a Lisk envelope of 0x37 stays at the peak, then falls 3 pixels",
       [&] {
         tClk& k = Slot(ftLK1).NrClk;
         k.DisplayMaxPk = 20;
         k.Envelope = 0x37;
         PlotAmpProfile(1, X);
       },
       {"Line 0,160 to 12,160", "Line 12,160 to 24,157"}},
      {"a side peak above the loudest cycle is drawn level with it",
       [&] {
         tClk& k = Slot(ftVN1).NrClk;
         k.Pkminus1Extnd = 140;
         k.MaxPkExtrapolated = 100;
         k.Pkplus1Extnd = 60;
         k.ClkKHZpk = 130;
         k.KHZminus1 = 120;
         k.KHZplus1 = 130;
         PlotAmpProfile(1, X);
       },
       {"Line -8,50 to -2,50", "Line -2,50 to 6,48"}},
      {"interval lines start at a train's third click",
       [&] {
         tClk& k = Slot(ftVN3).NrClk;
         k.Qn = 3;
         k.TrnIDn = 7;
         // The clicks are 2000, 2000 and 3000 ticks apart, which is 10, 10 and 15 ms at 5 µs per
         // tick. At ICIScale 1 those are heights 10, 10 and 15. The first line is drawn when the
         // third click is plotted.
         Train(PlotICIs, {{1000, 0}, {3000, 10}, {5000, 20}, {8000, 35}});
       },
       {"Line 10,10 to 20,10", "Line 20,10 to 35,15"}},
      {"rate lines start at a train's third click",
       [&] {
         tClk& k = Slot(ftVN3).NrClk;
         k.tRateGoodScore = 5;
         k.TrnIDn = 7;
         // The same intervals as rates give 100 and about 66.7 clicks per second. Doubled by
         // PRFScale 2, those are heights 200 and 133.
         Train(PlotPRFs, {{1000, 0}, {3000, 10}, {5000, 20}, {8000, 35}});
       },
       {"Line 10,200 to 20,200", "Line 20,200 to 35,133"}},
      {"a raw file's rate is a mark as long as the click, ending at its x",
       [&] {
         tClk& k = Slot(ftVN1).NrClk;
         k.Ncyc = 40;
         k.ClkKHZinUse = 10;
         Train(PlotPRFs, {{1000, 0}, {3000, 10}, {5000, 20}});
       },
       {"Line 24,200 to 20,200"}},
      {"train clicks of the frequency band are joined from the second click",
       [&] {
         tClk& k = Slot(ftVN3).NrClk;
         k.ClkKHZinUse = 100;
         k.Qn = 2;
         k.TrnIDn = 9;
         Train(PlotAvFreq, {{1000, 0}, {3000, 10}});
       },
       {"Line 0,200 to 10,200"}},
      {"an NBHF index of 4 rises 64",
       [&] {
         tClk& k = Slot(ftVN1).NrClk;
         k.Ncyc = 10;
         k.ClkKHZinUse = 130;
         k.NBHFindex = 4;
         PlotNBHFi(1, X);
       },
       {"Fill 0,64 to 1,0"}},
  };
  for (const Case& c : cases) {
    rec->Clear();
    ResetTrainLastPoints();
    c.draw();
    EXPECT_EQ(Drawn(), c.expected) << c.what;
  }
}

TEST_F(ClickPlottersTest, TheCycleBarCarriesAPeakMarkerColouredByTheIntervalSweep) {
  struct Case {
    int preMax, atMax, plus1, plus2;
    Color marker;
  } const cases[] = {
      {31, 31, 31, 31, Rgb(200, 220, 255)},  // flat: 0
      {30, 31, 31, 31, clGreen},             // 1
      {30, 30, 31, 31, Rgb(225, 140, 0)},    // 2
      {29, 30, 31, 31, clRed},               // 3
      {0, 31, 31, 31, clGray},               // no interval before the peak: -1
  };
  for (const Case& c : cases) {
    rec->Clear();
    tClk& k = Slot(ftVN1).NrClk;
    k.Ncyc = 10;
    k.PkAt = 5;
    k.IPIpreMax = c.preMax;
    k.IPIatMax = c.atMax;
    k.IPIplus1 = c.plus1;
    k.IPIplus2 = c.plus2;
    k.ClkKHZinUse = 130;
    // Ten cycles at NcycScale 8 make a bar 80 high in the colour of 130 kHz. The peak marker's
    // colour goes by how the intervals sweep around the peak; an interval of 0 before the peak
    // gives grey.
    PlotNcyc(1, X);
    ASSERT_EQ(rec->Primitives().size(), 2u);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"Fill 0,80 to 1,0", "Fill 0,43 to 2,38"}));
    EXPECT_EQ(rec->Primitives()[0].Brush.Color, KhzColours[130]);
    EXPECT_EQ(rec->Primitives()[1].Brush.Color, c.marker) << c.preMax << " " << c.atMax;
  }
}

TEST_F(ClickPlottersTest, ASeaSonarBandIsDrawnOncePerMinuteRecord) {
  PlotOptions.ShowRealTimeSonarFilterBands = true;
  TFileRec& f = Slot(ftVN1);
  tClk& k = f.NrClk = BlankClk;
  k.ClkKHZinUse = 50;
  k.DisplayMaxPk = 60;
  auto bands = [&] {
    int n = 0;
    // Sonar bands are the only fills in this colour, so counting those fills counts the bands.
    for (const Primitive& p : rec->Primitives()) n += p.Kind == Primitive::Op::FillRect && p.Brush.Color == Rgb(4, 4, 4);
    return n;
  };
  f.MinuteRec.SeaSonar1FoundKHZ = 50;
  f.MinuteRec.SeaSonar1FoundTime = f.NrTime;
  // Three clicks in the same minute record draw the band only once.
  for (int dx : {0, 40, 80}) PlotAvFreq(1, X + dx);
  EXPECT_EQ(bands(), 1);
  // The band spans 50 kHz + 4 and - 4 (pixels 108 and 92 up) from the click to the end of the minute,
  // with its label.
  const Primitive* band = nullptr;
  for (const Primitive& p : rec->Primitives())
    if (p.Kind == Primitive::Op::FillRect) band = &p;
  ASSERT_NE(band, nullptr);
  // 50 kHz ± 4 at KHZScale 2 spans pixels 92 to 108 above the bottom.
  EXPECT_EQ(band->Box, (Rect{X + 1, 600 - 108, DisplayRight - 1, 600 - 92}));
  bool labelled = false;
  for (const Primitive& p : rec->Primitives()) labelled |= p.Kind == Primitive::Op::TextRect && p.Text == "50 kHz sonar filter1";
  EXPECT_TRUE(labelled);

  // A fresh minute record with the same sonar found draws the band again, so the once-per-record
  // rule follows the record, not the kHz.
  f.MinuteRec = BlankMinuteRec;  // the next minute record
  f.MinuteRec.SeaSonar1FoundKHZ = 50;
  f.MinuteRec.SeaSonar1FoundTime = f.NrTime;
  PlotAvFreq(1, X + 120);
  EXPECT_EQ(bands(), 2);
}

TEST_F(ClickPlottersTest, APlotterThatSetsNoWidthDrawsWithTheWidthLeftBeforeIt) {
  LineWidthExtra = 2;
  TFileRec& f = Slot(ftVN1);
  tClk& k = f.NrClk = BlankClk;
  k.Ncyc = 12;
  k.PkAt = 4;
  k.IPIatMax = 31;
  k.ClkKHZinUse = 130;
  k.KHZminus1 = 120;
  k.KHZplus1 = 130;
  k.KHZplus2 = 130;
  k.DisplayMaxPk = 100;
  auto widthsOfProfile = [&] {
    rec->Clear();
    PlotFreqProfile(1, X);
    std::vector<int> widths;
    for (const Primitive& p : rec->Primitives()) widths.push_back(p.Pen.Width);
    return widths;
  };
  // PlotAvFreq leaves the pen at 1 + LineWidthExtra = 3, and the profile draws all its lines at 3
  // because it sets no width of its own. After PlotSpClass the pen is at 1.
  PlotAvFreq(1, X);  // leaves 1 + 2
  EXPECT_EQ(widthsOfProfile(), (std::vector<int>{3, 3, 3}));
  PlotSpClass(1, X);  // ends with its peak marker's pen put back to 1
  EXPECT_EQ(widthsOfProfile(), (std::vector<int>{1, 1, 1}));
}

TEST_F(ClickPlottersTest, SpeciesColoursComeFromTheEncounterSpeciesWhileTheyAreInUse) {
  TFileRec& f = Slot(ftVN3);
  LocalSp[2].EncSpByte = 200;
  struct Case {
    bool encSpInUse;
    int32_t encSpN;
    tSpClass sp;
    Color colour;
  } const cases[] = {
      {false, 0, spHP, Rgb(93, 30, 255)}, {false, 0, spDOL, Rgb(225, 140, 0)}, {false, 0, spSON, clMaroon},
      {true, 4, spDOL, SpeciesColours[4]}, {true, 200, spDOL, SpeciesColours[24]},
  };
  for (const Case& c : cases) {
    rec->Clear();
    Filters.EncSpInUse = c.encSpInUse;
    tClk& k = f.NrClk = BlankClk;
    k.Ncyc = 10;
    k.EncSpN = c.encSpN;
    k.SpClass = c.sp;
    PlotSpClass(1, X);
    ASSERT_GE(rec->Primitives().size(), 1u);
    EXPECT_EQ(rec->Primitives()[0].Pen.Color, c.colour) << c.encSpN;
    // The species line rises 10 cycles * 8 = 80 in every case, so only its colour changes.
    EXPECT_EQ(Drawn()[0], "Line 0,0 to 0,80");
  }
  // An encounter code above 180 that no slot holds keeps the pen it found.
  rec->Clear();
  Filters.EncSpInUse = true;
  // The pen is set to olive first, so the test can see that a code no slot holds leaves the pen
  // unchanged.
  F->GetCanvas().Pen.Color = clOlive;
  tClk& k = f.NrClk = BlankClk;
  k.Ncyc = 10;
  k.EncSpN = 222;
  PlotSpClass(1, X);
  EXPECT_EQ(rec->Primitives()[0].Pen.Color, clOlive);
  // The slot and the filter are put back because both are global and are read by the tests that
  // follow.
  LocalSp[2] = {};
  Filters.EncSpInUse = false;
}

}  // namespace
}  // namespace displaytest::click_plotters_test
