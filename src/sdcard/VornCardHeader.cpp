/*
 * Reads the start minute, logger number and blankness of a card header and builds the VN1 header
 * from it: card bytes are moved to their VN1 places, then the actual start minute, the site texts
 * and the first minute are written over them. Site texts are turned from UTF-8 into Latin-1 and
 * cut into fixed fields; the file name joins the site name, date, logger text, suffix and file
 * number.
 */
#include "sdcard/VornCardHeader.h"

#include <algorithm>

#include "files/HeaderInts.h"
#include "files/RecTime.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "platform/TextCodec.h"

namespace sdcard {

namespace vh = files::vnhdr;

namespace {

constexpr int kTimeAt = 96;
constexpr int kOldTimeAt = 59;
constexpr int kSettingsAt = 128;
constexpr int kSettingsBytes = 64;
constexpr int kVn1SettingsAt = 64;
constexpr uint8_t kMark = 254;
constexpr int kMarkAt = 128;
constexpr int kLatMarkAt = 143;  // inside the latitude field: kept only while the text is short

// Writes `latin1` into the field, cut to `width` and padded with zeros.
void PutText(tVn1Header& h, int at, int width, const std::string& latin1) {
  // Copies at most `width` bytes and zero-fills the rest: a 5-byte text in a 10-byte field leaves
  // 5 zeros after it.
  const size_t n = std::min(latin1.size(), static_cast<size_t>(width));
  std::copy_n(latin1.begin(), n, h.begin() + at);
  std::fill(h.begin() + at + static_cast<ptrdiff_t>(n), h.begin() + at + width, uint8_t{0});
}

void PutDepth(tVn1Header& h, int at, const std::string& text) {
  // The text's integer is masked to its low 16 bits and stored big-endian in two bytes: 70000
  // becomes 4464 and -1 becomes 65535.
  files::WriteBigEndian(h, at, files::StrToIntDef(text, 0) & 0xFFFF, 2);
}

void PutSiteFields(tVn1Header& h, const tSiteFields& s, tVornLayout layout) {
  PutDepth(h, vh::DeploymentDepth, s.DeploymentDepth);
  PutDepth(h, vh::WaterDepth, s.WaterDepth);
  const std::string lat = platform::Utf8ToLatin1(s.Lat);
  PutText(h, vh::LatText, vh::LatTextLength, lat);
  // PutText has just overwritten byte 143 with text or zero padding, so the numbered layout's mark
  // is put back only when the latitude text ends before it.
  if (layout == tVornLayout::Numbered && lat.size() <= static_cast<size_t>(kLatMarkAt - vh::LatText))
    h[kLatMarkAt] = kMark;
  PutText(h, vh::LongText, vh::LongTextLength, platform::Utf8ToLatin1(s.Long));
  PutText(h, vh::LocationText, vh::LocationTextLength, platform::Utf8ToLatin1(s.Location));
  // The two notes lines are joined; what passes the first field's length goes on into the second
  // field, which PutText cuts in turn.
  const std::string notes = platform::Utf8ToLatin1(s.NotesLine1 + s.NotesLine2);
  PutText(h, vh::NotesText, vh::NotesTextLength, notes);
  PutText(h, vh::NotesText2, vh::NotesText2Length,
          notes.size() > vh::NotesTextLength ? notes.substr(vh::NotesTextLength) : std::string());
  // Three characters of GMT text stand in 232..234, but readers take two and byte 234 is the
  // social-call version: a third character is written only when there is one.
  const std::string gmt = platform::Utf8ToLatin1(s.GMT);
  PutText(h, vh::GMTText, vh::GMTTextLength, gmt);
  if (gmt.size() > vh::GMTTextLength) h[vh::GMTText + vh::GMTTextLength] = static_cast<uint8_t>(gmt[vh::GMTTextLength]);
  constexpr int kSiteCodeBytes = 13;
  PutText(h, vh::SiteCodeText, kSiteCodeBytes, platform::Utf8ToLatin1(s.SiteCode));
}

}  // namespace

int32_t CardStartMinute(const tCardHeader& card, tVornLayout layout) {
  // Only a V_DATA card with code version below 16 keeps its time at 59; every numbered card is
  // read at 96.
  const int at = layout == tVornLayout::VData && card[vh::PICcodeMajorVersion] < 16 ? kOldTimeAt : kTimeAt;
  return files::BcdClockToRecTime(card[at], card[at + 1], card[at + 2], card[at + 3], card[at + 4], 0).Mn;
}

tYebNumber CardYebNumber(const tCardHeader& card, tVornLayout layout) {
  // Three base-100 bytes: 0, 12, 34 give 1234; bytes 10, 0, 0 give 100,000, which is above 99,999
  // and is reported as 99,999.
  const int32_t n = card[vh::YEBID] * 10000 + card[vh::YEBID + 1] * 100 + card[vh::YEBID + 2];
  if (n > 99'999) return {99'999, layout == tVornLayout::VData ? "?" : "unknown"};
  return {n, files::PadInt(n, 4, true)};
}

bool CardHeaderBlank(const tCardHeader& card) {
  const auto blank = [](uint8_t b) { return b == 0 || b == 255; };
  // Bytes 64..127 are skipped; the test runs to byte 511, so the first record at 496..511 must be
  // blank as well.
  return std::all_of(card.begin(), card.begin() + kVn1SettingsAt, blank) &&
         std::all_of(card.begin() + kSettingsAt, card.end(), blank);
}

tVn1Header BuildVn1Header(const tCardHeader& card, tVornLayout layout, int32_t firstMinute, int32_t actualStartMin,
                          const tSiteFields& site) {
  tVn1Header h{};
  std::copy_n(card.begin(), kVn1SettingsAt, h.begin());
  std::copy_n(card.begin() + kSettingsAt, kSettingsBytes, h.begin() + kVn1SettingsAt);
  // Card bytes 192..495 keep their places, while VN1 bytes 128..191 stay zero for the marks and
  // site fields.
  std::copy(card.begin() + kSettingsAt + kSettingsBytes, card.begin() + kCardFirstRecord,
            h.begin() + kSettingsAt + kSettingsBytes);
  files::WriteBigEndian(h, vh::ActualStartMin, actualStartMin, 4);
  // The marks go in before the site fields, whose latitude text may overwrite byte 143.
  if (layout == tVornLayout::Numbered) h[kMarkAt] = h[kLatMarkAt] = kMark;
  PutSiteFields(h, site, layout);
  SetVn1FirstMinute(h, firstMinute);
  return h;
}

void SetVn1FirstMinute(tVn1Header& header, int32_t firstMinute) {
  files::WriteBigEndian(header, vh::FirstLoggedMin, firstMinute, 4);
  files::WriteBigEndian(header, vh::StoredFirstProcessMin, firstMinute, 4);
}

std::string SiteName(const tSiteFields& site) {
  if (site.Place.empty() || site.Place == " ") return "Site not known";
  return files::CleanFileName(site.Place);
}

std::string Vn1FileName(const std::string& site, int32_t firstMinute, bool dateUnknown, const std::string& yebText,
                        const std::string& suffix, int fileNumber) {
  const std::string when = dateUnknown ? " Date not known" : " " + files::MinuteToPaddedYMDText(firstMinute);
  return site + when + " VORN_" + yebText + suffix + " file" + std::to_string(fileNumber) + ".VN1";
}

}  // namespace sdcard
