#pragma once
// What the exports add to the main window: their controls on the Export page and their handlers.

namespace exports {

// Adds the exports' builder to the main window's registry; the program calls it once before its
// windows are made.
void RegisterExportsPage();

}  // namespace exports
