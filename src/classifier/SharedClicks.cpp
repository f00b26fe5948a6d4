#include "classifier/SharedClicks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "classifier/Records.h"
#include "classifier/TrainArithmetic.h"

namespace classifier {

namespace {

constexpr int32_t kSlots = TrainSlots + 1;
// Young trains come and go by the thousand and share their first clicks with their branch copies;
// only trains of this many clicks are indexed, shorter ones are walked.
constexpr int32_t kIndexedFrom = 7;
constexpr int32_t kWords = (kSlots + 63) / 64;
using tHolders = std::array<uint64_t, kWords>;  // one bit per slot

// Walk steps a minute may take, per click and in all, before the index takes over.
constexpr int64_t kWalkStepsPerClick = 16;
constexpr int64_t kWalkStepsFree = 20'000;

struct tIndex {
  bool searching = false;  // the passes run
  int64_t walked = 0;      // walk steps of the minute so far
  bool kept = false;
  bool abandoned = false;  // left with entries in it
  std::vector<tHolders> holders;  // by click number: the slots holding the click
  std::vector<int32_t> shared = std::vector<int32_t>(static_cast<std::size_t>(kSlots) * kSlots, 0);
  files::CheckedArray<tHolders, 0, TrainSlots> partnerBits{};  // the same slots, one bit each
  files::CheckedArray<int32_t, 0, TrainSlots> indexedNin{};  // entries of the slot's list indexed
  tHolders shortTrains{};  // slots of 1 to kIndexedFrom - 1 clicks

  int32_t& Pair(int32_t a, int32_t b) {
    return shared[static_cast<std::size_t>(a) * kSlots + static_cast<std::size_t>(b)];
  }

  tHolders& HoldersOf(int32_t click) {
    if (click < 0 || static_cast<std::size_t>(click) >= holders.size()) files::RaiseRangeError("click of a train");
    return holders[static_cast<std::size_t>(click)];
  }

  // `step` (+1 or -1) for the pair of `slot` and every other holder of the click; one count per
  // pair, kept at the lower slot's row.
  void CountPairs(const tHolders& hs, int32_t slot, int32_t step) {
    for (int32_t w = 0; w < kWords; ++w) {
      for (uint64_t bits = hs[static_cast<std::size_t>(w)]; bits != 0; bits &= bits - 1) {
        const int32_t other = w * 64 + std::countr_zero(bits);
        int32_t& n = Pair(std::min(slot, other), std::max(slot, other));
        const bool was = n > 0;
        n += step;
        if (was == (n > 0)) continue;
        partnerBits[slot][static_cast<std::size_t>(other / 64)] ^= uint64_t{1} << (other % 64);
        partnerBits[other][static_cast<std::size_t>(slot / 64)] ^= uint64_t{1} << (slot % 64);
      }
    }
  }

  void Link(int32_t click, int32_t slot) {
    tHolders& hs = HoldersOf(click);
    uint64_t& word = hs[static_cast<std::size_t>(slot / 64)];
    const uint64_t bit = uint64_t{1} << (slot % 64);
    if (word & bit) files::RaiseRangeError("click held twice by one train");
    CountPairs(hs, slot, 1);
    word |= bit;
  }

  void Unlink(int32_t click, int32_t slot) {
    tHolders& hs = HoldersOf(click);
    uint64_t& word = hs[static_cast<std::size_t>(slot / 64)];
    const uint64_t bit = uint64_t{1} << (slot % 64);
    if (!(word & bit)) files::RaiseRangeError("click not held by its train");
    word &= ~bit;
    CountPairs(hs, slot, -1);
  }

