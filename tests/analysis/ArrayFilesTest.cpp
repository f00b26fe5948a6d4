// Logger-array files: the writer over LK3 files that the builders write, its bytes decoded by a
// reader of the documented layout (read_array.py), and the viewer's work on such images.

#include "display/FilePagesFixture.h"

#include "analysis/ArrayImage.h"
#include "analysis/ArrayViewer.h"
#include "analysis/ArrayWriter.h"
#include "display/Layout.h"
#include "files/NeighbourServices.h"
#include "files/PartFile.h"
#include "files/SharedState.h"
#include "files/TimeTexts.h"
#include "platform/RecordingCanvas.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

using namespace platform;
using testsupport::LkClick;
using testsupport::LkFile;
using testsupport::LkItem;
using testsupport::LkMinute;
using testsupport::LkTrainV2;
using testsupport::LkType;

namespace analysis {
namespace {

constexpr int32_t S = testsupport::kDefaultStart;

// A train click of an LK3 version 2 file.
LkItem TrainClick(int kind, files::tSpClass cls, int32_t tick, uint8_t khz = 130) {
  return LkClick{.Tick = tick,
                 .KHZ = khz,
                 .TrnIDn = static_cast<uint8_t>(kind),
                 .V2 = LkTrainV2{.ClassByte = static_cast<uint8_t>(cls << 4)}};
}

LkFile Lk3(int32_t start, std::vector<std::vector<LkItem>> minutes) {
  LkFile f{.Type = LkType::LK3, .Start = start, .Header = {.LK3version = 2}};
  for (auto& items : minutes) f.Minutes.push_back(LkMinute{.Items = std::move(items)});
  return f;
}

class ArrayFilesTest : public displaytest::FilePagesTest {
 protected:
  void SetUp() override {
    // As at a program's start: no other layer installed before the viewer (a window that an earlier
    // test of the process started leaves the day table installed).
    files::SetAnalysisServices(nullptr);
    RegisterArrayViewer();
    FilePagesTest::SetUp();
  }
  void TearDown() override {
    ArrayImage.reset();
    files::ArrayViewActive = false;
  }

  // The grid of the fixtures: rows A and B, columns 0 and 1, the first minute S, the last S + 2.
  std::vector<std::string> GridFiles() {
    using files::spDOL, files::spHP, files::spSON, files::spUNX;
    // Minute 0: five first-class clicks of kHz sum 500 on the period boundaries, four intervals.
    // Minute 1: six second-class clicks 500 ticks apart: five intervals of a rate of 400 a second.
    const auto a0b = Lk("A0b.LK3", Lk3(S, {{TrainClick(5, spHP, 1'999'999, 100), TrainClick(5, spHP, 2'000'000, 100),
                                            TrainClick(5, spHP, 9'999'999, 100), TrainClick(5, spHP, 10'000'000, 100),
                                            TrainClick(5, spHP, 11'999'999, 100)},
                                           {TrainClick(7, spDOL, 1000), TrainClick(7, spDOL, 1500),
                                            TrainClick(7, spDOL, 2000), TrainClick(7, spDOL, 2500),
                                            TrainClick(7, spDOL, 3000), TrainClick(7, spDOL, 3500)},
                                           {}}));
    const auto a0s = Lk("a0S.LK3", Lk3(S + 1, {{TrainClick(9, spHP, 6'000'000), TrainClick(9, spHP, 7'999'999)}}));
    const auto a1b = Lk("A1b.LK3", Lk3(S, {{}}));
    const auto b0b = Lk("B0b.LK3", Lk3(S + 2, {{TrainClick(6, spSON, 100), TrainClick(8, spUNX, 4'100'000)}}));
    return {a0b.string(), a0s.string(), a1b.string(), b0b.string()};
  }

  // Runs "Make array file" with the save and open dialogs answered; an empty name cancels.
  void MakeArray(const std::string& arrayName, const std::vector<std::string>& lk3, int item = 0) {
    C<RadioGroup>("ArrayCreationSpSelector").SetItemIndex(item);
    if (arrayName.empty()) {
      env.dialogs.CancelNext();
      Click("CreateGridFile");
      return;
    }
    env.dialogs.ChooseFiles({At(arrayName).string()});
    if (lk3.empty())
      env.dialogs.CancelNext();
    else
      env.dialogs.ChooseFiles(lk3);
    Click("CreateGridFile");
  }

