/*
 * Property setters and user actions for the concrete controls. Most setters go through Change, so
 * an equal value notifies nothing. The User* methods stand for what a user does and fire their
 * events only when the state really changed, while some plain setters fire OnClick or OnChange
 * themselves. Item lists held in a StringList get a change hook in the constructor that repairs
 * the item index and notifies. A timer hands shared state to the scheduler, and a popup menu
 * defers the chosen item's click through Post.
 */
#include "platform/Controls.h"

#include "platform/Form.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

// ---- Label

void Label::SetAlignment(platform::Alignment a) {
  Change(alignment_, a, Prop::Alignment);
}

void Label::SetWordWrap(bool on) {
  Change(wordWrap_, on, Prop::WordWrap);
}

void Label::SetTransparent(bool on) {
  Change(transparent_, on, Prop::Transparent);
}

void Label::SetElideMiddle(bool on) {
  Change(elideMiddle_, on, Prop::ElideMiddle);
}

// ---- CheckBox, RadioButton

void CheckBox::SetChecked(bool on) {
  // OnClick fires on every change of Checked, whether from code or from a user's click.
  if (Change(checked_, on, Prop::Checked)) Fire(OnClick, this);
}

// Checking a button unchecks every other checked radio button under the same owner; each of those
// is notified but gets no OnClick. Only the button being checked fires OnClick, and unchecking
// fires nothing.
void RadioButton::SetChecked(bool on) {
  if (on == checked_) return;
  checked_ = on;
  Notify(Prop::Checked);
  if (!on) return;
  if (Component* owner = Owner()) {
    for (const auto& sibling : owner->Children()) {
      auto* rb = dynamic_cast<RadioButton*>(sibling.get());
      if (rb && rb != this && rb->checked_) {
        rb->checked_ = false;
        rb->Notify(Prop::Checked);
      }
    }
  }
  Fire(OnClick, this);
}

// ---- RadioGroup

RadioGroup::RadioGroup() {
  items_.SetChangeHook([this](StringList::Change, int) {
    // If the index points past the end, it drops to the last remaining item, or to -1 when the
    // list is empty. This notifies no ItemIndex change and fires no OnClick.
    if (itemIndex_ >= items_.Count()) itemIndex_ = items_.Count() - 1;
    Notify(Prop::Items);
  });
}

void RadioGroup::SetItemIndex(int index) {
  // Example: 7 with three items becomes 2; with no items, every index becomes -1.
  index = std::clamp(index, -1, items_.Count() - 1);
  if (Change(itemIndex_, index, Prop::ItemIndex)) Fire(OnClick, this);
}

void RadioGroup::SetColumns(int n) {
  n = std::max(1, n);
  Change(columns_, n, Prop::Columns);
}

// ---- ComboBox

ComboBox::ComboBox() {
  items_.SetChangeHook([this](StringList::Change, int) {
    // Unlike RadioGroup, the combo box drops its selection to -1 here; text_ is kept.
    if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
    Notify(Prop::Items);
  });
}

void ComboBox::SetItemIndex(int index) {
  // An out-of-range index becomes -1, which also clears the text.
  if (index < -1 || index >= items_.Count()) index = -1;
  std::string text = index >= 0 ? items_[index] : std::string();
  // The text is compared too, so selecting the same index again after that item's text changed
  // still updates text_.
  if (index == itemIndex_ && text == text_) return;
  itemIndex_ = index;
  text_ = std::move(text);
  Notify(Prop::ItemIndex);
  Notify(Prop::Text);
}

void ComboBox::SetText(std::string text) {
  int index = items_.IndexOf(text);
  // A DropDownList box takes the matching item's own text, or empty when nothing matches. Other
  // styles keep the given text, with whatever index IndexOf returned.
  if (style_ == Style::DropDownList) {
    // A list-only box can show nothing but one of its items.
    text = index >= 0 ? items_[index] : std::string();
  }
  if (text == text_ && index == itemIndex_) return;
  text_ = std::move(text);
  itemIndex_ = index;
  Notify(Prop::ItemIndex);
  Notify(Prop::Text);
}

void ComboBox::SetStyle(ComboBox::Style s) {
  Change(style_, s, Prop::Style);
}

