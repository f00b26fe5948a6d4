// The texts that long jobs and error paths set, on the real widgets at both checked screen sizes:
// each checked as the window paints it while the job runs (the page check sees the pages at rest).

#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "platform/Headless.h"
#include "support/ClickTrains.h"
#include "support/DrawnTextCheck.h"
#include "support/FileImage.h"
#include "support/HeadlessProgram.h"
#include "support/QtLayoutCheck.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace platform;
namespace ts = testsupport;
using ts::tScreenSize;

namespace {

// The offscreen screen is smaller than the screens under test: a window maximised there would
// shrink to it. The main window stays as it is on the screen under test, where it fills the screen.
class tKeepsItsSize : public Observer {
 public:
  explicit tKeepsItsSize(Form& f) : form_(f) { f.AddObserver(this); }
  ~tKeepsItsSize() override { form_.RemoveObserver(this); }
  void PropertyChanged(Component&, Prop p) override {
    if (p == Prop::WindowState && form_.GetWindowState() == WindowState::Maximized)
      form_.SetWindowState(WindowState::Normal);
  }

 private:
  Form& form_;
};

// Scripted answers; a timed message closes at once rather than after its time.
class tQuickDialogs : public HeadlessDialogs {
 public:
  void TimedMessage(int, const std::string&) override {}
};

class QtLongJobTextsTest : public ::testing::TestWithParam<tScreenSize> {
 protected:
  void SetUp() override {
    backend = qtui::Backend::Instance();
    ASSERT_NE(backend, nullptr);
    windows = ts::StartOnScreen(GetParam().Width, GetParam().Height);
    keepsItsSize = std::make_unique<tKeepsItsSize>(F());
    Services scripted;
    auto owned = std::make_unique<tQuickDialogs>();
    dialogs = owned.get();
    scripted.dialogs = std::move(owned);
    qtServices = InstallServices(std::move(scripted));
  }
  void TearDown() override {
    keepsItsSize.reset();
    files::CloseAllFileSlots();
    InstallServices(std::move(qtServices));
    windows.reset();
    ts::ForgetProgramState();
  }
  display::TF& F() { return *windows->F; }
  // A few minutes of porpoise clicks, as a logger writes them.
  std::string Vn1(const std::string& name) {
    ts::VnFile file;
    file.Header.FollowingMinValsSet = true;
    for (int m = 0; m < 4; ++m)
      file.Minutes.push_back({.Items = ts::Items(ts::PorpoiseTrain({.StartTick = 1'000'000 + 200'000 * m, .Count = 20}))});
    return ts::WriteVnFile(dir / name, file).DataPath.string();
  }

  const qtui::Backend* backend = nullptr;
  std::unique_ptr<vornapp::tProgramWindows> windows;
  std::unique_ptr<tKeepsItsSize> keepsItsSize;
  Services qtServices;
  tQuickDialogs* dialogs = nullptr;
  ts::ScratchDir dir;
};

TEST_P(QtLongJobTextsTest, WhatOpeningsThatFailSayShowsWhole) {
  const ts::tPaintedTextCheck painted(*backend, F());
  // A text file and an empty one under the names of data files.
  ts::WriteBytes(dir / "notes.VN1", std::vector<uint8_t>(19, 'a'));
  ts::WriteBytes(dir / "notes.LK1", std::vector<uint8_t>(19, 'a'));
  for (const char* name : {"notes.VN1", "notes.LK1"}) {
    ASSERT_TRUE(files::OpenFileInSlot((dir / name).string(), 1, false));
    EXPECT_FALSE(files::Fs[1].Open);
    ts::Settle();
    EXPECT_EQ(F().Get<Label>("DataPosnLbl").Caption(), (dir / name).string() + " is too small to hold any data");
  }
  EXPECT_TRUE(painted.Faults().empty()) << ts::JoinFaults(painted.Faults());
  EXPECT_TRUE(painted.Shortened().empty()) << ts::JoinFaults(painted.Shortened());

  // In a folder too deep for the row, the text keeps its start and its end, and its hint is whole.
  const std::filesystem::path deep = dir / std::string(160, 'd');
  std::filesystem::create_directories(deep);
  ts::WriteBytes(deep / "notes.VN1", std::vector<uint8_t>(19, 'a'));
  ASSERT_TRUE(files::OpenFileInSlot((deep / "notes.VN1").string(), 1, false));
  ts::Settle();
  const Label& pointer = F().Get<Label>("DataPosnLbl");
  const std::string said = (deep / "notes.VN1").string() + " is too small to hold any data";
  ASSERT_EQ(pointer.Caption(), said);
  EXPECT_EQ(pointer.Hint(), said);
  const auto* shown = qobject_cast<const QLabel*>(backend->WidgetOf(pointer));
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->text().startsWith(QString::fromStdString(dir.Path().string()))) << shown->text().toStdString();
  EXPECT_TRUE(shown->text().endsWith("notes.VN1 is too small to hold any data")) << shown->text().toStdString();
  EXPECT_TRUE(painted.Faults().empty()) << ts::JoinFaults(painted.Faults());
}

TEST_P(QtLongJobTextsTest, WhatTrainDetectionSaysWhileItRunsShowsWhole) {
  // Names as a card conversion gives them.
  const std::vector<std::string> chosen = {Vn1("Site not known 2024 06 04 VORN_2345 file1.VN1"),
                                           Vn1("Site not known 2024 06 04 VORN_2345 file2.VN1")};
  const ts::tPaintedTextCheck painted(*backend, F());
  dialogs->ChooseFiles(chosen);
  F().Get<Button>("FindTrainsInBatchBtn").Click();
  ts::Settle();
  ASSERT_TRUE(dialogs->ScriptDone());
  EXPECT_NE(F().Get<Label>("CurrentActivityLbl").Caption().find("completed"), std::string::npos);
  EXPECT_TRUE(painted.Faults().empty()) << ts::JoinFaults(painted.Faults());
  EXPECT_TRUE(painted.Shortened().empty()) << ts::JoinFaults(painted.Shortened());
}

TEST_P(QtLongJobTextsTest, WhatTheAnalysesSayShowsWhole) {
  ASSERT_TRUE(files::OpenFileInSlot(Vn1("bay.VN1"), 1, false));
  const ts::tPaintedTextCheck painted(*backend, F());
  ts::ShowMenuPage(F(), 10);
  F().Get<Button>("ReCalcBtn").Click();
  ts::Settle();
  EXPECT_EQ(F().Get<Edit>("ResultsFileNameEdit").Text(), "bay.VN1");
  F().Get<Button>("GraphCurrentWindowBtn").Click();
  ts::Settle();
  EXPECT_TRUE(painted.Faults().empty()) << ts::JoinFaults(painted.Faults());
  EXPECT_TRUE(painted.Shortened().empty()) << ts::JoinFaults(painted.Shortened());
}

INSTANTIATE_TEST_SUITE_P(Screens, QtLongJobTextsTest, ::testing::ValuesIn(ts::kCheckedScreens),
                         [](const ::testing::TestParamInfo<tScreenSize>& info) { return ts::ScreenText(info.param); });

}  // namespace
