// The message that names the keys a settings load refused, as the real dialog shows it on both
// checked screens: however many keys were refused, it lies inside the main window with its button,
// naming the keys that fit and then how many more there were.

#include "platform/Headless.h"
#include "platform/TextCodec.h"
#include "QtProgramTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
namespace ts = testsupport;

namespace {

// Files are chosen by script; messages are shown and measured by the Qt backend.
class tQtMessages : public HeadlessDialogs {
 public:
  explicit tQtMessages(Dialogs& qt) : qt_(qt) {}
  void ShowMessage(const std::string& text) override {
    HeadlessDialogs::ShowMessage(text);
    qt_.ShowMessage(text);
  }
  int MessageHeight(const std::string& text) override { return qt_.MessageHeight(text); }

 private:
  Dialogs& qt_;
};

std::string Text(const QRect& r) {
  return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
         std::to_string(r.y());
}

class QtSettingsMessageTest : public ts::tQtProgramTest, public ::testing::WithParamInterface<ts::tScreenSize> {
 protected:
  QtSettingsMessageTest() : tQtProgramTest(GetParam().Width, GetParam().Height) {}
  void SetUp() override {
    tQtProgramTest::SetUp();
    if (HasFatalFailure()) return;
    messages = &ScriptDialogs(std::make_unique<tQtMessages>(dialogs()));
  }

  tQtMessages* messages = nullptr;
};

TEST_P(QtSettingsMessageTest, ThirtySevenRefusedKeysGiveAMessageInsideTheWindow) {
  // Every edit key of an export settings file but the minute filters' four, each with a number
  // longer than a user can type into its edit.
  const std::vector<std::pair<std::string, std::vector<std::string>>> sections = {
      {"Train",
       {"minKHz", "maxKHz", "minAvNcyc", "maxAvNcyc", "minNinTrain", "maxNinTrain", "minPRF", "maxPRF", "ExcPRFfrom",
        "ExcPRFto", "minSPL", "maxSPL", "minNcyc", "maxNcyc", "minBW", "maxBW", "minPkAt", "maxPkAt", "ExcKHZfrom",
        "ExcKHZto", "minWUTSrisk", "maxWUTSrisk", "ClickRateGoodLevel", "ClickRateMaxLevel"}},
      {"Click",
       {"minKHz", "maxKHz", "ExcKHzfrom", "ExcKHzto", "minDuration", "maxDuration", "minSPL", "maxSPL", "minNBHFi",
        "maxNBHFi"}},
      {"RAWwav", {"minIPI", "maxIPI"}},
      {"Encounters", {"SilentGap"}}};
  std::string file;
  std::vector<std::string> keys;
  for (const auto& [section, names] : sections) {
    file += "[" + section + "]\r\n";
    for (const std::string& key : names) {
      file += key + "=" + std::string(Edit::kDesktopLimit + 1, '1') + "\r\n";
      keys.push_back("[" + section + "] " + key + ": ");
    }
  }
  ASSERT_EQ(keys.size(), 37u);
  const std::string path = (dir / "many.vne").string();
  WriteWholeFile(path, file);

  QWidget* window = backend->WidgetOf(F());
  const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
  QStringList shown;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    if (box->text().startsWith("Not taken from ")) {
      shown = box->text().split('\n');
      const QAbstractButton* ok = box->button(QMessageBox::Ok);
      EXPECT_TRUE(inside.contains(box->frameGeometry()))
          << "message " << Text(box->frameGeometry()) << ", window " << Text(inside);
      ASSERT_NE(ok, nullptr);
      EXPECT_TRUE(inside.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
    }
    box->accept();
  });
  closer.start(50);
  messages->ChooseFiles({path});
  RunEvent([&] { F().Get<Button>("LoadExportINIsettingsBtn").Click(); });
  closer.stop();

  ASSERT_GE(shown.size(), 3);
  EXPECT_EQ(shown.front().toStdString(), "Not taken from " + path + ":");
  int named = 0;
  while (named + 1 < shown.size() && shown[named + 1].startsWith('[')) {
    EXPECT_TRUE(shown[named + 1].toStdString().starts_with(keys[static_cast<size_t>(named)])) << named;
    ++named;
  }
  EXPECT_GE(named, 1);
  EXPECT_LT(named, 37) << "the room of the window is smaller than 37 keys need";
  EXPECT_EQ(shown.back().toStdString(),
            "... and " + std::to_string(37 - named) + " more keys, each left at its default");
}

INSTANTIATE_TEST_SUITE_P(Screens, QtSettingsMessageTest, ::testing::ValuesIn(ts::kCheckedScreens),
                         [](const ::testing::TestParamInfo<ts::tScreenSize>& info) { return ts::ScreenText(info.param); });

}  // namespace
