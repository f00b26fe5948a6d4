/*
 * Tests the SD-card LISK header helpers: reading settings, the logger number and the logging
 * summary from a card header, and building the LK1 file header from the card header and the site
 * texts. A fixture writes a real card with the card generator and keeps only its header bytes. The
 * remaining tests write bytes into plain arrays by hand. They also cover the typed-logger
 * override, the upload-log summary line and the first file name.
 */
#include <gmock/gmock.h>

#include <span>

#include "cards/CardTestFolder.h"
#include "cards/LiskCard.h"
#include "files/TimeTexts.h"
#include "sdcard/LiskCardHeader.h"

namespace sdcard {
namespace {

// Copies n bytes starting at from; callers keep from + n within the span.
std::vector<uint8_t> Slice(std::span<const uint8_t> h, int from, int n) {
  return {h.begin() + from, h.begin() + from + n};
}
std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

class LiskHeaderTest : public cards::CardFolderTest {
 protected:
  // The header of a card written by the card generator.
  tLiskCardHeader CardHeader(int logger, const cards::LiskSettings& settings) {
    cards::LiskCard card;
    card.Logger = logger;
    card.Settings = settings;
    // FileBytes of 1024 is what LiskSettingsOf later reports as ClickLimit.
    card.FileBytes = 1024;
    card.Minutes = {cards::LiskMinute{}.Clicks(2)};
    const auto w = cards::WriteLiskCard(card, Folder);
    const auto bytes = cards::ReadFileBytes(w.Files[0].Path);
    std::filesystem::remove(w.Files[0].Path);
    tLiskCardHeader h{};
    std::copy(bytes.begin(), bytes.begin() + LiskCardHeaderBytes, h.begin());
    return h;
  }
};

struct SettingsCase {
  int Logger;
  int Layout, OffByte;
};

// The OFF minutes stand in the byte the data-file layer's table gives for the layout; declining
// them zeroes that byte alone, never a switch-range byte.
TEST_F(LiskHeaderTest, SettingsByLayoutAndTheOffMinutesByte) {
  // Loggers 123 and 456 fall into different layouts, and so do their OFF bytes (68 and 66); 104
  // shares 456's layout.
  const SettingsCase cases[] = {{123, 0, 68}, {456, 1, 66}, {104, 1, 66}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Logger);
    const tLiskCardHeader card = CardHeader(c.Logger, {11, 99, 3, 7, 1});
    const tLiskSettings s = LiskSettingsOf(card, c.Logger);
    EXPECT_EQ(s.Layout, c.Layout);
    EXPECT_EQ(s.SwitchLow, 11);
    EXPECT_EQ(s.SwitchHigh, 99);
    EXPECT_EQ(s.OffMinutes, 3);
    EXPECT_EQ(s.Delay, 7);
    EXPECT_EQ(s.ClickLimit, 1024);
    EXPECT_EQ(s.OffByte, c.OffByte);
    EXPECT_EQ(LiskYebOfHeader(card), c.Logger);

    const tLK1Header kept = BuildLK1Header(card, {}, c.Logger, s, false);
    const tLK1Header declined = BuildLK1Header(card, {}, c.Logger, s, true);
    // Only bytes from 64 on are compared, and every one except the OFF byte must match between
    // kept and declined.
    for (int i = 64; i < LK1HeaderBytes; ++i) {
      if (i == c.OffByte) {
        EXPECT_EQ(kept[i], 3);
        EXPECT_EQ(declined[i], 0);
      } else {
        EXPECT_EQ(kept[i], declined[i]) << "byte " << i;
      }
    }
  }
}

TEST_F(LiskHeaderTest, Lk1HeaderTakesTheCardHeaderAndTheSiteTexts) {
  tLiskCardHeader card = CardHeader(489, {11, 99, 0, 0, 0});
  // The first 64 card bytes are spoiled on purpose, so the LK1 prefix must come from the builder,
  // not the card.
  for (int i = 0; i < 64; ++i) card[i] = 0xAA;
  for (int i = 200; i < 360; ++i) card[i] = 0xBB;
  tLiskSiteTexts site;
  site.Lat = "51N12.3456789";
  site.Long = "3E";
  site.GMT = "+01:00";
  site.DeploymentDepth = "12";
  site.WaterDepth = "70000";
  site.Location = "A very long location text that runs on";
  site.Notes = std::string(40, 'n') + "tail-end";
  const tLK1Header h = BuildLK1Header(card, site, 489, LiskSettingsOf(card, 489), false);

  // Latitude is split: its first 8 characters go to bytes 13–20, the next 4 to bytes 152–155, and
  // the trailing "9" is dropped.
  EXPECT_THAT(Slice(h, 0, 3), testing::ElementsAre(36, 10, 1));
  EXPECT_EQ(Slice(h, 13, 8), Text("51N12.34"));
  EXPECT_EQ(Slice(h, 152, 4), Text("5678"));
  EXPECT_THAT(Slice(h, 21, 8), testing::ElementsAre('3', 'E', 0, 0, 0, 0, 0, 0));
  EXPECT_THAT(Slice(h, 185, 4), testing::Each(0));
  // Depths are stored big-endian in two bytes: 12 gives 0,12, and 70000 does not fit, so it
  // becomes 255,255.
  EXPECT_THAT(Slice(h, 29, 4), testing::ElementsAre(0, 12, 255, 255));  // a depth beyond 16 bits is capped
  EXPECT_EQ(Slice(h, 33, 31), Text(site.Location.substr(0, 31)));
  // Notes fill 44 bytes from 211, and byte 255 stays zero after them.
  EXPECT_EQ(Slice(h, 211, 44), Text(site.Notes.substr(0, 44)));
  EXPECT_EQ(h[255], 0);
  EXPECT_EQ(Slice(h, 280, 3), Text("+01"));
  EXPECT_EQ(h[191], 1);
  EXPECT_EQ(h[292], 2);
  // The 0xBB written into bytes 300–359 of the card must not reach the LK1 header.
  EXPECT_THAT(Slice(h, 300, 60), testing::Each(0));
  // Everything else as on the card.
  for (int i = 64; i < 300; ++i) {
    if ((i >= 152 && i < 156) || (i >= 185 && i < 189) || i == 191 || (i >= 211 && i < 256) || (i >= 280 && i < 283) ||
        i == 292)
      continue;
    EXPECT_EQ(h[i], card[i]) << "byte " << i;
  }

  tLK1Header times = h;
  SetLK1FirstMinute(times, 60'000'000, 61'000'000);
  SetLK1Closing(times, 70'000, 60'001'439, 1400);
  // SetLK1FirstMinute writes 60,000,000 big-endian (0x03938700) at 256, 268 and 272, and writes
  // 61,000,000 (0x03A2C940) at 264.
  for (int at : {256, 268, 272}) EXPECT_THAT(Slice(times, at, 4), testing::ElementsAre(0x03, 0x93, 0x87, 0x00));
  EXPECT_THAT(Slice(times, 264, 4), testing::ElementsAre(0x03, 0xA2, 0xC9, 0x40));
  // SetLK1Closing writes 60,001,439 (0x03938C9F) at 260 and 276, writes 70,000 as four bytes at
  // 128, and writes 1400 as three bytes at 340.
  for (int at : {260, 276}) EXPECT_THAT(Slice(times, at, 4), testing::ElementsAre(0x03, 0x93, 0x8C, 0x9F));
  EXPECT_THAT(Slice(times, 128, 4), testing::ElementsAre(0, 1, 0x11, 0x70));
  EXPECT_THAT(Slice(times, 340, 3), testing::ElementsAre(0, 0x05, 0x78));
}

TEST(LiskHeader, TextsOutsideLatin1AreReplaced) {
  tLiskSiteTexts site;
  site.Location = "K\xC3\xB8ge \xE2\x82\xAC";  // Køge €
  const tLK1Header h = BuildLK1Header({}, site, 5, {}, false);
  // UTF-8 input is stored as single bytes: ø becomes 0xF8, € has no Latin-1 byte and becomes '?',
  // and a zero ends the text.
  EXPECT_THAT(Slice(h, 33, 7), testing::ElementsAre('K', 0xF8, 'g', 'e', ' ', '?', 0));
}

TEST(LiskHeader, TypedYebClearsTheSettingsAndKeepsTheSummary) {
  tLiskCardHeader h;
  h.fill(7);
  // Everything is zeroed except bytes 79–81, which are set to 255, the summary bytes 128–139,
  // which are kept, and the typed number, which is written zero-padded as four digits at 164.
  ApplyTypedYeb(h, 77);
  for (int i = 0; i < LiskCardHeaderBytes; ++i) {
    if (i == 79 || i == 80 || i == 81) {
      EXPECT_EQ(h[i], 255) << i;
    } else if (i >= 128 && i < 140) {
      EXPECT_EQ(h[i], 7) << i;
    } else if (i < 164 || i > 167) {
      EXPECT_EQ(h[i], 0) << i;
    }
  }
  EXPECT_EQ(Slice(h, 164, 4), Text("0077"));
  EXPECT_EQ(LiskYebOfHeader(h), 77);
  // With the settings cleared, the click limit reads as 65,536.
  EXPECT_EQ(LiskSettingsOf(h, 77).ClickLimit, 65'536);
}

TEST(LiskHeader, YebOfHeaderDigits) {
  tLiskCardHeader h{};
  EXPECT_EQ(LiskYebOfHeader(h), 0);
  // The logger number is four ASCII digits at bytes 164–167; any non-digit, like the 'a' here,
  // yields 0.
  const std::pair<const char*, int> cases[] = {{"0123", 123}, {"9999", 9999}, {"12a4", 0}};
  for (const auto& [digits, yeb] : cases) {
    std::copy(digits, digits + 4, h.begin() + 164);
    EXPECT_EQ(LiskYebOfHeader(h), yeb) << digits;
  }
}

struct SummaryCase {
  uint32_t Blocks;
  uint32_t OnMinutes;
  bool Known;
  int32_t ReadOnMinutes;
};

TEST(LiskHeader, LoggingSummaryIsKnownOnlyForPlausibleBlockCounts) {
  const SummaryCase cases[] = {
      {2, 100, true, 100},       {1, 100, false, 100},       {66'000'000, 0, true, 5'256'000},
      {66'000'001, 5, false, 5}, {0x80000000u, 5, false, 5},
  };
  for (const auto& c : cases) {
    tLiskCardHeader h{};
    // Block count is stored big-endian in bytes 128–131, and on-minutes in three big-endian bytes
    // at 132–134.
    for (int i = 0; i < 4; ++i) h[128 + i] = static_cast<uint8_t>(c.Blocks >> (24 - 8 * i));
    for (int i = 0; i < 3; ++i) h[132 + i] = static_cast<uint8_t>(c.OnMinutes >> (16 - 8 * i));
    const tLiskSummary s = LiskSummaryOf(h);
    EXPECT_EQ(s.Known, c.Known) << c.Blocks;
    EXPECT_EQ(s.OnMinutes, c.ReadOnMinutes) << c.Blocks;
  }
}

TEST(LiskHeader, SummaryLineOfTheUploadLog) {
  const tLiskSummary known{4096 * 10, 2880, true};
  // 40,960 blocks show as 20. OFF minutes appear as "OFF n" when kept, as "n OFF forced to No OFF"
  // when declined, and as "no OFF" when zero.
  EXPECT_EQ(LiskSummaryLine(123, known, 7, 3, true),
            "123\t" + files::MinutesToDurationText(2880) + "\t20\t7\tOFF 3\tYES");
  EXPECT_EQ(LiskSummaryLine(123, {}, 0, 3, false), "123\tnot known\tnot known\t0\t3 OFF forced to No OFF\tNO");
  EXPECT_EQ(LiskSummaryLine(5, {}, 0, 0, false), "5\tnot known\tnot known\t0\tno OFF\tNO");
}

TEST(LiskHeader, FirstFileName) {
  EXPECT_EQ(LiskFirstFileName("Bay", "2012", "03", "05", 123, true), "Bay 2012 03 05 YEB123 file01.LK1");
  // Year "2000" with the false flag gives the error text in place of the date. A leading "../" is
  // stripped from the site name in the next case.
  EXPECT_EQ(LiskFirstFileName("Bay", "2000", "1", "1", 123, false), "Bay ErrorNoStartDateEntered  YEB123 file01.LK1");
  EXPECT_EQ(LiskFirstFileName("../Bay", "2012", "03", "05", 7, true), "Bay 2012 03 05 YEB7 file01.LK1");
}

}  // namespace
}  // namespace sdcard
