/*
 * Manages six encounter-species slots, LocalSp[1..6], each shown by the check box of the same
 * index in EncSpBoxes. RegisterEncounterSpecies matches a code and name against the held slots or
 * fills the first free slot. When all slots are taken, it retries once FreeUnusedSpeciesSlots has
 * freed slots whose SpUsedByFile flags are all false. RelabelSpeciesBoxes then rebuilds every
 * box's caption, hint, enabled state and slot colour from the slots. Index 0 of both arrays is
 * never touched here.
 */
#include "display/SpeciesSlots.h"

#include "display/Colours.h"
#include "display/State.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"

#include <string_view>

namespace display {

using files::LocalSp;

namespace {

// First code of the user classes "U0:".."U9:", whose boxes show the class before the user's name.
constexpr int kFirstUserClass = 246;

std::string_view TrimmedName(std::string_view s) {
  // Any byte up to a space counts as blank. The cast keeps bytes of 128 and above from reading as
  // negative and being trimmed.
  auto blankOrControl = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!s.empty() && blankOrControl(s.front())) s.remove_prefix(1);
  while (!s.empty() && blankOrControl(s.back())) s.remove_suffix(1);
  return s;
}

void RelabelSpeciesBoxes(int FN) {
  for (int k = 1; k <= 6; ++k) {
    files::tLocalSpRec& slot = LocalSp[k];
    platform::CheckBox& box = *EncSpBoxes[k];
    // An EncSpByte of 0 marks a free slot; its name is cleared too.
    if (slot.EncSpByte == 0) {
      slot.LocalSpStr.clear();
      box.SetCaption("");
      box.SetHint("");
      box.SetEnabled(false);
      continue;
    }
    // Codes 246 and up put the SpeciesNames entry and a space before the name; lower codes show
    // the name alone.
    box.SetCaption(slot.EncSpByte < kFirstUserClass
                       ? slot.LocalSpStr
                       : std::string(files::SpeciesNames[slot.EncSpByte]) + " " + slot.LocalSpStr);
    box.SetHint(slot.LocalSpStr + " as identified by an encounter classifier, which, for File" + std::to_string(FN) +
                " was " + files::Fs[FN].EncounterClassifierName);
    box.SetEnabled(true);
    // Slots 1..6 take SpeciesColours 23..28.
    slot.Colour = SpeciesColours[22 + k];
  }
}

int FirstFreeSlot() {
  for (int k = 1; k <= 6; ++k)
    if (LocalSp[k].EncSpByte == 0) return k;
  return 0;
}

}  // namespace

void RegisterEncounterSpecies(int FN, int Code, const std::string& Name) {
  // Code 0 marks a free slot, so it is never registered.
  if (Code == 0) return;
  for (int k = 1; k <= 6; ++k) {
    files::tLocalSpRec& slot = LocalSp[k];
    if (slot.EncSpByte != Code) continue;
    if (TrimmedName(Name) == TrimmedName(slot.LocalSpStr)) {
      slot.SpUsedByFile[FN] = true;
      return;
    }
    // After a name clash the loop goes on, so a later slot holding the code under the same name is
    // still found. If none is, the code takes a further slot.
    files::ShowTimedMessage(10000, "Species code " + std::to_string(Code) + " (" + Name +
                                       ") is already registered with a different species name (" + slot.LocalSpStr +
                                       ")");
  }
  if (const int k = FirstFreeSlot(); k != 0) {
    EncSpBoxes[k]->SetEnabled(true);
    LocalSp[k].EncSpByte = static_cast<uint8_t>(Code);
    LocalSp[k].LocalSpStr = Name;
    LocalSp[k].SpUsedByFile[FN] = true;
  } else if (FreeUnusedSpeciesSlots()) {
    RegisterEncounterSpecies(FN, Code, Name);
  } else if (files::AdminMode) {
    // Outside admin mode the species is dropped silently; its trains count as unclassed.
    files::ShowTimedMessage(10000, "This version of Vorn.exe cannot handle more than 6 species from encounter classifiers");
    files::AddDataMemoLine(
        "Failed to add new encounter-defined species: this version of Vorn.exe cannot handle more than 6 species from "
        "encounter classifiers");
  }
  // Runs on every path for a non-zero code, including a dropped species.
  RelabelSpeciesBoxes(FN);
}

bool FreeUnusedSpeciesSlots() {
  bool cleared = false;
  for (int k = 1; k <= 6; ++k) {
    bool used = false;
    // A slot counts as used when any file slot 1..MaxFileSlots flags it. Free slots are cleared
    // too, so any free slot makes the result true.
    for (int FN = 1; FN <= files::MaxFileSlots; ++FN) used = used || LocalSp[k].SpUsedByFile[FN];
    if (!used) {
      ClearSpeciesSlot(k);
      cleared = true;
    }
  }
  return cleared;
}

void ClearSpeciesSlot(int k) {
  LocalSp[k] = files::tLocalSpRec{};
  platform::CheckBox& box = *EncSpBoxes.at(k);
  box.SetChecked(false);
  box.SetCaption("");
  box.SetEnabled(false);
}

// The result is not used here.
void TF_RefreshSpListLblClick(platform::Object*) { FreeUnusedSpeciesSlots(); }

}  // namespace display
