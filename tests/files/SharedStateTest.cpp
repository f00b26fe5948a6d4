/*
 * Checks the shared settings: that SetNBHFranges derives every NBHF band from the target and its
 * two ranges, that a filter snapshot copies and compares by value, and that ResetSharedState puts
 * flags, minute range, display type, filters and clip list back to their start values.
 */
#include "files/SharedState.h"

#include <gtest/gtest.h>

namespace files {
namespace {

TEST(SharedState, NbhfBandsFollowTargetAndRanges) {
  NBHFsettings.NBHFtargetKHZ = 130;
  NBHFsettings.NBHFminusRange = 11;
  NBHFsettings.NBHFplusRange = 7;
  SetNBHFranges();
  // With target 130 and ranges 11 and 7, the test expects 119..137 as the target less and plus
  // each range, and 108..144 for the train band, which widens that band by the ranges again; the
  // inner band is expected at 125..133.
  EXPECT_EQ(NBHFsettings.NBHFloKHZ, 125);
  EXPECT_EQ(NBHFsettings.NBHFhiKHZ, 133);
  EXPECT_EQ(NBHFsettings.NBHFminKHZ, 119);
  EXPECT_EQ(NBHFsettings.NBHFmaxKHZ, 137);
  EXPECT_EQ(NBHFsettings.NBHFtrainMinKHZ, 108);
  EXPECT_EQ(NBHFsettings.NBHFtrainMaxKHZ, 144);

  // The start values are those the default settings derive.
  const tNBHFsettings start;
  NBHFsettings = start;
  SetNBHFranges();
  EXPECT_EQ(NBHFsettings.NBHFloKHZ, start.NBHFloKHZ);
  EXPECT_EQ(NBHFsettings.NBHFhiKHZ, start.NBHFhiKHZ);
  EXPECT_EQ(NBHFsettings.NBHFminKHZ, start.NBHFminKHZ);
  EXPECT_EQ(NBHFsettings.NBHFmaxKHZ, start.NBHFmaxKHZ);
  EXPECT_EQ(NBHFsettings.NBHFtrainMinKHZ, start.NBHFtrainMinKHZ);
  EXPECT_EQ(NBHFsettings.NBHFtrainMaxKHZ, start.NBHFtrainMaxKHZ);
}

TEST(SharedState, ResetRestoresStartValuesAndASnapshotIsACopy) {
  const tFilterState saved = Filters;
  Filters.MinKHz = 66;
  Filters.EncSpBoxes[3] = true;
  Filters.MarkFilterState = TOnlyHasWave;
  EXPECT_NE(Filters, saved);
  Filters = saved;
  EXPECT_EQ(Filters, saved);

  // Every value set here differs from its start value, so each check after the reset shows that
  // the reset wrote it.
  StopRequested = BatchRunning = MinuteRecordsOnly = ListingAllMinutes = true;
  RangeEndMin = 5;
  AmpDisplayType = taRawSPL;
  Filters.MinuteFilterExcludes = false;
  ClipList.Add("x");
  ResetSharedState();
  EXPECT_FALSE(StopRequested || BatchRunning || MinuteRecordsOnly || ListingAllMinutes);
  EXPECT_EQ(RangeStartMin, 0);
  EXPECT_EQ(RangeEndMin, 999'999'999);
  EXPECT_EQ(AmpDisplayType, taExtrapolated);
  EXPECT_TRUE(Filters.MinuteFilterExcludes);
  EXPECT_EQ(Filters.MaxPRF, 2500);
  EXPECT_EQ(Filters.MinNin, 5);
  EXPECT_TRUE(Filters.qHiBox && Filters.QLoBox && Filters.NBHFbox && Filters.SpQHiBox);
  EXPECT_FALSE(Filters.DoubtfulBox || Filters.UnclassedSpBox || Filters.AllQClass);
  EXPECT_TRUE(ClipList.Empty());
}

}  // namespace
}  // namespace files
