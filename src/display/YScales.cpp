/*
 * Keeps six Y scales in step with their edits. Each scale is BandHeight divided by the whole
 * number its edit holds, and a table ties each edit's name to its scale, its fallback and its
 * design number. The change handlers and RecomputeYScales recompute a scale and flag the scales
 * for redrawing. The F5/F6 steps pick the edit of the band under the pointer and write a halved or
 * doubled number into it.
 */
#include "display/YScales.h"

#include "display/Bands.h"
#include "display/Navigation.h"
#include "display/State.h"
#include "files/FileSlot.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

namespace display {

using platform::Edit;

namespace {

// Fallback and Design differ for the cycle and interval edits (20 against 32, 2048 against 2148).
// An unreadable text there therefore scales differently from the design text.
struct tScaleEdit {
  const char* Name;
  int32_t Fallback;  // for a text that is not a whole number
  double* Scale;
  int32_t Design;  // the number of its design text
};

// The amplitude edit falls back to its design text: its scale is read in every frame redraw.
constexpr tScaleEdit kScaleEdits[] = {
    {"CountYscaleMaxEdit", 200, &CountScale, 200}, {"NcycYscaleMaxEdit", 20, &NcycScale, 32},
    {"PRFYscaleMaxEdit", 100, &PRFScale, 100},     {"ICIYscaleMaxEdit", 2048, &ICIScale, 2148},
    {"SPLYscaleMaxEdit", 256, &SPLScale, 256},     {"KHZYscaleMaxEdit", 150, &KHZScale, 150},
};

const tScaleEdit& SpecOf(std::string_view name) {
  for (const tScaleEdit& s : kScaleEdits)
    if (name == s.Name) return s;
  // An edit name outside the table throws rather than yielding a scale.
  throw std::logic_error("No Y scale for " + std::string(name));
}
const tScaleEdit& SpecOf(const Edit& edit) { return SpecOf(edit.Name()); }

void Recompute(const char* name) {
  // YScaleMax is at least 1, so the division is never by zero. With BandHeight 100, a text of
  // "200" gives 0.5 pixel per unit and "0" gives 100.
  const Edit& edit = Ctl<Edit>(name);
  *SpecOf(edit).Scale = static_cast<double>(BandHeight) / YScaleMax(edit);
  files::ScalesNeedRedraw = true;
}

// The edit whose scale a band of type T uses at click units; none for battery bands.
const char* ClickUnitEditOf(files::TYaxisType T) {
  switch (T) {
    case files::tyNcyc: case files::tyNBHFi: case files::tyWUTSrisk: case files::tyClstrN: case files::tySpClass:
      return "NcycYscaleMaxEdit";
    case files::tyBW: case files::tyMaxPk: case files::tyAmpProfile: case files::tyQClass: return "SPLYscaleMaxEdit";
    case files::tyICIs: return "ICIYscaleMaxEdit";
    case files::tyPRFs: return "PRFYscaleMaxEdit";
    case files::tyAvFreq: case files::tyFreqProfile: return "KHZYscaleMaxEdit";
    case files::tyBatteryVoltage: return nullptr;
  }
  return nullptr;
}

// The edit's whole number for a keyboard step; nothing when it holds none.
bool EditNumber(const Edit& edit, int32_t& n) { return files::TryStrToInt(edit.Text(), n); }

void SetNumber(Edit& edit, int64_t n) { edit.SetText(std::to_string(n)); }

// For example, 60,000,000 becomes 99,999,999, not 120,000,000.
int64_t Doubled(int64_t n) { return std::min<int64_t>(kMaxYScaleValue, n * 2); }

void RedrawScreen() {
  ShowScreenAt(DisplayLeft, 2);
}

}  // namespace

int32_t DesignYScaleMax(files::TYaxisType T) {
  const char* name = ClickUnitEditOf(T);
  return name ? SpecOf(name).Design : 0;
}

int32_t DesignYScaleMax(std::string_view EditName) { return SpecOf(EditName).Design; }

int32_t YScaleMax(const Edit& edit) { return std::max(1, files::StrToIntDef(edit.Text(), SpecOf(edit).Fallback)); }

void TF_CountYscaleMaxEditChange(platform::Object*) { Recompute("CountYscaleMaxEdit"); }
void TF_NcycYscaleMaxEditChange(platform::Object*) { Recompute("NcycYscaleMaxEdit"); }
void TF_PRFYscaleMaxEditChange(platform::Object*) { Recompute("PRFYscaleMaxEdit"); }
void TF_ICIYscaleMaxEditChange(platform::Object*) { Recompute("ICIYscaleMaxEdit"); }
void TF_SPLYscaleMaxEditChange(platform::Object*) { Recompute("SPLYscaleMaxEdit"); }
void TF_KHZYscaleMaxEditChange(platform::Object*) { Recompute("KHZYscaleMaxEdit"); }

void TF_SPLYscaleMaxEditClick(platform::Object*) {
  Edit& edit = Ctl<Edit>("SPLYscaleMaxEdit");
  // A text that is not a whole number counts as 1 here, so it becomes "2".
  SetNumber(edit, Doubled(files::StrToIntDef(edit.Text(), 1)));
}

void RecomputeYScales() {
  TF_CountYscaleMaxEditChange(F);
  TF_PRFYscaleMaxEditChange(F);
  TF_ICIYscaleMaxEditChange(F);
  TF_SPLYscaleMaxEditChange(F);
  TF_KHZYscaleMaxEditChange(F);
  TF_NcycYscaleMaxEditChange(F);
}

void HalveYScaleMax() {
  if (PointerSlot == 0) return;
  int32_t n = 0;
  if (!IsClickUnit(DisplayTimeUnit)) {
    Edit& count = Ctl<Edit>("CountYscaleMaxEdit");
    // At minute units every band uses the count scale. Its floor is 2, and no redraw is started
    // here.
    if (EditNumber(count, n)) SetNumber(count, std::max(2, n / 2));
    return;
  }
  const char* name = ClickUnitEditOf(files::Fs[PointerSlot].FileYaxisType);
  if (!name) return;
  Edit& edit = Ctl<Edit>(name);
  if (!EditNumber(edit, n)) return;
  // The interval edit may go down to 2 and the others to 8, so 10 halves to 8, not 5.
  SetNumber(edit, std::max(edit.Name() == "ICIYscaleMaxEdit" ? 2 : 8, n / 2));
  RedrawScreen();
}

void DoubleYScaleMax() {
  if (PointerSlot == 0) return;
  int32_t n = 0;
  if (!IsClickUnit(DisplayTimeUnit)) {
    const files::TFileType type = files::Fs[PointerSlot].FileType;
    if (type == files::ftLK1 || type == files::ftVN1) {
      // For these two file types the raw-file count divisor doubles instead of the count edit.
      // Doubled(0) is 0, so the max keeps the divisor at least 1.
      RawFileCountDivisor = static_cast<int32_t>(std::max<int64_t>(1, Doubled(RawFileCountDivisor)));
      return;
    }
    Edit& count = Ctl<Edit>("CountYscaleMaxEdit");
    if (EditNumber(count, n)) SetNumber(count, Doubled(n));
    return;
  }
  const char* name = ClickUnitEditOf(files::Fs[PointerSlot].FileYaxisType);
  if (!name) return;
  Edit& edit = Ctl<Edit>(name);
  if (!EditNumber(edit, n)) return;
  // The floor of 8 lifts small numbers at once: 3 becomes 8 rather than 6.
  SetNumber(edit, std::max<int64_t>(8, Doubled(n)));
  RedrawScreen();
}

}  // namespace display
