#pragma once
// Vorn's desktop layer: a headless model of windows and controls, services, canvases and settings
// files. Subsystem code includes this header and never Qt; the Qt backend (src/qtui) only mirrors it.
//
// CONTROLS (Controls.h, Component.h, Form.h)
//   auto tf = std::make_unique<platform::Form>();      tf->SetName("F"); tf->SetCaption("Vorn.exe");
//   auto* chk = panel->Add<platform::CheckBox>("ShowTempsChk");   // owned by its parent
//   chk->OnClick = [](platform::Object* Sender) { ... };        // one handler may serve many controls
//   tf->Get<platform::Edit>("MinNToShowEdit").SetText("5");     // a form finds its controls by name
//   if (Sender == chk) ...                                       // Sender compares by pointer
// Kinds: Label, Button, CheckBox, RadioButton, RadioGroup, ComboBox, Edit, Memo, RichEdit, CheckListBox, StringGrid,
// ToggleSwitch, Panel, Shape, PageControl/TabSheet, Image, UpDown; non-visual: Timer, PopupMenu/MenuItem,
// OpenDialog, SaveDialog.
// Every control has Name, Tag, Enabled, Visible, Hint, Left/Top/Width/Height, Caption, colour, font,
// OnClick, OnDblClick, mouse and key events.
// Reparent moves a control with its children to another parent of the same window (a control that
// one subsystem made and another places in its own panel).
// FOCUS: a window's ActiveControl is the control that has the input focus (Focused()); SetFocus moves
// it there, and the control that loses it runs OnExit. The Qt backend moves it when a widget takes the
// focus (a click into an edit, a button or Tab); labels and panels never take it.
// A RichEdit is read-only text in lines of their own colour and size (a welcome text, a coloured log),
// appended to, recoloured or cleared by code:
//   rich->AddLine("\tText in green is clickable.", platform::clNavy, 12);  rich->SetLineColour(7, clRed);
// LineAt(x, y) is the line under a point of the control (-1 for none): the Qt mirror answers from the
// widget's own layout, headless the lines stack unwrapped, each LineHeight(points) high.
// An Edit is one line: a user's typing and pasting go through UserSetText, which drops control
// characters (a pasted line end, a tab), keeps digits only where NumbersOnly and whole characters
// up to TypedLimit (MaxLength, else the desktop edit's 32767), counted as that edit counts, in
// UTF-16 units (a character above U+FFFF takes two); the Qt widget asks the model (UserText)
// before it shows a change. Code's SetText holds its text as given.
// A CheckListBox holds items with a tick and an enabled state each (AddItem, SetChecked(i, on),
// SetItemEnabled(i, on), SetAllChecked(on, includeDisabled), ItemHeight). Code sets ticks silently;
// a user's click on a tick (UserClickCheck(i)) toggles an enabled item of an enabled list and runs
// OnClickCheck.
// A ToggleSwitch has two states with a caption each (SetStateCaptions("Graduated", "Solid")); SetOn
// runs OnClick under the rule, and a user's click flips it.
// A window's BorderStyle: Sizeable (the user may resize it), Single and Dialog (the size code gives
// it), None (no frame).
// An UpDown (two arrows) keeps its own Position within Min..Max and steps it by Increment on a user's
// click (UserClick), then runs OnClick; it is bound to no edit.
//
// THE RULE: SetChecked, SetItemIndex and SetText run the control's click/change handler when, and only
// when, the value changes, at once, so cascades run in the order code sets the controls. A user's change
// arrives through the same setter. Exception: ComboBox code changes are silent (UserSelect/UserEdit
// are the user's and run OnClick/OnChange); PageControl pages chosen by code are silent too. Memo
// lines changed by code or user run OnChange.
//
// Mirrored properties change through setters that notify Observers (Prop); getters are plain reads.
// Color and Font getters are GetColor()/GetFont() so that the type names stay usable in derived windows.
//
// WINDOWS: Form has a backing image (GetCanvas()) that painters draw into at any time; the window
// shows it under its controls. KeyPreview sends key events to the form's OnKeyUp/OnKeyDown first;
// setting Key to 0 consumes the key. ShowModal pumps until ModalResult is set; Close asks
// OnCloseQuery, runs OnClose, and closing the main form ends Application::Run.
//
// SERVICES (Services.h): dialogs(), clipboard(), shell(), sound(), keepAwake(), desktop() (screen,
// pointer, key state, cursor), loop() (pump and clock). ProcessMessages() is re-entrant; WaitMs(ms)
// pumps until the time has passed; Post(call) runs a call at the next pump. RunEvent(code) is the top
// level of every event: an exception becomes a message box and the program goes on; Abort is silent.
// Headless.h has the headless services; tests hold a HeadlessEnvironment to script dialogs and drive
// the fake clock (WaitMs advances it and due timers fire in order).
//
// DRAWING (Canvas.h): RecordingCanvas for exact tests, RasterCanvas for pixels and PNG files.
// TEXT: StringList (lines, CR LF text, files), IniFile (settings files), TextCodec.h (Latin-1 and
// Windows-1252 <-> UTF-8, whole-file read and safe replace).
//
// ADDING A CONTROL KIND (say TrackBar):
//  1. Controls.h/.cpp: `class TrackBar : public Control` with Kind() returning "TrackBar", state in
//     private members, plain getters, and setters written as
//       void TrackBar::SetPosition(int p) { if (Change(position_, p, Prop::Position)) Fire(OnChange, this); }
//     (Change stores, notifies observers and says whether the value changed; add a Prop value if none fits).
//  2. src/qtui/Mirrors.cpp: a Mirror subclass that builds the widget, applies each Prop in Sync(), and
//     sends user input through the model's setter inside RunEvent; register it in the table at the end
//     of that file under the same kind name.
//  3. A test of the rule for the new setter in tests/platform, and a line in the Qt smoke test.

#include "platform/Canvas.h"
#include "platform/Component.h"
#include "platform/Controls.h"
#include "platform/Core.h"
#include "platform/Form.h"
#include "platform/IniFile.h"
#include "platform/RasterCanvas.h"
#include "platform/RecordingCanvas.h"
#include "platform/Services.h"
#include "platform/StringList.h"
#include "platform/TextCodec.h"
