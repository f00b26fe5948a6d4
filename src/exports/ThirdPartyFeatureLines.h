#pragma once
// The table of the VN3 feature export: the level of a run (the first ticked level box of the
// "Third party export" window), its header with the bin features expanded into their columns,
// the ticked features, and one line per file, minute, encounter chunk, train or click of the VN3
// file in slot 1. Lines start with the species label of SpStrEdit and go to EmitExportLine.
//
// Two orders meet here: the columns of a line follow the level's check list, while a ticked
// caption becomes its feature number by its place in ColumnList (FeatureColumnOrder), which is how
// the writers choose a value.
//
//   if (BuildFeatureHeader()) { BuildColumnList(ColumnList); EmitExportLine(HeaderLine);
//                               ...open the file in slot 1...; ExportOneVN3File(0); }

#include <cstdint>
#include <string>
#include <vector>

#include "exports/ThirdPartyFeatureLevels.h"

namespace exports {

// The clipboard takes at most this many lines, the header included.
inline constexpr int kClipboardLineLimit = 10'000;
inline constexpr const char* kClipboardFull = "Max lines for Clipboard met";
inline constexpr const char* kUserHalted = "User halted the process.";

// The run's level, header, ticked captions (in list order, unexpanded) and the level's captions in
// feature-number order. Built at the start of a run, cleared at its end.
inline TFeatureLevel CurrentLevel = FeatureLevels[flFile];
inline std::vector<std::string> SelectedFeatures;
inline std::string HeaderLine;
inline std::vector<std::string> ColumnList;

// The level of CurrentLevel.
tFeatureLevelIndex CurrentLevelIndex();

// Sets CurrentLevel from the level boxes, MaxGapInEnc and MaxMinsEnc from their edits (refused
// with a message naming the edit), and SelectedFeatures and HeaderLine from the current level's
// list only: ticks left in another list would give columns without values. Logs the line kind in
// the third party memo. False when nothing is ticked or the encounter settings are refused.
bool BuildFeatureHeader();
// The current level's captions in feature-number order.
void BuildColumnList(std::vector<std::string>& list);

// Exports the VN3 file in slot 1 at CurrentLevel. Pumps messages after each minute or chunk;
// the Stop button and the main window's stop end it there.
void ExportOneVN3File(int32_t fileIndex);

void WriteFileFeatureLine();
void WriteMinuteFeatureLine();
void WriteEncounterFeatureLine(int32_t i);
void WriteTrainFeatureLine(int32_t i, int32_t j);
// The click lines of chunk i: slot 1 stands at the start of the chunk's first minute and TrnList
// holds the chunk's trains.
void WriteClickFeatureLines(int32_t fileIndex, int32_t i);

// The time since the click of the line before (whichever train it belonged to), for the second
// and later clicks of a train; 0 otherwise. 64-bit: a chunk may span many minutes.
int64_t ClickInterval(int32_t inTrn, int32_t prevMin, int32_t prev5us, int32_t time, int32_t minute);

}  // namespace exports
