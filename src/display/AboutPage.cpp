/*
 * Builds the "About" page and handles its controls. Every link label ends in a three-second
 * message saying that the named page's address is not known. Buttons that open other windows call
 * the matching Hooks entry when one is set, and otherwise say that the feature is not part of this
 * version.
 */
#include "display/AboutPage.h"

#include "display/AdminMode.h"
#include "display/Hooks.h"
#include "display/Placer.h"
#include "display/State.h"
#include "files/LookupTables.h"
#include "files/Messages.h"

namespace display {

using namespace platform;

namespace {

// The message stays on screen for 3 seconds.
void NotInThisVersion(const std::string& what) { files::ShowTimedMessage(3000, what + " is not part of this version"); }

}  // namespace

void SayAddressNotKnown(const std::string& page) {
  files::ShowTimedMessage(3000, "The address of " + page + " is not known to this program");
}

void TF_DownloadsForLisklblClick(Object*) { SayAddressNotKnown(kLiskDownloadsPage); }
void TF_DownloadsForVornlblClick(Object*) { SayAddressNotKnown(kVornDownloadsPage); }
void TF_CheckVersionLinkLblClick(Object*) { SayAddressNotKnown(kVornDownloadsPage); }
void TF_MoreVersionInfoLblClick(Object*) { SayAddressNotKnown(kVornDownloadsPage); }
void TF_HomeLblClick(Object*) { SayAddressNotKnown(kHomePage); }
void TF_JoinLblClick(Object*) { SayAddressNotKnown(kUserGroupPage); }

// Switches the page control "pp" to the tab named "Display2".
void TF_MoreOnLiskreadingLblClick(Object*) { Ctl<PageControl>("pp").SetActivePage(&Ctl<TabSheet>("Display2")); }

void TF_CreateHydrophoneReportBtnClick(Object* Sender) {
  // An unset hook is not an error; the user is told the report is not available.
  if (Hooks.TF_CreateHydrophoneReportBtnClick) Hooks.TF_CreateHydrophoneReportBtnClick(Sender);
  else NotInThisVersion("The hydrophone radial report");
}

void TF_CodeTextLblClick(Object*) {
  // Either the developer window or its memo may be missing, and both cases give the same message.
  const Form* dev = app().FindForm("DevF");
  const Memo* notes = dev ? dev->Find<Memo>("CodeMemo") : nullptr;
  if (!notes) {
    NotInThisVersion("The developer window's reference text");
    return;
  }
  clipboard().SetText(notes->Text());
  files::ShowMsgOnScreen("Text is now on the Clipboard");
}

void TF_ShowTrendAnalyzerBtnClick(Object*) {
  if (Hooks.ShowTrendAnalyzer) Hooks.ShowTrendAnalyzer();
  else NotInThisVersion("The trend analysis tool");
}

void TF_ShowAmpCompressionClick(Object*) {
  files::CopyAmpTableToClipboard();
  files::ShowMsgOnScreen("The table of values is on the clipboard");
  // The developer window is shown after the table is on the clipboard.
  ShowDeveloperWindow();
}

void AddAboutPageControls(Form& f) {
  Placer p(f.Get<TabSheet>("About"), 400, 44, 440);
  const struct {
    const char* Name;
    const char* Caption;
    NotifyEvent Handler;
  } links[] = {
      {"DownloadsForVornlbl", "for Vorn", TF_DownloadsForVornlblClick},
      {"DownloadsForLisklbl", "for Lisk", TF_DownloadsForLisklblClick},
      {"ResourceGuideLbl", "Resource Guide", TF_DownloadsForVornlblClick},
      {"CheckVersionLinkLbl", "Check for latest version. All versions are free.", TF_CheckVersionLinkLblClick},
      {"MoreVersionInfoLbl", " more ...", TF_MoreVersionInfoLblClick},
      {"HomeLbl", "Quarnell's website", TF_HomeLblClick},
      {"Label99", "Quarnell's website", TF_HomeLblClick},
      {"JoinLbl", "...join...", TF_JoinLblClick},
      {"MoreOnLiskreadingLbl", "more on Lisk reading here ...", TF_MoreOnLiskreadingLblClick},
      {"CodeTextLbl", "reference text to the clipboard", TF_CodeTextLblClick},
  };
  // Two pairs of labels share a handler: ResourceGuideLbl opens the same page as
  // DownloadsForVornlbl, and Label99 the same as HomeLbl.
  for (const auto& l : links) p.AddLabel(l.Name, l.Caption, 420)->OnClick = l.Handler;
  p.AddButton("ShowAmpCompression", "Show SPL scaling", 240)->OnClick = TF_ShowAmpCompressionClick;
  p.AddButton("ShowTrendAnalyzerBtn", "show trend analysis tool", 240)->OnClick = TF_ShowTrendAnalyzerBtnClick;
  // An existing button of this name is reused and only a missing one is created; in both cases the
  // handler is attached by looking it up afterwards.
  if (!f.Find<Button>("CreateHydrophoneReportBtn")) p.AddButton("CreateHydrophoneReportBtn", "View Radial Report", 240);
  f.Get<Button>("CreateHydrophoneReportBtn").OnClick = TF_CreateHydrophoneReportBtnClick;
}

}  // namespace display
