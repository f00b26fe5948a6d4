#pragma once
// Edits run over many chosen files, each opened in turn into slot 1: the auto-crop of the first
// and last files of a logger's series at midnight, clearing train marks, sightings written into
// the minute records, site codes written into the headers; with them the series-name helpers, the
// file choice of a batch and two small handlers of the Read SD page and the display's menu. Every
// batch runs in the long-job frame and stops between files.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Core.h"

namespace files {

// ---- Choosing the files of a batch

// How a batch chooses its files: with "search directories" ticked and the question answered Yes
// (where folders are allowed; each of the two may be left out), a folder and the files of the
// accepted types in it and its sub-folders; otherwise the open dialog with several files allowed.
// The texts say what is missing when nothing was chosen.
struct tBatchChoice {
  std::vector<std::string> Types{};
  std::string FolderCaption{};
  std::string NoFolderText{};
  int NoFolderMs = 2000;
  int FilterIndex = 1;
  std::string Title{};
  std::string NoFilesText = "No Files selected";
  int NoFilesMs = 2000;
  bool FoldersAllowed = true;  // false: the open dialog only
  // The question that leads to the folder dialog; empty: none is asked.
  std::string FolderQuestion = "Do you wish to select all files in a directory and its sub-directories?";
  // Whether "search directories" must be ticked for the folder dialog (false: the question alone decides).
  bool BoxDecides = true;
};
// The chosen files, empty (after the notice) when there are none.
std::vector<std::string> ChooseFilesForBatch(const tBatchChoice& choice);

// ---- Series names: a logger's files are named <prefix>file<number>.<ext>, numbers below 10
// written with or without a leading "0", up to 99.

// Whether the name has a number after its last "file".
bool SeriesNumberFound(const std::string& Name);
// The next (previous) file of Name's series when it exists (in any letter case), else "". The next
// of a name without a number says so in a message.
std::string TF_GetNextFileName(const std::string& Name);
std::string TF_GetPrevFileName(const std::string& Name);

// Whether the 60 minutes from m forward (FirstHourAllOn) or back (LastHourAllOn) all have their
// logger ON (bit 0 of the minute record's flags), inside slot 1's logged span.
bool FirstHourAllOn(int32_t m);
bool LastHourAllOn(int32_t m);

// "Crop": cropped copies of chosen VN1 and LK1 files, the first of a series from its first
// midnight, the last up to its last midnight, each at a day whose hour there is all ON.
void TF_AutoCropBtnClick(platform::Object* Sender);

// "Clear marks from batch": the train marks of chosen train files are cleared.
void TF_ClearMarksFromBatchBtnClick(platform::Object* Sender);
void TF_ClearMarksFromBatch();

// ---- Sightings

struct tSighting {
  int32_t Minute = 0;
  uint8_t Code = 0;
};
// What the Results memo holds for the sightings run: sighting lines (minute in characters 1..8,
// code in 10..12) up to a line after "9" or a minute below 1, then species names, name k at byte
// 8k of an 80-byte block (a longer name runs on into the next one's place).
struct tSightingsMemo {
  std::vector<tSighting> Sightings;
  bool HasNames = false;
  std::array<uint8_t, 80> NameBlock{};
};
// The memo's lines parsed; nothing, with `error` naming the line, when a sighting line does not
// hold whole numbers, a code is above 255, or two lines or more hold no sighting at all.
std::optional<tSightingsMemo> ParseSightingsMemo(const std::vector<std::string>& lines, std::string& error);

// "Add sightings to files": every minute's annotation of each chosen file cleared, then the
// sightings of the Results memo written in and the species names into the header.
void TF_AddSightingsDataBtnClick(platform::Object* Sender);

// "Change site codes": the Read SD page's site code into the headers of chosen files.
void TF_SiteCodeUpdateBtnClick(platform::Object* Sender);
// Change handler of GMTEdit and SiteCodeEdit: a GMT text that is not a non-zero integer becomes "0".
void TF_GMTEditChange(platform::Object* Sender);
// The display menu's "Adjust Y scales": the "Navigation" page, and the menu shown or hidden.
void TF_AdjustYscales1Click(platform::Object* Sender);

}  // namespace files
