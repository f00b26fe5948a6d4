/*
 * Adds the detail-export controls to a form whose export page, click-details button and Trains
 * page are already built. These are a sampling-rate edit beside that button, a column of detail
 * buttons with the Vorn box, the fish-tag button, the ReportMemo2 listing and two items of the
 * zoom pop-up. Controls that another part of the program may have made first are looked up by name
 * and only given their handlers, so nothing is made twice.
 */
#include "exports/DetailExportsPage.h"

#include "display/Placer.h"
#include "exports/ClickDetails.h"
#include "exports/ClipListings.h"
#include "exports/FishTags.h"
#include "exports/TrainDetails.h"

namespace exports {

// Written into ReportMemo2 line by line, and only while that memo is empty; the encounter export
// also lists into this memo and clears it at the start of a batch.
const char* const kDesignedTagProtocol[12] = {"68 KHz fish tags",
                                              "65  = MinKhz",
                                              "72 = MaxKhz",
                                              "5 = Min N of cycles in ping",
                                              "2 = Reporting threshold",
                                              "280 = TargetFirstGap ms",
                                              "10 = FirstGapTolerance ms",
                                              "270 = MinGapInPkt ms",
                                              "600 = MaxGapInPkt ms",
                                              "6000 = MaxPktDuration ms",
                                              "10 = Limit on N of pings in packet",
                                              "END"};

namespace {

using platform::Button;
using platform::CheckBox;
using platform::Form;

// The pop-up menu's listing items, when the menu's own code has not made them.
void AddListingMenuItems(Form& f) {
  // Without the zoom menu, no item is added and none is bound.
  auto* menu = f.Find<platform::PopupMenu>("ZoomMenu");
  if (!menu) return;
  // An item that is already there keeps its caption and place and only takes the handler.
  if (!f.Find<platform::MenuItem>("PutRawDataOnClip"))
    menu->AddItem("PutRawDataOnClip", "    Put raw data into clipboard", TF_ClipRawDataClick);
  else
    f.Get<platform::MenuItem>("PutRawDataOnClip").OnClick = TF_ClipRawDataClick;
  if (!f.Find<platform::MenuItem>("Putwavedataintoclipboard1"))
    menu->AddItem("Putwavedataintoclipboard1", "    Put wave data into clipboard", TF_Putwavedataintoclipboard1Click);
  else
    f.Get<platform::MenuItem>("Putwavedataintoclipboard1").OnClick = TF_Putwavedataintoclipboard1Click;
}

}  // namespace

void AddDetailExportControls(Form& f) {
  auto& page = f.Get<platform::TabSheet>("ExportPage");
  // Beside "Click details. 1min in:", which the page already holds.
  const platform::Rect clicks = f.Get<Button>("ExportClickDetailsBtn").BoundsRect();
  // Placed 6 to the right of the button, with the button's top and height; a button whose right
  // edge is 300 puts the edit at 306. The edit starts holding "1".
  auto* rate = display::Put<platform::Edit>(page, "ClickDetailSamplingRateEdit", clicks.Right + 6, clicks.Top, 50, clicks.Height());
  rate->SetText("1");
  f.Get<Button>("ExportClickDetailsBtn").OnClick = TF_ExportClickDetailsBtnClick;

  // Below the encounter export's block.
  display::Placer p(page, 1200, 380, 320);
  p.AddButton("ExportBriefDetailsBtn", "Train details", 200)->OnClick = TF_ExportBriefDetailsBtnClick;
  p.AddButton("ExportTrainDetailBtn", "Full train details", 200)->OnClick = TF_ExportBriefDetailsBtnClick;
  p.AddCheckBox("Fexport", "Vorn", true);
  auto* sonars = p.AddButton("ReportSonarsBtn", "List sonar filter triggers", 240);
  sonars->SetHint("This lists the time and frequency of sonar filter triggers.  There will be none if the sonar filtering was off.");
  sonars->OnClick = TF_ReportSonarsBtnClick;
  p.AddButton("ExportWaveDetailsBtn", "Wave details", 200)->OnClick = TF_ExportWaveDetailsBtnClick;

  auto& trains = f.Get<platform::TabSheet>("Trains");
  // The fish-tag button is made only when it is missing, but its handler is set in both cases.
  if (!f.Find<Button>("FISHTAGexportBtn"))
    display::Put<Button>(trains, "FISHTAGexportBtn", 1030, 124, 330, 26)->SetCaption("Export fish tag data from C/VN1 files");
  f.Get<Button>("FISHTAGexportBtn").OnClick = TF_FISHTAGexportBtnClick;
  // The encounter export lists into the same memo, placed the same whoever makes it.
  if (!f.Find<platform::Memo>("ReportMemo2")) display::Put<platform::Memo>(trains, "ReportMemo2", 640, 560, 470, 200);
  auto& protocol = f.Get<platform::Memo>("ReportMemo2");
  // Filled only when empty, so a memo that already holds rows keeps them and the 12 lines are
  // never added twice.
  if (protocol.Lines().Count() == 0)
    for (const char* line : kDesignedTagProtocol) protocol.Lines().Add(line);
  f.Get<platform::Memo>("ReportMemo2").OnDblClick = TF_ReportMemo2Click;
  AddListingMenuItems(f);
}

}  // namespace exports
