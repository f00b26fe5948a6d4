#pragma once
// The keys of the main window as data: each row names a key, the modifiers it needs, the condition
// it needs and the command it runs. A key release runs the first row of its key whose modifiers and
// condition hold; a key without such a row does nothing.

#include "platform/Platform.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>

namespace display {

// A key release with the pointer's position then, in the window's client coordinates.
struct tKeyPress {
  int Key = 0;
  platform::ShiftState Shift = platform::ssNone;
  int X = 0;
  int Y = 0;
};

// Modifier sets compared whole: None, Shift alone, Ctrl alone; CtrlShift holds both, with or
// without others; Any matches every set. Alt, two modifiers or a held mouse button so match none
// of None, Shift and Ctrl.
enum class tModifiers : uint8_t { None, Shift, Ctrl, CtrlShift, Any };
bool ModifiersMatch(tModifiers m, platform::ShiftState shift);

using tKeyCondition = bool (*)(const tKeyPress& press);

struct tKeyRow {
  int Key;
  tModifiers Modifiers;
  tKeyCondition Condition;  // nullptr: always
  const char* Command;
  int Arg;  // what the command needs of the row: a mode, a box item, a digit
};

std::span<const tKeyRow> KeyTable();
// The row a key release runs, or nullptr.
const tKeyRow* KeyRowFor(const tKeyPress& press);

// The commands the rows name. Tests put recorders in their place; ResetKeyCommands puts the
// program's own back.
using tKeyCommand = std::function<void(const tKeyPress& press, int Arg)>;
std::map<std::string, tKeyCommand, std::less<>>& KeyCommands();
void ResetKeyCommands();

}  // namespace display
