#pragma once
// Messages to the user: plain messages, positioned questions, timed notices, the Results memo
// and the hint line.

#include <string>

#include "platform/Core.h"
#include "platform/Services.h"

namespace files {

// Modal message with an OK button; returns when dismissed.
void ShowMsg(const std::string& text);

// Modal question placed by `place` (callers use the centre of the main window); returns the
// pressed button: platform::mrYes (6), mrNo (7) or mrCancel (2).
int MsgDlgAt(const std::string& text, platform::MsgDlgType type, platform::MsgDlgButtons buttons,
             platform::DialogPlace place = {});

// Modal message with an OK button, centred on the screen rather than on the main window.
void ShowMsgOnScreen(const std::string& text);

// Shows the text in the timed message window for `ms` milliseconds, or until the user dismisses
// it (0 ms: only then). Above 1000 ms the window has an "OK" button and a bar that fills over the
// time. While the main window is minimised nothing is shown. A negative time is a range error.
void ShowTimedMessage(int ms, const std::string& text);

// Appends a line to the Results memo (DataMemo); the second only while it has fewer than n lines.
void AddDataMemoLine(const std::string& text);
void AddDataMemoLineIfFewer(int n, const std::string& text);

// The "Results" page in front, the control pages shown first when they are hidden.
void ShowResultsPage();

// The application's hint handler: the hint line (MenuLbl) shows two blanks and the long part of
// the current hint.
void TF_DisplayHint(platform::Object* Sender);

}  // namespace files