void ComboBox::UserSelect(int index) {
  // SetItemIndex reports nothing, so the state is compared before and after. When it changed,
  // OnClick fires, then OnChange.
  const int before = itemIndex_;
  const std::string textBefore = text_;
  SetItemIndex(index);
  if (itemIndex_ == before && text_ == textBefore) return;
  Fire(OnClick, this);
  Fire(OnChange, this);
}

void ComboBox::UserEdit(std::string text) {
  const std::string before = text_;
  SetText(std::move(text));
  if (text_ != before) Fire(OnChange, this);
}

// ---- Edit

Edit::Edit() { SetColor(clWindow); }

void Edit::SetText(std::string text) {
  // OnChange fires on any change from code, so UserSetText fires it as well.
  if (Change(text_, std::move(text), Prop::Text)) Fire(OnChange, this);
}

std::string Edit::UserText(std::string_view typed) const {
  // A numbers-only box refuses a result that is not all digits by returning the current text.
  // Lengths are counted in UTF-16 units against TypedLimit.
  const std::string text = WithoutControls(typed);
  if (numbersOnly_ && !AllDigits(text)) return text_;
  const size_t limit = static_cast<size_t>(TypedLimit());
  if (Utf16Length(text) <= limit) return text;
  // What the change put in between what it kept of the text before and after it: as much of that
  // as the limit leaves room for.
  size_t head = 0, tail = 0;
  while (head < text.size() && head < text_.size() && text[head] == text_[head]) ++head;
  while (head > 0 && head < text.size() && ContinuesCharacter(text[head])) --head;
  // The common suffix may not reach into the common prefix of either string, so the head and the
  // tail never overlap.
  while (tail < text.size() - head && tail < text_.size() - head &&
         text[text.size() - 1 - tail] == text_[text_.size() - 1 - tail])
    ++tail;
  while (tail > 0 && ContinuesCharacter(text[text.size() - tail])) --tail;
  const std::string_view all(text);
  const std::string_view before = all.substr(0, head), after = all.substr(text.size() - tail);
  const std::string_view put = all.substr(head, text.size() - head - tail);
  const size_t kept = Utf16Length(before) + Utf16Length(after);
  // Example: text_ "abcd", limit 5, typed "abXYZcd": head 2, tail 2, put "XYZ", kept 4, so one
  // unit of it fits and the result is "abXcd". With limit 4 the result stays "abcd".
  if (kept <= limit)
    return std::string(before) + std::string(Utf16Prefix(put, limit - kept)) + std::string(after);
  // A longer text that code set leaves no room for more: a change that takes nothing away is
  // refused. Any other keeps what the user put in, and as much of the text before it, then after
  // it, as the limit leaves room for.
  if (head + tail == text_.size()) return text_;
  // Otherwise what the user put in comes first, then the text before it, then the text after it,
  // each cut to the room that remains.
  const std::string_view putKept = Utf16Prefix(put, limit);
  const std::string_view beforeKept = Utf16Prefix(before, limit - Utf16Length(putKept));
  const std::string_view afterKept = Utf16Prefix(after, limit - Utf16Length(putKept) - Utf16Length(beforeKept));
  return std::string(beforeKept) + std::string(putKept) + std::string(afterKept);
}

void Edit::UserSetText(std::string_view typed) { SetText(UserText(typed)); }

void Edit::SetMaxLength(int n) {
  // A negative length becomes 0.
  n = std::max(0, n);
  Change(maxLength_, n, Prop::MaxLength);
}

void Edit::SetNumbersOnly(bool on) {
  Change(numbersOnly_, on, Prop::NumbersOnly);
}

void Edit::SetReadOnly(bool on) {
  Change(readOnly_, on, Prop::ReadOnly);
}

// ---- UpDown

void UpDown::SetRange(int min, int max) {
  // min is pulled down to max when it lies above it: SetRange(10, 5) gives 5..5. Position is then
  // clamped into the range and notified even when nothing changed.
  min_ = std::min(min, max);
  max_ = max;
  SetPosition(position_);
  Notify(Prop::Position);
}

void UpDown::SetIncrement(int step) {
  // The increment is at least 1, and its change is reported as Prop::Position.
  Change(increment_, std::max(1, step), Prop::Position);
}

void UpDown::SetPosition(int position) {
  Change(position_, std::clamp(position, min_, max_), Prop::Position);
}

