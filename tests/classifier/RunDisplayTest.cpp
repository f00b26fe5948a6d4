// What a run shows on the main window: the progress trace and the minute text on the display
// area, and the species hint a file's name gives.

#include <memory>
#include <string>
#include <vector>

#include "ClassifierFixture.h"
#include "platform/RecordingCanvas.h"
#include "platform/Services.h"

namespace classifier {
namespace {

using platform::Primitive;

class AreaDisplay : public files::RecordingDisplay {
 public:
  platform::Rect DisplayArea() override { return area; }
  platform::Rect area;
};

class RunDisplayTest : public ClassifierTest {
 protected:
  RunDisplayTest() {
    window.form.SetClientSize(300, 400);
    auto recording = std::make_unique<platform::RecordingCanvas>(300, 400);
    canvas = recording.get();
    window.form.SetCanvas(std::move(recording));
    area.area = {100, 50, 298, 350};
    files::SetDisplayCallbacks(&area);
  }

  std::vector<Primitive> Drawn(Primitive::Op op) const {
    std::vector<Primitive> out;
    for (const Primitive& p : canvas->Primitives())
      if (p.Kind == op) out.push_back(p);
    return out;
  }

  AreaDisplay area;
  platform::RecordingCanvas* canvas = nullptr;
};

// One column per minute decided: its colour from the first species found, its height half the
// minute's high and moderate quality train clicks (at least 2, at most up to 20 pixels below the
// top of the display area), then the grey baseline up to it.
TEST_F(RunDisplayTest, TheProgressTraceDrawsAColumnPerMinute) {
  struct Case {
    const char* name;
    int32_t hp, dol, sonar, unclassed, q2, q3;
    platform::Color colour;
    int top;
  } cases[] = {
      {"NBHF first", 1, 1, 1, 1, 30, 20, platform::Rgb(93, 30, 255), 275},
      {"other cetaceans", 0, 5, 1, 0, 3, 0, platform::Rgb(225, 140, 0), 298},
      {"sonar", 0, 0, 2, 1, 600, 400, platform::clMaroon, 70},
      {"unclassed", 0, 0, 0, 9, 0, 9, platform::clSilver, 296},
      {"nothing", 0, 0, 0, 0, 0, 0, platform::clGray, 298},
  };
  StartProgressTrace();
  int x = 102;
  for (const Case& c : cases) {
    canvas->Clear();
    CurMinute = CurMinuteTemplate;
    CurMinute.NinSureHP = c.hp;
    CurMinute.NinSureDOL = c.dol;
    CurMinute.NinSonar = c.sonar;
    CurMinute.NinUnclassed = c.unclassed;
    CurMinute.TrnClxByQclass[2] = c.q2;
    CurMinute.TrnClxByQclass[3] = c.q3;
    DrawClassifierProgress();
    const std::vector<Primitive> lines = Drawn(Primitive::Op::Line);
    ASSERT_EQ(lines.size(), 2u) << c.name;
    EXPECT_EQ(lines[0].From, (platform::Point{x, 300})) << c.name;
    EXPECT_EQ(lines[0].To, (platform::Point{x, c.top})) << c.name;
    EXPECT_EQ(lines[0].Pen.Color, c.colour) << c.name;
    EXPECT_EQ(lines[1].From, (platform::Point{102, 300})) << c.name;
    EXPECT_EQ(lines[1].To, (platform::Point{x, 300})) << c.name;
    EXPECT_EQ(lines[1].Pen.Color, platform::clGray) << c.name;
    ++x;
  }
}

TEST_F(RunDisplayTest, TheTraceStartsAgainAtTheLeftWhenItReachesTheRightEdge) {
  StartProgressTrace();
  while (Drawn(Primitive::Op::FillRect).empty()) {
    canvas->Clear();
    DrawClassifierProgress();
  }
  const std::vector<Primitive> fills = Drawn(Primitive::Op::FillRect);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].Box, (platform::Rect{100, 50, 300, 302})) << "the trace's area blacked out";
  EXPECT_EQ(fills[0].Brush.Color, platform::clBlack);
  const std::vector<Primitive> lines = Drawn(Primitive::Op::Line);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].From, (platform::Point{102, 300}));
  // The column before the wrap was the last one left of width - 20.
  canvas->Clear();
  StartProgressTrace();
  for (int i = 0; i < 179; ++i) DrawClassifierProgress();
  EXPECT_TRUE(Drawn(Primitive::Op::FillRect).empty());
  EXPECT_EQ(Drawn(Primitive::Op::Line).back().To, (platform::Point{280, 300}));
}

TEST_F(RunDisplayTest, NothingIsDrawnWithoutADisplayArea) {
  area.area = {};
  StartProgressTrace();
  DrawClassifierProgress();
  ASSERT_TRUE(Classify(WriteVn1("quiet.VN1", {.Minutes = {{.Items = Clicks(9)}}})));
  EXPECT_TRUE(canvas->Primitives().empty());
}

// The minute text is drawn for minutes that are processed, at most four times a second.
TEST_F(RunDisplayTest, TheMinuteTextShowsWhichMinuteOfHowManyIsProcessed) {
  ts::VnFile f;
  for (int m = 0; m < 4; ++m) f.Minutes.push_back({.Items = Clicks(9)});
  const auto vn1 = WriteVn1("text.VN1", f);
  Open(vn1);
  bool waited = false;
  platform::Post([&] {  // a quarter of a second passes while minute 1 is processed
    platform::WaitMs(250);
    waited = true;
  });
  ASSERT_TRUE(RunTrainClassifierOnFile());
  EXPECT_TRUE(waited);
  const std::vector<Primitive> fills = Drawn(Primitive::Op::FillRect);
  ASSERT_FALSE(fills.empty());
  EXPECT_EQ(fills[0].Box, (platform::Rect{100, 50, 300, 350})) << "the display area blacked out first";
  std::vector<std::string> texts;
  for (const Primitive& p : Drawn(Primitive::Op::Text)) {
    texts.push_back(p.Text);
    EXPECT_EQ(p.From, (platform::Point{120, window.pages->Top()}));
    EXPECT_EQ(p.Font.Color, platform::clWhite);
    EXPECT_EQ(p.Brush.Color, platform::clBlack);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"1  of  4", "2  of  4"}));
}

TEST_F(ClassifierTest, TheFileNameHintsAtTheSpecies) {
  const std::pair<const char*, int32_t> cases[] = {
      {"bay_SON_NBHF.VN1", 3}, {"son.VN1", 3}, {"Dolphins.VN1", 1}, {"xNBHFx.vn1", 0}, {"plain.VN1", 2}};
  auto* stop = window.form.Add<platform::Button>("StopShowBtn");
  files::StopRequested = true;
  for (auto [name, species] : cases) {
    files::Fs[1].ShortName = name;
    files::Fs[1].FileMinutecountLimit = 0;
    files::Fs[1].FileSpN = 2;
    InitClassifierForFile();
    EXPECT_EQ(files::Fs[1].FileSpN, species) << name;
  }
  EXPECT_FALSE(files::StopRequested) << "a stop of an earlier file is forgotten";
  EXPECT_EQ(stop->Hint(), "Click to stop currrent processing except file mapping");
  EXPECT_EQ(AmpExpand[255], 416);
}

}  // namespace
}  // namespace classifier
