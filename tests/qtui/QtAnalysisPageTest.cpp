// The file statistics on the real widgets: the class bars that the window shows, as painted on the
// screen, after each file is analysed.

#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "support/ClickTrains.h"
#include "support/HeadlessProgram.h"
#include "support/QtLayoutCheck.h"
#include "QtProgramTest.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace platform;
namespace ts = testsupport;

namespace {

class QtAnalysisPageTest : public ts::tQtProgramTest {
 protected:
  QtAnalysisPageTest() : tQtProgramTest(1280, 720) {}
  // A click on the item of the file choice, as the user gives it.
  void Choose(const char* item) {
    auto* group = qobject_cast<QGroupBox*>(backend->WidgetOf(F().Get<RadioGroup>("FileNoRadioGroup")));
    ASSERT_NE(group, nullptr);
    for (QRadioButton* b : group->findChildren<QRadioButton*>())
      if (b->text() == item) {
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(6, b->height() / 2));
        ts::Settle();
        return;
      }
    FAIL() << "no item " << item;
  }
  // The window as painted on the screen.
  QImage OnScreen() {
    QWidget* window = backend->WidgetOf(F());
    QApplication::processEvents();
    return window->screen()->grabWindow(window->winId()).toImage();
  }
  // A point of a bar, `dx` pixels from its left end, in the window.
  QPoint At(const Shape& bar, int dx) {
    QWidget* w = backend->WidgetOf(bar);
    return w->mapTo(backend->WidgetOf(F()), QPoint(dx, w->height() / 2));
  }

};

// A VN1 file with its VN3 file of three Hi NBHF trains and one Mod dolphin train.
TEST_F(QtAnalysisPageTest, TheClassBarsShowWithTheFileJustAnalysed) {
  std::vector<ts::VnClick> clicks;
  for (int i = 0; i < 40; ++i) clicks.push_back(ts::ClickAt(100'000 + 40'000 * i, 130, 12, 60));
  ts::VnFile raw;
  raw.Minutes = {{.Items = ts::Items(clicks)}, {}};
  ts::VnFile trains{.Type = ts::VnType::VN3};
  std::vector<ts::VnTrainClick> items;
  auto add = [&](int first, uint8_t number, uint8_t q, uint8_t sp) {
    const std::vector<ts::VnClick> train(clicks.begin() + first, clicks.begin() + first + 10);
    ts::VnTrainRecord record = ts::TrainRecordFor(train, number, sp);
    record.Qn = q;
    for (const ts::VnTrainClick& c : ts::AsTrain(train, record)) items.push_back(c);
  };
  add(0, 1, 3, 0), add(10, 2, 3, 0), add(20, 3, 3, 0), add(30, 4, 2, 1);
  trains.Minutes = {{.Items = ts::Items(items)}, {}};
  ASSERT_TRUE(files::OpenFileInSlot(ts::WriteVnFile(dir / "bay.VN1", raw).DataPath.string(), 1, false));
  ASSERT_TRUE(files::OpenFileInSlot(ts::WriteVnFile(dir / "bay.VN3", trains).DataPath.string(), 3, false));
  F().Get<CheckBox>("IgnoreFilters").SetChecked(true);
  ts::ShowMenuPage(F(), 10);
  ASSERT_EQ(F().Get<PageControl>("pp").ActivePage()->Name(), "Analysis");

  Choose("file 3");
  ASSERT_EQ(F().Get<Edit>("ResultsFileNameEdit").Text(), "bay.VN3");
  const char* const shown[] = {"Shape49", "Shape50", "Shape53", "Shape54"};  // Hi, Mod, NBHF, dolphin
  QImage window = OnScreen();
  for (const char* name : shown) {
    const Shape& bar = F().Get<Shape>(name);
    ASSERT_GT(bar.Width(), 2) << name;
    const QColor colour(bar.GetBrush().Color.R(), bar.GetBrush().Color.G(), bar.GetBrush().Color.B());
    EXPECT_EQ(window.pixelColor(At(bar, 1)), colour) << name;
    EXPECT_EQ(window.pixelColor(At(bar, bar.Width() - 2)), colour) << name;
    EXPECT_NE(window.pixelColor(At(bar, bar.Width() + 2)), colour) << name << " ends at its width";
  }
  EXPECT_EQ(F().Get<Shape>("Shape50").Width() * 3, F().Get<Shape>("Shape49").Width()) << "Mod is a third of Hi";

  // A VN1 file has no trains: no bar is left from the train file.
  const QColor page = window.pixelColor(At(F().Get<Shape>("Shape51"), 1));  // Lo: no train
  Choose("file 1");
  ASSERT_EQ(F().Get<Edit>("ResultsFileNameEdit").Text(), "bay.VN1");
  window = OnScreen();
  for (const char* name : shown) {
    EXPECT_EQ(F().Get<Shape>(name).Width(), 0) << name;
    EXPECT_EQ(window.pixelColor(At(F().Get<Shape>(name), 1)), page) << name;
  }
}

}  // namespace