  // The file as read_array.py decodes it.
  std::vector<std::string> Decoded(const std::filesystem::path& arr) {
    const std::string python = VORN_PYTHON3;
    EXPECT_FALSE(python.empty()) << "python3 decodes the array file";
    const auto out = At("decoded.txt");
    const std::string script = std::string(VORN_SOURCE_DIR) + "/tests/analysis/read_array.py";
    const std::string command = "'" + python + "' '" + script + "' '" + arr.string() + "' '" + out.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> lines;
    std::ifstream read(out);
    for (std::string line; std::getline(read, line);) lines.push_back(line);
    return lines;
  }

  std::vector<std::string> FilesIn() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(scratch.Path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(ArrayFilesTest, TheWriterCondensesTheGridIntoTheDocumentedBytes) {
  const std::vector<std::string> lk3 = GridFiles();
  C<CheckBox>("IgnoreFilters").SetChecked(false);
  MakeArray("grid.dat", lk3);
  const auto arr = At("grid.arr");
  ASSERT_TRUE(std::filesystem::exists(arr)) << ::testing::PrintToString(Messages());
  const std::string header = "200 12 2 2 " + std::to_string(S) + " " + std::to_string(S + 2) + " 1 0 2 344";
  // frame, row, column, layer, the six bytes
  EXPECT_EQ(Decoded(arr), (std::vector<std::string>{
                              header,
                              "0 0 0 b 179 100 0 0 0 0",  // periods 0, 1, 4, 5; kHz 500 / 5; 4 intervals: no rate
                              "0 0 1 b 128 0 0 0 0 0",    // A1b was active
                              "1 0 0 b 128 0 0 1 130 233",  // rate 200000 / 500 = 400, capped
                              "1 0 0 s 136 0 0 0 0 0",    // period 3 both times, two clicks: no kHz
                              "2 0 0 b 128 0 0 0 0 0",
                              "2 1 0 b 128 0 0 0 0 0",    // sonar and unclassed are no class of this file
                          }));
  std::ifstream names(At("grid file names.txt"), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(names)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, lk3[0] + "\r\n" + lk3[1] + "\r\n" + lk3[2] + "\r\n" + lk3[3] + "\r\n");
  EXPECT_FALSE(C<CheckBox>("IgnoreFilters").Checked()) << "the filters are put back";
  EXPECT_EQ(Messages().back(), "Saved to " + arr.string());
  EXPECT_FALSE(files::Fs[1].Open);
}

TEST_F(ArrayFilesTest, UnclassedTrainsJoinTheSecondClassWhenChosen) {
  MakeArray("dol.arr", GridFiles(), 3);
  const std::vector<std::string> lines = Decoded(At("dol.arr"));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "2 1 0 b 128 0 0 4 0 0"), lines.end())
      << ::testing::PrintToString(lines);
}

TEST_F(ArrayFilesTest, NothingIsWrittenWhenTheRunCannotMakeAnArray) {
  const std::vector<std::string> lk3 = GridFiles();
  const auto vn1 = Vn("A2b.VN1");
  struct Case {
    const char* what;
    std::string arrayName;
    std::vector<std::string> inputs;
    std::string message;
  } const cases[] = {
      {"save dialog cancelled", "", lk3, ""},
      {"no LK3 file chosen", "a.arr", {}, "No files selected"},
      {"no file opens", "b.arr", {At("A0b-missing.LK3").string()}, "No LK3 files of an array"},
      {"names without a grid place", "c.arr", {lk3[0]}, ""},
      {"a folder has the array's name", "d.arr", lk3, "d.arr: " + files::ErrnoText(EISDIR)},
  };
  std::filesystem::create_directory(At("d.arr"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    env.dialogs.ClearRecords();
    std::vector<std::string> inputs = c.inputs;
    if (std::string(c.what) == "names without a grid place") {
      for (const char* bad : {"_0b.LK3", "AAb.LK3", "A0x.LK3", "0Ab.LK3", "A.LK3"}) {
        std::filesystem::copy_file(lk3[0], At(bad));
        inputs.push_back(At(bad).string());
      }
      inputs.erase(inputs.begin());
      inputs.push_back(vn1.string());
    }
    const auto before = FilesIn();
    MakeArray(c.arrayName, inputs);
    EXPECT_EQ(FilesIn(), before);
    const std::vector<std::string> messages = Messages();
    if (!c.message.empty()) {
      ASSERT_FALSE(messages.empty());
      EXPECT_NE(messages.back().find(c.message), std::string::npos) << messages.back();
    }
  }
}

TEST_F(ArrayFilesTest, BadNamesAreReportedAndLeftOut) {
  std::vector<std::string> lk3 = GridFiles();
  std::filesystem::copy_file(lk3[0], At("Q.LK3"));
  lk3.push_back(At("Q.LK3").string());
  MakeArray("g.arr", lk3);
  const std::vector<std::string> messages = Messages();
  ASSERT_GE(messages.size(), 2u);
  EXPECT_NE(messages[messages.size() - 2].find("Q.LK3 does not start with a grid position"), std::string::npos);
  EXPECT_EQ(Decoded(At("g.arr")).size(), 7u);
}

// An image of `frames` frames of a grid, its bytes set by the test.
tArrayImage Image(int cols, int rows, int frames) {
  std::vector<uint8_t> bytes(static_cast<size_t>(kArrayHeaderBytes + frames * cols * rows * kArrayCellBytes), 0);
  const tArrayHeader h = ArrayHeaderBytes(cols, rows, S, S + frames - 1);
  std::copy(h.begin(), h.end(), bytes.begin());
  std::string why;
  std::optional<tArrayImage> image = ArrayImageOf(std::move(bytes), why);
  EXPECT_TRUE(image) << why;
  return *image;
}

uint8_t* At(tArrayImage& image, int64_t frame, int row, int column) {
  return const_cast<uint8_t*>(image.Cell(frame, row, column));
}

TEST(ArrayImageTest, BadHeadersAndShortFilesAreRefused) {
  const tArrayImage good = Image(2, 2, 3);
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
  } const cases[] = {
      {"header size", [](auto& b) { b[0] = 100; }},
      {"cell size", [](auto& b) { b[1] = 6; }},
      {"no column", [](auto& b) { b[2] = 0; }},
      {"no row", [](auto& b) { b[3] = 0; }},
      {"first after last", [](auto& b) { b[11] -= 3; }},
      {"a frame short", [](auto& b) { b.resize(b.size() - 1); }},
      {"header only", [](auto& b) { b.resize(200); }},
      {"not even a header", [](auto& b) { b.resize(10); }},
      {"empty", [](auto& b) { b.clear(); }},
      {"a huge span", [](auto& b) { b[8] = 0x7F; }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good.Bytes;
    c.spoil(bytes);
    std::string why;
    EXPECT_FALSE(ArrayImageOf(std::move(bytes), why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
  std::string why;
  std::vector<uint8_t> longer = good.Bytes;
  longer.push_back(7);
  EXPECT_EQ(ArrayImageOf(longer, why)->Size(), good.Size()) << "bytes after the last frame are dropped";
}

TEST(ArrayImageTest, StepsForwardFindTheFramesWithDetectionsOfTheSelection) {
  tArrayImage image = Image(2, 2, 6);
  At(image, 0, 0, 0)[1] = 120;  // first class in the very first byte of interest
  At(image, 2, 1, 1)[4] = 90;   // second class in the last cell's bottom half
  At(image, 4, 0, 1)[7] = 130;  // first class of a surface logger
  struct Case {
    int selection;
    std::vector<int64_t> frames;  // drawn by successive steps from the header's end
  } const cases[] = {{kFirstSpecies, {0, 4}}, {kSecondSpecies, {2}}, {kBothSpecies, {0, 2, 4}}};
  for (const Case& c : cases) {
    int64_t pos = image.HeaderSize;
    std::vector<int64_t> drawn;
    for (int i = 0; i < 8; ++i) {
      const tArrayStep step = StepArrayForward(image, pos, c.selection);
      if (!step.Found) {
        EXPECT_EQ(pos, image.HeaderSize);
        break;
      }
      drawn.push_back(step.Frame);
      EXPECT_EQ(pos, image.FrameStart(step.Frame + 1));
    }
    EXPECT_EQ(drawn, c.frames) << c.selection;
  }
  // A position before the frames draws nothing and starts again; one at the end starts again too.
  int64_t pos = image.HeaderSize - image.FrameBytes;
  EXPECT_FALSE(StepArrayForward(image, pos, kBothSpecies).Found);
  EXPECT_EQ(pos, image.HeaderSize);
  pos = image.Size();
  EXPECT_EQ(StepArrayForward(image, pos, kBothSpecies).Frame, 0);
  // Skipped frames count from the position.
  pos = image.FrameStart(1);
  EXPECT_EQ(StepArrayForward(image, pos, kBothSpecies).Skipped, 1);
  // Back from after frame 4: to frame 2, skipping frame 3.
  const tArrayBackStep back = StepArrayBack(image, image.FrameStart(5), kBothSpecies);
  EXPECT_EQ(back.Pos, image.FrameStart(2));
  EXPECT_EQ(back.Skipped, 1);
  EXPECT_EQ(StepArrayBack(image, image.FrameStart(1), kBothSpecies).Pos, image.HeaderSize);
}

TEST(ArrayImageTest, CrossCorrelationCountsLaggedCoincidences) {
  // One column, two rows: B (row 1) positive in period 1 of frame 5; A (row 0) two periods later.
  tArrayImage image = Image(1, 2, 12);
  At(image, 5, 1, 0)[0] = 0x80 | 0x02;
  At(image, 5, 0, 0)[0] = 0x80 | 0x08;
  At(image, 5, 0, 0)[3] = 0x01;  // the second class is not counted for the first
  const std::vector<std::string> lines = ArrayCrossCorrelationLines(image, kFirstSpecies);
  ASSERT_EQ(lines.size(), 1u + 1 + 1 + 1 + 0 + 1 + 4);
  EXPECT_EQ(lines[0].substr(0, 16), "Posn\t-180s\t-170s");
  EXPECT_EQ(lines[0].substr(lines[0].size() - 10), "170s\t180s\t");
  std::string expected = "A0\t";
  for (int L = 0; L < 37; ++L) expected += (L * 10 - 180 == 20 ? "1" : "0") + std::string("\t");
  EXPECT_EQ(lines[1], expected);
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], lines[0]);
  EXPECT_EQ(lines[5], "Values are the number of 10second periods positive in both YEBs");

  // Seven frames leave no frame to centre the lags on: lines of zeros.
  tArrayImage seven = Image(2, 2, 7);
  for (int64_t f = 0; f < 7; ++f) At(seven, f, 0, 0)[0] = At(seven, f, 1, 0)[0] = 0xBF;
  std::string zeros;
  for (int i = 0; i < 37; ++i) zeros += "0\t";
  const std::vector<std::string> sevenLines = ArrayCrossCorrelationLines(seven, kBothSpecies);
  for (const std::string& line : {sevenLines[1], sevenLines[2], sevenLines[5], sevenLines[6]})
    EXPECT_EQ(line.substr(3), zeros) << line;
}

TEST(ArrayImageTest, EdgeAndCentreCountsOfASixBySixGrid) {
  tArrayImage image = Image(6, 6, 2);
  At(image, 1, 0, 0)[0] = 0x80 | 0x07;  // corner, bottom: 3 periods
  At(image, 1, 2, 3)[0] = 0x80 | 0x01;  // centre, bottom
  At(image, 1, 3, 2)[6] = 0x80 | 0x30;  // centre, surface: 2 periods
  At(image, 1, 5, 2)[6] = 0x80 | 0x3F;  // edge (row 5), surface
  At(image, 1, 4, 4)[3] = 0x01;         // edge, second class, bottom
  const std::string date = files::MinuteToDateTimeText(S + 1) + "\t" + std::to_string(S + 1) + "\t";
  EXPECT_EQ(ArrayEdgeCountLines(image, 1, kBothSpecies),
            (std::vector<std::string>{date + "6\t2\t3\t1\tHP", date + "0\t0\t1\t0\tDol"}));
  EXPECT_EQ(ArrayEdgeCountLines(image, 1, kSecondSpecies), (std::vector<std::string>{date + "0\t0\t1\t0\tDol"}));
}

TEST(ArrayImageTest, CellsRunAcrossByRowAndTheCellFitsBothWays) {
  // Across limits a grid of 10 rows, down one of 10 columns; the legend keeps its 400 pixels.
  const Rect display{10, 100, 1800, 1000};
  const tArrayLayout wide = ArrayLayoutFor(display, 1.0, 2, 10);
  EXPECT_EQ(wide.Cell, (1800 - 70 - 400) / 6 / 10 * 6 + 1);
  EXPECT_LE(wide.GridRight, display.Right - 400) << "room for the legend";
  const tArrayLayout tall = ArrayLayoutFor(display, 1.0, 10, 2);
  EXPECT_EQ(tall.Cell, (1000 - 140 - 40) / 6 / 10 * 6 + 1);
  EXPECT_EQ(tall.GridRight, tall.GridLeft + 2 * tall.Cell);
}

TEST(ArrayImageTest, AMinuteDrawsItsCellsAndBars) {
  tArrayImage image = Image(1, 2, 1);
  uint8_t* a = At(image, 0, 0, 0);
  a[0] = 0x80 | 0x05;  // bottom active, periods 0 and 2
  a[1] = 120;
  a[2] = 7;
  a[6] = 0x80;  // surface active, nothing found
  const tArrayLayout l = ArrayLayoutFor({0, 0, 1000, 700}, 1.0, 1, 2);
  files::CheckedArray<Color, 0, 256> colours{};
  colours[120] = RgbHex(0x123456);
  const std::vector<tArrayFill> fills = ArrayMinuteFills(image, 0, kFirstSpecies, l, colours);
  const int x = l.GridLeft, y = l.GridTop, bw = l.BarWidth, bottom = y + l.Cell - 1, top = y + l.Cell - 7 - 3;
  std::vector<tArrayFill> expected{{{x, y, x + l.Cell - 1, bottom}, clBlack},
                                   {{x, top, x + bw - 1, bottom}, colours[120]},
                                   {{x + 2 * bw, top, x + 3 * bw - 1, bottom}, colours[120]}};
  for (int k = 0; k < 6; ++k)
    expected.push_back({{x + k * bw + l.HalfBar, y, x + (k + 1) * bw, bottom}, kArraySurfaceColour});
  // Row B: nobody active.
  expected.push_back({{x + l.Cell, y, x + 2 * l.Cell - 1, bottom}, kArrayInactiveColour});
  EXPECT_EQ(fills, expected);
  EXPECT_EQ(ArrayMinuteFills(image, 0, kSecondSpecies, l, colours).size(), expected.size() - 2);
}

TEST_F(ArrayFilesTest, TheFileLayersEntryReachesTheViewerAndTheRestGoesOn) {
  RegisterArrayViewer();  // twice, as every start of a window does
  files::AnalysisServices().TF_TabulateDays(nullptr);
  EXPECT_EQ(Messages().back(), "The day table is not part of this version");
  env.dialogs.CancelNext();
  files::AnalysisServices().TF_StartGridFileClick(&C<Button>("StartGridFile"));
  EXPECT_EQ(C<Label>("ArrayDisplaySelectionLbl").Caption(), "show first species class") << "the open began";
}

TEST_F(ArrayFilesTest, TheViewerRefusesFilesItCannotTrust) {
  const tArrayImage good = Image(2, 2, 3);
  std::vector<uint8_t> huge(good.Bytes.begin(), good.Bytes.begin() + kArrayHeaderBytes);
  huge[2] = huge[3] = 255;
  huge[9] = static_cast<uint8_t>(huge[9] + 1);  // 65,536 more frames of 780,300 bytes
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  } const cases[] = {
      {"a frame short", std::vector<uint8_t>(good.Bytes.begin(), good.Bytes.end() - 12), "x.arr: not all bytes read"},
      {"not an array file", std::vector<uint8_t>(300, 7), "x.arr: not an array file"},
      {"a header alone", std::vector<uint8_t>(good.Bytes.begin(), good.Bytes.begin() + 100), "x.arr: not an array file"},
      {"too large", huge, "x.arr: the array is too large to view"},
  };
  for (const Case& c : cases) {
    std::ofstream(At("x.arr"), std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size());
    env.dialogs.ChooseFiles({At("x.arr").string()});
    Click("StartGridFile");
    EXPECT_FALSE(files::ArrayViewActive) << c.what;
    EXPECT_EQ(Messages().back().substr(0, std::string(c.message).size()), c.message) << c.what;
  }
}

TEST_F(ArrayFilesTest, TheViewerOpensAWrittenFileAndStepsThroughItsMinutes) {
  MakeArray("grid.arr", GridFiles());
  auto canvas = std::make_unique<RecordingCanvas>(tf->ClientWidth(), tf->ClientHeight());
  RecordingCanvas& rec = *canvas;
  tf->SetCanvas(std::move(canvas));
  Click("ArrayCCbtn");
  EXPECT_EQ(Messages().back(), "First start the array viewer");
  files::ScreenStartTime = {S - 100, 0};
  env.dialogs.ChooseFiles({At("grid.arr").string()});
  Click("StartGridFile");
  ASSERT_TRUE(files::ArrayViewActive);
  EXPECT_EQ(C<Button>("StartGridFile").Caption(), "Cancel Array View");
  EXPECT_EQ(C<Label>("ArrayDisplaySelectionLbl").Caption(), "show first species class");
  auto texts = [&] {
    std::vector<std::string> t;
    for (const Primitive& p : rec.Primitives())
      if (p.Kind == Primitive::Op::Text) t.push_back(p.Text);
    rec.Clear();
    return t;
  };
  const std::vector<std::string> legend = texts();
  for (const char* line : {"A", "B", "0", "1", "First sp", "grid.arr", "BlueBlack: surface YEB"})
    EXPECT_NE(std::find(legend.begin(), legend.end(), line), legend.end()) << line;

  // The first class has kHz bytes in frame 0 only, the second in frame 1: with the first class
  // the second step finds nothing and starts again; with both the steps show minutes S and S + 1.
  auto date = [](int32_t m) { return files::MinuteToDateTimeText(m) + "     "; };
  display::Hooks.ShowNextArrayMinute();
  std::vector<std::string> t = texts();
  EXPECT_NE(std::find(t.begin(), t.end(), date(S)), t.end()) << ::testing::PrintToString(t);
  display::Hooks.ShowNextArrayMinute();
  EXPECT_EQ(texts(), std::vector<std::string>{});
  EXPECT_EQ(ArrayPos, kArrayHeaderBytes);
  Click("ArrayDisplaySelectionLbl");
  Click("ArrayDisplaySelectionLbl");
  EXPECT_EQ(ArraySpSelection, kBothSpecies);
  EXPECT_EQ(C<Label>("ArrayDisplaySelectionLbl").Caption(), "show both species classes");
  for (int32_t m : {S, S + 1}) {
    display::Hooks.ShowNextArrayMinute();
    t = texts();
    EXPECT_NE(std::find(t.begin(), t.end(), date(m)), t.end()) << ::testing::PrintToString(t);
  }

  // The display's commands: refresh, go back, show from start, fast forward at the end, go to.
  struct Command {
    const char* what;
    std::function<void()> run;
    int32_t shown;  // 0: nothing drawn
  } const commands[] = {
      {"refresh", [] { display::Hooks.ArrayViewBackOneRecord(); }, S + 1},
      {"go back", [] { display::Hooks.ArrayViewStepBack(); }, S},
      {"show from start", [] { display::Hooks.ArrayViewRestart(); }, S},
      {"fast forward at the end",
       [] {
         files::FastForwardOn = true;
         ArrayPos = ArrayImage->Size();
       },
       0},
      {"go to", [] { display::Hooks.ArrayViewGoToMinute(S + 1); }, -1},
  };
  for (const Command& c : commands) {
    c.run();
    if (c.shown >= 0) display::Hooks.ShowNextArrayMinute();
    t = texts();
    const int32_t m = c.shown < 0 ? S + 1 : c.shown;
    if (c.shown == 0)
      EXPECT_TRUE(std::find_if(t.begin(), t.end(), [](const std::string& s) { return s.find("/") != std::string::npos; }) ==
                  t.end())
          << c.what << ::testing::PrintToString(t);
    else
      EXPECT_NE(std::find(t.begin(), t.end(), date(m)), t.end()) << c.what << ::testing::PrintToString(t);
  }
  EXPECT_FALSE(files::FastForwardOn);

  C<Memo>("DataMemo").Lines().Clear();
  Click("ArrayCCbtn");
  EXPECT_EQ(MemoLines("DataMemo").size(), 12u);  // 2 row pairs, 2 column pairs, 2 headers, 2 blanks, 4 notes
  EXPECT_EQ(C<Button>("ArrayCCbtn").Caption(), "export array cross-correlation");

  // A 2 x 2 grid is all edge: A0s's one period at the surface, A0b's one of the second class.
  C<Memo>("DataMemo").Lines().Clear();
  display::Hooks.CountArrayEdgeCells();
  const std::string minute = files::MinuteToDateTimeText(S + 1) + "\t" + std::to_string(S + 1) + "\t";
  EXPECT_EQ(MemoLines("DataMemo"), (std::vector<std::string>{kArrayEdgeCountHeader, minute + "1\t0\t0\t0\tHP",
                                                              minute + "0\t0\t1\t0\tDol"}));

  Click("StartGridFile");
  EXPECT_FALSE(files::ArrayViewActive);
  EXPECT_EQ(C<Button>("StartGridFile").Caption(), "Start array view");
  EXPECT_EQ(files::ScreenStartTime.Mn, S) << "the minute before the last one drawn";
}

}  // namespace
}  // namespace analysis
