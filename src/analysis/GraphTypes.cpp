/*
 * Turns a graph-type box's choice into the type a slot draws, and gives each type's title, whether
 * its click-rate bins are log, and the read-out under the pointer.
 */
#include "analysis/GraphTypes.h"

#include "files/LookupTables.h"

#include <algorithm>

namespace analysis {

int EffectiveGraphType(int chosen, int FN, bool vorn) {
  if (chosen < 0 || chosen >= kGraphTypeCount) return 0;
  if (chosen == kIpiTrendType && (FN > 4 || !vorn)) return 0;
  return chosen;
}

std::string GraphTitle(int type, bool vorn) {
  if (type == 4 && !vorn) return "(Lisk) click envelope value";
  return GraphTitles[static_cast<size_t>(std::clamp(type, 0, kGraphTypeCount - 1))];
}

bool PrfBinsAreLog(files::TFileType type) { return type == files::ftLK3 || type == files::ftVN3; }

std::string GraphReadoutText(int type, bool vorn, bool logPrfBins, int32_t dx) {
  // A pointer left of the display reads as bin 0.
  dx = std::max(0, dx);
  int32_t value = dx / 4;
  if (type == 1) {
    // Two pixels a bin for types 1 and 3, four for the rest; capped at 255 to stay inside
    // InvLogAmp, so dx 600 reads bin 255.
    const int32_t bin = std::min(255, dx / 2);
    value = logPrfBins ? files::InvLogAmp[bin] : bin;
  } else if (type == 3) {
    value = dx / 2;
  } else if (type == 21) {
    return "";
  }
  return " " + std::to_string(value) + " " + GraphTitle(type, vorn) + " ";
}

}  // namespace analysis