void UpDown::UserClick(Btn button) {
  lastButton_ = button;
  // 64-bit sum: a position near the integer limits must not wrap.
  const int64_t step = button == Btn::Up ? increment_ : -static_cast<int64_t>(increment_);
  // Example: position INT_MAX - 1 with increment 5 clamps to max instead of wrapping. OnClick
  // fires even when the position is already at a limit and stays there.
  SetPosition(static_cast<int>(std::clamp<int64_t>(position_ + step, min_, max_)));
  Fire(OnClick, this);
}

// ---- Memo

Memo::Memo() {
  SetColor(clWindow);
  // The hook runs for every line change, from code or user: it records the kind and index of the
  // change, notifies Lines and fires OnChange.
  lines_.SetChangeHook([this](StringList::Change change, int index) {
    lastChange_ = change;
    lastChangeIndex_ = index;
    Notify(Prop::Lines);
    Fire(OnChange, this);
  });
}

void Memo::SetReadOnly(bool on) {
  Change(readOnly_, on, Prop::ReadOnly);
}

void Memo::SetWordWrap(bool on) {
  Change(wordWrap_, on, Prop::WordWrap);
}

// ---- RichEdit

RichEdit::RichEdit() { SetColor(clWindow); }

void RichEdit::AddLine(std::string text, Color colour, int points) {
  // Point sizes below 1 become 1.
  lines_.push_back({std::move(text), colour, std::max(1, points)});
  lastChange_ = Change::Appended;
  lastChangeIndex_ = LineCount() - 1;
  Notify(Prop::Lines);
}

void RichEdit::SetLineColour(int index, Color colour) {
  // An index out of range, or the colour the line already has, changes nothing.
  if (index < 0 || index >= LineCount() || lines_[static_cast<size_t>(index)].Colour == colour) return;
  lines_[static_cast<size_t>(index)].Colour = colour;
  lastChange_ = Change::Recoloured;
  lastChangeIndex_ = index;
  Notify(Prop::Lines);
}

void RichEdit::Clear() {
  if (lines_.empty()) return;
  lines_.clear();
  lastChange_ = Change::Reset;
  lastChangeIndex_ = 0;
  Notify(Prop::Lines);
}

int RichEdit::LineHeight(int points) {
  // Example: 10 points give (42) / 3 = 14 pixels, and the line height adds a quarter rounded up,
  // 14 + 17 / 4 = 18.
  const int pixels = (points * 4 + 2) / 3;  // 96 pixels to the inch
  return pixels + (pixels + 3) / 4;
}

int RichEdit::LineAt(int x, int y) const {
  // A Locator, when set, decides alone. Otherwise line heights are stacked down from y 0, and the
  // result is -1 outside the width, above the top or below the last line.
  if (Locator) return Locator(x, y);
  if (x < 0 || x >= Width() || y < 0) return -1;
  int top = 0;
  for (int i = 0; i < LineCount(); ++i) {
    top += LineHeight(lines_[static_cast<size_t>(i)].Points);
    if (y < top) return i;
  }
  return -1;
}

// ---- CheckListBox

CheckListBox::CheckListBox() { SetColor(clWindow); }

const CheckListBox::ItemState& CheckListBox::At(int i) const {
  // The setters call At only for this check and ignore its result.
  if (i < 0 || i >= Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
  return items_[static_cast<size_t>(i)];
}

int CheckListBox::AddItem(std::string caption, bool checked) {
  items_.push_back({std::move(caption), checked, true});
  Notify(Prop::Items);
  return Count() - 1;
}

void CheckListBox::SetItem(int i, std::string caption) {
  At(i);
  if (items_[static_cast<size_t>(i)].Caption == caption) return;
  items_[static_cast<size_t>(i)].Caption = std::move(caption);
  Notify(Prop::Items);
}

void CheckListBox::DeleteItem(int i) {
  At(i);
  items_.erase(items_.begin() + i);
  // Only a selection now past the end is moved, to the last item or -1; deleting an item above the
  // selection does not shift it.
  if (itemIndex_ >= Count()) itemIndex_ = Count() - 1;
  Notify(Prop::Items);
}

void CheckListBox::Clear() {
  // Clear returns early only when there are no items and no selection.
  if (items_.empty() && itemIndex_ < 0) return;
  items_.clear();
  itemIndex_ = -1;
  Notify(Prop::Items);
}

int CheckListBox::IndexOf(std::string_view caption) const {
  // Matching is ASCII case-insensitive, and the first match wins.
  for (int i = 0; i < Count(); ++i)
    if (SameTextAscii(items_[static_cast<size_t>(i)].Caption, caption)) return i;
  return -1;
}

void CheckListBox::SetChecked(int i, bool on) {
  At(i);
  Change(items_[static_cast<size_t>(i)].Checked, on, Prop::Checked);
}

void CheckListBox::SetItemEnabled(int i, bool on) {
  At(i);
  // A change of an item's enabled state is reported as Prop::Checked.
  Change(items_[static_cast<size_t>(i)].Enabled, on, Prop::Checked);
}

void CheckListBox::SetAllChecked(bool on, bool includeDisabled) {
  bool changed = false;
  for (ItemState& item : items_) {
    // Disabled items are skipped unless includeDisabled is set. All changes share one
    // notification.
    if (item.Checked == on || (!item.Enabled && !includeDisabled)) continue;
    item.Checked = on;
    changed = true;
  }
  if (changed) Notify(Prop::Checked);
}

int CheckListBox::CheckedCount() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const ItemState& s) { return s.Checked; }));
}

