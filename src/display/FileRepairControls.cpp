/*
 * Builds the file-repair group on the "FileDetails" page, anchored on the bounds of the existing
 * verify button. It narrows that button to make room for a caption label, then places the repair
 * check box and record-count edit one row below. It finally puts the redact button on the
 * "Results" page and returns the bottom of the repair row, so the caller can stack further
 * controls under it.
 */
#include "display/FileRepairControls.h"

#include "display/Placer.h"
#include "files/Redaction.h"
#include "files/VerifyRepair.h"

namespace display {

using namespace platform;

int AddFileRepairControls(Form& f) {
  TabSheet& page = f.Get<TabSheet>("FileDetails");
  Button& verify = f.Get<Button>("VerifyBtn");
  const Rect at = verify.BoundsRect();
  const int left = at.Left, top = at.Top, right = at.Right;
  constexpr int kCaptionWidth = 90, kRow = 32;

  PutLabel(page, "FileRepairLbl", "File repair:", left, top + 3, kCaptionWidth)
      ->SetHint("These utilities are rarely needed now, but can identify and repair some file defects");
  // The button keeps its top and height but now starts just after the caption and still ends at
  // its old right edge. For example, left 10 and right 200 give a width of 200 - 10 - 94 = 96.
  verify.SetBounds(left + kCaptionWidth + 4, top, right - left - kCaptionWidth - 4, at.Bottom - at.Top);
  verify.OnClick = files::TF_VerifyBtnClick;

  const int y = top + kRow;
  auto* repair = Put<CheckBox>(page, "RepairChk", left, y, kCaptionWidth, 24);
  repair->SetCaption("repair");
  repair->SetHint("correct errors from missing time stamps");
  PutLabel(page, "", "after", left + kCaptionWidth + 4, y + 3, 44);
  auto* after = Put<Edit>(page, "NewTimeStampAfter", left + kCaptionWidth + 52, y, 70, 24);
  after->SetText("16000");
  after->SetHint(" insert a time stamp if there is a time reversal after this number of records 16384 is the maximum "
                 "number of records.");
  PutLabel(page, "", "records", left + kCaptionWidth + 128, y + 3, 80);

  Button* redact = Put<Button>(f.Get<TabSheet>("Results"), "RedactFileBtn", 1230, 50, 180, 26);
  redact->SetCaption("Redact open VN1s");
  redact->OnClick = files::TF_RedactFileBtnClick;
  // This is the bottom of the 24-pixel repair row; AddWarningsAndListings places its button 14
  // pixels below this value.
  return y + 24;
}

}  // namespace display
