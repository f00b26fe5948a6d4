/*
 * Shows and hides the menu page `pp` over the display: before showing, it saves the display pixels
 * under the page, and on hiding it pastes them back, so the display needs no redraw. The other
 * click handlers here reach the page through TF_MenuBtnClick. TF_BigLblClick can also clear a
 * batch flag that was left set. The zoom menu popup hides the page directly.
 */
#include "display/MenuPage.h"

#include "display/Layout.h"
#include "display/State.h"
#include "display/ZoomMenu.h"
#include "files/Messages.h"
#include "files/SharedState.h"

namespace display {

using platform::PageControl;

void TF_MenuBtnClick(platform::Object* Sender) {
  // The welcome window is hidden and the intro dropped even when the busy check below refuses the
  // toggle.
  if (IntroForm) IntroForm->Hide();
  IntroPending = false;
  if (GraphBeingDrawn || files::FileMappingInProgress || files::TrainFinderBusy) return;
  PageControl& pp = Ctl<PageControl>("pp");
  const platform::Rect area = pp.BoundsRect();
  // A click from `pp` itself always falls to the hide branch, so the page can only close itself.
  if (!pp.Visible() && Sender != &pp) {
    if (files::ScreenDrawn) {
      // The bitmap is made on first use and kept. Pixels are saved only once a screen has been
      // drawn.
      if (!MenuBackBitmap) MenuBackBitmap = std::make_unique<platform::RasterCanvas>();
      MenuBackBitmap->SetSize(area.Width(), area.Height());  // the page may have been scaled since start-up
      MenuBackBitmap->CopyRect({0, 0, area.Width(), area.Height()}, F->GetCanvas(), area);
    }
    pp.Show();
    if (MIF) MIF->Hide();
  } else {
    pp.Hide();
    if (files::ScreenDrawn && MenuBackBitmap)
      F->GetCanvas().CopyRect(area, *MenuBackBitmap, {0, 0, MenuBackBitmap->Width(), MenuBackBitmap->Height()});
  }
}

void HideMenuPageIfShown() {
  // F is not `pp`, so this call hides the page only because the page is visible.
  if (Ctl<PageControl>("pp").Visible()) TF_MenuBtnClick(F);
}

void TF_MenuLblClick(platform::Object* Sender) { TF_MenuBtnClick(Sender); }

void TF_Close1Click(platform::Object* Sender) {
  if (Ctl<PageControl>("pp").Visible()) TF_MenuBtnClick(Sender);
}

void TF_BigLblClick(platform::Object* Sender) {
  if (files::FileMappingInProgress) return;
  // Yes keeps the flag and leaves the menu alone. No clears the batch and stop flags and brings
  // back the control panel before the toggle.
  if (files::BatchRunning) {
    const int answer =
        files::MsgDlgAt("Is the batch process still running?", platform::MsgDlgType::Confirmation, platform::mbYesNo);
    if (answer == platform::mrYes) return;
    files::BatchRunning = false;
    files::StopRequested = false;
    if (!Ctl<platform::Panel>("ControlPanel").Visible()) TF_ShowControlsLblClick(Sender);
  }
  TF_MenuBtnClick(Sender);
}

platform::Point MenuPagesScreenCorner() {
  const auto& pp = Ctl<platform::PageControl>("pp");
  const auto& page = Ctl<platform::TabSheet>("UploadSheet");
  return F->ClientToScreen({pp.Left() + page.Left(), pp.Top() + page.Top()});
}

void TF_ZoomMenuPopup(platform::Object*) {
  if (files::TrainFinderBusy) throw platform::Abort();
  EnableZoomMenuItems(*F);
  // The page is hidden directly rather than through TF_MenuBtnClick, so the saved display pixels
  // are not pasted back.
  Ctl<PageControl>("pp").Hide();
  F->SetFocus();
}

}  // namespace display
