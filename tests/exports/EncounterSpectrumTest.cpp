// The encounter spectrum: smoothing passes, peaks and valleys of a kHz histogram, and the graph
// drawn from them.

#include "exports/EncounterSpectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "support/CrossCheck.h"
#include "support/FileImage.h"
#include "files/SharedState.h"
#include "platform/RasterCanvas.h"
#include "platform/RecordingCanvas.h"

namespace exports {
namespace {

// A histogram of bumps: each (kHz, height, half width) adds a triangle.
tKhzHistogram Bumps(std::initializer_list<std::array<int, 3>> bumps) {
  tKhzHistogram h{};
  for (const auto& [khz, height, half] : bumps)
    for (int k = std::max(0, khz - half); k <= std::min(255, khz + half); ++k)
      h[static_cast<size_t>(k)] += height * (half + 1 - std::abs(k - khz)) / (half + 1);
  return h;
}

int64_t MaxOf(const tKhzHistogram& h) { return std::max<int64_t>(1, *std::max_element(h.begin(), h.end())); }

TEST(EncounterSpectrum, PassesPeaksAndValleysOfCraftedHistograms) {
  // Two well-apart bumps: one pass, two peaks, the valley at the lowest point between them.
  const tKhzHistogram two = Bumps({{60, 1000, 8}, {120, 600, 8}});
  const tEncounterSpectrum a = AnalyseEncounterSpectrumCore(two, MaxOf(two));
  EXPECT_EQ(a.PassCount(), 1);
  ASSERT_EQ(a.Peaks.size(), 2u);
  EXPECT_EQ(a.Peaks[0].Khz, 60);
  EXPECT_EQ(a.Peaks[1].Khz, 120);
  EXPECT_GT(a.Valleys[1], 60);
  EXPECT_LT(a.Valleys[1], 120);
  EXPECT_EQ(a.Final[static_cast<size_t>(a.Valleys[1])], 0);
  EXPECT_EQ(a.Valleys[1], 75) << "the curve is 0 from 75 to 105 kHz: the lowest kHz wins";

  // A curve falling from 20 kHz on peaks at 20 kHz: the rising flag starts set.
  tKhzHistogram falling{};
  falling[20] = 6400;
  const tEncounterSpectrum f = AnalyseEncounterSpectrumCore(falling, 6400);
  EXPECT_EQ(f.Peaks, (std::vector<tSpectrumPeak>{{20, 700}}));

  // A wide plateau smooths to a flat top, counted once at its highest kHz.
  tKhzHistogram plateau{};
  for (int k = 40; k <= 80; ++k) plateau[static_cast<size_t>(k)] = 800;
  const tEncounterSpectrum p = AnalyseEncounterSpectrumCore(plateau, 800);
  ASSERT_EQ(p.Peaks.size(), 1u);
  EXPECT_EQ(p.Peaks[0].Khz, 74);
  EXPECT_EQ(p.Final[74], 800);
  EXPECT_EQ(p.Final[73], 800);

  // A comb of seven sharp peaks needs more than one pass.
  tKhzHistogram comb{};
  for (int i = 0; i < 7; ++i) comb[static_cast<size_t>(40 + 14 * i)] = 3200;
  const tEncounterSpectrum c = AnalyseEncounterSpectrumCore(comb, 3200);
  EXPECT_GT(c.PassCount(), 1);
  EXPECT_GT(c.PassPeakCounts.front(), 6);
  EXPECT_LE(c.PassPeakCounts.back(), 6);

  // Nothing at all: one pass, no peaks, no valleys.
  const tEncounterSpectrum z = AnalyseEncounterSpectrumCore({}, 1);
  EXPECT_EQ(z.PassCount(), 1);
  EXPECT_TRUE(z.Peaks.empty());
  EXPECT_EQ(z.Valleys, (std::array<int32_t, 5>{}));
}

TEST(EncounterSpectrum, ThePeakThresholdAndTheValleyLimit) {
  // The bump at 50 kHz is below M div 32: not recorded, yet the five peaks counted allow only
  // five, so four are recorded.
  const tKhzHistogram h = Bumps({{30, 3200, 4}, {50, 60, 4}, {70, 3200, 4}, {90, 3200, 4}, {110, 3200, 4}});
  const tEncounterSpectrum a = AnalyseEncounterSpectrumCore(h, 3200);
  EXPECT_EQ(a.PassPeakCounts, (std::vector<int32_t>{5}));
  std::vector<int> khz;
  for (const auto& p : a.Peaks) khz.push_back(p.Khz);
  EXPECT_EQ(khz, (std::vector<int>{30, 70, 90, 110}));

  // Two peaks joined by a saddle above the limit give no valley there; the next pair's valley
  // takes the first index.
  const tKhzHistogram saddle = Bumps({{50, 1000, 10}, {66, 1000, 10}, {120, 1000, 10}});
  const tEncounterSpectrum s = AnalyseEncounterSpectrumCore(saddle, MaxOf(saddle));
  EXPECT_EQ(s.Peaks, (std::vector<tSpectrumPeak>{{50, 807}, {66, 807}, {120, 806}}));
  EXPECT_EQ(s.Valleys, (std::array<int32_t, 5>{0, 83, 0, 0, 0}));
}

// The graph of a train-click analysis on a recording canvas: display area 100..1300 x 40..740.
struct tGraphCase {
  platform::RecordingCanvas Canvas{1400, 800};
  tSpectrumGraph Graph{.Left = 100, .Top = 40, .Right = 1300, .Bottom = 740};
  int Reads = 0;      // how often the "graph" box was read
  int Untick = 1000;  // the read from which the box is unticked
  bool White = false;
  std::vector<int64_t> Waits;
  tGraphCase() {
    for (int i = 0; i < 256; ++i) files::KhzColours[i] = platform::Rgb(i, 255 - i, 7);
    Graph.ShowGraphs = [this] { return ++Reads < Untick; };
    Graph.WhiteScreen = [this] { return White; };
    Graph.Wait = [this](int64_t ms) { Waits.push_back(ms); };
  }
  std::vector<const platform::Primitive*> Lines() const {
    std::vector<const platform::Primitive*> out;
    for (const auto& p : Canvas.Primitives())
      if (p.Kind == platform::Primitive::Op::Line) out.push_back(&p);
    return out;
  }
};

TEST(EncounterSpectrum, TheGraphShowsEachPassTheFinalCurvePeaksAndValleys) {
  // Seven passes as a run of many peaks gives them; the pass colours stop at table entry 120.
  tEncounterSpectrum a = AnalyseEncounterSpectrumCore(Bumps({{50, 1000, 10}, {100, 500, 10}}), 1000);
  a.Passes.assign(7, a.Passes.front());
  a.PassPeakCounts = {9, 9, 8, 8, 7, 7, 2};
  tGraphCase t;
  DrawEncounterSpectrum(t.Canvas, t.Graph, a, 1000, TEncounterRunKind::Vorn, TEncounterGraphKind::TrainClicks);

  const auto& prims = t.Canvas.Primitives();
  ASSERT_FALSE(prims.empty());
  EXPECT_EQ(prims[0].Kind, platform::Primitive::Op::FillRect);
  EXPECT_EQ(prims[0].Box, (platform::Rect{100, 40, 1299, 740}));
  EXPECT_EQ(prims[0].Brush.Color, platform::Rgb(40, 90, 0));
  std::vector<std::string> texts;
  for (const auto& p : prims)
    if (p.Kind == platform::Primitive::Op::Text) texts.push_back(p.Text);
  EXPECT_EQ(texts.front(), "20");
  EXPECT_EQ(texts[13], "150");
  EXPECT_EQ(texts[14], "9  ");
  EXPECT_EQ(texts.back(), "VN3  2  ");

  // Each curve is 139 segments from (L + 2, base); base = bottom - 50 = 690.
  const auto lines = t.Lines();
  ASSERT_EQ(lines.size(), 8u * 139 + 2 + 1);
  const int colours[] = {41, 57, 73, 89, 105, 120, 120};
  for (int pass = 0; pass < 7; ++pass) {
    const auto* first = lines[static_cast<size_t>(pass) * 139];
    EXPECT_EQ(first->Pen.Color, files::KhzColours[colours[pass]]) << pass;
    EXPECT_EQ(first->From, (platform::Point{102, 690}));
  }
  const auto* final = lines[7 * 139];
  EXPECT_EQ(final->Pen.Color, platform::clWhite);
  // x of a kHz is L + 2 + 8 (k - 20); y is base - S x 512 div M.
  EXPECT_EQ(final->To, (platform::Point{102, 690 - static_cast<int>(a.Final[20] * 512 / 1000)}));
  const auto* peak = lines[8 * 139];
  EXPECT_EQ(peak->Pen.Style, platform::PenStyle::Dot);
  EXPECT_EQ(peak->From, (platform::Point{102 + 8 * 30, 40}));
  EXPECT_EQ(peak->To, (platform::Point{102 + 8 * 30, 690 - static_cast<int>(a.Final[50] * 256 / 1000)}));
  const auto* valley = lines.back();
  EXPECT_EQ(valley->Pen.Color, platform::Rgb(0, 128, 0));
  EXPECT_EQ(valley->Pen.Style, platform::PenStyle::Dot);
  EXPECT_EQ(valley->From, (platform::Point{102 + 8 * (a.Valleys[1] - 20), 690}));
  EXPECT_EQ(valley->To, (platform::Point{102 + 8 * (a.Valleys[1] - 20), 490}));
  EXPECT_EQ(t.Waits, (std::vector<int64_t>{2000}));

  // The box unticked while the third pass is drawn: nothing after the second pass, no pause,
  // and the numbers as they were.
  tGraphCase stopped;
  stopped.Untick = 4;
  stopped.White = true;
  DrawEncounterSpectrum(stopped.Canvas, stopped.Graph, a, 1000, TEncounterRunKind::Vorn,
                        TEncounterGraphKind::TrainClicks);
  EXPECT_EQ(stopped.Lines().size(), 2u * 139);
  EXPECT_EQ(stopped.Canvas.Primitives()[0].Brush.Color, platform::clWhite);
  EXPECT_TRUE(stopped.Waits.empty());
}

// From 20 to 158 kHz at 8 pixels a kHz the graph needs a display 1,108 pixels wide; on a narrower
// one the step shrinks so that the curves end on the frame's last column. Whatever the width and
// the graph kind, nothing is drawn outside the display area.
TEST(EncounterSpectrum, TheGraphStaysInsideItsDisplayAtEveryWidth) {
  const tEncounterSpectrum a = AnalyseEncounterSpectrumCore(Bumps({{30, 1000, 6}, {150, 800, 6}}), 1000);
  ASSERT_EQ(a.Peaks.size(), 2u);
  ASSERT_EQ(a.Peaks[1].Khz, 150);
  const platform::Color paper = platform::Rgb(255, 0, 255);
  for (const int width : {1200, 1108, 1107, 990, 600}) {
    SCOPED_TRACE("a display " + std::to_string(width) + " pixels wide");
    tGraphCase t;
    t.Graph.Right = t.Graph.Left + width;
    DrawEncounterSpectrum(t.Canvas, t.Graph, a, 1000, TEncounterRunKind::Vorn, TEncounterGraphKind::TrainClicks);
    const auto lines = t.Lines();
    ASSERT_EQ(lines.size(), 2u * 139 + 2 + 1);
    std::vector<int> xs;
    for (size_t i = 139; i < 2 * 139; ++i) xs.push_back(lines[i]->To.X);  // the final curve, 20..158 kHz
    EXPECT_EQ(xs.front(), 102);
    if (width >= 1108) {
      for (int k = 20; k <= 158; ++k) EXPECT_EQ(xs[static_cast<size_t>(k - 20)], 102 + 8 * (k - 20)) << k;
    } else {
      EXPECT_EQ(xs.back(), t.Graph.Right - 2) << "the curves take the whole display";
      EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
    }

    const platform::Rect area{t.Graph.Left, t.Graph.Top, t.Graph.Right - 1, t.Graph.Bottom};
    for (const auto run : {TEncounterRunKind::Vorn, TEncounterRunKind::Lisk})
      for (const auto graph : {TEncounterGraphKind::TrainClicks, TEncounterGraphKind::AllClicks}) {
        tGraphCase r;
        r.Graph.Right = t.Graph.Right;
        platform::RasterCanvas image(1400, 800, paper);
        DrawEncounterSpectrum(image, r.Graph, a, 1000, run, graph);
        int outside = 0;
        for (int y = 0; y < image.Height(); ++y)
          for (int x = 0; x < image.Width(); ++x) {
            if (area.Contains({x, y})) x = area.Right;  // past the area's row
            outside += image.Pixel(x, y) != paper;
          }
        EXPECT_EQ(outside, 0) << (run == TEncounterRunKind::Vorn ? "Vorn" : "Lisk")
                              << (graph == TEncounterGraphKind::TrainClicks ? " trains" : " clicks");
      }
  }
}

// Where each graph kind puts its labels, curves and valley lines: from the display's top and
// baseline; in a short display the all-click graph's rows move up together, and the final label
// stands where the last pass count stood.
TEST(EncounterSpectrum, EachGraphKindHasItsPlaces) {
  const tEncounterSpectrum a = AnalyseEncounterSpectrumCore(Bumps({{50, 1000, 10}, {100, 500, 10}}), 1000);
  ASSERT_EQ(a.PassCount(), 1);
  ASSERT_GT(a.Valleys[1], 0);
  struct Case {
    const char* what;
    TEncounterRunKind run;
    TEncounterGraphKind graph;
    int bottom;
    // font: the labels' font as the desktop's Height, a cell (ascent + descent) when positive, else
    // the character height, the pixel size.
    int font, labelY, base, finalStartY, passCountY, valleyFrom, valleyTo, finalLabelY;
  };
  // Display 100..1300 x 40..bottom; the baseline is bottom - 50. The recording canvas's texts are
  // 1.2 times their pixel size high.
  const Case cases[] = {
      {"Vorn trains", TEncounterRunKind::Vorn, TEncounterGraphKind::TrainClicks, 740, 20, 690, 690, 690, 712, 690, 490,
       640},
      {"Vorn trains, short display", TEncounterRunKind::Vorn, TEncounterGraphKind::TrainClicks, 500, 20, 450, 450, 450,
       472, 450, 250, 472},
      {"Lisk trains", TEncounterRunKind::Lisk, TEncounterGraphKind::TrainClicks, 740, -12, 690, 622, 690, 662, 622, 572,
       640},
      {"Lisk trains, short display", TEncounterRunKind::Lisk, TEncounterGraphKind::TrainClicks, 500, -12, 450, 450, 450,
       485, 450, 400, 485},
      {"Vorn clicks", TEncounterRunKind::Vorn, TEncounterGraphKind::AllClicks, 740, 12, 612, 690, 690, 640, 690, 550,
       640},
      {"Lisk clicks", TEncounterRunKind::Lisk, TEncounterGraphKind::AllClicks, 740, 20, 612, 690, 690, 640, 690, 550,
       640},
      {"Vorn clicks, short display", TEncounterRunKind::Vorn, TEncounterGraphKind::AllClicks, 500, 12, 460, 450, 450,
       488, 450, 398, 488},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tGraphCase t;
    t.Graph.Bottom = c.bottom;
    DrawEncounterSpectrum(t.Canvas, t.Graph, a, 1000, c.run, c.graph);
    std::vector<const platform::Primitive*> texts;
    for (const auto& p : t.Canvas.Primitives())
      if (p.Kind == platform::Primitive::Op::Text) texts.push_back(&p);
    ASSERT_EQ(texts.size(), 14u + 1 + 1);
    EXPECT_EQ(texts[0]->From, (platform::Point{102, c.labelY}));
    // A cell asked for gives the largest font whose cell fits it.
    platform::RasterCanvas measure(1, 1);
    measure.Font = texts[0]->Font;
    if (c.font < 0) {
      EXPECT_EQ(measure.Font.PixelSize, -c.font);
    } else {
      EXPECT_LE(measure.TextHeight("10"), c.font);
      ++measure.Font.PixelSize;
      EXPECT_GT(measure.TextHeight("10"), c.font);
    }
    EXPECT_EQ(texts[14]->From, (platform::Point{102, c.passCountY}));
    EXPECT_EQ(texts[15]->From, (platform::Point{102, c.finalLabelY}));
    const auto lines = t.Lines();
    ASSERT_EQ(lines.size(), 2u * 139 + 2 + 1);
    EXPECT_EQ(lines[0]->From, (platform::Point{102, c.base})) << "the pass";
    EXPECT_EQ(lines[0]->To.Y, c.base - static_cast<int>(a.Passes[0][20] * 512 / 1000));
    EXPECT_EQ(lines[139]->From, (platform::Point{102, c.finalStartY})) << "the final curve";
    EXPECT_EQ(lines[139]->To.Y, c.base - static_cast<int>(a.Final[20] * 512 / 1000));
    EXPECT_EQ(lines.back()->From.Y, c.valleyFrom);
    EXPECT_EQ(lines.back()->To.Y, c.valleyTo);
    for (const auto* l : lines) {
      EXPECT_GE(l->From.Y, 40);
      EXPECT_LE(l->From.Y, c.bottom);
    }
  }
}

// The pixels of the text's box that differ from the text drawn alone on `paper`: the ink of what
// lay there before and still shows through.
int InkNotOfTheText(const platform::RasterCanvas& image, const platform::DrawnText& t, platform::Color paper) {
  platform::RasterCanvas alone(t.Box.Width(), t.Box.Height(), paper);
  alone.Font = t.Font;
  alone.Brush.Style = platform::BrushStyle::Clear;
  alone.TextOut(t.At.X - t.Box.Left, t.At.Y - t.Box.Top, t.Text);
  int differ = 0;
  for (int y = 0; y < t.Box.Height(); ++y)
    for (int x = 0; x < t.Box.Width(); ++x) differ += image.Pixel(t.Box.Left + x, t.Box.Top + y) != alone.Pixel(x, y);
  return differ;
}

// Each pass's peak count is written where the one before stood, on the graph's colour: a "4"
// after a "7" shows alone, whatever the graph kind and the screen's colour; so does the all-click
// graphs' final label, written at the same place after the passes.
TEST(EncounterSpectrum, EachPassCountHidesTheOneBefore) {
  tEncounterSpectrum a = AnalyseEncounterSpectrumCore(Bumps({{50, 1000, 10}, {100, 500, 10}}), 1000);
  a.Passes.assign(2, a.Passes.front());
  a.PassPeakCounts = {7, 4};
  const struct {
    const char* what;
    TEncounterRunKind run;
    TEncounterGraphKind graph;
    const char* final;  // the final label, where it replaces the pass count
  } cases[] = {
      {"Vorn trains", TEncounterRunKind::Vorn, TEncounterGraphKind::TrainClicks, nullptr},
      {"Lisk trains", TEncounterRunKind::Lisk, TEncounterGraphKind::TrainClicks, nullptr},
      {"Vorn clicks", TEncounterRunKind::Vorn, TEncounterGraphKind::AllClicks, "VN3  2  "},
      {"Lisk clicks", TEncounterRunKind::Lisk, TEncounterGraphKind::AllClicks, "LK3  2  "},
  };
  for (const auto& c : cases)
    for (const bool white : {false, true})
      for (const bool whole : {false, true}) {
        if (whole && !c.final) continue;
        SCOPED_TRACE(std::string(c.what) + (white ? " on a white screen" : "") + (whole ? ", whole" : ", passes"));
        tGraphCase t;
        t.White = white;
        if (!whole) t.Untick = 4;  // the graph is turned off before the final curve
        platform::RasterCanvas image(1400, 800, platform::clBlack);
        std::vector<platform::DrawnText> texts;
        image.SetTextLog(&texts);
        DrawEncounterSpectrum(image, t.Graph, a, 1000, c.run, c.graph);
        image.SetTextLog(nullptr);
        const auto first = std::find_if(texts.begin(), texts.end(), [](const auto& d) { return d.Text == "7  "; });
        ASSERT_NE(first, texts.end());
        const platform::DrawnText* last = &*first;
        for (const auto& d : texts)
          if (d.At == first->At) last = &d;
        EXPECT_EQ(last->Text, whole ? c.final : "4  ");
        EXPECT_EQ(InkNotOfTheText(image, *last, white ? platform::clWhite : platform::Rgb(40, 90, 0)), 0);
      }
}

// Several hundred seeded random histograms against the separate script: passes, peak counts,
// peaks and valleys equal.
TEST(EncounterSpectrum, AgreesWithTheSeparateScript) {
  testsupport::ScratchDir dir;
  std::ofstream cases(dir / "cases.txt");
  testsupport::CrossResults mine;
  std::mt19937 rng(20261212);
  for (int n = 0; n < 300; ++n) {
    tKhzHistogram h{};
    const int shape = n % 3;
    for (int k = 0; k < 256; ++k) {
      int64_t v = 0;
      if (shape == 0) v = std::uniform_int_distribution<int64_t>(0, 1000)(rng);
      if (shape == 1) v = std::uniform_int_distribution<int>(0, 9)(rng) == 0 ? rng() % 5000000000LL : 0;
      if (shape == 2) v = static_cast<int64_t>(500 + 400 * std::sin(k / (2.0 + n % 7)) + rng() % 200);
      h[static_cast<size_t>(k)] = v;
    }
    const int64_t m = MaxOf(h);
    const std::string key = "h" + std::to_string(n);
    cases << key;
    for (int64_t v : h) cases << ' ' << v;
    cases << ' ' << m << '\n';
    const tEncounterSpectrum a = AnalyseEncounterSpectrumCore(h, m);
    std::ostringstream counts, peaks, valleys;
    for (size_t i = 0; i < a.PassPeakCounts.size(); ++i) counts << (i ? "," : "") << a.PassPeakCounts[i];
    for (size_t i = 0; i < a.Peaks.size(); ++i) peaks << (i ? "," : "") << a.Peaks[i].Khz << ':' << a.Peaks[i].Height;
    for (int v = 1; v <= 4; ++v) valleys << (v > 1 ? "," : "") << a.Valleys[static_cast<size_t>(v)];
    mine[key + ".passes"] = std::to_string(a.PassCount());
    mine[key + ".counts"] = counts.str();
    mine[key + ".peaks"] = a.Peaks.empty() ? "-" : peaks.str();
    mine[key + ".valleys"] = valleys.str();
  }
  cases.close();
  const auto script = testsupport::RunReferenceScript(VORN_PYTHON3, VORN_SOURCE_DIR "/tests/exports/encounter_spectrum.py",
                                                      (dir / "cases.txt").string(), (dir / "out.txt").string());
  ASSERT_EQ(script.size(), mine.size());
  EXPECT_EQ(testsupport::CompareWithReference(script, mine, "program"), 0);
}

}  // namespace
}  // namespace exports
