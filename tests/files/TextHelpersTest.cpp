#include "files/TextHelpers.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "files/SharedState.h"

namespace files {
namespace {

TEST(TextHelpers, ThousandsAndPadding) {
  EXPECT_EQ(IntToStrThousands(999), "999");
  EXPECT_EQ(IntToStrThousands(-1234), "-1234");
  EXPECT_EQ(IntToStrThousands(1000), "1,000 ");
  EXPECT_EQ(IntToStrThousands(1234567), "1,234,567 ");
  EXPECT_EQ(IntToStrThousands(9'223'372'036'854'775'807), "9,223,372,036,854,775,807 ");
  EXPECT_EQ(PadInt(5, 2, true), "05");
  EXPECT_EQ(PadInt(5, 3, false), "  5");
  EXPECT_EQ(PadInt(2024, 2, true), "2024");
  EXPECT_EQ(PadInt(-5, 3, true), "-05");
}

TEST(TextHelpers, ByteSizes) {
  EXPECT_EQ(FormatByteSize(1024), "1,024 ");
  EXPECT_EQ(FormatByteSize(1025), "1 KB");
  EXPECT_EQ(FormatByteSize(1536), "1.5 KB");
  EXPECT_EQ(FormatByteSize(1'048'576), "1024 KB");
  EXPECT_EQ(FormatByteSize(1'048'577 + 262'144), "1.25 MB");
  EXPECT_EQ(FormatByteSize(3'221'225'472), "3 GB");
  EXPECT_EQ(FormatByteSize(500), "500");
}

TEST(TextHelpers, ReplaceAllText) {
  EXPECT_EQ(ReplaceAllText("1 000 000", " ", ""), "1000000");
  EXPECT_EQ(ReplaceAllText("aabb", "ab", ""), "");  // occurrences made by a replacement go too
  EXPECT_EQ(ReplaceAllText("a.b.c", ".", ".."), "a..b..c");  // terminates
  EXPECT_EQ(ReplaceAllText("abc", "", "x"), "abc");
}

TEST(TextHelpers, CleanFileNameKeepsASafeSet) {
  EXPECT_EQ(CleanFileName("  Site_1 (b)z"), "Site1 bz");
  EXPECT_EQ(CleanFileName(""), "ErrorNoFileNameEntered");
  EXPECT_EQ(CleanFileName("A:B?<=>@9"), "A:B?<=>@9");
  EXPECT_EQ(CleanFileName("Bucht \xC3\xBC-3.vn1"), "Bucht 3vn1");
  // Nothing left would give a file with no name.
  EXPECT_EQ(CleanFileName("   "), "ErrorNoFileNameEntered");
  EXPECT_EQ(CleanFileName("_-."), "ErrorNoFileNameEntered");
}

TEST(TextHelpers, TrimToUnderscoresFollowsTheNoGapsBox) {
  NoGapsInFileName = false;
  EXPECT_EQ(TrimToUnderscores("  my site 2"), "my site 2");
  NoGapsInFileName = true;
  EXPECT_EQ(TrimToUnderscores("  my site 2"), "my_site_2");
  NoGapsInFileName = false;
}

TEST(TextHelpers, StrToFloatAnySep) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"3,25", 3.25}, {"3.25", 3.25}, {"1 000", 1000}, {"abc", 0}, {"3,05", 3.05}, {",5", 0.5},
      {"7.", 7}, {"2.x", 2}, {"1,2.5", 1}, {"12.99999999999", 12}, {"-3,25", -3.25}, {"", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(StrToFloatAnySep(c.text), c.value) << c.text;
}

TEST(TextHelpers, IntegerTextsAndFixedNotation) {
  int32_t v = 0;
  EXPECT_TRUE(TryStrToInt("-2147483648", v));
  EXPECT_EQ(v, INT32_MIN);
  EXPECT_FALSE(TryStrToInt("2147483648", v));
  EXPECT_FALSE(TryStrToInt("12a", v));
  EXPECT_FALSE(TryStrToInt("-", v));
  EXPECT_EQ(StrToIntDef(" 5", 255), 255);
  EXPECT_EQ(StrToIntDef("+7", 0), 7);
  EXPECT_EQ(StrToInt("-12"), -12);
  try {
    StrToInt("");
    ADD_FAILURE() << "an empty text is no number";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "'' is not a valid integer value");
  }
  EXPECT_EQ(FormatFixed(50.504166666, 5), "50.50417");
  EXPECT_EQ(FormatFixed(4, 5), "4.00000");
}

TEST(TextHelpers, FixedTextOfAPrecisionAndTheOneDecimalPattern) {
  const struct {
    double value;
    int precision, decimals;
    const char* text;
  } fixed[] = {
      {12.3456, 4, 2, "12.35"},      {123.456, 4, 2, "123.50"},   {1440, 4, 2, "1440.00"},
      {0.125, 12, 2, "0.13"},        {-0.125, 12, 2, "-0.13"},    {-0.001, 12, 2, "0.00"},
      {0.006, 12, 2, "0.01"},        {0, 4, 2, "0.00"},           {2.5, 12, 0, "3"},
      {9.999, 12, 2, "10.00"},       {1.0 / 3, 12, 1, "0.3"},     {12345.678, 12, 1, "12345.7"},
      {5883516.84, 4, 2, "5.884E6"}, {10000, 4, 2, "1E4"},        {99999, 4, 2, "1E5"},
      {-12345, 4, 2, "-1.235E4"},    {1e15, 12, 1, "1E15"},       {0.0001, 4, 2, "0.00"},
  };
  for (const auto& c : fixed)
    EXPECT_EQ(FixedText(c.value, c.precision, c.decimals), c.text) << c.value << " " << c.precision;

  const struct {
    double value;
    const char* text;
  } pattern[] = {{2.25, "2.3"}, {7.04, "7"}, {0.04, "0"}, {0.05, "0.1"}, {19.96, "20"},
                 {1234567.8, "1234567.8"}, {-2.25, "-2.3"}, {-0.04, "0"}, {100.0 / 3, "33.3"}};
  for (const auto& c : pattern) EXPECT_EQ(FormatUpToOneDecimal(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace files
