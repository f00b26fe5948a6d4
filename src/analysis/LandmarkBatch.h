#pragma once
// The landmark search run over chosen VN3 and LK3 files, each read in slot 1, its sequences listed
// in the Results memo and its marks written in place; and the display's step to the next marked
// minute of a searched file.

#include "platform/Platform.h"

namespace analysis {

// The search of the VN3 file in slot FN (the batch passes 1) and of the LK3 file in slot 1: the
// Results lines, then the marks. False when the file was not searched or its marks not written.
bool FindLandmarkSequencesVN3(int FN);
bool FindLandmarkSequencesLK3();

// "Find landmark sequences" on the Trains page: folder or file mode.
void TF_FindLandmarkSequencesBtnClick(platform::Object* Sender);

// The display pop-up's "Go to next Landmark Sequence": the slot under the right click moves on to
// the next minute whose score reaches LandmarkThreshold.
void TF_GoToNextLandmarkSequenceClick(platform::Object* Sender);

// The button on the Trains page and the pop-up item's handler.
void RegisterLandmarkBatch();

}  // namespace analysis
