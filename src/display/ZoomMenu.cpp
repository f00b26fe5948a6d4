/*
 * Describes the pop-up menu's items in one table and applies it to a form. AddZoomMenuItems makes
 * or adopts each item by name and puts the items in table order. EnableZoomMenuItems, run at each
 * opening, switches the pointer-time items by PointerTimesShown.
 */
#include "display/ZoomMenu.h"

#include "display/MenuPage.h"
#include "display/ResultsMemo.h"
#include "display/TimePoints.h"
#include "display/TimeSelection.h"
#include "display/TimeUnits.h"
#include "files/BatchFileEdits.h"
#include "files/FileOpen.h"
#include "files/FileSetActions.h"

#include <string>

namespace display {

namespace {

// Defined before kItems in this file, so it is built first, and the pointer its c_str gives the
// table stays valid while the program runs.
const std::string kCloseCaption = std::string(54, ' ') + "close";

// The table's order is the menu's order. Rows whose fourth field is true are the only ones
// EnableZoomMenuItems touches.
const tZoomMenuItem kItems[] = {
    {"SelectFile", "Select this file for action", files::TF_SelectFileClick},
    {"AdjustYscales1", "Adjust Y scales", files::TF_AdjustYscales1Click},
    {"N8", "Put file name into results memo", TF_PasteFileNameClick},
    {"PutTimeIntoResultsMemo", "    Put time into results memo", nullptr, true},
    {"PutRawDataOnClip", "    Put raw data into clipboard", nullptr},
    {"Putwavedataintoclipboard1", "    Put wave data into clipboard", nullptr},
    {"SetSelectionStart", "Set selection start", TF_SetSelecStart, true},
    {"SetSelectionEnd", "   Set selection end", TF_SetSelecEnd, true},
    {"Clearselection1", "   Clear selection", TF_ClearSelectionLblClick},
    {"SetSpeciesToPorpoise", "Set train species to NBHF", nullptr, true},
    {"SetSpeciesToDolphin", "    Set train species to 'other cet'", nullptr, true},
    {"SetSpeciesToSonar", "    Set train species to sonar", nullptr, true},
    {"RemoveSpClass", "    Set species to unclassed", nullptr, true},
    {"SendTrainToTrash", "Send train to trash", nullptr, true},
    {"MarkTrain", "Mark this train", nullptr, true},
    {"UnmarkTrains", "        Unmark this train", nullptr, true},
    {"GivetrainSpeciesnumber1", "        Give train a type number", nullptr, true},
    {"SaveComment", " Save comment file", nullptr},
    {"Savetimepointtofile1", "Save time point to file", TF_SaveGoToTime, true},
    {"Gotosavedtimepoint1", "Go to saved time point", TF_GoToStoredTimeBtnClick},
    {"GoTonextLandmarksequnce1", "    Go to next Landmark Sequence", nullptr},
    {"CloseOneFile", "Close this File", files::TF_CloseOneFileClick},
    {"Close1", kCloseCaption.c_str(), TF_Close1Click},
    {"PutNameOfSourceWavFileInResults", "Put name of source .wav file on Clipboard", nullptr, true},
};

}  // namespace

std::span<const tZoomMenuItem> ZoomMenuItems() { return kItems; }

void EnableZoomMenuItems(platform::Form& f) {
  const bool timesShown = PointerTimesShown();
  // Unflagged items, and flagged items not found on the form, are left as they are.
  for (const tZoomMenuItem& spec : kItems)
    if (platform::MenuItem* item = spec.AtPointerTime ? f.Find<platform::MenuItem>(spec.Name) : nullptr)
      item->Enabled = timesShown;
}

void AddZoomMenuItems(platform::Form& f) {
  auto& menu = f.Get<platform::PopupMenu>("ZoomMenu");
  int index = 0;
  for (const tZoomMenuItem& spec : kItems) {
    platform::MenuItem* item = f.Find<platform::MenuItem>(spec.Name);
    // Find searches the form by name, so an item built elsewhere is reused; only a missing one is
    // added to ZoomMenu.
    if (!item) item = menu.AddItem(spec.Name, spec.Caption);
    item->Caption = spec.Caption;
    // An OnClick already bound survives; the table's handler fills only an empty one.
    if (!item->OnClick && spec.Handler) item->OnClick = spec.Handler;
    // The index counts every table row, so row i lands at place i of the menu.
    menu.MoveItem(*item, index++);
  }
}

}  // namespace display
