#pragma once
// The 24 graph types of the graph-type boxes GraphComboBox1 .. 6 (the item index is the type):
// their item texts, titles, last bins and the x offset of their texts, and which type a slot
// really gets.

#include "files/SlotTypes.h"

#include <array>
#include <cstdint>
#include <string>

namespace analysis {

inline constexpr int kGraphTypeCount = 24;

// Types 10..15 are diel graphs, 22 the IPI-trend profile, the others distributions of one value.
inline constexpr int kFirstDielType = 10;
inline constexpr int kLastDielType = 15;
inline constexpr int kIpiTrendType = 22;
constexpr bool IsDielType(int type) { return type >= kFirstDielType && type <= kLastDielType; }

struct tGraphTypeRow {
  const char* Item;
  int32_t LastBin;  // bins run 0..LastBin (0 for the diel types, which have their own)
  int32_t XOffset;  // pixels right of the display's left edge at which the texts start
};

inline constexpr std::array<tGraphTypeRow, kGraphTypeCount> kGraphTypes = {{
    {"kHz", 255, 600},
    {"Clicks/s (PRF) ", 255, 300},
    {"Duration (N of cycles)", 255, 300},
    {"SPL (sound pressure level)", 700, 400},
    {"Wavenumber of peak (Pk@)", 16, 300},
    {"Bandwidth", 32, 300},
    {"Terminal kHz", 255, 10},
    {"Cluster size", 255, 300},
    {"kHz profile", 4, 300},
    {"NBHF index", 255, 300},
    {"Diel: N of clicks", 0, 0},
    {"Diel: kHz ", 0, 0},
    {"Diel: Train clicks/s ", 0, 0},
    {"Diel: Duration (N of cycles)", 0, 0},
    {"Diel: SPL (sound pressure level)", 0, 0},
    {"Diel: Av Train Duration", 0, 0},
    {"N of clicks in Train", 255, 300},
    {"KHZ.IPI prior", 255, 10},
    {"KHZ.IPI minus1", 255, 10},
    {"KHZ.IPI pk", 255, 10},
    {"KHZ.IPI plus1", 255, 10},
    {"KHZ.IPI plus2", 255, 10},
    {"IPItrends", 255, 10},
    {"auto-correlation PRF", 255, 10},
}};

// The axis title of each type, also the progress caption and the Results header.
inline constexpr std::array<const char*, kGraphTypeCount> GraphTitles = {
    "kHz",
    "Clicks/s (PRF)",
    "Duration (N of cycles)",
    "SPL (sound pressure level)",
    "Wavenumber of peak (Pk@)",
    "Bandwidth",
    "Terminal kHz",
    "Multipath Cluster size",
    "Click Frequency profile",
    "NBHF index",
    "Diel: N of clicks",
    "Diel: kHz",
    "Diel: Train clicks/s",
    "Diel: Duration (N of cycles)",
    "Diel: SPL (sound pressure level)",
    "Diel: Av Train Duration ms",
    "N of clicks in Train",
    "KHZ before",
    "KHZ.IPI minus1",
    "KHZ.IPI pk",
    "KHZ.IPI plus1",
    "KHZ.IPI plus2",
    "IPItrendsByKHZ",
    "Auto-correlation PRF",
};

// The type each slot's box starts with: kHz, duration, kHz, click rate, diel clicks, duration.
inline constexpr std::array<int, 7> kDefaultGraphTypes = {0, 0, 2, 0, 1, 10, 2};

// The type slot FN draws for the type chosen in its box: the IPI-trend profile needs the peak
// and neighbouring periods of a current-generation file in slots 1 to 4, and is a kHz
// distribution elsewhere. An index outside the list counts as kHz.
int EffectiveGraphType(int chosen, int FN, bool vorn);

// The title of a type on a file of either generation.
std::string GraphTitle(int type, bool vorn);

// Click rates of train files are stored per train and binned on the log scale; raw files bin the
// rate between successive clicks linearly.
bool PrfBinsAreLog(files::TFileType type);

// The pointer read-out over a graph, dx pixels right of the display's left edge: the bin under
// the pointer and the graph's title; empty for type 21.
std::string GraphReadoutText(int type, bool vorn, bool logPrfBins, int32_t dx);

}  // namespace analysis
