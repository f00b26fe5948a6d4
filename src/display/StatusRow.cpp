/*
 * Keeps the four labels of the status row fitted whenever a caption, bounds or visibility changes.
 * tStatusRow observes each label, and Watch records each label's current width as its base width.
 * On a change it places the count again after its caption changes, then widens the start and
 * pointer labels. StatusLabelWidth reports the base width, so PlaceClickCount's room ends at the
 * pointer label's base width, not at any width it was widened to.
 */
#include "display/StatusRow.h"

#include "display/ActivityLabel.h"
#include "display/State.h"

#include <algorithm>
#include <array>

namespace display {

namespace {

using platform::Label;
using platform::Prop;

constexpr int kGap = 10;  // between a widened label and the next one of the row
// Indexes into kRow and the member arrays in the same order; kLabels is the count, 4.
enum { kStart, kPointer, kCount, kEnd, kLabels };
constexpr const char* kRow[kLabels] = {"ScreenStartTimeLbl", "DataPosnLbl", "ClickCountLbl", "ScreenEndTimeLbl"};

class tStatusRow : public platform::Observer {
 public:
  void Watch(platform::Form& f) {
    for (int i = 0; i < kLabels; ++i) {
      labels_[i] = &f.Get<Label>(kRow[i]);
      labels_[i]->AddObserver(this);
      base_[i] = labels_[i]->Width();
      // -1 matches no width, so the first Bounds change after Watch is taken as the label's base
      // width.
      fitted_[i] = -1;
    }
    labels_[kStart]->SetElideMiddle(true);
    labels_[kPointer]->SetElideMiddle(true);
  }

  // A label outside the row gets its current width.
  int BaseWidth(const Label& label) const {
    for (int i = 0; i < kLabels; ++i)
      if (labels_[i] == &label) return base_[i];
    return label.Width();
  }

  void PropertyChanged(platform::Component& c, Prop p) override {
    const int i = IndexOf(c);
    // fitting_ drops the notifications raised by the widening's own SetWidth and SetHint; without
    // F, Ctl has no window to search.
    if (i < 0 || fitting_ || !F) return;
    // Start-up's scaling gives a label its width; the layout moves it, keeping what it had.
    if (p == Prop::Bounds && labels_[i]->Width() != fitted_[i]) base_[i] = labels_[i]->Width();
    if (p != Prop::Caption && p != Prop::Bounds && p != Prop::Visible) return;
    fitting_ = true;
    // Only a new caption on the count places it again; the count itself is never widened.
    if (i == kCount && p == Prop::Caption) PlaceClickCount();
    Widen(kStart);
    Widen(kPointer);
    fitting_ = false;
  }

  // The window goes: nothing is left to fit.
  void Destroying(platform::Component& c) override {
    if (IndexOf(c) >= 0) labels_.fill(nullptr);
  }

 private:
  int IndexOf(const platform::Component& c) const {
    for (int i = 0; i < kLabels; ++i)
      if (labels_[i] == &c) return i;
    return -1;
  }

  void Widen(int i) {
    Label& label = *labels_[i];
    if (!label.Visible()) return;
    // The limit is the parent's width less kGap, or the left edge of the nearest visible label to
    // the right less kGap.
    int limit = label.Parent()->Width() - kGap;
    for (const Label* other : labels_)
      if (other != &label && other->Visible() && other->Left() > label.Left()) limit = std::min(limit, other->Left() - kGap);
    const int needed = CaptionTextWidth(label, label.Caption());
    // Base 100: needed 80 gives 100; needed 150 with 130 px to the limit gives 130 and a hint;
    // with 90 px it stays 100, never narrower than base.
    const int width = needed <= base_[i] ? base_[i] : std::max(base_[i], std::min(needed, limit - label.Left()));
    // A later Bounds change that keeps this width (a move by the layout) leaves base_ alone; any
    // other width becomes the new base.
    fitted_[i] = width;
    label.SetWidth(width);
    label.SetHint(needed > width ? label.Caption() : "");
  }

  std::array<Label*, kLabels> labels_{};
  std::array<int, kLabels> base_{};
  std::array<int, kLabels> fitted_{};
  bool fitting_ = false;
};

// One main window at a time; each new one is watched afresh.
tStatusRow gStatusRow;

}  // namespace

void FitStatusRow(platform::Form& f) { gStatusRow.Watch(f); }

int StatusLabelWidth(const Label& label) { return gStatusRow.BaseWidth(label); }

void PlaceClickCount() {
  Label& count = Ctl<Label>("ClickCountLbl");
  const Label& end = Ctl<Label>("ScreenEndTimeLbl");
  const Label& pointer = Ctl<Label>("DataPosnLbl");
  // End at 800, pointer at 100 with base 150: room is 800 - 20 - (100 + 150 + 10) = 520.
  const int room = end.Left() - 20 - (pointer.Left() + StatusLabelWidth(pointer) + 10);
  platform::Font font = count.GetFont();
  font.PixelSize = end.GetFont().PixelSize;
  // Never above the starting size, so the loop only shrinks the font.
  const int smallest = std::min(font.PixelSize, platform::SmallestLegiblePixelSize(font));
  while (font.PixelSize > smallest && CaptionTextWidth(font, count.Caption()) + 4 > room) --font.PixelSize;
  count.SetFont(font);
  const int textWidth = CaptionTextWidth(font, count.Caption()) + 4;
  // At least 1 px wide, even when the room is zero or negative.
  count.SetWidth(std::max(1, std::min(textWidth, room)));
  count.SetLeft(end.Left() - count.Width() - 20);
  count.SetHint(count.Caption());
}

}  // namespace display
