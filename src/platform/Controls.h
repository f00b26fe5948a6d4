#pragma once
// The control kinds and the non-visual components (timer, pop-up menu, file dialogs).

#include "platform/Component.h"
#include "platform/RasterCanvas.h"
#include "platform/StringList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Label : public Control {
 public:
  std::string_view Kind() const override { return "Label"; }
  platform::Alignment Alignment() const { return alignment_; }
  void SetAlignment(platform::Alignment a);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on);
  // A transparent label shows its parent's background, whatever its colour; an opaque one fills its
  // rectangle with its colour.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on);
  // A caption wider than the label shows shortened from its middle ("abc...xyz"), so that both of
  // its ends stay in sight; Caption() keeps the whole text.
  bool ElideMiddle() const { return elideMiddle_; }
  void SetElideMiddle(bool on);

 private:
  platform::Alignment alignment_ = platform::Alignment::Left;
  bool wordWrap_ = false;
  bool transparent_ = true;
  bool elideMiddle_ = false;
};

class Button : public Control {
 public:
  std::string_view Kind() const override { return "Button"; }
};

class CheckBox : public Control {
 public:
  std::string_view Kind() const override { return "CheckBox"; }
  bool Checked() const { return checked_; }
  // Runs OnClick when, and only when, the tick changes.
  void SetChecked(bool on);
  void Click() override { SetChecked(!checked_); }

 private:
  bool checked_ = false;
};

// Radio buttons with the same parent exclude each other.
class RadioButton : public Control {
 public:
  std::string_view Kind() const override { return "RadioButton"; }
  bool Checked() const { return checked_; }
  // Checking unticks the siblings silently and runs OnClick; unchecking runs nothing.
  void SetChecked(bool on);
  void Click() override { SetChecked(true); }

 private:
  bool checked_ = false;
};

class RadioGroup : public Control {
 public:
  RadioGroup();
  std::string_view Kind() const override { return "RadioGroup"; }
  StringList& Items() { return items_; }
  const StringList& Items() const { return items_; }
  int ItemIndex() const { return itemIndex_; }
  // Clamped to -1 .. Count - 1; runs OnClick when, and only when, the index changes.
  void SetItemIndex(int index);
  int Columns() const { return columns_; }
  void SetColumns(int n);

 private:
  StringList items_;
  int itemIndex_ = -1;
  int columns_ = 1;
};

// Code that sets ItemIndex or Text runs no handler (the program relies on presetting combos silently);
// a user's choice comes in through UserSelect / UserEdit and runs OnClick and OnChange.
class ComboBox : public Control {
 public:
  enum class Style { DropDown, DropDownList };
  ComboBox();
  std::string_view Kind() const override { return "ComboBox"; }
  StringList& Items() { return items_; }
  const StringList& Items() const { return items_; }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  ComboBox::Style GetStyle() const { return style_; }
  void SetStyle(ComboBox::Style s);

  NotifyEvent OnChange;

  void UserSelect(int index);
  void UserEdit(std::string text);

 private:
  StringList items_;
  int itemIndex_ = -1;
  std::string text_;
  Style style_ = Style::DropDown;
};

class Edit : public Control {
 public:
  Edit();
  std::string_view Kind() const override { return "Edit"; }
  const std::string& Text() const { return text_; }
  // Runs OnChange when, and only when, the text changes. Code's text is held as it is given (a
  // header's text as its file holds it).
  void SetText(std::string text);
  // What the edit holds after a user turns its text into `typed` (typing, deleting, pasting): one
  // line, control characters (a pasted line end, a tab) dropped; digits only in a numbers-only edit,
  // else the text stays as it was; no longer than TypedLimit, cut after the last whole character
  // that fits, also when code had set a longer text, which shows whole until the user changes it.
  std::string UserText(std::string_view typed) const;
  // A user's change: SetText(UserText(typed)).
  void UserSetText(std::string_view typed);
  // As much as the desktop's edit lets a user type into it when the program sets no limit.
  static constexpr int kDesktopLimit = 32767;
  // Limits what the user types (0: the desktop's limit); code may set any text. Both limits count
  // as the desktop's edit does, in UTF-16 units (Utf16Length): a character above U+FFFF takes two.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n);
  // The limit in force: MaxLength, else the desktop's.
  int TypedLimit() const { return maxLength_ > 0 ? maxLength_ : kDesktopLimit; }
  bool NumbersOnly() const { return numbersOnly_; }
  void SetNumbersOnly(bool on);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on);

  NotifyEvent OnChange;

 private:
  std::string text_;
  int maxLength_ = 0;
  bool numbersOnly_ = false;
  bool readOnly_ = false;
};

