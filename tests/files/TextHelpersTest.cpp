/*
 * Pins the text conversions the data-file layer uses: thousands grouping and padding of integers,
 * byte sizes, repeated replacement, file-name cleaning, lenient float and strict integer parsing,
 * and fixed, one-decimal and general number formats. TrimToUnderscores reads the global
 * NoGapsInFileName, so its test sets it back to false.
 */
#include "files/TextHelpers.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "files/SharedState.h"

namespace files {
namespace {

TEST(TextHelpers, ThousandsAndPadding) {
  EXPECT_EQ(IntToStrThousands(999), "999");
  EXPECT_EQ(IntToStrThousands(-1234), "-1234");
  // Grouping starts at 1000 and then adds a trailing space; smaller values and negatives, such as
  // -1234, stay plain.
  EXPECT_EQ(IntToStrThousands(1000), "1,000 ");
  EXPECT_EQ(IntToStrThousands(1234567), "1,234,567 ");
  EXPECT_EQ(IntToStrThousands(9'223'372'036'854'775'807), "9,223,372,036,854,775,807 ");
  // PadInt pads to the width with zeros or spaces and never cuts digits. It counts a minus sign in
  // the width, so -5 at width 3 gives -05.
  EXPECT_EQ(PadInt(5, 2, true), "05");
  EXPECT_EQ(PadInt(5, 3, false), "  5");
  EXPECT_EQ(PadInt(2024, 2, true), "2024");
  EXPECT_EQ(PadInt(-5, 3, true), "-05");
}

TEST(TextHelpers, ByteSizes) {
  EXPECT_EQ(FormatByteSize(1024), "1,024 ");
  // Past 1024 bytes the size is shown in KB and rounded, so 1025 gives 1 KB. MB starts only above
  // 1,048,576, which still shows as 1024 KB.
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
  // Leading spaces, underscores and brackets go; letters, digits, inner spaces and the marks in
  // the next case stay.
  EXPECT_EQ(CleanFileName("  Site_1 (b)z"), "Site1 bz");
  EXPECT_EQ(CleanFileName(""), "ErrorNoFileNameEntered");
  EXPECT_EQ(CleanFileName("A:B?<=>@9"), "A:B?<=>@9");
  // Non-ASCII bytes, hyphens and dots are dropped, so the extension joins the stem.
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

// Either a comma or a dot is the decimal mark and spaces are removed. Reading stops at the first
// character that does not fit, such as a second separator, and text with no number gives 0.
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
  // StrToIntDef accepts a plus sign but returns the default for a leading space.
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

// The value is first rounded to the precision in significant digits and then printed with the
// decimals, so 123.456 at precision 4 becomes 123.5 and prints as 123.50. Halves round away from
// zero, and negatives that round to zero lose their sign.
TEST(TextHelpers, FixedFormatOfAPrecisionAndTheOneDecimalPattern) {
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
      {25.5, 3, 1, "25.5"},         {3.14159, 3, 4, "3.1400"},  // no more than 3 significant digits
      {99.96, 3, 1, "100.0"},       {12, 2, 1, "12.0"},         {-7.25, 4, 2, "-7.25"},
      {1234.5, 5, 1, "1234.5"},     {0.000123, 3, 5, "0.00012"},
      {-0.04, 5, 1, "0.0"},         {0, 5, 2, "0.00"},          {7, 3, 0, "7"},
      // A whole part longer than the precision: the exponent form.
      {123.4, 2, 1, "1.2E2"},       {100, 2, 1, "1E2"},         {-4500, 3, 1, "-4.5E3"},
      {1e20, 4, 1, "1E20"},
  };
  for (const auto& c : fixed)
    EXPECT_EQ(FormatFixed(c.value, c.precision, c.decimals), c.text) << c.value << " " << c.precision;

  // FormatUpToOneDecimal rounds to one decimal and drops a trailing .0, so 7.04 gives 7 and 19.96
  // gives 20.
  const struct {
    double value;
    const char* text;
  } pattern[] = {{2.25, "2.3"}, {7.04, "7"}, {0.04, "0"}, {0.05, "0.1"}, {19.96, "20"},
                 {1234567.8, "1234567.8"}, {-2.25, "-2.3"}, {-0.04, "0"}, {100.0 / 3, "33.3"}};
  for (const auto& c : pattern) EXPECT_EQ(FormatUpToOneDecimal(c.value), c.text) << c.value;

}

// Up to 15 significant digits are kept. The exponent form, with no plus sign or leading zeros,
// starts at 1E15 and below 0.00001.
TEST(TextHelpers, GeneralFormat) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {3, "3"},
      {-1.5, "-1.5"},
      {0.25, "0.25"},
      {2.0 / 3, "0.666666666666667"},
      {123456789012345, "123456789012345"},
      {0.00001, "0.00001"},
      {1e15, "1E15"},
      {2.5e20, "2.5E20"},
      {0.0000015, "1.5E-6"},
      {-3.25e-9, "-3.25E-9"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace files
