#pragma once
// Puts controls on a page or panel in columns, one row each, top to bottom: the quick way for a
// subsystem to lay out its settings on a page of the menu.
//
//   Placer p(page, 10, 10);
//   p.AddEdit("MinKHzEdit", "0", "min kHz");
//   p.NextColumn();

#include "platform/Platform.h"

#include <initializer_list>
#include <string>

namespace display {

// A control at a place of its own, and a label with its caption (20 pixels high).
template <class T>
T* Put(platform::Control& parent, std::string name, int left, int top, int width, int height) {
  T* c = parent.Add<T>(std::move(name));
  c->SetBounds(left, top, width, height);
  return c;
}
platform::Label* PutLabel(platform::Control& parent, std::string name, std::string caption, int left, int top,
                          int width);

class Placer {
 public:
  Placer(platform::Control& parent, int left, int top, int columnWidth = 300, int rowHeight = 30)
      : parent_(parent), top_(top), x_(left), y_(top), columnWidth_(columnWidth), rowHeight_(rowHeight) {}

  // An edit with its design text, right of a caption label (none when the caption is empty), which
  // gets `captionName` when code must reach it.
  platform::Edit* AddEdit(std::string name, std::string text, std::string caption, int width = 70,
                          std::string captionName = "");
  platform::Label* AddLabel(std::string name, std::string caption, int width = 0);
  platform::Button* AddButton(std::string name, std::string caption, int width = 0);
  platform::CheckBox* AddCheckBox(std::string name, std::string caption, bool checked = false);
  platform::ComboBox* AddComboBox(std::string name, std::initializer_list<const char*> items, int itemIndex, int width = 0);
  platform::RadioGroup* AddRadioGroup(std::string name, std::string caption, std::initializer_list<const char*> items,
                                      int itemIndex, int columns = 1);
  platform::Memo* AddMemo(std::string name, int width, int height);

  // The width of the caption labels of the edits added after it.
  void SetLabelWidth(int width) { labelWidth_ = width; }

  void NextColumn() {
    x_ += columnWidth_;
    y_ = top_;
  }

 private:
  template <class T>
  T* Put(std::string name, int width, int height);

  platform::Control& parent_;
  int top_;
  int x_, y_;
  int columnWidth_, rowHeight_;
  int labelWidth_ = 190;
};

}  // namespace display
