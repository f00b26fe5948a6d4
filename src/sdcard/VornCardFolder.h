#pragma once
// The card files of a Vorn logger's SD card, found in one listing of the card's folder. FAT cards
// show names in either case, so names are matched without regard to it.
//  - numbered layout: series <d>VORN<ccc>.QZE (d = 0..9, ccc = 000..999), then OVERFLOW.QZE,
//    taken as series 10;
//  - V_DATA layout (older cards): V_DATA<n>.QZE (set -1), then sets <k>_DATA<n>.QZE.
// A card holding any V_DATA<n>.QZE is read as the V_DATA layout even when numbered files are
// there too.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sdcard {

enum class tVornLayout { None, VData, Numbered };

struct tCardFileRef {
  int Number = 0;  // counter ccc (numbered) or file number n (V_DATA)
  std::filesystem::path Path;
  int64_t Size = 0;
};

struct tCardSeries {
  int Number = 0;  // series digit d (10 = OVERFLOW.QZE) or set number k (-1 for V_DATA<n>)
  std::vector<tCardFileRef> Files;  // in the order of their numbers, gaps left out
  // The number of its first file when none is missing: 0, but a logger may begin the card's first
  // series, series 0, at any counter up to 29.
  int Start = 0;
};

struct tVornCardFiles {
  tVornLayout Layout = tVornLayout::None;
  std::vector<tCardSeries> Series;  // in the order of conversion; each holds at least one file
  int64_t TotalBytes = 0;
  // The folder's name and the system's reason when it could not be listed (whole).
  std::string ListError;
};

// Every series of the card in `folder`, lowest series first, each from its lowest counter.
tVornCardFiles FindVornCardSeries(const std::filesystem::path& folder);

// The name of card file `number` of a series as the logger spells it ("0VORN007.QZE",
// "OVERFLOW.QZE", "V_DATA3.QZE", "2_DATA0.QZE").
std::string VornCardFileName(tVornLayout layout, int series, int number);

}  // namespace sdcard
