// Click intake against an independent decoding (intake_reference.py) of the same seeded minutes:
// random records full of edge values, a minute shaped like sediment noise and a minute filled to
// the buffer's capacity.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "IntakeFixture.h"
#include "cards/CardSeries.h"
#include "support/CrossCheck.h"

namespace classifier {
namespace {

using Results = ts::CrossResults;

// Seeded draws, the same on every platform.
class Draws {
 public:
  // Seeding the cards Rng directly makes every draw repeat from run to run, so the case file and
  // the reference's results stay fixed.
  explicit Draws(uint64_t seed) : rng_(seed) {}
  int Below(int n) { return rng_.Between(0, n - 1); }
  int Between(int lo, int hi) { return rng_.Between(lo, hi); }
  template <class T>
  T Pick(std::initializer_list<T> values) {
    // The index comes from Below, so each listed entry is equally likely; a value listed twice,
    // such as 255 in byte 12, is drawn twice as often.
    return *(values.begin() + Below(static_cast<int>(values.size())));
  }

 private:
  cards::Rng rng_;
};

// One minute for the cross-check: the settings it is classified with, the deadband byte put into
// the current minute, and its raw 16-byte records.
struct MinuteCase {
  tClassifierSettings settings;
  uint8_t deadband = 0;
  std::vector<Rec> records;
};

// A wave record is byte 250 followed by 15 random bytes.
Rec WaveRecord(Draws& d) {
  Rec r{};
  r[0] = 250;
  for (int i = 1; i < 16; ++i) r[static_cast<size_t>(i)] = static_cast<uint8_t>(d.Below(256));
  return r;
}

// A click record of edge values around a period and a kHz that mostly make sense.
Rec RandomClick(Draws& d, int32_t& tick) {
  int32_t t = -1;
  // Of 24 cases, case 0 repeats the time, case 1 steps back, case 2 takes a fixed time from the
  // list, cases 3 to 7 add a small step from the list, and the other 16 add 102 to 9000 ticks.
  switch (d.Below(24)) {
    case 0: break;  // the same time again
    case 1: tick -= d.Between(1, 500); break;
    case 2: t = d.Pick({0, 11'999'999, 12'000'000, 12'058'623}); break;  // never kept
    case 3: case 4: case 5: case 6: case 7: tick += d.Pick({1, 49, 50, 51, 74, 75, 76, 99, 100, 101, 102}); break;
    default: tick += d.Between(102, 9000);
  }
  // Unless case 2 set it, the time is the running tick clamped to 0 through 12,058,623; it is
  // stored big-endian in bytes 0 to 2.
  if (t < 0) t = std::clamp(tick, 0, 12'058'623);
  Rec r{};
  r[0] = static_cast<uint8_t>(t >> 16);
  r[1] = static_cast<uint8_t>(t >> 8);
  r[2] = static_cast<uint8_t>(t);
  // One click in four takes its count from the edge list, which includes 0, 250 and 255; the rest
  // take 3 to 30.
  const int n = d.Below(4) == 0 ? d.Pick({0, 1, 2, 3, 4, 5, 6, 17, 18, 19, 140, 141, 250, 251, 255})
                                : d.Between(3, 30);
  r[3] = static_cast<uint8_t>(n);
  r[4] = static_cast<uint8_t>(d.Below(256));
  // Bytes 5 to 8 mostly lie within 3 of period - 1 for a period of 17 to 90, and one draw in six
  // takes an edge value instead.
  const int period = d.Between(17, 90);
  for (int b = 5; b <= 8; ++b)
    r[static_cast<size_t>(b)] = static_cast<uint8_t>(
        d.Below(6) == 0 ? d.Pick({0, 14, 15, 16, 17, 24, 25, 40, 41, 253, 254, 255}) : period - 1 + d.Between(-3, 3));
  r[9] = static_cast<uint8_t>(d.Below(256));
  r[10] = static_cast<uint8_t>(d.Below(3) == 0 ? d.Pick({0, 9, 10, 11, 127, 128, 222, 223, 255}) : d.Between(5, 140));
  r[11] = static_cast<uint8_t>(d.Below(256));
  r[12] = static_cast<uint8_t>(d.Pick({255, 255, period - 1, period + 2, d.Below(256)}));
  int duration;
  if (d.Below(8) == 0) {
    duration = d.Between(0, 20);
  } else if (d.Below(12) == 0) {
    duration = d.Below(4096);
  } else {
    // Most durations follow the count: cover is 15 when n exceeds 17, otherwise n - 3 with a floor
    // of 1; for example n = 10 and a draw of 100 give 7 * 4000 / 100 = 280.
    const int cover = n > 17 ? 15 : std::max(1, n - 3);
    duration = std::clamp(cover * 4000 / d.Between(12, 260), 1, 4095);
  }
  // The 12-bit duration is split: its top four bits fill the high nibble of byte 13 above a random
  // low nibble, and its low eight bits fill byte 14.
  r[13] = static_cast<uint8_t>((duration >> 8) << 4 | d.Below(16));
  r[14] = static_cast<uint8_t>(duration & 255);
  const int end = d.Below(20);
  // Byte 15 is 0 one time in twenty, odd four times in twenty and even otherwise; RandomMinute
  // follows a click whose byte 15 is odd with wave records.
  r[15] = static_cast<uint8_t>(end == 0 ? 0 : end <= 4 ? (d.Below(128) << 1 | 1) : d.Below(128) << 1);
  return r;
}

std::vector<Rec> RandomMinute(Draws& d, int count) {
  std::vector<Rec> out;
  int32_t tick = 0;
  while (static_cast<int>(out.size()) < count) {
    // Of 40 kinds, one is a record of zeros headed by a byte from the list, two are stray wave
    // records, and the rest are clicks, each followed by up to five wave records when its byte 15
    // is odd.
    const int kind = d.Below(40);
    if (kind == 0) {
      Rec r{};
      r[0] = d.Pick<uint8_t>({184, 195, 246, 248, 249, 251, 252, 253, 254, 255});
      out.push_back(r);
    } else if (kind <= 2) {
      out.push_back(WaveRecord(d));  // a stray wave record
    } else {
      out.push_back(RandomClick(d, tick));
      if (out.back()[15] & 1)
        for (int w = d.Pick({0, 1, 1, 2, 3, 4, 5}); w > 0; --w) out.push_back(WaveRecord(d));
    }
  }
  // Wave records pushed after the last click can overshoot count, so the list is cut back to
  // exactly count records.
  out.resize(static_cast<size_t>(count));
  // The last click at the end of the minute's span.
  int32_t last = d.Pick({11'999'997, 11'999'998, 11'999'999});
  // RandomClick gets a copy of last, not the running tick, so the final time starts near
  // 12,000,000 whatever came before, though the draw may still move or replace it.
  out.back() = RandomClick(d, last);
  return out;
}

// Clicks of mostly five cycles, peaking early, of a narrow spread of levels, in long runs with a
// cycle before the click.
std::vector<Rec> SedimentMinute(Draws& d) {
  std::vector<Rec> out;
  for (int i = 0; i < 2800; ++i) {
    // Clicks lie 4000 ticks apart; one in twelve has 9 cycles and duration 186, the rest 5 and 62,
    // with amplitude 38 to 41, a peak mostly at 0 to 2, and IPIbefore 60 except one time in 400.
    const bool longer = d.Below(12) == 0;
    out.push_back(ClickRec({.Tick = 1000 + 4000 * i, .Ncyc = static_cast<uint8_t>(longer ? 9 : 5),
                            .PkAt = static_cast<uint8_t>(d.Below(30) == 0 ? 9 : d.Below(3)),
                            .Amp = static_cast<uint8_t>(d.Between(38, 41)), .IPIbefore = d.Below(400) == 0 ? 256 : 60,
                            .Duration = longer ? 186 : 62}));
  }
  return out;
}

// Clicks 700 ticks apart filling the buffer: the minute is truncated, and more than 16,000 clicks
// set the level for train starts.
std::vector<Rec> FullMinute(Draws& d, int count) {
  std::vector<Rec> out;
  for (int i = 0; i < count; ++i)
    out.push_back(ClickRec({.Tick = 100 + 700 * i, .Amp = static_cast<uint8_t>(d.Between(12, 200))}));
  return out;
}

// Per minute the file holds a settings line of seven values in this order, a minute line with
// deadband and record count, then one line of 32 lower-case hex digits per record.
void WriteCase(const std::string& path, const std::vector<MinuteCase>& minutes) {
  std::ofstream f(path);
  for (const MinuteCase& m : minutes) {
    const tClassifierSettings& s = m.settings;
    f << "settings " << s.BandMinKHZ << ' ' << s.BandMaxKHZ << ' ' << s.TDAExcludeAbove << ' ' << s.TDAExcludeBelow
      << ' ' << s.TdaNcycMin << ' ' << s.TdaSPLmin << ' ' << s.MinDOLkHz << '\n';
    f << "minute " << int{m.deadband} << ' ' << m.records.size() << '\n';
    for (const Rec& r : m.records) {
      // 33 bytes hold the 32 digits and snprintf's terminating zero; each call writes two digits
      // and a zero that the next call overwrites.
      char hex[33];
      for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", r[static_cast<size_t>(i)]);
      f << hex << '\n';
    }
  }
}

std::string Hex(const uint8_t* b, int n) {
  std::string s;
  char two[3];
  for (int i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02x", b[i]);
    s += two;
  }
  return s;
}

// Keys take the form "m<idx>.<name>" so each value is matched with the reference's by key;
// histograms list only non-zero bins, and each kept click is one line of fields joined by '/', its
// wave records in hex or "-".
void AddMinuteResults(Results& out, int idx, const std::vector<Rec>& records) {
  const tCurMinuteRec& m = CurMinute;
  const std::string p = "m" + std::to_string(idx) + ".";
  const std::pair<const char*, int32_t> values[] = {
      {"AmpP20", m.AmpP20}, {"AmpP80", m.AmpP80}, {"AmpMedian", m.AmpMedian}, {"AmpLevel800", m.AmpLevel800},
      {"AdjustedSPLmin", m.AdjustedSPLmin}, {"SedNoiseScore", m.SedNoiseScore},
      {"SedNoiseMinute", m.SedNoiseMinute}, {"MaxRunWithIPIbefore", m.MaxRunWithIPIbefore},
      {"MeanClkAmp", m.MeanClkAmp}, {"MinuteTruncated", m.MinuteTruncated}, {"TruncTimeByte", m.TruncTimeByte},
      {"NClks", m.NClks}, {"MinSonarKHZ", m.MinSonarKHZ}, {"SumClkAmp", m.SumClkAmp},
      {"NcycOver140", m.NcycOver140}, {"NcycOver250", m.NcycOver250}, {"NClx189to212", m.NClx189to212},
      {"SonarFlag", (OutMinuteBuf[10] & 8) != 0}};
  for (auto [key, value] : values) out[p + key] = std::to_string(value);
  for (int i = 0; i <= 255; ++i)
    if (m.KHZhist[i] != 0) out[p + "KHZhist." + std::to_string(i)] = std::to_string(m.KHZhist[i]);
  for (int i = 0; i <= 31; ++i) {
    if (m.NcycHist[i] != 0) out[p + "NcycHist." + std::to_string(i)] = std::to_string(m.NcycHist[i]);
    if (m.PkAtHist[i] != 0) out[p + "PkAtHist." + std::to_string(i)] = std::to_string(m.PkAtHist[i]);
  }
  // Click slots count from 1 up to NClks, as KeptTimes reads them.
  for (int32_t k = 1; k <= m.NClks; ++k) {
    const tTDAClkRec& c = Clks[k];
    std::ostringstream line;
    line << c.Time5musec << '/' << c.KHZ << '/' << c.MaxPk << '/' << c.RawDuration << '/' << c.NofWaveRecs << '/'
         << c.RawPosn << '/' << c.PreGap << '/' << c.DurationIn5mus << '/' << c.SeaSonarKHZ << '/' << c.cDownsweep
         << '/' << c.ExpClkIPIrange << '/' << c.EndF << '/';
    std::string waves;
    for (int32_t w = 0; w < c.NofWaveRecs; ++w) waves += (w ? "," : "") + Hex(c.WaveChunksByteArrays[w].data(), 16);
    line << (waves.empty() ? "-" : waves);
    out[p + "click." + std::to_string(k)] = line.str();
  }
  // A raw record that intake changed in place in RawMinuteBuf is reported under "repaired." with
  // its new bytes, so such changes must match the reference too.
  for (size_t r = 0; r < records.size(); ++r) {
    const uint8_t* now = RawMinuteBuf.At(16 * static_cast<int64_t>(r), 16);
    if (!std::equal(now, now + 16, records[r].begin()))
      out[p + "repaired." + std::to_string(r)] = Hex(now, 16);
  }
}

TEST_F(IntakeTest, SeededMinutesAgreeWithTheIndependentDecoding) {
  const std::string python = VORN_PYTHON3;
  // VORN_PYTHON3 names the interpreter; an empty value stops the test here rather than running the
  // script.
  ASSERT_FALSE(python.empty()) << "python3 is needed for the cross-check";
  Draws d(20'240'611);
  std::vector<MinuteCase> minutes;
  // Four random minutes of 1800 to 2200 records use default settings; then come narrow settings
  // with deadband 9, wide settings, the sediment minute, and a full minute with deadband 2.
  for (int i = 0; i < 4; ++i) minutes.push_back({.settings = {}, .records = RandomMinute(d, d.Between(1800, 2200))});
  tClassifierSettings narrow;
  narrow.BandMinKHZ = 40;
  narrow.BandMaxKHZ = 150;
  narrow.TDAExcludeAbove = 100;
  narrow.TDAExcludeBelow = 120;
  narrow.TdaNcycMin = 4;
  narrow.TdaSPLmin = 30;
  narrow.MinDOLkHz = 50;
  minutes.push_back({.settings = narrow, .deadband = 9, .records = RandomMinute(d, 2000)});
  tClassifierSettings wide;  // an exclusion band that is empty, an analysis band beyond 255 kHz
  wide.BandMinKHZ = 0;
  wide.BandMaxKHZ = 400;
  wide.TDAExcludeAbove = 30;
  wide.TDAExcludeBelow = 20;
  wide.TdaSPLmin = 0;
  minutes.push_back({.settings = wide, .records = RandomMinute(d, 2000)});
  minutes.push_back({.settings = {}, .records = SedimentMinute(d)});
  // MinMinuteCapacity - 1 records, 700 ticks apart, overfill the minute's span, so it is
  // truncated.
  minutes.push_back({.settings = {}, .deadband = 2, .records = FullMinute(d, static_cast<int>(MinMinuteCapacity) - 1)});

  ts::ScratchDir dir;
  const std::string casePath = (dir / "case.txt").string();
  const std::string outPath = (dir / "out.txt").string();
  WriteCase(casePath, minutes);

  Results mine;
  // FileResults is reset only in the fixture's constructor, so TotalVN1Clx is read once, after all
  // eight minutes have been taken.
  for (size_t i = 0; i < minutes.size(); ++i) {
    Settings = minutes[i].settings;
    Take(minutes[i].records, minutes[i].deadband);
    AddMinuteResults(mine, static_cast<int>(i), minutes[i].records);
  }
  mine["TotalVN1Clx"] = std::to_string(FileResults.TotalVN1Clx);

  const std::string script = std::string(VORN_SOURCE_DIR) + "/tests/classifier/intake_reference.py";
  const Results expected = ts::RunReferenceScript(python, script, casePath, outPath);
  ASSERT_FALSE(expected.empty());
  // CompareWithReference is expected to return 0 for this run.
  EXPECT_EQ(ts::CompareWithReference(expected, mine, "intake"), 0);

  // The minutes reach what they are meant to.
  auto count = [&](const std::string& part) {
    return std::count_if(mine.begin(), mine.end(), [&](const auto& kv) { return kv.first.find(part) != std::string::npos; });
  };
  // Each of these rests on what the seeded draws produce, so a changed seed or draw order could
  // fail them even when intake and reference agree.
  EXPECT_GT(count("repaired."), 10);
  EXPECT_GT(std::stoi(mine["m0.NClks"]), 500);
  EXPECT_NE(mine["m0.MinSonarKHZ"], "0");
  EXPECT_NE(mine["m6.SedNoiseScore"], "0");
  EXPECT_EQ(mine["m7.MinuteTruncated"], "1");
  EXPECT_NE(mine["m7.AdjustedSPLmin"], "10");
}

}  // namespace
}  // namespace classifier
