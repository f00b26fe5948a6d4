// The filter descriptions from start-up on: where they are shown (the status panel, the Export and
// Analysis pages) after start-up and after a show, and in the two listings that print them (the
// validation-sampling listing and the file-statistics summary).

#include "display/FilePagesFixture.h"

#include "analysis/FileStatisticsPage.h"
#include "analysis/ValidationSampling.h"
#include "display/FilterTexts.h"
#include "files/SharedState.h"

#include <functional>
#include <string>

using namespace platform;
using testsupport::VnFile;
using testsupport::VnTrainClick;
using testsupport::VnType;

namespace analysis {
namespace {

constexpr const char* kStartTrainText = "Train filters: Q: Hi,Mod,Species: NBHF,'Dolphins',sonar, Good Sp ID only";

struct tTextCase;

class FilterTextsInListingsTest : public displaytest::FilePagesTest,
                                  public ::testing::WithParamInterface<const tTextCase*> {
 protected:
  void SetUp() override {
    RegisterValidationSampling();
    RegisterFileStatisticsPage();
    FilePagesTest::SetUp();
  }
  std::string Shown(const std::string& name) {
    if (auto* edit = tf->Find<Edit>(name)) return edit->Text();
    return C<Label>(name).Caption();
  }
  // The texts in the status panel and on the Export and Analysis pages.
  void ExpectShown(const std::string& click, const std::string& train) {
    for (const char* name : {"ClickFiltersLbl", "ExportClkFilterLbl", "ClickFiltersInForceEdit"})
      EXPECT_EQ(Shown(name), click) << name;
    for (const char* name : {"TrainFiltersLbl", "ExportTrnFilterLbl", "TrainFiltersInForceEdit"})
      EXPECT_EQ(Shown(name), train) << name;
  }
  // A VN3 file of three minutes with a train of 30 clicks of the classifier's defaults each, which
  // pass the filters of every case: enough for two sampling points.
  std::filesystem::path Trains() {
    VnFile f{.Type = VnType::VN3};
    f.Minutes.resize(3);
    for (auto& minute : f.Minutes)
      for (int i = 0; i < 30; ++i) {
        VnTrainClick t;
        t.Click.Tick = 100'000 + i * 20'000;
        minute.Items.push_back(t);
      }
    return Vn("trains.VN3", f);
  }
};

struct tTextCase {
  const char* What;
  std::function<void(Form&)> Set;
  const char* Click;
  const char* Train;
};

const tTextCase kCases[] = {
    {"AsStarted", [](Form&) {}, "No click filters", kStartTrainText},
    {"AClickFilter",
     [](Form& f) { f.Get<Edit>("MinNcycEdit").SetText("4"); },
     "Click filter:   Duration: 4-255cyc", kStartTrainText},
    {"ATrainFilter",
     [](Form& f) { f.Get<Edit>("MinNinEdit").SetText("6"); },
     "No click filters",
     "Train filters: Q: Hi,Mod,Species: NBHF,'Dolphins',sonar, Good Sp ID only, N Clx in train: 6-9999"},
};

TEST_P(FilterTextsInListingsTest, TheTextsHoldFromStartUpThroughAShowIntoTheListings) {
  const tTextCase& c = *GetParam();
  c.Set(*tf);
  EXPECT_EQ(display::ClickFilterText, c.Click);
  EXPECT_EQ(display::TrainFilterText, c.Train);
  ExpectShown(c.Click, c.Train);

  Open(Trains(), 1);
  Click("StartBtn");  // every show writes the texts again
  ExpectShown(c.Click, c.Train);

  files::FileForAction = 1;
  C<Edit>("NofSamplingPointsEdit").SetText("2");
  C<CheckBox>("RandomiseSamplingStart").SetChecked(false);
  Click("StartSamplingBtn");
  const std::vector<std::string> memo = MemoLines("DataMemo");
  ASSERT_GE(memo.size(), 3u) << ::testing::PrintToString(Messages());
  EXPECT_EQ(memo[1], c.Click);
  EXPECT_EQ(memo[2], c.Train);

  Click("ReCalcBtn");
  EXPECT_EQ(Shown("ClickFiltersInForceEdit"), c.Click);
  EXPECT_EQ(Shown("TrainFiltersInForceEdit"), c.Train);
}

INSTANTIATE_TEST_SUITE_P(Filters, FilterTextsInListingsTest, ::testing::Values(&kCases[0], &kCases[1], &kCases[2]),
                         [](const ::testing::TestParamInfo<const tTextCase*>& info) { return info.param->What; });

}  // namespace
}  // namespace analysis
