#pragma once
// The card header of a Lisk series (the first 512 bytes of DATA0.QZE) and the 360-byte LK1
// header built from it: settings by layout, logging summary, logger number, site texts, the
// minutes of each LK1 file; the file names and the summary line of the upload log.

#include <array>
#include <cstdint>
#include <string>

namespace sdcard {

inline constexpr int LiskCardHeaderBytes = 512;
inline constexpr int LK1HeaderBytes = 360;
using tLiskCardHeader = std::array<uint8_t, LiskCardHeaderBytes>;
using tLK1Header = std::array<uint8_t, LK1HeaderBytes>;

// The logger number in bytes 164..167: the number their four characters form when the bytes sum
// to more than 0; 0 when they do not or form no number.
int LiskYebOfHeader(const tLiskCardHeader& h);

// A number typed by the user in place of the header's: bytes 0..127 and 140..511 zeroed, the filter
// bytes 79, 80 and the click limit 81 set to 255, the number's four digits into 164..167.
void ApplyTypedYeb(tLiskCardHeader& h, int yeb);

// Settings of the card header by the layout of the logger number.
struct tLiskSettings {
  int Layout = 0;
  uint8_t SwitchLow = 0, SwitchHigh = 0;  // a minute whose mark byte 5 lies in this range is switched on
  uint8_t OffMinutes = 0;                 // minutes OFF between ON minutes, 0 = none
  uint8_t Delay = 0;                      // start delay, minutes
  int32_t ClickLimit = 65'536;            // clicks kept per minute
  int OffByte = 0;                        // where the OFF minutes stand, in the card and the LK1 header
};
tLiskSettings LiskSettingsOf(const tLiskCardHeader& h, int yeb);

// The logging summary: blocks of 512 bytes logged (bytes 128..131) and minutes ON (132..134,
// 0 read as 5,256,000). Known only for 2..66,000,000 blocks.
struct tLiskSummary {
  int64_t Blocks = 0;
  int32_t OnMinutes = 0;
  bool Known = false;
};
tLiskSummary LiskSummaryOf(const tLiskCardHeader& h);

// The user's texts of the Read SD page that go into the header; notes are lines 1 and 2 of the
// notes memo joined.
struct tLiskSiteTexts {
  std::string Lat, Long, GMT, DeploymentDepth, WaterDepth, Location, Notes;
};

// The card header's first 360 bytes with the LK1 structure bytes, the site texts, the hardware
// bytes of the logger number and, when the OFF minutes were declined, 0 in their byte.
tLK1Header BuildLK1Header(const tLiskCardHeader& card, const tLiskSiteTexts& site, int yeb,
                          const tLiskSettings& settings, bool offDeclined);
// First minute of an LK1 file (256, 268, 272) and the minute of the conversion (264).
void SetLK1FirstMinute(tLK1Header& h, int32_t firstMinute, int32_t conversionMinute);
// What is known once the file is complete: clicks (128), last minute (260, 276) and minutes in
// the switch range (340, 24 bits).
void SetLK1Closing(tLK1Header& h, int64_t clicks, int32_t lastMinute, int32_t switchRangeMinutes);

// The fields YEB, Log_Mins, Log_MB, Delay, DutyCyc and Summary of every upload log line.
std::string LiskSummaryLine(int yeb, const tLiskSummary& summary, int acceptedDelay, int offMinutes, bool offAccepted);

// "Bay 2012 03 05 YEB123 file01.LK1" (month and day as given), or, without a start date,
// "Bay ErrorNoStartDateEntered  YEB123 file01.LK1". `site` is cleaned for a file name.
std::string LiskFirstFileName(const std::string& site, const std::string& year, const std::string& month,
                              const std::string& day, int yeb, bool dateEntered);

}  // namespace sdcard
