/*
 * Table-driven tests of ParseLatLong, which reads typed latitude or longitude text into a
 * tParseReport. The report's Value holds the degrees as text with five decimals, and its Errors
 * holds one message. Accepted forms must leave Errors empty, and refused forms must leave Value
 * empty. Sign and hemisphere conflicts fill both.
 */
#include "files/LatLong.h"

#include <gtest/gtest.h>

namespace files {
namespace {

struct LatLongCase {
  const char* text;
  // True parses the text as a latitude, where E or W is refused; false parses it as a longitude,
  // where N or S is refused.
  bool latitude;
  const char* value;
  const char* errors;
};

// Values are the degrees worked out by hand (degrees + minutes / 60 + seconds / 3600) to five
// decimals.
constexpr LatLongCase kAccepted[] = {
    {"50 30 15 N", true, "50.50417", ""},
    {"50 30 15 S", true, "-50.50417", ""},
    {"50D30M15.5 N", true, "50.50431", ""},
    {"50.5083", true, "50.50830", ""},
    {"4 12.5W", false, "-4.20833", ""},
    {"-4.2", false, "-4.20000", ""},
    {"  4 30 e  ", false, "4.50000", ""},
    {"180", false, "180.00000", ""},
    {"12345", true, "123.75000", ""},  // three digits fill the degrees
    {".25", true, "0.25000", ""},      // a leading separator: a quarter of a degree
};

// Each refused text expects an empty Value and exactly the message given, which shows which check
// a form trips first; for example "50 60" passes the degrees and fails on 60 minutes.
constexpr LatLongCase kRefused[] = {
    {"", true, "", "valid entry not found"},
    {"5", true, "", "valid entry not found"},
    {"5d", true, "", "misplaced label"},
    {"55", true, "", "too short"},
    {"   ", true, "", "valid entry not found"},
    {"NNN", true, "", "valid entry not found"},
    {"4 W", true, "", "Lat cannot be W"},
    {"50 N", false, "", "Long cannot be N"},
    {"D50 30", true, "", "misplaced label"},
    {"50D30D", true, "", "deg label misplaced"},
    {"181", true, "", "Deg too big"},
    {"50 60", true, "", "Min too big"},
    {"50 30 60", true, "", "Sec too big or long"},
    {"1 2 3 4 5", true, "", "too many numbers"},
    {"50.5 30", true, "", "too many numbers"},
    {"50 30 15 7", true, "", "Sec decimal?"},
    {"50M30", true, "", "Min label misplaced"},
    {"50S30 N", true, "", "sec label misplaced"},
    {"50D.5", true, "", "Degree type conflict"},
    {"50 30M.5", true, "", "Min type conflict"},
    {"180.5", false, "", "Value > 180deg"},
};

// A conflict keeps the number in Value.
constexpr LatLongCase kConflicts[] = {
    {"-4 E", false, "4.00000", "E/- conflict"},
    {"-50 N", true, "50.00000", "N/- conflict"},
};

// Runs one case on a fresh report and compares both strings, tagging a failure with the input text
// so the failing row in a loop can be found.
void Check(const LatLongCase& c) {
  tParseReport r;
  ParseLatLong(c.text, c.latitude, r);
  EXPECT_EQ(r.Value, c.value) << "\"" << c.text << "\"";
  EXPECT_EQ(r.Errors, c.errors) << "\"" << c.text << "\"";
}

TEST(LatLong, AcceptedForms) {
  for (const auto& c : kAccepted) Check(c);
}

TEST(LatLong, EveryFaultEndsInItsMessage) {
  for (const auto& c : kRefused) Check(c);
}

TEST(LatLong, SignAndHemisphereConflicts) {
  for (const auto& c : kConflicts) Check(c);
}

}  // namespace
}  // namespace files
