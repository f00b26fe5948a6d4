// The feature engine of the third party export: detection-positive minutes, encounters and their
// chunks, the trains of a minute with their fragments, loud and weak clicks and means, the minute,
// chunk and file sums, and the bins against an independent script.

#include "exports/ThirdPartyFeatures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>

#include "ExportsFixture.h"
#include "exports/ThirdPartyOutput.h"
#include "files/LookupTables.h"
#include "files/RecordStream.h"
#include "files/Rounding.h"
#include "support/ClickTrains.h"
#include "support/CrossCheck.h"

namespace exportstest::third_party_features_test {
namespace {

using namespace exports;

// Lengths and spans combine whole minutes times kMin with the tick difference inside the minute.
// For example, minutes 100 to 115 give 15 * kMin + 9,070,000 - 400,000.
constexpr int32_t kMin = ts::kTicksPerMinute;

// Gives count ticks starting at start, step apart. Ticks(400'000, 20'000, 6) ends at 500,000,
// which is the End5us expected for minute 100 below.
std::vector<int32_t> Ticks(int32_t start, int32_t step, int count) {
  std::vector<int32_t> t;
  for (int i = 0; i < count; ++i) t.push_back(start + i * step);
  return t;
}

// The clicks of train number n (class sp: 0 NBHF, 1 dolphin, 2 unclassed, 3 sonar) at these ticks,
// with amplitude codes `amps` (the last repeats).
std::vector<ts::VnItem> Train(int n, uint8_t sp, const std::vector<int32_t>& ticks, std::vector<int> amps = {60},
                              int khz = 130) {
  std::vector<ts::VnClick> clicks;
  for (size_t i = 0; i < ticks.size(); ++i)
    clicks.push_back(ts::ClickAt(ticks[i], khz, 12, amps[std::min(i, amps.size() - 1)]));
  // The clicks are wrapped with a train record built from them, carrying number n and class sp,
  // and returned as items of a minute.
  return ts::Items(ts::AsTrain(clicks, ts::TrainRecordFor(clicks, static_cast<uint8_t>(n), sp)));
}

// The encounter lists, train list and limits are globals shared by the engine. The constructor
// sets them for every test, and the destructor empties them so the next test starts clean.
class ThirdPartyFeaturesTest : public ExportsTest {
 protected:
  ThirdPartyFeaturesTest() {
    files::Filters.IgnoreFilters = true;
    MaxGapInEnc = 9;
    // A gap of at most 9 minutes joins detection-positive minutes into one encounter, and chunks
    // are 10 minutes long. Tests that need other values set them again.
    MaxMinsEnc = 10;
  }
  ~ThirdPartyFeaturesTest() override {
    DPMList.clear();
    EncRecs.clear();
    TrnList.clear();
    ResetExportOutput();
  }
  // A VN3 file of `minutes` minutes whose minutes i hold these items, open in slot 1.
  void OpenVn3(const std::map<int, std::vector<ts::VnItem>>& items, int minutes) {
    ts::VnFile file{.Type = ts::VnType::VN3};
    file.Minutes.resize(static_cast<size_t>(minutes));
    // Trains given separately can interleave in time, so the items of each minute are sorted by
    // tick before writing.
    for (const auto& [i, list] : items) file.Minutes[static_cast<size_t>(i)].Items = ts::SortedByTick(list);
    Open(ts::WriteVnFile(dir / "f.VN3", file).DataPath, 1);
  }
};

TEST_F(ThirdPartyFeaturesTest, DetectionPositiveMinutesJoinIntoEncountersByTheirGap) {
  // Detection-positive minutes are 100, 105 and 115, giving gaps of 5 and 10. With MaxGapInEnc 9,
  // the first two join and 115 starts a second encounter.
  OpenVn3({{100, Train(1, 0, Ticks(400'000, 20'000, 6))},
           {105, Train(1, 0, Ticks(50'000, 30'000, 5))},
           {115, Train(2, 0, Ticks(9'000'000, 10'000, 8))}},
          120);
  BuildEncounters();
  ASSERT_EQ(DPMList.size(), 3u);
  const int32_t s = files::Fs[1].FirstLoggedMin;
  struct tDpm {
    int32_t Min, Start, End, Gap;
  };
  // The first gap is counted from the minute before the range start. Start and End are the first
  // and last click: 400,000 + 5 * 20,000 = 500,000, 50,000 + 4 * 30,000 = 170,000, and 9,000,000 +
  // 7 * 10,000 = 9,070,000.
  const tDpm want[] = {{100, 400'000, 500'000, s + 100 - (files::RangeStartMin - 1)},
                       {105, 50'000, 170'000, 5},
                       {115, 9'000'000, 9'070'000, 10}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(DPMList[i].MinN, s + want[i].Min);
    EXPECT_EQ(DPMList[i].Start5us, want[i].Start);
    EXPECT_EQ(DPMList[i].End5us, want[i].End);
    EXPECT_EQ(DPMList[i].GapBefore, want[i].Gap);
  }
  ASSERT_EQ(EncRecs.size(), 2u);
  EXPECT_EQ(EncRecs[0].Common.FirstM, s + 100);
  EXPECT_EQ(EncRecs[0].Common.First5us, 400'000);
  EXPECT_EQ(EncRecs[0].Common.LastM, s + 105);
  EXPECT_EQ(EncRecs[0].Common.Last5us, 170'000);
  EXPECT_EQ(EncRecs[1].EncIDN, 2);
  EXPECT_EQ(EncRecs[1].Common.FirstM, s + 115);
  // The second encounter lies in one minute: 9,070,000 - 9,000,000 = 70,000 ticks.
  EXPECT_EQ(EncRecs[1].Common.length5us, 70'000);
  // A gap of 10 joins all three.
  MaxGapInEnc = 10;
  // A gap of 10 is now within the limit, so one encounter runs from minute 100 to 115.
  BuildEncounters();
  ASSERT_EQ(EncRecs.size(), 1u);
  EXPECT_EQ(EncRecs[0].Common.length5us, int64_t{15} * kMin + 9'070'000 - 400'000);
}

TEST_F(ThirdPartyFeaturesTest, AFileWithoutClicksHasNoEncounters) {
  // Five minutes with no items means no detection-positive minute, no encounter, and a message to
  // the user.
  OpenVn3({}, 5);
  BuildEncounters();
  EXPECT_TRUE(DPMList.empty());
  EXPECT_TRUE(EncRecs.empty());
  EXPECT_EQ(Messages().back(), "No detections found");
}

TEST_F(ThirdPartyFeaturesTest, TheFiltersDecideWhichMinutesAreDetectionPositive) {
  OpenVn3({{1, Train(1, 1, Ticks(400'000, 20'000, 8))}, {3, Train(1, 0, Ticks(400'000, 20'000, 8))}}, 5);
  // Once the filters are applied, clearing these two boxes drops the class 1 train in minute 1.
  // Only minute 3 remains detection positive.
  files::Filters.IgnoreFilters = false;
  files::Filters.OtherCetBox = false;  // no dolphin trains
  files::Filters.SpQHiBox = false;
  BuildEncounters();
  ASSERT_EQ(DPMList.size(), 1u);
  EXPECT_EQ(DPMList[0].MinN, files::Fs[1].FirstLoggedMin + 3);
}

// Every minute 100 .. 100 + len detection positive, its clicks from (minute) ticks to 1000 after.
std::vector<DPMListRec> EveryMinute(int len) {
  std::vector<DPMListRec> d;
  // Minute m starts at tick m and ends at m + 1000, with a gap of 50 before the first minute and 1
  // after it, so all minutes join at gap 9.
  for (int m = 100; m <= 100 + len; ++m) d.push_back({m, m, m + 1000, m == 100 ? 50 : 1});
  return d;
}

TEST(ThirdPartyChunks, ChunkTableForTenMinuteChunks) {
  // len 0..40: 0..15 one chunk, 16..25 two, 26..35 three, 36..40 four.
  for (int len = 0; len <= 40; ++len) {
    SCOPED_TRACE("len " + std::to_string(len));
    // The last chunk takes a remainder of up to 5 extra minutes. Len 15 (16 minutes) stays one
    // chunk, len 16 gives 100..109 plus 110..116, and len 25 gives 100..109 plus 110..125.
    const int n = len <= 15 ? 1 : len <= 25 ? 2 : len <= 35 ? 3 : 4;
    EXPECT_EQ(ChunkCount(len, 10), n);
    const auto chunks = ChunkEncounters(EveryMinute(len), 9, 10);
    ASSERT_EQ(static_cast<int>(chunks.size()), n);
    for (int h = 1; h <= n; ++h) {
      const EncRec& r = chunks[static_cast<size_t>(h - 1)];
      // Each chunk except the last covers 10 minutes. The last runs to the encounter's last
      // minute, 100 + len.
      const int first = 100 + 10 * (h - 1), last = h < n ? first + 9 : 100 + len;
      EXPECT_EQ(r.EncIDN, h);
      EXPECT_EQ(r.ChunkN, h);
      EXPECT_EQ(r.NofChunks, n);
      EXPECT_EQ(r.Common.FirstM, first);
      EXPECT_EQ(r.Common.First5us, first);
      EXPECT_EQ(r.Common.LastM, last);
      EXPECT_EQ(r.Common.Last5us, last + 1000);
      // For a single chunk with len 5: 5 * kMin + 105 + 1000 - 100.
      EXPECT_EQ(r.Common.length5us, int64_t{last - first} * kMin + last + 1000 - first);
    }
  }
}

TEST(ThirdPartyChunks, ChunksStartAndEndAtTheirDetectionPositiveMinutes) {
  // Minute m has its first click at tick 10 * m and its last at 10 * m + 5. The gap is measured
  // from the previous minute, starting from 0.
  const auto dpm = [](std::initializer_list<int> minutes) {
    std::vector<DPMListRec> d;
    int prev = 0;
    for (int m : minutes) {
      d.push_back({m, 10 * m, 10 * m + 5, m - prev});
      prev = m;
    }
    return d;
  };
  struct tChunk {
    int FirstM, First5us, LastM, Last5us;
  };
  struct tCase {
    const char* Name;
    std::vector<DPMListRec> Dpm;
    int Gap, M;
    std::vector<tChunk> Want;
  };
  // With windows of 3, the first chunk ends at its last detection-positive minute, 100 (tick
  // 1005), not at 102. The last window, 115..118, starts at its nominal 115 with tick 0 and ends
  // at minute 118, tick 1185.
  const tCase cases[] = {
      // 100 .. 121 in chunks of 10: 100..109, then from the first minute of 110..119 to the end.
      {"two chunks", dpm({100, 105, 109, 112, 121}), 9, 10, {{100, 1000, 109, 1095}, {112, 1120, 121, 1215}}},
      // Windows of 3 minutes that hold no detection-positive minute keep their nominal edges.
      {"empty windows",
       dpm({100, 109, 118}),
       9,
       3,
       {{100, 1000, 100, 1005},
        {103, 0, 105, 0},
        {106, 0, 108, 0},
        {109, 1090, 109, 1095},
        {112, 0, 114, 0},
        {115, 0, 118, 1185}}},
      // Encounters are numbered through the file; each has its own chunks.
      {"two encounters", dpm({100, 130, 131}), 9, 10, {{100, 1000, 100, 1005}, {130, 1300, 131, 1315}}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto chunks = ChunkEncounters(c.Dpm, c.Gap, c.M);
    ASSERT_EQ(chunks.size(), c.Want.size());
    for (size_t i = 0; i < chunks.size(); ++i) {
      SCOPED_TRACE(i);
      const CommonFtrs& r = chunks[i].Common;
      // EncIDN counts chunks 1, 2, … through the whole file, across encounters.
      EXPECT_EQ(chunks[i].EncIDN, static_cast<int>(i) + 1);
      EXPECT_EQ((std::array{r.FirstM, r.First5us, r.LastM, r.Last5us}),
                (std::array{c.Want[i].FirstM, c.Want[i].First5us, c.Want[i].LastM, c.Want[i].Last5us}));
    }
  }
  const auto two = ChunkEncounters(dpm({100, 130, 131}), 9, 10);
  // The second encounter is a single chunk, so its chunk number and chunk count restart at 1.
  EXPECT_EQ(two[1].ChunkN, 1);
  EXPECT_EQ(two[1].NofChunks, 1);
}

TEST(ThirdPartyChunks, AChunkOfTwoHundredMinutesKeepsItsLength) {
  const std::vector<DPMListRec> d = {{100, 1000, 2000, 1}, {300, 4000, 5000, 200}};
  // A gap of 200 with limit 200 joins the two minutes, and chunks of 999 minutes leave one chunk.
  const auto chunks = ChunkEncounters(d, 200, 999);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].Common.length5us, int64_t{200} * kMin + 5000 - 1000);
  // 200 minutes of ticks exceed the int32 range, so the length must be held in 64 bits.
  EXPECT_GT(chunks[0].Common.length5us, int64_t{INT32_MAX});
}

TEST_F(ThirdPartyFeaturesTest, ATrainGoingOnIntoTheNextMinuteIsASecondEntry) {
  const int big = 120, small = 40;
  // Train 1's eight clicks run from 11,800,000 to 11,940,000 at the end of minute 0. Train 1 in
  // minute 1 goes on from tick 10,000, and train 2 is a dolphin train inside minute 0.
  OpenVn3({{0, ts::Items(Train(1, 0, Ticks(11'800'000, 20'000, 8), {small, big, small}),
                         Train(2, 1, Ticks(11'810'000, 30'000, 5), {big}))},
           {1, Train(1, 0, Ticks(10'000, 20'000, 6), {big, small})}},
          3);
  const int32_t s = files::Fs[1].FirstLoggedMin;
  // Loading both minutes gives three entries, numbered 1 to 3 by TrnID in load order. Train 1
  // appears once in each minute.
  LoadTrainsOfMinutes(s, s + 1);
  ASSERT_EQ(TrnList.size(), 3u);
  const int32_t vBig = files::AmpCodeToValue(big), vSmall = files::AmpCodeToValue(small);
  struct tWant {
    int TrnN, Minute, First, Last, AmpStart, AmpEnd, AmpMax, AmpMin;
  };
  // Train 1 in minute 0 starts and ends small and peaks big. In minute 1 it starts big and ends
  // small, because its last code repeats.
  const tWant want[] = {{1, 0, 11'800'000, 11'940'000, vSmall, vSmall, vBig, vSmall},
                        {2, 0, 11'810'000, 11'930'000, vBig, vBig, vBig, vBig},
                        {1, 1, 10'000, 110'000, vBig, vSmall, vBig, vSmall}};
  for (size_t j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    const TrnRec& t = TrnList[j];
    EXPECT_EQ(t.TrnID, static_cast<int>(j) + 1);
    EXPECT_EQ(t.TrnN, want[j].TrnN);
    EXPECT_EQ(t.Common.FirstM, s + want[j].Minute);
    EXPECT_EQ(t.Common.First5us, want[j].First);
    EXPECT_EQ(t.Common.Last5us, want[j].Last);
    EXPECT_EQ(t.Common.length5us, want[j].Last - want[j].First);
    EXPECT_EQ((std::array{t.Common.AmpStart, t.Common.AmpEnd, t.Common.AmpMax, t.Common.AmpMin}),
              (std::array{want[j].AmpStart, want[j].AmpEnd, want[j].AmpMax, want[j].AmpMin}));
    // Fragment types stay unknown until ComputeTrainListFeatures runs.
    EXPECT_EQ(t.FragmentType, tftUnknown);
  }
  EXPECT_EQ(TrnList[1].SpClass, files::spDOL);
  // Loading the second minute alone starts the numbering again.
  LoadTrainsOfMinutes(s + 1, s + 1);
  ASSERT_EQ(TrnList.size(), 1u);
  EXPECT_EQ(TrnList[0].TrnID, 1);
}

TEST_F(ThirdPartyFeaturesTest, FragmentsFollowTheTrainsPlaceInItsMinute) {
  struct tCase {
    const char* Name;
    int32_t Start, Step;
    int Count;
    TTrainFragmentType Want;
  };
  const tCase cases[] = {
      {"whole in the minute", 3'000'000, 20'000, 10, tftFull},
      {"begun before the minute", 10'000, 20'000, 10, tftEndFrag},
      {"four clicks are never an end fragment", 10'000, 20'000, 4, tftFull},
      {"going on into the next minute", 11'800'000, 20'000, 10, tftStartFrag},
      {"through the whole minute", 15'000, 1'000'000, 12, tftMidFrag},
  };
  std::vector<ts::VnItem> items;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Each case's start is shifted by its index, so no two trains share a tick. The "through" case
    // runs from 15,000 to 11,015,000, and the "next minute" case ends at 11,980,000.
    const auto t = Train(static_cast<int>(i) + 1, 0, Ticks(cases[i].Start + static_cast<int32_t>(i), cases[i].Step, cases[i].Count));
    items.insert(items.end(), t.begin(), t.end());
  }
  OpenVn3({{0, items}}, 2);
  const int32_t s = files::Fs[1].FirstLoggedMin;
  LoadTrainsOfMinutes(s, s);
  ComputeTrainListFeatures();
  // A copy is kept because each later reload rebuilds TrnList.
  const auto all = TrnList;
  ASSERT_EQ(all.size(), std::size(cases));
  std::map<int, TTrainFragmentType> byTrain;
  for (const TrnRec& t : all) byTrain[t.TrnN] = t.FragmentType;
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(byTrain[static_cast<int>(i) + 1], cases[i].Want) << cases[i].Name;
  // One reading of the minute for all trains gives what a reading per train gives.
  for (size_t j = 0; j < all.size(); ++j) {
    LoadTrainsOfMinutes(s, s);
    // Only train j is computed after a fresh load, and it must match the result of computing all
    // trains at once.
    ComputeExportTrainFeatures(s, static_cast<int32_t>(j));
    EXPECT_EQ(TrnList[j], all[j]) << j;
  }
}

TEST_F(ThirdPartyFeaturesTest, HalfTheLoudestIsWeakAndMeansAreOverTheirOwnClicks) {
  // Amplitude codes whose values are the largest and exactly half of it.
  int loudest = 0, half = 0;
  // The search starts at code 120 and finds the first code b whose value is half of code a's,
  // rounded down. The break leaves the inner loop, and half != 0 ends the outer one.
  for (int a = 120; a < 222 && half == 0; ++a)
    for (int b = 2; b < a; ++b)
      if (files::AmpCodeToValue(b) * 2 == files::AmpCodeToValue(a) || files::AmpCodeToValue(b) * 2 + 1 == files::AmpCodeToValue(a)) {
        loudest = a;
        half = b;
        break;
      }
  ASSERT_NE(half, 0) << "no amplitude code of half another's value";
  ASSERT_EQ(files::AmpCodeToValue(half), files::AmpCodeToValue(loudest) / 2);
  // Train 1 has two clicks at exactly half the loudest value, which count as weak. The loudest two
  // and half + 1 count as loud, giving 3.
  OpenVn3({{0, ts::Items(Train(1, 0, Ticks(3'000'000, 20'000, 5), {loudest, half, half + 1, half, loudest}),
                         Train(2, 0, Ticks(6'000'000, 20'000, 3), {60}, 170))}},
          2);
  const int32_t s = files::Fs[1].FirstLoggedMin;
  LoadTrainsOfMinutes(s, s);
  ComputeTrainListFeatures();
  ASSERT_EQ(TrnList.size(), 2u);
  const TrnRec& a = TrnList[0];
  EXPECT_EQ(a.NofWeak, 2);
  EXPECT_EQ(a.NofLoud, 3);
  EXPECT_EQ(a.Common.TotalNofWeakKHZ, 2);
  EXPECT_EQ(a.Common.TotalNofLoudKHZ, 3);
  // All of train 1's clicks share 130 kHz, so every mean comes out as that one value.
  EXPECT_EQ(a.MeankHz, a.MeanLoudkHz);
  EXPECT_EQ(a.MeanWeakkHz, a.MeankHz);
  EXPECT_EQ(a.Common.AmpRange, files::AmpCodeToValue(loudest) - files::AmpCodeToValue(half));
  // The train starts and ends on the loudest code, so the direction is 0. The range is loudest
  // minus half.
  EXPECT_EQ(a.Common.AmpDirection, 0);
  // Three loud clicks above the banded kHz: their mean is their kHz, not the sum of three.
  const TrnRec& b = TrnList[1];
  files::GoToTimeInFile(1, s, 0);
  int32_t khz = -1;
  // The file is read from the minute's start until a record with type below 184 belonging to train
  // 2 gives the stored peak kHz.
  while (files::Fs[1].InPlay && khz < 0) {
    files::ReadNextRecord(1);
    if (files::Fs[1].NRtypeN < 184 && files::Fs[1].NrClk.TrnIDn == 2) khz = files::Fs[1].NrClk.ClkKHZpk;
  }
  ASSERT_GT(khz, 165);
  EXPECT_EQ(b.NofLoud, 3);
  // At 170 kHz none of the three loud clicks falls in a kHz band, so the banded counts and bins
  // stay 0. The loud mean is still taken over the clicks themselves.
  EXPECT_EQ(b.Common.TotalNofLoudKHZ, 0);
  EXPECT_EQ(b.MeanLoudkHz, khz);
  EXPECT_EQ(b.MeanWeakkHz, 0);
  EXPECT_EQ(b.Common.KHZbin, (std::array<int64_t, kKhzBands>{}));
  EXPECT_EQ(b.Common.Ncycbin[6], 100);  // 12 cycles
}

TEST_F(ThirdPartyFeaturesTest, MinutesChunksAndFilesSumTheirTrains) {
  // Minute 0 holds an NBHF train of 6 clicks and a dolphin train of 4, minute 1 is empty, and
  // minute 2 holds a sonar train of 5.
  OpenVn3({{0, ts::Items(Train(1, 0, Ticks(1'000'000, 20'000, 6), {60, 80}),
                         Train(2, 1, Ticks(5'000'000, 3'000, 4), {100}, 55))},
           {2, Train(1, 3, Ticks(2'000'000, 100'000, 5), {40})}},
          4);
  const int32_t s = files::Fs[1].FirstLoggedMin;
  // Minute 0: one NBHF and one dolphin train; minute 1: nothing.
  LoadTrainsOfMinutes(s, s);
  ComputeTrainListFeatures();
  ComputeMinuteFeatures(0);
  EXPECT_EQ(CurMinRec.MinN, s);
  EXPECT_EQ(CurMinRec.Common.NofClks, 10);
  EXPECT_EQ((std::array{CurMinRec.NofNBHFClks, CurMinRec.NofDolClks, CurMinRec.NofSonarClks, CurMinRec.NofOtherClks}),
            (std::array<int64_t, 4>{6, 4, 0, 0}));
  EXPECT_EQ((std::array{CurMinRec.NofTrns, CurMinRec.NofNBHFTrns, CurMinRec.NofDolTrns}), (std::array{2, 1, 1}));
  EXPECT_EQ(CurMinRec.Common.Ncycbin[6], 100);
  LoadTrainsOfMinutes(s + 1, s + 1);
  ComputeTrainListFeatures();
  ComputeMinuteFeatures(1);
  EXPECT_EQ(CurMinRec.MinN, s + 1);
  // A minute with no trains leaves every common feature at its default.
  EXPECT_EQ(CurMinRec.Common, CommonFtrs{});
  EXPECT_EQ(CurMinRec.NofTrns, 0);

  // One chunk over the three trains: counts, click-weighted amplitude and the trains' raw intervals.
  MaxGapInEnc = 9;
  // Minutes 0 and 2 are 2 apart, within the gap of 9, so they form one encounter.
  BuildEncounters();
  ASSERT_EQ(EncRecs.size(), 1u);
  // FileTotals is global and accumulates, so it is cleared before the trains are added.
  FileTotals = {};
  LoadTrainsOfMinutes(EncRecs[0].Common.FirstM, EncRecs[0].Common.LastM);
  ComputeTrainListFeatures();
  ASSERT_EQ(TrnList.size(), 3u);
  int64_t ampSum = 0;
  for (int32_t j = 0; j < 3; ++j) {
    AddTrainToEncounter(0, j);
    AddTrainToFileTotals(j);
    // The encounter mean weights each train's mean amplitude by its click count: ampSum / 15,
    // rounded half to even.
    ampSum += TrnList[static_cast<size_t>(j)].Common.AmpAv * TrnList[static_cast<size_t>(j)].Common.NofClks;
  }
  // Bins and means are only formed after all trains have been added, which is why they come before
  // FinishEncounterFeatures.
  ComputeCommonBins(EncRecs[0].Common);
  FinishEncounterFeatures(0);
  const EncRec& e = EncRecs[0];
  EXPECT_EQ(e.Common.NofClks, 15);
  EXPECT_EQ((std::array{e.NofNBHFTrns, e.NofDolTrns, e.NofSonarTrns, e.NofOtherTrns}), (std::array{1, 1, 1, 0}));
  EXPECT_EQ(e.Common.AmpAv, files::RoundHalfEven(static_cast<double>(ampSum) / 15));
  EXPECT_EQ(e.Common.AmpStart, TrnList[0].Common.AmpStart);
  EXPECT_EQ(e.Common.AmpEnd, TrnList[2].Common.AmpEnd);
  EXPECT_EQ(e.Common.AmpDirection, e.Common.AmpEnd - e.Common.AmpStart);
  // Intervals: 5 of 20,000 ticks (bin 1), 3 of 3,000 (bin 4), 4 of 100,000 (bin 0); 12 in all.
  EXPECT_EQ(e.Common.NofPRF, 12);
  // The bin values are integer percentages of the 12 intervals: 4 * 100 / 12 = 33, 5 * 100 / 12 =
  // 41, and 3 * 100 / 12 = 25.
  EXPECT_EQ((std::vector<int64_t>(e.Common.PRFarr.begin(), e.Common.PRFarr.begin() + kPrfBins)),
            (std::vector<int64_t>{4 * 100 / 12, 5 * 100 / 12, 0, 0, 3 * 100 / 12, 0, 0, 0, 0}));
  EXPECT_EQ((std::array{FileTotals.NofTrns, FileTotals.NofNBHFClks, FileTotals.NofDolClks, FileTotals.NofSonarClks,
                        FileTotals.NofEncs}),
            (std::array<int64_t, 5>{3, 6, 4, 5, 1}));
  EXPECT_EQ(FileTotals.Common.NofClks, 15);

  // A chunk whose window holds no click: no division, mean amplitude 0.
  EncRecs.push_back({});
  ComputeCommonBins(EncRecs[1].Common);
  FinishEncounterFeatures(1);
  EXPECT_EQ(EncRecs[1].Common.AmpAv, 0);
  EXPECT_EQ(EncRecs[1].Common.Ncycbin, (std::array<int64_t, kNcycBands>{}));
  // Index 5 lies past the two encounter records, so the call throws.
  EXPECT_THROW(AddTrainToEncounter(5, 0), files::ERangeError);
}

TEST(ThirdPartyBins, IntervalBinsAndTheBinStepAgreeWithAnIndependentScript) {
  ts::ScratchDir dir;
  // The fixed seed keeps the random cases the same on every run.
  std::mt19937 rng(39);
  const auto cases = dir / "cases.txt", results = dir / "script.txt";
  ts::CrossResults mine;
  std::ofstream out(cases);
  // Intervals at and around every limit, and random ones.
  std::vector<int64_t> intervals = {0, 1, 194, 195, 196, 390, 391, 781, 782, 1562, 1563, 3125, 3126,
                                    6250, 6251, 12500, 12501, 25000, 25001, 12'000'000};
  for (int i = 0; i < 200; ++i) intervals.push_back(std::uniform_int_distribution<int64_t>(1, 60'000)(rng));
  for (size_t i = 0; i < intervals.size(); ++i) {
    out << "prf " << i << " " << intervals[i] << "\n";
    CommonFtrs c;
    AddPRFBin(intervals[i], c);
    // After one interval is added, the bin is the position of the single count of 1 in PRFarr.
    const auto bin = std::find(c.PRFarr.begin(), c.PRFarr.end(), 1) - c.PRFarr.begin();
    mine["prf." + std::to_string(i)] = std::to_string(bin);
  }
  for (int k = 0; k < 60; ++k) {
    CommonFtrs c;
    // With sparse 0 every count is 0 or 1, which produces halves and empty bands.
    const int sparse = k % 3;  // some records with few clicks, so that halves and empty bands come up
    auto count = [&](int hi) { return std::uniform_int_distribution<int>(0, sparse == 0 ? 1 : hi)(rng); };
    int64_t total = 0;
    for (int i = 0; i < 256; ++i) {
      // Loud counts fill only every seventh kHz, except when sparse is 2.
      c.loudKHZarr[static_cast<size_t>(i)] = (i % 7 == 0 || sparse == 2) ? count(40) : 0;
      c.WkClkKHZarr[static_cast<size_t>(i)] = count(30);
      c.KHZtrendArr[static_cast<size_t>(i)] = std::uniform_int_distribution<int>(-900, 900)(rng);
      c.NcycArr[static_cast<size_t>(i)] = i < 70 ? count(20) : 0;
      total += c.NcycArr[static_cast<size_t>(i)];
    }
    for (int b = 0; b < kPrfBins; ++b) c.PRFarr[static_cast<size_t>(b)] = count(50);
    const int n[] = {8, 40, 200};
    // In every fourth record, NofClks is 8, 40 or 200 regardless of the arrays. Otherwise it is
    // the cycle total plus up to 50.
    c.NofClks = k % 4 == 0 ? n[k % 3] : total + std::uniform_int_distribution<int>(0, 50)(rng);
    // Each line holds "bins", k, NofClks, then the four 256-value arrays and the PRF counts, in
    // the order the script reads them.
    out << "bins " << k << " " << c.NofClks;
    for (const auto* arr : {&c.loudKHZarr, &c.WkClkKHZarr, &c.KHZtrendArr, &c.NcycArr})
      for (int64_t v : *arr) out << " " << v;
    for (int b = 0; b < kPrfBins; ++b) out << " " << c.PRFarr[static_cast<size_t>(b)];
    out << "\n";
    ComputeCommonBins(c);
    const std::string key = "bins." + std::to_string(k) + ".";
    mine[key + "TotalNofLoudKHZ"] = std::to_string(c.TotalNofLoudKHZ);
    mine[key + "TotalNofWeakKHZ"] = std::to_string(c.TotalNofWeakKHZ);
    mine[key + "NofPRF"] = std::to_string(c.NofPRF);
    const auto put = [&](const char* name, const auto& values, size_t count) {
      for (size_t i = 0; i < count; ++i) mine[key + name + "." + std::to_string(i)] = std::to_string(values[i]);
    };
    put("KHZbin", c.KHZbin, kKhzBands);
    put("loudKHZbin", c.loudKHZbin, kKhzBands);
    put("WkClkKHZbin", c.WkClkKHZbin, kKhzBands);
    put("KHZtrendbin", c.KHZtrendbin, kKhzBands);
    put("Ncycbin", c.Ncycbin, kNcycBands);
    put("PRFarr", c.PRFarr, kPrfBins);
  }
  out.close();
  const auto script = ts::RunReferenceScript(
      VORN_PYTHON3, std::string(VORN_SOURCE_DIR) + "/tests/exports/third_party_bins.py", cases.string(), results.string());
  // An empty result means the script gave nothing to compare, and the check stops there.
  ASSERT_FALSE(script.empty());
  // The count of keys where the engine and the script differ must be 0.
  EXPECT_EQ(ts::CompareWithReference(script, mine, "engine"), 0);
}

}  // namespace
}  // namespace exportstest::third_party_features_test
