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

// The fixed-point text of a precision: at most `precision` significant digits, then `decimals`
// decimals (zeros where the precision runs out), 12.3456 at (4, 2) "12.35", 123.456 "123.50".
// Halves round away from zero on the value's 15-digit decimal form. A value with more than
// `precision` digits before the point takes the exponent form: the significant digits without
// trailing zeros, "E" and the power of ten, 5883516.8 at precision 4 "5.884E6", 1e-7 "1E-7".
std::string FixedText(double value, int precision, int decimals);

// The pattern "0.#": at least one digit before the point and at most one after it, the decimal
// left out when it rounds to 0 (2.25 "2.3", 7.04 "7", 0.04 "0"). Halves as in FixedText.
std::string FormatUpToOneDecimal(double value);

}  // namespace files