  void Clear() {
    std::fill(holders.begin(), holders.end(), tHolders{});
    std::fill(shared.begin(), shared.end(), 0);
    partnerBits.fill(tHolders{});
    indexedNin.fill(0);
    shortTrains = tHolders{};
    abandoned = false;
  }
};

tIndex gIndex;

void SetBit(tHolders& bits, int32_t slot, bool on) {
  const uint64_t bit = uint64_t{1} << (slot % 64);
  uint64_t& word = bits[static_cast<std::size_t>(slot / 64)];
  word = on ? word | bit : word & ~bit;
}

// The lowest set bit above `after`; kWords * 64 when there is none.
int32_t NextBit(const tHolders& bits, int32_t after) {
  for (int32_t from = std::max(after + 1, 0); from < kWords * 64; from = (from / 64 + 1) * 64) {
    const uint64_t word = bits[static_cast<std::size_t>(from / 64)] >> (from % 64);
    if (word != 0) return from + std::countr_zero(word);
  }
  return kWords * 64;
}

bool Indexed(int32_t Slot) { return gIndex.kept && gIndex.indexedNin[Slot] > 0; }

// The first of entries 1..n of the slot's list whose click is not below `click`; n + 1 if none is.
int32_t FirstEntryFrom(int32_t Slot, int32_t n, int32_t click) {
  int32_t lo = 1;
  int32_t hi = n + 1;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (TrainClick(Slot, mid) < click) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// From the slots as they are.
void OpenSharedClicks() {
  tIndex& x = gIndex;
  if (x.abandoned || x.kept) x.Clear();
  const auto clicks = static_cast<std::size_t>(Clks.Length());
  if (x.holders.size() < clicks) x.holders.resize(clicks);
  x.kept = SharedClicksIndexed = true;
  const int32_t slots = static_cast<int32_t>(std::min<int64_t>(Trains.Length() - 1, TrainSlots));
  for (int32_t s = 1; s <= slots; ++s) FollowTrainClicks(s);
}

}  // namespace

void BeginSharedClickSearch() {
  tIndex& x = gIndex;
  if (x.kept) x.Clear();
  x.kept = SharedClicksIndexed = false;
  x.searching = true;
  x.walked = 0;
}

void EndSharedClickSearch() {
  tIndex& x = gIndex;
  x.searching = false;
  if (!x.kept) return;
  for (int32_t s = 1; s <= TrainSlots; ++s)
    if (x.indexedNin[s] > 0) ForgetTrainClicks(s);
  x.shortTrains = tHolders{};
  x.kept = SharedClicksIndexed = false;
}

void AbandonSharedClicks() noexcept {
  tIndex& x = gIndex;
  x.searching = false;
  if (!x.kept) return;
  x.kept = SharedClicksIndexed = false;
  x.abandoned = true;
}

void FollowTrainClicks(int32_t Slot) {
  tIndex& x = gIndex;
  if (!x.kept) return;
  int32_t& n = x.indexedNin[Slot];
  const int32_t nin = std::max(Trains[Slot].Nin, 0);
  SetBit(x.shortTrains, Slot, nin > 0 && nin < kIndexedFrom);
  const int32_t indexed = nin < kIndexedFrom ? 0 : nin;
  for (; n > indexed; --n) x.Unlink(TrainClick(Slot, n), Slot);
  while (n < indexed) {
    ++n;
    x.Link(TrainClick(Slot, n), Slot);
  }
}

void ForgetTrainClicks(int32_t Slot) {
  tIndex& x = gIndex;
  if (!x.kept) return;
  SetBit(x.shortTrains, Slot, false);
  for (int32_t& n = x.indexedNin[Slot]; n > 0; --n) x.Unlink(TrainClick(Slot, n), Slot);
}

bool ShareAClick(int32_t A, int32_t B) {
  tIndex& x = gIndex;
  if (Indexed(A) && Indexed(B)) return x.Pair(std::min(A, B), std::max(A, B)) > 0;
  // Both lists rise: a merge walk meets a common click if there is one.
  const int32_t na = Trains[A].Nin;
  const int32_t nb = Trains[B].Nin;
  int32_t a = 1;
  int32_t b = 1;
  // The walk would step over the earlier train's clicks below the other's first one: it starts
  // where it would arrive, so that it counts the same steps.
  if (na > 0 && nb > 0) {
    const int32_t fa = TrainClick(A, 1);
    const int32_t fb = TrainClick(B, 1);
    if (fa < fb) a = FirstEntryFrom(A, na, fb);
    else if (fb < fa) b = FirstEntryFrom(B, nb, fa);
  }
  bool shared = false;
  while (a <= na && b <= nb && !shared) {
    const int32_t ca = TrainClick(A, a);
    const int32_t cb = TrainClick(B, b);
    shared = ca == cb;
    if (ca < cb) ++a;
    else if (ca > cb) ++b;
  }
  NoteSharerSteps(int64_t{a} + b);
  return shared;
}

void NoteSharerSteps(int64_t Steps) {
  tIndex& x = gIndex;
  if (!x.searching || x.kept) return;
  x.walked += Steps;
  if (x.walked > kWalkStepsFree + kWalkStepsPerClick * int64_t{CurMinute.NClks}) OpenSharedClicks();
}

bool MayShareIndexedClicks(int32_t Slot, int32_t MinNin) {
  if (!Indexed(Slot)) return true;
  const tIndex& x = gIndex;
  if (NextBit(x.partnerBits[Slot], 0) < kSlots) return true;
  return MinNin < kIndexedFrom && NextBit(x.shortTrains, 0) < kSlots;
}

int32_t NextIndexedSharer(int32_t Slot, int32_t After, int32_t MinNin) {
  if (!Indexed(Slot)) return After + 1;
  const int32_t partner = NextBit(gIndex.partnerBits[Slot], After);
  return MinNin >= kIndexedFrom ? partner : std::min(partner, NextBit(gIndex.shortTrains, After));
}

}  // namespace classifier
