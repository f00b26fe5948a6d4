// The layout check on the real widgets.

#include "support/QtLayoutCheck.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The panel is 200x100; the test expects exactly two faults, the cut label first and the outside
// button second.
TEST(QtLayoutCheckTest, CutTextAndAWidgetOutsideItsParentAreNamed) {
  const qtui::Backend* backend = qtui::Backend::Instance();
  ASSERT_NE(backend, nullptr);
  Form form;
  form.SetName("F");
  form.SetClientSize(400, 300);
  auto* panel = form.Add<Panel>("ReadLiskpanel");
  panel->SetBounds(10, 10, 200, 100);
  // Ends at 10 + 180 = 190 inside the panel's 200 width, and the test expects no fault for it.
  auto* whole = panel->Add<Button>("ReadSDdataBtn");
  whole->SetCaption("Lisk: read  SD card");
  whole->SetBounds(10, 10, 180, 26);
  auto* cut = panel->Add<Label>("VN1sizeLimitLbl");
  cut->SetCaption("VN1 file size limit  3GB");
  cut->SetBounds(10, 40, 60, 20);
  // Reaches 170 + 60 = 230, past the panel's width of 200; its bottom 70 + 24 = 94 stays inside
  // the height of 100.
  auto* outside = panel->Add<Button>("HideReadLiskBtn");
  outside->SetCaption("hide");
  outside->SetBounds(170, 70, 60, 24);
  form.Show();
  testsupport::Settle();
  const std::vector<std::string> faults = testsupport::QtLayoutFaults(*backend, form);
  ASSERT_EQ(faults.size(), 2u) << ::testing::PrintToString(faults);
  // rfind with position 0 tests only the prefix, so the width that follows "needs " is left open.
  EXPECT_EQ(faults[0].rfind("Label VN1sizeLimitLbl shows \"VN1 file size limit  3GB\" cut: it needs ", 0), 0u) << faults[0];
  EXPECT_EQ(faults[1], "Button HideReadLiskBtn [170,70 .. 230,94] leaves its parent widget of 200x100");
}

TEST(QtLayoutCheckTest, ARadioGroupKeepsItsGivenSizeAndItsCutItemsAreNamed) {
  const qtui::Backend* backend = qtui::Backend::Instance();
  ASSERT_NE(backend, nullptr);
  Form form;
  form.SetClientSize(400, 300);
  auto* group = form.Add<RadioGroup>("ExpPeriodRadioGp");
  group->SetCaption("Period:");
  for (const char* item : {"1 second", "15 seconds", "1 min", "10 mins"}) group->Items().Add(item);
  group->SetBounds(10, 10, 300, 160);
  form.Show();
  testsupport::Settle();
  EXPECT_TRUE(testsupport::QtLayoutFaults(*backend, form).empty())
      << ::testing::PrintToString(testsupport::QtLayoutFaults(*backend, form));

  // 60 pixels is narrower than each of the four item captions.
  group->SetBounds(10, 10, 60, 160);  // narrower than its items
  testsupport::Settle();
  const std::vector<std::string> faults = testsupport::QtLayoutFaults(*backend, form);
  // The group keeps the 60 it was given rather than growing to fit its items.
  EXPECT_EQ(backend->WidgetOf(*group)->width(), 60);
  ASSERT_EQ(faults.size(), 4u) << ::testing::PrintToString(faults);  // each item, the group itself fits
  // The faults follow the order of Items, so index 1 is "15 seconds".
  EXPECT_EQ(faults[1].rfind("RadioGroup ExpPeriodRadioGp item shows \"15 seconds\" cut: it needs ", 0), 0u)
      << faults[1];
}

}  // namespace
