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
constexpr int32_t kWords = (kSlots + 63) / 64;
using tHolders = std::array<uint64_t, kWords>;  // one bit per slot

struct tIndex {
  bool kept = false;
  bool abandoned = false;  // left with entries in it
  std::vector<tHolders> holders;  // by click number: the slots holding the click
  std::vector<int32_t> shared = std::vector<int32_t>(static_cast<std::size_t>(kSlots) * kSlots, 0);
  files::CheckedArray<int32_t, 0, TrainSlots> partners{};    // slots sharing a click with the slot
  files::CheckedArray<tHolders, 0, TrainSlots> partnerBits{};  // the same slots, one bit each
  files::CheckedArray<int32_t, 0, TrainSlots> indexedNin{};  // entries of the slot's list indexed

  int32_t& Pair(int32_t a, int32_t b) { return shared[static_cast<std::size_t>(a) * kSlots + static_cast<std::size_t>(b)]; }

  tHolders& HoldersOf(int32_t click) {
    if (click < 0 || static_cast<std::size_t>(click) >= holders.size()) files::RaiseRangeError("click of a train");
    return holders[static_cast<std::size_t>(click)];
  }

  // `step` (+1 or -1) for every pair of `slot` and another holder of the click.
  void CountPairs(const tHolders& hs, int32_t slot, int32_t step) {
    for (int32_t w = 0; w < kWords; ++w) {
      for (uint64_t bits = hs[static_cast<std::size_t>(w)]; bits != 0; bits &= bits - 1) {
        const int32_t other = w * 64 + std::countr_zero(bits);
        for (const auto& [a, b] : {std::pair{slot, other}, std::pair{other, slot}}) {
          int32_t& n = Pair(a, b);
          const bool was = n > 0;
          n += step;
          if (was == (n > 0)) continue;
          partners[a] += step;
          partnerBits[a][static_cast<std::size_t>(b / 64)] ^= uint64_t{1} << (b % 64);
        }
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
    partners.fill(0);
    partnerBits.fill(tHolders{});
    indexedNin.fill(0);
    abandoned = false;
  }
};

tIndex gIndex;

}  // namespace

void OpenSharedClicks() {
  tIndex& x = gIndex;
  if (x.abandoned || x.kept) x.Clear();
  if (x.holders.size() < static_cast<std::size_t>(Clks.Length())) x.holders.resize(static_cast<std::size_t>(Clks.Length()));
  x.kept = true;
  const int32_t slots = static_cast<int32_t>(std::min<int64_t>(Trains.Length() - 1, TrainSlots));
  for (int32_t s = 1; s <= slots; ++s) FollowTrainClicks(s);
}

void CloseSharedClicks() {
  tIndex& x = gIndex;
  if (!x.kept) return;
  for (int32_t s = 1; s <= TrainSlots; ++s) ForgetTrainClicks(s);
  x.kept = false;
}

void AbandonSharedClicks() noexcept {
  if (!gIndex.kept) return;
  gIndex.kept = false;
  gIndex.abandoned = true;
}

void FollowTrainClicks(int32_t Slot) {
  tIndex& x = gIndex;
  if (!x.kept) return;
  int32_t& n = x.indexedNin[Slot];
  const int32_t nin = std::max(Trains[Slot].Nin, 0);
  for (; n > nin; --n) x.Unlink(TrainClick(Slot, n), Slot);
  while (n < nin) {
    ++n;
    x.Link(TrainClick(Slot, n), Slot);
  }
}

void ForgetTrainClicks(int32_t Slot) {
  tIndex& x = gIndex;
  if (!x.kept) return;
  for (int32_t& n = x.indexedNin[Slot]; n > 0; --n) x.Unlink(TrainClick(Slot, n), Slot);
}

bool ShareAClick(int32_t A, int32_t B) {
  if (gIndex.kept) return gIndex.Pair(A, B) > 0;
  // Both lists rise: a merge walk meets a common click if there is one.
  const int32_t na = Trains[A].Nin;
  const int32_t nb = Trains[B].Nin;
  for (int32_t a = 1, b = 1; a <= na && b <= nb;) {
    const int32_t ca = TrainClick(A, a);
    const int32_t cb = TrainClick(B, b);
    if (ca == cb) return true;
    if (ca < cb) ++a;
    else ++b;
  }
  return false;
}

bool MayShareClicks(int32_t Slot) { return !gIndex.kept || gIndex.partners[Slot] > 0; }

int32_t NextPossibleSharer(int32_t Slot, int32_t After) {
  if (!gIndex.kept) return After + 1;
  const tHolders& bits = gIndex.partnerBits[Slot];
  for (int32_t from = std::max(After + 1, 0); from < kWords * 64; from = (from / 64 + 1) * 64) {
    const uint64_t word = bits[static_cast<std::size_t>(from / 64)] >> (from % 64);
    if (word != 0) return from + std::countr_zero(word);
  }
  return kWords * 64;
}

}  // namespace classifier
