#pragma once
// The species table (names of the 256 species and class codes of train files and minute
// annotations) and the encounter-species slots behind the species boxes of the main window.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/CheckedArray.h"
#include "files/SlotTypes.h"

namespace files {

// Name of each code 0..255; codes without a name give an empty text.
extern const CheckedArray<std::string_view, 0, 255> SpeciesNames;

// Names of the species classes spHP .. spPossSON, as the listings write them.
inline constexpr std::array<std::string_view, 5> SpClassNames = {"NBHF", "OtherCet", "Unclassed", "Sonar", "SonarRisk"};

struct tLocalSpRec {
  uint8_t EncSpByte = 0;  // species code; 0 = slot free
  platform::Color Colour;
  CheckedArray<bool, 1, 6> SpUsedByFile{};  // SpUsedByFile[FN]: the file in slot FN uses it
  std::string LocalSpStr;                   // name taken from the file or a settings file

  bool operator==(const tLocalSpRec&) const = default;
};

// Entry 0 is the fixed "unclassed" record (code 0, white, used by every file); 1..6 are the six
// encounter-species slots bound to Sp1Box..Sp6Box.
inline CheckedArray<tLocalSpRec, 0, 6> LocalSp;

// Start state: entries 1..6 free, entry 0 the unclassed record.
void InitLocalSp();

}  // namespace files
