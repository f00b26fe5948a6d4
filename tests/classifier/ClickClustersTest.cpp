// Clusters on tiny hand-made minutes: fused groups, intervals to loud leads, clusters formed and
// reverted, echoes and train starts, each against what the rules give worked out by hand.

#include "classifier/ClickClusters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classifier/Records.h"
#include "files/LookupTables.h"

namespace classifier {
namespace {

// A kept click as click intake leaves it: its own group, its cluster's kHz range its own.
struct Click {
  // Start tick, written to Time5musec; the click ends at t + dur, and the next click's PreGap is
  // measured from that end.
  int32_t t;
  int32_t amp = 100;
  int32_t ncyc = 10;
  int32_t khz = 130;
  bool wave = false;
  // Stored into the uint8_t IPIpreMax, so it must stay within 0 to 255.
  int32_t ipiPre = 31;
  int32_t dur = 15;
  int32_t waveRecs = -1;  // wave records held; -1: one when it has a wave
};

// Statuses as letters: S sentinel, F fused, M cluster member, E echo; train starts G.
char StatusLetter(tClkStatus s) {
  // Any other status gives '?', so an unexpected status still shows up as a mismatch in the
  // compared string.
  switch (s) {
    case tFusedClk: return 'F';
    case tClstrMember: return 'M';
    case tEchoClk: return 'E';
    case tSentinel: return 'S';
    default: return '?';
  }
}

class ClustersTest : public testing::Test {
 protected:
  // The lookup tables are built once for the whole suite, before the first test runs.
  static void SetUpTestSuite() { files::BuildLookupTables(); }
  // Each test sizes the classifier arrays afresh and the destructor frees them, so no test sees
  // another's clicks.
  ClustersTest() { SizeClassifierArrays(0, 1); }
  ~ClustersTest() override { FreeClassifierArrays(); }

  static void Load(const std::vector<Click>& clicks) {
    // Every slot is cleared, including slot 0 and any slots past the new click count, so a longer
    // earlier case leaves nothing behind. Slot 0 stays an empty click and serves as the
    // predecessor of click 1.
    Clks.Fill(0, Clks.Length() - 1, EmptyClick);
    // The minute is reset from its template, so per-minute counts such as NFusedClx and
    // ClstrFormCount start again for each case.
    CurMinute = CurMinuteTemplate;
    CurMinute.NClks = static_cast<int32_t>(clicks.size());
    // Clicks are numbered from 1 in Clks, matching ClkArrN and the group bounds.
    for (int32_t k = 1; k <= CurMinute.NClks; ++k) {
      const Click& in = clicks[static_cast<size_t>(k - 1)];
      tTDAClkRec& c = Clks[k];
      c.Time5musec = in.t;
      c.MaxPk = in.amp;
      // Narrowed to uint8_t, so cycle counts above 255 would wrap.
      c.Ncyc = static_cast<uint8_t>(in.ncyc);
      c.KHZ = in.khz;
      c.HasWave = in.wave;
      // With the default -1, a click with a wave holds one record and one without holds none. A
      // case can pass 0 to have a wave but no records.
      c.NofWaveRecs = in.waveRecs >= 0 ? in.waveRecs : in.wave ? 1 : 0;
      c.IPIpreMax = static_cast<uint8_t>(in.ipiPre);
      c.DurationIn5mus = in.dur;
      c.EndTime = in.t + in.dur;
      // Gap from the previous click's end to this start. For example, {10000} then {10094} gives
      // 10094 - (10000 + 15) = 79, the "79 ticks after the end" case.
      c.PreGap = in.t - Clks[k - 1].EndTime;
      c.ClkArrN = k;
      // Each click starts as a one-click group whose cluster kHz range is its own kHz, as the
      // functions under test expect after intake.
      c.Clstr.GroupStartN = c.Clstr.GroupEndN = k;
      c.Clstr.cFmin = c.Clstr.cFmax = in.khz;
    }
  }

