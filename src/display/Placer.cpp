/*
 * Lays out named child controls down a column of parent_, starting at x_, y_. Each Add method
 * creates the control, sizes it and moves y_ down, so calls stack in call order. The width
 * defaults come from columnWidth_, and rows are spaced by rowHeight_. The free PutLabel places a
 * label at fixed coordinates without moving any cursor.
 */
#include "display/Placer.h"

#include <algorithm>

namespace display {

namespace {
constexpr int kControlHeight = 24;
}  // namespace

// Moves y_ by at least rowHeight_, and by more for tall controls so the next one clears them. For
// example, with rowHeight_ 30, a memo 100 high moves y_ by 106.
template <class T>
T* Placer::Put(std::string name, int width, int height) {
  T* c = parent_.Add<T>(std::move(name));
  c->SetBounds(x_, y_, width, height);
  y_ += std::max(rowHeight_, height + 6);
  return c;
}

// Goes through the free Put at absolute coordinates, so no Placer's y_ changes. The height is a
// fixed 20.
platform::Label* PutLabel(platform::Control& parent, std::string name, std::string caption, int left, int top,
                          int width) {
  auto* label = Put<platform::Label>(parent, std::move(name), left, top, width, 20);
  label->SetCaption(std::move(caption));
  return label;
}

// With a caption, a label of labelWidth_ goes first, and the edit shifts right by labelWidth_ + 4.
// With an empty caption, captionName goes unused. The row always advances by rowHeight_ alone.
platform::Edit* Placer::AddEdit(std::string name, std::string text, std::string caption, int width,
                                std::string captionName) {
  int left = x_;
  if (!caption.empty()) {
    auto* label = parent_.Add<platform::Label>(std::move(captionName));
    label->SetCaption(std::move(caption));
    label->SetBounds(x_, y_ + 3, labelWidth_, kControlHeight - 4);
    left += labelWidth_ + 4;
  }
  auto* edit = parent_.Add<platform::Edit>(std::move(name));
  edit->SetText(std::move(text));
  edit->SetBounds(left, y_, width, kControlHeight);
  y_ += rowHeight_;
  return edit;
}

platform::Label* Placer::AddLabel(std::string name, std::string caption, int width) {
  // A width of 0 means the column's width less 10.
  auto* label = Put<platform::Label>(std::move(name), width ? width : columnWidth_ - 10, kControlHeight - 4);
  label->SetCaption(std::move(caption));
  return label;
}

platform::Button* Placer::AddButton(std::string name, std::string caption, int width) {
  auto* button = Put<platform::Button>(std::move(name), width ? width : columnWidth_ - 20, kControlHeight + 2);
  button->SetCaption(std::move(caption));
  return button;
}

platform::CheckBox* Placer::AddCheckBox(std::string name, std::string caption, bool checked) {
  auto* box = Put<platform::CheckBox>(std::move(name), columnWidth_ - 20, kControlHeight);
  box->SetCaption(std::move(caption));
  box->SetChecked(checked);
  return box;
}

platform::ComboBox* Placer::AddComboBox(std::string name, std::initializer_list<const char*> items, int itemIndex,
                                        int width) {
  auto* combo = Put<platform::ComboBox>(std::move(name), width ? width : columnWidth_ - 20, kControlHeight);
  // The list style lets the user pick only from the items, not type text.
  combo->SetStyle(platform::ComboBox::Style::DropDownList);
  for (const char* item : items) combo->Items().Add(item);
  combo->SetItemIndex(itemIndex);
  return combo;
}

platform::RadioGroup* Placer::AddRadioGroup(std::string name, std::string caption,
                                            std::initializer_list<const char*> items, int itemIndex, int columns) {
  // Rows are rounded up. For example, 5 items in 2 columns give 3 rows and a height of 40 + 90 =
  // 130.
  const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
  auto* group = Put<platform::RadioGroup>(std::move(name), columnWidth_ - 20, 40 + rows * 30);
  group->SetCaption(std::move(caption));
  group->SetColumns(columns);
  for (const char* item : items) group->Items().Add(item);
  // The index is set after the items are added, so it names an existing entry.
  group->SetItemIndex(itemIndex);
  return group;
}

platform::Memo* Placer::AddMemo(std::string name, int width, int height) {
  return Put<platform::Memo>(std::move(name), width, height);
}

}  // namespace display
