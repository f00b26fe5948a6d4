// A whole analysis through the trend window: two sites of VN3 files, 40 days and the same days a
// year later, confirmed, chosen, analysed with 101 scripted runs; the report's fixed lines against
// values worked by hand, its resampled ones and the engine's results against the independent
// script fed the same days and draws, the four tables read as a spreadsheet reads them, and the
// saved day values read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "files/DateSerial.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "platform/RasterCanvas.h"
#include "platform/RecordingCanvas.h"
#include "support/VnFileBuilder.h"
#include "trends/DayValuesText.h"
#include "trends/PlotScales.h"
#include "trends/TrendPlots.h"
#include "trends/TimeFrame.h"
#include "trends/TrendText.h"
#include "TrendCrossCheck.h"
#include "TrendTestSupport.h"
#include "TrendWindowFixture.h"

namespace trends {
namespace {

using namespace platform;
namespace ts = testsupport;

constexpr uint64_t kSeed = 424242;
constexpr int kDays = 40;

// Detection-positive minutes of day i (0..39) of each site's first and second year.
int64_t Dpm(int site, int year, int i) {
  if (site == 0) return year == 1 ? 10 + i % 5 : 14 + i % 3;
  return year == 1 ? 20 + i % 7 : 9 + i % 4;
}

// 40 whole days from `firstDay`, and ten minutes of the 41st so that the 40th day is whole.
ts::VnFile YearFile(const std::string& siteCode, int32_t firstDay, int site, int year) {
  ts::VnFile f{.Type = ts::VnType::VN3, .Start = firstDay * 1440};
  f.Header.SiteCodeText = siteCode;
  f.Minutes.resize(kDays * 1440 + 10);
  for (int i = 0; i < kDays; ++i) {
    for (int64_t k = 0; k < Dpm(site, year, i); ++k) {
      ts::VnTrainClick c;
      c.Click.Tick = 1000;
      f.Minutes[static_cast<size_t>(i * 1440 + 60 + k * 7)].Items.emplace_back(c);
    }
  }
  return f;
}

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> cells;
  for (std::string::size_type c = 0;;) {
    const auto at = line.find(separator, c);
    cells.push_back(line.substr(c, at - c));
    if (at == std::string::npos) return cells;
    c = at + 1;
  }
}

std::vector<std::vector<std::string>> SplitTable(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  for (std::string::size_type at = 0; at < text.size();) {
    const auto end = text.find("\r\n", at);
    rows.push_back(Split(text.substr(at, end - at), '\t'));
    at = end == std::string::npos ? text.size() : end + 2;
  }
  return rows;
}

class TrendRunTest : public test::TrendWindowTest {
 protected:
  // The rows of a table as Python's csv module reads it.
  std::vector<std::vector<std::string>> ReadWithPython(const std::string& text, const std::string& name) {
    const std::string in = (dir / (name + ".txt")).string();
    const std::string out = (dir / (name + ".rows")).string();
    std::ofstream(in, std::ios::binary) << text;
    const std::string command = std::string("'") + VORN_PYTHON3 + "' '" + VORN_SOURCE_DIR +
                                "/tests/display/read_table.py' '" + in + "' '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::vector<std::string>> rows;
    std::ifstream f(out);
    for (std::string line; std::getline(f, line);) rows.push_back(Split(line, '\x1f'));
    return rows;
  }
  // The table a button puts on the clipboard, checked to read the same in a spreadsheet.
  std::vector<std::vector<std::string>> Table(const char* button, const std::string& message) {
    Click(button);
    EXPECT_EQ(Messages().back(), message);
    const std::string text = program.env.clipboard.Text();
    EXPECT_TRUE(text.ends_with("\r\n"));
    const auto rows = SplitTable(text);
    EXPECT_EQ(ReadWithPython(text, button), rows) << button;
    return rows;
  }
  // The two sites' files written, chosen and analysed with 101 runs of known draws.
  void AnalyseTwoSites() {
    for (const auto& [name, code, site, year] :
         std::vector<std::tuple<const char*, const char*, int, int>>{
             {"A1.VN3", "SiteA", 0, 1}, {"B1.VN3", "SiteB", 1, 1}, {"A2.VN3", "SiteA", 0, 2}, {"B2.VN3", "SiteB", 1, 2}})
      paths.push_back(ts::WriteVnFile(dir / name, YearFile(code, year == 1 ? march2020 : march2020 + 365, site, year))
                          .DataPath.string());
    ConfirmFrame("21", "1", "1", "21", "12", "31");
    P<RadioGroup>("DataImportFileTypeRadioGp").SetItemIndex(1);
    Click("ConfirmFiltersBtn");
    program.env.dialogs.ChooseFiles(paths);
    Click("SelectMultipleFileSetsBtn");
    ASSERT_EQ(Trend.NSites, 2);
    EXPECT_EQ(P<Label>("SitesFoundLbl").Caption(), "4 files added.  In 2 new sites");
    SetText("ResampleRunsEdit", "101");
    SetTrendRandom(std::make_unique<test::tSplitMixRandom>(kSeed));
    program.env.dialogs.Answer(mrYes);
    Click("RunTrendAnalysisBtn");
    ASSERT_TRUE(Logged("\tTrend analysis completed at 1/2/2024 10:30.")) << ::testing::PrintToString(LogTexts());
  }
  const int32_t march2020 = files::DateToSerial(2020, 3, 1);
  std::vector<std::string> paths;

