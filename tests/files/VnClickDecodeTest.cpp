// Click records come from the fixture builder; expected values are worked out by hand from the
// record layout (kHz = round(4000 / period)).

#include "files/VnClickDecode.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "files/LookupTables.h"
#include "support/VnFileBuilder.h"

namespace files {
namespace {

using testsupport::VnClick;
using testsupport::VnClickBytes;

class VnClickDecodeTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { BuildLookupTables(); }

  // Decodes into a click that holds leftovers of an earlier one, as a slot's click does.
  tClk Decode(const VnClick& click, const tClickDecodeSettings& s = {}) {
    const auto bytes = VnClickBytes(click);
    tClk c = leftover;
    inInterest = DecodeVNClickFields(bytes.data(), s, {70'000'000, click.Tick}, c, minute);
    return c;
  }

  tClk leftover = [] {
    tClk c;
    c.HasWave = true;
    c.EndKHZ = 99;
    c.BW = 25;
    c.KHZplus1 = 77;
    c.tMedKHZ = 131;  // train values of a train record stay
    c.TrnIDn = 4;
    return c;
  }();
  tMinuteFeatureRec minute;
  bool inInterest = false;
};

TEST_F(VnClickDecodeTest, EveryFieldOfATypicalClick) {
  const tClk c = Decode({.Tick = 400'000, .Ncyc = 12, .PkAt = 5, .IPIrangeCode = 1, .IPIpreMax = 31,
                         .IPIatMax = 30, .IPIplus1 = 32, .IPIplus2 = 33, .AmpMinus1 = 50, .Amp = 60,
                         .AmpPlus1 = 40, .IPIbefore = 200, .AmpReversals = 3, .Duration = 0x2F4,
                         .EndIPI = 31});
  EXPECT_TRUE(inInterest);
  EXPECT_EQ(c.Ncyc, 12);
  EXPECT_EQ(c.PkAt, 5);
  EXPECT_EQ(c.ClkIPIrange, 1);
  EXPECT_EQ(c.IPIpreMax, 31);
  EXPECT_EQ(c.IPIatMax, 30);
  EXPECT_EQ(c.IPIplus1, 32);
  EXPECT_EQ(c.IPIplus2, 33);
  EXPECT_EQ(c.RawPkminus1, 50);
  EXPECT_EQ(c.Pkminus1Extnd, 50);
  EXPECT_EQ(c.MaxPkRaw, 60);
  EXPECT_EQ(c.MaxPkLinear, 60);
  EXPECT_EQ(c.MaxPkExtrapolated, 60);
  EXPECT_EQ(c.RawPkplus1, 40);
  EXPECT_EQ(c.Pkplus1Extnd, 40);
  EXPECT_EQ(c.IPIbefore, 200);
  EXPECT_EQ(c.AmpReversals, 3);
  EXPECT_EQ(c.Duration, 0x2F4);
  EXPECT_FALSE(c.HasWave);
  EXPECT_EQ(c.EndIPI, 31);
  EXPECT_EQ(c.EndKHZ, 129);
  EXPECT_EQ(c.ClkKHZpk, 133);
  EXPECT_EQ(c.ClkKHZinUse, 133);
  EXPECT_EQ(c.KHZminus1, 129);
  EXPECT_EQ(c.KHZplus1, 125);
  EXPECT_EQ(c.KHZplus2, 121);
  EXPECT_EQ(c.DisplayMaxPk, 60);
  // a = 10 + 20, s = 25 + 30 + 20 + 30, d = 1 + 2, q = 31 + 32: x = round(48/63) = 1,
  // y = round(360/105) - 1 = 2.
  EXPECT_EQ(c.BW, 3);
  EXPECT_EQ(c.tMedKHZ, 131);
  EXPECT_EQ(c.TrnIDn, 4);
  EXPECT_EQ(minute.SeaSonar1FoundKHZ, 0);
}

// The reader works out the values the filters test before it writes anything, and of a click the
// filters drop it writes only what a later click may not write again: the parts must make the
// whole, and the next click must write all that the dropped one left out. Random records under
// settings that change the decoding.
TEST_F(VnClickDecodeTest, ThePartsMakeTheWholeAndTheNextClickWritesWhatADroppedOneLeftOut) {
  const tClickDecodeSettings settings[] = {
      {},
      {.KHZvals = false, .BWvals = false},
      {.BWvals = false, .NBHFvals = true},
      {.AmpIPIatMax = false, .ExtendedAmps = true, .KHZdurNeeded = true, .ShowKHZfromDuration = true},
      {.AmpDisplay = taPascals, .PaData = false, .KHZdurNeeded = true},
  };
  std::mt19937 rng(7);
  const auto randomClick = [&] {
    std::array<uint8_t, 16> r;
    for (uint8_t& b : r) b = static_cast<uint8_t>(rng());
    r[0] %= 184;
    r[3] |= 1;  // a click with cycles
    r[15] &= rng() % 4 == 0 ? 1 : 255;  // sea-sonar finds now and then
    return r;
  };
  for (const tClickDecodeSettings& s : settings) {
    for (int i = 0; i < 2000; ++i) {
      const auto first = randomClick(), next = randomClick();
      const tRecTime t{70'000'000, 1000};
      tClk whole = leftover, parts = leftover, dropped = leftover;
      tMinuteFeatureRec m1, m2, m3;
      DecodeVNClickFields(first.data(), s, t, whole, m1);
      const tClickTestValues v = VNClickTestValues(first.data(), s);
      const tClickNBHF n = VNClickNBHF(first.data(), s, v);
      NoteVNClickSeaSonar(first.data(), t, m2);
      PutVNClickFields(first.data(), s, v, n, parts);
      ASSERT_EQ(parts, whole) << i;
      ASSERT_EQ(m2, m1) << i;
      NoteVNClickSeaSonar(first.data(), t, m3);
      PutVNDroppedClickFields(s, n, dropped);
      DecodeVNClickFields(next.data(), s, t, whole, m1);
      DecodeVNClickFields(next.data(), s, t, dropped, m3);
      ASSERT_EQ(dropped, whole) << i;
      ASSERT_EQ(m3, m1) << i;
    }
  }
}

// The reader decodes with the common settings fixed when it is compiled wherever they hold: it
// must decode as the same settings given at run time.
TEST_F(VnClickDecodeTest, TheCommonSettingsDecodeAsTheSameSettingsGiven) {
  std::mt19937 rng(11);
  for (const bool atMax : {true, false}) {
    for (const bool ext : {false, true}) {
      const tCommonClickSettings common{.AmpIPIatMax = atMax, .ExtendedAmps = ext};
      const tClickDecodeSettings given{.AmpIPIatMax = atMax, .ExtendedAmps = ext};
      for (int i = 0; i < 2000; ++i) {
        std::array<uint8_t, 16> r;
        for (uint8_t& b : r) b = static_cast<uint8_t>(rng());
        r[0] %= 184;
        r[3] |= 1;
        const tClickTestValues v1 = VNClickTestValues(r.data(), common), v2 = VNClickTestValues(r.data(), given);
        tClk c1 = leftover, c2 = leftover;
        PutVNClickFields(r.data(), common, v1, VNClickNBHF(r.data(), common, v1), c1);
        PutVNClickFields(r.data(), given, v2, VNClickNBHF(r.data(), given, v2), c2);
        ASSERT_EQ(c1, c2) << atMax << ext << " " << i;
      }
    }
  }
}

TEST_F(VnClickDecodeTest, PeriodRangeCodes) {
  const std::pair<uint8_t, int32_t> cases[] = {{0, 0}, {7, 7}, {8, 8}, {9, 16}, {12, 40}, {14, 56}, {15, 65}};
  for (const auto& [code, range] : cases) {
    SCOPED_TRACE(int(code));
    EXPECT_EQ(Decode({.IPIrangeCode = code}).ClkIPIrange, range);
  }
}

TEST_F(VnClickDecodeTest, AbsentNeighbourCyclesReadAsZeroPeriods) {
  // Byte 7 = 0: both later periods are absent, even when byte 8 holds a value.
  auto bytes = VnClickBytes({.IPIplus1 = 0, .IPIplus2 = 0});
  bytes[8] = 40;
  tClk c;
  DecodeVNClickFields(bytes.data(), {}, {}, c, minute);
  EXPECT_EQ(c.IPIplus1, 0);
  EXPECT_EQ(c.IPIplus2, 0);
  EXPECT_EQ(c.KHZplus1, 255);
  EXPECT_EQ(c.KHZplus2, 255);

  const tClk d = Decode({.IPIplus1 = 40, .IPIplus2 = 0});
  EXPECT_EQ(d.IPIplus1, 40);
  EXPECT_EQ(d.IPIplus2, 0);
}

TEST_F(VnClickDecodeTest, EndPeriodWaveBitAndSeaSonarFinds) {
  tClk c = Decode({.Tick = 5000, .EndIPI = 3, .HasWaveBit = true});  // byte 15 = 3
  EXPECT_TRUE(c.HasWave);
  EXPECT_EQ(c.EndIPI, 3);
  EXPECT_EQ(c.EndKHZ, 255);
  EXPECT_EQ(minute.SeaSonar1FoundKHZ, 0);

  // Byte 15 = 0: no end period; a sea-sonar find at the click's time with the kHz of the period
  // before the loudest cycle. Nothing of the previous click's wave or end kHz stays.
  c = Decode({.Tick = 6000, .IPIpreMax = 80, .EndIPI = 0});
  EXPECT_FALSE(c.HasWave);
  EXPECT_EQ(c.EndIPI, 80);
  EXPECT_EQ(c.EndKHZ, 50);
  EXPECT_EQ(minute.SeaSonar1FoundKHZ, 50);
  EXPECT_EQ(minute.SeaSonar1FoundTime, (tRecTime{70'000'000, 6000}));

  // Later finds go to the second place, each overwriting it.
  Decode({.Tick = 7000, .IPIpreMax = 100, .EndIPI = 0});
  Decode({.Tick = 8000, .IPIpreMax = 125, .EndIPI = 0, .Wave = {{30, 40}}});  // byte 15 = 1
  EXPECT_EQ(minute.SeaSonar1FoundKHZ, 50);
  EXPECT_EQ(minute.SeaSonar2FoundKHZ, 32);
  EXPECT_EQ(minute.SeaSonar2FoundTime, (tRecTime{70'000'000, 8000}));
}

TEST_F(VnClickDecodeTest, ByteFifteenOneStillSaysWaveRecordsFollow) {
  const auto bytes = VnClickBytes({.EndIPI = 0, .Wave = {{30, 40}}});
  ASSERT_EQ(bytes[15], 1);
  tClk c;
  DecodeVNClickFields(bytes.data(), {}, {}, c, minute);
  EXPECT_TRUE(c.HasWave);
}

TEST_F(VnClickDecodeTest, KHZofInterestLiesIn16To240) {
  const std::pair<int, bool> cases[] = {
      {256, false},  // 1 kHz
      {255, true},   // 16 kHz
      {17, true},    // 235 kHz
      {16, false},   // 250 kHz
      {15, false},   // periods below 16 read as 255 kHz
  };
  for (const auto& [period, of] : cases) {
    Decode({.IPIatMax = period});
    EXPECT_EQ(inInterest, of) << period;
  }
}

TEST_F(VnClickDecodeTest, AmplitudesByPeriodFpgaVersionAndDisplayForm) {
  const VnClick loud{.IPIpreMax = 20, .IPIatMax = 40, .AmpMinus1 = 0, .Amp = 250, .AmpPlus1 = 240};
  ASSERT_NE(ExtAmpTable[250][20], ExtAmpTable[250][40]);

  tClickDecodeSettings s{.AmpIPIatMax = true, .ExtendedAmps = true};
  tClk c = Decode(loud, s);
  EXPECT_EQ(c.RawPkminus1, 0);
  EXPECT_EQ(c.Pkminus1Extnd, 0);
  EXPECT_EQ(c.MaxPkRaw, 250);
  EXPECT_EQ(c.MaxPkLinear, 488);
  EXPECT_EQ(c.MaxPkExtrapolated, ExtAmpTable[250][40]);
  EXPECT_EQ(c.Pkplus1Extnd, ExtAmpTable[240][40]);
  EXPECT_EQ(c.DisplayMaxPk, ExtAmpTable[250][40]);

  s.AmpIPIatMax = false;  // older FPGA code: the period before the loudest cycle
  EXPECT_EQ(Decode(loud, s).MaxPkExtrapolated, ExtAmpTable[250][20]);
  s.ExtendedAmps = false;
  EXPECT_EQ(Decode(loud, s).MaxPkExtrapolated, 488);

  s = {.AmpDisplay = taLinearValue};
  EXPECT_EQ(Decode(loud, s).DisplayMaxPk, 488);
  s = {.AmpDisplay = taRawSPL};
  EXPECT_EQ(Decode(loud, s).DisplayMaxPk, 250);
  s = {.AmpDisplay = taPascals, .PaData = true};
  EXPECT_EQ(Decode(loud, s).DisplayMaxPk, 61);  // 488 div 8

  // Amplitude code 0: raw 2, linear and extrapolated 1.
  c = Decode({.Amp = 0});
  EXPECT_EQ(c.MaxPkRaw, 2);
  EXPECT_EQ(c.MaxPkLinear, 1);
  EXPECT_EQ(c.MaxPkExtrapolated, 1);
}

TEST_F(VnClickDecodeTest, OptionalValuesOnlyWhenAsked) {
  const tClickDecodeSettings none{.KHZvals = false, .BWvals = false, .NBHFvals = false};
  const tClk c = Decode({.IPIatMax = 33}, none);
  EXPECT_EQ(c.KHZplus1, 77);
  EXPECT_EQ(c.BW, 25);
  EXPECT_EQ(c.NBHFindex, 0);

  // An NBHF index without bandwidths still decodes this click's bandwidth for itself.
  const tClk d = Decode({.IPIatMax = 33}, {.BWvals = false, .NBHFvals = true});
  EXPECT_NE(d.BW, 25);
  EXPECT_EQ(d.BW, ClickBandwidth(d));
}

TEST_F(VnClickDecodeTest, KHZfromDurationTable) {
  struct Case {
    int32_t ncyc, duration, pk, khz;
  };
  const Case cases[] = {
      {12, 400, 130, 130},  // round(9 x 4000 / 400) = 90, more than 30 from 130
      {12, 400, 100, 90},
      {10, 250, 110, 112},  // 7 x 4000 / 250
      {4, 500, 77, 77},     // too few cycles
      {10, 99, 77, 77},     // too short
      {16, 500, 120, 120},  // 60000 / 500
      {20, 500, 160, 160},  // 120 is more than 30 away
      {20, 320, 180, 188},  // 187.5: ties to even
      {20, 192, 300, 312},  // 312.5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ncyc << " cycles, " << c.duration);
    EXPECT_EQ(KHZfromDuration(c.ncyc, c.duration, c.pk), c.khz);
  }

  // In use only with the duration display ticked; listed whenever asked for.
  const VnClick click{.Ncyc = 12, .IPIatMax = 44, .Duration = 350};  // pk 91, dur round(102.86) = 103
  tClk c = Decode(click, {.KHZdurNeeded = true});
  EXPECT_EQ(c.ClkKHZpk, 91);
  EXPECT_EQ(c.ClkKHZdur, 103);
  EXPECT_EQ(c.ClkKHZinUse, 91);
  c = Decode(click, {.KHZdurNeeded = true, .ShowKHZfromDuration = true});
  EXPECT_EQ(c.ClkKHZinUse, 103);
}

TEST_F(VnClickDecodeTest, BandwidthTable) {
  struct Case {
    int32_t minus1, max, plus1, pre, at, p1, bw;
  };
  const Case cases[] = {
      {50, 60, 40, 31, 30, 32, 3},
      {50, 60, 0, 31, 30, 0, 2},     // x = round(16/31) = 1, y = round(120/55) - 1 = 1
      {0, 200, 0, 20, 40, 0, 31},    // both parts at their caps
      {60, 60, 60, 30, 30, 30, 0},   // a pure tone: y = -1, floored at 0
  };
  for (const Case& k : cases) {
    tClk c;
    c.RawPkminus1 = k.minus1;
    c.MaxPkRaw = k.max;
    c.RawPkplus1 = k.plus1;
    c.IPIpreMax = k.pre;
    c.IPIatMax = k.at;
    c.IPIplus1 = k.p1;
    EXPECT_EQ(ClickBandwidth(c), k.bw) << k.minus1 << " " << k.max << " " << k.plus1;
  }
}

TEST_F(VnClickDecodeTest, NBHFindexTable) {
  const tNBHFsettings n;  // target 120 kHz, -18/+15, 8 cycles, peak at cycle 4
  struct Case {
    const char* what;
    int32_t khz, ncyc, pkAt, revs, bw, range, index;
  };
  const Case cases[] = {
      {"typical porpoise click", 121, 12, 5, 2, 3, 1, 16},
      {"wide kHz band, 3 cycles", 104, 3, 4, 0, 0, 0, 6},
      {"outside the bands, few cycles", 60, 3, 4, 0, 0, 0, 0},
      {"far too many cycles", 121, 80, 5, 0, 0, 0, 0},
      {"peak three cycles early", 121, 12, 1, 2, 3, 1, 6},
      {"peak two cycles early", 121, 12, 2, 2, 3, 1, 8},
      {"many reversals", 121, 12, 5, 9, 3, 1, 4},
      {"broad band", 121, 12, 5, 2, 6, 1, 1},
      {"wide period range", 121, 12, 5, 2, 3, 65, 1},
      {"long click, stable periods", 121, 40, 4, 2, 0, 1, 22},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    tClk c;
    c.ClkKHZinUse = k.khz;
    c.Ncyc = k.ncyc;
    c.PkAt = k.pkAt;
    c.AmpReversals = k.revs;
    c.BW = k.bw;
    c.ClkIPIrange = k.range;
    EXPECT_EQ(ComputeNBHFindex(c, n), k.index);
  }
}

TEST_F(VnClickDecodeTest, NBHFindexOnlyNearTheTarget) {
  // 4000 / 30 = 133 lies in 98..139; 4000 / 28 = 143 does not.
  EXPECT_GT(Decode({.Ncyc = 12, .IPIatMax = 30}).NBHFindex, 0);
  EXPECT_EQ(Decode({.Ncyc = 12, .IPIatMax = 28}).NBHFindex, 0);
  EXPECT_EQ(Decode({.Ncyc = 12, .IPIatMax = 30}, {.NBHFvals = false}).NBHFindex, 0);
}

TEST_F(VnClickDecodeTest, WaveCyclesRunDownTheArray) {
  std::array<uint8_t, 16> w{250};
  for (int j = 0; j < 7; ++j) {
    w[1 + 2 * j] = static_cast<uint8_t>(30 + j);
    w[2 + 2 * j] = static_cast<uint8_t>(100 + j);
  }
  tWaveArray arr{};
  PutWaveCycles(w.data(), arr, 21);
  PutWaveCycles(w.data(), arr, 7);
  EXPECT_EQ(arr[21], (tWavePoint{100, 30}));
  EXPECT_EQ(arr[15], (tWavePoint{106, 36}));
  EXPECT_EQ(arr[14], tWavePoint{});
  EXPECT_EQ(arr[7], (tWavePoint{100, 30}));
  EXPECT_EQ(arr[1], (tWavePoint{106, 36}));
}

}  // namespace
}  // namespace files
