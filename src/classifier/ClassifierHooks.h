#pragma once
// What the classifier gives the main window: the routines that the frame calls through
// display::Hooks, and the Trains page with its handlers.

namespace classifier {

// Installs the classifier's hooks and page; the program calls it once before its windows are made.
void RegisterClassifierHooks();

}  // namespace classifier
