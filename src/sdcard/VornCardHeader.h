#pragma once
// The 512-byte header of a Vorn card file and the VN1 header the conversion builds from it.
// Card header bytes read: 2..4 the logger (YEB) number in base 100; 37..40 code versions; the
// start time as five BCD bytes (year after 2000, month, day, hour, minute) at 96..100, on a
// V_DATA card with code version (byte 37) below 16 at 59..63; 128..191 the settings block.
// Bytes 496..511 are the file's first record. The start time is the minute in progress at that
// record; V_DATA loggers stamp it one minute later.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "files/VnHeader.h"
#include "sdcard/VornCardFolder.h"

namespace sdcard {

inline constexpr int kCardHeaderBytes = 512;
inline constexpr int kCardFirstRecord = 496;
inline constexpr int kRecordBytes = 16;
// A start time before this minute is taken as missing.
inline constexpr int32_t kEarliestStartMin = 50'000'000;
inline constexpr int32_t kUnknownStartMin = 65'747'520;  // 1 January 2025 00:00

using tCardHeader = std::array<uint8_t, kCardHeaderBytes>;
using tVn1Header = std::array<uint8_t, files::vnhdr::Size>;

// The site texts of the Read SD page as typed, which go into every VN1 header.
struct tSiteFields {
  std::string DeploymentDepth;
  std::string WaterDepth;
  std::string Lat;
  std::string Long;
  std::string Location;
  std::string NotesLine1;  // the first two lines of the notes memo
  std::string NotesLine2;
  std::string GMT;
  std::string SiteCode;
  std::string Place;  // names the files
};

// The minute number of the card's BCD start time as the header holds it; 0 when it is no valid
// date and time.
int32_t CardStartMinute(const tCardHeader& card, tVornLayout layout);

struct tYebNumber {
  int32_t Number = 0;
  std::string Text;  // four digits at least; "?" (V_DATA) or "unknown" above 99,999
};
tYebNumber CardYebNumber(const tCardHeader& card, tVornLayout layout);

// Numbered layout: nothing but 0 and 255 outside the card's bytes 64..127.
bool CardHeaderBlank(const tCardHeader& card);

// The VN1 header of a file that starts at `firstMinute`: card bytes 0..63, the settings block
// moved to 64..127, `actualStartMin` at 117, the site fields, the first minute at 256 and 272.
// Texts are Latin-1, cut to their fields and padded with zeros. The numbered layout marks
// bytes 128 and 143 with 254 (143 only while the latitude leaves it free).
tVn1Header BuildVn1Header(const tCardHeader& card, tVornLayout layout, int32_t firstMinute, int32_t actualStartMin,
                          const tSiteFields& site);
void SetVn1FirstMinute(tVn1Header& header, int32_t firstMinute);

// `CleanFileName` of the place, or "Site not known".
std::string SiteName(const tSiteFields& site);

// site + " 2024 05 01 VORN_" + YEB text + suffix + " file" + number + ".VN1", or with
// " Date not known VORN_" in place of the date. The suffix keeps names of one run apart.
std::string Vn1FileName(const std::string& site, int32_t firstMinute, bool dateUnknown, const std::string& yebText,
                        const std::string& suffix, int fileNumber);

}  // namespace sdcard
