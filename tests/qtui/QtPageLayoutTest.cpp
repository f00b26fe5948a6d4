// The pages on the real widgets: at both checked screen sizes, every page of the menu shown in
// turn, each widget inside its parent and every text whole at the fonts the program sets.

#include "display/ActivityLabel.h"
#include "display/Hooks.h"
#include "files/FileSlot.h"
#include "support/HeadlessProgram.h"
#include "support/LayoutCheck.h"
#include "support/QtLayoutCheck.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>

using namespace platform;
using testsupport::tScreenSize;

namespace {

class QtPageLayoutTest : public ::testing::TestWithParam<tScreenSize> {
 protected:
  ~QtPageLayoutTest() override { testsupport::ForgetProgramState(); }
};

TEST_P(QtPageLayoutTest, EveryPageShowsWholeInTheWindow) {
  const qtui::Backend* backend = qtui::Backend::Instance();
  ASSERT_NE(backend, nullptr);
  auto windows = testsupport::StartOnScreen(GetParam().Width, GetParam().Height);
  display::TF& f = *windows->F;
  const auto& pp = f.Get<PageControl>("pp");
  std::set<std::string> faults;  // the frame's are met on every page
  for (int i = 0; i < pp.PageCount(); ++i) {
    testsupport::ShowMenuPage(f, i);
    ASSERT_TRUE(backend->WidgetOf(*pp.Page(i))->isVisible()) << pp.Page(i)->Name();
    for (const std::string& fault : testsupport::QtLayoutFaults(*backend, f)) faults.insert(fault);
  }
  std::string all;
  for (const std::string& fault : faults) all += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << faults.size() << " fault(s):" << all;
}

// The waveform window on the real widgets, showing a click: every control inside it and every text whole.
TEST_P(QtPageLayoutTest, TheWaveformWindowShowsWhole) {
  const qtui::Backend* backend = qtui::Backend::Instance();
  ASSERT_NE(backend, nullptr);
  auto windows = testsupport::StartOnScreen(GetParam().Width, GetParam().Height);
  Form* wave = app().FindForm("WaveForm");
  ASSERT_NE(wave, nullptr);
  files::tClk& k = files::Fs[1].NrClk;
  k.Ncyc = 21;
  for (int i = 1; i <= 21; ++i) k.WavValsArr[i] = {100, 40};
  const auto memo = [&](const char* name) {
    auto* w = qobject_cast<QPlainTextEdit*>(backend->WidgetOf(wave->Get<Memo>(name)));
    EXPECT_NE(w, nullptr) << name;
    return w;
  };
  // The designed text of the cycle list is wider than its memo: every word of it shows.
  wave->Show();
  testsupport::Settle();
  QPlainTextEdit* cycles = memo("WavValsMemo");
  ASSERT_NE(cycles, nullptr);
  EXPECT_EQ(cycles->horizontalScrollBar()->maximum(), 0) << "the cycle list's designed text is cut";

  display::Hooks.TWaveForm_DrawWave(1);
  testsupport::Settle();
  ASSERT_TRUE(backend->WidgetOf(*wave)->isVisible());
  const std::vector<std::string> faults = testsupport::QtLayoutFaults(*backend, *wave);
  std::string all;
  for (const std::string& fault : faults) all += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << faults.size() << " fault(s):" << all;
  // Values stand beside their names at tab stops that shrink with the window's font.
  QPlainTextEdit* params = memo("WavMemo");
  ASSERT_NE(params, nullptr);
  ASSERT_GT(params->document()->blockCount(), 5);
  EXPECT_EQ(params->horizontalScrollBar()->maximum(), 0) << params->toPlainText().toStdString();
  EXPECT_EQ(cycles->horizontalScrollBar()->maximum(), 0) << "the cycle list is cut";
  int laidOut = 0;  // the memo lays out the lines in view
  for (QTextBlock b = cycles->document()->begin(); b.isValid(); b = b.next()) {
    if (b.layout()->lineCount() == 0) continue;
    ++laidOut;
    EXPECT_EQ(b.layout()->lineCount(), 1) << "the IPI and SPL of \"" << b.text().toStdString() << "\" part";
  }
  EXPECT_GT(laidOut, 3);
  files::ResetFileSlot(1);
}

TEST_P(QtPageLayoutTest, EveryOtherWindowShowsWholeOnTheScreen) {
  const qtui::Backend* backend = qtui::Backend::Instance();
  ASSERT_NE(backend, nullptr);
  auto windows = testsupport::StartOnScreen(GetParam().Width, GetParam().Height);
  for (const auto& other : windows->Others) {
    auto* window = dynamic_cast<Form*>(other.get());
    if (!window) continue;
    window->Show();
    testsupport::Settle();
    std::string all;
    const std::vector<std::string> faults = testsupport::QtLayoutFaults(*backend, *window);
    for (const std::string& fault : faults) all += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << window->Name() << ": " << faults.size() << " fault(s):" << all;
    window->Hide();
  }
}

// A file's name in the activity label shows whole, shortened from its middle where the row has
// no room for it, and leaves the filter labels of its row uncovered.
TEST_P(QtPageLayoutTest, TheActivityLabelShowsALongNameWholeBesideTheFilterLabels) {
  const qtui::Backend* backend = qtui::Backend::Instance();
  ASSERT_NE(backend, nullptr);
  auto windows = testsupport::StartOnScreen(GetParam().Width, GetParam().Height);
  display::TF& f = *windows->F;
  auto& activity = f.Get<Label>("CurrentActivityLbl");
  activity.SetCaption("opening Site not known 2024 06 04 VORN_2345 file1.VN1");
  testsupport::Settle();
  const auto& status = f.Get<Panel>("StatusPanel");
  std::vector<std::string> faults = testsupport::QtLayoutFaults(*backend, status);
  for (const std::string& fault : testsupport::LayoutFaults(status)) faults.push_back(fault);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  const auto* widget = qobject_cast<const QLabel*>(backend->WidgetOf(activity));
  ASSERT_NE(widget, nullptr);
  const QString shown = widget->text();
  EXPECT_TRUE(shown.startsWith("opening ")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(" file1.VN1")) << shown.toStdString();
}

// Long filter texts show whole in the status panel and on the Export page, wrapped to a second
// line where the row is too narrow, each with its whole text in its hint; the activity label
// stands 50 pixels right of the click filters. A long hint and the no-seek-file message show whole
// in the hint line.
TEST_P(QtPageLayoutTest, LongFilterTextsAndHintsShowWhole) {
  const qtui::Backend* backend = qtui::Backend::Instance();
  ASSERT_NE(backend, nullptr);
  auto windows = testsupport::StartOnScreen(GetParam().Width, GetParam().Height);
  display::TF& f = *windows->F;
  for (const auto& [edit, text] : {std::pair{"MinKHzEdit", "100"}, {"MaxKHzEdit", "160"}, {"MinNcycEdit", "3"},
                                   {"MinAmplitudeEdit", "20"}, {"MaxNBHFindexEdit", "30"}, {"MinNinEdit", "10"},
                                   {"MinWUTSriskEdit", "2"}, {"MinTrainKHZedit", "110"}, {"MinPRFedit", "5"}})
    f.Get<Edit>(edit).SetText(text);
  for (const char* box : {"ExcludeSonarMins", "ExcludeSedMins", "DoubtfulBox"}) f.Get<CheckBox>(box).SetChecked(true);
  testsupport::ShowMenuPage(f, 8);
  ASSERT_EQ(f.Get<PageControl>("pp").ActivePage()->Name(), "ExportPage");

  const auto& clicks = f.Get<Label>("ClickFiltersLbl");
  const auto& trains = f.Get<Label>("TrainFiltersLbl");
  EXPECT_GT(display::CaptionTextWidth(trains, trains.Caption()), trains.Width()) << "wraps at both sizes";
  std::vector<std::string> faults;
  for (const char* name : {"StatusPanel", "ExportClkFilterLbl", "ExportTrnFilterLbl"})
    for (const std::string& fault : testsupport::QtLayoutFaults(*backend, f.Get<Control>(name))) faults.push_back(fault);
  for (const std::string& fault : testsupport::LayoutFaults(f.Get<Panel>("StatusPanel"))) faults.push_back(fault);
  for (const char* name : {"ClickFiltersLbl", "ExportClkFilterLbl", "TrainFiltersLbl", "ExportTrnFilterLbl"})
    EXPECT_EQ(f.Get<Label>(name).Hint(), f.Get<Label>(name).Caption()) << name;
  EXPECT_EQ(f.Get<Label>("CurrentActivityLbl").Left(), clicks.Left() + clicks.Width() + 50);

  auto& hint = f.Get<Label>("MenuLbl");
  for (const char* text :
       {"   runs a new search for landmark sequences in VN3 or LK3 files.  It produces a list of sequences with "
        "swimmin speeds etc and each sequences is logged in the minute timestamp.",
        " No SEEK File selected - see 'Seek in file' below this. When a SEEK file is selected the display can "
        "automatically move to the next screen that has clicks that pass the current filter setings -          No "
        "SEEK file selected"}) {
    hint.SetCaption(text);
    testsupport::Settle();
    for (const std::string& fault : testsupport::QtLayoutFaults(*backend, hint)) faults.push_back(fault);
  }
  EXPECT_EQ(hint.Left() + hint.Width(), f.ClientWidth() - 4);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// The upload log keeps each of its long lines on one row, in a box wider than the block dump's,
// and scrolls sideways to the rest.
TEST_P(QtPageLayoutTest, TheUploadLogScrollsSidewaysInsteadOfWrapping) {
  const qtui::Backend* backend = qtui::Backend::Instance();
  ASSERT_NE(backend, nullptr);
  auto windows = testsupport::StartOnScreen(GetParam().Width, GetParam().Height);
  display::TF& f = *windows->F;
  testsupport::ShowMenuPage(f, 0);
  auto& upload = f.Get<Memo>("UploadMemo");
  const std::string line = "file\t123\t20m\t0\t0\tno OFF\tYES\t/home/someone/LISK data/" + std::string(160, 'x') +
                           " file01.LK1\t20\t3.45 KB";
  upload.Lines().Add(line);
  upload.Lines().Add("Conversion incomplete");
  testsupport::Settle();
  auto* widget = qobject_cast<QPlainTextEdit*>(backend->WidgetOf(upload));
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(widget->document()->lineCount(), 2) << "one row a line";
  EXPECT_GT(widget->horizontalScrollBar()->maximum(), 0);
  EXPECT_GT(upload.Width(), f.Get<Memo>("SDMemo").Width());
  EXPECT_TRUE(testsupport::QtLayoutFaults(*backend, f.Get<TabSheet>("UploadSheet")).empty());
}

INSTANTIATE_TEST_SUITE_P(Screens, QtPageLayoutTest, ::testing::ValuesIn(testsupport::kCheckedScreens),
                         [](const ::testing::TestParamInfo<tScreenSize>& info) {
                           return testsupport::ScreenText(info.param);
                         });

}  // namespace

namespace {

TEST(QtDevWindowTest, TheDeveloperWindowShowsWhole) {
  const qtui::Backend* backend = qtui::Backend::Instance();
  ASSERT_NE(backend, nullptr);
  auto windows = testsupport::StartOnScreen(1280, 720);
  Form* dev = app().FindForm("DevF");
  ASSERT_NE(dev, nullptr);
  dev->Show();
  testsupport::Settle();
  const std::vector<std::string> faults = testsupport::QtLayoutFaults(*backend, *dev);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  dev->Hide();
  testsupport::ForgetProgramState();
}

}  // namespace
