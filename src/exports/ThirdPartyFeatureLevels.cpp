/*
 * Holds the five levels' feature tables and turns each into two caption orders at compile time:
 * the list order the window's check lists show, and the feature-number order the line writers
 * index by. Each table row pairs a caption with its feature number. ListOrder copies the captions
 * as written, and NumberOrder puts each caption at its number. Orders picks a level's pair, and
 * the two public functions each hand out one half of it. Both are spans over arrays with static
 * storage, so they stay valid for the whole run.
 */
#include "exports/ThirdPartyFeatureLevels.h"

namespace exports {

namespace {

// A feature of a level: its caption, in list order, with its feature number, its place in the
// level's feature-number order (a fixed order of its own, by which the line writers choose the
// values).
struct tFeature {
  std::string_view Caption;
  size_t Number;
};

// Example: "File N warnings" is eleventh in list order but has number 25, so
// FeatureColumnOrder(flFile)[25] is that caption. The file level's value writer at index 25 writes
// NofWarnings for it.
constexpr tFeature kFile[] = {
    {"File ID", 0}, {"YEB ID", 1}, {"File name", 2}, {"File site code", 3}, {"YEB latitude", 4},
    {"YEB longitude", 5}, {"YEB depth", 6}, {"YEB water depth", 7}, {"YEB av angle", 8}, {"YEB av deg c", 9},
    {"File N warnings", 25}, {"File start min", 10}, {"File end min", 11}, {"File N logged mins", 12},
    {"File N sonar mins", 13}, {"File N clicks in VN1", 24}, {"File N NBHF clicks", 20}, {"File N dol clicks", 21},
    {"File N sonar clicks", 22}, {"File N other clicks", 23}, {"File N trains", 27}, {"File N dol trains", 17},
    {"File N NBHF trains", 16}, {"File N sonar trains", 18}, {"File N other trains", 19},
    {"File N encounters", 26}, {"File sediment noise fraction", 14}, {"File N landmarks", 15}};

constexpr tFeature kMinute[] = {
    {"File ID", 0}, {"Min N", 1}, {"Min YEB angle", 2}, {"Min temp deg C", 3}, {"Min N clicks", 4},
    {"Min N NBHF clicks", 15}, {"Min N dol clicks", 16}, {"Min N sonar clicks", 17}, {"Min N other clicks", 18},
    {"Min N trains", 10}, {"Min N NBHF trains", 11}, {"Min N dol trains", 12}, {"Min N sonar trains", 13},
    {"Min N other trains", 14}, {"Min kHz bins", 5}, {"Min N cycles bins", 6}, {"Min sea sonar 1kHz", 7},
    {"Min sea sonar 2kHz", 8}, {"Min WUTs risk", 9}};

// "Enc chunk N" (21) and "Enc PRF bins" (7) are single captions here, but their header columns
// expand: two for the chunk number, nine for the PRF bins.
constexpr tFeature kEncounter[] = {
    {"File ID", 0}, {"Enc ID", 1}, {"Enc start min", 2}, {"Enc start 5us", 18}, {"Enc end min", 3},
    {"Enc end 5us", 19}, {"Enc length 5us", 20}, {"Enc chunk N", 21}, {"Enc N clicks", 5},
    {"Enc N NBHF clicks", 14}, {"Enc N dol clicks", 15}, {"Enc N sonar clicks", 16}, {"Enc N other clicks", 17},
    {"Enc N trains", 4}, {"Enc N NBHF trains", 10}, {"Enc N dol trains", 11}, {"Enc N sonar trains", 12},
    {"Enc N other trains", 13}, {"Enc N PRF", 6}, {"Enc PRF bins", 7}, {"Enc amp start", 22}, {"Enc amp end", 23},
    {"Enc amp direction", 28}, {"Enc amp mean", 27}, {"Enc amp min", 24}, {"Enc amp max", 25},
    {"Enc amp range", 26}, {"Enc kHz bins", 8}, {"Enc N cycles bins", 9}};

constexpr tFeature kTrain[] = {
    {"File ID", 0}, {"Enc ID", 1}, {"Trn ID", 2}, {"Trn min", 3}, {"Trn start 5us", 4}, {"Trn end 5us", 17},
    {"Trn length 5us", 18}, {"Trn N clicks", 5}, {"Trn N weak clicks", 6}, {"Trn N loud clicks", 7},
    {"Trn amp start", 21}, {"Trn amp end", 22}, {"Trn amp direction", 27}, {"Trn amp mean", 26},
    {"Trn amp min", 23}, {"Trn amp max", 24}, {"Trn amp range", 25}, {"Trn mean kHz", 14},
    {"Trn mean weak kHz", 15}, {"Trn mean loud kHz", 16}, {"Trn kHz bins", 8}, {"Trn kHz bins weak", 10},
    {"Trn kHz bins loud", 9}, {"Trn kHz bins trend", 11}, {"Trn N cycles bins", 12}, {"Trn TNv1 class", 13},
    {"Trn TNv1 quality", 19}, {"Trn Fragment", 20}};

// Numbers 0 to 31 for 32 captions. "File ID", "Enc ID" and "Trn ID" also appear in other levels'
// tables, so a caption is unique only within its level.
constexpr tFeature kClick[] = {
    {"File ID", 0}, {"Enc ID", 1}, {"Trn ID", 2}, {"Clk N in enc", 3}, {"Clk N in trn", 29}, {"Clk start min", 24},
    {"Clk start 5us", 4}, {"Clk proportion of enc", 26}, {"Clk proportion of trn", 28}, {"Clk max peak linear", 6},
    {"Clk peak-1", 7}, {"Clk peak", 8}, {"Clk peak+1", 9}, {"Clk amp reversals", 10}, {"Clk N cycles", 11},
    {"Clk peak kHz", 12}, {"Clk end kHz", 13}, {"Clk IPI range", 14}, {"Clk clstr Fmax", 15},
    {"Clk clstr Fmin", 16}, {"Clk IPI before", 17}, {"Clk IPI max-1", 18}, {"Clk IPI max", 19},
    {"Clk IPI max+1", 20}, {"Clk IPI max+2", 21}, {"Clk NBHF index", 22}, {"Clk BW", 23},
    {"Clk amp % of train max amp", 27}, {"Clk ICI", 5}, {"Clk ICI smoothed", 30}, {"Clk ICI slope", 31},
    {"Clk TNv1 class", 25}};

// Captions in the order written, which is the check list's order and so the order of the table's
// columns.
template <size_t N>
constexpr std::array<std::string_view, N> ListOrder(const tFeature (&features)[N]) {
  std::array<std::string_view, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = features[i].Caption;
  return out;
}

// The captions in feature-number order; the numbers must be each of 0 .. N-1 once.
template <size_t N>
constexpr std::array<std::string_view, N> NumberOrder(const tFeature (&features)[N]) {
  // Every slot starts empty, so a slot already filled when a feature reaches it means a second
  // feature with that number.
  std::array<std::string_view, N> out{};
  for (const tFeature& f : features) {
    // A throw cannot be evaluated in a constant expression, so a bad table stops the build at the
    // constexpr variables below rather than at run time. N distinct numbers all below N fill every
    // slot exactly once.
    if (f.Number >= N || !out[f.Number].empty()) throw "a feature number is out of range or used twice";
    out[f.Number] = f.Caption;
  }
  return out;
}

// One level's two orders as views over the same captions; both spans have the level's feature
// count.
struct tLevelOrders {
  std::span<const std::string_view> List, Numbers;
};

// Being constexpr forces ListOrder and NumberOrder to run at compile time, which is where
// NumberOrder's check takes effect.
constexpr auto kFileList = ListOrder(kFile), kFileNumbers = NumberOrder(kFile);
constexpr auto kMinuteList = ListOrder(kMinute), kMinuteNumbers = NumberOrder(kMinute);
constexpr auto kEncounterList = ListOrder(kEncounter), kEncounterNumbers = NumberOrder(kEncounter);
constexpr auto kTrainList = ListOrder(kTrain), kTrainNumbers = NumberOrder(kTrain);
constexpr auto kClickList = ListOrder(kClick), kClickNumbers = NumberOrder(kClick);

tLevelOrders Orders(tFeatureLevelIndex level) {
  switch (level) {
    case flFile: return {kFileList, kFileNumbers};
    case flMinute: return {kMinuteList, kMinuteNumbers};
    case flEncounter: return {kEncounterList, kEncounterNumbers};
    case flTrain: return {kTrainList, kTrainNumbers};
    case flClick: return {kClickList, kClickNumbers};
    // An index outside the five levels, such as kFeatureLevelCount, gets two empty spans.
    default: return {};
  }
}

}  // namespace

// List order: the order of the check list's items.
std::span<const std::string_view> FeatureCaptions(tFeatureLevelIndex level) { return Orders(level).List; }

// Feature-number order: a caption's index here is its feature number.
std::span<const std::string_view> FeatureColumnOrder(tFeatureLevelIndex level) { return Orders(level).Numbers; }

}  // namespace exports
