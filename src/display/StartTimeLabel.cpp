#include "display/StartTimeLabel.h"

#include "display/ActivityLabel.h"
#include "display/State.h"
#include "display/StatusLine.h"

#include <algorithm>
#include <array>

namespace display {

namespace {

using platform::Label;
using platform::Prop;

constexpr int kGap = 10;  // between the widened label and the next one of the row

class tStartTimeWidth : public platform::Observer {
 public:
  void Watch(platform::Form& f) {
    start_ = &f.Get<Label>("ScreenStartTimeLbl");
    others_ = {&f.Get<Label>("DataPosnLbl"), &f.Get<Label>("ClickCountLbl"), &f.Get<Label>("ScreenEndTimeLbl")};
    start_->AddObserver(this);
    for (Label* l : others_) l->AddObserver(this);
    start_->SetElideMiddle(true);
    base_ = start_->Width();
    fitted_ = -1;
  }

  int BaseWidth() const { return start_ ? base_ : 0; }

  void PropertyChanged(platform::Component& c, Prop p) override {
    if (!start_ || fitting_ || !F) return;
    const bool start = &c == start_;
    if (!start && std::find(others_.begin(), others_.end(), &c) == others_.end()) return;
    // Start-up's scaling gives the label its width; the layout moves it, keeping what it had.
    if (start && p == Prop::Bounds && start_->Width() != fitted_) base_ = start_->Width();
    if (!(start && p == Prop::Caption) && p != Prop::Bounds && p != Prop::Visible) return;
    fitting_ = true;
    const int was = start_->Width();
    Fit();
    // The count's room ends at this label while the pointer's label is empty.
    if (start_->Width() != was && others_[0]->Caption().empty()) FitClickCount();
    fitting_ = false;
  }

  // The window goes: nothing is left to fit.
  void Destroying(platform::Component& c) override {
    if (&c == start_ || std::find(others_.begin(), others_.end(), &c) != others_.end()) {
      start_ = nullptr;
      others_.fill(nullptr);
    }
  }

 private:
  void Fit() {
    int limit = start_->Parent()->Width() - kGap;
    for (const Label* other : others_)
      if (other->Visible() && other->Left() > start_->Left()) limit = std::min(limit, other->Left() - kGap);
    const int needed = CaptionTextWidth(*start_, start_->Caption());
    const int width = needed <= base_ ? base_ : std::max(base_, std::min(needed, limit - start_->Left()));
    fitted_ = width;
    start_->SetWidth(width);
    start_->SetHint(needed > width ? start_->Caption() : "");
  }

  Label* start_ = nullptr;
  std::array<Label*, 3> others_{};
  int base_ = 0;
  int fitted_ = -1;
  bool fitting_ = false;
};

// One main window at a time; each new one is watched afresh.
tStartTimeWidth gStartTimeWidth;

}  // namespace

void FitStartTimeLabel(platform::Form& f) { gStartTimeWidth.Watch(f); }

int StartTimeLabelWidth() { return gStartTimeWidth.BaseWidth(); }

}  // namespace display