  const std::vector<std::string>& Row(const std::vector<std::vector<std::string>>& rows, const std::string& first) {
    for (const auto& r : rows)
      if (!r.empty() && r[0] == first) return r;
    ADD_FAILURE() << "no row " << first;
    static const std::vector<std::string> none;
    return none;
  }
};

// |a - b| within half a unit of the third significant digit of b.
void ExpectThreeDigits(const std::string& cell, double expected, const char* what) {
  const double v = std::stod(cell);
  const double unit = expected == 0 ? 1e-3 : std::pow(10.0, std::floor(std::log10(std::abs(expected))) - 2);
  EXPECT_NEAR(v, expected, unit * 0.5 + 1e-9) << what << ": " << cell;
}

TEST_F(TrendRunTest, TwoSitesOfVn3FilesAnalysedThroughTheWindow) {
  AnalyseTwoSites();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(P<CheckListBox>("SitesToPlotCheckBoxList").Visible());
  EXPECT_EQ(P<CheckListBox>("SitesToPlotCheckBoxList").Count(), 3);
  EXPECT_TRUE(P<Button>("PyraSummaryBtn").Enabled());

  // The day values as the files hold them.
  const int32_t a0 = march2020 - Trend.ArrStartDay;
  ASSERT_EQ(a0, 59);
  for (int site = 0; site < 2; ++site) {
    const tSiteRec& s = Trend.SiteArr[static_cast<size_t>(site)];
    EXPECT_EQ(s.NvalidDays, 2 * kDays);
    for (int i = 0; i < kDays; ++i) {
      EXPECT_EQ(s.SourceDayValArr[static_cast<size_t>(a0 + i)].Value, Dpm(site, 1, i));
      EXPECT_EQ(s.SourceDayValArr[static_cast<size_t>(a0 + 365 + i)].Value, Dpm(site, 2, i));
    }
  }

  // The engine's results against the independent script fed the same days and draws.
  const std::string casePath = (dir / "case.txt").string();
  const std::string outPath = (dir / "out.txt").string();
  test::WriteCase(casePath, Trend, kSeed, "5");
  const test::Results script = testsupport::RunReferenceScript(
      VORN_PYTHON3, std::string(VORN_SOURCE_DIR) + "/tests/trends/trend_crosscheck.py", casePath, outPath);
  ASSERT_FALSE(script.empty());
  EXPECT_EQ(testsupport::CompareWithReference(script, test::EngineResults(Trend), "window's run"), 0);
  const auto scriptValue = [&](const std::string& key) { return std::stod(script.at(key)); };

  // The report: fixed lines worked by hand. A trend value t has matched days in its Year 1 window
  // for t = 0 .. 98 (the window t .. t + 364 reaches day 59); both yearly sums reach 365 where
  // the days in the window do.
  const auto report = Table("PyraSummaryBtn", "Report on clipboard.  Paste now...");
  EXPECT_EQ(report.size(), 18u);
  EXPECT_EQ(report[0], (std::vector<std::string>{"Trend analysis version ", "1.0", "Detection metric=", "DPM/day"}));
  EXPECT_EQ(report[1], (std::vector<std::string>{"Trend from", "2021/1/1 00:00", "to", "2022/1/1 00:00"}));
  EXPECT_EQ(report[2], (std::vector<std::string>{"Resampling runs", "101", "Ballast Intensity", "5"}));
  EXPECT_EQ(report[7], (std::vector<std::string>{"", "Overall", "SiteA", "SiteB"}));
  int withMinimum[2] = {0, 0};
  int overallWithMinimum = 0;
  for (int t = 0; t <= 98; ++t) {
    bool any = false;
    for (int site = 0; site < 2; ++site) {
      int64_t yr1 = 0, yr2 = 0;
      for (int i = std::max(0, t - a0); i < kDays && a0 + i <= t + 364; ++i) {
        yr1 += Dpm(site, 1, i);
        yr2 += Dpm(site, 2, i);
      }
      if (yr1 >= 365 && yr2 >= 365) {
        ++withMinimum[site];
        any = true;
      }
    }
    overallWithMinimum += any;
  }
  ASSERT_GT(withMinimum[1], 0);
  ASSERT_LT(withMinimum[1], withMinimum[0]);
  EXPECT_EQ(Row(report, "Nof trend vals"), (std::vector<std::string>{"Nof trend vals", "99", "99", "99"}));
  EXPECT_EQ(Row(report, "Nof trend vals with Min detections"),
            (std::vector<std::string>{"Nof trend vals with Min detections", std::to_string(overallWithMinimum),
                                      std::to_string(withMinimum[0]), std::to_string(withMinimum[1])}));
  EXPECT_EQ(Row(report, "Nof days with data"), (std::vector<std::string>{"Nof days with data", "#N/A", "80", "80"}));
  EXPECT_EQ(Row(report, "Nof Matched days"), (std::vector<std::string>{"Nof Matched days", "#N/A", "40", "40"}));
  EXPECT_EQ(Row(report, "Start Date"), (std::vector<std::string>{"Start Date", "01/03/2020", "01/01/2021", "01/01/2021"}));
  EXPECT_EQ(Row(report, "End Date"), (std::vector<std::string>{"End Date", "09/04/2021", "09/04/2021", "09/04/2021"}));
  // Matched detections: site A 480 + 599, site B 915 + 420.
  EXPECT_EQ(Row(report, "Site % of overall matchedDPM/day"),
            (std::vector<std::string>{"Site % of overall matchedDPM/day", "#N/A", "44.70", "55.30"}));

  // The resampled lines against the script's results.
  ExpectThreeDigits(Row(report, "Median %change pa")[1], (scriptValue("global.MedianTrend") - 1) * 100, "median");
  EXPECT_TRUE(Row(report, "Median %change pa")[1].ends_with("%"));
  ExpectThreeDigits(Row(report, "5thCentile ")[1], (scriptValue("global.Mean5thCentile") - 1) * 100, "5th centile");
  ExpectThreeDigits(Row(report, "95thCentile ")[1], (scriptValue("global.Mean95thCentile") - 1) * 100, "95th");
  const auto& mean = Row(report, "Mean %change pa");
  ExpectThreeDigits(mean[1], (scriptValue("global.MeanResampledTrend") - 1) * 100, "overall mean");
  ExpectThreeDigits(mean[2], (scriptValue("site.0.MeanResampledTrend") - 1) * 100, "site A mean");
  ExpectThreeDigits(mean[3], (scriptValue("site.1.MeanResampledTrend") - 1) * 100, "site B mean");
  EXPECT_EQ(Row(report, "Mean Yr1sum")[1],
            std::to_string(std::llround(scriptValue("global.AllRunsYr1Sums") / 99 / 101)));

  // The other tables: their shapes, and cells against the script.
  const auto sites = Table("PutSiteListOnClipBtn", "Site file lists on clipboard.  Paste now...");
  ASSERT_EQ(sites.size(), 7u);
  EXPECT_EQ(sites[1], (std::vector<std::string>{"SiteA", "80", "40", "TRUE", paths[0], "SiteA"}));
  EXPECT_EQ(sites[3], (std::vector<std::string>{"end of data from site 1"}));
  const auto overall = Table("PutTrendOnClipBtn", "Overall trend series on clipboard.  Paste now...");
  ASSERT_EQ(overall.size(), 367u);
  EXPECT_EQ(overall[0][9], "01/01/2021");
  EXPECT_EQ(overall[1][1], "1/1/2021 00:00");
  for (int t : {0, 60, 98}) {
    const auto& row = overall[static_cast<size_t>(t) + 1];
    const std::string y = "year." + std::to_string(t) + ".";
    const auto near = [](double cell, double value) { return std::abs(cell - value) <= std::abs(value) * 1e-8; };
    EXPECT_TRUE(near(std::stod(row[3]), scriptValue(y + "AllRunsYr2Sum") + scriptValue("Ballast"))) << t << " " << row[3];
    EXPECT_TRUE(near(std::stod(row[4]), scriptValue(y + "PyraVal"))) << t << " " << row[4];
    EXPECT_TRUE(near(std::stod(row[5]), scriptValue(y + "RelativeCentile5"))) << t << " " << row[5];
    EXPECT_EQ(row[7], script.at(y + "NofMatchedDays")) << t;
  }
  EXPECT_EQ(overall[100], (std::vector<std::string>{"99", "10/4/2021 00:00", "#N/A", "#N/A", "#N/A", "#N/A", "#N/A", "#N/A"}));
  const auto perSite = Table("PutSiteTrendsOnClipBtn", "Site totals for all runs for each year on clipboard.  Paste now...");
  ASSERT_EQ(perSite.size(), 367u);
  EXPECT_EQ(perSite[0][2], "SiteA Yr1 resampled sum");
  EXPECT_EQ(perSite[1].size(), 10u);
  EXPECT_NEAR(std::stod(perSite[1][4]), scriptValue("site.0.0.SitePYRAarr"), 1e-6);

  // The day values saved and read back into the same frame.
  const std::string saved = (dir / "saved").string();
  program.env.dialogs.ChooseFiles({saved});
  Click("PutOriginalDataOnClipBtn");
  EXPECT_EQ(Messages().back(), "File saved to: \r\n" + saved + ".txt");
  test::tEngineHarness back;
  back.Frame(test::FrameEdits("21", "1", "1", "21", "12", "31"), 0);
  std::string error;
  ASSERT_TRUE(ReadTextFileLines(saved + ".txt", back.State.TextFileLines, error)) << error;
  EXPECT_EQ(back.State.TextFileLines.size(), 1u + static_cast<size_t>(Trend.NDays) + 4u);
  test::tScriptedRandom none({});
  ReadTrendTextHeader(back.State, back.Services(none));
  ASSERT_TRUE(ReadTrendTextData(back.State, back.Services(none)));
  ASSERT_EQ(back.State.SiteArr.size(), 2u);
  for (size_t site = 0; site < 2; ++site) {
    EXPECT_EQ(back.State.SiteArr[site].SiteCode, Trend.SiteArr[site].SiteCode);
    for (int32_t i = 0; i + 1 < Trend.NDays; ++i) {
      const tDayVals& was = Trend.SiteArr[site].SourceDayValArr[static_cast<size_t>(i)];
      const tDayVals& is = back.State.SiteArr[site].SourceDayValArr[static_cast<size_t>(i)];
      ASSERT_EQ(is.OriginalData, was.OriginalData) << site << " " << i;
      ASSERT_EQ(is.Value, was.Value) << site << " " << i;
    }
  }
}

// Each graph button after the run, on a recording canvas: the detection history's first bar from
// the files' day values, the spread's bars from the run histogram, the yearly sums and trend
// value lines from the results. Then "Save Plot" on the window's pixels: a PNG file of the size
// of the plot area, read back by a reader of its own.
TEST_F(TrendRunTest, EachPlotFromTheRunAndItsSavedImage) {
  AnalyseTwoSites();
  if (HasFatalFailure()) return;
  auto recording = std::make_unique<RecordingCanvas>(PyraF->ClientWidth(), PyraF->ClientHeight());
  RecordingCanvas& rec = *recording;
  PyraF->SetCanvas(std::move(recording));
  const auto fills = [&](Color colour) {
    std::vector<Rect> found;
    for (const Primitive& p : rec.Primitives())
      if (p.Kind == Primitive::Op::FillRect && p.Brush.Color == colour && p.Box.Top >= PlotTop) found.push_back(p.Box);
    return found;
  };
  const auto lines = [&](Color colour, int width) {
    std::vector<const Primitive*> found;
    for (const Primitive& p : rec.Primitives())
      if (p.Kind == Primitive::Op::Line && p.Pen.Color == colour && p.Pen.Width == width) found.push_back(&p);
    return found;
  };

  // Detection history: bin 0 holds the first 30 days of both sites, the largest bin.
  rec.Clear();
  Click("GraphDataDistributionBtn");
  EXPECT_EQ(Trend.PlotKind, 4);
  int64_t sums[2] = {0, 0};
  for (int site = 0; site < 2; ++site)
    for (int i = 0; i < 30; ++i) sums[site] += Dpm(site, 1, i);
  const int64_t top = AxisTop(sums[0] + sums[1]);
  const double yScale = static_cast<double>(PlotHeight) / static_cast<double>(top);
  const int h = static_cast<int>(std::ceil(sums[0] * yScale) + std::ceil(sums[1] * yScale));
  const std::vector<Rect> bars = fills(clRed);
  ASSERT_FALSE(bars.empty());
  EXPECT_EQ(bars[0].Left, PlotLeft);
  EXPECT_EQ(bars[0].Top, PlotBottom - h);
  EXPECT_EQ(bars[0].Bottom, PlotBottom);
  EXPECT_EQ(bars.size(), 3u) << "bins 0, 1 (days 30..39) and 12 (Year 2 days)";

  // Spread: one bar per filled bin, the raw-data trend in yellow.
  rec.Clear();
  Click("GraphResampledGlobalTrendsBtn");
  int filled = 0;
  for (int i = 0; i < 300; ++i) filled += Trend.HistOverall[static_cast<size_t>(i)] > 0;
  EXPECT_GT(filled, 0);
  EXPECT_EQ(static_cast<int>(fills(clRed).size()), filled);
  const int xRaw = PlotLeft + files::RoundHalfEven32(100 * Trend.GlobalResults.RawTrend * PlotWidth / 300.0) - 1;
  ASSERT_EQ(lines(Rgb(255, 255, 0), 2).size(), 1u);
  EXPECT_EQ(lines(Rgb(255, 255, 0), 2)[0]->From.X, xRaw);

  // Yearly detections: the overall Year 1 line ends at the sums of the results.
  rec.Clear();
  Click("GraphPYRADetectionsBtn");
  const auto& years = Trend.GlobalResults.YearVals;
  int64_t m = 10;
  for (const auto& v : years) m = std::max({m, v.RawYr1Sum, v.RawYr2Sum});
  const double yearScale = static_cast<double>(PlotHeight) / static_cast<double>(AxisTop(m));
  const double xScale = static_cast<double>(PlotWidth) / Trend.NTrend;
  const auto year1 = lines(clRed, 2);
  ASSERT_FALSE(year1.empty());
  // The segments in the order of the trend values from j = 2 on, each ending at its value's point
  // (under a pixel a trend value, several values share an x).
  const auto pointOf = [&](int j) {
    return Point{PlotLeft + files::RoundHalfEven32((j + 1) * xScale),
                 std::clamp(PlotBottom - files::RoundHalfEven32(static_cast<double>(years[static_cast<size_t>(j)].RawYr1Sum) * yearScale),
                            PlotTop, PlotBottom)};
  };
  int j = 2;
  for (const Primitive* p : year1) {
    while (j < Trend.NTrend && pointOf(j) != p->To) ++j;
    ASSERT_LT(j, Trend.NTrend) << "a segment ends at no trend value's point: " << p->Describe();
    ++j;
  }

  // Trend value lines: the overall line and the sites' lines.
  rec.Clear();
  Click("GraphTrendsBtn");
  EXPECT_FALSE(lines(clRed, 3).empty());
  EXPECT_FALSE(lines(files::KhzColours[45], 1).empty());

  // The image: the window's own pixels now.
  PyraF->SetCanvas(std::make_unique<RasterCanvas>(PyraF->ClientWidth(), PyraF->ClientHeight()));
  Click("GraphDataDistributionBtn");
  const std::string png = (dir / "plot.png").string();
  std::ofstream(png) << "a user's file";
  program.env.dialogs.ChooseFiles({png});
  program.env.dialogs.Answer(mrNo);
  Click("SavePlotBtn");
  EXPECT_EQ(Messages().back(), png + " already exists. Do you want to replace it?");
  std::ifstream kept(png);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "a user's file");
  program.env.dialogs.ChooseFiles({png});
  program.env.dialogs.Answer(mrYes);
  Click("SavePlotBtn");
  EXPECT_EQ(program.env.dialogs.Records().end()[-2].Text, "Save PNG file");

