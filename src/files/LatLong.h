#pragma once
// Latitude and longitude texts typed by the user ("50 30 15 N", "50D30M15.5 N", "50.5083",
// "4 12.5W", "-4.2") turned into signed decimal degrees.

#include <string>

namespace files {

struct tParseReport {
  std::string Value;   // decimal degrees with five decimals, or empty
  std::string Errors;  // one message, or empty
};

// Fills `report` (which the caller passes empty). Every fault of the text ends in one message.
void ParseLatLong(const std::string& text, bool isLatitude, tParseReport& report);

}  // namespace files
