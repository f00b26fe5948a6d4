/*
 * Copies a rectangle of the form's canvas to the clipboard as a bitmap. Outside click units the
 * copy is immediate. At click units, GrabDisplayToClipboard ticks the white-screen box and, if the
 * user agrees, the black-lines box, then redraws and refreshes. It then copies, restores both
 * boxes and refreshes again. ScreenGrabActive is set by StartScreenGrab and cleared on both paths.
 */
#include "display/ScreenGrab.h"

#include "display/DisplayOptions.h"
#include "display/Frame.h"
#include "display/Navigation.h"
#include "display/State.h"
#include "files/Messages.h"

namespace display {

namespace {

void CopyToClipboard(const platform::Rect& R) {
  platform::RasterCanvas picture(R.Width(), R.Height());
  picture.CopyRect({0, 0, R.Width(), R.Height()}, F->GetCanvas(), R);
  platform::clipboard().SetBitmap(picture);
}

void Refresh() {
  TF_RefreshBtnClick(F);
}

}  // namespace

void GrabDisplayToClipboard(const platform::Rect& R) {
  if (!IsClickUnit(DisplayTimeUnit)) {
    CopyToClipboard(R);
    ScreenGrabActive = false;
    files::ShowTimedMessage(3000, "Screengrab is on clipboard");
    return;
  }
  auto& white = Ctl<platform::CheckBox>("WhiteScreen");
  auto& black = Ctl<platform::CheckBox>("BlackLines");
  // Both states are saved before either box changes, so the display goes back to exactly what was
  // on show.
  const bool wasWhite = white.Checked(), wasBlack = black.Checked();
  white.SetChecked(true);
  if (files::MsgDlgAt("Use black lines?", platform::MsgDlgType::Confirmation, platform::mbYesNo) == platform::mrYes)
    black.SetChecked(true);
  RedrawDisplayFrame();
  Refresh();
  CopyToClipboard(R);
  white.SetChecked(wasWhite);
  black.SetChecked(wasBlack);
  ScreenGrabActive = false;
  Refresh();
}

void StartScreenGrab() {
  ScreenGrabActive = true;
  GrabDisplayToClipboard(DisplayRect);
}

}  // namespace display
