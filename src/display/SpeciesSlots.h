#pragma once
// The six encounter-species slots (files::LocalSp 1..6) behind Sp1Box..Sp6Box: a train file, a
// settings file or an import registers the species it uses; a slot that no open file uses any
// more is freed.

#include "platform/Platform.h"

#include <string>

namespace display {

// File slot FN (1..6) uses species Code (0..255) named Name. A code already held under the same
// name (compared without blanks and control characters at the ends) is marked as used by FN; under
// another name the user is told and the pair takes a slot of its own. With all six slots taken,
// slots no file uses are freed first; a species that still finds no slot is dropped (reported in
// admin mode only).
void RegisterEncounterSpecies(int FN, int Code, const std::string& Name);
// Clears every slot that no file uses; true when it cleared one (a free slot counts as cleared).
bool FreeUnusedSpeciesSlots();
// Slot k (1..6) free again, its box unticked (its handler runs), empty and disabled.
void ClearSpeciesSlot(int k);
// "refresh": frees the species that no open file uses.
void TF_RefreshSpListLblClick(platform::Object* Sender);

}  // namespace display
