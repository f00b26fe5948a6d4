/*
 * Builds the hidden developer window and binds its controls. Each check box made with a flag
 * writes its ticked state into that shared flag on every click. The edits only hold text: other
 * code reads them by name, and the converter handlers read and write them. The handlers and
 * ForceRiskRevisionTicked find the window again by name on each call, so they see it only when
 * CreateDevWindow was given the name "DevF".
 */
#include "classifier/DevWindow.h"

#include "display/Placer.h"
#include "files/Messages.h"
#include "files/NeighbourServices.h"
#include "files/NumberCodes.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"

namespace classifier {

using namespace platform;
using display::Put;
using display::PutLabel;

namespace {

// What a developer looks up while reading VN3 files byte by byte.
constexpr const char* kReferenceText =
    "VN3 train file reference\r\n"
    "Records (16 bytes, kind in byte 0): 0..183 click, 248 smoothed interval, 249 train click, 250 wave, "
    "252 sea sonar, 253 void, 254 minute, 255 end\r\n"
    "249 record: byte 1 cluster size code (high nibble) and clicks incl. gaps (12 bits with byte 2), 3 median kHz, "
    "4 mean amplitude (8-bit code), 5 mean peak cycle (high nibble) and clicks/s (12 bits with byte 6), "
    "7 gap before (bit 7), WUTS risk (bits 4..6), bandwidth x 8, 8 upgrade code, 9 click-rate confidence, "
    "10 mean cycles, 11 and 12 cluster kHz range, 13 species code, 14 flag byte, 15 train number\r\n"
    "Flag byte: bits 0-1 quality class (3 high), bits 2-3 species (0 NBHF, 1 other cetaceans, 2 unclassed, "
    "3 sonar), 0x10 marked, 0x20 echo, 0x40 species good, 0x80 good click rate\r\n"
    "Header: 63 risk-reporting version, 241 warnings 1-8, 242 warnings 9-12 and risk sum x 16, 243 settings flags, "
    "244 NBHF mode kHz, 245 NBHF target kHz, 284 VN3 version, 285 minor version, 461..483 classifier settings\r\n"
    "16-bit compact code: up to 16383 as it is, above in steps of 8 with bit 15 set";

// Found by name, not kept in a variable, so every caller must allow for a window that does not
// exist.
Form* Dev() { return app().FindForm("DevF"); }

// A box bound to the value the readers and openers consult.
CheckBox* PutBox(Form& w, const char* name, const char* caption, int top, bool* value) {
  auto* box = Put<CheckBox>(w, name, 10, top, 240, 24);
  box->SetCaption(caption);
  // With a null flag the box is bound to nothing, and its state is read where it is needed;
  // ForceRiskRevision is read this way.
  if (value)
    box->OnClick = [value](Object* Sender) { *value = static_cast<CheckBox*>(Sender)->Checked(); };
  return box;
}

Edit* PutEdit(Form& w, const char* name, const char* label, const char* text, int maxLength, int top,
              const char* hint = "") {
  PutLabel(w, "", label, 10, top + 3, 200);
  // The edit's width grows with its maximum length: 20 + 12 per character, so maxLength 3 gives 56
  // pixels.
  auto* edit = Put<Edit>(w, name, 214, top, 20 + 12 * maxLength, 24);
  edit->SetText(text);
  edit->SetMaxLength(maxLength);
  edit->SetHint(hint);
  return edit;
}

// The label gets an underlined font so it reads as a link; clicking it runs onClick.
Label* PutLink(Form& w, const char* name, const char* caption, int left, int top, NotifyEvent onClick) {
  Label* label = PutLabel(w, name, caption, left, top + 3, 80);
  Font font = label->GetFont();
  font.Underline = true;
  label->SetFont(font);
  label->OnClick = std::move(onClick);
  return label;
}

Edit& DevEdit(const char* name) { return Dev()->Get<Edit>(name); }

}  // namespace

std::unique_ptr<Component> CreateDevWindow(const char* name) {
  auto w = std::make_unique<TDevF>();
  w->SetName(name);
  w->SetCaption("DevF");
  w->SetClientSize(760, 470);

  PutBox(*w, "ForceRiskRevision", "ForceRiskRevision", 10, nullptr);
  PutBox(*w, "ErrorsAsMessages", "report errors", 40, &files::ErrorsAsMessages);
  PutBox(*w, "ShowOnlyEchoes", "show only echoes", 70, &files::ShowOnlyEchoes);
  PutBox(*w, "ExportMinuteRecords", "ExportMinuteRecords", 100, &files::ExportMinuteRecords);
  // One character only, so the mode is a single digit, as the hint's 0, 1 and 2.
  PutEdit(*w, "PeakDetectionModeEdit", "Peak detection mode", "0", 1, 140,
          "  0 = fall to 1/2 of peak,   1 = fall to 1/4,  2 = fall to zero  to confirm peak found ");
  PutEdit(*w, "MinNrecsForModalPRFEdit", "MinNrecsForModalPRF", "500", 3, 170);
  PutEdit(*w, "MinModalPeakForSocialEdit", "MinModalPeakForSocial", "500", 3, 200);

  // The compact-code converter.
  Put<Edit>(*w, "Number1Edit", 10, 250, 90, 24)->SetText("0");
  // Compress reads Number1Edit and writes Number2Edit; expand, just below it, works the other way.
  PutLink(*w, "compressLbl", "compress", 110, 250, TDevF_CompressLblClick);
  PutLink(*w, "expandlbl", "expand", 110, 276, TDevF_ExpandlblClick);
  Put<Edit>(*w, "Number2Edit", 200, 250, 90, 24)->SetText("255");

  auto* days = Put<Button>(*w, "TabulateDaysBtn", 10, 320, 180, 28);
  days->SetCaption("Tabulate days");
  days->OnClick = TDevF_TabulateDaysBtnClick;
  auto* slopes = Put<Button>(*w, "AddICIslopesBtn", 10, 360, 240, 28);
  slopes->SetCaption("AddICIslopeValues to File 1");
  slopes->OnClick = TDevF_AddICIslopesBtnClick;

  auto* memo = Put<Memo>(*w, "CodeMemo", 320, 10, 430, 450);
  memo->SetReadOnly(true);
  memo->SetWordWrap(true);
  memo->SetText(kReferenceText);

  // Stays hidden after creation; showing it is left to other code.
  w->SetVisible(false);
  return w;
}

bool ForceRiskRevisionTicked() {
  const Form* dev = Dev();
  // False when the window or its box cannot be found, so callers need not check for either.
  const auto* box = dev ? dev->Find<CheckBox>("ForceRiskRevision") : nullptr;
  return box && box->Checked();
}

void TDevF_CompressLblClick(Object*) {
  const int32_t code = files::Compress16bit(files::StrToInt(DevEdit("Number1Edit").Text()));
  // The cast shows a code with bit 15 set as a large positive number instead of a negative one.
  DevEdit("Number2Edit").SetText(std::to_string(static_cast<uint16_t>(code)));
}

void TDevF_ExpandlblClick(Object*) {
  // The expanded value goes back into Number1Edit, so a number can be compressed and expanded
  // again to check the round trip.
  DevEdit("Number1Edit").SetText(std::to_string(files::Expand16bit(files::StrToInt(DevEdit("Number2Edit").Text()))));
}

void TDevF_AddICIslopesBtnClick(Object*) { files::ClassifierServices().AddICIslopes(1); }

void TDevF_TabulateDaysBtnClick(Object*) { files::AnalysisServices().TF_TabulateDays(app().MainForm()); }

int DevMsgDlgAt(const std::string& Msg, MsgDlgType DlgType, MsgDlgButtons Buttons, DialogPlace Position) {
  return files::MsgDlgAt(Msg, DlgType, Buttons, Position);
}

}  // namespace classifier