// A pair of arrow buttons that step a position within a range. It keeps its own position and
// changes no other control: OnClick (after a user's click has stepped it) decides what follows.
// Code that sets the position or the range runs no handler.
class UpDown : public Control {
 public:
  enum class Btn { Up, Down };
  std::string_view Kind() const override { return "UpDown"; }
  int Min() const { return min_; }
  int Max() const { return max_; }
  // Min above Max is taken as Max; the position is kept inside the range.
  void SetRange(int min, int max);
  int Increment() const { return increment_; }
  void SetIncrement(int step);
  int Position() const { return position_; }
  // Clamped to the range.
  void SetPosition(int position);
  // The arrow the last click pressed.
  Btn LastButton() const { return lastButton_; }

  // A user's click on an arrow: up adds the increment, down takes it away, within the range; then
  // OnClick runs, also when the position stood at the end of its range already.
  void UserClick(Btn button);

 private:
  int min_ = 0;
  int max_ = 100;
  int increment_ = 1;
  int position_ = 0;
  Btn lastButton_ = Btn::Up;
};

class Memo : public Control {
 public:
  Memo();
  std::string_view Kind() const override { return "Memo"; }
  // Every change of the lines, by code or user, runs OnChange.
  StringList& Lines() { return lines_; }
  const StringList& Lines() const { return lines_; }
  std::string Text() const { return lines_.Text(); }
  void SetText(std::string_view text) { lines_.SetText(text); }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on);
  // The last change of the lines, for a backend that appends rather than redraws.
  StringList::Change LastChange() const { return lastChange_; }
  int LastChangeIndex() const { return lastChangeIndex_; }

  NotifyEvent OnChange;

 private:
  StringList lines_;
  bool readOnly_ = false;
  bool wordWrap_ = true;
  StringList::Change lastChange_ = StringList::Change::Reset;
  int lastChangeIndex_ = 0;
};

// A read-only text of lines, each in a colour and a size (points) of its own, that code appends to,
// recolours or clears: a welcome text, a coloured log. The user reads it and clicks into it; LineAt
// tells which line lies under a point.
class RichEdit : public Control {
 public:
  struct Line {
    std::string Text;
    platform::Color Colour = clBlack;
    int Points = 10;
    bool operator==(const Line&) const = default;
  };
  enum class Change { Reset, Appended, Recoloured };

  RichEdit();
  std::string_view Kind() const override { return "RichEdit"; }
  const std::vector<Line>& Lines() const { return lines_; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  // Each notifies Prop::Lines; LastChange says what changed, for a backend that updates rather
  // than redraws.
  void AddLine(std::string text, platform::Color colour, int points);
  void SetLineColour(int index, platform::Color colour);  // an index out of range is ignored
  void Clear();
  Change LastChange() const { return lastChange_; }
  int LastChangeIndex() const { return lastChangeIndex_; }

  // The line under the point (x, y) of the control, -1 where there is none. A backend that shows
  // the control answers from its own layout (wrapped lines, real fonts, scrolling) through Locator;
  // without one, lines stack from the top unwrapped, each LineHeight(points) high.
  int LineAt(int x, int y) const;
  static int LineHeight(int points);
  std::function<int(int x, int y)> Locator;

 private:
  std::vector<Line> lines_;
  Change lastChange_ = Change::Reset;
  int lastChangeIndex_ = 0;
};

// A list of items, each with a tick of its own and each enabled or not. Code sets ticks silently,
// as the desktop's check list does; a user's click on an item's tick (UserClickCheck) toggles it,
// when the list and the item are enabled, and runs OnClickCheck.
class CheckListBox : public Control {
 public:
  CheckListBox();
  std::string_view Kind() const override { return "CheckListBox"; }

  int Count() const { return static_cast<int>(items_.size()); }
  // The caption of item i; an index out of range throws std::out_of_range.
  const std::string& Item(int i) const { return At(i).Caption; }
  // Appends an item (enabled); returns its index.
  int AddItem(std::string caption, bool checked = false);
  void SetItem(int i, std::string caption);
  void DeleteItem(int i);
  void Clear();
  // The first item of that caption, letter case aside; -1 when none.
  int IndexOf(std::string_view caption) const;

