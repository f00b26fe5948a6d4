// The value bar of a minute column against value_bar_walk.py, a separate implementation, over
// seeded random histograms and band heights; and the bars of a few columns worked by hand.

#include "display/Colours.h"
#include "display/MinuteColumns.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace display;
using files::TYaxisType;

namespace displaytest {
namespace {

struct tBand {
  TYaxisType Type;
  const char* Name;
};
constexpr tBand kValueBars[] = {{files::tyAvFreq, "tyAvFreq"}, {files::tyNcyc, "tyNcyc"},     {files::tyBW, "tyBW"},
                                {files::tyMaxPk, "tyMaxPk"},   {files::tyNBHFi, "tyNBHFi"},   {files::tyWUTSrisk, "tyWUTSrisk"},
                                {files::tyICIs, "tyICIs"},     {files::tyPRFs, "tyPRFs"}};

// The parts of a column as the script writes them.
std::string Described(TYaxisType type, const tHistogram& h, int32_t height) {
  int64_t total = 0;
  for (const int64_t n : h) total += n;
  tBarSegments parts;
  WalkValueBar(h, total, height, parts);
  int32_t offset = 0, mult = 0;
  ValueBarColourScale(type, offset, mult);
  std::ostringstream s;
  for (int i = 0; i < parts.Count; ++i) {
    const tBarSegment& p = parts.Items[i];
    const tBarColour c = ValueBarColour(type, p.Bin, offset, mult);
    s << (i ? " " : "") << p.From << " " << p.To << " " << (c.Table == tColourTable::Khz ? "khz" : "amp") << " " << c.Index;
  }
  return s.str();
}

// A histogram as a minute column may gather it: clicks in a few runs of bins, now and then in
// bin 0 (never painted) or bin 256 (256 kHz), from a handful of clicks to millions.
tHistogram RandomHistogram(std::mt19937& r) {
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r); };
  tHistogram h{};
  const int64_t scale = std::vector<int64_t>{3, 40, 1000, 200'000}[in(0, 3)];
  for (int run = in(1, 6); run > 0; --run) {
    const int from = in(0, 256), width = in(1, 30);
    for (int b = from; b <= std::min(256, from + width); ++b)
      if (in(0, 3) > 0) h[b] += std::uniform_int_distribution<int64_t>(0, scale)(r);
  }
  if (in(0, 9) == 0) h[256] += in(1, 500);
  if (in(0, 9) == 0) h[0] += in(1, 500);
  if (in(0, 19) == 0) h[in(1, 256)] += 1;  // a lone click
  return h;
}

TEST(ValueBarWalkTest, RandomColumnsAgreeWithASeparateImplementation) {
  const std::string python = VORN_PYTHON3;
  ASSERT_FALSE(python.empty()) << "python3 is needed for this check";
  TF_DefineColours(nullptr);
  const auto dir = std::filesystem::temp_directory_path() / ("vorn-value-bars-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto in = dir / "in.txt", out = dir / "out.txt";

  std::mt19937 r(16);
  std::vector<std::string> expected;
  {
    std::ofstream s(in);
    for (int column = 0; column < 400; ++column) {
      const tBand& band = kValueBars[column % std::size(kValueBars)];
      const std::vector<int32_t> heights{1, 2, 7, 56, 80, 174, 260, 1000};
      const int32_t height = heights[std::uniform_int_distribution<size_t>(0, heights.size() - 1)(r)];
      const tHistogram h = RandomHistogram(r);
      s << band.Name << " " << height;
      for (const int64_t n : h) s << " " << n;
      s << "\n";
      expected.push_back(Described(band.Type, h, height));
    }
  }
  const std::string script = std::string(VORN_SOURCE_DIR) + "/tests/display/value_bar_walk.py";
  ASSERT_EQ(std::system((python + " " + script + " " + in.string() + " " + out.string()).c_str()), 0);
  std::ifstream s(out);
  std::string line;
  for (size_t column = 0; column < expected.size(); ++column) {
    ASSERT_TRUE(std::getline(s, line)) << "the script gave " << column << " columns";
    EXPECT_EQ(line, expected[column]) << "column " << column;
  }
  std::filesystem::remove_all(dir);
}

TEST(ValueBarWalkTest, BarsWorkedByHand) {
  TF_DefineColours(nullptr);
  struct Case {
    const char* what;
    std::vector<std::pair<int, int64_t>> bins;  // (bin, clicks)
    int32_t height;
    std::vector<tBarSegment> parts;
  } const cases[] = {
      {"one value fills the band", {{130, 100}}, 80, {{0, 80, 130}}},
      // Two equal values: 100 clicks a pixel; the lower part ends at 51 clicks -> round(5001 / 100).
      {"two halves", {{40, 5000}, {120, 5000}}, 100, {{0, 50, 40}, {50, 100, 120}}},
      // Bin 0 is walked past but adds nothing: the bar ends short by its share.
      {"bin 0 is not painted", {{0, 50}, {100, 50}}, 100, {{0, 51, 100}}},
      // The last bin counts too, so the bar reaches the top.
      {"256 kHz", {{200, 50}, {256, 50}}, 100, {{0, 51, 200}, {51, 100, 256}}},
  };
  for (const Case& c : cases) {
    tHistogram h{};
    int64_t total = 0;
    for (const auto& [bin, n] : c.bins) h[bin] = n, total += n;
    tBarSegments parts;
    WalkValueBar(h, total, c.height, parts);
    EXPECT_EQ(std::vector<tBarSegment>(parts.Items.begin(), parts.Items.begin() + parts.Count), c.parts) << c.what;
  }
}

}  // namespace
}  // namespace displaytest
