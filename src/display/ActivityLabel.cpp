#include "display/ActivityLabel.h"

#include "display/State.h"

#include <algorithm>

namespace display {

namespace {

using platform::Label;

constexpr int kGap = 10;  // between the activity label and the train-filter label

// Either label may move or scale (start-up scaling, the filter texts, the status panel's layout).
class tActivityWidth : public platform::Observer {
 public:
  void Watch(Label& activity, Label& trains) {
    activity_ = &activity;
    trains_ = &trains;
    activity.AddObserver(this);
    trains.AddObserver(this);
    Fit();
  }

  void PropertyChanged(platform::Component& c, platform::Prop p) override {
    if (p == platform::Prop::Bounds && (&c == activity_ || &c == trains_)) Fit();
  }
  // The window goes: nothing is left to fit.
  void Destroying(platform::Component& c) override {
    if (&c == activity_ || &c == trains_) activity_ = trains_ = nullptr;
  }

 private:
  void Fit() {
    if (activity_ && trains_ && trains_->Parent() == activity_->Parent())
      activity_->SetWidth(std::max(0, trains_->Left() - kGap - activity_->Left()));
  }

  Label* activity_ = nullptr;
  Label* trains_ = nullptr;
};

// One main window at a time; each new one is watched afresh.
tActivityWidth gActivityWidth;

// The click-filter label takes each text's width, whatever sets it: a batch writes its progress
// there too.
class tClickFiltersWidth : public platform::Observer {
 public:
  void Watch(Label& clicks) {
    clicks_ = &clicks;
    clicks.AddObserver(this);
  }
  void PropertyChanged(platform::Component& c, platform::Prop p) override {
    if (&c == clicks_ && p == platform::Prop::Caption && F) FitClickFiltersLabel();
  }
  void Destroying(platform::Component& c) override {
    if (&c == clicks_) clicks_ = nullptr;
  }

 private:
  Label* clicks_ = nullptr;
};

tClickFiltersWidth gClickFiltersWidth;

}  // namespace

int CaptionTextWidth(const platform::Label& label, std::string_view text) { return CaptionTextWidth(label.GetFont(), text); }

int CaptionTextWidth(const platform::Font& font, std::string_view text) {
  return TextWidthAt(font, text) + 4;  // the widget rounds its text's box up
}

int TextWidthAt(const platform::Font& font, std::string_view text) {
  platform::Canvas& canvas = F->GetCanvas();
  const platform::Font kept = canvas.Font;
  canvas.Font = font;
  const int width = canvas.TextWidth(text);
  canvas.Font = kept;
  return width;
}

void FitClickFiltersLabel() {
  Label& clicks = Ctl<Label>("ClickFiltersLbl");
  const Label& trains = Ctl<Label>("TrainFiltersLbl");
  const int room = trains.Left() - kGap - 50 - clicks.Left();
  clicks.SetWidth(std::max(1, std::min(CaptionTextWidth(clicks, clicks.Caption()), room * 3 / 4)));
  Ctl<Label>("CurrentActivityLbl").SetLeft(clicks.Left() + clicks.Width() + 50);
}

void FitActivityLabel(platform::Form& f) {
  auto& activity = f.Get<Label>("CurrentActivityLbl");
  activity.SetElideMiddle(true);
  gActivityWidth.Watch(activity, f.Get<Label>("TrainFiltersLbl"));
  gClickFiltersWidth.Watch(f.Get<Label>("ClickFiltersLbl"));
}

}  // namespace display