  const int listWidth = P<CheckListBox>("SitesToPlotCheckBoxList").Width();
  const int top0 = P<Panel>("TrendPanel").Height();
  const int memoHeight = P<Memo>("PlotDescriptionMemo").Height();
  const int width = PyraF->ClientWidth() - listWidth - 10;
  const int height = PyraF->ClientHeight() - top0 - memoHeight;
  const std::string out = (dir / "plot.txt").string();
  const std::string command =
      std::string("'") + VORN_PYTHON3 + "' '" + VORN_SOURCE_DIR + "/tests/trends/read_png.py' '" + png + "' '" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream decoded(out);
  int w = 0, hgt = 0;
  decoded >> w >> hgt;
  ASSERT_EQ(w, width);
  ASSERT_EQ(hgt, height);
  // The plot area of the window, 5 pixels wider than the image, stretched onto it.
  RasterCanvas expected(width, height);
  const Canvas& window = PyraF->GetCanvas();
  expected.CopyRect({0, 0, width, height}, window, {0, top0, P<CheckListBox>("SitesToPlotCheckBoxList").Left() - 5,
                                                    PyraF->ClientHeight() - memoHeight});
  int differing = 0, red = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::string hex;
      decoded >> hex;
      const Color c = expected.Pixel(x, y);
      char want[8];
      std::snprintf(want, sizeof want, "%02X%02X%02X", c.R(), c.G(), c.B());
      differing += hex != want;
      red += hex == "FF0000";
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(red, 100) << "the bars are in the image";
  // The first column is the window's, unstretched; rows are never stretched.
  for (int y = 0; y < height; y += 7) ASSERT_EQ(expected.Pixel(0, y), window.Pixel(0, y + top0)) << y;

  // A file that cannot be written: said, with its name.
  const std::string nowhere = (dir / "missing" / "plot.png").string();
  program.env.dialogs.ChooseFiles({nowhere});
  Click("SavePlotBtn");
  EXPECT_TRUE(Messages().back().starts_with("The plot was not saved: ")) << Messages().back();
  EXPECT_NE(Messages().back().find(nowhere), std::string::npos) << Messages().back();
}

}  // namespace
}  // namespace trends