  bool Checked(int i) const { return At(i).Checked; }
  void SetChecked(int i, bool on);
  bool ItemEnabled(int i) const { return At(i).Enabled; }
  void SetItemEnabled(int i, bool on);
  // Ticks or unticks every item, the disabled ones too when `includeDisabled`.
  void SetAllChecked(bool on, bool includeDisabled);
  int CheckedCount() const;

  // The selected item, -1 for none; set silently, clamped to -1 .. Count - 1.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int i);
  // The height of one item's row in pixels (at least 1).
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int h);

  // A user's click on the tick of item i.
  void UserClickCheck(int i);
  NotifyEvent OnClickCheck;

 private:
  struct ItemState {
    std::string Caption;
    bool Checked = false;
    bool Enabled = true;
  };
  const ItemState& At(int i) const;
  std::vector<ItemState> items_;
  int itemIndex_ = -1;
  int itemHeight_ = 17;
};

// A switch between two states, on and off, that shows the caption of its state ("Graduated" when
// on, "Solid" when off). SetOn runs OnClick when, and only when, the state changes; a user's click
// flips it through the same setter.
class ToggleSwitch : public Control {
 public:
  std::string_view Kind() const override { return "ToggleSwitch"; }
  bool On() const { return on_; }
  void SetOn(bool on);
  void Click() override { SetOn(!on_); }
  const std::string& OnCaption() const { return onCaption_; }
  const std::string& OffCaption() const { return offCaption_; }
  void SetStateCaptions(std::string onCaption, std::string offCaption);
  const std::string& StateCaption() const { return on_ ? onCaption_ : offCaption_; }

 private:
  bool on_ = false;
  std::string onCaption_ = "On";
  std::string offCaption_ = "Off";
};

// A table of texts in columns and rows, the first FixedRows rows a header that does not scroll.
// Code fills the cells; the user reads them. Every cell of a new row or column is empty.
class StringGrid : public Control {
 public:
  // The width of the grid's vertical scroll bar, which the desktop draws inside its client area.
  static constexpr int ScrollBarWidth = 17;

  StringGrid();
  std::string_view Kind() const override { return "StringGrid"; }

  int ColCount() const { return colCount_; }
  int RowCount() const { return rowCount_; }
  void SetColCount(int n);  // at least 1; cells of removed columns go
  void SetRowCount(int n);  // at least 0; cells of removed rows go
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int n);

  // An index out of range throws std::out_of_range.
  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, std::string text);
  int ColWidth(int col) const;
  void SetColWidth(int col, int width);

 private:
  size_t At(int col, int row) const;
  void Resize(int cols, int rows);
  int colCount_ = 5;
  int rowCount_ = 5;
  int fixedRows_ = 1;
  std::vector<std::string> cells_;  // row by row
  std::vector<int> colWidths_;
};

class Panel : public Control {
 public:
  enum class Bevel { None, Raised, Lowered };
  std::string_view Kind() const override { return "Panel"; }
  Panel::Bevel BevelOuter() const { return bevel_; }
  void SetBevelOuter(Panel::Bevel b);
  // A transparent panel shows what lies under it where its children leave room.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on);

 private:
  Bevel bevel_ = Bevel::Raised;
  bool transparent_ = false;
};

class Shape : public Control {
 public:
  enum class Type { Rectangle, Square, RoundRect, Circle, Ellipse };
  std::string_view Kind() const override { return "Shape"; }
  Shape::Type ShapeType() const { return type_; }
  void SetShapeType(Shape::Type t);
  const platform::Brush& GetBrush() const { return brush_; }
  void SetBrush(const platform::Brush& b);
  void SetBrushColor(platform::Color c);
  const platform::Pen& GetPen() const { return pen_; }
  void SetPen(const platform::Pen& p);
  void SetPenColor(platform::Color c);

 private:
  Type type_ = Type::Rectangle;
  platform::Brush brush_;
  platform::Pen pen_;
};

class PageControl;

// A page fills its page control's page area (PageControl::PageRect); bounds given from outside are
// ignored, as the page control places its pages.
class TabSheet : public Control {
 public:
  std::string_view Kind() const override { return "TabSheet"; }
  void SetBounds(int left, int top, int width, int height) override;
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool on);
  PageControl* Pages() const;
  int PageIndex() const;

 private:
  bool tabVisible_ = true;
};

