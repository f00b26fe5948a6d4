/*
 * Checks the fixed species-name table for codes 0 to 255 and the reset of LocalSp, the
 * encounter-species slots 0 to 6; both throw ERangeError past their last index.
 */
#include "files/SpeciesTable.h"

#include <gtest/gtest.h>

namespace files {
namespace {

TEST(SpeciesTable, NamedCodes) {
  int named = 0;
  for (int code = 0; code <= 255; ++code)
    if (!SpeciesNames[code].empty()) ++named;
  EXPECT_EQ(named, 145);
  const struct {
    int code;
    const char* name;
  } cases[] = {{0, "nil"},         {1, "Other cet"},          {4, "NBHF"},   {30, "Sonar"},
               {142, "Harbour Porpoise"}, {153, "Ganges and Indus River Dolphin"}, {175, "RateProfile1"},
               {180, "RateProfile6"}, {235, "GpSize >32"}, {246, "U0:"}, {249, "U3:"}, {255, "U9:"},
               {3, ""}, {6, ""}, {18, ""}, {36, ""}, {99, ""}, {181, ""}, {213, ""}};
  for (const auto& c : cases) EXPECT_EQ(SpeciesNames[c.code], c.name) << c.code;
  EXPECT_THROW(SpeciesNames[256], ERangeError);
}

TEST(SpeciesTable, EncounterSlotsStartFreeBesideTheUnclassedEntry) {
  // These slots are changed first so that the checks below show InitLocalSp clearing them, not
  // reading untouched defaults; slot 0 becomes the unclassed entry, marked as used by all six
  // files.
  LocalSp[2].EncSpByte = 23;
  LocalSp[2].LocalSpStr = "x";
  LocalSp[0].SpUsedByFile[1] = false;
  InitLocalSp();
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(LocalSp[k], tLocalSpRec{}) << k;
  EXPECT_EQ(LocalSp[0].EncSpByte, 0);
  EXPECT_EQ(LocalSp[0].Colour, platform::clWhite);
  EXPECT_EQ(LocalSp[0].LocalSpStr, "unclassed");
  for (int FN = 1; FN <= 6; ++FN) EXPECT_TRUE(LocalSp[0].SpUsedByFile[FN]);
  EXPECT_THROW(LocalSp[7], ERangeError);
}

}  // namespace
}  // namespace files