void CheckListBox::SetItemIndex(int i) {
  Change(itemIndex_, std::clamp(i, -1, Count() - 1), Prop::ItemIndex);
}

void CheckListBox::SetItemHeight(int h) { Change(itemHeight_, std::max(1, h), Prop::ItemHeight); }

void CheckListBox::UserClickCheck(int i) {
  // A disabled control or item ignores the click. Otherwise the item is selected, toggled, and
  // OnClickCheck fires; SetChecked fires nothing itself.
  if (!Enabled() || !At(i).Enabled) return;
  SetItemIndex(i);
  SetChecked(i, !Checked(i));
  Fire(OnClickCheck, this);
}

// ---- StringGrid

StringGrid::StringGrid() : cells_(25), colWidths_(5, 64) { SetColor(clWindow); }

size_t StringGrid::At(int col, int row) const {
  if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_)
    throw std::out_of_range("Grid index out of range (" + std::to_string(col) + ", " + std::to_string(row) + ")");
  // Cells are stored row by row: index = row * colCount_ + col.
  return static_cast<size_t>(row) * static_cast<size_t>(colCount_) + static_cast<size_t>(col);
}

void StringGrid::Resize(int cols, int rows) {
  // At still indexes the old cells with the old colCount_, so the counts are updated only after
  // the copy. The overlap of old and new is moved over, new cells are empty and new columns are 64
  // wide.
  std::vector<std::string> cells(static_cast<size_t>(cols) * static_cast<size_t>(rows));
  for (int r = 0; r < std::min(rows, rowCount_); ++r)
    for (int c = 0; c < std::min(cols, colCount_); ++c)
      cells[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] = std::move(cells_[At(c, r)]);
  cells_ = std::move(cells);
  colWidths_.resize(static_cast<size_t>(cols), 64);
  colCount_ = cols;
  rowCount_ = rows;
}

void StringGrid::SetColCount(int n) {
  // A grid has at least one column, but it may have no rows.
  n = std::max(1, n);
  if (n == colCount_) return;
  Resize(n, rowCount_);
  Notify(Prop::Columns);
  Notify(Prop::Items);
}

void StringGrid::SetRowCount(int n) {
  n = std::max(0, n);
  if (n == rowCount_) return;
  Resize(colCount_, n);
  Notify(Prop::Items);
}

// The fixed row count is not limited by the row count.
void StringGrid::SetFixedRows(int n) { Change(fixedRows_, std::max(0, n), Prop::Items); }

const std::string& StringGrid::Cell(int col, int row) const { return cells_[At(col, row)]; }

void StringGrid::SetCell(int col, int row, std::string text) {
  std::string& cell = cells_[At(col, row)];
  if (cell == text) return;
  cell = std::move(text);
  Notify(Prop::Items);
}

int StringGrid::ColWidth(int col) const {
  if (col < 0 || col >= colCount_) throw std::out_of_range("Grid column out of range (" + std::to_string(col) + ")");
  return colWidths_[static_cast<size_t>(col)];
}

void StringGrid::SetColWidth(int col, int width) {
  // Called only to throw out_of_range for a bad column.
  ColWidth(col);
  Change(colWidths_[static_cast<size_t>(col)], std::max(0, width), Prop::Columns);
}

