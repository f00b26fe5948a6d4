#pragma once
// The "Trains" page of the main window: the classifier's settings (edits and boxes with their
// design texts, change and double-click handlers), the description of a typical NBHF click with
// its "defaults" button, and the buttons of the batch run, the file warnings and the settings file.
//
// The change handlers keep the values the classifier and the click decoder read between runs
// (Settings and files::NBHFsettings); the batch run reads every edit once more, checks it and fills
// one settings record for all its files (ReadTrainsPageSettings).

#include <optional>
#include <string>

#include "classifier/Records.h"
#include "platform/Platform.h"

namespace classifier {

// Builds the page, taking in the edits and boxes the main window made for its start-up, and binds
// the handlers.
void AddTrainsPageControls(platform::Form& f);

// The page's settings for a batch run: every edit read and checked, the NBHF description put into
// files::NBHFsettings with its bands. nullopt, with `refusal` naming the edit and what it must
// hold, when one cannot serve.
std::optional<tClassifierSettings> ReadTrainsPageSettings(std::string& refusal);

// Change handlers: texts that are not whole numbers give the value in brackets.
void TF_TdaSPLminEditChange(platform::Object* Sender);             // (10)
void TF_MinDOLkHzEditChange(platform::Object* Sender);             // (25)
void TF_NBHFboostEditChange(platform::Object* Sender);             // (0)
void TF_UpperTrnAvAmpForWUTSeditChange(platform::Object* Sender);  // the value stays
void TF_WUTSclstrLimitEditChange(platform::Object* Sender);        // re-reads UpperTrnAvAmpForWUTSedit
// The NBHF description (120, 18, 15, 4, 8); SetNBHFranges follows when the edit itself sent it.
void TF_TargetNBHFkHZeditChange(platform::Object* Sender);
void TF_NBHFminusRangeEditChange(platform::Object* Sender);
void TF_NBHFplusRangeEditChange(platform::Object* Sender);
void TF_NBHFpkAtEditChange(platform::Object* Sender);
void TF_NBHFnCycEditChange(platform::Object* Sender);

// "limit clicks in 1m to" steps 0, 1024, 4096, 65536 and back to 0 (also the double-click of
// TNMinsOFFedit); any other text stays.
void TF_TDAMinLimEditDblClick(platform::Object* Sender);
// The double-click of an edit that has one: its design text back.
void TF_RestoreDesignTextDblClick(platform::Object* Sender);
// "defaults": the typical NBHF click's target, ranges, peak cycle and length.
void TF_RestoreDefaultNBHFsettingsBtnClick(platform::Object* Sender);

}  // namespace classifier
