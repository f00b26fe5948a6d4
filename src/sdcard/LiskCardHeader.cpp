/*
 * Parses the 512-byte Lisk card header and builds the 360-byte LK1 header from it. The card header
 * yields the logger number, the settings for the number's layout and the logging summary.
 * BuildLK1Header copies the card's first 360 bytes, clears regions and writes the structure bytes
 * and site texts over them. SetLK1FirstMinute and SetLK1Closing then fill the minute and click
 * fields of each file. The remaining functions format the summary fields of the upload log and the
 * name of the first LK1 file.
 */
#include "sdcard/LiskCardHeader.h"

#include <algorithm>
#include <numeric>

#include "files/HeaderInts.h"
#include "files/LkHeader.h"
#include "files/NumberCodes.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "platform/TextCodec.h"
#include "sdcard/LiskCardRecords.h"

namespace sdcard {

namespace {

constexpr int kYebDigits = 164;
constexpr int kClickLimitByte = 81;
constexpr int kBlocksLogged = 128;
constexpr int kOnMinutes = 132;
constexpr int kHardwareVersion = 292;
constexpr int kConversionMinute = 264;
constexpr int kFirstMinuteCopy = 268;
constexpr int kDelayByte[2] = {71, 69};  // by settings layout
constexpr int32_t kOnMinutesUnknown = 5'256'000;

// Characters from..from + count - 1 of a text, one Latin-1 byte each, zeros after them.
void PutChars(tLK1Header& h, int offset, int width, const std::string& utf8, size_t from = 0) {
  // Characters with no Latin-1 form become '?', so each character of the text takes exactly one
  // header byte.
  const std::string bytes = platform::Utf8ToLatin1(utf8, '?');
  for (int i = 0; i < width; ++i) {
    const size_t k = from + static_cast<size_t>(i);
    // Example: with a 10-byte latitude, PutChars(h, 152, 4, Lat, 8) writes its bytes 8 and 9 to
    // 152 and 153 and zeros to 154 and 155.
    h[static_cast<size_t>(offset + i)] = k < bytes.size() ? static_cast<uint8_t>(bytes[k]) : 0;
  }
}

// Both ends are inclusive, so Zero(h, 0, 63) clears 64 bytes.
void Zero(tLK1Header& h, int from, int to) { std::fill(h.begin() + from, h.begin() + to + 1, 0); }

// The value fills a two-byte field, so text that is not a number gives 0, "-5" gives 0 and "70000"
// gives 65535.
int32_t Depth(const std::string& text) { return std::clamp(files::StrToIntDef(text, 0), 0, 65'535); }

}  // namespace

int LiskYebOfHeader(const tLiskCardHeader& h) {
  const auto digits = h.begin() + kYebDigits;
  // All four bytes zero means no number was logged; any other bytes are read as text, and
  // non-digits give 0.
  if (std::accumulate(digits, digits + 4, 0) == 0) return 0;
  return files::StrToIntDef(std::string(digits, digits + 4), 0);
}

void ApplyTypedYeb(tLiskCardHeader& h, int yeb) {
  std::fill(h.begin(), h.begin() + 128, 0);
  std::fill(h.begin() + 140, h.end(), 0);
  h[79] = h[80] = h[kClickLimitByte] = 255;
  // The clamp keeps the text to the four bytes 164..167.
  const std::string digits = files::PadInt(std::clamp(yeb, 0, 9999), 4, true);
  std::copy(digits.begin(), digits.end(), h.begin() + kYebDigits);
}

tLiskSettings LiskSettingsOf(const tLiskCardHeader& h, int yeb) {
  tLiskSettings s;
  // The layout chooses both the offset table and the delay byte: byte 71 for layout 0, byte 69 for
  // layout 1.
  s.Layout = files::SetupFileVersionOfYEB(yeb) == 0 ? 0 : 1;
  const files::tLkLayoutOffsets& at = files::LkLayoutOffsets(s.Layout);
  s.SwitchLow = h[static_cast<size_t>(at.SwitchNmin)];
  s.SwitchHigh = h[static_cast<size_t>(at.SwitchNmax)];
  s.OffByte = at.MinsOFF;
  s.OffMinutes = h[static_cast<size_t>(at.MinsOFF)];
  s.Delay = h[static_cast<size_t>(kDelayByte[s.Layout])];
  s.ClickLimit = LiskClickLimit(h[kClickLimitByte]);
  return s;
}

tLiskSummary LiskSummaryOf(const tLiskCardHeader& h) {
  tLiskSummary s;
  // Read unsigned: a top bit set is a count far beyond any card, not a negative one.
  s.Blocks = static_cast<int64_t>(static_cast<uint32_t>(files::ReadBigEndian(h, kBlocksLogged, 4)));
  s.OnMinutes = files::ReadBigEndian(h, kOnMinutes, 3);
  if (s.OnMinutes == 0) s.OnMinutes = kOnMinutesUnknown;
  s.Known = s.Blocks >= 2 && s.Blocks <= 66'000'000;
  return s;
}

tLK1Header BuildLK1Header(const tLiskCardHeader& card, const tLiskSiteTexts& site, int yeb,
                          const tLiskSettings& settings, bool offDeclined) {
  using namespace files::lkhdr;
  tLK1Header h{};
  // The LK1 header starts as a copy of the card header, and the steps below overwrite the parts
  // the LK1 format defines differently.
  std::copy(card.begin(), card.begin() + LK1HeaderBytes, h.begin());
  Zero(h, 0, 63);
  // The header size is stored in tens of bytes, so 360 becomes 36.
  h[HeaderSize] = LK1HeaderBytes / 10;
  h[RecBytes] = LiskRecordBytes;
  h[StructureCode] = 1;
  Zero(h, 300, 359);
  PutChars(h, LatText, LatTextLength, site.Lat);
  // Characters 8..11 of the latitude text go to bytes 152..155, with zeros where the text is
  // shorter.
  PutChars(h, 152, 4, site.Lat, 8);
  PutChars(h, LongText, LongTextLength, site.Long);
  PutChars(h, 185, 4, site.Long, 8);
  PutChars(h, GMTText, GMTTextLength, site.GMT);
  files::WriteBigEndian(h, DeploymentDepth, Depth(site.DeploymentDepth), 2);
  files::WriteBigEndian(h, WaterDepth, Depth(site.WaterDepth), 2);
  PutChars(h, LocationText, LocationTextLength, site.Location);
  // The notes area is cleared up to byte 255 before at most 44 characters of the notes are
  // written.
  Zero(h, NotesText, 255);
  PutChars(h, NotesText, 44, site.Notes);
  // Example: 489 gives 1 and 488 gives 0.
  h[YEBVersion] = yeb > 488 ? 1 : 0;
  h[kHardwareVersion] = static_cast<uint8_t>(LiskHardwareVersion(yeb));
  // The OFF minutes keep their card value unless the user declined them.
  if (offDeclined) h[static_cast<size_t>(settings.OffByte)] = 0;
  return h;
}

void SetLK1FirstMinute(tLK1Header& h, int32_t firstMinute, int32_t conversionMinute) {
  // The same first minute is written to three fields.
  for (int at : {files::lkhdr::FirstLoggedMin, kFirstMinuteCopy, files::lkhdr::StoredFirstProcessMin})
    files::WriteBigEndian(h, at, firstMinute, 4);
  files::WriteBigEndian(h, kConversionMinute, conversionMinute, 4);
}

void SetLK1Closing(tLK1Header& h, int64_t clicks, int32_t lastMinute, int32_t switchRangeMinutes) {
  // The count is capped so it fits the four-byte field.
  files::WriteBigEndian(h, files::lkhdr::NloggedClx, std::min<int64_t>(clicks, INT32_MAX), 4);
  files::WriteBigEndian(h, files::lkhdr::LastLoggedMin, lastMinute, 4);
  files::WriteBigEndian(h, files::lkhdr::StoredLastProcessMin, lastMinute, 4);
  // The cap of 16,777,215 is the largest value of the three-byte field.
  files::WriteBigEndian(h, files::lkhdr::nLoggingMins, std::min(switchRangeMinutes, 0xFFFFFF), 3);
}

std::string LiskSummaryLine(int yeb, const tLiskSummary& summary, int acceptedDelay, int offMinutes, bool offAccepted) {
  std::string s = std::to_string(yeb) + "\t";
  // Log_MB is blocks / 2048, since 2048 blocks of 512 bytes make 1 MiB; 4,096,000 blocks give
  // 2000.
  s += summary.Known ? files::MinutesToDurationText(summary.OnMinutes) + "\t" + std::to_string(summary.Blocks / 2048)
                     : "not known\tnot known";
  s += "\t" + std::to_string(acceptedDelay) + "\t";
  // Example: 5 OFF minutes that were declined give "5 OFF forced to No OFF".
  if (offMinutes == 0)
    s += "no OFF";
  else if (offAccepted)
    s += "OFF " + std::to_string(offMinutes);
  else
    s += std::to_string(offMinutes) + " OFF forced to No OFF";
  return s + "\t" + (summary.Known ? "YES" : "NO");
}

std::string LiskFirstFileName(const std::string& site, const std::string& year, const std::string& month,
                              const std::string& day, int yeb, bool dateEntered) {
  const std::string place = files::CleanFileName(site);
  // Without a date the name reads "Bay ErrorNoStartDateEntered  YEB123 file01.LK1".
  const std::string date = dateEntered ? year + " " + month + " " + day + " " : "ErrorNoStartDateEntered  ";
  return place + " " + date + "YEB" + std::to_string(yeb) + " file01.LK1";
}

}  // namespace sdcard