// ---- ToggleSwitch

void ToggleSwitch::SetOn(bool on) {
  // Caption is notified as well, and OnClick fires only when the state really changed.
  if (!Change(on_, on, Prop::Checked)) return;
  Notify(Prop::Caption);
  Fire(OnClick, this);
}

void ToggleSwitch::SetStateCaptions(std::string onCaption, std::string offCaption) {
  if (onCaption == onCaption_ && offCaption == offCaption_) return;
  onCaption_ = std::move(onCaption);
  offCaption_ = std::move(offCaption);
  Notify(Prop::Caption);
}

// ---- Panel, Shape

void Panel::SetBevelOuter(Panel::Bevel b) {
  Change(bevel_, b, Prop::Bevel);
}

void Panel::SetTransparent(bool on) { Change(transparent_, on, Prop::Transparent); }

void Shape::SetShapeType(Shape::Type t) {
  Change(type_, t, Prop::ShapeKind);
}

void Shape::SetBrush(const platform::Brush& b) {
  Change(brush_, b, Prop::Brush);
}

void Shape::SetBrushColor(platform::Color c) {
  platform::Brush b = brush_;
  b.Color = c;
  SetBrush(b);
}

void Shape::SetPen(const platform::Pen& p) {
  Change(pen_, p, Prop::Pen);
}

void Shape::SetPenColor(platform::Color c) {
  platform::Pen p = pen_;
  p.Color = c;
  SetPen(p);
}

// ---- TabSheet, PageControl

void TabSheet::SetTabVisible(bool on) {
  Change(tabVisible_, on, Prop::TabVisible);
}

void TabSheet::SetBounds(int left, int top, int width, int height) {
  // Inside a PageControl the requested bounds are ignored and the sheet takes the page rectangle.
  if (const PageControl* pc = Pages()) {
    const Rect r = pc->PageRect();
    Control::SetBounds(r.Left, r.Top, r.Width(), r.Height());
  } else {
    Control::SetBounds(left, top, width, height);
  }
}

PageControl* TabSheet::Pages() const { return dynamic_cast<PageControl*>(Owner()); }

int TabSheet::PageIndex() const {
  PageControl* pc = Pages();
  return pc ? pc->IndexOf(this) : -1;
}

namespace {
constexpr int kPageFrame = 2;
}  // namespace

Rect PageControl::PageRect() const {
  // Example: PixelSize 11 gives 11 * 5 / 4 + 14 = 27, so the page is {2, 27, Width - 2, Height -
  // 2}. The max calls keep right at least left and bottom at least top on a tiny control.
  const int tabRow = GetFont().PixelSize * 5 / 4 + 14;
  return {kPageFrame, tabRow, std::max(kPageFrame, Width() - kPageFrame),
          std::max(tabRow, Height() - kPageFrame)};
}

