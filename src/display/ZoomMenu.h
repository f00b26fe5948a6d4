#pragma once
// The display's pop-up menu (`ZoomMenu`, opened by the right button over the display): its items
// in their order, with the handlers of those whose code exists.

#include "platform/Platform.h"

#include <span>

namespace display {

struct tZoomMenuItem {
  const char* Name;
  const char* Caption;
  void (*Handler)(platform::Object* Sender);  // nullptr: bound by the subsystem it belongs to
  bool AtPointerTime = false;  // acts at the time under the pointer: only on a screen drawn since an open
};

std::span<const tZoomMenuItem> ZoomMenuItems();

// Puts the items in their order: an item another builder made keeps its name and handler and takes
// its caption and place; the others are made.
void AddZoomMenuItems(platform::Form& f);
// Each time the menu opens: the items that act at the time under the pointer are enabled only
// while a screen drawn since files were opened is on display.
void EnableZoomMenuItems(platform::Form& f);

}  // namespace display
