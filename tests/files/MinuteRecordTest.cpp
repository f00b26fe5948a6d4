/*
 * Checks how a VN minute record's bytes become a tMinuteFeatureRec, and when MinuteExcluded drops
 * a minute. The fixture's Decode turns a testsupport record into bytes and starts from
 * BlankMinuteRec. It then lets DecodeVNMinuteFields fill the record for a file type and pic value,
 * so fields the decoder leaves alone keep their blank values. The decoding tests show which fields
 * only train files (ftVN3) take, and how pic 27 reads the batteries one byte late. The exclusion
 * tests tick filter boxes on a default tFilterState and judge each in exclude mode, in
 * include-only mode and under IgnoreFilters.
 */
#include "files/MinuteRecord.h"

#include <gtest/gtest.h>

#include "files/FileSlot.h"
#include "files/LookupTables.h"
#include "support/VnFileBuilder.h"

namespace files {
namespace {

using testsupport::VnMinuteRecord;
namespace Flag = testsupport::VnMinuteFlag;

class MinuteRecordTest : public testing::Test {
 protected:
  // Built once for the suite; TrainFileFields compares against TiltAngleTable, which must be
  // filled first.
  static void SetUpTestSuite() { BuildLookupTables(); }

  // Defaults to a click file (ftVN1) with pic 31, which reads the batteries where they stand, as
  // TrainFileFields shows with 170 and 160.
  static tMinuteFeatureRec Decode(const VnMinuteRecord& r, TFileType type = ftVN1, int pic = 31) {
    const auto bytes = testsupport::VnMinuteRecordBytes(r);
    tMinuteFeatureRec m = BlankMinuteRec;
    DecodeVNMinuteFields(bytes.data(), type, pic, m);
    return m;
  }
};

// Every field is set and every flag bit is on (0xFF), so each decoded field can be told apart from
// a blank one.
const VnMinuteRecord kFull{.LastClkTop = 120, .Tilt = 40, .LandmarkByte = 0x70, .DegC = -3,
                           .NrawClx = 0x1234, .Flags = 0xFF, .Bat1 = 170, .Bat2 = 160,
                           .AnnotationCode = 142, .DeadbandByte = testsupport::VnDeadband(11)};

TEST_F(MinuteRecordTest, TrainFileFields) {
  const tMinuteFeatureRec m = Decode(kFull, ftVN3);
  EXPECT_EQ(m.VirtLastClkTimeInMin, 120);
  // With all flags on, the minute reads as truncated and battery 2 as in use; the end of the next
  // test shows that PriorMinON alone gives neither.
  EXPECT_TRUE(m.MinTruncated);
  EXPECT_EQ(m.AngleDeg, TiltAngleTable[40]);
  EXPECT_EQ(m.DegC, -3);
  EXPECT_EQ(m.LandmarkSeqScore, 7);
  EXPECT_EQ(m.NrawClxInMin, 0x1234);
  EXPECT_EQ(m.FlagsByte, 0xFF);
  EXPECT_TRUE(m.PriorMinON);
  EXPECT_EQ(m.BatInUse, 2);
  EXPECT_TRUE(m.FollowingMinON);
  EXPECT_TRUE(m.mWUTSrisk);
  EXPECT_TRUE(m.MnSonarRiskBool);
  EXPECT_TRUE(m.SedNoiseRisk);
  EXPECT_TRUE(m.Marked);
  EXPECT_TRUE(m.HiOrModPresent);
  EXPECT_EQ(m.Bat1Vn, 170);
  EXPECT_EQ(m.Bat2Vn, 160);
  EXPECT_EQ(m.AnnotationCode, 142);
  EXPECT_EQ(m.MinuteDeadband, 11);
}

// For VN1 and VN2 the landmark score, raw click count and risk flags stay as in BlankMinuteRec
// even with every flag bit set, while the ON flags and the annotation code are still decoded.
TEST_F(MinuteRecordTest, ClickFilesLeaveTheClassifierFieldsAlone) {
  for (TFileType type : {ftVN1, ftVN2}) {
    const tMinuteFeatureRec m = Decode(kFull, type);
    EXPECT_EQ(m.LandmarkSeqScore, 0);
    EXPECT_EQ(m.NrawClxInMin, 0);
    EXPECT_FALSE(m.mWUTSrisk || m.MnSonarRiskBool || m.SedNoiseRisk || m.Marked || m.HiOrModPresent);
    EXPECT_TRUE(m.PriorMinON && m.FollowingMinON);
    EXPECT_EQ(m.AnnotationCode, 142);
  }
  const tMinuteFeatureRec m = Decode({.Flags = Flag::PriorMinON});
  EXPECT_EQ(m.BatInUse, 1);
  EXPECT_FALSE(m.FollowingMinON);
  EXPECT_FALSE(m.MinTruncated);
  EXPECT_EQ(m.VirtLastClkTimeInMin, 183);
}

TEST_F(MinuteRecordTest, DeadbandLevels) {
  for (int level = 0; level <= 15; ++level)
    EXPECT_EQ(MinuteDeadbandOfByte(testsupport::VnDeadband(level)), level);
}

// At pic 27 each battery is taken from one byte later: Bat1Vn gets the Bat2 byte (150) and Bat2Vn
// the annotation byte (140); at pic 28 they are read where they stand.
TEST_F(MinuteRecordTest, EarlyLoggersWroteTheBatteriesOneByteLate) {
  const VnMinuteRecord late{.Bat1 = 0, .Bat2 = 150, .AnnotationCode = 140};
  tMinuteFeatureRec m = Decode(late, ftVN1, 27);
  EXPECT_EQ(m.Bat1Vn, 150);
  EXPECT_EQ(m.Bat2Vn, 140);
  m = Decode(late, ftVN1, 28);
  EXPECT_EQ(m.Bat1Vn, 0);
  EXPECT_EQ(m.Bat2Vn, 150);
  // When the later byte is 0, Bat2Vn keeps the Bat2 byte, 150, at pic 27 too.
  m = Decode({.Bat1 = 0, .Bat2 = 150, .AnnotationCode = 0}, ftVN1, 27);
  EXPECT_EQ(m.Bat2Vn, 150);
}

// Minute exclusion: each row ticks one box (or none) and says whether the minute is dropped in
// "exclude minutes with" mode and in "include only minutes with" mode.
TEST(MinuteExclusion, EachTestInBothModes) {
  // A minute that passes every box below: angle 20 is under 45, deadband 3 is under 5, Hi or Mod
  // trains are present and the annotation code matches 142.
  tMinuteFeatureRec plain = BlankMinuteRec;
  plain.AngleDeg = 20;
  plain.MinuteDeadband = 3;
  plain.HiOrModPresent = true;
  plain.AnnotationCode = 142;

  struct Case {
    const char* what;
    void (*tick)(tFilterState&);
    void (*feature)(tMinuteFeatureRec&);  // gives the minute the box's feature
  };
  const Case cases[] = {
      {"sonar", [](tFilterState& f) { f.ExcludeSonarMins = true; },
       [](tMinuteFeatureRec& m) { m.MnSonarRiskBool = true; }},
      {"WUTS", [](tFilterState& f) { f.ExcludeWUTSmins = true; },
       [](tMinuteFeatureRec& m) { m.mWUTSrisk = true; }},
      {"noise", [](tFilterState& f) { f.ExcludeSedMins = true; },
       [](tMinuteFeatureRec& m) { m.SedNoiseRisk = true; }},
      {"no Hi or Mod trains", [](tFilterState& f) { f.NoHiOrModInMinuteChk = true; },
       [](tMinuteFeatureRec& m) { m.HiOrModPresent = false; }},
      {"threshold 5..8", [](tFilterState& f) { f.ExcludeDeadbandRange = true, f.ExcludeDeadbandFrom = 5; },
       [](tMinuteFeatureRec& m) { m.MinuteDeadband = 8; }},
      {"angle above 45", [](tFilterState& f) { f.MaxAngleForMinuteChk = true, f.MaxMinuteAngle = 45; },
       [](tMinuteFeatureRec& m) { m.AngleDeg = 46; }},
      {"marked", [](tFilterState& f) { f.ExcludeMarkedMinutes = true; },
       [](tMinuteFeatureRec& m) { m.Marked = true; }},
      {"annotation other than 142", [](tFilterState& f) { f.FilterByAnnotationCode = true, f.AnnotationCodeFilter = 142; },
       [](tMinuteFeatureRec& m) { m.AnnotationCode = 30; }},
  };
  // A default tFilterState excludes (MinuteFilterExcludes true) with no box ticked; switching to
  // include-only inverts both results, and IgnoreFilters keeps even the plain minute that
  // include-only mode would drop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tFilterState f;
    c.tick(f);
    tMinuteFeatureRec with = plain;
    c.feature(with);
    EXPECT_TRUE(MinuteExcluded(with, ftVN3, f));
    EXPECT_FALSE(MinuteExcluded(plain, ftVN3, f));
    f.MinuteFilterExcludes = false;
    EXPECT_FALSE(MinuteExcluded(with, ftVN3, f));
    EXPECT_TRUE(MinuteExcluded(plain, ftVN3, f));
    f.IgnoreFilters = true;
    EXPECT_FALSE(MinuteExcluded(plain, ftVN3, f));
  }
}

// With no box ticked, include-only mode does not drop every minute: nothing is dropped in either
// mode, even with every risk set and an angle of 180.
TEST(MinuteExclusion, NothingTickedNothingDropped) {
  tMinuteFeatureRec m = BlankMinuteRec;
  m.MnSonarRiskBool = m.mWUTSrisk = m.SedNoiseRisk = m.Marked = true;
  m.AngleDeg = 180;
  m.AnnotationCode = 7;
  tFilterState f;
  EXPECT_FALSE(MinuteExcluded(m, ftVN3, f));
  f.MinuteFilterExcludes = false;
  EXPECT_FALSE(MinuteExcluded(m, ftVN3, f));
}

// The annotation box's feature is a code other than 142. In exclude mode a VN1 minute with code 0
// stays while a VN2 one is dropped; in include-only mode VN1 minutes are judged too, so code 0 is
// kept and 142 dropped.
TEST(MinuteExclusion, AnnotationsExcludeOnlyInAnnotatedFilesButIncludeInEvery) {
  tFilterState f;
  f.FilterByAnnotationCode = true;
  f.AnnotationCodeFilter = 142;
  tMinuteFeatureRec other = BlankMinuteRec, same = BlankMinuteRec;
  other.AnnotationCode = 0;
  same.AnnotationCode = 142;
  EXPECT_FALSE(MinuteExcluded(other, ftVN1, f));
  EXPECT_TRUE(MinuteExcluded(other, ftVN2, f));
  EXPECT_FALSE(MinuteExcluded(same, ftVN2, f));
  f.MinuteFilterExcludes = false;
  EXPECT_TRUE(MinuteExcluded(same, ftVN1, f));
  EXPECT_FALSE(MinuteExcluded(other, ftVN1, f));
}

}  // namespace
}  // namespace files