  static std::string Statuses() {
    std::string s;
    // One letter per click, in click order, so a whole minute compares as a single string.
    for (int32_t k = 1; k <= CurMinute.NClks; ++k) s += StatusLetter(Clks[k].ClkStatus);
    return s;
  }
  static std::string GoodStarts() {
    std::string s;
    for (int32_t k = 1; k <= CurMinute.NClks; ++k) s += Clks[k].GoodStart ? 'G' : '.';
    return s;
  }
  // Collects one tClstr field from clicks 1 to NClks, in order, for comparison with a case's
  // vector.
  template <class F>
  static std::vector<int32_t> Each(F field) {
    std::vector<int32_t> v;
    for (int32_t k = 1; k <= CurMinute.NClks; ++k) v.push_back(field(Clks[k].Clstr));
    return v;
  }
};

using V = std::vector<int32_t>;

// A loud lead and five weak leads close behind it at irregular intervals, fading.
const std::vector<Click> kLoudLeadMinute = {
    {10000, 200},        {100000, 200},      {100130, 20, 2, 120}, {100300, 18, 2, 125}, {100420, 16, 2, 140},
    {100600, 14, 2, 135}, {100720, 12, 2, 130}, {500'000, 200},     {1'000'000, 200}};

// After fusing and the intervals to loud leads.
TEST_F(ClustersTest, ClicksCloseBehindALeadAreFusedIntoItsGroup) {
  struct Case {
    const char* name;
    std::vector<Click> clicks;
    std::string status;
    V cNall, cNfused, hhiciPre;
  };
  // Worked from the gaps: a default click ends 15 after its start, so 10095 is 80 behind the end
  // and 80 is at least twice 15, which starts a group. With dur 50, 10130 is also 80 behind, but
  // that is under 100, so it joins. In the last case, the click at 50000 (amp 96) skips the click
  // at 40000, whose 24 is not above 96 / 4, and measures back to 30000.
  const Case cases[] = {
      {"79 ticks after the end: joins", {{10000}, {10094, 60}}, "SF", {2, 0}, {1, 0}, {0, 0}},
      {"80 ticks and twice the duration: a new group", {{10000}, {10095, 60}}, "SS", {1, 1}, {0, 0}, {95, 95}},
      {"80 ticks under twice the duration: joins", {{.t = 10000, .dur = 50}, {10130, 60}}, "SF", {2, 0}, {1, 0}, {0, 0}},
      {"the gaps inside a group count toward the next",
       {{.t = 10000, .dur = 50}, {10085, 60}, {10195, 60}},
       "SFS",
       {2, 0, 1},
       {1, 0, 0},
       {195, 0, 195}},
      {"a wave and 5 cycles start a group",
       {{10000}, {.t = 10025, .amp = 60, .ncyc = 5, .wave = true}},
       "SS",
       {1, 1},
       {0, 0},
       {25, 25}},
      {"a wave and 4 cycles join", {{10000}, {.t = 10025, .amp = 60, .ncyc = 4, .wave = true}}, "SF", {2, 0}, {1, 0}, {0, 0}},
      {"a joiner above 1.25 times the lead takes it over", {{10000}, {10040, 126}}, "FS", {0, 2}, {0, 1}, {0, 0}},
      {"a joiner at 1.2 times is fused", {{10000}, {10040, 120}}, "SF", {2, 0}, {1, 0}, {0, 0}},
      {"a one-cycle lead yields within half its period before the peak",
       {{.t = 10000, .ncyc = 1, .ipiPre = 62}, {10030, 120}},
       "FS",
       {0, 2},
       {0, 1},
       {0, 0}},
      {"but not at half of it", {{.t = 10000, .ncyc = 1, .ipiPre = 62}, {10031, 120}}, "SF", {2, 0}, {1, 0}, {0, 0}},
      {"a lead with a wave and 4 cycles keeps a joiner under twice its level",
       {{.t = 10000, .ncyc = 4, .wave = true}, {10040, 199}},
       "SF",
       {2, 0},
       {1, 0},
       {0, 0}},
      {"a group of 3 at the end of the minute",
       {{10000}, {1'000'000}, {1'000'040, 20}, {1'000'080, 20}},
       "SSFF",
       {1, 3, 0, 0},
       {0, 2, 0, 0},
       {990'000, 990'000, 0, 0}},
      {"intervals run back to the nearest lead louder than a quarter",
       {{10000}, {20000, 20}, {30000}, {40000, 24}, {50000, 96}},
       "SSSSS",
       {1, 1, 1, 1, 1},
       {0, 0, 0, 0, 0},
       {20000, 10000, 20000, 10000, 20000}},
  };
  // Each case loads fresh clicks, then runs fusing and the loud-lead intervals in that order.
  for (const Case& c : cases) {
    Load(c.clicks);
    FuseClickGroups();
    SetLoudLeadIntervals();
    EXPECT_EQ(Statuses(), c.status) << c.name;
    EXPECT_EQ(Each([](const tClstr& s) { return s.cNall; }), c.cNall) << c.name;
    EXPECT_EQ(Each([](const tClstr& s) { return s.cNfused; }), c.cNfused) << c.name;
    EXPECT_EQ(Each([](const tClstr& s) { return s.HHiciPre; }), c.hhiciPre) << c.name;
    // The shifted interval must be the interval shifted right by 5, e.g. 95 becomes 2 and 990000
    // becomes 30937.
    EXPECT_EQ(Each([](const tClstr& s) { return s.HHiciPreShr5; }),
              [&] {
                V shr5;
                for (int32_t h : c.hhiciPre) shr5.push_back(h >> 5);
                return shr5;
              }())
        << c.name;
  }
  // The group's amplitude sum and extent stay with its lead.
  Load({{10000}, {1'000'000}, {1'000'040, 20}, {1'000'080, 20}});
  FuseClickGroups();
  EXPECT_EQ(Clks[2].Clstr.cAmpSum, 140);
  EXPECT_EQ(Clks[2].Clstr.GroupStartN, 2);
  EXPECT_EQ(Clks[2].Clstr.GroupEndN, 4);
  EXPECT_EQ(CurMinute.NFusedClx, 2);
}

// The whole of a minute's cluster steps, as the minute loop runs them.
TEST_F(ClustersTest, LeadsAreMergedIntoClustersEchoesMarkedAndStartsFlagged) {
  struct Case {
    const char* name;
    std::vector<Click> clicks;
    std::string status;
    V cNall, cNfused, hhiciPre;
    std::string goodStarts;
    int32_t formCount;
    V lastClstr{};  // cLastClstrRecN, set by echo marking only; empty: all 0
  };
  // Two loud leads used as the opening clicks of several cases.
  const Click P{10000, 200}, J{100000, 200};
  const Case cases[] = {
      {"a fused group whose lead gathers nothing is reverted; 4 formings start no train",
       {{10000}, {10094, 60}, {1'000'000}, {2'000'000}, {3'000'000}},
       "SFSSS",
       {0, 0, 1, 1, 1},
       {1, 0, 0, 0, 0},
       {1'000'000, 0, 990'000, 1'000'000, 1'000'000},
       ".....",
       4},
      {"a lead whose next click is over 1500 ticks away forms a cluster of its own group",
       {{10000}, {10040, 126}, {11556}, {13072}, {14588}},
       "FSSSS",
       {0, 2, 1, 1, 1},
       {0, 0, 0, 0, 0},
       {1516, 0, 1516, 1516, 1516},
       ".....",
       6},
      {"lone leads within 1500 ticks that gather nothing are reverted",
       {{10000}, {11000}, {12000}, {13000}, {14000}},
       "SSSSS",
       {0, 0, 0, 0, 1},
       {0, 0, 0, 0, 0},
       {1000, 1000, 1000, 1000, 1000},
       ".....",
       0},
      {"a loud lead gathers weak irregular leads",
       kLoudLeadMinute,
       "SSMMMMMSS",
       {1, 6, 1, 1, 1, 1, 1, 1, 1},
       {0, 0, 0, 0, 0, 0, 0, 0, 0},
       {90'000, 90'000, 130, 170, 120, 180, 120, 400'000, 500'000},
       "GG.......",
       6},
      {"a weak lead of a five-click cluster may start a train",
       {P, {100000, 30, 2}, {100040, 10, 2}, {100080, 10, 2}, {100120, 10, 2}, {100160, 10, 2}, {500'000, 200},
        {510'000, 200}, {1'000'000, 200}, {2'000'000, 200}},
       "SSFFFFSSSS",
       {1, 5, 0, 0, 0, 0, 1, 1, 1, 1},
       {0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
       {90'000, 90'000, 0, 0, 0, 0, 490'000, 10'000, 490'000, 1'000'000},
       "GG........",
       10,
       {0, 1, 0, 0, 0, 0, 2, 7, 8, 9}},
      {"a lead's next lead starting before the lead's end closes the group",
       {P, {.t = 100000, .dur = 50}, {.t = 100030, .amp = 60, .ncyc = 5, .wave = true, .waveRecs = 0}, {500'000},
        {1'000'000}},
       "SSSSS",
       {1, 0, 1, 1, 1},
       {0, 0, 0, 0, 0},
       {399'970, 90'000, 30, 399'970, 500'000},
       "G....",
       6},
      {"weak leads of regular intervals are no cluster; 9 formings mark no echoes",
       {{10000, 200}, {30000, 200}, {50000, 200}, {70000, 200}, {70130, 20, 2}, {70260, 20, 2}, {70390, 20, 2},
        {70520, 20, 2}, {70650, 20, 2}, {70780, 20, 2}, {200'000, 200}},
       "SSSSSSSSSSS",
       {1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {20000, 20000, 20000, 20000, 130, 130, 130, 130, 130, 130, 130'000},
       "GGGGG......",
       9},
      {"weak leads merged up to the end are judged three times",
       {P, J, {100130, 20, 2, 120}, {100300, 20, 2, 125}, {100420, 20, 2, 140}},
       "SSMMM",
       {1, 4, 1, 1, 1},
       {0, 0, 0, 0, 0},
       {90'000, 90'000, 130, 170, 120},
       "G....",
       10,
       {0, 1, 0, 0, 0}},
      {"an echo chain of 3",
       {{10000}, {11600, 60}, {30000}, {31600, 60}, {50000}, {51600, 60}, {70000}, {200'000}, {300'000},
        {400'000}},
       "SESESESSSS",
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {18400, 1600, 18400, 1600, 18400, 1600, 18400, 130'000, 100'000, 100'000},
       "G.G.G.....",
       18,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"an echo chain of 2 is left alone",
       {{10000}, {11600, 60}, {30000}, {31600, 60}, {50000}, {200'000}, {300'000}, {400'000}},
       "SSSSSSSS",
       {1, 1, 1, 1, 1, 1, 1, 1},
       {0, 0, 0, 0, 0, 0, 0, 0},
       {18400, 1600, 18400, 1600, 18400, 150'000, 100'000, 100'000},
       "GGGG....",
       14,
       {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    Load(c.clicks);
    // The return value must be true only when more than 4 clusters were formed. For example, the
    // first case forms 4 and expects false.
    EXPECT_EQ(ClusterMinuteClicks(), c.formCount > 4) << c.name;
    EXPECT_EQ(Statuses(), c.status) << c.name;
    EXPECT_EQ(Each([](const tClstr& s) { return s.cNall; }), c.cNall) << c.name;
    EXPECT_EQ(Each([](const tClstr& s) { return s.cNfused; }), c.cNfused) << c.name;
    EXPECT_EQ(Each([](const tClstr& s) { return s.HHiciPre; }), c.hhiciPre) << c.name;
    EXPECT_EQ(GoodStarts(), c.goodStarts) << c.name;
    EXPECT_EQ(CurMinute.ClstrFormCount, c.formCount) << c.name;
    // An empty expected vector stands for one zero per click.
    const V lastClstr = c.lastClstr.empty() ? V(c.clicks.size(), 0) : c.lastClstr;
    EXPECT_EQ(Each([](const tClstr& s) { return s.cLastClstrRecN; }), lastClstr) << c.name;
  }
}

TEST_F(ClustersTest, AFormedClusterDescribesItsClicks) {
  Load(kLoudLeadMinute);
  // Only the cluster building runs here. The cluster is read from click 2, the loud lead that
  // gathers clicks 3 to 7.
  BuildClickClusters();
  const tClstr& c = Clks[2].Clstr;
  // The gathered leads span 120 to 140 kHz, and the lead's own 130 lies inside that range, so the
  // range is 20.
  EXPECT_EQ(c.cFmin, 120);
  EXPECT_EQ(c.cFmax, 140);
  EXPECT_EQ(c.cFrange, 20);
  // Six clicks in all: the lead and its five weak followers.
  EXPECT_EQ(c.cNsent, 6);
  EXPECT_EQ(c.cUpSteps, 3) << "from the last click back: 12, 14, 18 and the lead";
  EXPECT_EQ(c.cSlope, 5) << "4 x (20 + 18) div (16 + 14), the lead left out";
  EXPECT_EQ(CurMinute.NClstrSpan, 5);
  EXPECT_EQ(CurMinute.NSent, 9);
}

}  // namespace
}  // namespace classifier
