#pragma once
// The program started headless with the trend window, driven through the window's controls: the
// time frame confirmed, a day-values file or data files chosen through the scripted dialogs, the
// log and the messages read back. The local clock stands at 1/2/2024 10:30.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "files/LocalClock.h"
#include "support/FileImage.h"
#include "support/HeadlessProgram.h"
#include "trends/TrendState.h"
#include "trends/TrendWindow.h"

namespace trends::test {

// Trend state as the program starts it, before and after each test.
struct tFreshTrendState {
  tFreshTrendState() { Reset(); }
  ~tFreshTrendState() { Reset(); }
  static void Reset() {
    Trend = tTrendState{};
    SetTrendRandom(nullptr);
    files::LocalClock = [] { return files::tLocalTime{2024, 2, 1, 10, 30, 0}; };
  }
};

class TrendWindowTest : public ::testing::Test {
 protected:
  explicit TrendWindowTest(int screenWidth = 1920, int screenHeight = 1080) : program(screenWidth, screenHeight) {}
  ~TrendWindowTest() override { files::LocalClock = files::SystemLocalTime; }

  template <class T>
  T& P(std::string_view name) {
    return Pyra<T>(name);
  }
  // A user's click: only on an enabled button.
  void Click(std::string_view name) {
    auto& b = P<platform::Button>(name);
    ASSERT_TRUE(b.Enabled()) << name << " is disabled";
    b.Click();
  }
  void SetText(std::string_view name, const std::string& text) { P<platform::Edit>(name).SetText(text); }

  std::vector<std::string> LogTexts() {
    std::vector<std::string> texts;
    for (const auto& line : P<platform::RichEdit>("VirtualDataRichEdit").Lines()) texts.push_back(line.Text);
    return texts;
  }
  bool Logged(const std::string& text) {
    for (const std::string& t : LogTexts())
      if (t == text) return true;
    return false;
  }
  std::vector<std::string> Messages() { return program.env.dialogs.Messages(); }
  bool Said(const std::string& text) {
    for (const std::string& m : Messages())
      if (m == text) return true;
    return false;
  }

  // Step 1 with the window's dates.
  void ConfirmFrame(const std::string& startYr, const std::string& startMonth, const std::string& startDay,
                    const std::string& endYr, const std::string& endMonth, const std::string& endDay) {
    SetText("TrendStartYrEdit", startYr);
    SetText("TrendStartMonthEdit", startMonth);
    SetText("TrendStartDayEdit", startDay);
    SetText("TrendEndYrEdit", endYr);
    SetText("TrendEndMonthEdit", endMonth);
    SetText("TrendEndDayEdit", endDay);
    Click("ConfirmTimeFrameBtn");
    ASSERT_TRUE(Trend.TimeFrameConfirmed);
  }

  // A day-values file of the sites' columns over `days` day numbers from `firstDay`: site s has
  // the value valueOf(s, day) on each day (negative: "#N/A").
  template <class ValueOf>
  std::string WriteDayValues(const std::string& name, const std::vector<std::string>& sites, int32_t firstDay,
                             int32_t days, ValueOf valueOf) {
    const std::string path = (dir / name).string();
    std::ofstream f(path, std::ios::binary);
    f << "DayN";
    for (const std::string& s : sites) f << '\t' << s;
    f << "\r\n";
    for (int32_t d = firstDay; d < firstDay + days; ++d) {
      f << d;
      for (size_t s = 0; s < sites.size(); ++s) {
        const int64_t v = valueOf(static_cast<int>(s), d);
        f << '\t';
        if (v < 0) f << "#N/A";
        else f << v;
      }
      f << "\r\n";
    }
    f << "Filters Used\r\nNo click filters\r\nNo train filters\r\nMetric: DPM/day\r\n";
    return path;
  }

  // Step 3 with a day-values file: the sites listed.
  void ChooseDayValuesFile(const std::string& path) {
    P<platform::RadioGroup>("DataImportFileTypeRadioGp").SetItemIndex(2);
    program.env.dialogs.ChooseFiles({path});
    Click("SelectMultipleFileSetsBtn");
  }

  tFreshTrendState fresh;
  testsupport::tHeadlessProgram program;
  testsupport::ScratchDir dir;
};

}  // namespace trends::test