void PageControl::PlacePages() {
  const Rect r = PageRect();
  // Control::SetBounds is called directly, because TabSheet's override would only ask PageRect
  // again.
  for (TabSheet* page : pages_) page->Control::SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void PageControl::SetBounds(int left, int top, int width, int height) {
  // PageRect depends on both size and font, so the pages are placed again after either changes.
  Control::SetBounds(left, top, width, height);
  PlacePages();
}

void PageControl::SetFont(const platform::Font& f) {
  Control::SetFont(f);
  PlacePages();
}

TabSheet* PageControl::AddPage(std::string name, std::string caption) {
  TabSheet* page = Add<TabSheet>(std::move(name));
  page->SetCaption(std::move(caption));
  return page;
}

void PageControl::ChildAdopted(Component& child) {
  if (auto* page = dynamic_cast<TabSheet*>(&child)) {
    pages_.push_back(page);
    // The first page added becomes the active one, without an ActivePage notification.
    if (!active_) active_ = page;
    PlacePages();
  }
}

void PageControl::ChildRemoving(Component& child) {
  auto it = std::find(pages_.begin(), pages_.end(), &child);
  if (it == pages_.end()) return;
  pages_.erase(it);
  // Removing the active page activates the first remaining page, or none.
  if (active_ == &child) {
    active_ = pages_.empty() ? nullptr : pages_.front();
    Notify(Prop::ActivePage);
  }
}

TabSheet* PageControl::Page(int i) const {
  return i >= 0 && i < PageCount() ? pages_[static_cast<size_t>(i)] : nullptr;
}

int PageControl::IndexOf(const TabSheet* page) const {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

void PageControl::SetActivePage(TabSheet* page) {
  // A page from another control is ignored, while nullptr clears the active page.
  if (page && IndexOf(page) < 0) return;
  Change(active_, page, Prop::ActivePage);
}

void PageControl::UserSelectPage(int i) {
  TabSheet* before = active_;
  // An index out of range gives nullptr, so it leaves no page active.
  SetActivePage(Page(i));
  if (active_ != before) Fire(OnChange, this);
}

// ---- Image

Image::Image() {
  picture_.SetChangeHook([this] { Notify(Prop::Picture); });
}

void Image::LoadFromFile(const std::string& path) { picture_.LoadFromFile(path); }

void Image::SetStretch(bool on) {
  // A change of stretch is reported as Prop::Picture.
  Change(stretch_, on, Prop::Picture);
}

// ---- Timer

Timer::Timer() : state_(std::make_shared<State>()) {
  // The scheduler holds this shared state, which points back to the timer; the destructor disarms
  // it and clears that pointer.
  state_->owner = this;
  Reschedule();
}

Timer::~Timer() {
  scheduler().Disarm(state_);
  state_->owner = nullptr;
}

void Timer::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  Reschedule();
}

void Timer::SetInterval(int ms) {
  ms = std::max(0, ms);
  if (ms == interval_) return;
  interval_ = ms;
  Reschedule();
}

void Timer::Reschedule() {
  // Each arm sets the next due time to now plus the interval, so changing the interval or enabling
  // again restarts the count. An interval of 0 disarms.
  if (enabled_ && interval_ > 0)
    scheduler().Arm(state_, NowMs() + interval_);
  else
    scheduler().Disarm(state_);
}

// ---- PopupMenu

MenuItem* PopupMenu::AddItem(std::string name, std::string caption, NotifyEvent onClick) {
  MenuItem* item = Add<MenuItem>(std::move(name));
  item->Caption = std::move(caption);
  item->OnClick = std::move(onClick);
  return item;
}

std::vector<MenuItem*> PopupMenu::Items() const {
  std::vector<MenuItem*> items;
  for (const auto& c : Children())
    if (auto* item = dynamic_cast<MenuItem*>(c.get())) items.push_back(item);
  return items;
}

void PopupMenu::MoveItem(MenuItem& item, int index) {
  // Items() counts menu items only: the item takes the place among all children of the item now at
  // `index`. Taken out first, it so lands after that item when it moves on and before it when it
  // moves back.
  const auto items = Items();
  const auto& children = Children();
  // An index past the last menu item moves the item to the end of all children.
  if (index >= static_cast<int>(items.size())) {
    MoveChild(item, children.size());
    return;
  }
  const MenuItem* at = items[static_cast<size_t>(std::max(0, index))];
  // Example: children [A, S, B, C] with S not a menu item. MoveItem(A, 1) finds B at 2, gives [S,
  // B, A, C]. MoveItem(C, 0) finds A at 0, gives [C, A, S, B]. A negative index counts as 0.
  size_t position = 0;
  while (children[position].get() != at) ++position;
  MoveChild(item, position);
}

void PopupMenu::Popup(int screenX, int screenY) {
  popupPoint_ = {screenX, screenY};
  // OnPopup runs before the menu is tracked, so it can still change the items shown.
  if (OnPopup) OnPopup(this);
  if (MenuItem* chosen = dialogs().TrackPopup(*this, popupPoint_)) {
    // The item may go away before the click runs; find it again by position.
    const auto items = Items();
    // The position among the menu items is kept, not the pointer: the posted task looks it up
    // again in the list as it is then.
    const auto index = std::find(items.begin(), items.end(), chosen) - items.begin();
    // alive_ belongs to the menu; once the menu is destroyed the weak pointer expires and the task
    // does nothing. Otherwise whatever item is then at that position is clicked, if there still is
    // one.
    Post([this, index, alive = std::weak_ptr<int>(alive_)] {
      if (alive.expired()) return;
      const auto now = Items();
      if (index < static_cast<long>(now.size())) now[static_cast<size_t>(index)]->Click();
    });
  }
}

// ---- FileDialog

bool FileDialog::Execute() { return dialogs().Execute(*this); }

}  // namespace platform
