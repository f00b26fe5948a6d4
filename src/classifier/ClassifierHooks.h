#pragma once
// What the classifier gives the main window's frame: the routines that the frame's start-up calls
// through display::Hooks.

namespace classifier {

// Installs the classifier's hooks; the program calls it once before its windows are made.
void RegisterClassifierHooks();

}  // namespace classifier
