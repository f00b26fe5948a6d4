// The activity label of the status panel: it reaches up to the train-filter label of its row,
// wherever that stands, and shows a text too wide for it shortened from the middle while its
// caption keeps the whole text.

#include "MainWindowFixture.h"

using namespace platform;

namespace displaytest {
namespace {

bool Apart(const Rect& a, const Rect& b) {
  return a.Right <= b.Left || b.Right <= a.Left || a.Bottom <= b.Top || b.Bottom <= a.Top;
}

TEST_F(DisplayWindowTest, TheActivityLabelReachesUpToTheTrainFiltersAndShortensItsText) {
  auto& activity = C<Label>("CurrentActivityLbl");
  auto& trains = C<Label>("TrainFiltersLbl");
  EXPECT_TRUE(activity.ElideMiddle());
  const std::string opening = "opening Site not known 2024 06 04 VORN_2345 file1.VN1";
  activity.SetCaption(opening);
  EXPECT_EQ(activity.Caption(), opening);
  for (const int move : {0, 300, -120}) {
    SCOPED_TRACE(move);
    trains.SetLeft(trains.Left() + move);
    EXPECT_EQ(activity.Left() + activity.Width(), trains.Left() - 10);
    for (const char* other : {"ClickFiltersLbl", "TrainFiltersLbl"})
      EXPECT_TRUE(Apart(activity.BoundsRect(), C<Label>(other).BoundsRect())) << other;
  }
  activity.SetLeft(activity.Left() + 40);
  EXPECT_EQ(activity.Left() + activity.Width(), trains.Left() - 10) << "the label's own move";
}

}  // namespace
}  // namespace displaytest
