#include "classifier/ClickClusters.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "classifier/Records.h"
#include "classifier/Shifts.h"
#include "files/LookupTables.h"

namespace classifier {

namespace {

constexpr int32_t kJoinGap = 80;            // ticks: a click this close to the one before joins its group
constexpr int32_t kMaxGroupDuration = 3000;
constexpr int32_t kLoneGap = 1500;          // ticks: a lead followed by a gap this long is a cluster alone
constexpr int32_t kFusedSpacing = 114;      // ticks from a click's expected end to the next click
constexpr int32_t kFarLoudLead = 600;       // HHiciPreShr5 beyond which a lead ends a cluster
constexpr int32_t kNoNeighbour = 12'000'000;  // a time after every click of a minute

// The group or cluster being built, shared by the merging and its FormCluster and RevertGroup.
struct tGroupState {
  int32_t count = 1;  // fused groups merged into it
  int32_t last = 0;   // its last click
  int32_t ref = 0;    // reference amplitude
  int32_t asum = 0;   // amplitude sum
};
tGroupState gGroup;

// Eight times the ticks of one cycle at `khz`; 0 where the table has none.
int32_t CycleTicksX8Of(int32_t khz) { return khz >= 0 && khz <= 255 ? files::CycleTicksX8[khz] : 0; }

void SetHHiciPre(tClstr& c, int32_t ticks) {
  c.HHiciPre = ticks;
  c.HHiciPreShr5 = Shr(ticks, 5);
}

// The leads of the group step back to separate leads.
void RevertGroup(int32_t j) {
  for (int32_t m = Clks[j].Clstr.GroupStartN; m <= gGroup.last; ++m) {
    tTDAClkRec& c = Clks[m];
    if (c.ClkStatus <= tFusedClk) continue;
    c.ClkStatus = tSentinel;
    c.Clstr.cNall = 0;
    c.Clstr.cFmin = c.Clstr.cFmax = c.KHZ;
  }
}

// The cluster with lead b over the clicks a..c; reverted when its leads keep regular intervals,
// which is the mark of a train rather than of one noisy event.
void FormCluster(int32_t a, int32_t b, int32_t c) {
  tCurMinuteRec& minute = CurMinute;
  ++minute.ClstrFormCount;
  minute.NClstrSpan += c - a;
  const int32_t n = c - a + 1;
  tClstr& lead = Clks[b].Clstr;
  int32_t fused = 0;
  int32_t consistent = 0;
  for (int32_t m = a; m <= c; ++m) {
    tTDAClkRec& cm = Clks[m];
    lead.cFmin = std::min(lead.cFmin, cm.KHZ);
    lead.cFmax = std::max(lead.cFmax, cm.KHZ);
    if (cm.ClkStatus == tSentinel) {
      const int32_t cycles = Shr(CycleTicksX8Of(cm.KHZ) * cm.Ncyc, 3);
      if (Clks[m + 1].Time5musec - cm.Time5musec - cycles < kFusedSpacing) ++fused;
      if (m != b) cm.ClkStatus = tClstrMember;
      const int32_t own = cm.Clstr.HHiciPreShr5;
      if (std::abs(own - Clks[m - 1].Clstr.HHiciPreShr5) < (own >> 2)) ++consistent;
    }
    if (consistent > 3 && 2 * consistent > gGroup.count) {
      RevertGroup(b);
      return;
    }
  }

  int32_t upSteps = 0;
  int32_t p = Clks[c].MaxPk;
  for (int32_t m = c - 1; m >= a; --m) {
    if (Clks[m].MaxPk > p) {
      ++upSteps;
      p = Clks[m].MaxPk + 3;
    }
  }

  // Slope: the amplitudes of the first half against as many of the second, the lead left out.
  int32_t slope = 0;
  if (n > 5) {
    const int32_t mid = (a + c) >> 1;
    int32_t firstSum = 0, firstN = 0, secondSum = 0, secondN = 0;
    for (int32_t m = a; m <= c; ++m) {
      if (m == b) continue;
      if (m <= mid) {
        firstSum += Clks[m].MaxPk;
        ++firstN;
      } else if (secondN < firstN) {
        secondSum += Clks[m].MaxPk;
        ++secondN;
      }
    }
    if (secondSum > 0) slope = firstSum * 4 / secondSum;
  }

  Clks[b].ClkStatus = tSentinel;
  lead.cNall = n;
  lead.cNsent = gGroup.count;
  lead.cFrange = lead.cFmax - lead.cFmin;
  lead.cNfused = fused;
  lead.cSlope = slope;
  lead.cUpSteps = upSteps;
  ++minute.ClstrFormCount;
}

// The merged clicks are on average weaker than half the lead: they form its cluster.
bool ClusterHolds(int32_t j) {
  return int64_t{gGroup.last - Clks[j].Clstr.GroupStartN + 1} * (gGroup.ref >> 1) > gGroup.asum;
}

void EvaluateGroup(int32_t groupStart, int32_t j) {
  if (ClusterHolds(j))
    FormCluster(groupStart, j, gGroup.last);
  else
    RevertGroup(j);
}

}  // namespace

// Clicks close behind a lead are fused into its group; a louder newcomer takes over the lead.
// Leaves the group state with the reference and amplitude sum of the last group.
void FuseClickGroups() {
  const int32_t nClks = CurMinute.NClks;
  tTDAClkRec* clicks = ClickRange(1, std::max(1, nClks));  // the lead is click 1 or one of the loop's
  int32_t gs = 1, lead = 1;
  int32_t ref = clicks[1].MaxPk, asum = ref, dsum = clicks[1].DurationIn5mus, gsum = 0;
  auto closeGroup = [&](int32_t lastClick) {
    tClstr& c = clicks[lead].Clstr;
    c.GroupStartN = gs;
    c.GroupEndN = lastClick;
    c.cNall = lastClick - gs + 1;
    c.cNfused = c.cNall - 1;
    c.cAmpSum = asum;
  };
  for (int32_t k = 2; k <= nClks; ++k) {
    tTDAClkRec& ck = clicks[k];
    if ((ck.PreGap >= kJoinGap && ck.PreGap + gsum >= 2 * dsum) || (ck.HasWave && ck.Ncyc > 4)) {
      closeGroup(k - 1);
      gs = lead = k;
      ref = asum = ck.MaxPk;
      dsum = ck.DurationIn5mus;
      gsum = 0;
      continue;
    }
    if (dsum < kMaxGroupDuration) dsum += ck.DurationIn5mus;
    gsum += ck.PreGap;
    asum += ck.MaxPk;
    const tTDAClkRec& l = clicks[lead];
    bool leadYields;
    if (l.HasWave && l.Ncyc > 3 && (ck.MaxPk >> 1) < ref)
      leadYields = false;
    else if (ck.MaxPk > ref + (ref >> 2))
      leadYields = true;
    else if (l.Ncyc != 1)
      leadYields = false;
    else
      leadYields = ck.Time5musec - l.Time5musec < (l.IPIpreMax >> 1);
    if (leadYields) {
      clicks[lead].ClkStatus = tFusedClk;
      lead = k;
      ref = ck.MaxPk;
    } else {
      ck.ClkStatus = tFusedClk;
    }
    ++CurMinute.NFusedClx;
  }
  closeGroup(nClks);
  gGroup = tGroupState{.count = 1, .last = clicks[1].Clstr.GroupEndN, .ref = ref, .asum = asum};
}

// Each lead's interval back to the nearest earlier lead outside its group louder than a quarter
// of it; the first click takes the longest of the next three.
void SetLoudLeadIntervals() {
  const int32_t nClks = CurMinute.NClks;
  tTDAClkRec* clicks = ClickRange(1, nClks);
  for (int32_t j = 1; j <= nClks; ++j) {
    tTDAClkRec& cj = clicks[j];
    if (cj.ClkStatus != tSentinel) continue;
    ++CurMinute.NSent;
    // The scan back always reads its first click, so testing the whole scan first fails as that would.
    const int32_t start = cj.Clstr.GroupStartN - 1;
    const tTDAClkRec* before = ClickRange(1, start);
    for (int32_t m = start; m >= 1; --m) {
      if (before[m].ClkStatus == tSentinel && before[m].MaxPk > (cj.MaxPk >> 2)) {
        SetHHiciPre(cj.Clstr, cj.Time5musec - before[m].Time5musec);
        break;
      }
    }
  }
  int32_t longest = 0;
  for (int32_t k = 2; k <= std::min(4, nClks); ++k) longest = std::max(longest, Clks[k].Clstr.HHiciPre);
  SetHHiciPre(Clks[1].Clstr, longest);
}

// Leads whose following leads are weak and irregular gather them into one cluster.
// Flattened: nearly every lead is a cluster of its own, and the call of FormCluster for each cost
// about a seventh of the forming.
[[gnu::flatten]] void MergeGroupsIntoClusters() {
  const int32_t nClks = CurMinute.NClks;
  const tTDAClkRec* clicks = ClickRange(1, nClks);
  tGroupState& g = gGroup;
  int32_t j = 1;
  int32_t k = 2;  // the scan position, moved only by the scan
  while (j < nClks) {
    const tTDAClkRec& lead = clicks[j];
    if (lead.ClkStatus != tSentinel) {
      ++j;
      continue;
    }
    if (clicks[j + 1].PreGap > kLoneGap) {
      g.count = 1;
      FormCluster(lead.Clstr.GroupStartN, j, lead.Clstr.GroupEndN);
    } else {
      g.count = 1;
      const int32_t tEnd = lead.EndTime;
      const int32_t gs = lead.Clstr.GroupStartN;
      g.last = lead.Clstr.GroupEndN;
      g.asum = lead.Clstr.cAmpSum;
      g.ref = lead.MaxPk;
      if (lead.Ncyc > 12) {
        // Long clicks, above all of the NBHF band, may stand louder than their amplitude says.
        const int32_t lim = lead.KHZ >= 110 && lead.KHZ <= 150 ? 24 : 12;
        if (lead.Ncyc > lim) g.ref += (lead.Ncyc - lim) * 64;
      }
      for (k = j + 1; k <= nClks;) {
        const tTDAClkRec& ck = clicks[k];
        if (ck.ClkStatus != tSentinel) {
          ++k;
          continue;
        }
        const int32_t kShr5 = ck.Clstr.HHiciPreShr5;
        const int32_t jShr5 = lead.Clstr.HHiciPreShr5;
        const int32_t thr =
            kShr5 > kFarLoudLead || ck.NofWaveRecs > 0 ? 0 : g.ref - Shr(ck.Time5musec - tEnd, 2);
        if (ck.MaxPk >= thr) break;
        if (std::abs(kShr5 - jShr5) < ((kShr5 + jShr5) >> 2)) break;
        g.last = ck.Clstr.GroupEndN;
        g.asum += ck.Clstr.cAmpSum;
        ++g.count;
        k = g.last + 1;
        if (k >= nClks) EvaluateGroup(gs, j);
      }
      EvaluateGroup(gs, j);
    }
    if (k >= nClks) break;
    j = std::max(j + 1, k);
  }
  // The lead held when the merging ends is judged once more, over the rest of the minute.
  if (ClusterHolds(j))
    FormCluster(Clks[j].Clstr.GroupStartN, j, nClks);
  else
    RevertGroup(j);
}

void BuildClickClusters() {
  FuseClickGroups();
  SetLoudLeadIntervals();
  MergeGroupsIntoClusters();
}

bool ClusterMinuteClicks() {
  BuildClickClusters();
  if (CurMinute.ClstrFormCount > 9) MarkEchoClicks();
  if (CurMinute.ClstrFormCount <= 4) return false;
  MarkGoodStarts();
  return true;
}

void MarkEchoClicks() {
  const int32_t nClks = CurMinute.NClks;
  // Clicks the scans reach by position are read untested; a stored click number is tested before
  // it is read through (the chain's numbers by Clks[m], the previous lead's inside p).
  tTDAClkRec* clicks = ClickRange(1, nClks);
  auto isLead = [clicks](int32_t m) { return clicks[m].ClkStatus > tClstrMember; };
  int32_t previous = 0;
  for (int32_t k = 1; k <= nClks; ++k) {
    if (!isLead(k)) continue;
    if (previous > 0) clicks[k].Clstr.cLastClstrRecN = previous;
    previous = k;
  }
  auto p = [clicks](int32_t k) -> const tTDAClkRec& { return Clks[clicks[k].Clstr.cLastClstrRecN]; };
  auto shr5 = [clicks](int32_t k) { return clicks[k].Clstr.HHiciPreShr5; };
  // The lead before this one came at less than half its interval.
  auto echoesBefore = [&](int32_t k) { return p(k).Clstr.HHiciPreShr5 < (shr5(k) >> 1); };
  auto nextLead = [&](int32_t k) {
    for (int32_t m = k + 1; m <= nClks; ++m)
      if (isLead(m)) return m;
    return nClks + 1;
  };
  auto chainStart = [&](int32_t from) {
    for (int32_t m = from; m <= nClks; ++m)
      if (isLead(m) && echoesBefore(m)) return m;
    return nClks + 1;
  };

  std::vector<int32_t> chain;
  chain.reserve(32);
  int32_t k = chainStart(2);
  int32_t ref = k <= nClks ? shr5(k) : 0;
  while (k < nClks) {
    if (echoesBefore(k) && std::abs(shr5(k) - ref) < (shr5(k) >> 2)) {
      chain.push_back(clicks[k].Clstr.cLastClstrRecN);
      ref = shr5(k);
      k = nextLead(nextLead(k));  // the lead in between is not examined
      continue;
    }
    if (chain.size() >= 3) {
      for (int32_t m : chain) {
        tTDAClkRec& c = Clks[m];
        // Slot 0 holds no click.
        if (m > 0 && !c.HasWave && c.MaxPk <= p(m).MaxPk) c.ClkStatus = tEchoClk;
      }
    }
    chain.clear();
    k = chainStart(k + 1);
    if (k <= nClks) ref = shr5(k);
  }
}

void MarkGoodStarts() {
  struct tNeighbour {
    int32_t time = kNoNeighbour;
    int32_t hhiciPre = 0;
  };
  tNeighbour s1, s2;  // the next two leads after the click in time
  const int32_t last = CurMinute.NClks - 4;
  tTDAClkRec* clicks = ClickRange(1, last);
  for (int32_t k = last; k >= 1; --k) {
    tTDAClkRec& c = clicks[k];
    if (c.ClkStatus != tSentinel) continue;
    const tClstr& cl = c.Clstr;
    if (cl.cNall < 500) {
      if (c.HasWave || c.MaxPk > 36 || c.Ncyc > 3 || cl.cNall > 4) {
        c.GoodStart = true;
      } else {
        // A weak click starts a train only where the two leads after it keep like intervals.
        const int32_t span = Shr(s2.time - c.Time5musec, 1);
        if (std::abs(s1.hhiciPre - s2.hhiciPre) < span && s1.hhiciPre + s2.hhiciPre > span && cl.cNfused < 25)
          c.GoodStart = true;
      }
    }
    s2 = s1;
    s1 = {c.Time5musec, cl.HHiciPre};
  }
}

}  // namespace classifier
