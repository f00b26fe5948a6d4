#pragma once
// A headless main window with small built train files open, for the navigation commands: the seek,
// the show buttons, fast forward, the compare run and the screen history.

#include "MainWindowFixture.h"

#include "display/ClickScreen.h"
#include "display/TimeUnits.h"
#include "files/FileOpen.h"
#include "files/SharedState.h"
#include "platform/Platform.h"
#include "support/ClickTrains.h"

#include <string>
#include <vector>

namespace displaytest {

inline constexpr int32_t kFirstMinute = testsupport::kDefaultStart;  // the first minute of every file here

class NavigationTest : public DisplayWindowTest {
 protected:
  void TearDown() override {
    files::CloseAllFileSlots();
    display::PendingScreenStart = {};
    display::EscPressed = false;
    files::FastForwardOn = files::CompareRunActive = false;
    DisplayWindowTest::TearDown();
  }

  // Minute m of the file holds one train of NBHF clicks of quality 3 at the ticks of minutes[m] (a
  // VN1 file: the clicks alone).
  static testsupport::VnFile TrainFile(const std::vector<std::vector<int32_t>>& minutes,
                                       testsupport::VnType type = testsupport::VnType::VN3) {
    testsupport::VnFile file;
    file.Type = type;
    for (const std::vector<int32_t>& ticks : minutes) {
      std::vector<testsupport::VnClick> clicks;
      for (int32_t t : ticks) clicks.push_back(testsupport::ClickAt(t, 130, 12, 60));
      testsupport::VnMinute minute;
      if (type == testsupport::VnType::VN1 || clicks.empty()) {
        minute.Items = testsupport::Items(clicks);
      } else {
        // The record of a longer train, of which these clicks pass the default train filters.
        testsupport::VnTrainRecord train = testsupport::TrainRecordFor(clicks, 1, 0);
        train.NinIncGaps = 20;
        train.AvPRF = 20;
        minute.Items = testsupport::Items(testsupport::AsTrain(clicks, train));
      }
      file.Minutes.push_back(std::move(minute));
    }
    return file;
  }
  // Opens the file into slot FN as the openers do (the seek file is chosen on the way).
  void OpenFile(int FN, const testsupport::VnFile& file, const std::string& name = "") {
    const char* ext = file.Type == testsupport::VnType::VN3 ? ".VN3" : file.Type == testsupport::VnType::VN2 ? ".VN2" : ".VN1";
    const std::string stem = name.empty() ? "f" + std::to_string(FN) : name;
    const auto path = testsupport::WriteVnFile(Folder() / (stem + ext), file).DataPath;
    ASSERT_TRUE(files::OpenFileInSlot(path.string(), FN, false));
    ASSERT_TRUE(files::Fs[FN].Open);
  }

  platform::Button& Btn(const char* name) { return C<platform::Button>(name); }
  std::string Caption(const char* label) { return C<platform::Label>(label).Caption(); }
  // The timed messages shown, with their times.
  std::vector<std::pair<int, std::string>> TimedMessages() const {
    std::vector<std::pair<int, std::string>> shown;
    for (const auto& r : env.dialogs.Records())
      if (r.What == platform::HeadlessDialogs::Kind::Timed) shown.push_back({r.Ms, r.Text});
    return shown;
  }
  // Where a screen starts whose first click stands at `first`: an eighth of a screen before it, and
  // the pixel the click painter backs off.
  static files::tRecTime SeekScreenStart(const files::tRecTime& first) {
    return files::RecTimeSub(files::RecTimeSub(first, display::EighthScreenSpan), {0, display::TicksPerPixel});
  }
};

}  // namespace displaytest
