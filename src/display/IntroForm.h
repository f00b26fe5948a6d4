#pragma once
// The welcome window: twenty lines of welcome text in their colours and sizes over a colour key of
// click frequencies. It shows over the menu's pages at the first pointer movement over the main
// window (IntroPending); the menu button hides it.

#include "platform/Platform.h"

#include <memory>
#include <string>

namespace display {

class TIntroForm : public platform::Form {};

// The window, hidden, as the program makes its windows at start-up.
std::unique_ptr<platform::Component> CreateIntroForm(const char* name);

// Index of the three link lines of the welcome text.
inline constexpr int kIntroLinkLines[3] = {11, 15, 19};

void AddIntroLine(platform::RichEdit& Rich, const std::string& Text, platform::Color Colour, int Size);
void TIntroForm_FormCreate(platform::Object* Sender);
void TIntroForm_FormShow(platform::Object* Sender);
void TIntroForm_FormPaint(platform::Object* Sender);
// A left click on a link line says in a timed message that the maker's address it stands for is
// not known here; nothing opens and the line keeps its colour.
void TIntroForm_RichEdit1MouseUp(platform::Object* Sender, platform::MouseButton Button, platform::ShiftState Shift,
                                 int X, int Y);

}  // namespace display
