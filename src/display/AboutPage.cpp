#include "display/AboutPage.h"

#include "display/Hooks.h"
#include "display/Placer.h"
#include "display/State.h"
#include "files/LookupTables.h"
#include "files/Messages.h"

namespace display {

using namespace platform;

namespace {

// A link turns blue as it would when its page opens; the page's address is not known here.
void FollowLink(const char* label) { Ctl<Label>(label).SetFontColor(clBlue); }


void NotInThisVersion(const std::string& what) { files::ShowTimedMessage(3000, what + " is not part of this version"); }

void ShowDeveloperWindow() {
  if (Form* dev = app().FindForm("DevF")) dev->Show();
}

// The trend window's controls that this button places, once the window has them.
void PlaceTrendWindow(Form& pyra) {
  if (pyra.GetWindowState() == WindowState::Minimized) pyra.SetWindowState(WindowState::Normal);
  pyra.SetCaption("Trend analysis V1.0");
  const Control& fit = Ctl<Button>("FitToScreenBtn");
  const Control& bar = Ctl<Shape>("BackBar");
  pyra.SetBounds(F->Left() + fit.Left(), F->Top() + bar.Top() + bar.Height() + 5, pyra.Width(), pyra.Height());
  Control& panel = pyra.Get<Control>("TrendPanel");
  panel.SetBounds(0, 0, panel.Width(), panel.Height());
  if (Hooks.ShowTrendControls) Hooks.ShowTrendControls();
  const auto* run = pyra.Find<Button>("RunTrendAnalysisBtn");
  const auto* sites = pyra.Find<Control>("SitesToPlotCheckBoxList");
  if (run && run->Enabled()) pyra.SetClientSize(panel.Width(), panel.Height());
  else if (sites) pyra.SetClientSize(sites->Left() + sites->Width(), pyra.ClientHeight());
}

}  // namespace

void TF_DownloadsForLisklblClick(Object*) { FollowLink("DownloadsForLisklbl"); }
void TF_DownloadsForVornlblClick(Object*) { FollowLink("DownloadsForVornlbl"); }
void TF_CheckVersionLinkLblClick(Object*) { FollowLink("CheckVersionLinkLbl"); }
void TF_MoreVersionInfoLblClick(Object*) { FollowLink("MoreVersionInfoLbl"); }
void TF_HomeLblClick(Object*) { FollowLink("HomeLbl"); }
void TF_JoinLblClick(Object*) { FollowLink("JoinLbl"); }

void TF_MoreOnLiskreadingLblClick(Object*) { Ctl<PageControl>("pp").SetActivePage(&Ctl<TabSheet>("Display2")); }

void TF_CreateHydrophoneReportBtnClick(Object* Sender) {
  if (Hooks.TF_CreateHydrophoneReportBtnClick) Hooks.TF_CreateHydrophoneReportBtnClick(Sender);
  else NotInThisVersion("The hydrophone radial report");
}

void TF_CodeTextLblClick(Object*) {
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
  Form* pyra = app().FindForm("PyraF");
  if (!pyra || !pyra->Find<Control>("TrendPanel")) {
    NotInThisVersion("The trend analysis tool");
    return;
  }
  PlaceTrendWindow(*pyra);
  pyra->Show();
  if (auto* memo = pyra->Find<Memo>("PlotDescriptionMemo")) {
    memo->Lines().Clear();
    memo->Lines().Add("This window will display a description of each plot when displayed.");
  }
  if (Hooks.ClearTrendTimeFrameConfirmed) Hooks.ClearTrendTimeFrameConfirmed();
}

void TF_ShowAmpCompressionClick(Object*) {
  files::CopyAmpTableToClipboard();
  files::ShowMsgOnScreen("The table of values is on the clipboard");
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
  for (const auto& l : links) p.AddLabel(l.Name, l.Caption, 420)->OnClick = l.Handler;
  p.AddButton("ShowAmpCompression", "Show SPL scaling", 240)->OnClick = TF_ShowAmpCompressionClick;
  p.AddButton("ShowTrendAnalyzerBtn", "show trend analysis tool", 240)->OnClick = TF_ShowTrendAnalyzerBtnClick;
  if (!f.Find<Button>("CreateHydrophoneReportBtn")) p.AddButton("CreateHydrophoneReportBtn", "View Radial Report", 240);
  f.Get<Button>("CreateHydrophoneReportBtn").OnClick = TF_CreateHydrophoneReportBtnClick;
}

}  // namespace display
