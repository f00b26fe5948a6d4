#pragma once
// Number texts, text clean-up and number parsing shared by every subsystem. Numbers are always
// written with '.' as the decimal separator, whatever the locale.

#include <cstdint>
#include <string>

namespace files {

// From 1000 up the digits in groups of three joined by "," and one trailing blank
// ("1,234,567 "); below 1000, negatives included, the plain digits.
std::string IntToStrThousands(int64_t v);

// Decimal text left-padded to `width` with "0" (zero set) or blanks; a longer text is not cut.
std::string PadInt(int64_t value, int width, bool zero);

// "1.5 KB", "2.25 MB", "1.07 GB" (at most two decimals); 1024 bytes and below as
// IntToStrThousands.
std::string FormatByteSize(int64_t bytes);

// Every occurrence of `find` replaced, including occurrences that a replacement brings together.
std::string ReplaceAllText(const std::string& source, const std::string& find, const std::string& repl);

// Leading blanks removed, then only the blank, '0'..'Z' and 'a'..'z' kept. A name that is empty,
// or that nothing is left of, becomes "ErrorNoFileNameEntered".
std::string CleanFileName(const std::string& name);

// Leading blanks removed; the other blanks become "_" when the "no gaps" box is ticked.
std::string TrimToUnderscores(const std::string& name);

// Blanks are ignored; the first "," (else the first ".") separates the whole part from the
// fraction. An unreadable part counts 0; no error is raised.
double StrToFloatAnySep(const std::string& text);

// The text as a 32-bit integer (optional sign, decimal digits only); false when it is not one.
bool TryStrToInt(const std::string& text, int32_t& value);
// As TryStrToInt with a default for texts that are not whole numbers.
int32_t StrToIntDef(const std::string& text, int32_t def);
// As TryStrToInt; a text that is not a whole number raises the conversion error
// (std::invalid_argument "'x' is not a valid integer value"), which the window reports.
int32_t StrToInt(const std::string& text);

// `value` with a fixed number of decimals and '.' as separator.
std::string FormatFixed(double value, int decimals);

// The fixed format of the exports, fixed(p, d): at most `precision` significant digits, then
// `decimals` decimals (zeros where the precision runs out), 12.3456 at (4, 2) "12.35", 123.456
// "123.50". Halves round away from zero on the value's 15-digit decimal form, so 0.125 at two
// decimals is "0.13". A value with more than `precision` digits before the point takes the
// program's one exponent spelling (see FormatGeneral), 5883516.8 at precision 4 "5.884E6".
// A result of zero has no sign; infinities and NaN are "INF", "-INF" and "NAN".
std::string FormatFixed(double value, int precision, int decimals);

// The pattern "0.#": at least one digit before the point and at most one after it, the decimal
// left out when it rounds to 0 (2.25 "2.3", 7.04 "7", 0.04 "0"). Halves as in FormatFixed.
std::string FormatUpToOneDecimal(double value);

// The general format: up to 15 significant digits, no trailing zeros and no point after a whole
// number ("0.25", "3", "-1.5"). A value of 1E15 and above, or below 0.00001, is written with the
// program's one exponent spelling: the significant digits with a point after the first, "E", then
// the power of ten with "-" when negative and no leading zeros ("1.5E-7", "2E20"). Infinities and
// NaN are written as "INF", "-INF" and "NAN".
std::string FormatGeneral(double value);

}  // namespace files
