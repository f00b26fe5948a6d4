// Binned click counts and their cross- and auto-correlation, against a reimplementation of the
// formulas in Python (correlation_reference.py) on random Poisson counts.

#include "analysis/Correlation.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace analysis {
namespace {

std::vector<int64_t> Poisson(size_t size, double mean, unsigned seed) {
  std::mt19937 gen(seed);
  std::poisson_distribution<int> counts(mean);
  std::vector<int64_t> x(size, 0);
  for (size_t i = 1; i < size; ++i) x[i] = counts(gen);  // bin 0 stays 0
  return x;
}

// The reference's values for one run.
std::vector<double> Reference(const std::string& header, const std::vector<std::vector<int64_t>>& series) {
  const std::string python = VORN_PYTHON3;
  EXPECT_FALSE(python.empty()) << "python3 runs the reference";
  const auto dir = testsupport::TestFolderPath("vorn-");
  std::filesystem::create_directories(dir);
  const auto in = dir / "series.txt", out = dir / "values.txt";
  {
    std::ofstream f(in);
    f << header << "\n";
    for (const auto& s : series) {
      for (int64_t v : s) f << v << " ";
      f << "\n";
    }
  }
  const std::string script = std::string(VORN_SOURCE_DIR) + "/tests/analysis/correlation_reference.py";
  const std::string command = "'" + python + "' '" + script + "' '" + in.string() + "' '" + out.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<double> values;
  std::ifstream read(out);
  for (std::string line; std::getline(read, line);) values.push_back(std::stod(line));
  std::filesystem::remove_all(dir);
  return values;
}

TEST(CorrelationTest, CrossCorrelationAgreesWithTheFormulasAtEveryLag) {
  struct tCase {
    int32_t B, C;
    double mean;
  };
  // 242 bins leave a window of 2; 400 one of 160; 700 one of 458.
  for (const tCase& t : {tCase{260, 242, 3.0}, tCase{401, 400, 5.0}, tCase{701, 698, 0.7}}) {
    SCOPED_TRACE(t.C);
    std::vector<int64_t> X = Poisson(static_cast<size_t>(t.B), t.mean, 7 + t.C);
    std::vector<int64_t> Y = Poisson(static_cast<size_t>(t.B), t.mean, 11 + t.C);
    CrossSeriesSums(X, t.B);
    CrossSeriesSums(Y, t.B);
    const std::optional<tCrossCorrelation> r = CrossCorrelate(X, Y, t.C);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->V, t.C - 2 * r->L);
    const std::vector<double> expected = Reference("cross " + std::to_string(t.C), {X, Y});
    ASSERT_EQ(expected.size(), r->R.size());
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(r->R[k], expected[k], 1e-5) << "index " << k;
  }
}

TEST(CorrelationTest, AutoCorrelationAgreesWithTheFormulasAtEveryLag) {
  for (int32_t n : {12, 300, 1300}) {
    SCOPED_TRACE(n);
    std::vector<int64_t> X = Poisson(static_cast<size_t>(n) + 1, 4.0, 3 + n);
    AutoSeriesSums(X, n + 1, n);
    const std::optional<tAutoCorrelation> r = AutoCorrelate(X, n);
    ASSERT_TRUE(r);
    const std::vector<double> expected = Reference("auto " + std::to_string(n), {X});
    ASSERT_EQ(expected.size(), r->R.size());
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(r->R[k], expected[k], 1e-5) << "lag " << k;
    EXPECT_NEAR(r->R[0], 1.0, 1e-6);
  }
}

TEST(CorrelationTest, LagsAndWindows) {
  struct tCase {
    int32_t C;
    bool usable;
    int32_t L = 0, V = 0;
  };
  // The window V = C - 2L is empty up to 241 bins.
  for (const tCase& t : {tCase{10, false}, tCase{200, false}, tCase{241, false}, tCase{242, true, 120, 2},
                         tCase{1000, true, 120, 760}}) {
    const std::optional<tCrossCorrelation> r = CrossCorrelationLags(t.C);
    EXPECT_EQ(r.has_value(), t.usable) << t.C;
    if (!r) continue;
    EXPECT_EQ(r->L, t.L);
    EXPECT_EQ(r->V, t.V);
  }
  const std::optional<tAutoCorrelation> a = AutoCorrelate(std::vector<int64_t>(1301, 1), 1300);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->L, 1000);  // 4 x 260 = 1040, capped
  EXPECT_EQ(a->W, 300);
  EXPECT_FALSE(AutoCorrelate(std::vector<int64_t>(6, 1), 5));  // a window of one bin
}

TEST(CorrelationTest, APeriodicSeriesCrossesTheSignificanceLineAtAQuarterPeriod) {
  // Period 20 bins: the correlation falls from 1 through cos(2 pi k / 20), below 2/sqrt(160) at lag 5.
  constexpr int32_t n = 200;
  std::vector<int64_t> X(n + 1, 0);
  for (int32_t j = 1; j <= n; ++j) X[static_cast<size_t>(j)] = 10 + std::lround(8 * std::cos(2 * M_PI * j / 20));
  const std::optional<tAutoCorrelation> r = AutoCorrelate(X, n);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->L, 160);
  EXPECT_NEAR(r->Significance, 2 / std::sqrt(160.0), 1e-12);
  EXPECT_EQ(r->Crossing, 5);
  EXPECT_LT(r->R[10], -0.8);  // half a period on
  EXPECT_GT(r->R[20], 0.8);   // a full period on
}

TEST(CorrelationTest, BinsCloseAtMinutesWhosePhaseIsAMultipleOfTheBin) {
  // Bins of 5 minutes from a range starting 3 minutes into a bin: the first bin closes at the
  // third minute record.
  tBinSeries s(5, 5, 3);
  for (int minute = 0; minute < 30; ++minute) {
    for (int k = 0; k <= minute; ++k) s.Count();
    s.Minute();
  }
  // Phase 3, 4 pass; phase 5 closes 1 + 2 + 3; then every five minutes. Bins beyond the series are not kept.
  EXPECT_EQ(s.Filled(), 4);
  EXPECT_EQ(s.Bins(), (std::vector<int64_t>{0, 6, 4 + 5 + 6 + 7 + 8, 9 + 10 + 11 + 12 + 13, 14 + 15 + 16 + 17 + 18}));

  std::vector<int64_t> x{0, 1, 2, 3, 4, 5};
  CrossSeriesSums(x, 6);
  EXPECT_EQ(x, (std::vector<int64_t>{0, 4, 6, 9, 12, 5}));
  std::vector<int64_t> y{0, 1, 2, 3, 4, 5};
  AutoSeriesSums(y, 6, 5);  // bins 2 .. min(4, 3)
  EXPECT_EQ(y, (std::vector<int64_t>{0, 1, 6, 9, 4, 5}));
}

}  // namespace
}  // namespace analysis
