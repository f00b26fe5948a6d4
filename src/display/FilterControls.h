#pragma once
// The filters of the main window: the click, train and minute filter edits, the quality,
// species, encounter-species, mark, social and "ignore all filters" selections, their handlers and
// cascades, and the buttons that clear filters or preset them. Every value and tick goes into
// files::Filters, which the readers test; the description texts are FilterTexts.h.

#include "platform/Platform.h"

namespace display {

// Builds the filter controls: the selections on the control panel, the filter edits, minute
// filters and clear buttons on the "Files" page, the description labels in the status panel and
// on the Export and Analysis pages, the tidal offset on the "Display" page.
void BuildFilterControls(platform::Form& f);

// Copies the tick of every filter box into files::Filters. Each box handler starts with it, so
// that the readers see what the boxes show whoever changed them.
void TakeFilterBoxes();

// Filter edits: each edit's change handler stores its value into files::Filters and rebuilds the
// texts; its double-click handler restores the no-filter text.
void TF_RemoveClickFiltersBtnClick(platform::Object* Sender);
void TF_RemoveTrainFiltersBtnClick(platform::Object* Sender);
void TF_ClearAllFiltersBtnClick(platform::Object* Sender);
void TF_FilterForFishTagsBtnClick(platform::Object* Sender);
void TF_ViewMoreFiltersBtnClick(platform::Object* Sender);
void TF_TidalOffsetEditChange(platform::Object* Sender);
// An edit of the filter table with its design text and both handlers bound.
platform::Edit* PutFilterEdit(platform::Control& parent, const char* name, int left, int top, int width);

// Quality and species boxes.
void TF_qHiBoxClick(platform::Object* Sender);  // qHiBox, QLoBox, DoubtfulBox, VdoubtfulBox
void TF_AllQClassClick(platform::Object* Sender);
void TF_NBHFboxClick(platform::Object* Sender);
void TF_OtherCetBoxClick(platform::Object* Sender);
void TF_SonarBoxClick(platform::Object* Sender);
void TF_UnclassedSpBoxClick(platform::Object* Sender);
void TF_SpQHiBoxClick(platform::Object* Sender);
// Sp1Box..Sp6Box and EncSpUnclassedBox: a ticked box starts the encounter-species selection.
void TF_Sp1BoxClick(platform::Object* Sender);
// Ends the encounter-species selection.
void TF_CancelEncSpUse(platform::Object* Sender);
void TF_IgnoreFiltersClick(platform::Object* Sender);

// Marked trains (0 all, 1 marked excluded, 2 marked only, 3 clicks with wave only) and social
// trains (0 included, 1 excluded, 2 only): the setters store the state and show it in the label.
void TF_MarkedTrainLblClick(platform::Object* Sender);
void TF_SetMarkedTrainState(int NewState);
void TF_SocialTrainLblClick(platform::Object* Sender);
void TF_SetSocialCallFilterState(int NewState);
// Exclude minutes with the ticked features, or include only minutes with all of them.
void TF_ExcludeIncludeLblClick(platform::Object* Sender);

// The classifier's "No dolphins", "No NBHF", "No sonars" boxes: "No NBHF" clears "No dolphins".
void TF_NoNBHFClick(platform::Object* Sender);

}  // namespace display
