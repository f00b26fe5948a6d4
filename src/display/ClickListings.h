#pragma once
// Listing rows of displayed clicks: the painters add one tab-separated row per click of a slot that
// asked for a listing (PasteClkData, PasteWavData) to files::ClipList, which then goes to the
// clipboard. Headers come only on an empty list (wave rows: a list of fewer than two lines), so a
// request gets one header.

#include <cstdint>

namespace display {

// One row for the current click of a Lisk slot (LK1 and LK3; LK2 slots give none).
void AddLKClickListingRow(int FN);
// One row for the current click of a Vorn slot; none while "ExpScrs" is ticked.
void AddVNClickListingRow(int FN);
// The kHz of the logged cycles of the current click, its loudest cycle under "kHz@PkAmp"; cycles
// whose period lies outside MinIPI..MaxIPI leave their cell empty.
void AddWaveDetailsRow(int FN, int32_t MinIPI, int32_t MaxIPI);
void AddWaveDetailsHeader();

}  // namespace display
