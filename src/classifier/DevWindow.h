#pragma once
// The developer window "DevF": hidden until admin mode shows it. It holds settings that other parts
// read when they run (the file warnings' ForceRiskRevision, the logger set-up's peak detection mode,
// the readers' error reports, echoes and minute-record listing, the minute modal-interval limits),
// a converter between numbers and the 16-bit compact code, the day table of the analyses, the
// slope update of File 1 (bound by the VN3 upgrades) and the reference text of CodeMemo.

#include <memory>
#include <string>

#include "platform/Platform.h"

namespace classifier {

class TDevF : public platform::Form {};

// The window as the program makes it at start-up, hidden.
std::unique_ptr<platform::Component> CreateDevWindow(const char* name);

// Whether "ForceRiskRevision" is ticked: the file warnings then revise files already at version 2.
bool ForceRiskRevisionTicked();

// The converter: Number2Edit := the compact code of the whole number in Number1Edit (shown as an
// unsigned 16-bit number), and back. A text that is no whole number raises the conversion error,
// a negative number to compress the range error; the edits keep their texts.
void TDevF_CompressLblClick(platform::Object* Sender);
void TDevF_ExpandlblClick(platform::Object* Sender);
// "Tabulate days": the day table of the analyses, with the main window as sender.
void TDevF_TabulateDaysBtnClick(platform::Object* Sender);
void TDevF_AddICIslopesBtnClick(platform::Object* Sender);

// A question placed and answered as files::MsgDlgAt.
int DevMsgDlgAt(const std::string& Msg, platform::MsgDlgType DlgType, platform::MsgDlgButtons Buttons,
                platform::DialogPlace Position = {});

}  // namespace classifier