// Pages in the order they were added; the first page added is active until another is chosen.
class PageControl : public Control {
 public:
  std::string_view Kind() const override { return "PageControl"; }
  void SetBounds(int left, int top, int width, int height) override;
  void SetFont(const platform::Font& f) override;
  // The area under the row of tabs and inside the frame, in the page control's coordinates. The
  // row's height follows the font; it is a little more than a backend's tabs take, so that what
  // fits a page here fits it on the screen.
  Rect PageRect() const;
  TabSheet* AddPage(std::string name, std::string caption);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TabSheet* Page(int i) const;
  int IndexOf(const TabSheet* page) const;

  TabSheet* ActivePage() const { return active_; }
  // Silent, as when code chooses a page; a user's choice (UserSelectPage) also runs OnChange.
  void SetActivePage(TabSheet* page);
  int ActivePageIndex() const { return IndexOf(active_); }
  void SetActivePageIndex(int i) { SetActivePage(Page(i)); }
  void UserSelectPage(int i);

  NotifyEvent OnChange;

 protected:
  void ChildAdopted(Component& child) override;
  void ChildRemoving(Component& child) override;

 private:
  void PlacePages();
  std::vector<TabSheet*> pages_;
  TabSheet* active_ = nullptr;
};

// Shows a picture; painting into Picture() shows at once.
class Image : public Control {
 public:
  Image();
  std::string_view Kind() const override { return "Image"; }
  RasterCanvas& Picture() { return picture_; }
  const RasterCanvas& Picture() const { return picture_; }
  // Throws FileError; the picture keeps its old content then.
  void LoadFromFile(const std::string& path);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool on);

 private:
  RasterCanvas picture_;
  bool stretch_ = false;
};

// Fires OnTimer every Interval ms while Enabled, from the message pump. Changing Interval or Enabled
// restarts the count. A timer does not fire again while its own OnTimer runs.
class Timer : public Component {
 public:
  Timer();
  ~Timer() override;
  std::string_view Kind() const override { return "Timer"; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  int Interval() const { return interval_; }
  void SetInterval(int ms);

  NotifyEvent OnTimer;

  struct State;  // scheduling state shared with the scheduler

 private:
  void Reschedule();
  bool enabled_ = true;
  int interval_ = 1000;
  std::shared_ptr<State> state_;
};

struct Timer::State {
  Timer* owner = nullptr;  // nullptr once the timer is gone
  int64_t due = 0;
  uint64_t sequence = 0;   // fires in arming order among timers due at the same time
  bool armed = false;
  bool running = false;
};

class MenuItem : public Component {
 public:
  std::string_view Kind() const override { return "MenuItem"; }
  std::string Caption;
  std::string Hint;  // shown as the item's tip while the menu is open
  bool Enabled = true;
  bool Visible = true;
  bool Checked = false;
  NotifyEvent OnClick;
  void Click() {
    if (OnClick) OnClick(this);
  }
};

class PopupMenu : public Component {
 public:
  std::string_view Kind() const override { return "PopupMenu"; }
  MenuItem* AddItem(std::string name, std::string caption, NotifyEvent onClick = {});
  std::vector<MenuItem*> Items() const;
  // Moves an item of this menu to position `index` of Items() (the end when beyond it); the menu
  // lists its items in that order the next time it pops up.
  void MoveItem(MenuItem& item, int index);
  // Runs OnPopup (an Abort there cancels the menu), shows the menu at the screen point and, when the
  // user picks an item, posts its click: it runs at the next message pump, after the caller returns.
  void Popup(int screenX, int screenY);
  Point PopupPoint() const { return popupPoint_; }

  NotifyEvent OnPopup;

 private:
  Point popupPoint_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Filter: "Description|*.ext;*.ext2|Other|*.*"; FilterIndex counts from 1. Execute returns false when
// cancelled; the chosen names are in FileName and, for MultiSelect, Files in the order picked.
class FileDialog : public Component {
 public:
  enum class Mode { Open, Save };
  explicit FileDialog(Mode mode) : mode_(mode) {}
  std::string_view Kind() const override { return "FileDialog"; }
  Mode DialogMode() const { return mode_; }

  std::string Title;
  std::string Filter;
  int FilterIndex = 1;
  std::string InitialDir;
  std::string FileName;
  std::string DefaultExt;
  bool MultiSelect = false;
  bool OverwritePrompt = false;
  std::vector<std::string> Files;

  bool Execute();

 private:
  Mode mode_;
};

class OpenDialog : public FileDialog {
 public:
  OpenDialog() : FileDialog(Mode::Open) {}
};

class SaveDialog : public FileDialog {
 public:
  SaveDialog() : FileDialog(Mode::Save) {}
};

}  // namespace platform
